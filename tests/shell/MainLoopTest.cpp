// The one-second loop's decisions: the money label, the day roll-over and
// the special-job ladder.

#include "ShellTestSupport.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/base/Array.h"
#include "progression/HeartRewardSystem.h"
#include "shell/AutosaveClock.h"
#include "shell/MainLoopRules.h"
#include "state/Constants.h"
#include "state/Utilities.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <set>

namespace {

// The rules read plain values; the pool takes the boxes they are given.
class MainLoopRulesTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
};

// One balance and the exact short text expected for it.
struct MoneyCase {
    double coins;
    const char* shown;
};

TEST_F(MainLoopRulesTest, TruncatedMoneyCutsThousandsAndMillions)
{
    // Amounts are cut and never rounded up: 999999 gives 999k and 1999999 gives 1m. There is no
    // unit above the million, so 5.0e12 becomes 5000000m.
    const MoneyCase cases[] = {
        {0, "0"},           {999, "999"},       {999.9, "999"},          {1000, "1k"},
        {12345, "12k"},     {999999, "999k"},   {1000000, "1m"},         {1999999, "1m"},
        {123456789, "123m"}, {5.0e12, "5000000m"}, // past the int range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainLoopRules::truncatedMoneyText(c.coins), c.shown) << c.coins;
    }
    // The flag chooses between the full figure with separators and the short form tested above.
    EXPECT_EQ(MainLoopRules::moneyLabelText(1234567, false), "1,234,567");
    EXPECT_EQ(MainLoopRules::moneyLabelText(1234567, true), "1m");
}

// Covers the stored backup date in its different forms: absent, zero, old, recent and not a
// number.
TEST_F(MainLoopRulesTest, DailyCheckDecidesTheDay)
{
    // A fixed moment, so the ages below are exact and the result does not depend on when the test
    // runs.
    const double now = 1773489600.0;
    // No backup yet, or a zero date: the day is new and the threshold stays 0.
    for (engine::Ref* stored : {static_cast<engine::Ref*>(nullptr),
                                static_cast<engine::Ref*>(engine::Double::create(0))}) {
        const auto day = MainLoopRules::dailyCheck(stored, now, 500, 3600);
        EXPECT_TRUE(day.newDay);
        // A first start is a new day, but there are no visits from an earlier day to clear.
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
        // The arguments are 500 seconds elapsed and 3600 left until midnight, so the threshold is
        // 500 + 3600 = 4100 on the elapsed-time scale.
        EXPECT_EQ(day.threshold, 4100);
    }
    // Something that is not a number counts as no backup.
    EXPECT_TRUE(MainLoopRules::dailyCheck(engine::String::create("x"), now, 0, 10).newDay);
}

// Builds the dictionary of known jobs in the layout the rules read: job n is stored under key n -
// 1, so 151 sits under 150. With another key the rules would take the job for undiscovered.
engine::Dictionary* discovered(std::initializer_list<int> jobs)
{
    auto* dic = engine::Dictionary::create();
    for (const int job : jobs) {
        dic->setObject(engine::Integer::create(job), job - 1);
    }
    return dic;
}

// One situation and the job it should lead to. The known list merely refers to an array that lives
// as long as the table it is written in, so a row must not be copied out of the test.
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
    // The number of missing jobs picks the rung and the population opens it: 10 people with four
    // missing, 30 with three, 45 with two. The mutant job stands apart: at 149 jobs found it
    // ignores the population and needs just its flag and not to be known yet.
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

// With nothing known and ten people, the first job is drawn at random between two.
TEST_F(MainLoopRulesTest, FirstSpecialJobIs151Or153AndOpensTheCategory)
{
    std::set<int> seen;
    for (int seed = 0; seed < 40; ++seed) {
        // Forty fixed seeds make the draws repeatable and give both results a chance to turn up.
        engine::Random::instance().seed(static_cast<std::uint64_t>(seed));
        const auto pick = MainLoopRules::pickSpecialJob(0, discovered({}), false, 4, 10);
        seen.insert(pick.job);
        EXPECT_TRUE(pick.openCategory);
    }
    // Comparing whole sets checks two things at once: both jobs do come up, and no other job ever
    // does.
    EXPECT_EQ(seen, (std::set<int>{151, 153}));
}

