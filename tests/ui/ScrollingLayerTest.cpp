#include "shell/ShellTestSupport.h"

#include "ui/ScrollingLayer.h"

#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

namespace {

// Holds a scrolling list and forwards its single touches to it, as the
// friend list does; a release the list did not take for a scroll is a tap.
class ListOwner : public engine::Layer {
public:
    static ListOwner* create() { return engine::createWith(&ListOwner::init); }
    bool init() override
    {
        if (!Layer::init()) {
            return false;
        }
        list = ScrollingLayer::create();
        addChild(list);
        setTouchMode(engine::TouchMode::OneByOne);
        setTouchEnabled(true);
        return true;
    }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override { return list->ccTouchBegan(touch, event); }
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override { list->ccTouchMoved(touch, event); }
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override
    {
        list->ccTouchEnded(touch, event);
        if (!list->getHasMoved()) {
            ++taps;
        }
    }

    ScrollingLayer* list = nullptr;
    int taps = 0;
};

class ScrollingLayerTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        owner = ListOwner::create();
        scene->addChild(owner);
        list = owner->list;
        list->setTopBound(1000);
        list->setBtmBound(-1000);
    }

    float contentY() const { return list->getPosition().y; }

    // A finger going up from y to y + distance, one move a frame over `frames` frames.
    void moveUp(float y, float distance, int frames)
    {
        for (int i = 1; i <= frames; ++i) {
            step();
            touchMove(160, y + distance * static_cast<float>(i) / static_cast<float>(frames));
        }
    }

    // One point a frame for a second, from y 100 to 160.
    void slowDragUp()
    {
        touchDown(160, 100);
        moveUp(100, 60, 60);
        touchUp(160, 160);
    }

    ListOwner* owner = nullptr;
    ScrollingLayer* list = nullptr;
};

struct ResistanceCase {
    const char* name;
    float top;
    float btm;
    float fingerMove; // up is positive
    float expectedY;
};

class ScrollingResistanceTest : public ScrollingLayerTest, public ::testing::WithParamInterface<ResistanceCase> {};

