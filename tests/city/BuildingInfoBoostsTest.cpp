// The building popup's boost and offer pages as the player uses them: the
// workaholic boost, the raised harvest limit with its live countdown, the
// land bought with Zenium, the production figures, the closed mine counting
// to midnight, the observatory's background, the daily formula and the
// event timer. Each purchase asks first; a refusal leaves everything as it
// was.

#include "BuildingActionsTestSupport.h"

#include "city/BoostPageRules.h"
#include "city/BuildingInfo.h"
#include "city/ExpandTerrainPlist.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/render/LabelTTF.h"
#include "progression/AchievementSystem.h"
#include "state/Utilities.h"

#include <string>

namespace {

using namespace BoostPageRules;

// The type of building put up as the idle workplace that the workaholic boost must set working.
constexpr int kQuillStamp = 5;

// The terrain type under the popup decides which page is shown, so each test builds or finds a
// cell of the wanted type, opens the same popup on it and reads the page by tag. CAPTION_TAG holds
// a button's word on an offer and a running time on pages that count, which lets one helper check
// both. Balances, dates and boosts that shape a page are set before it opens. Purchases run from a
// tap through the question to Yes, and are then checked in the game's state, the last alert and
// whether the popup has closed.
class BuildingInfoBoostsTest : public actiontest::BuildingActionsTest {
protected:
    TreeCollectiblePlist* trees() const { return game()->getTreeCollectiblePlist(); }
    // A cell of the same type at (x, 20) is reused, so opening a page twice in one test returns to
    // the same building; otherwise one is built there. Other buildings a test needs must stand at
    // another x. Null comes back when no such popup is shown.
    BuildingInfo* openType(int type, float x = 20)
    {
        Terrain* cell = game()->ReturnTerrainWithLocation({x, 20});
        if (!cell || cell->getType() != type) {
            cell = builtAt(x, 20, type);
        }
        game()->setLocation(cell->getLocation());
        open(PopupId::BuildingInfo);
        return shown<BuildingInfo>();
    }
    static std::string tagged(const BuildingInfo* info, int tag)
    {
        auto* label = dynamic_cast<engine::LabelTTF*>(info->getFirstPageNode()->getChildByTag(tag));
        return label ? label->getString() : std::string("<none>");
    }
    static engine::Menu* actionMenu(const BuildingInfo* info)
    {
        return dynamic_cast<engine::Menu*>(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG));
    }
    // The point is given in the menu's own space, and the default is the menu's origin, where
    // these pages are expected to take the tap. A null menu fails here and ends only this helper,
    // not the test.
    void tapAt(const engine::Menu* menu, const engine::Point& inside = {0, 0})
    {
        ASSERT_NE(menu, nullptr);
        const engine::Point at = menu->convertToWorldSpace(inside);
        tap(at.x, at.y);
        step(0.1);
    }
    // Gains the difference, which is negative when more is held: with 500 coins, coins(120) gains
    // -380 and leaves 120.
    void coins(double amount) { game()->gainMoney(amount - game()->getMoney(), false); }
};

// ---- workaholic ----

TEST_F(BuildingInfoBoostsTest, WorkaholicAsksThenSpendsOneZeniumSetsIdleWorkplacesToWorkAndCloses)
{
    // The workplace stands at x 30 because openType() puts the workaholic building at its default
    // x of 20.
    Terrain* office = builtAt(30, 20, kQuillStamp);
    game()->setBux(3);
    BuildingInfo* info = openType(WORKAHOLIC_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "WORKAHOLIC");
    EXPECT_EQ(tagged(info, BuildingInfo::PRICE_TAG), "Cost: 1u");
    tapAt(actionMenu(info));
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "BOOST ALL IDLE BUILDINGS?");
    EXPECT_EQ(game()->getBux(), 3) << "nothing is spent before Yes";
    // A timer of 0 means the office is idle, which makes it a target for the boost and shows that
    // asking alone starts nothing.
    EXPECT_EQ(office->getStimulateTimer(), 0);

    banner()->clickedYesButton();
    step(0.5);
    EXPECT_EQ(game()->getBux(), 2);
    // The boost is worth twice the building's usual timer: a usual value of 30 would be expected
    // as 60. Only half a second has been stepped, so the full value is still compared.
    EXPECT_EQ(office->getStimulateTimer(), 2 * game()->ReturnStimulateTimerForTerrain(office) - 0)
        << "within the second it started";
    EXPECT_EQ(lastAlert(), "ALL BUILDINGS ARE WORKING");
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
}

TEST_F(BuildingInfoBoostsTest, WorkaholicWithoutZeniumShowsTheZeniumBannerAndAsksNothing)
{
    game()->setBux(0);
    BuildingInfo* info = openType(WORKAHOLIC_TYPE);
    ASSERT_NE(info, nullptr);
    tapAt(actionMenu(info));
    EXPECT_NE(banner(CityScreen::kNotEnoughZenium), nullptr);
    EXPECT_EQ(banner(), nullptr);
    // Unlike a completed purchase, the refusal leaves the same popup open.
    EXPECT_EQ(shown<BuildingInfo>(), info);
}

