// The tree list of the landscape catalogue drawn by the SDL software
// renderer off screen and read back by pixels: its six visible rows carry
// the tree tint, the seventh row is not drawn, and the frame stands around
// them. Checks compare shades, never the art's own colours.

#include "city/LandscapeTestSupport.h"

#include "shell/LabelInkSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "city/LandscapeCatalogue.h"
#include "engine/render/Image.h"

#include <cstdlib>
#include <memory>

namespace {

class LandscapeScreenshotTest : public landscapetest::LandscapeTest {
protected:
    void SetUp() override
    {
        LandscapeTest::SetUp();
        renderer = shottest::startOffscreen(director());
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        director().setRenderer(nullptr);
        LandscapeTest::TearDown();
        shottest::stopOffscreen(renderer);
    }

    // Pixel at a design point (origin bottom left; one pixel per point).
    static engine::Color4B at(engine::Image* picture, int x, int y) { return picture->getPixel(x, 479 - y); }

    // Tinted by (255, 213, 0): the blue channel is gone, red and green stay.
    static bool treeTinted(const engine::Color4B& c) { return c.b + 40 < c.r && c.b + 40 < c.g; }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(LandscapeScreenshotTest, TheTreeListShowsSixTintedRows)
{
    build(building::NURSERY);
    LandScapeSelectionMenu* menu = openCatalogue();
    ASSERT_NE(menu, nullptr);
    choose(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::TREE_TAG));
    engine::Image* shot = shottest::shoot(director(), *renderer);
    ASSERT_NE(shot, nullptr);
    if (const char* keep = std::getenv("GF_KEEP_SHOTS")) {
        shot->saveToPng(std::string(keep) + "/landscape-trees.png");
    }
    // Rows stand at (centre x + 1, 350 - 50 k - 240 + centre y) on the screen;
    // a point between the tree's picture and its name is plain button.
    const engine::Point centre = menu->getCenter();
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const int y = static_cast<int>(centre.y - 240 + 350 - 50 * k);
        const engine::Color4B pixel = at(shot, static_cast<int>(centre.x) - 54, y);
        EXPECT_TRUE(treeTinted(pixel)) << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b);
    }
    const int seventh = static_cast<int>(centre.y - 240 + 350 - 50 * 6);
    EXPECT_FALSE(treeTinted(at(shot, static_cast<int>(centre.x) - 54, seventh)));
    // The band between two rows is not a row.
    const int gap = static_cast<int>(centre.y - 240 + 350 - 25);
    EXPECT_FALSE(treeTinted(at(shot, static_cast<int>(centre.x) - 54, gap)));
}

} // namespace

namespace {

TEST_F(LandscapeScreenshotTest, TheConfirmationShowsThePictureAndBuildOnItsTint)
{
    BuildConfirmation* page = BuildConfirmation::createPopup(4, true, city, 1, LandscapeCatalogue::KIND_TREE);
    ASSERT_NE(page, nullptr);
    city->addChild(page, 6, MainGameLayer::kSecondLevelTag);
    engine::Image* shot = shottest::shoot(director(), *renderer);
    ASSERT_NE(shot, nullptr);
    if (const char* keep = std::getenv("GF_KEEP_SHOTS")) {
        shot->saveToPng(std::string(keep) + "/landscape-confirmation.png");
    }
    const engine::Point centre = page->getCenter();
    // The tinted panel between the name and the description.
    const engine::Color4B panel = at(shot, static_cast<int>(centre.x) - 100, static_cast<int>(centre.y) + 40);
    EXPECT_TRUE(treeTinted(panel)) << int(panel.r) << "," << int(panel.g) << "," << int(panel.b);
    // The tree and the BUILD button stand out from it.
    auto differs = [&](int x, int y) {
        const engine::Color4B c = at(shot, x, y);
        return std::abs(c.r - panel.r) + std::abs(c.g - panel.g) + std::abs(c.b - panel.b) > 60;
    };
    int treePixels = 0;
    int buttonPixels = 0;
    for (int dy = -10; dy <= 10; dy += 2) {
        for (int dx = -10; dx <= 10; dx += 2) {
            treePixels += differs(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + 160 + dy) ? 1 : 0;
            buttonPixels += differs(static_cast<int>(centre.x) + 60 + dx, static_cast<int>(centre.y) - 150 + dy) ? 1 : 0;
        }
    }
    EXPECT_GT(treePixels, 20);
    EXPECT_GT(buttonPixels, 20);
    // Its title, name, price and caption read on the tint.
    EXPECT_EQ(shottest::unreadableLabels(director(), *renderer, page), std::vector<std::string>{});
}

} // namespace
