// Tree rewards and the timed city events: waits, rolls and amounts, the
// daily limit, event timers with their end notices, and the catch-up of a
// loaded city. The spin wait timer is here too, being the other timer the
// load catches up.

#include "SharedDataTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Array.h"
#include "engine/base/Double.h"
#include "progression/SpinRewardSystem.h"
#include "state/JobFound.h"

#include <vector>

namespace {

// Builds a reward table with one row for each chance. The chances are running totals up to 100,
// not shares, so they must rise. Row 0 gives 100 coins, row 1 200 and so on, each with 2 zenium,
// which lets a test tell the rows apart by their coins.
engine::Dictionary* treeTable(int minTime, int maxTime, std::vector<double> chances)
{
    engine::Dictionary* table = engine::Dictionary::create();
    engine::Array* rows = engine::Array::create();
    int coin = 100;
    for (double chance : chances) {
        engine::Dictionary* row = engine::Dictionary::create();
        row->setObject(engine::Double::create(chance), "Chance");
        row->setObject(engine::Integer::create(coin), "Coin");
        row->setObject(engine::Integer::create(2), "Zenium");
        rows->addObject(row);
        coin += 100;
    }
    table->setObject(rows, "Tree");
    table->setObject(engine::Integer::create(50), "TreeRollChance");
    // The daily limit that the tests count with: 20 normally, 40 while the raised limit is
    // running.
    table->setObject(engine::Integer::create(20), "TotalZeniumLimit");
    table->setObject(engine::Integer::create(minTime), "TreeMinTime");
    table->setObject(engine::Integer::create(maxTime), "TreeMaxTime");
    table->setObject(engine::Double::create(2.0), "TreeRewardLifetime");
    return table;
}

// Records the event ids of "removeSpecialEventIcon" and the spirit-watch
// refreshes.
class EventRecorder : public engine::Ref {
public:
    EventRecorder()
    {
        auto& centre = engine::NotificationCenter::getInstance();
        // Both callbacks capture this, so the observers must be removed before the recorder is
        // destroyed; the destructor does that.
        centre.addObserver(
            this,
            [this](engine::Ref* payload) {
                auto* dict = engine::dynamicCast<engine::Dictionary>(payload);
                auto* id = dict ? engine::dynamicCast<engine::Integer>(dict->objectForKey("eventID")) : nullptr;
                // A notice without a readable event id is kept as -1 and not skipped, so a
                // malformed payload still upsets the expected list.
                ended.push_back(id ? id->getValue() : -1);
            },
            "removeSpecialEventIcon");
        centre.addObserver(this, [this](engine::Ref*) { ++spiritRefreshes; }, "updateSpiritWatchDisplay");
    }
    ~EventRecorder() override
    {
        engine::NotificationCenter::getInstance().removeObserver(this, "removeSpecialEventIcon");
        engine::NotificationCenter::getInstance().removeObserver(this, "updateSpiritWatchDisplay");
    }

    std::vector<int> ended;
    int spiritRefreshes = 0;
};

class TreeCollectiblePlistTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gftest::startFreshGame();
        // Created with one reference that the fixture owns; the release in TearDown gives it up
        // while the game is still there to unsubscribe from.
        events = new EventRecorder();
    }
    void TearDown() override
    {
        events->release();
        gftest::endGame();
    }

    EventRecorder* events = nullptr;
};

TEST_F(TreeCollectiblePlistTest, FirstWaitIsFourThenFromTheTablesRange)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(60, 120, {100}));
    EXPECT_EQ(trees->getTreeRewardTime(), 4);
    // Waits are random, so many draws are checked against both ends of the range, which are
    // themselves allowed.
    for (int i = 0; i < 200; ++i) {
        const int wait = trees->getTreeRewardTime();
        EXPECT_GE(wait, 60);
        EXPECT_LE(wait, 120);
    }
    TreeCollectiblePlist* fixed = TreeCollectiblePlist::createWithTable(treeTable(90, 90, {100}));
    // Uses up the fixed first wait of 4, so that the calls after it show the table's range. The
    // other tables in these tests do the same.
    fixed->getTreeRewardTime();
    EXPECT_EQ(fixed->getTreeRewardTime(), 90);
    EXPECT_EQ(fixed->getTreeRewardTime(), 90);
    // A table with its bounds the wrong way round gives the shortest wait.
    TreeCollectiblePlist* reversed = TreeCollectiblePlist::createWithTable(treeTable(90, 30, {100}));
    reversed->getTreeRewardTime();
    EXPECT_EQ(reversed->getTreeRewardTime(), 90);
}

