#include "shell/MainGameLayerTestSupport.h"

#include "shell/OffscreenShotSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "ui/PixelatedLabel.h"

#include <cstdlib>
#include <memory>

namespace {

// The city screen drawn by the SDL software renderer off screen. The HUD is
// found by drawing the screen twice, with and without it: wherever a HUD
// part sits the two pictures differ, and away from it they are the same.
// That holds with the real sheets and with the magenta placeholders alike.
class CityScreenshotTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        renderer = shottest::startOffscreen(director());
        ASSERT_NE(renderer, nullptr);
        rebuildCity([] {
            SharedData::getInstance()->setBux(88);
            SharedData::getInstance()->getExpandTerrainPlist()->setSpiritWatch(true);
        });
    }
    void TearDown() override
    {
        director().setRenderer(nullptr);
        CityTest::TearDown();
        shottest::stopOffscreen(renderer);
    }

    engine::Image* shoot() { return shottest::shoot(director(), *renderer); }

    void showHud(bool shown)
    {
        for (engine::Node* part :
             std::initializer_list<engine::Node*>{city->getTopBar(), city->getZeniumLabel(), city->getSpiritLabel(),
                                                  city->getSpiritWatchMenu(),
                                                  city->getChildByTag(MainGameLayer::kTownHallMenuTag),
                                                  city->getChildByTag(MainGameLayer::kLandWatchMenuTag)}) {
            part->setVisible(shown);
        }
    }

    static bool same(const engine::Color4B& a, const engine::Color4B& b)
    {
        return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
    }

    // Share of the 7 x 7 pixels around a design point that differ between
    // the two pictures.
    static double shareChanged(engine::Image* a, engine::Image* b, int cx, int cy)
    {
        int changed = 0;
        int all = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = cx + dx;
                const int y = cy + dy;
                if (x < 0 || x >= 320 || y < 0 || y >= 480) {
                    continue;
                }
                ++all;
                changed += same(a->getPixel(x, 479 - y), b->getPixel(x, 479 - y)) ? 0 : 1;
            }
        }
        return all ? static_cast<double>(changed) / all : 0;
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(CityScreenshotTest, HudSitsAtItsPlacesOverTheBackground)
{
    engine::Image* withHud = shoot();
    ASSERT_NE(withHud, nullptr);
    withHud->retain();
    showHud(false);
    engine::Image* bare = shoot();
    ASSERT_NE(bare, nullptr);
    bare->retain();

    struct Spot {
        const char* what;
        int x;
        int y;
    };
    const Spot hud[] = {
        {"top bar, left", 60, 468},   {"top bar, middle", 160, 470}, {"top bar, right", 260, 468},
        {"currency toggle", 27, 471}, {"coin", 313, 472},           {"town-hall button", 13, 14},
        {"land watch", 280, 13},      {"spirit watch", 280, 38},
    };
    for (const Spot& spot : hud) {
        SCOPED_TRACE(spot.what);
        EXPECT_GT(shareChanged(withHud, bare, spot.x, spot.y), 0.3);
    }
    // The city between the bars is the background alone.
    const Spot open[] = {{"middle", 160, 240}, {"left", 40, 300}, {"right", 280, 200}};
    for (const Spot& spot : open) {
        SCOPED_TRACE(spot.what);
        EXPECT_EQ(shareChanged(withHud, bare, spot.x, spot.y), 0.0);
    }
    withHud->release();
    bare->release();
}

TEST_F(CityScreenshotTest, ZeniumAmountIsDrawnRightOfTheToggle)
{
    engine::Image* withText = shoot();
    ASSERT_NE(withText, nullptr);
    withText->retain();
    city->getZeniumLabel()->setString("");
    engine::Image* without = shoot();
    ASSERT_NE(without, nullptr);
    without->retain();
    // "88" at 12 points: its first glyphs begin a few points right of x 36,
    // a few points below the top.
    double most = 0;
    for (int x = 38; x <= 50; x += 3) {
        for (int y = 466; y <= 474; y += 2) {
            most = std::max(most, shareChanged(withText, without, x, y));
        }
    }
    EXPECT_GT(most, 0.1);
    EXPECT_EQ(shareChanged(withText, without, 150, 240), 0.0);
    withText->release();
    without->release();
}

} // namespace
