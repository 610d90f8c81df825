// The building page's boosts and offers as rules, without a screen: the
// workaholic boost, the raised harvest limit, the land bought with Zenium,
// the once-a-day tests of the mine and the daily formula across local
// midnight, the production figures, the observatory's first switch and the
// event timer. Each purchase spends before it delivers and only when it can
// still deliver; a refusal changes nothing.

#include "BareCellSupport.h"

#include "city/BoostPageRules.h"
#include "city/ExpandTerrainPlist.h"
#include "city/LandExpansionRules.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "state/Utilities.h"

#include <string>

namespace {

using namespace BoostPageRules;

constexpr int kQuillStamp = 5;   // a workplace of one cell
// Four cells are one main cell and three secondary ones, which is the count the workaholic test
// expects.
constexpr int kGenomeSpire = 1;  // a workplace of four cells
constexpr int kPodCottage = 1001; // a residence

// Adds to the bare cells a world layer that has been entered, and short ways to the saved values,
// the coins and the clock that the boosts depend on.
class BoostPageRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because it creates the `game` and `world` used below.
        CellTest::SetUp();
        game->setTutorialBOOL(false);
        // No scene shows this layer, so nothing else would enter it. `TearDown` makes the matching
        // exit.
        world->onEnter();
    }
    void TearDown() override
    {
        // The exit comes before the base's `TearDown`, which removes the layer and gives up its
        // hold on it.
        world->onExit();
        CellTest::TearDown();
    }
    TreeCollectiblePlist* trees() { return game->getTreeCollectiblePlist(); }
    engine::Dictionary* misc() { return game->getMiscSaveDictionary(); }
    void setMisc(const char* key, const std::string& text) { misc()->setObject(engine::String::create(text), key); }
    // A missing key and a value that is not a string both give the marker, which keeps them apart
    // from a stored text that is empty.
    std::string miscText(const char* key)
    {
        auto* text = engine::dynamicCast<engine::String>(misc()->objectForKey(key));
        return text ? text->getStdString() : std::string("<none>");
    }
    // Sets the balance by gaining the difference, which is negative when more than `amount` is
    // already held.
    void coins(double amount) { game->gainMoney(amount - game->getMoney(), false); }
    // Leaves 60 seconds of the local day, so a test can cross midnight in small steps. With less
    // than a minute left the step would be negative.
    void toJustBeforeMidnight()
    {
        engine::Clock::instance().advance(static_cast<double>(engine::Clock::instance().secondsToLocalMidnight()) - 60);
    }
};

// ---- once a day ----

TEST_F(BoostPageRulesTest, TheMineClosesForTheRestOfTheDayAndOpensAgainAtLocalMidnight)
{
    EXPECT_TRUE(mineOpen(*game)) << "never used";
    toJustBeforeMidnight();
    // The date is stamped after the clock has moved, so it lies 60 seconds before midnight. Steps
    // of 59 and 2 seconds then fall one second on either side of it.
    setMisc(MINE_DATE_KEY, Utilities::localDateTimeNow());
    EXPECT_FALSE(mineOpen(*game));
    engine::Clock::instance().advance(59);
    EXPECT_FALSE(mineOpen(*game)) << "one second before midnight";
    engine::Clock::instance().advance(2);
    // Only 61 seconds have passed since the stamp, so it is the calendar day that counts and not a
    // span of 24 hours.
    EXPECT_TRUE(mineOpen(*game)) << "one second after midnight, not a day later";
}

TEST_F(BoostPageRulesTest, ADateThatDoesNotReadLeavesTheOfferOpen)
{
    // The samples fail in different ways: a letter among the digits, a space where the T belongs,
    // a time cut short. `20261399T999999` has the right shape but names month 13 and day 99, so
    // the shape alone is not enough.
    for (const char* text : {"", "today", "2026031XT120000", "20260314 120000", "20261399T999999", "20260314T1200"}) {
        SCOPED_TRACE(text);
        setMisc(MINE_DATE_KEY, text);
        EXPECT_TRUE(mineOpen(*game));
    }
    // A save from elsewhere may hold a number there.
    misc()->setObject(engine::Integer::create(20260314), MINE_DATE_KEY);
    EXPECT_TRUE(mineOpen(*game));
}