TEST_F(MainLoopRulesTest, DrawsPickOnlyUndiscoveredJobsAndEnd)
{
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::instance().seed(static_cast<std::uint64_t>(seed));
        // One of the two candidates is already known, so each seed must give the other.
        EXPECT_EQ(MainLoopRules::pickSpecialJob(0, discovered({153}), false, 4, 10).job, 151);
        // On the last rung 152 is the one job left to find, so the draw has to reach it whatever
        // the seed.
        EXPECT_EQ(MainLoopRules::pickSpecialJob(0, discovered({151, 153, 161}), false, 1, 60).job, 152);
    }
    // Every candidate known: the draw ends with nothing and says the rung is spent.
    const auto none = MainLoopRules::pickSpecialJob(0, discovered({151, 152, 153, 161}), false, 1, 60);
    EXPECT_EQ(none.job, 0);
    // Tells a rung with nothing left to give apart from one that is merely waiting for more
    // people, where the job is 0 as well.
    EXPECT_TRUE(none.rungSpent);
    EXPECT_FALSE(none.openCategory);
}

TEST_F(MainLoopRulesTest, CountsMissingSpecialJobs)
{
    EXPECT_EQ(MainLoopRules::countMissingSpecialJobs(discovered({})), 4);
    // Four jobs are counted: 151, 152, 153 and 161. The mutant job 154 is not among them, so
    // knowing 151, 154 and 161 leaves two missing, not one.
    EXPECT_EQ(MainLoopRules::countMissingSpecialJobs(discovered({151, 154, 161})), 2);
    // No dictionary at all counts the same as an empty one.
    EXPECT_EQ(MainLoopRules::countMissingSpecialJobs(nullptr), 4);
}

// The save rhythm over virtual seconds, with saves that record the tick
// they ran on (or write the real files where the test says so).
class AutosaveClockTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        // The clock skips its saves during the tutorial, so it has to be off for the rhythm to
        // show.
        state->setTutorialBOOL(false);
    }
    // Makes a clock whose save and backup just note the tick number. Both capture the fixture, so
    // the clock must not outlive the test.
    AutosaveClock recording()
    {
        return AutosaveClock(counters(), {[this] {
                                  // Noted before the result is returned, so failed attempts appear
                                  // in the list too.
                                  saves.push_back(ticks);
                                  return saveWorks;
                              },
                              [this] {
                                  backups.push_back(ticks);
                                  return true;
                              }});
    }
    // Plays n loop ticks, one virtual second each. Time and the tick number move on before the
    // tick runs, so the first one is recorded as 1 and sees the later time.
    void run(AutosaveClock& clock, int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::Clock::instance().advance(1.0);
            ++ticks;
            clock.tick();
        }
    }
    // Plants the date that dailyCheck reads, so it has to be called before that check.
    void setLastBackup(double seconds)
    {
        state->getMiscSaveDictionary()->setObject(engine::Double::create(seconds), MainLoopRules::LASTAUTOSAVEDATE_KEY);
    }
    // Reads 0 when no date has been stored, which the tests on failed backups use.
    double lastBackup() const
    {
        return MainLoopRules::secondsOf(state->getMiscSaveDictionary()->objectForKey(MainLoopRules::LASTAUTOSAVEDATE_KEY));
    }
    double now() const { return static_cast<double>(engine::Clock::instance().nowSeconds()); }

    // The clock works on the fixture's own variables, so the tests can watch the flag and the
    // threshold change, or set them between ticks.
    AutosaveClock::Counters counters() { return {tickCounter, dayThreshold, newDay}; }

    int tickCounter = 0;
    int dayThreshold = 0;
    bool newDay = false;
    // Counts every tick of the test and never wraps, unlike the counter handed to the clock.
    int ticks = 0;
    bool saveWorks = true;
    std::vector<int> saves;
    std::vector<int> backups;
};