TEST_P(ScrollingResistanceTest, OneMoveOfTenPoints)
{
    const ResistanceCase& c = GetParam();
    // The content rests at y 0; the bounds put it inside, or past one of them.
    list->setTopBound(c.top);
    list->setBtmBound(c.btm);
    touchDown(160, 200);
    step();
    touchMove(160, 200 + c.fingerMove);
    EXPECT_NEAR(contentY(), c.expectedY, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Bounds, ScrollingResistanceTest,
                         ::testing::Values(ResistanceCase{"Inside", 100, -100, 10, 10},
                                           ResistanceCase{"HalfWayPastTop", -25, -500, 10, 5},
                                           ResistanceCase{"SixtyPastTop", -60, -500, 10, 0.1f},
                                           ResistanceCase{"SixtyPastTopGoingBack", -60, -500, -10, -10},
                                           ResistanceCase{"SixtyBelowBottom", 500, 60, -10, -0.1f},
                                           ResistanceCase{"SixtyBelowBottomGoingBack", 500, 60, 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollingLayerTest, ADragOfFifteenPointsIsATapAndSixteenAScroll)
{
    touchDown(160, 200);
    moveUp(200, 10, 5);
    EXPECT_FALSE(list->getHasMoved());
    moveUp(210, 5, 1);
    EXPECT_FALSE(list->getHasMoved());
    EXPECT_FALSE(list->getIsMoving());
    touchUp(160, 215);
    EXPECT_EQ(owner->taps, 1);
    EXPECT_NEAR(contentY(), 15, 1e-4); // the content still followed the finger

    touchDown(160, 200);
    moveUp(200, 16, 4);
    EXPECT_TRUE(list->getHasMoved());
    EXPECT_TRUE(list->getIsMoving());
    touchUp(160, 216);
    EXPECT_EQ(owner->taps, 1);
}

TEST_F(ScrollingLayerTest, AQuickSwipeFlingsAtMostSixHundredPointsASecond)
{
    // 100 points in 0.1 s: 0.65 of that speed is 650, limited to 600.
    touchDown(160, 100);
    moveUp(100, 100, 6);
    touchUp(160, 200);
    ASSERT_NEAR(contentY(), 100, 1e-4);
    step();
    EXPECT_NEAR(contentY(), 110, 1e-3);
    // It slows down frame by frame and comes to rest inside the bounds.
    step();
    const float second = contentY() - 110;
    EXPECT_GT(second, 0);
    EXPECT_LT(second, 10);
    step(5);
    const float rest = contentY();
    step(1);
    EXPECT_FLOAT_EQ(contentY(), rest);
    EXPECT_GT(rest, 200);
}

TEST_F(ScrollingLayerTest, AQuickSwipeDownFlingsDownInWholePoints)
{
    touchDown(160, 300);
    moveUp(300, -60, 6); // 60 points in 0.1 s: 390 points a second
    touchUp(160, 240);
    ASSERT_NEAR(contentY(), -60, 1e-4);
    step();
    EXPECT_NEAR(contentY(), -66, 1e-4); // -6.5 truncated toward zero
}

TEST_F(ScrollingLayerTest, ASlowLongDragStaysWhereItEndsInsideTheBounds)
{
    slowDragUp();
    step(2);
    EXPECT_NEAR(contentY(), 60, 1e-4);
    EXPECT_EQ(owner->taps, 0);
}

TEST_F(ScrollingLayerTest, ASlowLongDragPastTheTopSnapsBack)
{
    list->setTopBound(20);
    slowDragUp();
    EXPECT_GT(contentY(), 20);
    EXPECT_TRUE(list->getIsMoving());
    step(1.5);
    EXPECT_NEAR(contentY(), 20, 1e-3);
    EXPECT_FALSE(list->getIsMoving());
}

TEST_F(ScrollingLayerTest, ALongDragEndingWithAFastMoveFlingsAtFullSpeed)
{
    touchDown(160, 100);
    moveUp(100, 30, 30);
    moveUp(130, 30, 1); // 30 points in a frame: 1.8 points a millisecond
    touchUp(160, 160);
    ASSERT_NEAR(contentY(), 60, 1e-4);
    step();
    EXPECT_NEAR(contentY(), 70, 1e-3);
}

TEST_F(ScrollingLayerTest, AFlingPastABoundStopsAndSnapsBack)
{
    list->setTopBound(120);
    touchDown(160, 100);
    moveUp(100, 100, 6);
    touchUp(160, 200);
    step(0.2);
    EXPECT_LE(contentY(), 120 + 25 + 10);
    step(2);
    EXPECT_NEAR(contentY(), 120, 1e-3);
    EXPECT_FALSE(list->getIsMoving());
}

TEST_F(ScrollingLayerTest, ATouchDuringAFlingStopsItAndIsNoTap)
{
    touchDown(160, 100);
    moveUp(100, 100, 6);
    touchUp(160, 200);
    step(0.1);
    touchDown(160, 250);
    const float stopped = contentY();
    step(0.5);
    EXPECT_FLOAT_EQ(contentY(), stopped);
    touchUp(160, 250);
    EXPECT_EQ(owner->taps, 0);
    EXPECT_TRUE(list->getHasMoved());

    // The next touch is an ordinary tap again.
    tap(160, 250);
    EXPECT_EQ(owner->taps, 1);
}

TEST_F(ScrollingLayerTest, ResetPositionDuringASnapBackPutsTheContentAtZero)
{
    list->setTopBound(20);
    slowDragUp();
    step(0.3);
    list->resetPosition();
    EXPECT_FLOAT_EQ(contentY(), 0);
    EXPECT_FALSE(list->getIsMoving());
    step(2);
    EXPECT_FLOAT_EQ(contentY(), 0);
}

} // namespace
