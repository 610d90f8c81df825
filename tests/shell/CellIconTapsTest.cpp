// The city screen's side of the icons: a tap on a cell that calls the
// player acts instead of opening a popup, a friend's gift building loses
// its gift icon when the gift is taken, and the column of timed-event icons
// over the Town Hall button follows the events.

#include "shell/PlacementTestSupport.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/Clock.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/services/UserDefault.h"

#include <string>
#include <vector>

namespace {

using placementtest::PlacementTest;

// Taps go straight to the city's handler, and the popups it asks for are recorded in popupsAsked.
// An empty list therefore means that the tap acted on the cell or was ignored, and the tests tell
// the two apart by the cell's icon, timer or counters.
class CellIconTapsTest : public PlacementTest {
protected:
    void SetUp() override
    {
        PlacementTest::SetUp();
        recordPopups({PopupId::BuildMenu, PopupId::BuildingInfo, PopupId::BuildingConstructingInfo});
    }
    void TearDown() override
    {
        // The gift test sets this flag in the shared user defaults; left on, it would have the
        // next test's city open as a visit.
        engine::UserDefault::getInstance().setBoolForKey("isVisiting", false);
        PlacementTest::TearDown();
    }
    void tapCell(Terrain* cell)
    {
        // Some time passes before each tap, so that two taps in one test don't fall at the same
        // moment.
        step(0.2);
        city->handleTerrainTap(cell);
    }

    engine::Menu* eventColumn() const
    {
        // Null when the city has no child with this tag or the child isn't a Menu.
        return dynamic_cast<engine::Menu*>(city->getChildByTag(MainGameLayer::kTownHallMenuTag));
    }
    // The event kinds of the column's icons, bottom up as added, and where
    // they stand.
    std::vector<int> eventIcons() const
    {
        std::vector<int> kinds;
        for (engine::Node* child : eventColumn()->getChildren()) {
            // The event kind is kept as the icon's tag, so children with a tag of zero or less are
            // not event icons and are passed over.
            if (child->getTag() > 0) {
                kinds.push_back(child->getTag());
            }
        }
        return kinds;
    }
    engine::Point iconPlace(int kind) const
    {
        engine::Node* item = eventColumn()->getChildByTag(kind);
        // An absent icon gives (-1, -1), which can't equal an expected place, since those have x =
        // 13.
        return item ? item->getPosition() : engine::Point(-1, -1);
    }
    // The picture of the first Sprite among the children, or an empty text when there is none.
    static std::string iconPicture(engine::Node* item)
    {
        for (engine::Node* child : item->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                return sprite->getPictureName();
            }
        }
        return std::string();
    }
};

TEST_F(CellIconTapsTest, ATapOnATreeWithAGrownRewardCollectsIt)
{
    Terrain* tree = cellAt(20, 20);
    // The reward and its icon are put in place by hand, so the test needn't wait for a tree to
    // grow one.
    tree->setStatus(2);
    tree->changeTree(3);
    tree->setRewardIndex(0);
    tree->addIconEvent(Terrain::TREE_REWARD_ICON);
    // Read before the tap, so the check is on the increase of one and not on a total that other
    // play may have changed.
    const int collected = game()->getTotalTreeRewardCollected();
    tapCell(tree);
    EXPECT_TRUE(popupsAsked.empty()) << "collecting opens nothing";
    EXPECT_EQ(game()->getTotalTreeRewardCollected(), collected + 1);
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));

    // Without a reward the tree opens its popup as before.
    tapCell(tree);
    // The list holds exactly one entry, so the collecting tap before it asked for nothing.
    EXPECT_EQ(popupsAsked, std::vector<PopupId>{PopupId::BuildingInfo});
}

TEST_F(CellIconTapsTest, ATapOnAWorkplaceAskingToWorkStartsItsCycle)
{
    Terrain* cinema = builtAt(20, 20, 12);
    cinema->addIconEvent(Terrain::STIMULATE_ICON);
    tapCell(cinema);
    EXPECT_TRUE(popupsAsked.empty());
    // A timer above zero shows the cycle has begun. The icon goes with the same tap, so the next
    // one finds nothing to start and opens the popup instead.
    EXPECT_GT(cinema->getStimulateTimer(), 0);
    EXPECT_FALSE(cinema->isShowingIcon(Terrain::STIMULATE_ICON)) << "a second tap starts nothing";
    tapCell(cinema);
    EXPECT_EQ(popupsAsked, std::vector<PopupId>{PopupId::BuildingInfo});
}

TEST_F(CellIconTapsTest, AtTheTutorialsWorkStepOnlyTheMinesIconReacts)
{
    Terrain* mine = builtAt(20, 20, 40);
    Terrain* cinema = builtAt(22, 20, 12);
    game()->setTutorialCount(21);
    cinema->addIconEvent(Terrain::STIMULATE_ICON);
    game()->setTutorialBOOL(true);
    mine->addIconEvent(Terrain::STIMULATE_ICON);
    // The cinema does show its icon, yet at this step its tap neither starts the timer nor falls
    // back to the popup, as the empty list at the end confirms.
    tapCell(cinema);
    EXPECT_EQ(cinema->getStimulateTimer(), 0);
    tapCell(mine);
    EXPECT_GT(mine->getStimulateTimer(), 0);
    EXPECT_FALSE(mine->isShowingIcon(Terrain::STIMULATE_ICON));
    EXPECT_TRUE(popupsAsked.empty());
    // Turned off again so that the teardown runs outside the tutorial.
    game()->setTutorialBOOL(false);
}

