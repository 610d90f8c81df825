// The achievements' rules on the game state alone: a value turned into a
// percent of its achievement's target (truncated, capped, an empty target
// never divided by), the unlock announced once and its reward left
// waiting, what each counter and one-time action completes, and the full
// recount from a city's found jobs, clones, land and systems, run at most
// once a frame.

#include "support/GameTest.h"

#include "city/ExpandTerrainPlist.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "state/JobFound.h"
#include "state/SharedData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Shared ground for these tests: a freshly reset achievement system, and a listener that appends
// each announced id to a vector. Tests compare that whole vector, so a missing, repeated or
// misordered announcement fails as surely as a wrong percent.
class AchievementRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        achievements = state->getAchievementSys();
        // The reset comes before the listener is registered, so nothing it might post can end up
        // in the recorded ids.
        achievements->resetAchievement();
        listener = engine::Node::create();
        // The fixture keeps its own reference until TearDown, because the raw pointer is needed
        // again there to unregister.
        listener->retain();
        engine::NotificationCenter::getInstance().addObserver(
            listener,
            [this](engine::Ref* object) {
                // A notification that carries something other than an Integer is recorded as -1,
                // which no test expects, so a wrong payload shows up as a failed comparison and
                // not as a null read.
                auto* id = engine::dynamicCast<engine::Integer>(object);
                announced.push_back(id ? id->getValue() : -1);
            },
            "achievementUnlock");
    }
    void TearDown() override
    {
        // The frame counter is static and outlives the fixture. One test installs a lambda that
        // refers to its own local variable, so it has to be cleared here before another test can
        // call it.
        AchievementSystem::setFrameCounter(nullptr);
        // Unregister before releasing: the callback captures this fixture, and the node is the key
        // by which it is found.
        engine::NotificationCenter::getInstance().removeObserver(listener, "achievementUnlock");
        listener->release();
        FreshGameTest::TearDown();
    }
    // Gives -1000 when no percent is stored. A plain -1 or 0 would not do, since 0 is a percent
    // that can be stored and values below zero occur too, such as -60.
    int percentOf(int id) const
    {
        auto* percent =
            engine::dynamicCast<engine::Integer>(achievements->getAchievementProgressDict()->objectForKey(id));
        return percent ? percent->getValue() : -1000;
    }
    // A table of achievements 1 to 77 whose rewards are given, the rest none.
    static engine::Dictionary* tableWithRewards(const std::vector<std::pair<int, const char*>>& rewards)
    {
        auto* table = engine::Dictionary::create();
        table->setObject(engine::String::create("Locked"), "Locked Image");
        for (int id = 1; id <= 77; ++id) {
            // Each id gets an entry here, because the reward loop below uses its looked-up entry
            // unchecked. Ids passed in the rewards must therefore lie between 1 and 77.
            auto* entry = engine::Dictionary::create();
            entry->setObject(engine::String::create("Badge " + std::to_string(id)), "Name");
            table->setObject(entry, std::to_string(id));
        }
        // The reward is stored as text, which lets a test supply "0" or a word as well as a
        // number. Ids not listed have no Zenium key at all.
        for (const auto& [id, zenium] : rewards) {
            engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(id)))
                ->setObject(engine::String::create(zenium), "Zenium");
        }
        return table;
    }

    AchievementSystem* achievements = nullptr;
    engine::Node* listener = nullptr;
    std::vector<int> announced;
};

// Used by two tests. The recount test compares only id and percent; there the value just shows the
// count from which the percent comes.
struct PercentCase {
    int id;
    int value;
    int percent;
};

TEST_F(AchievementRulesTest, APercentIsTheValueOverTheTargetTruncatedAndCappedAtAHundred)
{
    // The id 40 row is the one that separates truncating from rounding: 6 of 7 is 85.7, which
    // would round to 86. For id 70 the target is 5, so -3 gives -60.
    const PercentCase cases[] = {
        {8, 149, 99},       // 99.33: truncated, still locked
        {31, 7, 35},        // 7 of 20
        {40, 6, 85},        // 85.7 of 7
        {58, 19, 95},
        {62, 59, 98},       // 98.3 of 60
        {49, 1000000, 100}, // far above: exactly 100
        {76, 0, 0},
        {70, -3, -60}, // nothing clamps below; it stays locked
    };
    for (const PercentCase& c : cases) {
        achievements->checkCondition(c.id, c.value);
        EXPECT_EQ(percentOf(c.id), c.percent) << "achievement " << c.id << " with " << c.value;
        // Unlocked must mean exactly 100, so 99 and 98 stay locked however close they are.
        EXPECT_EQ(achievements->isAchievementUnlock(c.id), c.percent == 100) << c.id;
    }
    EXPECT_EQ(announced, std::vector<int>{49});
}

