/*
 * Checks how two kinds of menu share touches with what lies around them. The pass-through tests
 * stack menus over a layer that logs the touch begins it receives, then compare that log with the
 * press counters. The full-screen tests press one item, move or unselect it, release, and check
 * that the choice made at touch down decides the outcome. Items, counters and logs belong to each
 * test, while the fixture supplies the scene, the stepping and the simulated touches. Nodes are
 * added and a step is run before the first touch is sent.
 */
#include "city/MenuFullScreen.h"
#include "city/NoSwallowMenu.h"

#include "shell/ShellTestSupport.h"

#include "engine/menu/MenuItem.h"
#include "engine/scene/Layer.h"

#include <string>
#include <vector>

namespace {

// A layer that writes down every touch begin it is offered.
class RecordingLayer : public engine::Layer {
public:
    static RecordingLayer* create(std::vector<std::string>* log, const std::string& name, bool swallows)
    {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->log_ = log;
        layer->name_ = name;
        layer->setTouchMode(engine::TouchMode::OneByOne);
        layer->setSwallowsTouches(swallows);
        layer->setTouchEnabled(true);
        // Hands the creating reference to the autorelease pool, so the caller has to add the layer
        // to a parent to keep it alive.
        layer->autorelease();
        return layer;
    }
    bool ccTouchBegan(engine::Touch*, engine::Event*) override
    {
        // Logs before claiming the touch, so an entry shows that the begin got this far. Returning
        // true is what lets the swallow setting take effect.
        log_->push_back(name_);
        return true;
    }

private:
    // Borrowed from the test, so no touch may reach the layer once the test's vector is gone.
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class PassThroughMenuTest : public shelltest::ShellTest {
protected:
    // A 40 x 40 item centred on (x, y) in screen points (menus sit at the
    // screen's centre).
    engine::MenuItem* item(float x, float y, int* presses)
    {
        // The callback keeps the raw pointer, so the counter must outlive any activation of the
        // item.
        engine::MenuItem* it = engine::MenuItem::create([presses](engine::Ref*) { ++*presses; });
        it->setContentSize({40, 40});
        it->setAnchorPoint({0.5f, 0.5f});
        // Turns screen points into offsets from the centre at (160, 240): (100, 100) becomes (-60,
        // -140), and the item then covers 80 to 120 on both axes.
        it->setPosition({x - 160, y - 240});
        return it;
    }
    template <typename M>
    M* menuWith(engine::MenuItem* it)
    {
        M* menu = M::create();
        menu->addChild(it);
        return menu;
    }
};

TEST_F(PassThroughMenuTest, OverlappingPassThroughMenusAndTheLayerUnderThemAllSeeTheTouch)
{
    std::vector<std::string> log;
    int lower = 0;
    int upper = 0;
    // This layer swallows, so if it were asked before the menus they would get nothing; the
    // presses below therefore also show that the menus come first.
    scene->addChild(RecordingLayer::create(&log, "layer", true));
    NoSwallowMenu* a = menuWith<NoSwallowMenu>(item(100, 100, &lower));
    NoSwallowMenu* b = menuWith<NoSwallowMenu>(item(100, 100, &upper));
    scene->addChild(a);
    scene->addChild(b);
    step();
    ASSERT_TRUE(touches().isRegistered(a));
    EXPECT_FALSE(a->isSwallowsTouches());

    touchDown(100, 100);
    EXPECT_TRUE(a->isTracking());
    EXPECT_TRUE(b->isTracking());
    // Compares the whole log, so a begin delivered twice fails just as a missing one does.
    ASSERT_EQ(log, std::vector<std::string>{"layer"});
    touchUp(100, 100);
    step();
    // Both menus claimed the touch and both items were pressed.
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 1);
}

TEST_F(PassThroughMenuTest, AnOrdinaryMenuOverTheSameLayerSwallowsIt)
{
    // The contrast: the engine's own menu keeps the touch from the layer.
    std::vector<std::string> log;
    int presses = 0;
    scene->addChild(RecordingLayer::create(&log, "layer", true));
    scene->addChild(menuWith<engine::Menu>(item(100, 100, &presses)));
    step();
    tap(100, 100);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(PassThroughMenuTest, PassThroughMenuAwayFromItsItemsLeavesTheTouchToOthers)
{
    std::vector<std::string> log;
    int presses = 0;
    scene->addChild(RecordingLayer::create(&log, "layer", true));
    NoSwallowMenu* menu = menuWith<NoSwallowMenu>(item(100, 100, &presses));
    scene->addChild(menu);
    step();
    // Far outside the item's 80 to 120 square, so the menu has nothing to track and the layer logs
    // the begin.
    tap(250, 400);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(log, std::vector<std::string>{"layer"});
}

// How the finger travels between press and release on a full-screen menu.
struct FullScreenCase {
    const char* name;
    float moveX, moveY;    // where the finger goes after pressing the item at (100, 100)
    float releaseX, releaseY;
    bool unselectMidway;   // something (a list turning the touch into a drag) unselects the item
    // Expected activations of the pressed item; the other item must stay at 0 in each case.
    int presses;
};

class MenuFullScreenTest : public PassThroughMenuTest, public ::testing::WithParamInterface<FullScreenCase> {};

TEST_P(MenuFullScreenTest, KeepsTheFirstItemForTheWholeTouch)
{
    const FullScreenCase& c = GetParam();
    int first = 0;
    int other = 0;
    engine::MenuItem* pressed = item(100, 100, &first);
    MenuFullScreen* menu = menuWith<MenuFullScreen>(pressed);
    menu->addChild(item(220, 100, &other));
    scene->addChild(menu);
    step();

    touchDown(100, 100);
    ASSERT_TRUE(pressed->isSelected());
    touchMove(c.moveX, c.moveY);
    step();
    // Moving never changes the chosen item.
    EXPECT_EQ(menu->getSelectedItem(), pressed);
    EXPECT_TRUE(pressed->isSelected());
    if (c.unselectMidway) {
        // Changes the item directly and leaves the menu uninformed, so the release has to go by
        // the item's selected state and not only by the item remembered at touch down.
        pressed->unselected();
    }
    touchUp(c.releaseX, c.releaseY);
    step();
    EXPECT_EQ(first, c.presses);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_FALSE(pressed->isSelected());
}

// Item squares reach 20 points from their centres, so (160, 300) misses both and (220, 100) hits
// the second. The last case releases on the pressed item and still expects 0, because being
// unselected outweighs the release position.
INSTANTIATE_TEST_SUITE_P(Cases, MenuFullScreenTest,
                         ::testing::Values(FullScreenCase{"ReleaseOnIt", 102, 101, 102, 101, false, 1},
                                           FullScreenCase{"SlideOffAndRelease", 160, 300, 160, 300, false, 1},
                                           FullScreenCase{"ReleaseOnAnotherItem", 220, 100, 220, 100, false, 1},
                                           FullScreenCase{"UnselectedMidway", 160, 300, 160, 300, true, 0},
                                           FullScreenCase{"UnselectedThenBackOnIt", 100, 100, 100, 100, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassThroughMenuTest, FullScreenMenuIsReadyForTheNextTouchAfterANonActivation)
{
    int presses = 0;
    engine::MenuItem* it = item(100, 100, &presses);
    MenuFullScreen* menu = menuWith<MenuFullScreen>(it);
    scene->addChild(menu);
    step();
    touchDown(100, 100);
    it->unselected();
    touchUp(100, 100);
    step();
    tap(100, 100);
    // One press in total covers both touches: 2 would mean the unselected release also activated,
    // and 0 that the menu stayed stuck after it.
    EXPECT_EQ(presses, 1);
}

} // namespace
