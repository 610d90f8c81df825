#pragma once

#include "clones/GalleryMenu.h"

namespace engine {
class Array;
class Menu;
class MenuItem;
class Ref;
} // namespace engine

// The achievements gallery (popup 43): a tile for each achievement in pages
// of 4 x 4, its badge once unlocked, the common locked badge before, and a
// coin on a tile whose reward waits. Tapping a tile opens its card over the
// gallery; the refresh button on the first page counts everything again.
class AchievementGalleryMenu : public GalleryMenu {
public:
    static constexpr PopupId kPopupId = PopupId::AchievementGallery;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 4;
    static constexpr int kCardZ = 9;
    static constexpr int kGridZ = 2;
    static constexpr float kTileScale = 0.9f;

    // Joins the city's popup switch as popup 43.
    static void registerInSwitch();

    static AchievementGalleryMenu* create();
    bool init() override;
    // The frame is built in init: the override only answers true.
    bool initBackground(const std::string& tile, const std::string& arrow, const std::string& pressedArrow) override;

    void updateArrows() override;
    void DisableMenu() override;
    void EnableMenu() override;
    void confirmEnableMenu() override;
    void closeSelf() override;

    void itemClick(engine::Ref* item);
    // Builds the tiles and a new grid in place of the old one.
    void refreshMenuGrid();
    // The refresh button: recount, then the tiles again.
    void refreshGCAchievement(engine::Ref* sender = nullptr);
    // The same, and the gallery listens to nothing more.
    void updateAchievement();
    void showAchievements();

    // The tile of an achievement, or null when the gallery shows none.
    engine::MenuItem* tileAt(int id) const { return itemWithTag(id); }
    engine::Menu* getRefreshMenu() const { return refreshMenu; }

private:
    engine::Array* makeTiles();
    engine::MenuItem* createTile(int id);
    void makeMenuGrid(engine::Array* items);

    engine::Menu* refreshMenu = nullptr; // a child
    bool unusedFlag = false;
};
