/*
 * Drives the director frame by frame with step() and checks what each frame did through the log of
 * lifecycle calls, the draw calls the headless renderer holds, or the director's getters. Scene
 * changes are only requests until the next step, so the usual path is to request, step, then read.
 * Logging nodes share the fixture's log, which a test clears just before the change it is about.
 * Times are chosen so that a transition or action stands at a known fraction of its length. A
 * parameterised suite at the end checks how windows of several shapes map to the design area.
 */
#include "SceneTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

using namespace engine;
using scenetest::LoggingNode;

namespace {

class DirectorTest : public scenetest::SceneTest {
protected:
    // A scene with one logging child, so the log shows both levels.
    Scene* loggedScene(const std::string& name)
    {
        Scene* scene = Scene::create();
        // Only the child writes to the log, since the scene is a plain one. An entry such as
        // "a.onEnter" therefore shows that the scene passed the call down to its child.
        scene->addChild(LoggingNode::create(name, &log));
        return scene;
    }
};

// A step of zero seconds still applies a waiting scene change, so the tests can switch scenes
// without moving any action or timer forward.
TEST_F(DirectorTest, SceneChangesApplyAtTheNextStep)
{
    Scene* first = loggedScene("a");
    director().runWithScene(first);
    // Asking for a scene starts nothing by itself: until the step there is no running scene and no
    // node has been told anything.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(log.empty());
    director().step(0);
    EXPECT_EQ(director().getRunningScene(), first);
    EXPECT_EQ(log, (std::vector<std::string>{"a.onEnter", "a.onEnterTransitionDidFinish"}));

    log.clear();
    director().replaceScene(loggedScene("b"));
    director().step(0);
    // Without a transition the old scene leaves completely, cleanup included, before the new one
    // enters. The two are never on the stage together.
    EXPECT_EQ(log, (std::vector<std::string>{"a.onExitTransitionDidStart", "a.onExit", "a.cleanup", "b.onEnter",
                                             "b.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director().getSceneCount(), 1u);
}

// With a transition both scenes are on the stage for a while, so the calls split into a group at
// the start and a group at the end.
TEST_F(DirectorTest, FadeTransitionOrdersTheLifecycleCalls)
{
    director().runWithScene(loggedScene("out"));
    director().step(0);
    log.clear();
    Scene* incoming = loggedScene("in");
    director().replaceScene(TransitionFade::create(1.0f, incoming, Color3B(255, 255, 255)));
    director().step(0);
    // At the start: the outgoing scene is told, the incoming one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"out.onExitTransitionDidStart", "in.onEnter"}));
    // Touches are switched off for the whole transition and come back when it ends.
    EXPECT_FALSE(director().getTouchDispatcher().isDispatchEvents());

    log.clear();
    // Fifty-nine frames bring the one-second fade to about 0.98 s, just short of its end. Nothing
    // may be logged in between, and the sixtieth frame below completes it.
    stepFrames(59);
    EXPECT_TRUE(log.empty());
    // The transition is itself the running scene until it finishes, and only then hands its place
    // to the incoming one.
    EXPECT_NE(director().getRunningScene(), incoming);
    director().step(1.0 / 60);
    // At the end: the outgoing scene leaves, then the incoming one is told.
    EXPECT_EQ(log, (std::vector<std::string>{"out.onExit", "out.cleanup", "in.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director().getRunningScene(), incoming);
    EXPECT_TRUE(director().getTouchDispatcher().isDispatchEvents());
    // The incoming scene takes the transition's place in the stack instead of being added on top,
    // so the count stays at one.
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(DirectorTest, ReplacingDuringATransitionTakesBothScenesOffTheStage)
{
    director().runWithScene(loggedScene("out"));
    director().step(0);
    director().replaceScene(TransitionFade::create(1.0f, loggedScene("in")));
    director().step(0);
    // At 0.3 s of a one-second fade both scenes are on the stage, and both have to be taken off by
    // the replacement.
    director().step(0.3);
    log.clear();
    Scene* last = loggedScene("last");
    director().replaceScene(last);
    director().step(0);
    // The outgoing scene had its onExitTransitionDidStart when the fade began, before the log was
    // cleared, so only onExit and cleanup are due. The incoming one gets the full set of exit
    // calls although it was never told that its entry had finished.
    EXPECT_EQ(log, (std::vector<std::string>{"out.onExit", "out.cleanup", "in.onExitTransitionDidStart", "in.onExit",
                                             "in.cleanup", "last.onEnter", "last.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director().getRunningScene(), last);
    // The fade that turned touches off never reaches its own end, so cutting it short has to turn
    // them on again.
    EXPECT_TRUE(director().getTouchDispatcher().isDispatchEvents());
    stepFrames(120); // the abandoned transition never finishes into its scene
    EXPECT_EQ(director().getRunningScene(), last);
}

TEST_F(DirectorTest, PushedTransitionKeepsTheSceneBelow)
{
    director().runWithScene(loggedScene("base"));
    director().step(0);
    log.clear();
    director().pushScene(TransitionFade::create(0.5f, loggedScene("top")));
    director().step(0);
    // One step covers the whole half second, so the start calls and the end calls land in the same
    // log.
    director().step(0.5);
    // The base scene gets onExit but no cleanup, because it stays in the stack and has to come
    // back later.
    EXPECT_EQ(log, (std::vector<std::string>{"base.onExitTransitionDidStart", "top.onEnter", "base.onExit",
                                             "top.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director().getSceneCount(), 2u);
    log.clear();
    // This pop has no transition, so the top scene leaves with cleanup before the base enters
    // again.
    director().popScene();
    director().step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"top.onExitTransitionDidStart", "top.onExit", "top.cleanup",
                                             "base.onEnter", "base.onEnterTransitionDidFinish"}));
}

TEST_F(DirectorTest, FadeDrawsTheOutgoingSceneThenTheIncomingUnderAVeil)
{
    HeadlessRenderer renderer;
    director().setRenderer(&renderer);
    Scene* out = Scene::create();
    // The red values 10 and 20 tell the outgoing and the incoming layer apart in the recorded draw
    // calls.
    out->addChild(LayerColor::create(Color4B(10, 0, 0, 255)));
    director().runWithScene(out);
    director().step(0);
    Scene* in = Scene::create();
    in->addChild(LayerColor::create(Color4B(20, 0, 0, 255)));
    director().replaceScene(TransitionFade::create(1.0f, in));
    director().step(0);
    director().step(0.25);
    ASSERT_EQ(renderer.calls().size(), 2u);
    EXPECT_EQ(renderer.calls()[0].color.r, 10);
    // The veil grows over the first half of the fade: 0.25 s of 0.5 s is 0.5, and 0.5 * 255 =
    // 127.5 rounds to 128. It is black because no colour was given.
    EXPECT_EQ(renderer.calls()[1].color, Color4B(0, 0, 0, 128)); // half-way into black
    director().step(0.5);
    ASSERT_EQ(renderer.calls().size(), 2u);
    // At 0.75 s the scenes have swapped under the veil, which is now thinning: (1 - 0.75) / 0.5 *
    // 255 again gives 128.
    EXPECT_EQ(renderer.calls()[0].color.r, 20);
    EXPECT_EQ(renderer.calls()[1].color.a, 128);
    director().step(0.25);
    // At 1.0 s the fade is over, so the incoming layer is drawn alone with no veil. The renderer
    // holds the calls of the latest frame only, hence one call and not five.
    ASSERT_EQ(renderer.calls().size(), 1u);
    EXPECT_EQ(renderer.calls()[0].color.r, 20);
}

TEST_F(DirectorTest, CrossFadeBlendsBothScenes)
{
    HeadlessRenderer renderer;
    director().setRenderer(&renderer);
    Scene* out = Scene::create();
    out->addChild(LayerColor::create(Color4B(10, 0, 0, 255)));
    director().runWithScene(out);
    director().step(0);
    Scene* in = Scene::create();
    in->addChild(LayerColor::create(Color4B(20, 0, 0, 255)));
    director().replaceScene(TransitionCrossFade::create(1.0f, in));
    director().step(0);
    director().step(0.25);
    ASSERT_EQ(renderer.calls().size(), 2u);
    // The incoming scene is drawn first and fully opaque. The outgoing one lies on top and thins
    // out: 255 * (1 - 0.25) = 191.25, which becomes 191.
    EXPECT_EQ(renderer.calls()[0].color, Color4B(20, 0, 0, 255));
    EXPECT_EQ(renderer.calls()[1].color, Color4B(10, 0, 0, 191));
    director().step(0.75);
    EXPECT_EQ(director().getRunningScene(), in);
}

TEST_F(DirectorTest, PushedOverScenePausesAndResumesAfterPop)
{
    Scene* base = loggedScene("base");
    Node* mover = Node::create();
    base->addChild(mover);
    director().runWithScene(base);
    director().step(0);
    mover->runAction(MoveBy::create(1.0f, Point(10, 0)));
    // Half of the one-second move is done here, so the mover stands at 5 when its scene gets
    // covered.
    director().step(0.5);

    log.clear();
    director().pushScene(loggedScene("top"));
    director().step(0);
    // In a plain push the base leaves before the top enters. It gets no cleanup, which would end
    // the running move.
    EXPECT_EQ(log, (std::vector<std::string>{"base.onExitTransitionDidStart", "base.onExit", "top.onEnter",
                                             "top.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director().getSceneCount(), 2u);
    director().step(0.5);
    EXPECT_NEAR(mover->getPositionX(), 5, 1e-4); // paused underneath

    log.clear();
    director().popScene();
    director().step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"top.onExitTransitionDidStart", "top.onExit", "top.cleanup",
                                             "base.onEnter", "base.onEnterTransitionDidFinish"}));
    // The remaining half second finishes the move at 10. The time spent covered was not counted,
    // and the move did not start over.
    director().step(0.5);
    EXPECT_NEAR(mover->getPositionX(), 10, 1e-4);
}

TEST_F(DirectorTest, PopToRootCleansEveryCoveredScene)
{
    director().runWithScene(loggedScene("root"));
    director().step(0);
    director().pushScene(loggedScene("middle"));
    director().step(0);
    director().pushScene(loggedScene("top"));
    director().step(0);
    log.clear();
    director().popToRootScene();
    director().step(0);
    // The middle scene already had its exit calls when it was covered, so it gets only cleanup.
    // The top one, still on the stage, gets the whole sequence before the root enters.
    EXPECT_EQ(log, (std::vector<std::string>{"middle.cleanup", "top.onExitTransitionDidStart", "top.onExit",
                                             "top.cleanup", "root.onEnter", "root.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(DirectorTest, PopToRootThenReplaceCleansTheRootAndShowsTheNewScene)
{
    director().runWithScene(loggedScene("root"));
    director().step(0);
    director().pushScene(loggedScene("top"));
    director().step(0);
    log.clear();
    director().popToRootScene();
    Scene* fresh = loggedScene("fresh");
    // Two requests fall into one step and take effect together. The root never enters again: it
    // was covered, so it gets cleanup alone, and the new scene takes its place.
    director().replaceScene(fresh);
    director().step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"root.cleanup", "top.onExitTransitionDidStart", "top.onExit",
                                             "top.cleanup", "fresh.onEnter", "fresh.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director().getRunningScene(), fresh);
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(DirectorTest, PoppedSceneStaysValidUntilTheFrameEnds)
{
    // A scene that counts its own destruction, so the test can tell when the last reference went
    // away.
    struct Counted : Scene {
        explicit Counted(int* deaths) : deaths(deaths) { init(); }
        ~Counted() override { ++*deaths; }
        int* deaths;
    };
    int deaths = 0;
    director().runWithScene(Scene::create());
    director().step(0);
    auto* top = new Counted(&deaths);
    director().pushScene(top);
    // The director now holds the scene, so the test gives up the reference it got from new.
    // Releasing before the push would destroy the scene.
    top->release();
    director().step(0);
    bool validInCallback = false;
    top->schedule(
        [&](float) {
            // The scene pops itself from inside its own timer. It must stay alive and running
            // until the callback returns, or the rest of the callback would use a dead object.
            director().popScene();
            validInCallback = deaths == 0 && top->isRunning();
        },
        "pop", 0);
    director().step(0.1);
    EXPECT_TRUE(validInCallback);
    // The same step that ran the timer also carries out the pop and drops the last reference
    // before it returns.
    EXPECT_EQ(deaths, 1);
}

TEST_F(DirectorTest, EndTakesEveryScenesOffTheStage)
{
    director().runWithScene(loggedScene("a"));
    director().step(0);
    log.clear();
    director().end();
    // Ending is a request like a scene change: the running scene stays on until the next step
    // takes it off.
    EXPECT_FALSE(director().isEnded());
    director().step(0);
    EXPECT_TRUE(director().isEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.onExitTransitionDidStart", "a.onExit", "a.cleanup"}));
}


TEST_F(DirectorTest, EndingARunKeepsTheHostsSettingsWhilePurgeRestoresThem)
{
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    } app;
    HeadlessRenderer renderer;
    director().setApplication(&app);
    director().setRenderer(&renderer);
    director().setFrameSize(640, 1136);
    director().setDesignResolutionSize(320, 480);
    director().setContentScaleFactor(2.0f);
    // The derived sizes are read now and compared after the end, so the check does not depend on
    // how they are worked out.
    const Size design = director().getWinSize();
    const float frameScale = director().getFrameScale();
    int ticks = 0;
    Node* holder = Node::create();
    holder->retain(); // outlives the scene, to be asked about afterwards
    director().runWithScene(Scene::create());
    director().step(0);
    director().getRunningScene()->addChild(holder);
    holder->schedule([&](float) { ++ticks; }, "tick", 0);
    // A ten-second move cannot finish by itself within these few frames, so its absence later
    // comes from ending the run.
    holder->runAction(MoveBy::create(10.0f, Point(100, 0)));

    director().end();
    director().step(1.0 / 60);
    ASSERT_TRUE(director().isEnded());
    EXPECT_EQ(director().getApplication(), &app);
    EXPECT_EQ(director().getRenderer(), &renderer);
    EXPECT_EQ(director().getFrameSize(), (Size{640, 1136}));
    EXPECT_EQ(director().getWinSize(), design);
    EXPECT_FLOAT_EQ(director().getFrameScale(), frameScale);
    EXPECT_FLOAT_EQ(director().getContentScaleFactor(), 2.0f);
    // The run itself is gone: no scene, timer or action is left.
    EXPECT_EQ(director().getSceneCount(), 0u);
    EXPECT_EQ(director().getActionManager().numberOfRunningActionsInTarget(holder), 0u);
    const int ticksAtEnd = ticks;
    // A further step after the end must not fire the timer, even though its holder is still alive.
    director().step(1.0 / 60);
    EXPECT_EQ(ticks, ticksAtEnd);
    holder->release();

    // Purging goes further than ending: the application and renderer are dropped, and the frame
    // size and content scale return to their defaults.
    director().purge();
    EXPECT_FALSE(director().isEnded());
    EXPECT_EQ(director().getApplication(), nullptr);
    EXPECT_EQ(director().getRenderer(), nullptr);
    EXPECT_EQ(director().getFrameSize(), (Size{320, 480}));
    EXPECT_FLOAT_EQ(director().getContentScaleFactor(), 1.0f);
}
TEST_F(DirectorTest, StepAdvancesTheVirtualClockRunsTheQueueAndDrainsThePool)
{
    double before = Clock::instance().now();
    double processBefore = Clock::instance().processSeconds();
    bool ran = false;
    MainThreadQueue::instance().post([&] { ran = true; });
    // Nobody keeps this node, so only the autorelease pool holds it. That gives the step something
    // to drain.
    Node::create();
    EXPECT_GT(AutoreleasePool::current().size(), 0u);
    director().step(0.5);
    EXPECT_DOUBLE_EQ(Clock::instance().now(), before + 0.5);
    // Processor time follows too: scrolling lists time their flings by it.
    EXPECT_DOUBLE_EQ(Clock::instance().processSeconds(), processBefore + 0.5);
    EXPECT_TRUE(ran);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    EXPECT_EQ(director().getTotalFrames(), 1u);
}

TEST_F(DirectorTest, LifecycleEventsReachTheApplicationDuringStep)
{
    struct App : Application {
        std::vector<std::string> events;
        bool applicationDidFinishLaunching() override
        {
            events.push_back("launched");
            return true;
        }
        void applicationDidEnterBackground() override { events.push_back("background"); }
        void applicationWillEnterForeground() override { events.push_back("foreground"); }
    } app;
    director().setApplication(&app);
    director().sendLifecycleEvent(Director::LifecycleEvent::Launched);
    director().sendLifecycleEvent(Director::LifecycleEvent::DidEnterBackground);
    director().sendLifecycleEvent(Director::LifecycleEvent::WillEnterForeground);
    // Sending an event only queues it. The application hears of all three in the next step, in the
    // order they were sent.
    EXPECT_TRUE(app.events.empty());
    director().step(0);
    EXPECT_EQ(app.events, (std::vector<std::string>{"launched", "background", "foreground"}));
}

TEST_F(DirectorTest, AnimationIntervalDefaultsToSixtyFrames)
{
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    director().setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
    // Zero is ignored and the earlier interval stays, here 1/30 and not the default.
    director().setAnimationInterval(0); // refused
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
}

// --- No-border fit -------------------------------------------------------------

struct FitCase {
    float frameW, frameH;
    // The larger of frameW / 320 and frameH / 480, so the design area covers the window on both
    // axes and sticks out on at most one.
    float scale;
    // The part of the design area that the window shows, in design units: the frame size divided
    // by the scale.
    float visibleW, visibleH;
    // The lower left corner of the visible part. The overflow is cut equally on both sides, so it
    // is half of design size minus visible size.
    float originX, originY;
};

class NoBorderFit : public DirectorTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(NoBorderFit, FillsTheWindowAndCropsTheOverflow)
{
    const FitCase c = GetParam();
    director().setFrameSize(c.frameW, c.frameH);
    EXPECT_EQ(director().getWinSize(), Size(320, 480));
    EXPECT_NEAR(director().getFrameScale(), c.scale, 1e-4);
    EXPECT_NEAR(director().getVisibleSize().width, c.visibleW, 1e-2);
    EXPECT_NEAR(director().getVisibleSize().height, c.visibleH, 1e-2);
    EXPECT_NEAR(director().getVisibleOrigin().x, c.originX, 1e-2);
    EXPECT_NEAR(director().getVisibleOrigin().y, c.originY, 1e-2);

    // The window's centre is the design centre; its top-left corner is the
    // visible area's top-left corner.
    Point centre = director().windowToDesign(Point(c.frameW / 2, c.frameH / 2));
    EXPECT_NEAR(centre.x, 160, 1e-2);
    EXPECT_NEAR(centre.y, 240, 1e-2);
    Point topLeft = director().windowToDesign(Point(0, 0));
    EXPECT_NEAR(topLeft.x, c.originX, 1e-2);
    // Design y grows upwards and window y downwards, so the window's top edge is the visible
    // origin plus the visible height.
    EXPECT_NEAR(topLeft.y, c.originY + c.visibleH, 1e-2);
    Point back = director().designToWindow(topLeft);
    EXPECT_NEAR(back.x, 0, 1e-2);
    EXPECT_NEAR(back.y, 0, 1e-2);
}

// For 768 x 1024 the width decides: 768 / 320 = 2.4 beats 1024 / 480 = 2.13. The visible height is
// 1024 / 2.4 = 426.67 and the origin (480 - 426.67) / 2 = 26.67. For 1080 x 1920 the height
// decides with 4, which leaves 1080 / 4 = 270 of the width and an origin of 25.
INSTANTIATE_TEST_SUITE_P(Windows, NoBorderFit,
                         ::testing::Values(FitCase{320, 480, 1, 320, 480, 0, 0},
                                           FitCase{640, 960, 2, 320, 480, 0, 0},
                                           FitCase{640, 1136, 1136.0f / 480, 270.42f, 480, 24.79f, 0},
                                           FitCase{768, 1024, 2.4f, 320, 426.67f, 0, 26.67f},
                                           FitCase{1080, 1920, 4, 270, 480, 25, 0},
                                           FitCase{480, 320, 1.5f, 320, 213.33f, 0, 133.33f}));

TEST_F(DirectorTest, RendererGetsTheDesignToPixelMapping)
{
    HeadlessRenderer renderer;
    director().setRenderer(&renderer);
    director().setFrameSize(640, 1136);
    director().runWithScene(Scene::create());
    director().step(0);
    const AffineTransform& t = renderer.frame().designToPixels;
    Point bottomLeftOfVisible = t.apply(director().getVisibleOrigin());
    EXPECT_NEAR(bottomLeftOfVisible.x, 0, 1e-2);
    // Pixel rows count from the top, so the bottom of the visible area lands on row 1136, the
    // frame's height.
    EXPECT_NEAR(bottomLeftOfVisible.y, 1136, 1e-2);
    EXPECT_EQ(renderer.frame().framePixels, Size(640, 1136));
}

} // namespace
