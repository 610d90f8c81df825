// The building catalogue drawn by the SDL software renderer off screen and
// read back by pixels: its rows in their category colours, and nothing
// drawn for rows below the window.

#include "BuildScreensTestSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/menu/Menu.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <cstdlib>
#include <memory>

namespace {

class CatalogueScreenshotTest : public shottest::OffscreenCityTest<buildtest::BuildScreensTest> {
protected:
    // The row art under a category's tint.
    static engine::Color4B tinted(int category) { return shottest::rowArtTinted(SharedData::GetCategoryColor(category)); }
};

TEST_F(CatalogueScreenshotTest, RowsShowInTheirCategoryColoursInsideTheWindowOnly)
{
    openEveryCategory();
    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    engine::Image* withRows = shoot();
    ASSERT_NE(withRows, nullptr);
    withRows->retain();
    catalogue->getCategoryMenu()->setVisible(false);
    engine::Image* without = shoot();
    ASSERT_NE(without, nullptr);

    // Row k stands at y = 350 - 50 k; its left end, clear of the caption,
    // shows the row art tinted with the category's colour.
    for (int k = 0; k < 6; ++k) {
        const int y = 350 - 50 * k;
        const engine::Color4B seen = at(withRows, 70, y);
        EXPECT_TRUE(near(seen, tinted(k + 1), 30))
            << "row " << k << ": " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
        EXPECT_FALSE(near(seen, at(without, 70, y), 10)) << "row " << k;
    }
    // The seventh and eighth rows lie below the window and are not drawn.
    for (const int y : {50, 10}) {
        EXPECT_TRUE(near(at(withRows, 70, y), at(without, 70, y), 2)) << y;
    }
    withRows->release();
}

} // namespace
