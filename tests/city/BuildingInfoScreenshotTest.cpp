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

class BuildingInfoScreenshotTest : public binfotest::BuildingInfoTest {
protected:
    void SetUp() override
    {
        BuildingInfoTest::SetUp();
        // The sheets again, now for the renderer that draws them.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        renderer = shottest::startOffscreen(director());
        ASSERT_NE(renderer, nullptr);
        rebuildCity();
        step(1.1);
    }
    void TearDown() override
    {
        for (engine::Image* shot : shots) {
            shot->release();
        }
        director().setRenderer(nullptr);
        BuildingInfoTest::TearDown();
        shottest::stopOffscreen(renderer);
    }

    // A shot kept alive past the next one.
    engine::Image* shoot()
    {
        engine::Image* shot = shottest::shoot(director(), *renderer);
        if (shot) {
            shot->retain();
            shots.push_back(shot);
        }
        return shot;
    }
    // Pixel at a design point (origin bottom left; one pixel per point).
    static engine::Color4B at(engine::Image* picture, const engine::Point& p)
    {
        return picture->getPixel(static_cast<int>(p.x), 479 - static_cast<int>(p.y));
    }
    static bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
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
    std::vector<engine::Image*> shots;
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
    background->setColor(tint);
    info->getBackgroundBox()->setColor(tint);

    // Below the business panel only the plain background shows; at the
    // business panel's left edge, clear of the worker rows, the panel does.
    for (const engine::Point& p : {c + engine::Point(0, -140), c + engine::Point(-128, 0)}) {
        const engine::Color4B light = at(plain, p);
        EXPECT_GT(light.r + light.g + light.b, 3 * 80) << p.x << "," << p.y << ": " << show(light);
        EXPECT_TRUE(near(at(drawn, p), tintedBy(light, tint), 12))
            << p.x << "," << p.y << ": " << show(at(drawn, p)) << " for " << show(tintedBy(light, tint));
    }

    // Title and bottom row: hiding them changes what is drawn where they stand.
    engine::LabelTTF* title = findText(info, "QUILL & STAMP");
    ASSERT_NE(title, nullptr);
    title->setVisible(false);
    info->getBottomMenu()->setVisible(false);
    engine::Image* bare = shoot();
    ASSERT_NE(bare, nullptr);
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

} // namespace