// Out-of-range bounds from a damaged table: no overflow of the longest
// wait's bound and no negative wait.
TEST_F(TreeCollectiblePlistTest, ExtremeWaitBoundsAreReadSafely)
{
    TreeCollectiblePlist* wide = TreeCollectiblePlist::createWithTable(treeTable(-50, 2147483647, {100}));
    // A negative shortest wait is raised to 0 when the table is read, while the largest int is
    // kept as the longest wait.
    EXPECT_EQ(wide->getTreeMinTime(), 0);
    EXPECT_EQ(wide->getTreeMaxTime(), 2147483647);
    wide->getTreeRewardTime();
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(wide->getTreeRewardTime(), 0);
    }
    TreeCollectiblePlist* negative = TreeCollectiblePlist::createWithTable(treeTable(-10, -5, {100}));
    negative->getTreeRewardTime();
    // Both bounds are negative, so the range shrinks to the single value 0.
    EXPECT_EQ(negative->getTreeRewardTime(), 0);
}

TEST_F(TreeCollectiblePlistTest, RowsPickedByTheirRisingChance)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {30, 80, 100}));
    std::vector<int> picks(3, 0);
    for (int i = 0; i < 3000; ++i) {
        const int row = trees->checkTreeReward();
        // Asserted, not just expected, because the row is used as an index on the next line but
        // one and -1 is a possible answer.
        ASSERT_GE(row, 0);
        ASSERT_LE(row, 2);
        ++picks[row];
    }
    // About 30 %, 50 % and 20 %.
    EXPECT_NEAR(picks[0] / 3000.0, 0.30, 0.05);
    EXPECT_NEAR(picks[1] / 3000.0, 0.50, 0.05);
    EXPECT_NEAR(picks[2] / 3000.0, 0.20, 0.05);
    // A last chance short of 100 still gives the last row above it.
    TreeCollectiblePlist* shortTable = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {0}));
    EXPECT_EQ(shortTable->checkTreeReward(), 0);
    EXPECT_EQ(TreeCollectiblePlist::createWithTable(nullptr)->checkTreeReward(), -1);
}

TEST_F(TreeCollectiblePlistTest, DailyLimitAllowsReachingItExactly)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    // 15 of today's 20 are harvested. Another 5 makes exactly 20 and is allowed; 6 would make 21
    // and is over the limit.
    trees->setZeniumRewardLimit(15);
    EXPECT_FALSE(trees->isZeniumLimit(5));
    EXPECT_TRUE(trees->isZeniumLimit(6));
}

TEST_F(TreeCollectiblePlistTest, ZeniumLeakDoublesTreeRewards)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    EXPECT_EQ(trees->getTreeRewardCoin(0), 100);
    EXPECT_EQ(trees->getTreeRewardZenium(0), 2);
    trees->activateZeniumLeak(10);
    EXPECT_EQ(trees->getTreeRewardCoin(0), 200);
    EXPECT_EQ(trees->getTreeRewardZenium(0), 4);
    // A row that does not exist gives 0 coins, also while rewards are doubled.
    EXPECT_EQ(trees->getTreeRewardCoin(7), 0);
}

