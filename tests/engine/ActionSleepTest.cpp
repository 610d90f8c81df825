// Actions that wait (a delay, a cell's timer) sleep in the action manager
// instead of being stepped every frame. Each case runs a sleeper beside a
// twin that cannot sleep (the same action stepped every frame) and holds
// that both fire on the same frames and read the same elapsed time,
// whatever the frames.

#include "SceneTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Calls `fn` on every step: a reader that runs inside the manager's pass.
class EveryFrame final : public Action {
public:
    static EveryFrame* create(std::function<void()> fn)
    {
        auto* action = new EveryFrame();
        action->fn_ = std::move(fn);
        action->autorelease();
        return action;
    }
    EveryFrame* clone() const override { return create(fn_); }
    bool isDone() const override { return false; }
    void step(float) override { fn_(); }

private:
    std::function<void()> fn_;
};

class ActionSleepTest : public scenetest::StageTest {
protected:
    // Delay, call, shorter delay, call; re-armed from the last call.
    void arm(Node* node, bool twin, int id)
    {
        auto record = [this, id](Node*) { fired.emplace_back(frame, id); };
        FiniteTimeAction* chain =
            Sequence::create(DelayTime::create(1.5f), CallFuncN::create(record), DelayTime::create(0.75f),
                             CallFuncN::create([this, node, twin, id, record](Node* n) {
                                 record(n);
                                 arm(node, twin, id);
                             }));
        node->runAction(twin ? static_cast<Action*>(scenetest::NeverSleeps::create(chain)) : chain);
    }

};

struct FramesCase {
    const char* name;
    std::function<double(int)> dtOfFrame;
};

class SleepingChain : public ActionSleepTest, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(SleepingChain, FiresOnTheFramesOfAChainSteppedEveryFrame)
{
    Node* sleeper = addNode();
    Node* twin = addNode();
    arm(sleeper, false, 1);
    arm(twin, true, 2);
    while (frame < 1500) {
        ++frame;
        director().step(GetParam().dtOfFrame(frame));
    }
    EXPECT_GE(framesOf(2).size(), 8U);
    EXPECT_EQ(framesOf(1), framesOf(2));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SleepingChain,
    ::testing::Values(FramesCase{"sixty", [](int) { return 1.0 / 60; }},
                      FramesCase{"thirty", [](int) { return 1.0 / 30; }},
                      FramesCase{"irregular",
                                 [](int f) {
                                     static const double kDts[] = {0.016, 0.017, 0.033, 0.0, 0.2, 0.001, 0.0161};
                                     return kDts[f % 7];
                                 }},
                      FramesCase{"long frames",
                                 [](int f) { return f % 97 == 0 ? 3.0 : (f % 31 == 0 ? 0.9 : 1.0 / 60); }},
                      FramesCase{"backwards and still",
                                 [](int f) { return f % 5 == 0 ? -0.02 : (f % 3 == 0 ? 0.0 : 1.0 / 50); }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

// Elapsed time read while a delay sleeps: from outside the pass, and from
// an action of a node stepped before or after the sleeper in the same pass.
class ElapsedWhileAsleep : public ActionSleepTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ElapsedWhileAsleep, IsTheTimeSteppedSoFar)
{
    const bool readerFirst = GetParam();
    Node* reader = readerFirst ? addNode() : nullptr;
    Node* sleeperNode = addNode();
    Node* twinNode = addNode();
    if (!readerFirst) {
        reader = addNode();
    }
    auto* sleeper = static_cast<ActionInterval*>(sleeperNode->runAction(DelayTime::create(20.0f)));
    auto* twin = static_cast<ActionInterval*>(
        static_cast<scenetest::NeverSleeps*>(twinNode->runAction(scenetest::NeverSleeps::create(DelayTime::create(20.0f))))
            ->inner());
    int mismatches = 0;
    reader->runAction(EveryFrame::create([&] {
        mismatches += sleeper->getElapsedExact() == twin->getElapsedExact() ? 0 : 1;
    }));
    for (int i = 0; i < 600; ++i) {
        director().step(i % 11 == 0 ? 0.05 : 1.0 / 60);
        EXPECT_EQ(sleeper->getElapsedExact(), twin->getElapsedExact()) << "after frame " << i;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(sleeper->getElapsed(), 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Reader, ElapsedWhileAsleep, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Before" : "After"; });

// A paused target's time stands still, asleep or not, and a target paused
// and resumed from inside the pass loses or gains no frame.
TEST_F(ActionSleepTest, APauseWhileAsleepDelaysTheFiringByThePausedFrames)
{
    Node* sleeper = addNode();
    Node* twin = addNode();
    arm(sleeper, false, 1);
    arm(twin, true, 2);
    Node* pauser = addNode();
    pauser->runAction(EveryFrame::create([&] {
        if (frame == 40 || frame == 400) {
            sleeper->pauseSchedulerAndActions();
            twin->pauseSchedulerAndActions();
        } else if (frame == 140 || frame == 433) {
            sleeper->resumeSchedulerAndActions();
            twin->resumeSchedulerAndActions();
        }
    }));
    while (frame < 900) {
        ++frame;
        if (frame == 250) {
            sleeper->pauseSchedulerAndActions(); // outside the pass
            twin->pauseSchedulerAndActions();
        } else if (frame == 300) {
            sleeper->resumeSchedulerAndActions();
            twin->resumeSchedulerAndActions();
        }
        director().step(1.0 / 60);
    }
    ASSERT_FALSE(framesOf(1).empty());
    // The first delay of 1.5 s: 40 frames, then 100 paused, then 50 more.
    EXPECT_EQ(framesOf(1).front(), 190);
    EXPECT_EQ(framesOf(1), framesOf(2));
}

// A target whose actions all sleep is passed over; a new action on it runs
// from the next frame, and stopping the sleeper stops it for good.
TEST_F(ActionSleepTest, ANewActionOnASleepingTargetRunsAtOnce)
{
    Node* node = addNode();
    bool called = false;
    Action* wait = node->runAction(Sequence::create(DelayTime::create(30.0f), CallFunc::create([&] { called = true; })));
    stepFrames(10);
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    stepFrames(1);
    EXPECT_FLOAT_EQ(node->getPosition().x, 1.0f);
    stepFrames(59);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.0f);
    node->stopAction(wait);
    stepFrames(60 * 31);
    EXPECT_FALSE(called);
    EXPECT_EQ(node->numberOfRunningActions(), 0U);
}

} // namespace
