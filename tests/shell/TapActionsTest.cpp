/*
 * Taps cells of a test city and checks which popup is asked for, how often, and which location the
 * game remembers. The popups named to recordPopups() end up in popupsAsked, which the tests
 * compare. Taps must be spaced in time, so tests use tapCell(), or step first when they call
 * handleTerrainTap() for its return value. The visiting fixture does the set-up again on a city
 * rebuilt with the visit keys in place.
 */
#include "shell/PlacementTestSupport.h"

#include "engine/menu/MenuItemToggle.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/UserDefault.h"
#include "state/ValueBox.h"
#include "ui/PixelatedLabel.h"

#include <string>

namespace {

using placementtest::PlacementTest;

constexpr int kBank = 8;
constexpr int kArrivalCenter = 60;
constexpr int kTownHall = 67;
constexpr int kAltar = 75;
constexpr int kFriendsGiftBuilding = 99;

class TapActionsTest : public PlacementTest {
protected:
    void SetUp() override
    {
        PlacementTest::SetUp();
        recordPopups({PopupId::BuildMenu, PopupId::BuildingInfo, PopupId::BuildingConstructingInfo});
    }
    // One tap after the switch's guard has run out.
    void tapCell(Terrain* cell)
    {
        // Without this wait a second tap could be swallowed by the guard, and a check that nothing
        // opened would pass for the wrong reason.
        step(0.2);
        city->handleTerrainTap(cell);
    }
};

// What is put on the cell and the popup it should open. A build time with a lower counter, such as
// 12 of 60, means construction is still running; 0 and 0 is a finished building.
struct CellCase {
    const char* name;
    int status;
    int type;
    int road;
    float buildTime;
    float counter;
    PopupId popup;
};

class CellPopupTest : public TapActionsTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellPopupTest, ATapOpensThePopupOfWhatStandsOnTheCell)
{
    const CellCase& param = GetParam();
    Terrain* cell = cellAt(20, 20);
    cell->setStatus(param.status);
    cell->setType(param.type);
    cell->setRoad(param.road);
    cell->setBuildTime(param.buildTime);
    cell->setBuildTimeCounter(param.counter);
    tapCell(cell);
    ASSERT_EQ(popupsAsked.size(), 1u);
    EXPECT_EQ(popupsAsked[0], param.popup);
    // The popup learns its cell through this shared location, so the tap has to store it.
    EXPECT_EQ(game()->getLocation(), cell->getLocation());
    EXPECT_EQ(timesPlayed("tap_03.mp3"), 1);
}