TEST_F(TreeCollectiblePlistTest, EventEndsOnTheTickPastItsLength)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    trees->activateGrowthBubble(30);
    // 30 minutes are 1800 seconds, and one less is left because an event's timer starts at 1, with
    // 0 standing for no event. After 1799 ticks it equals the limit and the event still runs; the
    // next tick passes it and ends the event.
    EXPECT_EQ(trees->getGrowthBubbleTimeLeft(), 1799);
    for (int i = 0; i < 1799; ++i) {
        trees->treeRewardTimeTick(1.0f);
    }
    EXPECT_TRUE(trees->getGrowthBubbleActive());
    EXPECT_TRUE(events->ended.empty());
    trees->treeRewardTimeTick(1.0f);
    EXPECT_FALSE(trees->getGrowthBubbleActive());
    EXPECT_EQ(trees->getGrowthBubbleTime(), 0.0f);
    EXPECT_EQ(trees->getGrowthBubbleTimeLimit(), 0.0f);
    EXPECT_EQ(events->ended, std::vector<int>{3});
}

TEST_F(TreeCollectiblePlistTest, RaisedLimitDoublesUntilItsTimeRunsOut)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    trees->increaseZeniumCap();
    EXPECT_TRUE(trees->getZeniumCapActive());
    EXPECT_EQ(trees->getTotalZeniumLimit(), 40);
    EXPECT_GT(trees->getZeniumCapTimeLeft(), 0);
    // This timer holds the time left and counts down, unlike the other events, whose timers count
    // up to a limit. One tick of a second brings it to 0, which restores the limit of 20.
    trees->setIncreaseZeniumCapTime(1.0f);
    trees->treeRewardTimeTick(1.0f);
    EXPECT_FALSE(trees->getZeniumCapActive());
    EXPECT_EQ(trees->getTotalZeniumLimit(), 20);
    EXPECT_EQ(events->ended, std::vector<int>{1});
}

TEST_F(TreeCollectiblePlistTest, NewDailyWindowResetsTodaysHarvest)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    trees->setZeniumRewardLimit(12);
    // A single tick as long as the whole remaining window is enough: today's harvest goes back to
    // 0 and a new window with time in it begins.
    trees->treeRewardTimeTick(trees->getTotalTimeLimit());
    EXPECT_EQ(trees->getZeniumRewardLimit(), 0);
    EXPECT_GT(trees->getTotalTimeLimit(), 0.0f);
}

TEST_F(TreeCollectiblePlistTest, LoadRestartsRunningEventsAndEndsThoseThatRanOut)
{
    TreeCollectiblePlist* trees = SharedData::getInstance()->getTreeCollectiblePlist();
    // The events are started on the game's own object to get true starting timers and limits,
    // which are then copied to a second object as a save would restore them.
    trees->activateZeniumLeak(60);
    trees->activateHighSpirit(10);
    trees->setIncreaseZeniumCapTime(5000.0f);
    // As read back from a save: timers set, flags not.
    TreeCollectiblePlist* loaded = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    loaded->setZeniumLeakTime(trees->getZeniumLeakTime());
    loaded->setZeniumLeakTimeLimit(trees->getZeniumLeakTimeLimit());
    loaded->setHighSpiritTime(trees->getHighSpiritTime());
    loaded->setHighSpiritTimeLimit(trees->getHighSpiritTimeLimit());
    loaded->setIncreaseZeniumCapTime(5000.0f);

    // Twenty minutes away. The leak goes from 1 to 1201 of 3600 and runs on, the raised limit has
    // 5000 - 1200 = 3800 left, and high spirit, with only 600 seconds in all, is over.
    loaded->minusOfflineTiming(1200.0);
    EXPECT_TRUE(loaded->getZeniumLeakActive());
    EXPECT_EQ(loaded->getZeniumLeakTime(), 1201.0f);
    EXPECT_TRUE(loaded->getZeniumCapActive());
    EXPECT_EQ(loaded->getIncreaseZeniumCapTime(), 3800.0f);
    // The doubled limit is not copied over; it is worked out again from the time that is left.
    EXPECT_EQ(loaded->getTotalZeniumLimit(), 40);
    // High spirit ran out while the game was closed.
    EXPECT_FALSE(loaded->getHighSpiritActive());
    // The recorder has been listening since SetUp, so this list and the refresh count cover the
    // two activations as well as the catch-up.
    EXPECT_EQ(events->ended, std::vector<int>{4});
    EXPECT_EQ(events->spiritRefreshes, 1);
}

