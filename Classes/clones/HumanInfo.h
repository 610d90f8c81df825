#pragma once

#include "clones/Human.h"
#include "clones/RelocateRules.h"
#include "engine/base/Geometry.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Menu;
class MenuItem;
class Node;
class Ref;
class Sprite;
} // namespace engine

class PixelatedLabel;
class Terrain;

// The page of one clone: its body and clothes, job, name and formula, and
// one of three panels by its state. A working clone gets the workplaces it
// can take and a relocate menu (hotel, mothership, altar); a blank clone in
// a splice gets the progress box and a free speed-up; any other blank clone
// the "SPLICE ME!" bar that opens the splicing lab. The lab starts a splice
// here with SetHumanJob.
class HumanInfo : public PopupUIBase, public DropdownUIDelegate {
public:
    // Children and menu items other screens and tests find.
    static constexpr int kOpenRelocateTag = 49;
    static constexpr int kCloseRelocateTag = 50;
    static constexpr int kHotelRowTag = 51;
    static constexpr int kMothershipRowTag = 52;
    static constexpr int kAltarRowTag = 53;
    static constexpr int kHeaderTag = 54;
    static constexpr int kQuoteTag = 55;
    static constexpr int kExplanationTag = 56;
    static constexpr int kRowLabelTag = 60;
    static constexpr int kRowMarkerTag = 61;
    // Workplace rows the relocate menu covers.
    static constexpr int kRowsUnderRelocate = 3;
    // What the free speed-up takes off a splice.
    static constexpr float kFreeSpeedUpSeconds = 600;
    static constexpr float kReenableSeconds = 0.05f;
    static constexpr int kHotelPrice = RelocateRules::kHotelPrice;
    static constexpr int kMothershipPrice = RelocateRules::kMothershipPrice;

    static HumanInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    static HumanInfo* createVacationPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    static HumanInfo* createAltarPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    // Joins the city screen's popup switch as popup 16, opened with a clone.
    static void registerInSwitch();
    ~HumanInfo() override;

    // The splicing lab, added to the city screen at z 5, tag 45, by SPLICE ME!.
    // The lab installs its maker; without one the bar does nothing.
    using SpliceLabMaker = std::function<engine::Node*(PopupUIBaseDelegate* delegate)>;
    static void setSpliceLabMaker(SpliceLabMaker maker);

    void dropdownYes() override;
    void dropdownNo() override;
    virtual void SetWorkPlace(engine::Ref* sender);
    virtual bool initVacationPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    virtual bool initAltarPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    using PopupUIBase::initPopup;
    void backToPrevScreen() override;
    void EnableMenu() override;
    void DisableMenu() override;

    // Starts a splice of the clone into `job` (SpliceRules::beginSplice) and
    // opens the page that shows it.
    void SetHumanJob(int job);
    // The page built again (the lab closes back to it).
    void RefreshStats();
    void SpeedUpButton(engine::Ref* sender = nullptr);
    void Splice(engine::Ref* sender = nullptr);
    void toggleOnRelocateMenu(engine::Ref* sender = nullptr);
    void toggleOffRelocateMenu(engine::Ref* sender = nullptr);
    void goVacation(engine::Ref* sender = nullptr);
    void sendToAltar(engine::Ref* sender = nullptr);
    void evacuate(engine::Ref* sender = nullptr);
    void confirmSendToAltar();
    void confirmEvacuate();
    void updateProgressBar();

    // The splice's length, as SpliceRules works it out.
    static int spliceSeconds(int job);
    static int spliceSecondsFor(float minutes, float discountPercent);

    Human* getClone() const { return clone_; }
    PixelatedLabel* getJobLabel() const { return jobLabel_; }
    PixelatedLabel* getNameLabel() const { return nameLabel_; }
    engine::Menu* getMenu() const { return menu_; }
    PixelatedLabel* getSplicingLabel() const { return splicingLabel_; }
    PixelatedLabel* getTimeLabel() const { return timeLabel_; }
    engine::Sprite* getProgressBar() const { return progressBar_; }
    engine::Menu* getSpeedUpMenu() const { return speedUpMenu_; }
    engine::Menu* getSpliceMeMenu() const { return spliceMeMenu_; }
    const std::vector<engine::Point>& getLocations() const { return locations_; }
    // The workplace rows as listed: each type's offered cell and its state.
    const std::vector<Human::WorkplaceOffer>& getOffers() const { return offers_; }
    // The workplace row of a number (1, 2, ...), or null.
    engine::MenuItem* getRow(int number) const;
    bool isVacationMode() const { return vacationMode_; }
    bool isAltarMode() const { return altarMode_; }

protected:
    // A page of type T allocated and set up by one of the set-ups above;
    // autoreleased, or null (deleted) when the set-up refused.
    template <typename T>
    static T* madeWith(bool (HumanInfo::*setUp)(int, bool, PopupUIBaseDelegate*, Human*), int type, bool showBack,
                       PopupUIBaseDelegate* delegate, Human* clone)
    {
        T* popup = new T();
        if (!(popup->*setUp)(type, showBack, delegate, clone)) {
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    }

private:
    enum class Mode { Normal, Vacation, Altar };
    bool initWithMode(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone, Mode mode);
    void createJobUI();
    void addProgressBox();
    void DisplaySpliceMe();
    void DisplayFreeWorkPlace();
    void AddWorkToList(const Human::WorkplaceOffer& offer);
    void createRelocateButton();
    void addSpeedUpButton();
    void setRelocateShown(bool shown);
    // A yes/no banner on the city screen; its Yes runs `yes` (the delegate's
    // dropdownYes when empty), its No re-enables the menus.
    void askWithBanner(const std::string& text, std::function<void()> yes);
    void enableMenusNow();
    bool isBeingSpliced() const;
    // The page's place, for the relocate rules.
    RelocateRules::From from() const;

    // Retained: the mothership takes it out of the city while it shows.
    Human* clone_ = nullptr;
    PixelatedLabel* jobLabel_ = nullptr; // children
    PixelatedLabel* nameLabel_ = nullptr;
    engine::Menu* menu_ = nullptr;
    PixelatedLabel* splicingLabel_ = nullptr;
    PixelatedLabel* timeLabel_ = nullptr;
    engine::Sprite* progressBar_ = nullptr;
    engine::Menu* speedUpMenu_ = nullptr;
    engine::Menu* spliceMeMenu_ = nullptr;
    std::vector<engine::Point> locations_;
    int rowCount_ = 0;
    std::vector<Human::WorkplaceOffer> offers_;
    bool vacationMode_ = false;
    bool altarMode_ = false;
};