TEST_F(AutosaveClockTest, SavesOnEveryThirtiethTickAndNeverInTheTutorial)
{
    // A backup ten seconds old means the day is not new, so only plain saves are expected.
    setLastBackup(now() - 10);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    run(clock, 95);
    EXPECT_EQ(saves, (std::vector<int>{30, 60, 90}));
    EXPECT_TRUE(backups.empty());

    state->setTutorialBOOL(true);
    // Runs from tick 95 to 155. The saves due at 120 and 150 fall inside the tutorial and are
    // dropped, not made up later.
    run(clock, 60);
    EXPECT_EQ(saves.size(), 3u);
    // The count still wraps during the tutorial: the next save is on time.
    state->setTutorialBOOL(false);
    // Runs to tick 185, which takes in just one multiple of thirty, 180.
    run(clock, 30);
    EXPECT_EQ(saves, (std::vector<int>{30, 60, 90, 180}));
    // Elapsed time is worked out from the clock and the game's start on each tick, also through
    // the tutorial, and not added up.
    EXPECT_DOUBLE_EQ(state->getTimeElapsed(), now() - state->getTimebegin());
}

TEST_F(AutosaveClockTest, FirstStartWritesTheBackupAtTheFirstSave)
{
    // No date has been planted, so the check finds no backup and marks the day as new.
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    EXPECT_TRUE(newDay);
    // The mark alone writes nothing; the backup waits for the first save on tick 30.
    run(clock, 29);
    EXPECT_TRUE(backups.empty());
    run(clock, 1);
    EXPECT_EQ(backups, (std::vector<int>{30}));
    EXPECT_FALSE(newDay);
    EXPECT_DOUBLE_EQ(lastBackup(), now());
    // The next day change is set anew from the moment of the backup, on the same scale as the
    // elapsed time.
    EXPECT_EQ(dayThreshold,
              static_cast<int>(SharedData::getTimeToMidnightDiff() + state->getTimeElapsed()));
    // Two more saves pass without a backup, because the flag was cleared by the first one.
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
    EXPECT_TRUE(newDay);
    // The visit records are cleared by the check itself, before a single tick; just the backup
    // waits for tick 30.
    EXPECT_FALSE(state->isFriendVisited("friend-1"));
    EXPECT_EQ(state->getDateGiftSet(), 0);
    EXPECT_EQ(state->getVisitTreeBonusZenium(), 0);
    run(clock, 30);
    EXPECT_EQ(backups, (std::vector<int>{30}));
}

TEST_F(AutosaveClockTest, TheDailyHeartTapsStartAgainWithTheNewDay)
{
    HeartRewardSystem* hearts = state->getHeartReward();
    ASSERT_NE(hearts, nullptr);
    // Uses up the whole daily allowance of forty, so the next tap must be refused.
    for (int tap = 0; tap < 40; ++tap) {
        ASSERT_TRUE(hearts->collectDailyHeart());
    }
    ASSERT_FALSE(hearts->collectDailyHeart());
    setLastBackup(now() - 86400);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    run(clock, 29);
    // The check has already marked the day as new, yet the allowance is still empty one tick
    // before the backup.
    EXPECT_EQ(hearts->dailyHeartLeft(), 0) << "the day turns with its backup";
    run(clock, 1);
    EXPECT_EQ(hearts->dailyHeartLeft(), HeartRewardSystem::MAX_HEART_DAILY_COLLECT);
    EXPECT_TRUE(hearts->collectDailyHeart());
    // 41 taps were collected, forty before the day turned and one after, and they come to 410. The
    // refused tap added nothing.
    EXPECT_EQ(hearts->getHeartPressAmount(), 410);
}

TEST_F(AutosaveClockTest, VisitingKeepsTheTreeBonus)
{
    // 90000 seconds is more than a day, so the daily resets are due and the bonus survives only
    // because the check is told that this is a visit.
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
    // The test runs ninety seconds, so it needs more than that before midnight; otherwise the day
    // would rightly turn.
    ASSERT_GT(SharedData::getTimeToMidnightDiff(), 100);
    setLastBackup(now() - 100);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    EXPECT_FALSE(newDay);
    run(clock, 90);
    // About 172800 seconds have already elapsed. A threshold holding just the time to midnight, at
    // most a day, would be passed at the first save; with the elapsed time added it still lies
    // ahead.
    EXPECT_FALSE(newDay);
    EXPECT_TRUE(backups.empty());
}