TEST_F(TreeCollectiblePlistTest, ClockSetBackMovesNoTimerBack)
{
    TreeCollectiblePlist* loaded = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    loaded->setFireworkTime(100.0f);
    loaded->setFireworkTimeLimit(600.0f);
    const float window = loaded->getTotalTimeLimit();
    // A negative time away counts as none: the timer stays at 100 and the daily window keeps its
    // length. The catch-up still runs, though, and sets the firework's active flag from its timer.
    loaded->minusOfflineTiming(-7200.0);
    EXPECT_EQ(loaded->getFireworkTime(), 100.0f);
    EXPECT_TRUE(loaded->getFireworkActive());
    EXPECT_EQ(loaded->getTotalTimeLimit(), window);
}

TEST_F(TreeCollectiblePlistTest, LoadDecidesBetweenWinterAndSummer)
{
    SharedData* state = SharedData::getInstance();
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(treeTable(1, 2, {100}));
    // Winter, season 4, needs all three conditions here: at least 50 jobs found, the winter event
    // present and job 312 not yet found. Each later step takes one away or puts it back.
    state->setJobsFound(50);
    state->setHaveWinterEvent(true);
    trees->minusOfflineTiming(0.0);
    EXPECT_EQ(state->getCurrentSeason(), 4);

    // Job 312 found: summer.
    state->jobsUnlockDic->setObject(JobFound::create(), 311);
    trees->minusOfflineTiming(0.0);
    EXPECT_EQ(state->getCurrentSeason(), 3);

    state->jobsUnlockDic->removeObjectForKey(311);
    state->setJobsFound(49);
    trees->minusOfflineTiming(0.0);
    EXPECT_EQ(state->getCurrentSeason(), 3);

    // While visiting the season stays as it is.
    state->setJobsFound(50);
    state->setCurrentSeason(1);
    // Winter's conditions hold again, so without this flag the catch-up would change season 1 to
    // 4.
    engine::UserDefault::getInstance().setBoolForKey("isVisiting", true);
    trees->minusOfflineTiming(0.0);
    EXPECT_EQ(state->getCurrentSeason(), 1);
    // The flag is stored in the user defaults and not in the objects under test, so it is put back
    // by hand.
    engine::UserDefault::getInstance().setBoolForKey("isVisiting", false);
}

TEST_F(TreeCollectiblePlistTest, RegularSpinWaitRunsFourHoursThenResets)
{
    SpinRewardSystem* spins = SpinRewardSystem::createWithTable(nullptr);
    // At 0 the wait is not running, and a tick leaves it there. Only the added second starts it.
    spins->timeTick(1.0f);
    EXPECT_EQ(spins->getRegularSpinTime(), 0);
    spins->addRegularSpinTimeBy(1);
    for (int i = 0; i < 14399; ++i) {
        spins->timeTick(1.0f);
    }
    // Four hours are 14400 seconds: 1 + 14399 ticks reaches that exactly and does not reset yet.
    // The following tick passes it and returns the wait to 0, with the full time left again.
    EXPECT_EQ(spins->getRegularSpinTime(), 14400);
    spins->timeTick(1.0f);
    EXPECT_EQ(spins->getRegularSpinTime(), 0);
    EXPECT_EQ(spins->getRegularSpinTimeLeft(), 14400);

    // Five hours away with the wait at 100: reset at once.
    spins->setRegularSpinTime(100);
    // 100 + 18000 = 18100 is past 14400, so the wait is over. The surplus is dropped and not
    // carried into a new wait.
    spins->minusOfflineTiming(5 * 3600.0);
    EXPECT_EQ(spins->getRegularSpinTime(), 0);
    // A huge or negative time away neither overflows nor winds back.
    spins->setRegularSpinTime(100);
    // 1e12 seconds do not fit in an int, so the comparison with the limit has to come before any
    // conversion.
    spins->minusOfflineTiming(1e12);
    EXPECT_EQ(spins->getRegularSpinTime(), 0);
    spins->setRegularSpinTime(100);
    spins->minusOfflineTiming(-500.0);
    EXPECT_EQ(spins->getRegularSpinTime(), 100);
}

} // namespace
