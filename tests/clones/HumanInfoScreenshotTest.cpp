// The clone popup drawn by the SDL software renderer off screen and read
// back by pixels: the panel in the clone's level colour, the workplace row
// in its building's colour, and the relocate rows drawn where they are.

#include "HumanInfoTestSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <cstdlib>
#include <memory>

namespace {

class HumanInfoScreenshotTest : public shottest::OffscreenCityTest<humaninfotest::HumanInfoTest> {
protected:
    // The light bar art under a tint.
    static engine::Color4B tinted(int packed) { return shottest::rowArtTinted(packed); }
};

TEST_F(HumanInfoScreenshotTest, RowsShowInTheirColoursAndTheBarFillsToTheSplicesProgress)
{
    Terrain* spire = building(1, 2, 3);
    Human* ada = clone(scientist, "Ada", nullptr, 3);
    employ(ada, spire, slotFor(spire, scientist));
    HumanInfo* info = openFor(ada);
    ASSERT_NE(info, nullptr);
    // The first row stands at the centre; its left end, clear of the
    // caption, is the bar's art under its building's colour.
    engine::Image* working = shoot();
    ASSERT_NE(working, nullptr);
    EXPECT_TRUE(near(at(working, 70, 241), tinted(game->ReturnBuildingColorCode(1)), 30));

    press(menuItem(info, HumanInfo::kOpenRelocateTag));
    engine::Image* relocate = shoot();
    ASSERT_NE(relocate, nullptr);
    EXPECT_TRUE(near(at(relocate, 70, 241), tinted(SharedData::GetCategoryColor(4)), 30)) << "the mothership";
    EXPECT_TRUE(near(at(relocate, 70, 201), tinted(0x7C7C7C), 20)) << "the hotel, not built, greyed";
    info->closeSelf();
    step(0.5);

    Human* blank = clone(0, Human::BLANK_NAME);
    blank->setExpectedProfession(scientist);
    blank->setBuildTime(100);
    blank->setBuildTimeCounter(40);
    ASSERT_NE(openFor(blank), nullptr);
    // The bar starts at cx - 80 and is 160 points long: 40 % is 64 points.
    engine::Image* splicing = shoot();
    ASSERT_NE(splicing, nullptr);
    const engine::Color4B bar{90, 200, 120, 255};
    EXPECT_TRUE(near(at(splicing, 100, 160), bar, 40));
    EXPECT_FALSE(near(at(splicing, 160, 160), bar, 40));
}

} // namespace
