// The building popup drawn by the SDL software renderer off screen and read
// back by pixels: its panels in the building's colour, its title and its
// bottom row.

#include "BuildingInfoTestSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int kQuillStamp = 5;

// Here the popup is judged by its pixels: a test takes one shot, hides or recolours a node, takes
// another, and compares the two. The fixture owns the renderer and lends it to the director.
class BuildingInfoScreenshotTest : public binfotest::BuildingInfoTest {
protected:
    void SetUp() override
    {
        BuildingInfoTest::SetUp();
        // The sheets again, now for the renderer that draws them.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        // Frames and textures loaded during the base set-up were made without this renderer, so
        // both caches are emptied before it starts and everything is loaded anew.
        engine::TextureCache::getInstance().removeAllTextures();
        renderer = shottest::startOffscreen(director());
        ASSERT_NE(renderer, nullptr);
        // The city built by the base set-up still holds the old textures, so it has to be made
        // again after the renderer is in place.
        rebuildCity();
        step(1.1);
    }
    void TearDown() override
    {
        // The director lets go of the renderer first, then the city is torn down, and only then is
        // the renderer stopped, so nothing draws with it after its end.
        director().setRenderer(nullptr);
        BuildingInfoTest::TearDown();
        shottest::stopOffscreen(renderer);
    }

    // A shot kept alive past the next one.
    engine::Image* shoot() { return shots.shoot(director(), *renderer); }
    // Pixel at a design point (origin bottom left; one pixel per point).
    static engine::Color4B at(engine::Image* picture, const engine::Point& p)
    {
        // Design points count upwards from the bottom and image rows downwards from the top: y 0
        // reads row 479 and y 479 reads row 0. Fractions are cut off.
        return picture->getPixel(static_cast<int>(p.x), 479 - static_cast<int>(p.y));
    }
    // Every colour channel has to be within the tolerance, the limit included; alpha is not
    // compared.
    static bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // Tinting multiplies each channel: a light of 200 under a tint of 128 becomes 200 * 128 / 255
    // = 100. A white tint leaves the colour as it is.
    static engine::Color4B tintedBy(const engine::Color4B& plain, const engine::Color3B& tint)
    {
        auto channel = [](int light, int by) { return static_cast<std::uint8_t>(light * by / 255); };
        return {channel(plain.r, tint.r), channel(plain.g, tint.g), channel(plain.b, tint.b), 255};
    }
    static std::string show(const engine::Color4B& c)
    {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
    shottest::KeptShots shots;
};

engine::Sprite* plainBackground(BuildingInfo* info)
{
    for (engine::Node* child : info->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getPictureName() == "PlainBg.png") {
            return sprite;
        }
    }
    return nullptr;
}

TEST_F(BuildingInfoScreenshotTest, TheFrameShowsOurPanelsInTheBuildingsColourWithTitleAndBottomRow)
{
    BuildingInfo* info = openOn(builtAt(20, 20, kQuillStamp));
    ASSERT_NE(info, nullptr);
    const engine::Point c = info->getCenter();
    const engine::Color3B tint = info->getThemeColor();
    // Under a white tint the tinted and the plain shot would be alike and the comparison below
    // would prove nothing.
    ASSERT_FALSE(tint == engine::Color3B(255, 255, 255));
    engine::Sprite* background = plainBackground(info);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(info->getBackgroundBox(), nullptr);

    engine::Image* drawn = shoot();
    ASSERT_NE(drawn, nullptr);
    // The same panels untinted show the grey art the tint was laid over.
    background->setColor({255, 255, 255});
    info->getBackgroundBox()->setColor({255, 255, 255});
    engine::Image* plain = shoot();
    ASSERT_NE(plain, nullptr);
    // The tint is put back before the next shot, so that the title and the bottom row are the only
    // things that differ between the first and the third.
    background->setColor(tint);
    info->getBackgroundBox()->setColor(tint);

    // Below the business panel only the plain background shows; at the
    // business panel's left edge, clear of the worker rows, the panel does.
    for (const engine::Point& p : {c + engine::Point(0, -140), c + engine::Point(-128, 0)}) {
        const engine::Color4B light = at(plain, p);
        // The grey must be bright enough, above 80 a channel on average. Near black, every tint
        // would give nearly the same result.
        EXPECT_GT(light.r + light.g + light.b, 3 * 80) << p.x << "," << p.y << ": " << show(light);
        EXPECT_TRUE(near(at(drawn, p), tintedBy(light, tint), 12))
            << p.x << "," << p.y << ": " << show(at(drawn, p)) << " for " << show(tintedBy(light, tint));
    }

    // Title and bottom row: hiding them changes what is drawn where they stand.
    engine::LabelTTF* title = findText(info, "QUILL & STAMP");
    ASSERT_NE(title, nullptr);
    // Both are hidden for a single shot, as the two areas counted below lie apart from each other.
    title->setVisible(false);
    info->getBottomMenu()->setVisible(false);
    engine::Image* bare = shoot();
    ASSERT_NE(bare, nullptr);
    // Counts the points that changed by more than 8 in some channel, both edges of the area
    // included. The title's area has 81 by 11 points, of which more than 40 must differ; the
    // button's has 21 by 11, of which more than 100 must.
    auto differs = [&](const engine::Point& from, const engine::Point& to) {
        int count = 0;
        for (int x = static_cast<int>(from.x); x <= static_cast<int>(to.x); ++x) {
            for (int y = static_cast<int>(from.y); y <= static_cast<int>(to.y); ++y) {
                count += near(at(drawn, {float(x), float(y)}), at(bare, {float(x), float(y)}), 8) ? 0 : 1;
            }
        }
        return count;
    };
    EXPECT_GT(differs(c + engine::Point(-40, 170), c + engine::Point(40, 180)), 40);
    engine::MenuItem* stats = info->bottomButton(BuildingInfo::STATS_TAG);
    ASSERT_NE(stats, nullptr);
    const engine::Point button = stats->convertToWorldSpaceAR({0, 0});
    EXPECT_GT(differs(button - engine::Point(10, 5), button + engine::Point(10, 5)), 100);
}