TEST_F(AchievementRulesTest, AnUnlockIsKeptAndAnnouncedOnce)
{
    achievements->checkCondition(8, 150);
    EXPECT_EQ(percentOf(8), 100);
    EXPECT_EQ(achievements->getLastUnlockedId(), 8);
    // A lower value after the unlock must not pull the percent back: 10 of 150 would be 6. The
    // next call reaches the target again and must stay silent.
    achievements->checkCondition(8, 10);
    achievements->checkCondition(8, 150);
    EXPECT_EQ(percentOf(8), 100);
    EXPECT_EQ(announced, std::vector<int>{8});
}

TEST_F(AchievementRulesTest, AnEmptyAnimalTierIsReachedByAnyAnimalAndNeverDividedBy)
{
    // Hearts without an animal table: every tier is empty.
    state->setHeartReward(HeartRewardSystem::createWithTables(nullptr, nullptr, nullptr));
    // Achievement 44 takes its target from tier 5, so the test is only meaningful while that tier
    // is empty; it stops here otherwise.
    ASSERT_EQ(state->getHeartReward()->getAnimalTierCount(5), 0);
    // Nothing out of nothing counts as 0 percent and stays locked, while a single animal, below,
    // goes straight to 100.
    achievements->checkCondition(44, 0);
    EXPECT_EQ(percentOf(44), 0);
    EXPECT_FALSE(achievements->isAchievementUnlock(44));
    achievements->checkCondition(44, 1);
    EXPECT_EQ(percentOf(44), 100);
    EXPECT_EQ(announced, std::vector<int>{44});
    // A tier with animals divides as any other target does.
    state->setHeartReward(HeartRewardSystem::create());
    const int tier1 = state->getHeartReward()->getAnimalTierCount(1);
    // At least two animals are needed so that one fewer is neither zero nor the full target.
    ASSERT_GT(tier1, 1);
    achievements->checkCondition(10, tier1 - 1);
    // The expected value is worked out in float, dividing first and then scaling. Another order or
    // integer arithmetic could truncate to a neighbouring percent.
    EXPECT_EQ(percentOf(10), static_cast<int>(static_cast<float>(tier1 - 1) / tier1 * 100.0f));
}

TEST_F(AchievementRulesTest, AnUnlockWithZeniumLeavesItsRewardWaitingUntilItIsClaimed)
{
    // A separate system is built so that the test controls the rewards: one that pays, one of zero
    // and one that is not a number.
    AchievementSystem* own = AchievementSystem::createWithTable(tableWithRewards({{28, "5"}, {30, "0"}, {31, "lots"}}), 300);
    own->addUpgradeBuildingAmountBy(1);
    EXPECT_TRUE(own->isAchievementUnlock(28));
    // False means a reward is waiting. True covers both a reward already collected and one that
    // never existed, which is why ids 30 and 31 below report true although nobody claimed them.
    EXPECT_FALSE(own->isRewardClaim(28));
    own->removeClaim(28);
    EXPECT_TRUE(own->isRewardClaim(28));
    // One addition of 20 passes both targets, 1 and 20, so a single step has to complete two
    // achievements.
    own->addMineZeniumAmountBy(20);
    EXPECT_TRUE(own->isAchievementUnlock(30));
    EXPECT_TRUE(own->isAchievementUnlock(31));
    EXPECT_TRUE(own->isRewardClaim(30)) << "Zenium 0 pays nothing";
    EXPECT_TRUE(own->isRewardClaim(31)) << "a Zenium that is no number pays nothing";
    // The dictionary lists only waiting rewards: 28 was taken out by its claim, and 30 and 31 were
    // never put in.
    EXPECT_EQ(own->getRewardClaimDict()->count(), 0u);
}