TEST_F(AutosaveClockTest, MidnightSetsTheFlagAtTheNextSaveAndTheBackupFollows)
{
    setLastBackup(now() - 100);
    AutosaveClock clock = recording();
    clock.dailyCheck(false);
    // Ten seconds before the next local midnight.
    engine::Clock::instance().advance(static_cast<double>(SharedData::getTimeToMidnightDiff()) - 10);
    // Midnight falls on about the tenth of these ticks, but the threshold is compared only when a
    // save is due, so the flag is still down at tick 29.
    run(clock, 29);
    EXPECT_FALSE(newDay);
    run(clock, 1);
    EXPECT_TRUE(newDay);
    // The save that notices midnight does not write the backup as well. It comes one round later,
    // at tick 60.
    EXPECT_TRUE(backups.empty());
    run(clock, 30);
    EXPECT_EQ(backups, (std::vector<int>{60}));
    EXPECT_FALSE(newDay);
}

TEST_F(AutosaveClockTest, AFailedSaveIsTriedAgainAndTheBackupStaysDue)
{
    // Built by hand, because here the backup has to fail along with the save, while the one in
    // recording() succeeds every time.
    AutosaveClock clock(counters(), {[this] {
                                          saves.push_back(ticks);
                                          return saveWorks;
                                      },
                                      [this] {
                                          backups.push_back(ticks);
                                          return saveWorks;
                                      }});
    clock.dailyCheck(false);
    // Both functions read this field when they are called, so changing it after the clock is made
    // still takes effect.
    saveWorks = false;
    run(clock, 60);
    EXPECT_EQ(saves, (std::vector<int>{30, 60}));
    // The backup is tried even though the save just before it failed, and a failure is tried again
    // at the next thirtieth tick, not sooner.
    EXPECT_EQ(backups, (std::vector<int>{30, 60}));
    EXPECT_TRUE(newDay);
    // No date may be written for a failed backup, or the next start would take the day as already
    // backed up.
    EXPECT_EQ(lastBackup(), 0);
    saveWorks = true;
    run(clock, 30);
    EXPECT_EQ(backups, (std::vector<int>{30, 60, 90}));
    EXPECT_FALSE(newDay);
    EXPECT_DOUBLE_EQ(lastBackup(), now());
}