TEST_F(BuildingInfoScreenshotTest, TheMorePagesTextStandsInItsPanel)
{
    BuildingInfo* info = openOn(builtAt(20, 20, kQuillStamp));
    ASSERT_NE(info, nullptr);
    // The same button leads on from page to page, so two presses reach the third. It is looked up
    // afresh for the second press.
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    ASSERT_EQ(info->getCurrentPage(), BuildingInfo::MORE_PAGE);
    engine::Node* panel = info->getPagePanel();
    ASSERT_NE(panel, nullptr);
    engine::Node* text = nullptr;
    engine::Node* background = nullptr;
    for (engine::Node* child : panel->getChildren()) {
        // The label is tried first, so a node that is both a label and a sprite counts as the
        // text.
        if (dynamic_cast<engine::LabelTTF*>(child)) {
            text = child;
        } else if (dynamic_cast<engine::Sprite*>(child)) {
            background = child;
        }
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(background, nullptr);
    // Where each is drawn: the points that change when it goes.
    auto drawnBox = [&](engine::Node* node) {
        engine::Image* with = shoot();
        node->setVisible(false);
        engine::Image* without = shoot();
        node->setVisible(true);
        engine::Rect box;
        bool any = false;
        for (int x = 0; x < 320; ++x) {
            for (int y = 0; y < 480; ++y) {
                const engine::Point p(static_cast<float>(x), static_cast<float>(y));
                if (!near(at(with, p), at(without, p), 8)) {
                    // The first changed point starts the box and each later one widens it. If
                    // nothing changes the box stays empty, which the width check below catches for
                    // the text.
                    box = any ? box.unionWith(engine::Rect(p.x, p.y, 1, 1)) : engine::Rect(p.x, p.y, 1, 1);
                    any = true;
                }
            }
        }
        return box;
    };
    const engine::Rect words = drawnBox(text);
    const engine::Rect plate = drawnBox(background);
    ASSERT_GT(words.size.width, 0);
    EXPECT_GE(words.getMinY(), plate.getMinY());
    EXPECT_LE(words.getMaxY(), plate.getMaxY());
    EXPECT_GE(words.getMinX(), plate.getMinX());
    EXPECT_LE(words.getMaxX(), plate.getMaxX());
}

TEST_F(BuildingInfoScreenshotTest, TheWorkingCountdownShowsOverItsButton)
{
    constexpr int kTownHall = 67;
    Terrain* hall = builtAt(20, 20, kTownHall);
    // The hall gets its worker before the timer is started, and the check after it makes sure that
    // a countdown is really running when the popup opens.
    putClone(hall, 0);
    hall->StartStimulateTimer();
    ASSERT_GT(hall->getStimulateTimer(), 0);
    BuildingInfo* info = openOn(hall);
    ASSERT_NE(info, nullptr);
    engine::LabelTTF* countdown = info->getStimulateTimerLabel();
    ASSERT_NE(countdown, nullptr);
    // A label holding a single space would draw nothing, so the pixel count below would fail
    // without saying why.
    ASSERT_NE(countdown->getString(), " ");
    engine::Image* shown = shoot();
    countdown->setVisible(false);
    engine::Image* hidden = shoot();
    countdown->setVisible(true);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    // Its white text is drawn as it is, not through the pressed button.
    const engine::Point at0 = countdown->convertToWorldSpace({0, 0});
    // The scale has to be included, since the label's content size is measured before scaling and
    // the loops run over screen points.
    const engine::Size size = countdown->getContentSize() * countdown->getScale();
    int white = 0;
    for (int x = static_cast<int>(at0.x); x < static_cast<int>(at0.x + size.width); ++x) {
        for (int y = static_cast<int>(at0.y); y < static_cast<int>(at0.y + size.height); ++y) {
            const engine::Color4B p = at(shown, {float(x), float(y)});
            // A point counts only if it vanishes with the label and is bright in all three
            // channels. The first condition leaves out light parts of the button, the second text
            // that is dimmed.
            white += !near(p, at(hidden, {float(x), float(y)}), 8) && p.r > 180 && p.g > 180 && p.b > 180;
        }
    }
    EXPECT_GE(white, 20);
}

} // namespace