TEST_F(BoostPageRulesTest, TheFormulaStaysForTheDayAndANewOneIsDrawnTheNextDay)
{
    int draws = 0;
    // The drawer stores its formula as well as returning it, because `todaysFormula` looks under
    // that key on later calls. The running number on the last line tells which draw a text came
    // from.
    auto draw = [&draws](SharedData& g) {
        ++draws;
        const std::string formula = "A\n+\nB\n=\n" + std::to_string(draws);
        g.getMiscSaveDictionary()->setObject(engine::String::create(formula), SAVED_FORMULA_KEY);
        return formula;
    };
    toJustBeforeMidnight();
    const std::string first = todaysFormula(*game, draw);
    EXPECT_EQ(first, "A\n+\nB\n=\n1");
    EXPECT_EQ(miscText(FORMULA_DATE_KEY), Utilities::localDateTimeNow()) << "the date is written each time";
    // The clock now stands 30 seconds before midnight, still the same day, so the kept text comes
    // back and the counter stays at 1.
    engine::Clock::instance().advance(30);
    EXPECT_EQ(todaysFormula(*game, draw), first);
    EXPECT_EQ(draws, 1);

    // This goes from 30 seconds before midnight to 30 after it.
    engine::Clock::instance().advance(60);
    EXPECT_EQ(todaysFormula(*game, draw), "A\n+\nB\n=\n2") << "after midnight";
    EXPECT_EQ(draws, 2);

    // Today's date without a kept formula draws one; a date that does not
    // read counts as no draw yet.
    misc()->removeObjectForKey(SAVED_FORMULA_KEY);
    EXPECT_EQ(todaysFormula(*game, draw), "A\n+\nB\n=\n3");
    setMisc(FORMULA_DATE_KEY, "not a date");
    EXPECT_EQ(todaysFormula(*game, draw), "A\n+\nB\n=\n4");
    // Without a drawer the kept formula shows, whatever its day.
    setMisc(FORMULA_DATE_KEY, "");
    // An empty drawer must not be called. The fourth formula is still stored, so it shows although
    // its date does not read.
    EXPECT_EQ(todaysFormula(*game, {}), "A\n+\nB\n=\n4");
}

// ---- workaholic ----

TEST_F(BoostPageRulesTest, WorkaholicSpendsOneZeniumAndStartsOnlyIdleFinishedWorkplacesTwiceAsLong)
{
    Terrain* idle = commitBuilding(kQuillStamp, 0, 0, 0);
    Terrain* working = commitBuilding(kQuillStamp, 2, 0, 0);
    // A running timer marks the workplace as busy. The 7 would visibly change if the boost started
    // it again.
    working->setStimulateTimer(7);
    Terrain* large = commitBuilding(kGenomeSpire, 4, 4, 0);
    Terrain* home = commitBuilding(kPodCottage, 8, 0, 0);
    Terrain* site = commitBuilding(kQuillStamp, 10, 0, 60);
    // The site is a workplace like the idle one, so only its unfinished state can keep it from
    // being started.
    site->setBuildTimeCounter(5);
    ASSERT_FALSE(site->isBuilt());
    // Counts the secondary cells of the large workplace. If there were none, the later check that
    // their timers stay at 0 would prove nothing.
    int parts = 0;
    for (engine::Ref* object : *game->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        parts += cell->getType() == kGenomeSpire && !cell->isMainCell() ? 1 : 0;
    }
    ASSERT_EQ(parts, 3);

    // Exactly the price, so a balance of 0 afterwards shows that one Zenium paid for the whole
    // city and not for each workplace.
    game->setBux(1);
    ASSERT_EQ(mayWorkaholic(*game), Workaholic::Started);
    const WorkaholicDone done = workaholic(*game);
    EXPECT_EQ(done.outcome, Workaholic::Started);
    // The idle workplace and the large one. The large one counts once although it covers four
    // cells.
    EXPECT_EQ(done.started, 2);
    EXPECT_EQ(game->getBux(), 0);
    // The expected time is twice what the game gives this workplace normally, so the test holds
    // whatever that time is.
    EXPECT_EQ(idle->getStimulateTimer(), 2 * game->ReturnStimulateTimerForTerrain(idle));
    EXPECT_TRUE(idle->getWorkaholicEffect());
    EXPECT_EQ(large->getStimulateTimer(), 2 * game->ReturnStimulateTimerForTerrain(large));
    EXPECT_EQ(working->getStimulateTimer(), 7) << "already working";
    EXPECT_FALSE(working->getWorkaholicEffect());
    EXPECT_EQ(home->getStimulateTimer(), 0) << "a residence";
    EXPECT_EQ(site->getStimulateTimer(), 0) << "a construction site";
    for (engine::Ref* object : *game->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (!cell->isMainCell()) {
            EXPECT_EQ(cell->getStimulateTimer(), 0) << "a secondary cell";
        }
    }

    // The doubled time runs out on the city clock.
    idle->setStimulateTimer(2);
    for (int i = 0; i < 2; ++i) {
        game->getCityClock().step(1.0f);
    }
    EXPECT_EQ(idle->getStimulateTimer(), 0);
    EXPECT_FALSE(idle->getWorkaholicEffect());
}

