#pragma once

#include "engine/base/Geometry.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
class Ref;
} // namespace engine

class Human;

// The hotel's guest list (popup 13, from the hotel's page): its six rooms,
// each with its guest's portrait and job or "VACANT". A guest tapped opens
// its page (popup 17), where a workplace brings it back. The first opening
// has the narrator explain the hotel in three banners.
class GuestList : public PopupUIBase, public DropdownUIDelegate {
public:
    static constexpr PopupId kPopupId = PopupId::GuestList;
    static constexpr int kHotelType = 34;
    static constexpr int kLastTutorialStep = 4;
    static constexpr int kBannerTag = 401;
    static constexpr int kBannerZ = 99;
    static constexpr int kNarratorBoxTag = 20001;
    static constexpr int kNarratorMouthTag = 20002;
    static constexpr int kRowLabelTag = 60;
    static constexpr int kRowNoteTag = 61;
    static constexpr const char* kFirstTimeKey = "FirstTimeGuestListOpen";

    static GuestList* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    // Joins the city's popup switch as popup 13.
    static void registerInSwitch();

    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    using PopupUIBase::initPopup;
    void backToPrevScreen() override;
    void EnableMenu() override;
    void DisableMenu() override;
    // While the narrator talks the back key waits for its Next.
    void onBackTap() override;
    void dropdownYes() override {}
    void dropdownNo() override;

    // The guest of the tapped row opens its page.
    void viewHuman(engine::Ref* sender);
    // The narrator's next banner, or the end of its talk.
    void tapOk();

    engine::Menu* getRoomMenu() const { return roomMenu; }
    engine::Menu* getBottomMenu() const { return bottomMenu; }
    // The row of room 1 to 6.
    engine::MenuItem* roomRow(int room) const;
    int getTutorialStep() const { return tutorialStep; }
    engine::Node* getNarrator() const { return narrator; }

protected:
    // The narration starts once the list is in the scene, so that its
    // banner, entering after the list, takes the back key before it.
    void onChildEnter() override;

private:
    engine::MenuItem* makeRoomRow(int room, Human* guest);
    void addBottomMenu();
    void addTutorial();
    void endTutorial();
    void enableMenusNow();

    engine::Menu* bottomMenu = nullptr; // children
    engine::Menu* roomMenu = nullptr;
    engine::Color3B hotelColor{255, 255, 255};
    int tutorialStep = 1;
    int tutorialLastStep = kLastTutorialStep;
    bool narrationWaits = false;
    engine::Node* narrator = nullptr; // child
};
