/*
 * Runs actions on a node of a live scene, moves time by frames of chosen length, and checks the
 * node's state or counters changed by callbacks. The shared fixture enters the scene first and
 * then adds the node, because actions of a node off stage stay paused. Starting an action changes
 * nothing by itself; its effect is read after a later step. Tests with parameters repeat one body
 * over several frame lengths or easing curves, so that results depend on the time passed and not
 * on how it was cut into frames.
 */
#include "SceneTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"

#include <cmath>

using namespace engine;

namespace {

class ActionTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        // A step of no length brings the scene on stage without using up time, so the node added
        // next is on stage before a test starts its first action.
        director().step(0); // the scene enters
        node = Node::create();
        scene->addChild(node);
    }

    // Neither pointer is released here: the director holds the running scene, and the scene holds
    // the node.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// --- Exact timing of a chain --------------------------------------------------

struct ChainCase {
    double dt;
    int frameOfCallback; // first frame whose accumulated time reaches 1.5 s
};

class ChainTiming : public ActionTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTiming, CallbackFiresInTheFrameThatReachesTheTotal)
{
    const ChainCase c = GetParam();
    int firedAt = -1;
    // Declared outside the loop because the callback captures it by reference and so records the
    // number of the frame in progress.
    int frame = 0;
    node->runAction(Sequence::create(MoveTo::create(1.0f, Point(100, 0)), DelayTime::create(0.5f),
                                     CallFunc::create([&] { firedAt = frame; })));
    // Two frames are run beyond the expected one, so a callback that comes late or a second time
    // leaves a different number in firedAt.
    for (frame = 1; frame <= c.frameOfCallback + 2; ++frame) {
        director().step(c.dt);
        double elapsed = frame * c.dt;
        // The small margin counts a product that rounds to just under 1.0 as having reached it.
        // From then on the move must sit exactly on its target; before that it is proportional, so
        // three frames of 0.25 s give 75.
        if (elapsed + 1e-9 >= 1.0) {
            EXPECT_EQ(node->getPosition(), Point(100, 0)) << "frame " << frame;
        } else {
            EXPECT_NEAR(node->getPositionX(), 100 * elapsed, 1e-3) << "frame " << frame;
        }
    }
    EXPECT_EQ(firedAt, c.frameOfCallback);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ChainTiming,
                         ::testing::Values(ChainCase{1.0 / 60, 90}, ChainCase{1.0 / 30, 45}, ChainCase{0.1, 15},
                                           ChainCase{0.25, 6}, ChainCase{0.7, 3}, ChainCase{2.0, 1}));

TEST_F(ActionTest, OvershootCarriesIntoTheNextActionOfASequence)
{
    // 0.3 + 0.3 per frame: the second move starts with the 0.2 s left over.
    node->runAction(Sequence::create(MoveBy::create(0.4f, Point(40, 0)), MoveBy::create(1.0f, Point(0, 100))));
    director().step(0.3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    director().step(0.3);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-4);
    // The second move has had 0.2 of its 1.0 s, hence 20 of 100. If the rest of the frame were
    // dropped when the first move ends, y would still be 0.
    EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
}

TEST_F(ActionTest, ElapsedAndDurationAreReadableWhileRunning)
{
    auto* running = static_cast<ActionInterval*>(node->runAction(MoveTo::create(2.0f, Point(10, 10))));
    // Thirty default frames of 1/60 s make the half second read below.
    stepFrames(30);
    EXPECT_FLOAT_EQ(running->getDuration(), 2.0f);
    EXPECT_NEAR(running->getElapsed(), 0.5, 1e-5);
}

// --- Instant actions ----------------------------------------------------------

TEST_F(ActionTest, InstantActionTakesEffectOnTheNextFrame)
{
    node->runAction(Hide::create());
    EXPECT_TRUE(node->isVisible());
    director().step(1.0 / 60);
    EXPECT_FALSE(node->isVisible());

    node->runAction(Place::create(Point(7, 8)));
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    director().step(1.0 / 60);
    EXPECT_EQ(node->getPosition(), Point(7, 8));
}

TEST_F(ActionTest, ActionRunFromACallbackWaitsForTheNextFrame)
{
    int inner = 0;
    // The inner action is added while actions are being stepped. Leaving it for the next frame
    // also means that a callback which runs itself again cannot loop within one frame.
    node->runAction(CallFunc::create([&] { node->runAction(CallFunc::create([&] { ++inner; })); }));
    director().step(0.1);
    EXPECT_EQ(inner, 0);
    director().step(0.1);
    EXPECT_EQ(inner, 1);
}