// The road row has the same status and type as bare land; road 1 alone turns the build menu into
// the information popup.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellPopupTest,
    ::testing::Values(CellCase{"EdgePlaceholderOpensTheBuildMenu", 0, 0, 0, 0, 0, PopupId::BuildMenu},
                      CellCase{"BareActiveLandOpensTheBuildMenu", 2, 0, 0, 0, 0, PopupId::BuildMenu},
                      CellCase{"UnderConstructionOpensTheConstructionInformation", 2, kBank, 0, 60, 12, PopupId::BuildingConstructingInfo},
                      CellCase{"ABuiltWorkplaceOpensItsInformation", 2, kBank, 0, 0, 0, PopupId::BuildingInfo},
                      CellCase{"ARoadOpensItsInformation", 2, 0, 1, 0, 0, PopupId::BuildingInfo}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST_F(TapActionsTest, TheSecondCellOfABuildingOpensItsMainCell)
{
    Terrain* main = builtAt(20, 20, kBank);
    Terrain* second = builtAt(20, 21, kBank);
    // The second cell points at the main one by location. The tap follows that link, so the stored
    // location is that of (20, 20) and not of the tapped (20, 21).
    second->setPairedTerrain(main->getLocation());
    tapCell(second);
    ASSERT_EQ(popupsAsked.size(), 1u);
    EXPECT_EQ(popupsAsked[0], PopupId::BuildingInfo);
    EXPECT_EQ(game()->getLocation(), main->getLocation());
}

TEST_F(TapActionsTest, ADragOfThirtyPointsOpensNothing)
{
    Terrain* bank = builtAt(20, 20, kBank);
    // 29 points is still a tap and opens the popup. 30 on the other axis is a drag, so the count
    // stays at 1.
    city->setTouchMoveForTesting(29, 0);
    tapCell(bank);
    EXPECT_EQ(popupsAsked.size(), 1u);
    city->setTouchMoveForTesting(0, 30);
    tapCell(bank);
    EXPECT_EQ(popupsAsked.size(), 1u);
}

TEST_F(TapActionsTest, NothingOpensWhileThePopupFlagTouchOrCellTapsAreOff)
{
    Terrain* bank = builtAt(20, 20, kBank);
    city->setGameUIPopUp(true);
    tapCell(bank);
    // Each block is lifted before the next is raised, so each tap is stopped by one block alone.
    city->setGameUIPopUp(false);
    city->setDisableTouchForTerrain(true);
    tapCell(bank);
    city->setDisableTouchForTerrain(false);
    MainGameLayer::disableTouch();
    // Touch is given 1.1 seconds after being switched off, and again after being switched on,
    // before the next tap.
    step(1.1);
    tapCell(bank);
    EXPECT_TRUE(popupsAsked.empty());
    MainGameLayer::enableTouch();
    step(1.1);
    // Shows that this bank does open, so the empty list above was due to the blocks.
    tapCell(bank);
    EXPECT_EQ(popupsAsked.size(), 1u);
}

TEST_F(TapActionsTest, DuringTheArrivalsStepOnlyTheArrivalCenterOpens)
{
    game()->setTutorialCount(7);
    Terrain* hall = builtAt(20, 20, kTownHall);
    // True is the answer for a tap this step refuses; the Arrival Center below gives false and
    // opens its popup.
    EXPECT_TRUE(city->handleTerrainTap(hall));
    EXPECT_TRUE(popupsAsked.empty());
    Terrain* arrivals = builtAt(24, 20, kArrivalCenter);
    step(0.2);
    EXPECT_FALSE(city->handleTerrainTap(arrivals));
    ASSERT_EQ(popupsAsked.size(), 1u);
    EXPECT_EQ(popupsAsked[0], PopupId::BuildingInfo);
}

TEST_F(TapActionsTest, ThePremiumButtonWaitsForTheAltarAndThenTogglesTheView)
{
    engine::MenuItemToggle* toggle = city->getCurrencyToggle();
    ASSERT_NE(toggle, nullptr);
    game()->setBux(12);
    game()->gainMuzenium(3);
    // Read back instead of assuming 3, so the test holds whatever amount the game starts with.
    const std::string muzenium = std::to_string(game()->getMuzenium()) + "Mu";

    // Goes through the menu item, which flips its own index when activated. Without the altar that
    // index has to return to 0, or button and label would disagree.
    toggle->activate();
    EXPECT_FALSE(city->isShowingMuzenium());
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    // isAltarBuilt() is satisfied by an entry under the altar's type number; no cell has to carry
    // the building.
    game()->getBuiltDict()->setObject(ValueBox::valueWithValue(engine::Point(20, 20)), kAltar);
    ASSERT_TRUE(game()->isAltarBuilt());
    city->toggleBuxMuzenium();
    EXPECT_TRUE(city->isShowingMuzenium());
    EXPECT_EQ(city->getZeniumLabel()->getString(), muzenium);
    city->toggleBuxMuzenium();
    EXPECT_FALSE(city->isShowingMuzenium());
    EXPECT_EQ(city->getZeniumLabel()->getString(), "12u");
}

// A friend's city: the gift building hands over the day's gift once.
class VisitTapTest : public TapActionsTest {
protected:
    void SetUp() override
    {
        TapActionsTest::SetUp();
        auto& defaults = engine::UserDefault::getInstance();
        defaults.setBoolForKey("isVisiting", true);
        defaults.setStringForKey("tmpuidtovisit", "friend-42");
        defaults.setIntegerForKey("shouldGiftState", 0);
        game()->setVisitTutorialState(8);
        game()->setDateGiftSet(86400 * 20000);
        // The visit keys are written first, so that the new city is built as a visited one. The
        // popups are then registered again for it.
        rebuildCity();
        recordPopups({PopupId::BuildMenu, PopupId::BuildingInfo, PopupId::BuildingConstructingInfo});
        step(1.1);
    }
};

TEST_F(VisitTapTest, TheGiftBuildingSendsTheGiftOnce)
{
    Terrain* gift = builtAt(20, 20, kFriendsGiftBuilding);
    tapCell(gift);
    auto* notice = engine::dynamicCast<DropdownUI>(city->getChildByTag(MainGameLayer::kNoticeTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->getLabel()->getString().find("GIFT HAS BEEN SENT"), std::string::npos);
    auto& defaults = engine::UserDefault::getInstance();
    EXPECT_EQ(defaults.getIntegerForKey("shouldGiftState"), 1);
    // The gift carries the id of the city being visited, taken from tmpuidtovisit.
    EXPECT_EQ(defaults.getStringForKey("GiftFromUID"), "friend-42");

    // Takes the first notice away, so that any notice found after the second tap would be a new
    // one.
    notice->removeFromParentAndCleanup(true);
    tapCell(gift);
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kNoticeTag), nullptr);
    EXPECT_TRUE(popupsAsked.empty());
}

TEST_F(VisitTapTest, OtherBuildingsOfAFriendDoNothing)
{
    // The same bank opens its information in the player's own city, so the visit alone makes the
    // difference.
    tapCell(builtAt(20, 20, kBank));
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kNoticeTag), nullptr);
    EXPECT_TRUE(popupsAsked.empty());
}

} // namespace
