// The one-second loop's decisions: the money label, the day roll-over and
// the special-job ladder.

#include "ShellTestSupport.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/base/Array.h"
#include "engine/services/NotificationCenter.h"
#include "shell/AutosaveClock.h"
#include "shell/MainLoopRules.h"
#include "state/Constants.h"
#include "state/Utilities.h"

#include <filesystem>
#include <vector>

#include <set>

namespace {

// The rules read plain values; the pool takes the boxes they are given.
class MainLoopRulesTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
};

struct MoneyCase {
    double coins;
    const char* shown;
};

TEST_F(MainLoopRulesTest, TruncatedMoneyCutsThousandsAndMillions)
{
    const MoneyCase cases[] = {
        {0, "0"},           {999, "999"},       {999.9, "999"},          {1000, "1k"},
        {12345, "12k"},     {999999, "999k"},   {1000000, "1m"},         {1999999, "1m"},
        {123456789, "123m"}, {5.0e12, "5000000m"}, // past the int range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainLoopRules::truncatedMoneyText(c.coins), c.shown) << c.coins;
    }
    EXPECT_EQ(MainLoopRules::moneyLabelText(1234567, false), "1,234,567");
    EXPECT_EQ(MainLoopRules::moneyLabelText(1234567, true), "1m");
}

TEST_F(MainLoopRulesTest, DailyCheckDecidesTheDay)
{
    const double now = 1773489600.0;
    // No backup yet, or a zero date: the day is new and the threshold stays 0.
    for (engine::Ref* stored : {static_cast<engine::Ref*>(nullptr),
                                static_cast<engine::Ref*>(engine::Double::create(0))}) {
        const auto day = MainLoopRules::dailyCheck(stored, now, 500, 3600);
        EXPECT_TRUE(day.newDay);
        EXPECT_FALSE(day.resetVisits);
        EXPECT_EQ(day.threshold, 0);
    }
    // A backup a day or more old: new day and the daily resets.
    for (const double age : {86400.0, 200000.0}) {
        const auto day = MainLoopRules::dailyCheck(engine::Double::create(now - age), now, 500, 3600);
        EXPECT_TRUE(day.newDay);
        EXPECT_TRUE(day.resetVisits);
    }
    // A recent backup: the next midnight, measured on the elapsed time as the
    // loop compares it (an integer entry from an older save reads the same).
    for (engine::Ref* stored : {static_cast<engine::Ref*>(engine::Double::create(now - 100)),
                                static_cast<engine::Ref*>(engine::Integer::create(static_cast<int>(now - 100)))}) {
        const auto day = MainLoopRules::dailyCheck(stored, now, 500, 3600);
        EXPECT_FALSE(day.newDay);
        EXPECT_EQ(day.threshold, 4100);
    }
    // Something that is not a number counts as no backup.
    EXPECT_TRUE(MainLoopRules::dailyCheck(engine::String::create("x"), now, 0, 10).newDay);
}

engine::Dictionary* discovered(std::initializer_list<int> jobs)
{
    auto* dic = engine::Dictionary::create();
    for (const int job : jobs) {
        dic->setObject(engine::Integer::create(job), job - 1);
    }
    return dic;
}

struct LadderCase {
    const char* name;
    int jobsFound;
    std::initializer_list<int> known;
    bool mutant;
    int missing;
    int population;
    int job; // 0: none; -1: a draw, checked separately
};

TEST_F(MainLoopRulesTest, SpecialJobLadder)
{
    const LadderCase cases[] = {
        {"nothing below ten clones", 5, {}, false, 4, 9, 0},
        {"152 needs thirty", 5, {151}, false, 3, 29, 0},
        {"152 above 29", 5, {151}, false, 3, 30, 152},
        {"161 needs 45", 5, {151, 152}, false, 2, 44, 0},
        {"161 above 44", 5, {151, 152}, false, 2, 45, 161},
        {"161 first of the last rung", 5, {151, 152}, false, 1, 60, 161},
        {"the last one of 151 and 153", 5, {151, 152, 161}, false, 1, 60, 153},
        {"mutant job", 149, {}, true, 4, 0, 154},
        {"mutant needs the flag", 149, {}, false, 4, 0, 0},
        {"mutant only once", 150, {154}, true, 0, 100, 0},
        {"a rung used up", 5, {151, 152, 153, 161}, false, 1, 60, 0},
        {"the count disagrees with the dictionary", 5, {151, 153}, false, 4, 10, 0},
    };
    for (const auto& c : cases) {
        const auto pick =
            MainLoopRules::pickSpecialJob(c.jobsFound, discovered(c.known), c.mutant, c.missing, c.population);
        EXPECT_EQ(pick.job, c.job) << c.name;
    }
}