// The backup written off the main thread: the day's work waits for its
// result and counts from the tick that started it.
class BackgroundBackupTest : public AutosaveClockTest {
protected:
    // Leaves the direct backup empty and supplies the one that reports later. Its callback is kept
    // in pending, so a test decides when the result arrives and what it is.
    AutosaveClock inBackground()
    {
        return AutosaveClock(counters(), {[this] {
                                              saves.push_back(ticks);
                                              return true;
                                          },
                                          {},
                                          [this](std::function<void(bool)> done) {
                                              backups.push_back(ticks);
                                              pending = std::move(done);
                                              // Says just that the backup was started; success or
                                              // failure comes through the callback.
                                              return true;
                                          },
                                          alive});
    }
    std::function<void(bool)> pending;
    // Stands for the screen that owns the counters. The clock must not keep it alive by itself,
    // since a test resets it to play a screen that has gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

TEST_F(BackgroundBackupTest, TheDaysWorkIsDoneWhenTheResultArrives)
{
    AutosaveClock clock = inBackground();
    clock.dailyCheck(false);
    run(clock, 30);
    ASSERT_EQ(backups, (std::vector<int>{30}));
    // Starting the backup settles nothing: until the result is known the day stays new and no date
    // is stored.
    EXPECT_TRUE(newDay);
    EXPECT_EQ(lastBackup(), 0);
    // Both values are taken at tick 30, before the clock moves on, because the finished work must
    // carry the time of the start and not of the answer.
    const double tick = now();
    const int threshold = static_cast<int>(SharedData::getTimeToMidnightDiff() + state->getTimeElapsed());
    // The result comes a few frames on.
    engine::Clock::instance().advance(2.0);
    pending(true);
    EXPECT_FALSE(newDay);
    EXPECT_DOUBLE_EQ(lastBackup(), tick);
    // Working the threshold out on arrival would give a smaller sum: two seconds less to midnight,
    // while the elapsed time has not been refreshed by a tick.
    EXPECT_EQ(dayThreshold, threshold);
    run(clock, 60);
    EXPECT_EQ(backups.size(), 1u);
}

TEST_F(BackgroundBackupTest, AFailedBackupStaysDueAndAGoneScreenKeepsOnlyTheStatesPart)
{
    AutosaveClock clock = inBackground();
    clock.dailyCheck(false);
    run(clock, 30);
    // A failed result leaves the flag up, so the save at tick 60 starts the backup again.
    pending(false);
    EXPECT_TRUE(newDay);
    EXPECT_EQ(lastBackup(), 0);
    run(clock, 30);
    ASSERT_EQ(backups, (std::vector<int>{30, 60}));

    // The screen that counted the ticks went away before the result.
    const double tick = now();
    // A value the clock would not produce, so any write to the threshold after the screen has gone
    // would show.
    dayThreshold = -1;
    alive.reset();
    pending(true);
    // The date belongs to the saved state and is still recorded. The flag and the threshold belong
    // to the screen that went away and must stay untouched.
    EXPECT_DOUBLE_EQ(lastBackup(), tick);
    EXPECT_TRUE(newDay);
    EXPECT_EQ(dayThreshold, -1);
}

TEST_F(AutosaveClockTest, WritesTheGameFiles)
{
    const std::string main = constants::savePath();
    const std::string backup = constants::writablePath() + constants::BACKUP_SAVE_NAME;
    std::filesystem::remove(main);
    std::filesystem::remove(backup);
    // Uses the real save functions. No backup date is stored, so the first save on tick 30 has to
    // write both files.
    AutosaveClock clock(counters(), {[] { return Utilities::saveGame(); }, [] { return Utilities::autosaveGame(); }});
    clock.dailyCheck(false);
    run(clock, 30);
    EXPECT_TRUE(std::filesystem::exists(main));
    EXPECT_TRUE(std::filesystem::exists(backup));
    std::filesystem::remove(main);
    std::filesystem::remove(backup);
}

} // namespace

// The loop and the switch on the city screen itself.
#include "MainGameLayerTestSupport.h"
#include "engine/render/LabelTTF.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupSwitchTable.h"
#include "ui/PopupUIBase.h"

