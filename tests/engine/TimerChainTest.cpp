// Timer chains that re-arm themselves from their own callback, the way every
// map cell runs its timers: a delay and a call, run anew each time it fires.
// These pin the frames on which such chains fire and the order in which
// many of them fire in one frame.

#include "SceneTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <utility>
#include <vector>

using namespace engine;

namespace {

class TimerChainTest : public scenetest::StageTest {
protected:
    // Runs delay-then-call on `node`; the call records (frame, id) and
    // re-arms the chain with the same delay.
    void arm(Node* node, float delay, int id)
    {
        node->runAction(Sequence::create(DelayTime::create(delay), CallFuncN::create([this, delay, id](Node* n) {
                                             fired.emplace_back(frame, id);
                                             arm(n, delay, id);
                                         })));
    }

    void stepTo(int lastFrame, const std::function<double(int)>& dtOfFrame)
    {
        while (frame < lastFrame) {
            ++frame;
            director().step(dtOfFrame(frame));
        }
    }

};

// A chain re-armed from its callback starts counting in the next frame, so
// it fires every `framesPerRound` frames: the first frame whose summed dt
// reaches the delay, counted again from the frame after the firing one.
struct RearmCase {
    const char* name;
    double dt;
    float delay;
    int lastFrame;
    std::vector<int> frames;
};

class RearmedChain : public TimerChainTest, public ::testing::WithParamInterface<RearmCase> {};

TEST_P(RearmedChain, FiresOnTheSameFramesRoundAfterRound)
{
    const RearmCase& c = GetParam();
    arm(addNode(), c.delay, 0);
    stepTo(c.lastFrame, [&](int) { return c.dt; });
    EXPECT_EQ(framesOf(0), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    FrameRates, RearmedChain,
    ::testing::Values(
        RearmCase{"OneSecondAt60", 1.0 / 60, 1.0f, 605, {60, 120, 180, 240, 300, 360, 420, 480, 540, 600}},
        RearmCase{"OneSecondAt30", 1.0 / 30, 1.0f, 125, {30, 60, 90, 120}},
        RearmCase{"OneSecondInTenths", 0.1, 1.0f, 45, {10, 20, 30, 40}},
        // The overshoot of a firing frame is not carried into the next round.
        RearmCase{"OneSecondInLongFrames", 0.7, 1.0f, 9, {2, 4, 6, 8}},
        RearmCase{"OneSecondInWholeSeconds", 1.0, 1.0f, 4, {1, 2, 3, 4}},
        RearmCase{"HalfSecondAt60", 1.0 / 60, 0.5f, 125, {30, 60, 90, 120}},
        RearmCase{"RandomWaitAt60", 1.0 / 60, 2.3f, 420, {138, 276, 414}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerChainTest, IrregularFramesFireWhenTheirSumReachesTheDelay)
{
    // 0.4 + 0.4 + 0.4 reaches 1 s on frame 3; the next round counts from
    // frame 4: 0.1 + 0.5 + 0.5 reaches it on frame 6; then 0.9 + 0.1 on 8.
    const std::vector<double> dts = {0.4, 0.4, 0.4, 0.1, 0.5, 0.5, 0.9, 0.1, 0.2};
    arm(addNode(), 1.0f, 0);
    stepTo(static_cast<int>(dts.size()), [&](int f) { return dts[static_cast<std::size_t>(f - 1)]; });
    EXPECT_EQ(framesOf(0), (std::vector<int>{3, 6, 8}));
}

TEST_F(TimerChainTest, StaggeredChainsKeepTheirOwnPhase)
{
    // Chain k is armed before frame k + 1 and fires every 60 frames from
    // frame k + 60, whatever the other chains do in between.
    std::vector<Node*> nodes;
    for (int k = 0; k < 5; ++k) {
        nodes.push_back(addNode());
    }
    for (int k = 0; k < 5; ++k) {
        arm(nodes[static_cast<std::size_t>(k)], 1.0f, k);
        stepTo(k + 1, [](int) { return 1.0 / 60; });
    }
    stepTo(200, [](int) { return 1.0 / 60; });
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(framesOf(k), (std::vector<int>{k + 60, k + 120, k + 180})) << "chain " << k;
    }
}

TEST_F(TimerChainTest, ChainsFiringTogetherFireInTheOrderTheirNodesFirstRan)
{
    // 300 chains fire in the same frame, round after round, in the order
    // their nodes were first given an action; a node that also bobs, and
    // nodes whose chain is stopped and run again, do not reorder the rest.
    std::vector<Node*> nodes;
    for (int k = 0; k < 300; ++k) {
        nodes.push_back(addNode());
    }
    for (int k = 0; k < 300; ++k) {
        Node* node = nodes[static_cast<std::size_t>(k)];
        if (k % 3 == 0) {
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.3f, Point(0, -10)), MoveBy::create(0.3f, Point(0, 10)))));
        }
        arm(node, 1.0f, k);
    }
    stepTo(60, [](int) { return 1.0 / 60; });
    // Node 10 loses its chain (its element goes away) and gets it back
    // later: it now fires last, in its own phase.
    nodes[10]->stopAllActions();
    stepTo(70, [](int) { return 1.0 / 60; });
    arm(nodes[10], 1.0f, 10);
    stepTo(180, [](int) { return 1.0 / 60; });

    std::vector<int> expected60;
    std::vector<int> expectedLater;
    for (int k = 0; k < 300; ++k) {
        expected60.push_back(k);
        if (k != 10) {
            expectedLater.push_back(k);
        }
    }
    for (int f : {60, 120, 180}) {
        std::vector<int> order;
        for (const auto& [at, who] : fired) {
            if (at == f) {
                order.push_back(who);
            }
        }
        EXPECT_EQ(order, f == 60 ? expected60 : expectedLater) << "frame " << f;
    }
    EXPECT_EQ(framesOf(10), (std::vector<int>{60, 130}));
    EXPECT_EQ(nodes[0]->numberOfRunningActions(), 2u);
}

