#include "shell/PopupTestSupport.h"

#include "shell/OffscreenShotSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "ui/DropdownUI.h"
#include "ui/PopupUIBase.h"

#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// A popup with a question banner over it, drawn by the SDL software
// renderer off screen and read back pixel by pixel. The checks hold with
// the magenta placeholders and with the real sheets (loaded when the build
// has them): they compare shades of a known background and ask that art
// regions differ from it, never for the art's own colours.
class PopupScreenshotTest : public shottest::OffscreenTest<popuptest::PopupTest> {
protected:

    engine::Image* shoot() { return shottest::shoot(director(), *renderer); }

    // Pixel at a design point (origin bottom left; one pixel per point).
    static engine::Color4B at(engine::Image* picture, int x, int y) { return picture->getPixel(x, 479 - y); }

    static bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 6)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    // Share of the 9 x 9 pixels around a point that are not the shade.
    static double shareUnlike(engine::Image* picture, engine::Point centre, const engine::Color4B& shade)
    {
        int unlike = 0;
        int all = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = static_cast<int>(centre.x) + dx;
                const int y = static_cast<int>(centre.y) + dy;
                if (x < 0 || x >= 320 || y < 0 || y >= 480) {
                    continue;
                }
                ++all;
                unlike += near(at(picture, x, y), shade, 20) ? 0 : 1;
            }
        }
        return all ? static_cast<double>(unlike) / all : 0;
    }

    // A colour seen through black of opacity `alpha`.
    static engine::Color4B dimmed(const engine::Color4B& colour, int alpha)
    {
        auto channel = [alpha](int c) { return static_cast<std::uint8_t>(c * (255 - alpha) / 255); };
        return {channel(colour.r), channel(colour.g), channel(colour.b), 255};
    }

};

TEST_F(PopupScreenshotTest, BannerOverPopupOverTheCity)
{
    const engine::Color4B city{40, 220, 120, 255};
    scene->addChild(engine::LayerColor::create(city));
    engine::Image* bare = shoot();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(near(at(bare, 160, 100), city, 0));

    // Type 5 has no panel: the city shows through the dim layer alone.
    PopupUIBase* popup = PopupUIBase::createPopup(5, true, nullptr);
    scene->addChild(popup, 6);
    engine::Image* withPopup = shoot();
    ASSERT_NE(withPopup, nullptr);
    const engine::Color4B onceDimmed = dimmed(city, 125);
    EXPECT_TRUE(near(at(withPopup, 160, 100), onceDimmed)) << int(at(withPopup, 160, 100).g);
    EXPECT_TRUE(near(at(withPopup, 10, 470), onceDimmed));
    const engine::Point centre = popup->getCenter();
    EXPECT_GT(shareUnlike(withPopup, centre + engine::Point(105, 170), onceDimmed), 0.5);
    EXPECT_GT(shareUnlike(withPopup, centre + engine::Point(-105, 170), onceDimmed), 0.5);
    // Nothing drawn between the two buttons.
    EXPECT_TRUE(near(at(withPopup, static_cast<int>(centre.x), static_cast<int>(centre.y) + 170), onceDimmed));

    // A question with its own dim layer, slid fully down.
    DropdownUI* banner = DropdownUI::createDropdownWithText("Spend 5 Zenium?", 1, 0, false, nullptr);
    scene->addChild(banner, 31, 401);
    step(0.5);
    engine::Image* withBanner = shoot();
    ASSERT_NE(withBanner, nullptr);
    const engine::Color4B twiceDimmed = dimmed(onceDimmed, 125);
    EXPECT_TRUE(near(at(withBanner, 160, 100), twiceDimmed)) << int(at(withBanner, 160, 100).g);
    const float cx = SharedData::getInstance()->getCenterPoint().x;
    // The bar's middle, 105 points below where it was built above the top.
    EXPECT_GT(shareUnlike(withBanner, {cx, 480 + 68 - 105}, twiceDimmed), 0.5);
    // The buttons at the right edge.
    engine::Node* yes = banner->getButtonMenu()->getChildByTag(DropdownUI::kYesTag);
    ASSERT_NE(yes, nullptr);
    EXPECT_GT(shareUnlike(withBanner, onScreen(yes), twiceDimmed), 0.5);
    // The middle of the screen is only dimmed.
    EXPECT_TRUE(near(at(withBanner, 160, 240), twiceDimmed));

    // Answered, the banner and its shade go; the popup's shade stays.
    banner->closeSelf();
    engine::Image* answered = shoot();
    ASSERT_NE(answered, nullptr);
    EXPECT_TRUE(near(at(answered, 160, 100), onceDimmed));
}

} // namespace
