#include "SceneTestSupport.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include <functional>

// Whatever way a node leaves the running scene, it leaves it whole: its
// menus take no more touches and its timers no more calls, while it lives
// on somewhere (held by whoever took it away) and after. The ways tried
// are those the game takes: a child taken away by a sibling's exit hook
// while the screen goes, and a screen whose transition in was replaced but
// still finished while it faded out under the next one.

using namespace engine;

namespace {

// A touchable button and a one-second timer, counting what reached them.
class Panel : public Node {
public:
    static Panel* create()
    {
        auto* panel = new Panel();
        panel->init();
        panel->autorelease();
        return panel;
    }
    bool init() override
    {
        Node::init();
        MenuItem* item = MenuItem::create([this](Ref*) { ++taps; });
        item->setContentSize({100, 100});
        item->setPosition(160, 240);
        menu = Menu::createWithItem(item);
        menu->setPosition(0, 0);
        addChild(menu);
        schedule([this](float) { ++ticks; }, "tick", 1.0f);
        return true;
    }
    Menu* menu = nullptr;
    int taps = 0;
    int ticks = 0;
};

// Runs `hook` when it leaves the stage, as a popup that closes what it
// opened does.
class ExitHook : public Node {
public:
    static ExitHook* create(std::function<void()> hook)
    {
        auto* node = new ExitHook();
        node->hook_ = std::move(hook);
        node->autorelease();
        return node;
    }
    void onExit() override
    {
        if (hook_) {
            hook_();
        }
        Node::onExit();
    }

private:
    std::function<void()> hook_;
};

class LeavingTheStageTest : public scenetest::SceneTest {
protected:
    void TearDown() override
    {
        for (Panel* panel : held) {
            panel->release();
        }
        SceneTest::TearDown();
    }

    void tap()
    {
        auto& touches = director().getTouchDispatcher();
        touches.touchesBegan({0}, {Point(160, 240)});
        touches.touchesEnded({0}, {Point(160, 240)});
    }

    // After it left: no touch nor timer reaches it, and it is not on the
    // dispatcher's list, however long the game goes on.
    void expectGone(Panel* panel)
    {
        const int taps = panel->taps;
        const int ticks = panel->ticks;
        EXPECT_FALSE(panel->isRunning());
        EXPECT_FALSE(director().getTouchDispatcher().isRegistered(panel->menu));
        tap();
        stepFrames(180);
        tap();
        EXPECT_EQ(panel->taps, taps);
        EXPECT_EQ(panel->ticks, ticks);
    }

    std::vector<Panel*> held;
};

struct TakenAwayCase {
    const char* name;
    bool cleanup;
};

TEST_F(LeavingTheStageTest, APanelASiblingTakesAwayAsTheScreenGoesLeavesWithIt)
{
    // Taken away and kept (as a question held by its opener), or taken away
    // for good: either way its menu and its timer stop with the screen.
    for (const TakenAwayCase& c : {TakenAwayCase{"kept", false}, TakenAwayCase{"cleaned", true}}) {
        SCOPED_TRACE(c.name);
        Scene* screen = Scene::create();
        Layer* layer = Layer::create();
        screen->addChild(layer);
        Panel* panel = Panel::create();
        panel->retain();
        held.push_back(panel);
        // The sibling leaves first (lower z), taking the panel with it.
        layer->addChild(ExitHook::create([layer, panel, c] { layer->removeChild(panel, c.cleanup); }), -1);
        layer->addChild(panel, 1);
        director().runWithScene(screen);
        stepFrames(61);
        tap();
        ASSERT_EQ(panel->taps, 1);
        ASSERT_GE(panel->ticks, 1);

        director().replaceScene(Scene::create());
        director().step(1.0 / 60);
        EXPECT_EQ(panel->getParent(), nullptr);
        expectGone(panel);
    }
}

TEST_F(LeavingTheStageTest, AScreenWhoseReplacedTransitionFinishedUnderTheNextOneLeavesTheStage)
{
    // The city coming in (a one-second fade) when the player leaves and
    // returns: the cross-fade to the loading screen starts over the fade,
    // which finishes while it fades out. The city must leave with it.
    director().runWithScene(Scene::create());
    director().step(0);
    Scene* city = Scene::create();
    Panel* panel = Panel::create();
    panel->retain();
    held.push_back(panel);
    city->addChild(panel);
    director().replaceScene(TransitionFade::create(1.0f, city));
    director().step(0);
    director().step(0.6);
    Scene* loading = Scene::create();
    director().replaceScene(TransitionCrossFade::create(0.8f, loading));
    stepFrames(60);
    ASSERT_EQ(director().getRunningScene(), loading);
    expectGone(panel);
    EXPECT_TRUE(director().getTouchDispatcher().isDispatchEvents());
}

TEST_F(LeavingTheStageTest, APanelTakenAwayAndPutBackOnTheStageWorksAgain)
{
    // Leaving is not an end: a panel moved elsewhere on the stage keeps its
    // button and its timer.
    Scene* screen = Scene::create();
    Layer* first = Layer::create();
    Layer* second = Layer::create();
    screen->addChild(first);
    screen->addChild(second);
    Panel* panel = Panel::create();
    first->addChild(panel);
    director().runWithScene(screen);
    director().step(0);
    panel->retain();
    panel->removeFromParentAndCleanup(false);
    second->addChild(panel);
    panel->release();
    stepFrames(61);
    tap();
    EXPECT_EQ(panel->taps, 1);
    EXPECT_EQ(panel->ticks, 1);
}

} // namespace
