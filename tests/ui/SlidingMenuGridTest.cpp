/*
 * Drives a SlidingMenuGrid on a test scene with synthetic touches and frame steps, and checks
 * layout, paging, item activation and delegate notices. The tests begin with show(), which turns a
 * compact entry list into an array, builds the grid from it, hooks up a recording delegate and
 * adds the grid to the scene. Touches or gotoPage() calls follow, and step() gives an animated
 * page move the time to end before its final position is read. Items and their activation counts
 * sit in parallel vectors, so an index means the same item in both.
 */
#include "shell/ShellTestSupport.h"

#include "ui/SlidingMenuGrid.h"
#include "ui/SlidingMenuGridDelegate.h"

#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"

#include <string>
#include <vector>

namespace {

using engine::Point;

// Items are 40 points square, 70 apart: 30 points of free space between them.
constexpr float kItemSize = 40;
const Point kOrigin{30, 400};
const Point kSpacing{70, 70};

// Logs the notices as letters in one string, so a comparison with "PA" checks the order and the
// number of calls together.
class RecordingDelegate : public SlidingMenuGridDelegate {
public:
    void updatePageNo() override { calls += "P"; }
    void updateArrows() override { calls += "A"; }
    std::string calls;
};

class SlidingMenuGridTest : public shelltest::ShellTest {
protected:
    engine::MenuItemSprite* makeItem()
    {
        auto* picture = engine::Node::create();
        picture->setContentSize({kItemSize, kItemSize});
        // Taken before either vector grows, so it is the slot of the new item in both. The
        // callback captures the index and not a reference to the count, because a later push_back
        // may move the counts in memory.
        const auto index = items.size();
        activations.push_back(0);
        auto* item = engine::MenuItemSprite::create(picture, nullptr, [this, index](engine::Ref*) { ++activations[index]; });
        items.push_back(item);
        return item;
    }

    // Positive entries are that many items, negative ones page markers.
    engine::Array* layout(const std::vector<int>& entries)
    {
        auto* array = engine::Array::create();
        for (int entry : entries) {
            if (entry < 0) {
                array->addObject(engine::Integer::create(entry));
            }
            // A marker adds no items here, since 0 < entry is false for a negative entry. {7, -1,
            // 3} thus gives seven items, the Integer -1 and three more items.
            for (int i = 0; i < entry; ++i) {
                array->addObject(makeItem());
            }
        }
        return array;
    }

    // The default of 4 columns and 5 rows puts 20 items on a page, so {21} is the shortest plain
    // list with a second page.
    SlidingMenuGrid* show(const std::vector<int>& entries, int columns = 4, int rows = 5, bool vertical = false)
    {
        grid = SlidingMenuGrid::menuWithArray(layout(entries), columns, rows, kOrigin, kSpacing, vertical, 1.0f);
        grid->setDelegate(&delegate);
        scene->addChild(grid);
        return grid;
    }

    // Where page `page` sits when it is the one shown.
    static Point pagePosition(int page) { return {kOrigin.x - page * SlidingMenuGrid::kPageWidth, kOrigin.y}; }

    // A horizontal swipe through free space between the rows.
    void swipe(float dx) { drag(200, 365, 200 + dx, 365); }