TEST_F(AchievementRulesTest, DictionariesTakenAwayAreMadeAgainRatherThanReadThroughNothing)
{
    AchievementSystem* own = AchievementSystem::createWithTable(tableWithRewards({{28, "5"}}), 300);
    own->setAchievementProgressDict(nullptr);
    own->setRewardClaimDict(nullptr);
    // With no dictionaries the queries fall back to locked and to nothing waiting.
    EXPECT_FALSE(own->isAchievementUnlock(28));
    EXPECT_TRUE(own->isRewardClaim(28));
    // Reset and claim are called with nothing to work on and must cope. By the unlock that
    // follows, both dictionaries have to exist again, since one stores the percent and the other
    // the waiting reward.
    own->resetAchievement();
    own->removeClaim(28);
    own->addUpgradeBuildingAmountBy(1);
    EXPECT_TRUE(own->isAchievementUnlock(28));
    EXPECT_FALSE(own->isRewardClaim(28));
}

TEST_F(AchievementRulesTest, AchievementFiftyNineNeedsTheJobsTableLessFifteenAtLevelThree)
{
    AchievementSystem* own = AchievementSystem::createWithTable(tableWithRewards({}), 300);
    // The table size given is 300, so the target is 300 - 15 = 285. After 284 clones the percent
    // is 99.6, truncated to 99 and still locked; the next clone completes it.
    for (int i = 0; i < 284; ++i) {
        own->addBuiltTier3Clone();
    }
    EXPECT_FALSE(own->isAchievementUnlock(59));
    EXPECT_TRUE(own->isAchievementUnlock(58));
    own->addBuiltTier3Clone();
    EXPECT_TRUE(own->isAchievementUnlock(59));
}

struct CounterCase {
    const char* name;
    std::function<void(AchievementSystem*)> once; // one step of the counter
    std::function<int(const AchievementSystem*)> counter;
    // This is the change seen through the getter, which can differ from the argument. Fireworks
    // add 7.5 but count 7 each time: eight steps make 56 and the ninth 63, past the target of 60.
    // With the halves kept, eight steps would already reach 60.
    int step;                // what one step adds
    std::vector<int> ids;    // the achievements it checks
    // Parallel to ids and counted from the start of the case, not from the previous achievement,
    // so the numbers must ascend.
    std::vector<int> steps;  // steps each needs
};

TEST_F(AchievementRulesTest, EachCounterAddsAndCompletesItsAchievementsAtTheirTargets)
{
    using A = AchievementSystem;
    const CounterCase cases[] = {
        {"upgrades", [](A* a) { a->addUpgradeBuildingAmountBy(1); }, &A::getUpgradeBuildingAmount, 1, {28, 29}, {1, 50}},
        {"Zenium mined", [](A* a) { a->addMineZeniumAmountBy(1); }, &A::getMineZeniumAmount, 1, {30, 31}, {1, 20}},
        {"research", [](A* a) { a->addAccelResearchAmountBy(1); }, &A::getAccelResearchAmount, 1, {37, 38}, {1, 50}},
        {"heart system", [](A* a) { a->addUpgradeHeartSystemAmountBy(1); }, &A::getUpgradeHeartSystemAmount, 1,
         {39, 40}, {1, 7}},
        {"shares", [](A* a) { a->addFbShareAmountBy(1); }, &A::getFbShareAmount, 1, {26, 27}, {1, 10}},
        {"secret jobs", [](A* a) { a->addSecretJobAmountBy(1); }, &A::getSecretJobAmount, 1, {47, 48}, {1, 14}},
        {"arcade", [](A* a) { a->addArcadeSpinAmountBy(1); }, &A::getArcadeSpinAmount, 1, {49, 50}, {5, 100}},
        {"tier 2", [](A* a) { a->addBuiltTier2Clone(); }, &A::getNumTier2CloneBuilt, 1, {57}, {20}},
        {"altar", [](A* a) { a->addAltarUse(); }, &A::getAltarUseCount, 1, {60, 61}, {1, 5}},
        {"fireworks", [](A* a) { a->addSkyFireworkTimeBy(7.5f); }, &A::getSkyFireworksTime, 7, {62}, {9}},
        {"water", [](A* a) { a->addBuiltWaterTileBy(2); }, &A::getNumWaterTilesBuilt, 2, {63}, {5}},
        {"grass", [](A* a) { a->addBuiltGrassTileBy(5); }, &A::getNumGrassTilesBuilt, 5, {64}, {2}},
        {"casino", [](A* a) { a->addCasinoSpin(); }, &A::getCasinoSpinCount, 1, {65, 66}, {5, 50}},
        {"secret animals", [](A* a) { a->addSecretAnimal(); }, &A::getNumSecretAnimals, 1, {67, 68}, {1, 20}},
        {"population", [](A* a) { a->addPopulationBy(100); }, &A::getPopulationCount, 100, {76}, {5}},
        {"shore decor", [](A* a) { a->addBuiltShoreDecorBy(1); }, &A::getNumShoreDecorBuilt, 1, {77}, {20}},
        {"trades done", [](A* a) { a->addTradeDoneBy(1); }, &A::getNumTradeDone, 1, {70, 71}, {5, 50}},
        {"trades proposed", [](A* a) { a->addTradeCreatedBy(1); }, &A::getNumTradeCreated, 1, {72}, {1}},
        {"cities visited", [](A* a) { a->addCitiesVisitedBy(1); }, &A::getNumCitiesVisited, 1, {73}, {10}},
        {"gifts", [](A* a) { a->addGiftsReceivedBy(1); }, &A::getNumGiftsReceived, 1, {74}, {50}},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        achievements->resetAchievement();
        // The starting count is read and not assumed to be zero, so the final check measures only
        // what the steps added.
        const int start = c.counter(achievements);
        // Carried over from one achievement to the next. For the casino, 4 spins leave 65 locked
        // and the 5th completes it; 44 more bring the total to 49, with 66 still locked, and the
        // 50th completes that.
        int done = 0;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            for (; done < c.steps[i] - 1; ++done) {
                c.once(achievements);
            }
            EXPECT_FALSE(achievements->isAchievementUnlock(c.ids[i])) << c.ids[i] << " one step short";
            c.once(achievements);
            ++done;
            EXPECT_TRUE(achievements->isAchievementUnlock(c.ids[i])) << c.ids[i];
        }
        EXPECT_EQ(c.counter(achievements), start + done * c.step);
    }
}