namespace {

// Runs the same rhythm through a real city screen, where step() moves the loop, and swaps in
// simple popups to test the switch.
class CityLoopTest : public citytest::CityTest {
protected:
    void TearDown() override
    {
        // The makers are held by the switch table and not by the screen, so they have to be
        // cleared or the next test would open these plain frames.
        PopupSwitchTable::clearMakers();
        CityTest::TearDown();
    }
    bool saveFileExists() const { return std::filesystem::exists(constants::savePath()); }
    void removeSaveFile() const { std::filesystem::remove(constants::savePath()); }
    // Every id opens a plain popup frame.
    void buildScreens(std::initializer_list<int> ids)
    {
        for (const int id : ids) {
            PopupSwitchTable::setMaker(static_cast<PopupId>(id), [](const PopupSwitchTable::Row& row, engine::Ref*,
                                              PopupUIBaseDelegate* delegate) -> engine::Node* {
                auto* popup = PopupUIBase::createPopup(row.type, row.showBack, delegate);
                // Puts the id into the tag, which lets shownId() tell which popup is open by
                // subtracting 1000 again.
                popup->setTag(1000 + toInt(row.id));
                return popup;
            });
        }
    }
    int shownId() const { return city->getPopupLayer() ? city->getPopupLayer()->getTag() - 1000 : -1; }
};

TEST_F(CityLoopTest, SavesOnTicksThirtySixtyAndNinety)
{
    removeSaveFile();
    for (int n = 0; n < 3; ++n) {
        // Stops just short of the thirtieth tick, and the two short steps below carry it over. A
        // round takes 30.1 seconds, so the third check stands at 89.7, still before tick 90.
        step(29.5);
        EXPECT_FALSE(saveFileExists()) << n;
        step(0.5);
        step(0.1);
        EXPECT_TRUE(saveFileExists()) << n;
        // Removed so the next round has to write the file again to pass.
        removeSaveFile();
    }
}

TEST_F(CityLoopTest, AFirstCityWritesItsDailyBackupAtTheFirstSave)
{
    const std::string backup = constants::writablePath() + constants::BACKUP_SAVE_NAME;
    std::filesystem::remove(backup);
    // At 29.5 seconds nothing is due yet; the next 0.6 seconds take in the first save.
    step(29.5);
    EXPECT_FALSE(std::filesystem::exists(backup));
    step(0.6);
    EXPECT_TRUE(std::filesystem::exists(backup));
    auto* misc = SharedData::getInstance()->getMiscSaveDictionary();
    EXPECT_GT(MainLoopRules::secondsOf(misc->objectForKey(MainLoopRules::LASTAUTOSAVEDATE_KEY)), 0);
    // A city screen built again the same day does not write another.
    std::filesystem::remove(backup);
    rebuildCity();
    // Long enough for two saves on the new screen. The backup date lies in the game state and not
    // in the layer, so the rebuilt screen finds the day already done.
    step(60.5);
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(CityLoopTest, TheCitysTickRunsOnceASecondForTheScreenShowingItAndWaitsWhileItIsAway)
{
    // The news time grows by one with each city tick, so it serves as a tick counter here.
    const float news = game()->getEmergencyNewsTime();
    step(5);
    EXPECT_FLOAT_EQ(game()->getEmergencyNewsTime(), news + 5);
    // A screen built again takes the tick over: still one a second.
    rebuildCity();
    step(5);
    // If the replaced screen went on ticking, these five seconds would add ten and not five.
    EXPECT_FLOAT_EQ(game()->getEmergencyNewsTime(), news + 10);
    // Off the scene its frames are not counted; back on, the count goes on.
    city->retain();
    // Removed without cleanup, so its scheduled tick stays and merely pauses. The extra reference
    // keeps the layer alive until the scene holds it again.
    city->removeFromParentAndCleanup(false);
    step(3);
    EXPECT_FLOAT_EQ(game()->getEmergencyNewsTime(), news + 10);
    scene->addChild(city);
    city->release();
    step(5);
    EXPECT_FLOAT_EQ(game()->getEmergencyNewsTime(), news + 15);
}

TEST_F(CityLoopTest, SavesNothingDuringTheTutorial)
{
    SharedData::getInstance()->setTutorialBOOL(true);
    removeSaveFile();
    // Long enough to pass three save ticks, at 30, 60 and 90 seconds.
    step(95);
    EXPECT_FALSE(saveFileExists());
}

TEST_F(CityLoopTest, WantedTouchIsAppliedOnTheNextTick)
{
    // Lets the loop tick once, so the touch state wanted at the start has been applied before the
    // test changes it.
    step(1.1);
    ASSERT_TRUE(MainGameLayer::isTouchApplied());
    MainGameLayer::disableTouch();
    // disableTouch() records a wish and nothing more; the applied state follows on the loop's next
    // tick.
    EXPECT_TRUE(MainGameLayer::isTouchApplied());
    step(1.0);
    EXPECT_FALSE(MainGameLayer::isTouchApplied());
    // Off and on again within a tick leaves it as it was.
    MainGameLayer::enableTouch();
    // These three steps add up to 1.1 seconds and take in one tick, which finds the last wish,
    // touch on.
    step(0.3);
    MainGameLayer::disableTouch();
    step(0.3);
    MainGameLayer::enableTouch();
    step(0.5);
    EXPECT_TRUE(MainGameLayer::isTouchApplied());
}

TEST_F(CityLoopTest, LabelsFollowTheBalancesOnTheNextTick)
{
    SharedData* game = SharedData::getInstance();
    game->setTruncateMoney(true);
    // Gains just the difference, so the balance is exactly 999999 whatever the city started with.
    game->gainMoney(999999 - game->getMoney(), false);
    step(1.1);
    EXPECT_EQ(city->getMoneyLabel()->getString(), "999k");
    game->setTruncateMoney(false);
    step(1.0);
    EXPECT_EQ(city->getMoneyLabel()->getString(), "999,999");

    game->gainBux(1234, false);
    step(1.0);
    EXPECT_EQ(city->getZeniumLabel()->getString(), SharedData::formatThousands(game->getBux()) + "u");

    // The badge changes only on a tick on which jobs found changed.
    game->getJobsNewInGalleryDic()->setObject(engine::Integer::create(3), 2);
    // The new entry alone must not bring up the badge; the loop looks at the jobs-found count to
    // decide whether to refresh it.
    step(1.0);
    EXPECT_FALSE(city->getNewJobNotification()->isVisible());
    game->setJobsFound(game->getJobsFound() + 1);
    step(1.0);
    EXPECT_TRUE(city->getNewJobNotification()->isVisible());
    // The badge shows how many entries the dictionary has, not the value stored in them.
    EXPECT_EQ(city->getNewJobCountLabel()->getString(),
              std::to_string(game->getJobsNewInGalleryDic()->count()));
}

// The money label is rewritten every second, but its text is drawn again
// only on a second in which the balance shown changed.
TEST_F(CityLoopTest, MoneyLabelIsDrawnAgainOnlyWhenItsTextChanges)
{
    SharedData* game = SharedData::getInstance();
    // The first tick rewrites the opening text in the loop's own format, so it must be over before
    // redraws are counted.
    step(1.1);
    engine::LabelTTF* label = city->getMoneyLabel();
    const unsigned int drawn = label->getRenderCount();
    const double money = game->getMoney();
    step(3.0);
    // Income during these seconds would be a fair reason to redraw, so the test first makes sure
    // that there was none.
    ASSERT_EQ(game->getMoney(), money);
    EXPECT_EQ(label->getRenderCount(), drawn);
    game->gainMoney(7, false);
    step(1.0);
    EXPECT_EQ(label->getRenderCount(), drawn + 1);
    step(2.0);
    // Two further ticks with an unchanged balance add no redraw.
    EXPECT_EQ(label->getRenderCount(), drawn + 1);
}

TEST_F(CityLoopTest, SwitchOpensOnePopupAtATimeOnTheCity)
{
    buildScreens({0, 5});
    city->switchPopupLayers(PopupId::BuildMenu, nullptr);
    // Asked for straight after the first, this one is ignored and the build menu stays. After the
    // 0.2 second step below the same request is accepted and replaces it.
    city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    EXPECT_EQ(shownId(), 0);
    EXPECT_EQ(city->getPopupLayer()->getParent(), city);
    EXPECT_EQ(city->getPopupLayer()->getZOrder(), MainGameLayer::kPopupZ);
    EXPECT_TRUE(city->getGameUIPopUp());
    // An open popup takes touch away from the city, and closing it has to give it back.
    EXPECT_FALSE(MainGameLayer::isTouchWanted());
    step(0.2);
    city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    EXPECT_EQ(shownId(), 5);
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 5);

    // The popup closes itself, and through its delegate the city must drop its pointer, clear the
    // popup flag, want touch again and return to page 0.
    static_cast<PopupUIBase*>(city->getPopupLayer())->closeSelf();
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_FALSE(city->getGameUIPopUp());
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 0);
}

TEST_F(CityLoopTest, PopupsWithoutTheirScreenLeaveTheCityAsItWas)
{
    step(0.2);
    // A listed popup whose screen is taken out of the switch for the test.
    const PopupSwitchTable::Maker* installed = PopupSwitchTable::maker(PopupId::GuestList);
    // Copied before the entry is replaced, because the pointer refers to the maker held in the
    // table.
    const PopupSwitchTable::Maker kept = installed ? *installed : PopupSwitchTable::Maker();
    PopupSwitchTable::setMaker(PopupId::GuestList, PopupSwitchTable::Maker());
    city->switchPopupLayers(PopupId::GuestList, nullptr);
    // Put back before the checks, so a failing one cannot leave the table without this screen.
    PopupSwitchTable::setMaker(PopupId::GuestList, kept);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_FALSE(city->getGameUIPopUp());
    // The switch must not leave touch off when no popup came up, or nothing on the screen could
    // turn it on again.
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
    // An unlisted id hands the screen back too.
    city->switchPopupLayers(PopupId::Unlisted, nullptr);
    EXPECT_FALSE(city->getGameUIPopUp());
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
}

} // namespace