TEST_F(BoostPageRulesTest, WorkaholicWithoutZeniumChangesNothing)
{
    // An idle, finished workplace is there to be started, so the lack of Zenium is the only reason
    // for the refusal.
    Terrain* idle = commitBuilding(kQuillStamp, 0, 0, 0);
    game->setBux(0);
    EXPECT_EQ(mayWorkaholic(*game), Workaholic::NotEnoughZenium);
    const WorkaholicDone done = workaholic(*game);
    EXPECT_EQ(done.outcome, Workaholic::NotEnoughZenium);
    EXPECT_EQ(done.started, 0);
    EXPECT_EQ(idle->getStimulateTimer(), 0);
    EXPECT_EQ(game->getBux(), 0);
}

// ---- the raised harvest limit ----

TEST_F(BoostPageRulesTest, TheHarvestIsPaidThenDoublesTheLimitUntilMidnightAndIsNotSoldTwice)
{
    const double price = harvestPrice(*game);
    ASSERT_GE(price, 500000);
    ASSERT_LE(price, 75000000);
    const int limit = trees()->getTotalZeniumLimit();
    // One and a half times the price leaves half of it after the purchase, which shows that the
    // price was taken once.
    coins(price * 1.5);
    ASSERT_EQ(mayRaiseHarvest(*game), Harvest::Raised);
    EXPECT_EQ(raiseHarvest(*game), Harvest::Raised);
    EXPECT_DOUBLE_EQ(game->getMoney(), price * 0.5);
    EXPECT_EQ(trees()->getTotalZeniumLimit(), 2 * limit);
    EXPECT_TRUE(trees()->getZeniumCapActive());
    EXPECT_EQ(trees()->getZeniumCapTimeLeft(), SharedData::getTimeToMidnightDiff());

    // A second Yes (an old banner) buys nothing and costs nothing.
    coins(price * 2);
    EXPECT_EQ(mayRaiseHarvest(*game), Harvest::AlreadyRaised);
    EXPECT_EQ(raiseHarvest(*game), Harvest::AlreadyRaised);
    EXPECT_DOUBLE_EQ(game->getMoney(), price * 2);
    EXPECT_EQ(trees()->getTotalZeniumLimit(), 2 * limit);

    // It runs out at midnight and may be bought again.
    const int left = trees()->getZeniumCapTimeLeft();
    // One second more than the time left, which takes the timer past its end. The coins from the
    // refused purchase are still there, so the limit can be bought again.
    trees()->treeRewardTimeTick(static_cast<float>(left) + 1.0f);
    EXPECT_FALSE(trees()->getZeniumCapActive());
    EXPECT_EQ(mayRaiseHarvest(*game), Harvest::Raised);
}

TEST_F(BoostPageRulesTest, AHarvestThePlayerCannotPayChangesNothing)
{
    const double price = harvestPrice(*game);
    const int limit = trees()->getTotalZeniumLimit();
    // One coin short, the nearest balance that must still be refused.
    coins(price - 1);
    EXPECT_EQ(mayRaiseHarvest(*game), Harvest::NotEnoughCoins);
    EXPECT_EQ(raiseHarvest(*game), Harvest::NotEnoughCoins);
    EXPECT_DOUBLE_EQ(game->getMoney(), price - 1);
    EXPECT_EQ(trees()->getTotalZeniumLimit(), limit);
    EXPECT_FALSE(trees()->getZeniumCapActive());
}

// ---- the land for Zenium ----

