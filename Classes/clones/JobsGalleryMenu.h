#pragma once

#include "clones/GalleryMenu.h"
#include "ui/DropdownUIDelegate.h"

namespace engine {
class Array;
class Dictionary;
class MenuItem;
class Ref;
} // namespace engine

class Human;
class JobFound;

// The jobs gallery (popup 40): a card for every job, found or locked, in
// pages of 4 x 5, with the secret jobs on hidden pages after the regular
// ones. Tapping a found job opens its card over the gallery, and two
// buttons then step through the other found jobs.
class JobsGalleryMenu : public GalleryMenu, public DropdownUIDelegate {
public:
    static constexpr PopupId kPopupId = PopupId::JobsGallery;
    static constexpr PopupId kAnimalGalleryId = PopupId::AnimalGallery;
    static constexpr int kCardTag = 3;
    static constexpr int kCardZ = 9;
    static constexpr int kLockedTag = -1;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 5;
    static constexpr int kCardsPerPage = kColumns * kRows;
    static constexpr float kItemScale = 0.9f;
    static constexpr float kLookScale = 3.3f;
    // Kept clear inside a box, top and bottom together.
    static constexpr float kBoxMargin = 8;
    static constexpr const char* FIRST_OPEN_KEY = "FirstTimeGalleryOpen";
    static constexpr const char* FIRST_SECRET_PAGE_KEY = "FirstTimeGallerySecretPageOpen";

    // Joins the city's popup switch as popup 40.
    static void registerInSwitch();

    static JobsGalleryMenu* create();
    ~JobsGalleryMenu() override;
    bool init() override;

    // Builds the frame itself in init: the override only answers true.
    bool initBackground(const std::string& tile, const std::string& arrow, const std::string& pressedArrow) override;
    void updateArrows() override;
    void DisableMenu() override;
    void EnableMenu() override;
    void confirmEnableMenu() override;
    void closeSelf() override;
    void dropdownYes() override {}
    void dropdownNo() override {}

    void itemClick(engine::Ref* item);
    void updateCard(engine::MenuItem* item);
    void goNextCard();
    void goPreviousCard();
    void createCardCycleButtons();
    void hideCardCycleButtons();
    void animalGallery();
    void callMainGameLayer();

    // What the cards show, as GalleryRules and the clone's records decide.
    static bool isSecretJob(int job);
    static Human* shownCloneOf(const JobFound* record);
    static Human* mainCloneOf(const JobFound* record);
    static JobFound* recordOf(int job);

    // Cards beyond the first page get their pictures a page a frame after
    // opening; this finishes them at once.
    void fillAllPages();

    engine::Array* getItems() const { return items; }
    int getCurrentCardIndex() const { return currentCardIndex; }
    engine::Menu* getAnimalButtonMenu() const { return animalButtonMenu; }
    engine::Menu* getNextCardMenu() const { return nextCardMenu; }
    engine::Menu* getPreviousCardMenu() const { return previousCardMenu; }

private:
    engine::MenuItem* createLockedItem() const;
    engine::MenuItem* createJobItem(int job, const JobFound* record);
    void fillJobItem(engine::MenuItem* item) const;
    void fillNextPage(float dt);
    void stepCard(int direction);
    void showBanner(const std::string& text, bool withDelegate);
    // The page number, page arrows, close and animal buttons sit where an
    // open card has its own buttons: they give way while it is open.
    void showFrameControls(bool shown);

    engine::Menu* animalButtonMenu = nullptr; // children
    engine::Array* items = nullptr;           // retained
    engine::Menu* nextCardMenu = nullptr;
    engine::Menu* previousCardMenu = nullptr;
    int currentCardIndex = 0;
    // Items still waiting for their pictures, in the grid's order.
    engine::Array* unfilled = nullptr; // retained
};