TEST_F(ActionTest, InstantActionRunsOncePerStart)
{
    int calls = 0;
    // The delay keeps the sequence running for 60 frames after the call, so a call repeated on
    // each step would show in the count. The remaining 60 frames cover the time after the end.
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(1.0f)));
    stepFrames(120);
    EXPECT_EQ(calls, 1);
}

// --- Repeats ------------------------------------------------------------------

struct RepeatCase {
    double dt;
    int frames;
    int expected;
};

class RepeatCounts : public ActionTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCounts, RepeatRunsExactlyItsCount)
{
    const RepeatCase c = GetParam();
    int calls = 0;
    // A round lasts 0.1 s and five are asked for, so the count is the number of whole tenths
    // passed, capped at 5.
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 5));
    for (int i = 0; i < c.frames; ++i) {
        director().step(c.dt);
    }
    EXPECT_EQ(calls, c.expected);
}

// 29 frames of 1/60 s are 0.483 s, or four rounds; the 30th completes the fifth, and 600 frames
// add none. One frame of 0.35 s holds three rounds, and a single frame of 5 s holds all five but
// no more.
INSTANTIATE_TEST_SUITE_P(Frames, RepeatCounts,
                         ::testing::Values(RepeatCase{1.0 / 60, 29, 4}, RepeatCase{1.0 / 60, 30, 5},
                                           RepeatCase{1.0 / 60, 600, 5}, RepeatCase{0.35, 1, 3},
                                           RepeatCase{0.35, 2, 5}, RepeatCase{5.0, 1, 5}));

TEST_F(ActionTest, RepeatForeverKeepsExactTimeAcrossRounds)
{
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    // 0.1 s frames: rounds end at 0.25, 0.5, 0.75, 1.0 even though no frame ends at 0.25 or 0.75.
    stepFrames(10, 0.1);
    // If each round began at a frame boundary, 0.25 s would stretch to 0.3 s and only three calls
    // would fit into this second.
    EXPECT_EQ(calls, 4);
    stepFrames(90, 0.1);
    // 100 frames are 10 s, or 40 rounds of 0.25 s, so the time left over in a frame does not get
    // lost over a long run.
    EXPECT_EQ(calls, 40);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RelativeMovesAddUpAcrossRounds)
{
    node->runAction(Repeat::create(MoveBy::create(0.5f, Point(10, 0)), 3));
    stepFrames(120);
    // Each round starts where the one before ended, which gives 3 times 10. A repeat that went
    // back to the first start would end at 10.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3f, Point(0, -10)), MoveBy::create(0.3f, Point(0, 10)))));
    stepFrames(360); // six seconds: ten whole rounds
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
}

// --- Tags, stopping, several targets ------------------------------------------

TEST_F(ActionTest, StopByTagRemovesOnlyThatAction)
{
    // The two callbacks add 1 and 10, so the sum tells which of them ran: 10 means only the
    // untagged one, 11 would mean both.
    int fired = 0;
    Action* tagged = Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { fired += 1; }));
    tagged->setTag(7);
    node->runAction(tagged);
    node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { fired += 10; })));
    EXPECT_EQ(node->getActionByTag(7), tagged);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    director().step(0.5);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Brings the total to 1.1 s, past the moment at which the stopped action would have fired.
    director().step(0.6);
    EXPECT_EQ(fired, 10);
}

TEST_F(ActionTest, StopActionAndStopAll)
{
    Action* move = node->runAction(MoveBy::create(1.0f, Point(100, 0)));
    node->runAction(RotateBy::create(1.0f, 90));
    director().step(0.5);
    node->stopAction(move);
    director().step(0.25);
    // The move was stopped halfway and stays at 50 instead of jumping to its end, while the
    // rotation went on for 0.75 s, which is 67.5 of 90 degrees.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getRotation(), 67.5, 1e-3);
    node->stopAllActions();
    director().step(0.25);
    EXPECT_NEAR(node->getRotation(), 67.5, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneActionObjectRunsOnTwoTargets)
{
    Node* other = Node::create();
    other->setPosition(0, 50);
    scene->addChild(other);
    Action* move = MoveBy::create(1.0f, Point(10, 0));
    move->retain(); // kept across frames, as a game keeps a stored action
    move->setTag(3);
    Action* first = node->runAction(move);
    // The object is already running on the first node, so the second node gets another object with
    // the same tag. Code that keeps a pointer for stopping an action must keep the one returned
    // here.
    Action* second = other->runAction(move);
    EXPECT_EQ(first, move);
    EXPECT_NE(second, move);
    EXPECT_EQ(second->getTag(), 3);
    stepFrames(60);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    // The copy moves relative to its own node, from (0, 50) and not from where the first node
    // stands.
    EXPECT_EQ(other->getPosition(), Point(10, 50));
    // Run again after it finished: a fresh copy starts from the new position.
    node->runAction(move);
    stepFrames(60);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4);
    move->release();
}