    SlidingMenuGrid* grid = nullptr;
    RecordingDelegate delegate;
    std::vector<engine::MenuItemSprite*> items;
    std::vector<int> activations;
};

struct LayoutCase {
    const char* name;
    std::vector<int> entries;
    int columns;
    int rows;
    // What getPageCount() returns, which is the index of the last page and not a number of pages:
    // one page of 20 items gives 0.
    int pageCount;
    Point lastItem; // in the grid's own space
};

class SlidingMenuGridLayoutTest : public SlidingMenuGridTest, public ::testing::WithParamInterface<LayoutCase> {};

// The place of the last item shows the page, column and row that the layout had reached, so one
// point stands for the whole run.
TEST_P(SlidingMenuGridLayoutTest, PagesAndPlaces)
{
    const LayoutCase& c = GetParam();
    show(c.entries, c.columns, c.rows);
    EXPECT_EQ(grid->getPageCount(), c.pageCount);
    // Must stop the test here, as back() on an empty vector is undefined.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back()->getPosition(), c.lastItem);
    EXPECT_EQ(grid->getPosition(), kOrigin);
}

// Item 19 of a full page is at column 19 % 4 = 3 and row 19 / 4 = 4, so at (210, -280). In {18,
// -1, 20, -2, 2} the break leads from page 0 to page 1, the 20 items fill that page, and the last
// two land on page 2 in columns 0 and 1, so x is 2 * 309 + 70 = 688.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SlidingMenuGridLayoutTest,
    ::testing::Values(
        LayoutCase{"TwentyItemsFillOnePage", {20}, 4, 5, 0, {3 * 70, -4 * 70}},
        LayoutCase{"TheTwentyFirstItemStartsPageTwo", {21}, 4, 5, 1, {309, 0}},
        LayoutCase{"ABreakStartsANewPage", {7, -1, 3}, 4, 5, 1, {309 + 2 * 70, 0}},
        LayoutCase{"ABreakAfterAFullPageAddsNoEmptyPage", {20, -1, 1}, 4, 5, 1, {309, 0}},
        LayoutCase{"APartPageBeforeABreakKeepsTheLastPageAfterIt", {18, -1, 20, -2, 2}, 4, 5, 2, {2 * 309 + 70, 0}},
        LayoutCase{"ARestartGoesBackToTheTopLeftOfThePage", {3, -2, 2}, 4, 5, 0, {70, 0}},
        LayoutCase{"FullPagesOfSixteenCountByTwenty", {16}, 4, 4, 1, {3 * 70, -3 * 70}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlidingMenuGridTest, MarkersAreCountedAndOnlyItemsGoIntoTheMenu)
{
    show({7, -1, 3, -2, 1});
    EXPECT_EQ(grid->getMarkerCount(), 2);
    EXPECT_EQ(grid->getMenu()->getChildrenCount(), 11u);
    // Items are drawn in their array order.
    EXPECT_EQ(items[0]->getZOrder(), 1);
    // Markers use up no z order: this item is at index 12 of the array, behind two markers, and
    // still gets 11.
    EXPECT_EQ(items[10]->getZOrder(), 11);
}

TEST_F(SlidingMenuGridTest, AGridWithoutItemsHasNoPageToTurnTo)
{
    show({});
    // With no items the last page index is -1, so even a swipe well past the dead zone finds no
    // page to go to.
    EXPECT_EQ(grid->getPageCount(), -1);
    swipe(-150);
    step(0.5);
    EXPECT_EQ(grid->getCurrentPage(), 0);
    EXPECT_EQ(grid->getPosition(), kOrigin);
}

TEST_F(SlidingMenuGridTest, AFullVerticalGridKeepsAnEmptyLastPage)
{
    // Eight items fill the 4 by 2 page exactly, and the last index is already 1, whereas a full
    // horizontal page of 4 by 5 gives 0.
    show({8}, 4, 2, true);
    EXPECT_EQ(grid->getPageCount(), 1);
}

TEST_F(SlidingMenuGridTest, VerticalPagesStackUpwards)
{
    show({10}, 4, 2, true);
    EXPECT_EQ(grid->getPageCount(), 1);
    // Item 7 is in column 3 of the second row. Item 8 opens the next page, 380 points above the
    // first.
    EXPECT_EQ(items[7]->getPosition(), (Point{210, -70}));
    EXPECT_EQ(items[8]->getPosition(), (Point{0, 380}));
    EXPECT_EQ(items[9]->getPosition(), (Point{70, 380}));

    // A swipe down brings the next page.
    drag(300, 200, 300, 99);
    step(0.5);
    EXPECT_EQ(grid->getCurrentPage(), 1);
    // The drag covers 200 - 99 = 101 points. The grid moves down by the 380 points that page 1
    // lies above page 0, so that page takes the place of the first.
    EXPECT_EQ(grid->getPosition(), (Point{kOrigin.x, kOrigin.y - 380}));
}

TEST_F(SlidingMenuGridTest, TheGridFollowsTheFingerAlongItsAxis)
{
    show({21});
    touchDown(200, 365);
    touchMove(203, 367); // within 5 points: nothing moves
    EXPECT_FALSE(grid->isMoving());
    EXPECT_EQ(grid->getPosition(), kOrigin);
    // The offset counts from the touch down at 200 and not from the move to 203, so it is 160 -
    // 200 = -40. The 15 points of vertical travel are dropped.
    touchMove(160, 380);
    EXPECT_TRUE(grid->isMoving());
    EXPECT_EQ(grid->getPosition(), (Point{kOrigin.x - 40, kOrigin.y}));
    touchUp(160, 380);
}

TEST_F(SlidingMenuGridTest, ASwipeMustGoBeyondTheDeadZoneToTurnThePage)
{
    show({21});
    // The default dead zone is 100 points and its limit still belongs to it: 100 snaps back, 101
    // turns the page.
    swipe(-100);
    step(0.5);
    EXPECT_EQ(grid->getCurrentPage(), 0);
    EXPECT_EQ(grid->getPosition(), pagePosition(0));

    swipe(-101);
    step(0.5);
    EXPECT_EQ(grid->getCurrentPage(), 1);
    EXPECT_EQ(grid->getPosition(), pagePosition(1));

    // A wider zone applies from the next swipe on: 150 would have turned the page before and now
    // snaps back, while 201 gets through.
    grid->SetSwipeDeadZone(200);
    swipe(150);
    step(0.5);
    EXPECT_EQ(grid->getCurrentPage(), 1);
    swipe(201);
    step(0.5);
    EXPECT_EQ(grid->getCurrentPage(), 0);
}

TEST_F(SlidingMenuGridTest, ASwipeLeftOnTheLastPageSnapsBack)
{
    show({21});
    // A jump without animation sends no notice, so the "PA" expected below comes from the snap
    // back alone.
    grid->gotoPage(1, false);
    swipe(-150);
    EXPECT_EQ(grid->getCurrentPage(), 1);
    step(0.5);
    EXPECT_EQ(grid->getPosition(), pagePosition(1));
    EXPECT_EQ(delegate.calls, "PA");
}

TEST_F(SlidingMenuGridTest, ATapActivatesTheItemOnce)
{
    show({21});
    tap(kOrigin.x + 70, kOrigin.y - 70); // second column, second row
    // Second column and second row make index 1 * 4 + 1 = 5.
    EXPECT_EQ(activations[5], 1);
    EXPECT_FALSE(items[5]->isSelected());
    // The sum includes the tapped item, so a total of 1 means that no other item ran.
    int others = 0;
    for (int count : activations) {
        others += count;
    }
    EXPECT_EQ(others, 1);
}

TEST_F(SlidingMenuGridTest, ASwipeStartingOnAnItemNeitherSelectsNorActivatesIt)
{
    show({21});
    touchDown(kOrigin.x, kOrigin.y);
    EXPECT_TRUE(items[0]->isSelected());
    // Ten moves of 15 points with a frame after each add up to 150, beyond the dead zone. The item
    // is selected at touch down and must have lost that state by the end.
    for (int i = 1; i <= 10; ++i) {
        touchMove(kOrigin.x - 15.0f * i, kOrigin.y);
        step();
    }
    touchUp(kOrigin.x - 150, kOrigin.y);
    step(0.5);
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_EQ(activations[0], 0);
    EXPECT_EQ(grid->getCurrentPage(), 1);
}

TEST_F(SlidingMenuGridTest, ACancelledTouchReleasesTheItemUnpressed)
{
    show({21});
    touchDown(kOrigin.x, kOrigin.y);
    touchCancel(kOrigin.x, kOrigin.y);
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_EQ(activations[0], 0);
    tap(kOrigin.x, kOrigin.y); // the grid takes the next touch
    EXPECT_EQ(activations[0], 1);
}

TEST_F(SlidingMenuGridTest, ACancelledSwipePutsTheGridBackAndTheNextTapCounts)
{
    show({21});
    touchDown(200, 365);
    touchMove(120, 365);
    touchCancel(120, 365);
    EXPECT_FALSE(grid->isMoving());
    // Read without a step() in between: a cancel puts the grid back at once, not through an
    // animation.
    EXPECT_EQ(grid->getPosition(), pagePosition(0));
    tap(kOrigin.x, kOrigin.y);
    EXPECT_EQ(activations[0], 1);
}

TEST_F(SlidingMenuGridTest, ADisabledItemIsNeitherSelectedNorActivated)
{
    show({21});
    items[0]->setEnabled(false);
    touchDown(kOrigin.x, kOrigin.y);
    EXPECT_FALSE(items[0]->isSelected());
    touchUp(kOrigin.x, kOrigin.y);
    EXPECT_EQ(activations[0], 0);
}

TEST_F(SlidingMenuGridTest, TheDelegateHearsOfAnimatedMovesOnlyOnceTheyEnd)
{
    show({7, -1, 3});
    grid->gotoPage(1, false);
    EXPECT_EQ(grid->getPosition(), pagePosition(1));
    step(0.5);
    EXPECT_EQ(delegate.calls, "");

    grid->gotoPage(0, true);
    // The move is still under way after 0.1 and has ended after 0.4 in total, and both notices
    // come at its end.
    step(0.1);
    EXPECT_EQ(delegate.calls, "");
    step(0.3);
    EXPECT_EQ(delegate.calls, "PA");
    EXPECT_EQ(grid->getPosition(), pagePosition(0));
}

TEST_F(SlidingMenuGridTest, TheSnapTimeFactorStretchesThePageMove)
{
    show({21});
    grid->setSnapTimeFactor(2.0f);
    grid->gotoPage(1, true);
    // At factor 1 the move is over by this time, as the test above shows. Doubled, it needs longer
    // but ends within 0.7.
    step(0.4);
    EXPECT_EQ(delegate.calls, "");
    step(0.3);
    EXPECT_EQ(delegate.calls, "PA");
}

TEST_F(SlidingMenuGridTest, GotoPageOutsideThePagesDoesNothing)
{
    show({21});
    // {21} has pages 0 and 1, so these are the nearest indices outside on either side. The step
    // gives a move that was started by mistake time to show.
    for (int page : {2, -1}) {
        grid->gotoPage(page, true);
        step(0.5);
        EXPECT_EQ(grid->getCurrentPage(), 0) << page;
        EXPECT_EQ(grid->getPosition(), kOrigin) << page;
    }
    EXPECT_EQ(delegate.calls, "");
}

TEST_F(SlidingMenuGridTest, TheGridDoesNotKeepTouchesFromWhatLiesBelow)
{
    show({21});
    int pressed = 0;
    auto* picture = engine::Node::create();
    picture->setContentSize({100, 100});
    auto* below = engine::MenuItemSprite::create(picture, nullptr, [&](engine::Ref*) { ++pressed; });
    below->setPosition({-100, -190}); // window point (60, 50): nothing of the grid there
    scene->addChild(engine::Menu::createWithItem(below));
    // The lowest grid row is centred at 400 - 4 * 70 = 120 and reaches down to 100, so y = 50
    // meets only the button.
    tap(60, 50);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(touches().isRegistered(grid));
    grid->removeFromParent();
    EXPECT_FALSE(touches().isRegistered(grid));
}

} // namespace