TEST_F(AchievementRulesTest, TheStockpileIsCheckedByTheHeartsHeldNotTheLifetimeCount)
{
    achievements->addHeartStockpileAmountBy(30);
    EXPECT_EQ(achievements->getHeartStockpileAmount(), 30);
    EXPECT_FALSE(achievements->isAchievementUnlock(51)) << "no hearts held";
    // The lifetime count is already 30, so only the hearts held can explain the change. The
    // addition of 1 that follows makes the system check again.
    state->getHeartReward()->setHeartPressAmount(20);
    achievements->addHeartStockpileAmountBy(1);
    EXPECT_TRUE(achievements->isAchievementUnlock(51));
    // This percent comes from the 20 hearts held. Measured against the same target, the lifetime
    // count of 31 would give at least 6.
    EXPECT_EQ(percentOf(52), 4);
}

TEST_F(AchievementRulesTest, EachOneTimeActionSetsItsFlagAndCompletesItsAchievement)
{
    using A = AchievementSystem;
    struct OneTime {
        std::function<void(A*)> set;
        std::function<bool(const A*)> flag;
        int id;
    };
    const OneTime cases[] = {
        {[](A* a) { a->setDeleteTerrainOnce(); }, &A::getDeleteTerrainOnce, 22},
        {[](A* a) { a->setMoveTerrainOnce(); }, &A::getMoveTerrainOnce, 23},
        {[](A* a) { a->setFullyOccupyOnce(); }, &A::getFullyOccupyOnce, 24},
        {[](A* a) { a->setChangeBackgroundOnce(); }, &A::getChangeBackgroundOnce, 25},
        {[](A* a) { a->setNewsOffOnce(); }, &A::getNewsOffOnce, 32},
        {[](A* a) { a->setVisitCredit(); }, &A::getVisitCredit, 33},
        {[](A* a) { a->setVisitAchievement(); }, &A::getVisitAchievement, 34},
        {[](A* a) { a->setVisitBizCenter(); }, &A::getVisitBizCenter, 35},
        {[](A* a) { a->setMoveToHotelOnce(); }, &A::getMoveToHotelOnce, 53},
        {[](A* a) { a->setHotelFullyOccupy(); }, &A::getHotelFullyOccupy, 54},
        {[](A* a) { a->setUseOnlineServices(); }, &A::getUsedOnlineServices, 75},
    };
    for (const OneTime& c : cases) {
        // Checked just before each action, so it also catches an earlier action that sets the
        // wrong flag.
        EXPECT_FALSE(c.flag(achievements)) << c.id;
        c.set(achievements);
        EXPECT_TRUE(c.flag(achievements)) << c.id;
        EXPECT_TRUE(achievements->isAchievementUnlock(c.id)) << c.id;
    }
    // The ids are all different, so one announcement per row shows that no action completed a
    // second achievement.
    EXPECT_EQ(announced.size(), std::size(cases));
}