// ---- the raised harvest limit ----

TEST_F(BuildingInfoBoostsTest, TheHarvestIsPricedAskedPaidAndThenLiveWithItsCountdownUntilMidnight)
{
    // The price is worked out from the game and kept, so that the balance, the label and the later
    // checks use one figure.
    const double price = harvestPrice(*game());
    // The balance equals the price exactly. This covers the edge where the player can just afford
    // it, and paying must leave 0.
    coins(price);
    BuildingInfo* info = openType(HARVEST_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "HARVEST");
    // The expected text goes through the game's own cost formatting, so the check holds for
    // whatever price the rules give.
    const std::string cost = "Cost: " + SharedData::FormatCost(price)->getStdString() + " coins";
    EXPECT_NE(findText(info->getFirstPageNode(), cost), nullptr) << cost;
    tapAt(actionMenu(info));
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "CONFIRM HARVEST?");
    EXPECT_DOUBLE_EQ(game()->getMoney(), price);
    banner()->clickedYesButton();
    step(0.5);
    EXPECT_DOUBLE_EQ(game()->getMoney(), 0);
    EXPECT_TRUE(trees()->getZeniumCapActive());
    EXPECT_EQ(lastAlert(), "ZENIUM HARVEST LIMIT INCREASED");
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
    step(0.5);

    // Opened again: live, closed, and counting down each second.
    info = openType(HARVEST_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info->getFirstPageNode(), "EVENT LIVE!"), nullptr);
    const std::string first = tagged(info, BuildingInfo::CAPTION_TAG);
    // While the offer is live, the caption holds the time left instead of HARVEST. It is formatted
    // from the same remaining time that the game keeps.
    EXPECT_EQ(first, SharedData::ConvertTimeToString(trees()->getZeniumCapTimeLeft())->getStdString());
    // The price is put back in the player's hands so that a lack of coins can't be what stops the
    // second purchase; the button has to stay inert because the offer is live.
    coins(price);
    tapAt(actionMenu(info));
    EXPECT_EQ(banner(), nullptr) << "the live offer's button does nothing";
    EXPECT_DOUBLE_EQ(game()->getMoney(), price);
    // Two seconds are enough for a display that changes each second to differ from the first
    // reading.
    step(2.0);
    EXPECT_NE(tagged(info, BuildingInfo::CAPTION_TAG), first);
}

TEST_F(BuildingInfoBoostsTest, AHarvestThePlayerCannotPayShowsTheCoinBanner)
{
    // One coin short of the price is the nearest refusal to the exact balance that succeeds in the
    // test above.
    coins(harvestPrice(*game()) - 1);
    BuildingInfo* info = openType(HARVEST_TYPE);
    ASSERT_NE(info, nullptr);
    tapAt(actionMenu(info));
    EXPECT_NE(banner(CityScreen::kNotEnoughCoins), nullptr);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_FALSE(trees()->getZeniumCapActive());
}

// ---- land for Zenium ----

TEST_F(BuildingInfoBoostsTest, LandForZeniumIsAskedPaidAndRaisesTheLevelAndTheLastLevelIsRefused)
{
    ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
    // Level and price are read before the purchase, because buying moves the land on to its next
    // level.
    const int level = land->getCurrentUpgradeLevel();
    const int price = land->getUpgradeZeniumCost();
    game()->setBux(price);
    BuildingInfo* info = openType(LAND_FOR_ZENIUM_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "EXPAND");
    EXPECT_EQ(tagged(info, BuildingInfo::PRICE_TAG), "Cost: " + SharedData::FormatCost(price)->getStdString() + "u");
    tapAt(actionMenu(info));
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "CONFIRM LAND EXPANSION?");
    banner()->clickedYesButton();
    step(0.3);
    EXPECT_EQ(land->getCurrentUpgradeLevel(), level + 1);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
    step(8.0);

    // The remaining levels are set directly, without paying, until the plist itself reports the
    // maximum. The test needs no knowledge of how many levels there are.
    while (!land->isAtMaxedUpgradeLevel()) {
        land->setCurrentUpgradeLevel(land->getCurrentUpgradeLevel() + 1);
    }
    // With no Zenium and no land left, both refusals apply at once, so the banner that appears
    // shows which check runs first.
    game()->setBux(0);
    info = openType(LAND_FOR_ZENIUM_TYPE);
    ASSERT_NE(info, nullptr);
    tapAt(actionMenu(info));
    EXPECT_NE(banner(CityScreen::kNotEnoughZenium), nullptr) << "the balance is told of first";
    // Now the balance passes, which leaves the maximum level as the only ground for refusal. The
    // unchanged 100000 below shows that nothing was taken.
    game()->setBux(100000);
    tapAt(actionMenu(info));
    EXPECT_EQ(lastAlert(), "NO MORE LAND AVAILABLE!");
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(game()->getBux(), 100000);
}