TEST_F(MainLoopRulesTest, FirstSpecialJobIs151Or153AndOpensTheCategory)
{
    std::set<int> seen;
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::instance().seed(static_cast<std::uint64_t>(seed));
        const auto pick = MainLoopRules::pickSpecialJob(0, discovered({}), false, 4, 10);
        seen.insert(pick.job);
        EXPECT_TRUE(pick.openCategory);
    }
    EXPECT_EQ(seen, (std::set<int>{151, 153}));
}

TEST_F(MainLoopRulesTest, DrawsPickOnlyUndiscoveredJobsAndEnd)
{
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::instance().seed(static_cast<std::uint64_t>(seed));
        EXPECT_EQ(MainLoopRules::pickSpecialJob(0, discovered({153}), false, 4, 10).job, 151);
        EXPECT_EQ(MainLoopRules::pickSpecialJob(0, discovered({151, 153, 161}), false, 1, 60).job, 152);
    }
    // Every candidate known: the draw ends with nothing and says the rung is spent.
    const auto none = MainLoopRules::pickSpecialJob(0, discovered({151, 152, 153, 161}), false, 1, 60);
    EXPECT_EQ(none.job, 0);
    EXPECT_TRUE(none.rungSpent);
    EXPECT_FALSE(none.openCategory);
}

TEST_F(MainLoopRulesTest, CountsMissingSpecialJobs)
{
    EXPECT_EQ(MainLoopRules::countMissingSpecialJobs(discovered({})), 4);
    EXPECT_EQ(MainLoopRules::countMissingSpecialJobs(discovered({151, 154, 161})), 2);
    EXPECT_EQ(MainLoopRules::countMissingSpecialJobs(nullptr), 4);
}

// Counts the general alerts posted.
class AlertCounter : public engine::Ref {
public:
    AlertCounter()
    {
        engine::NotificationCenter::getInstance().addObserver(
            this, [this](engine::Ref*) { ++count; }, "addGeneralAlertWithMessage");
    }
    ~AlertCounter() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }
    int count = 0;
};

// The save rhythm over virtual seconds, with saves that record the tick
// they ran on (or write the real files where the test says so).
class AutosaveClockTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        state->setTutorialBOOL(false);
    }
    AutosaveClock recording()
    {
        return AutosaveClock({[this] {
                                  saves.push_back(ticks);
                                  return saveWorks;
                              },
                              [this] {
                                  backups.push_back(ticks);
                                  return true;
                              }});
    }
    void run(AutosaveClock& clock, int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::Clock::instance().advance(1.0);
            ++ticks;
            clock.tick();
        }
    }
    void setLastBackup(double seconds)
    {
        state->getMiscSaveDictionary()->setObject(engine::Double::create(seconds), MainLoopRules::LASTAUTOSAVEDATE_KEY);
    }
    double lastBackup() const
    {
        return MainLoopRules::secondsOf(state->getMiscSaveDictionary()->objectForKey(MainLoopRules::LASTAUTOSAVEDATE_KEY));
    }
    double now() const { return static_cast<double>(engine::Clock::instance().nowSeconds()); }

    int ticks = 0;
    bool saveWorks = true;
    std::vector<int> saves;
    std::vector<int> backups;
};

TEST_F(AutosaveClockTest, SavesOnEveryThirtiethTickAndNeverInTheTutorial)
{
    setLastBackup(now() - 10);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    run(clock, 95);
    EXPECT_EQ(saves, (std::vector<int>{30, 60, 90}));
    EXPECT_TRUE(backups.empty());

    state->setTutorialBOOL(true);
    run(clock, 60);
    EXPECT_EQ(saves.size(), 3u);
    // The count still wraps during the tutorial: the next save is on time.
    state->setTutorialBOOL(false);
    run(clock, 30);
    EXPECT_EQ(saves, (std::vector<int>{30, 60, 90, 180}));
    EXPECT_DOUBLE_EQ(state->getTimeElapsed(), now() - state->getTimebegin());
}