TEST_F(AchievementRulesTest, TheCasinoChurchCountsOnlyFromFiftyExtraFreeCells)
{
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    // The method takes a difference, so this lands on 49 whatever the land started with.
    land->increaseFreeLandCountBy(49 - land->getExtraFreeLand());
    achievements->checkCasinoChurchProBy();
    EXPECT_FALSE(achievements->getCasinoChurchProProgress());
    // One cell short stores no percent at all; it is not recorded as 98 percent progress.
    EXPECT_EQ(percentOf(69), -1000) << "nothing stored";
    land->increaseFreeLandCountBy(1);
    achievements->checkCasinoChurchProBy();
    EXPECT_TRUE(achievements->getCasinoChurchProProgress());
    EXPECT_TRUE(achievements->isAchievementUnlock(69));
}

// ---- the full recount ----

class AchievementRecountTest : public AchievementRulesTest {
protected:
    void SetUp() override
    {
        AchievementRulesTest::SetUp();
        // Empty containers replace those of the base fixture, so the clones, jobs and page counts
        // that a recount finds are the ones the test adds.
        state->setAllHuman(engine::Array::create());
        state->setJobsUnlockDic(engine::Dictionary::create());
        state->setJobPageUnlockAmount(engine::Dictionary::create());
    }
    Human* clone(int level)
    {
        Human* made = Human::create();
        made->setLevel(level);
        state->getAllHuman()->addObject(made);
        return made;
    }
    // The job found, its main clone at `level` (0: no main clone) and
    // duplicates at the other levels.
    void found(int job, int level, std::vector<int> duplicates = {})
    {
        // Taken before the clone is appended, so it is the position the main clone is about to
        // occupy. In an empty city, job 10 with one duplicate gets index 0 and its duplicate sits
        // at 1; the next job's main clone then gets 2. A job without a main clone gets -1.
        const int index = level > 0 ? static_cast<int>(state->getAllHuman()->count()) : -1;
        if (level > 0) {
            clone(level);
        }
        JobFound* record = JobFound::createWithJobFound(job, index);
        record->setDuplicatedJobArray(engine::Array::create());
        for (int other : duplicates) {
            // A duplicate is held in two places, the city's list and the job's own array.
            record->getDuplicatedJobArray()->addObject(clone(other));
        }
        // Records are keyed from zero, so job 10 is stored under 9.
        state->jobsUnlockDic->setObject(record, job - 1);
    }
};

TEST_F(AchievementRecountTest, TheRecountReadsEveryAchievementFromTheCity)
{
    engine::Dictionary* pages = state->getJobPageUnlockAmount();
    // Page counts and the total of jobs found are set directly, independently of the records added
    // below. 20 on page 1 completes achievement 1, and 5 on page 8 puts 41 at 25 percent.
    pages->setObject(engine::Integer::create(20), 1);
    pages->setObject(engine::Integer::create(5), 8);
    state->setJobsFound(75);
    found(10, 1, {3});    // a duplicate at level 3 counts the job at both tiers
    found(11, 2, {1, 2}); // tier 2 once, not per clone
    found(12, 1);
    found(169, 0);        // found, no main clone: not a tier
    for (int job = 227; job <= 229; ++job) {
        found(job, 1);
    }
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    land->setTotalRoadBuilt(5);
    land->setTotalTreeBuilt(15);
    state->getMissionSys()->setTotalMissionDone(5);
    // These setters only store their values. The achievements that depend on them are announced
    // during the recount, as their place in the ordered list of ids below shows.
    achievements->setArcadeSpinAmount(50);
    achievements->setUsedOnlineServices(true);
    achievements->setNumTier2CloneBuilt(17); // stale: the recount counts again
    achievements->setAltarUseCount(2);

    achievements->updateAchievement();

    // A stored 0 and -1000 are different results: 76 and 69 are evaluated and get 0, while 22 and
    // 2 get no entry.
    const PercentCase expected[] = {
        {1, 20, 100}, {41, 5, 25},  {8, 75, 50},   {16, 5, 100},  {17, 5, 10},   {20, 15, 100},
        {21, 15, 50}, {45, 1, 100}, {47, 3, 100},  {48, 3, 21},   {49, 50, 100}, {50, 50, 50},
        {55, 5, 100}, {56, 5, 10},  {57, 2, 10},   {58, 1, 5},    {60, 2, 100},  {61, 2, 40},
        {75, 1, 100}, {76, 0, 0},   {69, 0, 0},    {22, 0, -1000}, {2, 0, -1000},
    };
    for (const PercentCase& c : expected) {
        EXPECT_EQ(percentOf(c.id), c.percent) << "achievement " << c.id;
    }
    // Jobs 10 and 11 make 2. Adding to the stale 17 would give 19, and achievement 57 would stand
    // at 95 percent instead of 10.
    EXPECT_EQ(achievements->getNumTier2CloneBuilt(), 2);
    EXPECT_EQ(achievements->getNumTier3CloneBuilt(), 1);
    EXPECT_EQ(achievements->getSecretJobAmount(), 3);
    // Announcements follow ascending ids, and the last of them is also the last unlocked id.
    EXPECT_EQ(announced, (std::vector<int>{1, 16, 20, 45, 47, 49, 55, 60, 75}));
    EXPECT_EQ(achievements->getLastUnlockedId(), 75);

    // A second recount finds nothing new to announce.
    achievements->updateAchievement();
    EXPECT_EQ(announced.size(), 9u);
    EXPECT_EQ(achievements->getNumTier2CloneBuilt(), 2);
}

