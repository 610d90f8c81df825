/*
 * Checks when scheduled callbacks fire and what elapsed time they are handed, by stepping the
 * Director through frames of known length and reading back what the callbacks recorded. The
 * fixture puts an empty running scene on stage, and a node has to be under it for its timers to
 * run. Timers advance by the dt given to director().step, so the number of frames times their
 * length decides which are due. The later tests cover how timers end or wait: removal,
 * destruction, leaving the stage and pausing.
 */
#include "SceneTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class SchedulerTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        // The base set-up purges the Director, so it has to run before a scene is handed over.
        SceneTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        // A step of zero length lets the scene enter without moving time on.
        director().step(0);
    }

    Node* addNode()
    {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }

    Scene* scene = nullptr;
};

// A node with a member-function selector, as game classes write them.
class Ticker : public Node {
public:
    static Ticker* create()
    {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
    void tick(float dt) { received.push_back(dt); }
    void update(float dt) override { updates.push_back(dt); }
    std::vector<float> received;
    std::vector<float> updates;
};

TEST_F(SchedulerTest, IntervalTimerReceivesTheTimeSinceItsLastCall)
{
    Ticker* t = Ticker::create();
    scene->addChild(t);
    // Frames add up to 0.0167, 0.0333 and 0.05 s, so 0.04 s is first passed on the third, which
    // hands over 0.05. The overshoot of 0.01 is dropped: carrying it over would give five calls in
    // 0.2 s instead of four.
    t->schedule(&Ticker::tick, 0.04f);
    stepFrames(12); // 0.2 s at 60 fps: due every third frame
    ASSERT_EQ(t->received.size(), 4u);
    for (float dt : t->received) {
        EXPECT_NEAR(dt, 3.0 / 60, 1e-5);
    }
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));
    t->unschedule(&Ticker::tick);
    stepFrames(12);
    EXPECT_EQ(t->received.size(), 4u);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
}

TEST_F(SchedulerTest, ZeroIntervalRunsEveryFrameWithTheFrameTime)
{
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick);
    director().step(0.1);
    director().step(0.25);
    ASSERT_EQ(t->received.size(), 2u);
    EXPECT_FLOAT_EQ(t->received[0], 0.1f);
    EXPECT_FLOAT_EQ(t->received[1], 0.25f);
}

TEST_F(SchedulerTest, SchedulingAgainChangesTheIntervalWithoutASecondTimer)
{
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 1.0f);
    t->schedule(&Ticker::tick, 1.0f);
    EXPECT_EQ(director().getScheduler().timerCount(), 1u);
    stepFrames(60);
    EXPECT_EQ(t->received.size(), 1u);
    // Scheduling the same selector again replaces the interval in the existing timer: one call in
    // the first second and two in the next make three.
    t->schedule(&Ticker::tick, 0.5f);
    EXPECT_EQ(director().getScheduler().timerCount(), 1u);
    stepFrames(60);
    EXPECT_EQ(t->received.size(), 3u);
}

TEST_F(SchedulerTest, RepeatAndDelayBoundTheCalls)
{
    Node* node = addNode();
    std::vector<int> frames;
    int frame = 0;
    // First call after 0.5 s, then two repeats 0.1 s apart: three calls in all.
    node->schedule([&](float) { frames.push_back(frame); }, "burst", 0.1f, 2, 0.5f);
    for (frame = 1; frame <= 100; ++frame) {
        director().step(0.01);
    }
    // The 0.5 s delay ends at frame 50, and the repeats follow 10 frames apart; after the third
    // call the timer is gone by itself.
    EXPECT_EQ(frames, (std::vector<int>{50, 60, 70}));
    EXPECT_FALSE(node->isScheduled("burst"));
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay)
{
    Node* node = addNode();
    int calls = 0;
    float got = 0;
    node->scheduleOnce(
        [&](float elapsed) {
            ++calls;
            got = elapsed;
        },
        "once", 1.0f);
    stepFrames(59);
    EXPECT_EQ(calls, 0);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(got, 1.0, 1e-5);
    stepFrames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, TimersDueInTheSameFrameRunInOrderOfScheduling)
{
    std::vector<int> order;
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // Keys belong to a node, so three nodes can use "t" at once. At 0.25 s only b is due and logs
    // 2; at 0.5 s all four timers are, and run as they were scheduled: 3, 1, 2, 4.
    c->schedule([&](float) { order.push_back(3); }, "t", 0.5f);
    a->schedule([&](float) { order.push_back(1); }, "t", 0.5f);
    b->schedule([&](float) { order.push_back(2); }, "t", 0.25f);
    a->schedule([&](float) { order.push_back(4); }, "u", 0.5f);
    stepFrames(2, 0.25);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 2, 4}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers)
{
    std::vector<std::string> order;
    Node* timer = addNode();
    timer->schedule([&](float) { order.push_back("timer"); }, "t", 0);
    struct Updater : Node {
        std::vector<std::string>* order = nullptr;
        std::string name;
        void update(float) override { order->push_back(name); }
    };
    auto make = [&](const std::string& name, int priority) {
        auto* u = new Updater();
        u->order = &order;
        u->name = name;
        u->autorelease();
        scene->addChild(u);
        // Lower priorities run first, and equal ones, such as zeroA and zeroB, in the order they
        // were scheduled. The timer was scheduled before them all and still comes last.
        u->scheduleUpdateWithPriority(priority);
    };
    make("late", 5);
    make("first", -3);
    make("zeroA", 0);
    make("zeroB", 0);
    director().step(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "zeroA", "zeroB", "late", "timer"}));
}