// ---- production, mine, observatory, formula, event timer ----

TEST_F(BuildingInfoBoostsTest, TheProductionPageShowsTheTotalAndCurrentRatesHalvedDuringTheBubble)
{
    // The bubble has to be active before the page opens for the first reading to be the halved
    // one.
    trees()->activateGrowthBubble(10);
    BuildingInfo* info = openType(PRODUCTION_TYPE);
    ASSERT_NE(info, nullptr);
    const engine::Point c = info->getCenter();
    // The page shows half the total with a doubling mark: a rate of 120 is halved to 60 and
    // followed by "cps x2", so the two together still give the full rate.
    const std::string total = std::to_string(game()->getTotalCoinProductionRate() / 2) + " cps x2";
    engine::LabelTTF* line = findText(info->getFirstPageNode(), total);
    ASSERT_NE(line, nullptr) << total;
    EXPECT_EQ(line->getPosition(), c + engine::Point(0, -40));
    EXPECT_NE(findText(info->getFirstPageNode(), "MAXIMUM PRODUCTION:"), nullptr);
    EXPECT_NE(findText(info->getFirstPageNode(), "CURRENT PRODUCTION:"), nullptr);
}

TEST_F(BuildingInfoBoostsTest, TheMineUsedTodayIsClosedAndCountsDownToMidnight)
{
    // Storing the present local time under the mine's key makes the mine count as used today,
    // without playing through a visit.
    game()->getMiscSaveDictionary()->setObject(engine::String::create(Utilities::localDateTimeNow()), MINE_DATE_KEY);
    BuildingInfo* info = openType(MINE_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->shouldEnableZeniumMineButton());
    ASSERT_NE(actionMenu(info), nullptr);
    const std::string first = tagged(info, BuildingInfo::CAPTION_TAG);
    // A closed mine shows the time to midnight in its caption, and the action menu is still
    // present although the button is not to be enabled.
    EXPECT_EQ(first, SharedData::ConvertTimeToString(SharedData::getTimeToMidnightDiff())->getStdString());
    step(2.0);
    EXPECT_NE(tagged(info, BuildingInfo::CAPTION_TAG), first);
}

TEST_F(BuildingInfoBoostsTest, TheObservatoryMovesTheCityToTheNextBackgroundAndRecordsTheFirstSwitch)
{
    // Season and background are both fixed so that the steps are known: the first switch goes from
    // 1 to 2 and the second from 2 to 3.
    game()->setCurrentSeason(1);
    game()->setCurrentBG(1);
    BuildingInfo* info = openType(OBSERVATORY_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "CHANGE");
    // The action is called directly rather than tapped, so this covers the switch itself and not
    // the button that leads to it.
    info->observatory();
    EXPECT_EQ(game()->getCurrentBG(), 2);
    EXPECT_TRUE(game()->getAchievementSys()->getChangeBackgroundOnce());
    info->observatory();
    EXPECT_EQ(game()->getCurrentBG(), 3);
}

TEST_F(BuildingInfoBoostsTest, TheDailyFormulaPageShowsTheFormulaKeptForToday)
{
    engine::Dictionary* misc = game()->getMiscSaveDictionary();
    misc->setObject(engine::String::create("CHEF\n+\nPILOT\n=\nASTRONAUT"), SAVED_FORMULA_KEY);
    // The formula and its date go together: with the date set to now, the page is expected to show
    // the stored text as today's formula. Both must be in place before the page opens.
    misc->setObject(engine::String::create(Utilities::localDateTimeNow()), FORMULA_DATE_KEY);
    BuildingInfo* info = openType(DAILY_FORMULA_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info->getFirstPageNode(), "DAILY DIVINATION"), nullptr);
    EXPECT_NE(findText(info->getFirstPageNode(), "CHEF\n+\nPILOT\n=\nASTRONAUT"), nullptr);
}

TEST_F(BuildingInfoBoostsTest, TheEventTimerCountsUpEverySecond)
{
    BuildingInfo* info = openType(EVENT_TIMER_TYPE);
    ASSERT_NE(info, nullptr);
    const std::string first = tagged(info, BuildingInfo::CAPTION_TAG);
    // The expected text is taken from the game's doom time at the moment of the check, here and
    // again after the step, so the label must keep pace with that value.
    EXPECT_EQ(first, SharedData::ConvertTimeToStringCountUp(trees()->getDoomTime())->getStdString());
    step(3.0);
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG),
              SharedData::ConvertTimeToStringCountUp(trees()->getDoomTime())->getStdString());
    // The two readings must also differ; otherwise a timer and a label that both stood still would
    // pass.
    EXPECT_NE(tagged(info, BuildingInfo::CAPTION_TAG), first);
}

} // namespace
