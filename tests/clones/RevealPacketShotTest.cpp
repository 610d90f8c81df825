// A reveal packet drawn by the SDL software renderer in the desktop's
// window of 640 x 960 pixels, where its pictures are shown at half scale:
// the track the knob slides on ends where the reveal opens, so a finger
// that drags the knob to the track's end opens the packet.

#include "city/BuildScreensTestSupport.h"

#include "clones/PacketPopupBase.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "ui/PopupSwitchTable.h"

#include <memory>

namespace {

class RevealPacketShotTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        SharedData::getInstance()->setCurrentUIPage(0);
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        renderer = engine::SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(renderer, nullptr);
        director().setFrameSize(640, 960);
        director().setRenderer(renderer.get());
        shottest::loadBuiltSheets();
        rebuildCity();
    }
    void TearDown() override
    {
        director().setRenderer(nullptr);
        BuildScreensTest::TearDown();
        shottest::stopOffscreen(renderer);
        director().setFrameSize(320, 480);
    }

    engine::Image* shoot() { return shots.shoot(director(), *renderer); }
    // A design point's pixel, two pixels a point.
    static engine::Color4B at(engine::Image* shot, float x, float y)
    {
        return shot->getPixel(static_cast<int>(2 * x), static_cast<int>(959 - 2 * y));
    }

    PacketPopupBase* packet()
    {
        PopupSwitchTable::setMaker(PopupId::SpinRewardInfo, [this](const PopupSwitchTable::Row& row, engine::Ref*,
                                              PopupUIBaseDelegate* delegate) -> engine::Node* {
            ++opened;
            return PopupUIBase::createPopup(row.type, row.showBack, delegate);
        });
        city->switchPopupLayers(PopupId::ArcadePacket, nullptr);
        step(0.2);
        return dynamic_cast<PacketPopupBase*>(city->getPopupLayer());
    }

    shottest::KeptShots shots;
    std::unique_ptr<engine::SdlRenderer> renderer;
    int opened = 0;
};

TEST_F(RevealPacketShotTest, DraggingTheKnobToTheTracksEndOpensThePacket)
{
    PacketPopupBase* shown = packet();
    ASSERT_NE(shown, nullptr);
    const engine::Point knob = shown->convertToWorldSpace(shown->getSlider()->getPosition());
    // The track, as drawn: the points along the knob's row that change when
    // the track and the knob go.
    engine::Image* with = shoot();
    shown->getHint()->setVisible(false);
    shown->getSlider()->setVisible(false);
    engine::Image* without = shoot();
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    float left = 320;
    float right = 0;
    for (float x = 0; x < 320; x += 0.5f) {
        if (!shottest::nearColour(at(with, x, knob.y), at(without, x, knob.y), 8)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    shown->getHint()->setVisible(true);
    shown->getSlider()->setVisible(true);
    // The knob starts on the track and the track reaches past the point
    // where a release opens the packet.
    const float cx = shown->convertToWorldSpace(shown->getCenter()).x;
    EXPECT_LE(left, knob.x);
    EXPECT_GT(right, cx + 90);

    // A finger that takes the knob to the track's end and lets go there.
    touchDown(knob.x, knob.y);
    for (float x = knob.x; x < right; x += 10) {
        touchMove(x, knob.y);
        step();
    }
    touchMove(right, knob.y);
    step();
    touchUp(right, knob.y);
    step(0.6);
    EXPECT_EQ(opened, 1);
}

} // namespace
