#pragma once

#include "engine/base/Geometry.h"
#include "ui/BackButtonHandlerLayer.h"
#include "ui/PopupId.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class LayerColor;
class Menu;
class Node;
class Ref;
class Sprite;
} // namespace engine

class CityScreen;
class DropdownUI;
class PopupUIBaseDelegate;

// The frame of every modal screen of the city: a dim layer over the city,
// the close and back buttons above the popup's centre, a background panel
// chosen by a small type number, the back key, and a report to the
// delegate once the popup has closed.
class PopupUIBase : public Quillmarsh::BackButtonHandlerLayer {
public:
    // Tags and z orders other screens find the frame's parts by.
    static constexpr int kButtonZ = 99;
    static constexpr int kBackItemTag = 1;
    static constexpr int kTutorialHandTag = 20001;
    // The popup type whose buttons stay during the tutorial.
    static constexpr int kTutorialButtonsType = 9;

    static PopupUIBase* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    // What every popup's createPopup does: allocate, run its own initPopup
    // with the arguments, hand it back autoreleased, or null (deleted) when
    // the set-up refused.
    template <typename T, typename... Args>
    static T* createInitialised(Args&&... args)
    {
        T* popup = new T();
        if (!popup->initPopup(std::forward<Args>(args)...)) {
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    }
    // As createInitialised, for a popup that builds itself from the city
    // screen and the map place it is handed.
    template <typename T, typename... Args>
    static T* createInitialisedFor(CityScreen* city, const engine::Point& location, Args&&... args)
    {
        T* popup = new T();
        popup->setCityScreen(city);
        popup->setTargetLocation(location);
        if (!popup->initPopup(std::forward<Args>(args)...)) {
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    }
    ~PopupUIBase() override;

    virtual engine::Node* getOtherUI() const { return otherUI_; }
    virtual void setOtherUI(engine::Node* node);
    virtual engine::Menu* getCloseBtn() const { return closeBtn_; }
    virtual void setCloseBtn(engine::Menu* menu);
    virtual engine::Menu* getBackBtn() const { return backBtn_; }
    virtual void setBackBtn(engine::Menu* menu);

    virtual void closeSelf();
    virtual void backToPrevScreen();
    virtual void EnableMenu() {}
    virtual void DisableMenu() {}
    virtual void beforeClose() {}
    void onBackTap() override;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);

    void closeSelfNoAudio();
    void closeSelfWithoutResetUIPage();
    void closeSelfWithoutResetUIPageNoAudio();
    // The base close, then the city it was opened over shows the next
    // event waiting in its queue (the reward cards and the shop end so).
    void closeSelfAndShowNextEvent();

    void showBackBtn();
    void hideBackBtn();
    void showLayer();
    void hideLayer();
    void recreateBtn(bool withBack);
    void setMenuEnabled(bool enabled, engine::Node* node);
    void setUIEnabled(bool enabled);
    void AddHandForTutorialNum(int type, int step);
    // "LAND USAGE:" with the city's land in use against its limit, in the
    // limit's colour. Defined with the land record (city/LandUsageHeader.cpp):
    // the frame knows no subsystem's records.
    void addTerrainCountHeader();
    // The same with the figures and the limit's colour handed in.
    void addTerrainCountHeader(int used, int maximum, const engine::Color3B& maximumColour);

    // A banner or question the popup opens (wherever it is shown) belongs to
    // it: when the popup leaves the stage, closed or with its screen, the
    // banner closes too and answers nothing into it. A banner whose delegate
    // is a popup belongs to that popup by itself; a popup that answers
    // through actions hands its banner here.
    void adoptBanner(DropdownUI* banner);
    // The banner has answered or gone: the popup lets go of it.
    void forgetBanner(DropdownUI* banner);
    std::size_t bannerCount() const { return banners_.size(); }
    void onExit() override;

    engine::LayerColor* getDimLayer() const { return dimLayer_; }
    engine::Sprite* getPanel() const { return panel_; }
    const engine::Point& getCenter() const { return center_; }
    PopupUIBaseDelegate* getDelegate() const { return delegate_; }

    // The city screen the popup was opened over, and the map place it was
    // opened for; both are handed by its opener (the switch, or the popup
    // that made it). Null and no place for a popup opened on its own.
    CityScreen* getCityScreen() const { return cityScreen_; }
    void setCityScreen(CityScreen* city) { cityScreen_ = city; }
    // The game state's no-location when none was handed.
    engine::Point getTargetLocation() const;
    void setTargetLocation(const engine::Point& location)
    {
        targetLocation_ = location;
        hasTargetLocation_ = true;
    }
    // Hands a popup this one makes what this one was handed.
    void handTargetTo(PopupUIBase* other) const;

    // The panel picture of a popup type; empty for types without one.
    static std::string panelPictureForType(int type);

protected:
    void onChildEnter() override {}
    void onChildExit() override {}

private:
    struct CloseSteps {
        bool stopActions;
        bool audio;
        bool resetUIPage;
        bool clearPopupFlag;
    };
    void close(const CloseSteps& steps);
    void addButtons(bool showBack);
    void addCloseButton();
    void addBackButton();
    void addPanel(int type);
    void onCloseItem(engine::Ref* sender);
    void onBackItem(engine::Ref* sender);
    void closeBanners();

    engine::LayerColor* dimLayer_ = nullptr;
    engine::Point center_;
    PopupUIBaseDelegate* delegate_ = nullptr;
    CityScreen* cityScreen_ = nullptr;
    engine::Point targetLocation_;
    bool hasTargetLocation_ = false;
    engine::Node* otherUI_ = nullptr;
    engine::Menu* closeBtn_ = nullptr;
    engine::Menu* backBtn_ = nullptr;
    engine::Sprite* panel_ = nullptr; // a child
    std::vector<DropdownUI*> banners_; // retained
};
