#pragma once

#include "clones/GalleryMenu.h"

namespace engine {
class Array;
class MenuItem;
class Ref;
} // namespace engine

// The credits gallery (popup 42, the "most wanted" list): a warm-tinted tile
// for every person of the credits table, in pages of 4 x 4. Tapping a tile
// opens the person's card over the gallery. The first opening completes
// achievement 33.
class CreditsGalleryMenu : public GalleryMenu {
public:
    static constexpr PopupId kPopupId = PopupId::CreditsGallery;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 4;
    static constexpr int kCardZ = 9;
    static constexpr float kTileScale = 0.9f;
    static constexpr float kPictureScale = 3.1f;
    // Kept clear inside a box, top and bottom together.
    static constexpr float kBoxMargin = 8;
    static constexpr int kPictureZ = 3;
    static constexpr int kAchievement = 33;

    // Joins the city's popup switch as popup 42.
    static void registerInSwitch();

    static CreditsGalleryMenu* create();
    bool init() override;
    // The frame is built in init: the override only answers true.
    bool initBackground(const std::string& tile, const std::string& arrow, const std::string& pressedArrow) override;

    void itemClick(engine::Ref* item);

    // The number of entries of the credits table ("1" to "N").
    static int creditCount();
    // The tile of entry `index`, or null when the table lacks it.
    engine::MenuItem* tileAt(int index) const { return itemWithTag(index); }

private:
    engine::MenuItem* createTile(int index);
};