TEST_F(AutosaveClockTest, FirstStartWritesTheBackupAtTheFirstSave)
{
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    EXPECT_TRUE(clock.isNewDay());
    run(clock, 29);
    EXPECT_TRUE(backups.empty());
    run(clock, 1);
    EXPECT_EQ(backups, (std::vector<int>{30}));
    EXPECT_FALSE(clock.isNewDay());
    EXPECT_DOUBLE_EQ(lastBackup(), now());
    EXPECT_EQ(clock.getDayThreshold(),
              static_cast<int>(SharedData::getTimeToMidnightDiff() + state->getTimeElapsed()));
    run(clock, 60);
    EXPECT_EQ(backups.size(), 1u);
}

TEST_F(AutosaveClockTest, ADayOldBackupIsRenewedAndTheVisitRecordsCleared)
{
    setLastBackup(now() - 86400);
    state->addUIDToFriendsVisitedArray("friend-1");
    state->setDateGiftSet(20260313);
    state->setVisitTreeBonusZenium(3);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    EXPECT_TRUE(clock.isNewDay());
    EXPECT_FALSE(state->isFriendVisited("friend-1"));
    EXPECT_EQ(state->getDateGiftSet(), 0);
    EXPECT_EQ(state->getVisitTreeBonusZenium(), 0);
    run(clock, 30);
    EXPECT_EQ(backups, (std::vector<int>{30}));
}

TEST_F(AutosaveClockTest, VisitingKeepsTheTreeBonus)
{
    setLastBackup(now() - 90000);
    state->setVisitTreeBonusZenium(3);
    AutosaveClock clock = recording();
    clock.dailyCheck(true);
    EXPECT_EQ(state->getVisitTreeBonusZenium(), 3);
}

TEST_F(AutosaveClockTest, RebuiltScreenDoesNotTurnTheDayEarly)
{
    // A game begun hours ago: the threshold must count from the game's
    // start as the loop's comparison does.
    state->setTimebegin(now() - 2 * 86400);
    ASSERT_GT(SharedData::getTimeToMidnightDiff(), 100);
    setLastBackup(now() - 100);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    EXPECT_FALSE(clock.isNewDay());
    run(clock, 90);
    EXPECT_FALSE(clock.isNewDay());
    EXPECT_TRUE(backups.empty());
}

TEST_F(AutosaveClockTest, MidnightSetsTheFlagAtTheNextSaveAndTheBackupFollows)
{
    setLastBackup(now() - 100);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    // Ten seconds before the next local midnight.
    engine::Clock::instance().advance(static_cast<double>(SharedData::getTimeToMidnightDiff()) - 10);
    run(clock, 29);
    EXPECT_FALSE(clock.isNewDay());
    run(clock, 1);
    EXPECT_TRUE(clock.isNewDay());
    EXPECT_TRUE(backups.empty());
    run(clock, 30);
    EXPECT_EQ(backups, (std::vector<int>{60}));
    EXPECT_FALSE(clock.isNewDay());
}

TEST_F(AutosaveClockTest, AFailedSaveIsReportedOnceAndRetried)
{
    setLastBackup(now() - 10);
    AlertCounter alerts;
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    saveWorks = false;
    run(clock, 90);
    EXPECT_EQ(saves, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(alerts.count, 1);
    saveWorks = true;
    run(clock, 30);
    saveWorks = false;
    run(clock, 30);
    EXPECT_EQ(alerts.count, 2);
}

TEST_F(AutosaveClockTest, WritesTheGameFiles)
{
    const std::string main = constants::savePath();
    const std::string backup = constants::writablePath() + constants::BACKUP_SAVE_NAME;
    std::filesystem::remove(main);
    std::filesystem::remove(backup);
    AutosaveClock clock;
    clock.dailyCheck(false);
    run(clock, 30);
    EXPECT_TRUE(std::filesystem::exists(main));
    EXPECT_TRUE(std::filesystem::exists(backup));
    std::filesystem::remove(main);
    std::filesystem::remove(backup);
}

} // namespace
