#pragma once

// Screens and widgets are tested as a player meets them: a running scene on
// the headless Director, virtual time stepped frame by frame, touches and
// the back key fed through the engine's dispatchers, a fresh game state,
// and the scripted host recording what went to the phone's other half.

#include "state/SharedDataTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/Host.h"
#include "platform/testing/ScriptedHost.h"

#include <gtest/gtest.h>

namespace shelltest {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gftest::startFreshGame();
        platform::Host::setCurrent(&host);
        director().purge();
        director().setDesignResolutionSize(320, 480);
        scene = engine::Scene::create();
        director().runWithScene(scene);
        step();
    }
    void TearDown() override
    {
        director().purge();
        engine::AutoreleasePool::current().drain();
        platform::Host::setCurrent(nullptr);
        gftest::endGame();
    }

    engine::Director& director() { return *engine::Director::getInstance(); }

    // Steps `seconds` of virtual time in frames of 1/60 s (at least one).
    void step(double seconds = 1.0 / 60.0)
    {
        const int frames = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
        for (int i = 0; i < frames; ++i) {
            director().step(1.0 / 60.0);
        }
    }

    // One finger, in design points (origin bottom left).
    void touchDown(float x, float y, int id = 1) { touches().touchesBegan({id}, {{x, y}}); }
    void touchMove(float x, float y, int id = 1) { touches().touchesMoved({id}, {{x, y}}); }
    void touchUp(float x, float y, int id = 1) { touches().touchesEnded({id}, {{x, y}}); }
    void touchCancel(float x, float y, int id = 1) { touches().touchesCancelled({id}, {{x, y}}); }
    void tap(float x, float y)
    {
        touchDown(x, y);
        touchUp(x, y);
        step();
    }
    // A finger moved from one point to another in `moves` even steps.
    void drag(float x1, float y1, float x2, float y2, int moves = 10)
    {
        touchDown(x1, y1);
        for (int i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            touchMove(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
            step();
        }
        touchUp(x2, y2);
        step();
    }
    bool backKey() { return director().getKeypadDispatcher().backKeyPressed(); }

    engine::TouchDispatcher& touches() { return director().getTouchDispatcher(); }

    platform::ScriptedHost host;
    engine::Scene* scene = nullptr;
};

} // namespace shelltest
