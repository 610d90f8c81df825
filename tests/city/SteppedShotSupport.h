#pragma once

// Map cells drawn by the SDL software renderer off screen with no scene run:
// SteppedCellSupport.h's fixture, its world layer drawn after each played
// frame as a scene's only child is drawn (a scene stands at the origin,
// unscaled).

#include "city/SteppedCellSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace barecell {

// Draws `root` alone as the frame's picture.
inline void drawAlone(engine::Node& root, engine::Renderer& renderer)
{
    const engine::Director& director = *engine::Director::getInstance();
    engine::Renderer::FrameInfo frame;
    frame.framePixels = director.getFrameSize();
    frame.designToPixels = director.designToPixelsTransform();
    frame.clearColor = engine::Color4B(0, 0, 0, 255);
    renderer.beginFrame(frame);
    root.visit(renderer);
    renderer.endFrame();
}

class SteppedShotTest : public SteppedCellTest {
protected:
    void SetUp() override
    {
        SteppedCellTest::SetUp();
        engine::Director& director = *engine::Director::getInstance();
        director.setDesignResolutionSize(320, 480);
        // The sheets again, for the renderer that draws them.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        renderer = shottest::startOffscreen(director);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        for (engine::Image* shot : kept) {
            shot->release();
        }
        kept.clear();
        engine::Director::getInstance()->setRenderer(nullptr);
        SteppedCellTest::TearDown();
        shottest::stopOffscreen(renderer);
    }

    // Frames played and drawn, as the app draws every frame: the renderer
    // prepares a picture asked for again, so what earlier frames drew
    // shows in the next shot.
    void stepFrame(double dt)
    {
        playFrame(dt);
        if (renderer) {
            drawAlone(*world, *renderer);
        }
    }
    void step(double seconds = 1.0 / 60.0)
    {
        const int frames = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
        for (int i = 0; i < frames; ++i) {
            stepFrame(1.0 / 60.0);
        }
    }

    // The world after the next frame, kept until the test ends.
    engine::Image* shoot()
    {
        stepFrame(1.0 / 60.0);
        engine::Image* shot = renderer ? renderer->readPixels() : nullptr;
        EXPECT_NE(shot, nullptr);
        if (shot) {
            shot->retain();
            kept.push_back(shot);
        }
        return shot;
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
    std::vector<engine::Image*> kept;
};

} // namespace barecell