TEST_F(ActionTest, SharedChildOfTwoSequencesIsCopied)
{
    int calls = 0;
    auto* call = CallFunc::create([&] { ++calls; });
    node->runAction(Sequence::create(DelayTime::create(0.1f), call));
    // Both sequences are given the same child while neither has finished. Each must still make its
    // own call, at 0.1 s and at 0.2 s.
    node->runAction(Sequence::create(DelayTime::create(0.2f), call));
    stepFrames(30);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, CallbackMayStopItsOwnActionAndRemoveItsTarget)
{
    int after = 0;
    // The sequence is stopped from inside its own step. The second callback is due in that same
    // frame, so the chain has to notice the stop before going on to it.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; })));
    director().step(0.1);
    EXPECT_EQ(after, 0);

    Node* doomed = Node::create();
    scene->addChild(doomed);
    doomed->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                       CallFunc::create([&] { ++after; })));
    stepFrames(2, 0.1);
    // The check goes through the scene because nothing here retained the removed node, and its
    // pointer must not be used any more. The one child left is the fixture's node.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(after, 0); // cleanup stopped the rest of the chain
}

TEST_F(ActionTest, CallFuncOKeepsItsObjectAlive)
{
    struct Payload : Ref {
        // The destructor reports through a flag outside the object, since the object itself cannot
        // be asked once it is gone.
        explicit Payload(bool* dead) : dead(dead) {}
        ~Payload() override { *dead = true; }
        bool* dead;
    };
    bool dead = false;
    auto* payload = new Payload(&dead);
    Ref* received = nullptr;
    Node* target = nullptr;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncO::create(
                                                                  [&](Node* n, Ref* o) {
                                                                      target = n;
                                                                      received = o;
                                                                  },
                                                                  payload)));
    // Drops the reference from new, so from here on only the action keeps the payload alive until
    // the callback has received it.
    payload->release();
    director().step(0.25);
    EXPECT_FALSE(dead);
    director().step(0.25);
    EXPECT_EQ(received, payload);
    EXPECT_EQ(target, node);
    // One more step of no length gives the finished sequence the chance to be let go before the
    // payload's end is checked.
    director().step(0);
    EXPECT_TRUE(dead); // released with the finished action
}

TEST_F(ActionTest, StoredCallbackActionCanBeCalledDirectly)
{
    struct Payload : Ref {};
    auto* payload = new Payload();
    Ref* received = nullptr;
    // Starts as node and not as null, so that the null expected below can only come from the
    // callback.
    Node* target = node;
    CallFuncO* answer = CallFuncO::create(
        [&](Node* n, Ref* o) {
            target = n;
            received = o;
        },
        payload);
    payload->release();
    // Runs the callback at once, without a node or a frame, so the callback must cope with a null
    // target.
    answer->execute();
    EXPECT_EQ(received, payload);
    EXPECT_EQ(target, nullptr);
}

// --- What each action does ----------------------------------------------------