TEST_F(CellIconTapsTest, TakingAFriendsGiftHidesItsIcon)
{
    auto& defaults = engine::UserDefault::getInstance();
    // The visit flag and gift states are set before rebuildCity(), so that the new city opens as a
    // visit.
    defaults.setBoolForKey("isVisiting", true);
    defaults.setIntegerForKey("shouldGiftState", 0);
    game()->setVisitTutorialState(8);
    // A whole number of days in seconds: 86400 * 20000 = 1,728,000,000, which still fits a 32-bit
    // int.
    game()->setDateGiftSet(86400 * 20000);
    rebuildCity();
    // Asked for again after the rebuild, as SetUp() did for the first city.
    recordPopups({PopupId::BuildMenu, PopupId::BuildingInfo, PopupId::BuildingConstructingInfo});
    step(1.1);
    Terrain* gift = builtAt(20, 20, 99);
    gift->addIconEvent(Terrain::GIFT_ICON);
    ASSERT_TRUE(gift->isShowingIcon(Terrain::GIFT_ICON));
    tapCell(gift);
    EXPECT_FALSE(gift->isShowingIcon(Terrain::GIFT_ICON));
    // The state moves from 0 to 1, which shows that the gift was really taken and not just its
    // icon hidden.
    EXPECT_EQ(defaults.getIntegerForKey("shouldGiftState"), 1);
}

TEST_F(CellIconTapsTest, TheColumnShowsTheEventsRunningWhenTheCityOpens)
{
    // The events are activated before the new city opens, and no icon is created by hand, so what
    // the column shows must come from the opening itself.
    rebuildCity([] {
        // Saved a minute ago with two events running.
        game()->setTimeDiff(static_cast<double>(engine::Clock::instance().nowSeconds()) - 60);
        TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
        trees->activateZeniumLeak(10);
        trees->activateHighSpirit(10);
    });
    EXPECT_EQ(eventIcons(), (std::vector<int>{2, 4}));
    // Places are 26 points apart, counted from one, plus 12.5: the first icon stands at y = 38.5
    // and the second at 64.5.
    EXPECT_EQ(iconPlace(2), engine::Point(13, 26 + 12.5f));
    EXPECT_EQ(iconPlace(4), engine::Point(13, 2 * 26 + 12.5f));
    EXPECT_EQ(iconPicture(eventColumn()->getChildByTag(2)), "SE_ZeniumLeak.png");
    EXPECT_EQ(iconPicture(eventColumn()->getChildByTag(4)), "SE_HighSpirit.png");
}

TEST_F(CellIconTapsTest, AnEventStartedLaterJoinsTheColumnAndLeavesItWhenItEnds)
{
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    trees->activateGrowthBubble(1);
    city->createSpecialEventIcon(3);
    trees->increaseZeniumCap();
    city->createSpecialEventIcon(1);
    city->createSpecialEventIcon(14);
    city->createSpecialEventIcon(14); // one winter icon at most
    // The icons stand in the order they were created, not by the number of their kind, and the
    // second request for kind 14 added nothing.
    EXPECT_EQ(eventIcons(), (std::vector<int>{3, 1, 14}));
    EXPECT_EQ(iconPlace(3), engine::Point(13, 26 + 12.5f));
    EXPECT_EQ(iconPlace(1), engine::Point(13, 2 * 26 + 12.5f));
    EXPECT_EQ(iconPlace(14), engine::Point(13, 3 * 26 + 12.5f));
    EXPECT_EQ(iconPicture(eventColumn()->getChildByTag(14)), "SE_WinterMode.png");
    EXPECT_EQ(iconPicture(eventColumn()->getChildByTag(1)), "SE_Harvest.png");
    EXPECT_EQ(iconPicture(eventColumn()->getChildByTag(3)), "SE_GrowthBubble.png");

    // The bubble's minute runs out on the city's loop: its icon goes and
    // the one above moves down into its place.
    step(62);
    // 62 seconds is just past the bubble's minute, and the test itself never asks for the icon's
    // removal.
    EXPECT_FALSE(trees->getGrowthBubbleActive());
    EXPECT_EQ(eventIcons(), (std::vector<int>{1, 14}));
    // Kind 1 moves down from y = 64.5 to 38.5, and the winter icon from 90.5 to 64.5, so the
    // column has no gap.
    EXPECT_EQ(iconPlace(1), engine::Point(13, 26 + 12.5f));
    EXPECT_EQ(iconPlace(14), engine::Point(13, 2 * 26 + 12.5f));

    // A notice without an id changes nothing.
    engine::NotificationCenter::getInstance().postNotification("removeSpecialEventIcon", engine::Dictionary::create());
    EXPECT_EQ(eventIcons(), (std::vector<int>{1, 14}));
}

TEST_F(CellIconTapsTest, APressedEventIconHoldsTheMapTapsBack)
{
    game()->getTreeCollectiblePlist()->activateZeniumLeak(10);
    city->createSpecialEventIcon(2);
    auto* item = dynamic_cast<engine::MenuItem*>(eventColumn()->getChildByTag(2));
    ASSERT_NE(item, nullptr);
    // Puts the item in its pressed state directly, as if a finger were resting on it, without
    // sending a touch.
    item->selected();
    EXPECT_TRUE(city->se_buttonSelected());
    tapCell(builtAt(20, 20, 8));
    EXPECT_TRUE(popupsAsked.empty());
    item->unselected();
    EXPECT_FALSE(city->se_buttonSelected());
    // The same cell and building as before, so the released icon is what makes the difference.
    tapCell(builtAt(20, 20, 8));
    EXPECT_EQ(popupsAsked, std::vector<PopupId>{PopupId::BuildingInfo});
}

} // namespace
