#pragma once

#include "clones/GalleryMenu.h"

namespace engine {
class MenuItem;
class Ref;
} // namespace engine

// The special genes gallery (popup 44): a tile for every special job of the
// jobs table in pages of 4 x 4, a found one showing its clone on a
// randomly tinted box, a missing one a blinking locked box. Tapping a tile
// opens its card over the gallery.
class SpecialJobsGalleryMenu : public GalleryMenu {
public:
    static constexpr PopupId kPopupId = PopupId::SpecialJobsGallery;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 4;
    static constexpr int kCardZ = 9;
    static constexpr float kTileScale = 0.9f;
    static constexpr float kPictureScale = 3.3f;
    // Kept clear inside a box, top and bottom together.
    static constexpr float kBoxMargin = 8;
    // The locked box blinks: this long shown, as long hidden.
    static constexpr float kBlinkHalf = 1.0f;

    // Joins the city's popup switch as popup 44.
    static void registerInSwitch();

    static SpecialJobsGalleryMenu* create();
    bool init() override;
    // The frame is built in init: the override only answers true.
    bool initBackground(const std::string& tile, const std::string& arrow, const std::string& pressedArrow) override;

    void itemClick(engine::Ref* item);

    // The tile of a job, or null when the gallery does not list it.
    engine::MenuItem* tileAt(int job) const { return itemWithTag(job); }

private:
    engine::MenuItem* createTile(int job);
};
