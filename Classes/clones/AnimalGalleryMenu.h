#pragma once

#include "clones/GalleryMenu.h"
#include "engine/base/Retained.h"
#include "ui/DropdownUIDelegate.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Menu;
class MenuItem;
class Ref;
} // namespace engine

// The animal gallery (popup 41): a tile for every normal animal, then on a
// page of their own the mutants, in pages of 4 x 5. A collected animal
// shows its picture on a tile of its tier's colour with the number owned
// and opens its card; the others show a silhouette. Once the altar stands,
// the mutant page lists the mutants that can be spliced, whose silhouettes
// open the animal lab, and shows the player's Muzenium. A button switches
// to the jobs gallery.
class AnimalGalleryMenu : public GalleryMenu, public DropdownUIDelegate {
public:
    static constexpr PopupId kPopupId = PopupId::AnimalGallery;
    static constexpr PopupId kJobsGalleryId = PopupId::JobsGallery;
    static constexpr int kCardZ = 9;
    static constexpr int kMuzeniumCounterTag = 402;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 5;
    static constexpr int kTilesPerPage = kColumns * kRows;
    static constexpr float kItemScale = 0.9f;
    static constexpr float kPictureScale = 3.1f;
    static constexpr const char* FIRST_OPEN_KEY = "FirstTimeAnimalGalleryOpen";
    static constexpr const char* FIRST_SECRET_PAGE_KEY = "FirstTimeAnimalGallerySecretPageOpen";

    // Joins the city's popup switch as popup 41.
    static void registerInSwitch();

    static AnimalGalleryMenu* create();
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
    void openAnimalSplice(engine::Ref* item);
    void humanGallery();
    void callBlockToSwitchPopUp();
    void muzeniumIconClick();
    void createMuzeniumIcon();
    static void sortStringsNumerically(std::vector<std::string>& numbers);

    // Tiles beyond the first page get their pictures a page a frame after
    // opening; this finishes them at once.
    void fillAllPages();

    // The grid's entries in order: tiles and the page-break marker.
    engine::Array* getItems() const { return items.get(); }
    engine::Menu* getHumanButtonMenu() const { return humanButtonMenu; }
    engine::Menu* getMuzeniumMenu() const { return muzeniumMenu; }
    engine::Node* getMuzeniumCounter() const;
    // The page the mutants start on.
    bool isMutantPage(int page) const;

private:
    engine::MenuItem* createTile(int animal);
    void fillTile(engine::MenuItem* tile) const;
    void fillNextPage(float dt);
    // The frame's controls give way to a card or the lab.
    void hideFrameControls();

    engine::Menu* humanButtonMenu = nullptr; // children
    engine::Menu* muzeniumMenu = nullptr;
    engine::Retained<engine::Array> items;
    // Collected tiles still waiting for their pictures, in the grid's order.
    engine::Retained<engine::Array> unfilled;
};
