#pragma once

// Map cells whose rules take time, tested without a screen. `playFrame`
// plays a frame as the app's main loop does, with no scene run and nothing
// drawn: the virtual clock, the engine's actions on the cells' nodes (every
// node runs them on the engine's one action manager, which the Director
// holds but nothing here starts), the city clock at the end of their pass,
// the work posted to the main thread, then the autorelease pool.
// `SteppedCellTest` is BareCellSupport.h's cell fixture with the world layer
// counting as shown (its nodes run their actions and timers), the tutorial
// over, a silent audio backend that remembers what was played and the
// scripted host recording what went to the phone's other half.

#include "city/BareCellSupport.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/SilentAudio.h"
#include "platform/Host.h"
#include "platform/testing/ScriptedHost.h"
#include "state/CityClock.h"
#include "state/SharedData.h"

#include <algorithm>
#include <memory>
#include <string>

namespace barecell {

// One frame of `dt` seconds.
inline void playFrame(double dt)
{
    if (!(dt >= 0)) {
        dt = 0;
    }
    engine::Clock& clock = engine::Clock::instance();
    if (clock.isVirtual()) {
        clock.advance(dt);
    }
    engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
    actions.update(static_cast<float>(dt));
    // A cell that starts a timer hands the city clock the actions' frames
    // (celltimers::start); until then it is stepped here.
    CityClock& cityClock = SharedData::getInstance()->getCityClock();
    if (!cityClock.attachedTo(&actions)) {
        cityClock.step(static_cast<float>(dt));
    }
    engine::MainThreadQueue::instance().runPending();
    engine::AutoreleasePool::current().drain();
}

// Plays `seconds` of virtual time in frames of 1/60 s (at least one).
inline void playSeconds(double seconds)
{
    const int frames = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
    for (int i = 0; i < frames; ++i) {
        playFrame(1.0 / 60.0);
    }
}

class SteppedCellTest : public CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr) << "no scene runs";
        platform::Host::setCurrent(&host);
        auto silent = std::make_unique<engine::SilentAudio>();
        audio = silent.get();
        engine::AudioEngine::setInstance(std::move(silent));
        game->setTutorialBOOL(false);
        world->onEnter();
        world->onEnterTransitionDidFinish();
        // The two frames a screen's scene takes to start.
        step();
        step();
    }
    void TearDown() override
    {
        // As the scene leaving would: the cells' actions and timers end.
        world->onExit();
        world->cleanup();
        platform::Host::setCurrent(nullptr);
        CellTest::TearDown();
        engine::AudioEngine::setInstance(nullptr);
        audio = nullptr;
    }

    void stepFrame(double dt) { playFrame(dt); }
    void step(double seconds = 1.0 / 60.0) { playSeconds(seconds); }

    long timesPlayed(const std::string& sound) const
    {
        const auto& played = audio->effectsPlayed();
        return std::count(played.begin(), played.end(), sound);
    }

    platform::ScriptedHost host;
    engine::SilentAudio* audio = nullptr;
};

} // namespace barecell