TEST_F(BoostPageRulesTest, LandForZeniumSpendsThenRaisesTheLevelAndTheLastLevelIsRefusedUnpaid)
{
    using LandExpansionRules::Currency;
    using LandExpansionRules::Purchase;
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    // Level, price and reward are read before the purchase, because buying moves the land to the
    // next level and the later reads would describe that one.
    const int level = land->getCurrentUpgradeLevel();
    const int price = land->getUpgradeZeniumCost();
    const int reward = land->getZeniumRewardForNextLevel();
    // Holding just the price makes the sum simple: the price goes, leaving 0, and the reward is
    // all that remains.
    game->setBux(price);
    ASSERT_EQ(LandExpansionRules::mayBuy(*game, Currency::Zenium), Purchase::Bought);
    const LandExpansionRules::Bought bought = LandExpansionRules::buy(*game, Currency::Zenium);
    EXPECT_EQ(bought.outcome, Purchase::Bought);
    EXPECT_EQ(land->getCurrentUpgradeLevel(), level + 1);
    EXPECT_EQ(game->getBux(), reward) << "the price spent, the level's Zenium granted";

    // Short of Zenium: refused first, even at the last level.
    game->setBux(0);
    EXPECT_EQ(LandExpansionRules::mayBuy(*game, Currency::Zenium), Purchase::NotEnoughZenium);
    // Raises the level directly, without paying, until the land reports its last one. No level
    // number has to be written into the test.
    while (!land->isAtMaxedUpgradeLevel()) {
        land->setCurrentUpgradeLevel(land->getCurrentUpgradeLevel() + 1);
    }
    EXPECT_EQ(LandExpansionRules::mayBuy(*game, Currency::Zenium), Purchase::NotEnoughZenium);
    // Ample Zenium removes the first reason for refusal, so the maximum level is what answers now.
    // The balance must stay at 100000, since nothing can be delivered.
    game->setBux(100000);
    const int maxLevel = land->getCurrentUpgradeLevel();
    EXPECT_EQ(LandExpansionRules::mayBuy(*game, Currency::Zenium), Purchase::AtMaximum);
    EXPECT_EQ(LandExpansionRules::buy(*game, Currency::Zenium).outcome, Purchase::AtMaximum);
    EXPECT_EQ(game->getBux(), 100000);
    EXPECT_EQ(land->getCurrentUpgradeLevel(), maxLevel);
}

// ---- production, the observatory, the event timer ----

TEST_F(BoostPageRulesTest, DuringTheGrowthBubbleTheProductionShowsHalfTheRateTimesTwo)
{
    struct Case {
        int rate;
        bool bubble;
        int shown;
    };
    // The half is a whole number, rounded down: 301 shows as 150 with the doubling mark, and 1
    // shows as 0. Without the bubble the rate is shown as it is.
    for (const Case& c : {Case{301, true, 150}, Case{301, false, 301}, Case{1, true, 0}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.rate);
        const Production figure = productionFigure(c.rate, c.bubble);
        EXPECT_EQ(figure.shown, c.shown);
        EXPECT_EQ(figure.doubled, c.bubble);
    }
}

TEST_F(BoostPageRulesTest, OnlyTheFirstBackgroundSwitchIsRecorded)
{
    AchievementSystem* achievements = game->getAchievementSys();
    ASSERT_FALSE(achievements->getChangeBackgroundOnce());
    EXPECT_TRUE(recordBackgroundSwitch(*game));
    EXPECT_TRUE(achievements->getChangeBackgroundOnce());
    // The return value tells whether this call made the record, so a repeat gives false while the
    // flag stays set.
    EXPECT_FALSE(recordBackgroundSwitch(*game));
    EXPECT_TRUE(achievements->getChangeBackgroundOnce());
}

TEST_F(BoostPageRulesTest, TheEventTimerCountsTheEventsTimeAndOtherTypesCountNothing)
{
    for (int i = 0; i < 5; ++i) {
        trees()->treeRewardTimeTick(1.0f);
    }
    // The expected figure is read from the same list the rule consults, after the ticks, so the
    // test does not assume how ticks turn into event time.
    const int doom = trees()->getDoomTime();
    EXPECT_EQ(countUpSeconds(*game, EVENT_TIMER_TYPE), doom);
    EXPECT_EQ(countUpSeconds(*game, HARVEST_TYPE), 0);
    EXPECT_EQ(countUpSeconds(*game, 0), 0);
}

} // namespace