TEST_F(ActionTest, PropertyActionsReachTheirEndValues)
{
    node->setOpacity(100);
    node->setColor(Color3B(10, 20, 30));
    // Spawn runs its children side by side and lasts as long as the longest. After 0.5 s the move
    // is complete while the others are halfway: scale x from 1 to 2 is at 1.5, and opacity from
    // 100 to 200 is at 150.
    node->runAction(Spawn::create(ScaleTo::create(1.0f, 2.0f, 3.0f), RotateTo::create(1.0f, 270),
                                  FadeTo::create(1.0f, 200), TintTo::create(1.0f, 110, 120, 130),
                                  MoveTo::create(0.5f, Point(5, 5))));
    director().step(0.5);
    EXPECT_EQ(node->getPosition(), Point(5, 5));
    EXPECT_NEAR(node->getScaleX(), 1.5, 1e-4);
    EXPECT_NEAR(node->getRotation(), -45, 1e-3); // the short way round
    EXPECT_EQ(node->getOpacity(), 150);
    director().step(0.5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    // From 0 the short way to 270 is a quarter turn back, and the angle is kept as travelled, not
    // brought into the range 0 to 360.
    EXPECT_FLOAT_EQ(node->getRotation(), -90.0f);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getColor(), Color3B(110, 120, 130));

    node->runAction(Sequence::create(ScaleBy::create(0.5f, 0.5f), TintBy::create(0.5f, -100, 10, 200),
                                     RotateBy::create(0.5f, 360), FadeOut::create(0.5f)));
    // One child per frame. The scale (2, 3) is halved, the colour (110, 120, 130) changes by
    // (-100, 10, 200) with blue stopping at 255 instead of 330, and the relative rotation makes
    // its full turn from -90 to 270.
    stepFrames(4, 0.5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    EXPECT_EQ(node->getColor(), Color3B(10, 130, 255)); // clamped
    EXPECT_FLOAT_EQ(node->getRotation(), 270.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    node->runAction(FadeIn::create(0.5f));
    director().step(0.25);
    // Half of 255 is 127.5, so the expected 128 shows that opacity is rounded and not cut off.
    EXPECT_EQ(node->getOpacity(), 128);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility)
{
    // Two blinks in 1 s last 0.5 s each, hidden first and then shown. The steps below read the
    // node at 0.1, 0.3, 0.6 and 1.0 s.
    node->runAction(Blink::create(1.0f, 2));
    director().step(0.1);
    EXPECT_FALSE(node->isVisible());
    director().step(0.2);
    EXPECT_TRUE(node->isVisible());
    director().step(0.3);
    EXPECT_FALSE(node->isVisible());
    director().step(0.4);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ShowHideAndToggle)
{
    // Instant actions take no time of their own: Show acts in the frame that ends the first delay
    // at 0.5 s, and the toggle in the one that ends the second at 1.0 s.
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create(),
                                     DelayTime::create(0.5f), ToggleVisibility::create()));
    director().step(0.1);
    EXPECT_FALSE(node->isVisible());
    director().step(0.4);
    EXPECT_TRUE(node->isVisible());
    director().step(0.5);
    EXPECT_FALSE(node->isVisible());
}

struct EaseCase {
    const char* name;
    // A plain function pointer, which only lambdas without captures convert to. They must also
    // return exactly this type, which is why the cases below spell it out.
    ActionInterval* (*make)(ActionInterval*);
    bool overshoots;
};

class Eases : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eases, EndExactlyOnTheTarget)
{
    const EaseCase c = GetParam();
    node->runAction(c.make(MoveTo::create(1.0f, Point(100, 0))));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        director().step(1.0 / 60);
        // The peak is taken after each frame because an overshoot is over by the time the action
        // ends.
        highest = std::max(highest, node->getPositionX());
    }
    EXPECT_EQ(node->getPosition(), Point(100, 0));
    // The margin of 0.01 keeps a rounding error near the target from counting as an overshoot.
    EXPECT_EQ(highest > 100.01f, c.overshoots);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, Eases,
    ::testing::Values(
        EaseCase{"ElasticOut", [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a, 0.8f); },
                 true},
        EaseCase{"BounceOut", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); }, false},
        EaseCase{"BackOut", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Stage and cleanup --------------------------------------------------------

TEST_F(ActionTest, ActionsPauseOffStageAndStopOnCleanup)
{
    Node* parked = Node::create();
    // Taking the node off the scene drops the scene's hold on it, so the test needs its own until
    // the end.
    parked->retain();
    scene->addChild(parked);
    parked->runAction(MoveBy::create(1.0f, Point(100, 0)));
    director().step(0.5);
    // Passing false keeps the actions. The move resumes on return with its time intact: 0.5 s
    // before and 0.25 s after give 75, and the 0.25 s off stage do not count.
    parked->removeFromParentAndCleanup(false);
    director().step(0.25);
    EXPECT_NEAR(parked->getPositionX(), 50, 1e-3); // paused while off stage
    scene->addChild(parked);
    director().step(0.25);
    EXPECT_NEAR(parked->getPositionX(), 75, 1e-3);

    parked->removeFromParent(); // with cleanup
    EXPECT_EQ(parked->numberOfRunningActions(), 0u);
    scene->addChild(parked);
    director().step(0.5);
    // Adding the node again does not bring back actions that cleanup has stopped, so it stays
    // where it was.
    EXPECT_NEAR(parked->getPositionX(), 75, 1e-3);
    parked->release();
}

TEST_F(ActionTest, ActionRunBeforeEnteringStartsPausedAndRunsOnEnter)
{
    Node* later = Node::create();
    later->retain(); // off stage for a frame: nothing else holds it
    later->runAction(MoveBy::create(1.0f, Point(10, 0)));
    director().step(0.5); // not on stage: nothing happens
    EXPECT_EQ(later->getPositionX(), 0);
    scene->addChild(later);
    // A single frame as long as the whole move completes it. The check before the node was added
    // is what shows that the earlier half second did not count.
    director().step(1.0);
    EXPECT_EQ(later->getPositionX(), 10);
    later->release();
}

} // namespace
