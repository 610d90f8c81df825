#pragma once

#include "ui/PopupUIBase.h"

namespace engine {
class Dictionary;
class Menu;
class MenuItem;
class Node;
class Ref;
} // namespace engine

// The city hint viewer (popup 12): one illustrated page of "Hints.plist" at
// a time, with arrows through the pages the city's land use has unlocked.
// Every page shown counts as seen.
class CityHintInfo : public PopupUIBase {
public:
    static constexpr int kBackArrowTag = 5;
    static constexpr int kForwardArrowTag = 6;
    static constexpr int kMenuZ = 2;
    static constexpr float kArrowOffsetX = 65;
    static constexpr float kArrowOffsetY = -140;

    static CityHintInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int startPage);
    ~CityHintInfo() override;

    virtual int getCurrentHintIndex() const { return currentHintIndex; }
    virtual void setCurrentHintIndex(int index) { currentHintIndex = index; }
    virtual int getCurrentHintUnlock() const { return currentHintUnlock; }
    virtual void setCurrentHintUnlock(int unlock) { currentHintUnlock = unlock; }
    virtual engine::Menu* getMenu() const { return menu; }
    virtual void setMenu(engine::Menu* value);
    virtual engine::Node* getComponentHolder() const { return componentHolder; }
    virtual void setComponentHolder(engine::Node* value);

    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int startPage);

    // Shows page `index`; a page the table lacks shows nothing.
    void setupUIAccordingToHintIndex(int index);
    void goForward(engine::Ref* sender = nullptr);
    void goBack(engine::Ref* sender = nullptr);

    engine::MenuItem* getBackArrow() const;
    engine::MenuItem* getForwardArrow() const;

private:
    void addPicture(const std::string& name, const engine::Point& at, float scale);
    void addText(engine::Dictionary* page, const char* key, float size, const engine::Size& box, const engine::Point& at);

    int currentHintIndex = 0;
    int currentHintUnlock = 0;
    engine::Menu* menu = nullptr;            // retained
    engine::Node* componentHolder = nullptr; // retained
};