TEST_F(AchievementRecountTest, OneTimeFlagsSetBeforeALoadAreRecountedFromTheProgress)
{
    // A page count is needed for the recount to run at all; with an empty dictionary it returns
    // without storing anything.
    state->getJobPageUnlockAmount()->setObject(engine::Integer::create(1), 1);
    achievements->submitAchievement(22, 100);
    achievements->submitAchievement(35, 100);
    // The completions were submitted without calling the one-time setters. This step has to come
    // before the reset, because the recount afterwards must still bring back 22 and 35.
    achievements->checkStatus();
    achievements->resetAchievement();
    achievements->updateAchievement();
    EXPECT_TRUE(achievements->isAchievementUnlock(22));
    EXPECT_TRUE(achievements->isAchievementUnlock(35));
    EXPECT_FALSE(achievements->isAchievementUnlock(23));
}

TEST_F(AchievementRecountTest, WithoutPageCountsTheRecountDoesNothing)
{
    state->setJobPageUnlockAmount(nullptr);
    // 50 spins would complete achievement 49 if either recount ran, so the empty progress below
    // proves that both the missing and the empty dictionary stop it.
    achievements->setArcadeSpinAmount(50);
    achievements->updateAchievement();
    state->setJobPageUnlockAmount(engine::Dictionary::create());
    achievements->updateAchievement();
    EXPECT_EQ(achievements->getAchievementProgressDict()->count(), 0u);
    EXPECT_TRUE(announced.empty());
}

TEST_F(AchievementRecountTest, TheRecountRunsOnceAFrameAndNeverInsideItself)
{
    state->getJobPageUnlockAmount()->setObject(engine::Integer::create(1), 1);
    std::uint64_t frame = 7;
    // The lambda refers to the local variable, so the test moves to a new frame simply by
    // assigning to it.
    AchievementSystem::setFrameCounter([&frame]() -> std::optional<std::uint64_t> { return frame; });
    int recounts = 0;
    auto* spirit = engine::Node::create();
    engine::NotificationCenter::getInstance().addObserver(
        spirit,
        [&](engine::Ref*) {
            // The recount posts this notification, so counting its arrivals counts the recounts.
            ++recounts;
            // A listener asking again while the recount runs is turned away.
            achievements->updateAchievement();
        },
        "updateSpiritWatchDisplay");
    achievements->updateAchievement();
    achievements->updateAchievement();
    EXPECT_EQ(recounts, 1) << "the same frame";
    frame = 8;
    // Changed only after the first recount, so achievement 49 can unlock only if the new frame
    // really recounts.
    achievements->setArcadeSpinAmount(5);
    achievements->updateAchievement();
    EXPECT_EQ(recounts, 2);
    EXPECT_TRUE(achievements->isAchievementUnlock(49));
    // The callback refers to local variables of this test, so it must be unregistered before they
    // go out of scope.
    engine::NotificationCenter::getInstance().removeObserver(spirit, "updateSpiritWatchDisplay");
}

} // namespace