TEST_F(SchedulerTest, CallbacksMayScheduleAndUnscheduleSafely)
{
    Node* node = addNode();
    Node* other = addNode();
    int selfCalls = 0;
    int otherCalls = 0;
    int addedCalls = 0;
    node->schedule(
        [&](float) {
            ++selfCalls;
            node->unschedule("self");          // itself, while running
            other->unschedule("other");        // one still due this frame
            node->schedule([&](float) { ++addedCalls; }, "added", 0); // waits for the next frame
        },
        "self", 0);
    other->schedule([&](float) { ++otherCalls; }, "other", 0);
    director().step(0.1);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(addedCalls, 0);
    director().step(0.1);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(addedCalls, 1);
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorAccumulate)
{
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 1.0f);
    t->scheduleUpdate();
    director().step(0.5);
    // Half a second is counted before the pause, the 5 s during it are not, and 0.4 + 0.1 after it
    // complete the one second: the timer fires once, with 1.0.
    t->pauseSchedulerAndActions();
    director().step(5.0);
    EXPECT_TRUE(t->received.empty());
    EXPECT_EQ(t->updates.size(), 1u);
    t->resumeSchedulerAndActions();
    director().step(0.4);
    EXPECT_TRUE(t->received.empty());
    director().step(0.1);
    ASSERT_EQ(t->received.size(), 1u);
    EXPECT_NEAR(t->received[0], 1.0, 1e-5);
}

TEST_F(SchedulerTest, TimersOfANodeOffStageWaitUntilItEnters)
{
    Ticker* t = Ticker::create();
    // Without a parent only the autorelease pool holds the node, and the next step would destroy
    // it; this reference also carries it through the removal below and is given back at the end.
    t->retain();
    t->schedule(&Ticker::tick, 0.5f);
    director().step(1.0);
    EXPECT_TRUE(t->received.empty());
    scene->addChild(t);
    director().step(0.5);
    ASSERT_EQ(t->received.size(), 1u);
    // It gets 0.5 and not 1.5, since the second spent off stage was not counted.
    EXPECT_NEAR(t->received[0], 0.5, 1e-6);
    t->removeFromParentAndCleanup(false); // leaves, keeps its timer, paused
    director().step(1.0);
    EXPECT_EQ(t->received.size(), 1u);
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));
    t->release();
}

TEST_F(SchedulerTest, CleanupUnschedulesTheWholeSubtree)
{
    Ticker* parent = Ticker::create();
    Ticker* child = Ticker::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->schedule(&Ticker::tick, 0);
    child->schedule(&Ticker::tick, 0);
    child->scheduleUpdate();
    child->runAction(MoveBy::create(1, Point(10, 0)));
    director().step(0.1);
    parent->removeFromParent();
    director().step(0.1); // both already released at the last frame's end
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
    EXPECT_FALSE(director().getScheduler().isUpdateScheduled(child));
}

TEST_F(SchedulerTest, DestroyedNodeLeavesNoTimers)
{
    {
        Node* node = Node::create(); // never added: gone at the next drain
        node->schedule([](float) {}, "t", 0.1f);
        node->scheduleUpdate();
    }
    // One, though an update is scheduled as well: the count covers timers and not updates.
    EXPECT_EQ(director().getScheduler().timerCount(), 1u);
    director().step(0.1);
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, DirectorPauseStopsTimersAndActionsButStillDraws)
{
    HeadlessRenderer renderer;
    director().setRenderer(&renderer);
    LayerColor* layer = LayerColor::create(Color4B(9, 9, 9, 255));
    scene->addChild(layer);
    int calls = 0;
    layer->schedule([&](float) { ++calls; }, "t", 0);
    layer->runAction(MoveBy::create(1.0f, Point(10, 0)));
    director().pause();
    stepFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(layer->getPositionX(), 0);
    EXPECT_EQ(renderer.framesBegun(), 10);
    // Ten frames leave one call, that of the layer, so the list does not add up from frame to
    // frame.
    EXPECT_EQ(renderer.calls().size(), 1u);
    director().resume();
    director().step(0.5);
    EXPECT_EQ(calls, 1);
    // Half of the one-second move has run, so half of its 10 points; the paused frames added
    // nothing.
    EXPECT_NEAR(layer->getPositionX(), 5, 1e-4);
}

} // namespace