TEST_F(TimerChainTest, ACallbackThatStopsAnotherNodesChainTakesEffectInTheSameFrame)
{
    // Chain 0 fires first and stops chain 1, which was due in the same
    // frame: chain 1 does not fire, and re-armed later it counts afresh.
    Node* first = addNode();
    Node* second = addNode();
    first->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] {
                                          fired.emplace_back(frame, 0);
                                          second->stopAllActions();
                                      })));
    arm(second, 1.0f, 1);
    stepTo(60, [](int) { return 1.0 / 60; });
    EXPECT_EQ(framesOf(0), (std::vector<int>{60}));
    EXPECT_TRUE(framesOf(1).empty());
    arm(second, 1.0f, 1);
    stepTo(130, [](int) { return 1.0 / 60; });
    EXPECT_EQ(framesOf(1), (std::vector<int>{120}));
}

TEST_F(TimerChainTest, ChainsOfManyStepsAndSpawnsKeepTheirTiming)
{
    // Longer chains than a delay and a call, and a spawn in a chain, fire
    // their calls on the frames their start times are reached.
    Node* node = addNode();
    std::vector<std::pair<int, int>>* log = &fired;
    int* now = &frame;
    auto mark = [log, now](int id) { return CallFunc::create([log, now, id] { log->emplace_back(*now, id); }); };
    node->runAction(Sequence::create(DelayTime::create(0.5f), mark(1), DelayTime::create(0.25f), mark(2),
                                     Spawn::create(DelayTime::create(0.5f), MoveBy::create(0.25f, Point(8, 0))),
                                     mark(3), DelayTime::create(0.25f), mark(4), mark(5)));
    stepTo(120, [](int) { return 1.0 / 60; });
    EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{30, 1}, {45, 2}, {75, 3}, {90, 4}, {90, 5}}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 8);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

} // namespace
