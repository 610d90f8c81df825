// The heart system's rules over a city of cells without a screen: the timer
// and where hearts spawn, the rows that take them, collecting a set (its
// size by research, combo hearts), the delivery's roll and what it pays, the
// stockpile and the daily tap, and the animal catalogue of the game's own
// tables. Small tables made here show the edges; random numbers come from
// the seeded source, so each roll is known before it is made.

#include "BareCellSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "clones/Human.h"
#include "engine/base/Clock.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartDeliveryRules.h"
#include "progression/HeartRewardSystem.h"
#include "progression/RecordContainers.h"
#include "engine/services/NotificationCenter.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Six beds make three rows: row n is beds 2n-2 and 2n-1 counted from zero, so beds 2 and 3 are row
// 2. A layout passed to residence() follows that order.
constexpr int kPodCottage = 1001; // a residence of one cell, six beds
constexpr int kCreamery = 6;      // a workplace
constexpr int kNoClone = -1;      // an empty bed in a residence's layout
constexpr int kJobless = 0;

// `chance` is a cumulative upper bound, not a share of its own. Entries of 50, 80 and 100 give the
// second one the rolls from 50.1 to 80.0, so a table has to list its entries in rising order.
struct Delivery {
    float chance;
    const char* type;
    int coin;
    int zenium;
};

// Builds the same shape of dictionary the heart system reads from its tables. The order of
// `deliveries` is kept in the "Heart" array, so an entry's place in the list is the reward index
// the tests ask for. Either list may be empty, and tests use that for the fallback cases.
engine::Dictionary* heartTable(const std::vector<Delivery>& deliveries, const std::vector<float>& tiers)
{
    auto* table = engine::Dictionary::create();
    auto* entries = engine::Array::create();
    for (const Delivery& d : deliveries) {
        auto* entry = engine::Dictionary::create();
        entry->setObject(engine::Double::create(d.chance), "Chance");
        entry->setObject(engine::String::create(d.type), "Reward Type");
        entry->setObject(engine::Integer::create(d.coin), "Coin");
        entry->setObject(engine::Integer::create(d.zenium), "Zenium");
        entries->addObject(entry);
    }
    table->setObject(entries, "Heart");
    // Tier chances are cumulative like the delivery chances: the first number belongs to tier 1,
    // the next to tier 2.
    auto* chances = engine::Array::create();
    for (float chance : tiers) {
        chances->addObject(engine::Double::create(chance));
    }
    table->setObject(chances, "AnimalTier");
    return table;
}

// The tier is taken as text so a test can hand in values that are no usable tier, such as "7" or
// "x". The ID is stored as text too, and the tests read it back as a number through
// records::tableInt.
engine::Dictionary* animalRecordOf(int id, const std::string& tier)
{
    auto* record = engine::Dictionary::create();
    record->setObject(engine::String::create(tier), "Tier");
    record->setObject(engine::String::create("Beast " + std::to_string(id)), "Display Name");
    record->setObject(engine::String::create("Beastly"), "Type Name");
    record->setObject(engine::String::create("Fluffy"), "Category");
    record->setObject(engine::String::create("Animal" + std::to_string(id)), "Filename");
    record->setObject(engine::String::create(std::to_string(id)), "ID");
    return record;
}

// Normal animals as (id, tier text); mutants from 81 of tier 5.
engine::Dictionary* animalTable(const std::vector<std::pair<int, std::string>>& normal, std::vector<int> mutants = {})
{
    auto* table = engine::Dictionary::create();
    auto* normals = engine::Dictionary::create();
    // Records are keyed by the id written as decimal text. The unlock dictionary, by contrast, is
    // asked with the integer id, so the two kinds of lookup are not interchangeable.
    for (const auto& [id, tier] : normal) {
        normals->setObject(animalRecordOf(id, tier), std::to_string(id));
    }
    auto* mutated = engine::Dictionary::create();
    for (int id : mutants) {
        mutated->setObject(animalRecordOf(id, "5"), std::to_string(id));
    }
    table->setObject(normals, "Normal");
    table->setObject(mutated, "Mutant");
    return table;
}

// The roll the next checkHeartReward or getAnimalReward makes after
// seeding with `seed`; the source is seeded again for it.
float rollAfterSeed(std::uint64_t seed)
{
    engine::Random::instance().seed(seed);
    // The remainder runs from 0 to 1000, so the roll goes from 0.0 to 100.0 in tenths with both
    // ends possible: a remainder of 505 gives 50.5. It must match the arithmetic of the system's
    // own roll, or the predictions below mean nothing.
    const float roll = static_cast<float>(engine::Random::instance().arc4random() % 1001) / 10.0f;
    // Taking the number moved the source on, so it is put back to the seed. The prediction holds
    // only for the very next number drawn, so nothing that draws may come between this call and
    // the roll under test.
    engine::Random::instance().seed(seed);
    return roll;
}

// Shared ground for the heart tests: it builds residences with chosen workers, steps the timer,
// swaps in small tables and collects hearts. `hearts` always has to point at the system the game
// state currently holds, because the deliveries work through the game while the checks read
// `hearts`.
class HeartRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        // Icons stand only outside the tutorial; deliveries outside winter.
        game->setTutorialBOOL(false);
        game->setCurrentSeason(1);
        // Fetched again for each test. Tests that never call useTables run on the system the game
        // built for itself.
        hearts = game->getHeartReward();
        ASSERT_NE(hearts, nullptr);
    }
    // The game state's heart system made over from these tables.
    HeartRewardSystem* useTables(engine::Dictionary* heart, engine::Dictionary* animals)
    {
        // The new system starts with its counts, quantities and remembered row empty, so a second
        // call within one test is also a reset. Both the game and `hearts` are switched together;
        // a pointer kept from before the call should not be used afterwards.
        hearts = HeartRewardSystem::createWithTables(heart, animals, engine::Dictionary::create());
        game->setHeartReward(hearts);
        return hearts;
    }
    // A finished residence with a clone in each bed of `beds`: its
    // profession, or kNoClone for an empty bed.
    Terrain* residence(float x, float y, const std::vector<int>& beds)
    {
        Terrain* cell = commitBuilding(kPodCottage, x, y, 0);
        // Status 2 is the finished state; the tests rely on it for the residence to be considered
        // for a heart.
        cell->setStatus(2);
        // The bed number is the key in the human slot. Skipping an empty bed therefore leaves a
        // gap instead of moving the later clones up: {3, -1, 3, 3} fills keys 0, 2 and 3.
        for (std::size_t i = 0; i < beds.size(); ++i) {
            if (beds[i] == kNoClone) {
                continue;
            }
            // A jobless clone still gets a Human with profession 0. That differs from an empty
            // bed: it spoils only its own row, while a gap also ends the search for later rows.
            Human* clone = Human::create();
            clone->setProfession(beds[i]);
            cell->getHumanSlot()->setObject(clone, static_cast<int>(i));
        }
        return cell;
    }
    // Time passes in steps of one second because the system acts once per update. One call with a
    // large step would not give the same count of tries. Only the heart system is stepped, not the
    // rest of the game.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            hearts->update(1.0f);
        }
    }
    // A job's two parents as professions, from the game's jobs table.
    std::pair<int, int> someParents() const
    {
        for (engine::Ref* object : *game->getParentNameArray()) {
            const std::string pair = engine::dynamicCast<engine::String>(object)->getStdString();
            const std::size_t comma = pair.find(',');
            // Entries without a comma, or with nothing on one side of it, cannot name two parents
            // and are passed over.
            if (comma == std::string::npos || comma == 0 || comma + 1 >= pair.size()) {
                continue;
            }
            const engine::Point jobs = game->Return2JobTypeNumber(pair.substr(0, comma), pair.substr(comma + 1));
            // Both names must resolve to a job, and the jobs must differ, so that (a, b) and (b,
            // a) are really two orders for the combo test. When no entry qualifies the result is
            // {0, 0}, which a caller can detect by a zero.
            if (jobs.x > 0 && jobs.y > 0 && jobs.x != jobs.y) {
                return {static_cast<int>(jobs.x), static_cast<int>(jobs.y)};
            }
        }
        return {0, 0};
    }
    // A pair of professions that is no job's parents.
    std::pair<int, int> noParents() const
    {
        // Only pairs of one job taken twice are tried, so a candidate is refused just when some
        // entry has that job as both its parents. Finding the job as one parent beside a different
        // one does no harm, since the row built from the result is {a, a}.
        for (int a = 1; a < 40; ++a) {
            bool parents = false;
            for (engine::Ref* object : *game->getParentNameArray()) {
                const std::string pair = engine::dynamicCast<engine::String>(object)->getStdString();
                const std::size_t comma = pair.find(',');
                if (comma == std::string::npos) {
                    continue;
                }
                const engine::Point jobs = game->Return2JobTypeNumber(pair.substr(0, comma), pair.substr(comma + 1));
                parents = parents || (jobs.x == a && jobs.y == a);
            }
            if (!parents) {
                return {a, a};
            }
        }
        return {0, 0};
    }
    // Collects `combo` combo hearts and then plain ones up to `total`, on a
    // residence whose first row holds a job's parents.
    void collect(int total, int combo)
    {
        // The residence is set up again at (9, 9) on each call, with the parents in beds 0 and 1,
        // which is row 1.
        const auto [a, b] = someParents();
        Terrain* home = residence(9, 9, {a, b});
        for (int i = 0; i < total; ++i) {
            // Collecting puts the location back to (0, 0), so it has to be set before each heart
            // or the combo question would have no residence to look at.
            hearts->setCurrentHeartLocation(home->getLocation());
            if (i < combo) {
                // Asking is what marks the combo: a true answer leaves it pending and the next
                // collectHeart counts it. Hearts past `combo` stay plain on the same row because
                // the question is not asked. A failure here leaves only this helper, so callers
                // check the state for themselves.
                ASSERT_TRUE(hearts->isParentCombo(1));
            }
            hearts->collectHeart();
        }
    }
    int progressOf(int achievement) const
    {
        // The dictionary holds a percentage for each achievement number. An absent entry gives -1,
        // which sets "no check has run" apart from a check that came to 0.
        auto* percent = engine::dynamicCast<engine::Integer>(
            game->getAchievementSys()->getAchievementProgressDict()->objectForKey(achievement));
        return percent ? percent->getValue() : -1;
    }

    HeartRewardSystem* hearts = nullptr;
};

// ---- The timer and the spawn -------------------------------------------------

TEST_F(HeartRulesTest, TheFirstHeartComesAfterThreeSecondsOverTheResidenceWithAWorkingRow)
{
    // One jobless clone keeps this row from counting, and the creamery below is no residence,
    // which leaves the home at (4, 4) as the one possible place.
    residence(2, 2, {kJobless, 5});
    Terrain* home = residence(4, 4, {5, 7});
    commitBuilding(kCreamery, 6, 6, 0);
    seconds(50);
    EXPECT_FALSE(hearts->isHeartActive()) << "the system is locked below 22 cells of land";

    // The first second chooses the time: 3 s later, which the fifth
    // second passes.
    hearts->unlockHeartReward();
    // Second 1 sets the wait of 3, seconds 2 to 4 use it up, and the heart comes only once the
    // wait is passed, on second 5.
    seconds(4);
    EXPECT_FALSE(hearts->isHeartActive());
    seconds(1);
    ASSERT_TRUE(hearts->isHeartActive());
    EXPECT_EQ(hearts->getCurrentHeartLocation(), home->getLocation());
    EXPECT_TRUE(home->isShowingIcon(Terrain::HEART_ICON));
    EXPECT_FALSE(hearts->getIsFirstHeart());

    // The timer stands while the heart is up.
    seconds(200);
    EXPECT_EQ(hearts->getCurrentHeartLocation(), home->getLocation());

    hearts->collectHeart();
    EXPECT_FALSE(hearts->isHeartActive());
    EXPECT_FALSE(home->isShowingIcon(Terrain::HEART_ICON));
    // The location (0, 0) stands for no heart on the map.
    EXPECT_EQ(hearts->getCurrentHeartLocation(), engine::Point(0, 0));
    EXPECT_EQ(hearts->HeartNo(), 1);
    // The next one comes 25 to 79 seconds on.
    seconds(26);
    EXPECT_FALSE(hearts->isHeartActive());
    // The same two extra seconds apply as for the first heart, one to choose the wait and one to
    // pass it: a wait of 25 shows at second 27 and a wait of 79 at second 81. The limit of 200
    // only keeps the loop from running forever if no heart comes.
    int waited = 26;
    while (!hearts->isHeartActive() && waited < 200) {
        seconds(1);
        ++waited;
    }
    EXPECT_GE(waited, 27);
    EXPECT_LE(waited, 81);
}

TEST_F(HeartRulesTest, NoEligibleResidenceSpawnsNoHeartAndTheTimerTriesAgainEveryThreeSeconds)
{
    hearts->unlockHeartReward();
    Terrain* home = residence(4, 4, {5, kJobless});
    // A failed try must leave nothing behind: no active heart, no icon and no location.
    seconds(30);
    EXPECT_FALSE(hearts->isHeartActive());
    EXPECT_FALSE(home->isShowingIcon(Terrain::HEART_ICON));
    EXPECT_EQ(hearts->getCurrentHeartLocation(), engine::Point(0, 0));

    // Tried at 5, 8, ..., 29 seconds: the next try is past 31.
    engine::dynamicCast<Human>(home->getHumanSlot()->objectForKey(1))->setProfession(8);
    // This is second 31. The last try was at 29, so the next is at 29 + 3 = 32, and giving the
    // clone a job does not bring it forward.
    seconds(1);
    EXPECT_FALSE(hearts->isHeartActive());
    seconds(1);
    EXPECT_TRUE(hearts->isHeartActive());
    EXPECT_TRUE(home->isShowingIcon(Terrain::HEART_ICON));
}

TEST_F(HeartRulesTest, AHeartWhoseHomeIsTakenDownIsDroppedAndTheTimerRunsAgain)
{
    hearts->unlockHeartReward();
    Terrain* home = residence(4, 4, {5, 7});
    seconds(5);
    ASSERT_TRUE(hearts->isHeartActive());
    // Moved, the heart goes with its home and stays.
    home->moveBuildingToNewLocation(engine::Point(6, 6));
    seconds(3);
    ASSERT_TRUE(hearts->isHeartActive());
    EXPECT_EQ(hearts->getCurrentHeartLocation(), engine::Point(6, 6));

    // The system learns of the removal on its own next update, which is why one second passes
    // before the checks.
    home->DeleteTerrain();
    seconds(1);
    EXPECT_FALSE(hearts->isHeartActive());
    EXPECT_EQ(hearts->getCurrentHeartLocation(), engine::Point(0, 0));
    Terrain* next = residence(2, 2, {5, 7});
    int waited = 0;
    // The limit of 100 is above the longest ordinary wait, 81 seconds, so it ends the loop only
    // when the timer has failed to start again.
    while (!hearts->isHeartActive() && waited < 100) {
        seconds(1);
        ++waited;
    }
    EXPECT_TRUE(hearts->isHeartActive());
    EXPECT_EQ(hearts->getCurrentHeartLocation(), next->getLocation());
    EXPECT_EQ(hearts->HeartNo(), 0) << "a dropped heart is not counted";
}

TEST_F(HeartRulesTest, TheCityWithoutCellsGetsNoHeart)
{
    hearts->unlockHeartReward();
    EXPECT_EQ(hearts->getEligibleResidence(), nullptr);
    EXPECT_FALSE(hearts->spawnHeart());
    EXPECT_FALSE(hearts->isHeartActive());
    // A spawn that finds no home does not use up the first heart, which keeps its short wait for
    // the next try.
    EXPECT_TRUE(hearts->getIsFirstHeart());
}

// ---- Rows --------------------------------------------------------------------

struct RowCase {
    const char* name;
    // Beds in slot order, two to a row; a layout may stop early, and beds left out are empty.
    std::vector<int> beds;
    std::set<int> possible; // rows the heart may take; empty: none
};

// Joins the city fixture with a table of bed layouts, so each layout gets a new city and a heart
// system with no remembered row.
class HeartRowTest : public HeartRulesTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(HeartRowTest, TheHeartTakesAWorkingRowAndKeepsIt)
{
    const RowCase& c = GetParam();
    Terrain* home = residence(4, 4, c.beds);
    // The answer is a list, but it holds at most one row: the call picks among the working rows
    // and remembers its pick. That is why the case gives a set of allowed rows and not a single
    // one.
    const std::vector<int> rows = hearts->checkWhichResidenceRowIsEligible(home);
    if (c.possible.empty()) {
        EXPECT_TRUE(rows.empty());
        EXPECT_EQ(hearts->getEligibleResidence(), nullptr);
        return;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(c.possible.count(rows.front())) << rows.front();
    // Asked again while the heart is up (the popup opened twice): the same row.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hearts->checkWhichResidenceRowIsEligible(home), rows);
    }
    // Without the remembered row the residence has to qualify again from its beds, which shows
    // that asking for the row did not change them.
    hearts->forgetRememberedRow();
    EXPECT_EQ(hearts->getEligibleResidence(), home);
}

const int J = 3; // any job

// Compare a jobless clone with a gap. {J, J, jobless, J, J, J} still offers rows 1 and 3, but with
// bed 3 empty in {J, J, J, none, J, J} the search stops at row 2 and the full row 3 is never
// reached. A gap in bed 1 leaves no row at all.
INSTANTIATE_TEST_SUITE_P(
    Beds, HeartRowTest,
    ::testing::Values(RowCase{"AllRowsWork", {J, J, J, J, J, J}, {1, 2, 3}},
                      RowCase{"OnlyRowTwoWorks", {J, kJobless, J, J}, {2}},
                      RowCase{"RowsOneAndThree", {J, J, kJobless, J, J, J}, {1, 3}},
                      RowCase{"AnEmptyBedEndsTheRows", {J, kNoClone, J, J, J, J}, {}},
                      RowCase{"RowTwoBehindAHalfRow", {J, J, J, kNoClone, J, J}, {1}},
                      RowCase{"NobodyWorks", {kJobless, kJobless, kJobless, kJobless}, {}},
                      RowCase{"OneCloneIsNoRow", {J}, {}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST_F(HeartRulesTest, ARowRememberedForOneResidenceDoesNotVouchForAnother)
{
    residence(2, 2, {J, kJobless});
    Terrain* full = residence(4, 4, {J, J});
    // Row 1 is now remembered for the full residence. The other home has a row 1 too, but one
    // clone there has no job.
    ASSERT_EQ(hearts->checkWhichResidenceRowIsEligible(full), std::vector<int>{1});
    // Asked many times because a choice among several homes may fall differently each time; one
    // right answer would prove little.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(hearts->getEligibleResidence(), full);
    }
}

// ---- Sets, research and combo hearts ------------------------------------------

struct SetCase {
    // The set size follows 11 - level: level 3 needs 8 hearts and level 7 needs 4.
    int level;
    int size;
    int cost;
    bool upgradable;
};

class HeartSetTest : public HeartRulesTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(HeartSetTest, ASetIsElevenHeartsLessTheResearchLevel)
{
    const SetCase& c = GetParam();
    hearts->setHeartLevelBy(c.level);
    // At level 7 a cost of 1 still comes back although no upgrade is left. Callers have to ask
    // canUpgradeHeart and cannot read the end of the research from the cost.
    EXPECT_EQ(hearts->returnHeartUpgradeCost(), c.cost);
    EXPECT_EQ(hearts->canUpgradeHeart(), c.upgradable);
    int maxEvents = 0;
    int counterPosts = 0;
    auto& centre = engine::NotificationCenter::getInstance();
    // Both observers write to local variables by reference, so they must be removed before the
    // test returns. Keep fatal assertions out of the stretch up to removeAllObservers, since an
    // early return would leave the observers pointing at a dead stack frame.
    centre.addObserver(world, [&](engine::Ref*) { ++maxEvents; }, "runMaxHeartEvent");
    centre.addObserver(world, [&](engine::Ref*) { ++counterPosts; }, "updateHeartCounterUI");
    // Collects one heart less than a set. No heart has to be up on the map for collectHeart to
    // count one.
    for (int i = 1; i < c.size; ++i) {
        hearts->collectHeart();
    }
    EXPECT_FALSE(hearts->hasReward());
    EXPECT_EQ(hearts->HeartNo(), c.size - 1);
    hearts->collectHeart();
    EXPECT_TRUE(hearts->hasReward());
    // The heart that fills the set starts the count again at zero and leaves the reward waiting.
    // It posts the full-set event once, and the counter event as each other heart does.
    EXPECT_EQ(hearts->HeartNo(), 0);
    EXPECT_EQ(maxEvents, 1);
    EXPECT_EQ(counterPosts, c.size);
    centre.removeAllObservers(world);
}

INSTANTIATE_TEST_SUITE_P(Levels, HeartSetTest,
                         ::testing::Values(SetCase{0, 11, 10, true}, SetCase{1, 10, 20, true},
                                           SetCase{3, 8, 50, true}, SetCase{6, 5, 120, true},
                                           SetCase{7, 4, 1, false}),
                         [](const ::testing::TestParamInfo<SetCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(HeartRulesTest, ParentsOnTheHeartsRowMakeAComboHeartInEitherOrder)
{
    const auto [a, b] = someParents();
    const auto [x, y] = noParents();
    ASSERT_GT(a, 0);
    ASSERT_GT(x, 0);
    // Row 1 holds no job's parents, row 2 holds them as (b, a) and row 3 as (a, b).
    Terrain* home = residence(4, 4, {x, y, b, a, a, b});
    hearts->setCurrentHeartLocation(home->getLocation());
    EXPECT_FALSE(hearts->isParentCombo(1));
    // Rows 0 and 4 lie outside the three rows and answer false instead of reading beds that do not
    // exist.
    EXPECT_FALSE(hearts->isParentCombo(0));
    EXPECT_FALSE(hearts->isParentCombo(4));
    hearts->collectHeart();
    EXPECT_EQ(hearts->getYellowHeart(), 0);

    for (int row : {2, 3}) {
        hearts->setCurrentHeartLocation(home->getLocation());
        EXPECT_TRUE(hearts->isParentCombo(row)) << row;
        hearts->collectHeart();
        // Collecting uses up the pending combo, so one true answer cannot count for two hearts.
        EXPECT_FALSE(hearts->isComboPending());
    }
    EXPECT_EQ(hearts->getYellowHeart(), 2);
    EXPECT_EQ(hearts->getShownComboCount(), 2);
    // One plain heart and two combo hearts: combos are counted beside the set's count, not in
    // place of it.
    EXPECT_EQ(hearts->HeartNo(), 3);

    // The full set clears the counter's combos; the roll still counts them.
    for (int i = 3; i < HeartRewardSystem::MAX_HEART; ++i) {
        hearts->collectHeart();
    }
    EXPECT_TRUE(hearts->hasReward());
    EXPECT_EQ(hearts->getShownComboCount(), 0);
    EXPECT_EQ(hearts->getYellowHeart(), 2);
}

// ---- The delivery's roll ----------------------------------------------------------

TEST_F(HeartRulesTest, TheRollPaysTheFirstEntryWhoseCumulativeChanceReachesIt)
{
    useTables(heartTable({{50, "Coin", 0, 0}, {80, "Zenium", 0, 5}, {100, "Animal", 0, 0}}, {}), animalTable({}));
    // The bound belongs to the lower entry: 80.0 still pays entry 1 and 80.1 moves on to entry 2.
    // In tenths, entry 0 covers 501 of the 1001 possible rolls, since 0.0 counts as well.
    const std::pair<float, int> edges[] = {{0.0f, 0},  {50.0f, 0}, {50.1f, 1}, {79.9f, 1},
                                           {80.0f, 1}, {80.1f, 2}, {100.0f, 2}};
    for (const auto& [roll, index] : edges) {
        EXPECT_EQ(hearts->rewardIndexForRoll(roll), index) << roll;
    }
    // The roll made is the one the seed gives.
    for (std::uint64_t seed = 1; seed < 30; ++seed) {
        const float roll = rollAfterSeed(seed);
        EXPECT_EQ(hearts->checkHeartReward(), hearts->rewardIndexForRoll(roll)) << seed;
    }
    // Each checkHeartReward counts as one packet, so seeds 1 to 29 make 29.
    EXPECT_EQ(hearts->getTotalHeartPacket(), 29);
    EXPECT_EQ(hearts->getHeartRewardType(1), "Zenium");
    // Negative indexes are deliveries that stand in no table: -1 an adoption and -2 a reindeer. An
    // index past the end gives empty text, which matches no kind.
    EXPECT_EQ(hearts->getHeartRewardType(-1), "ADOPT");
    EXPECT_EQ(hearts->getHeartRewardType(-2), "REINDEER");
    EXPECT_EQ(hearts->getHeartRewardType(3), "");
}

TEST_F(HeartRulesTest, ChancesShortOfAHundredPayTheLastEntryAndAnEmptyTableAnAdoption)
{
    useTables(heartTable({{50, "Coin", 0, 0}, {80, "Zenium", 0, 5}}, {}), animalTable({}));
    // A roll above the last bound still has to pay something, so with bounds 50 and 80 the last
    // entry also takes 80.1 to 100.0.
    EXPECT_EQ(hearts->rewardIndexForRoll(80.1f), 1);
    EXPECT_EQ(hearts->rewardIndexForRoll(100.0f), 1);
    useTables(heartTable({}, {}), animalTable({}));
    EXPECT_EQ(hearts->rewardIndexForRoll(10.0f), -1);
    EXPECT_EQ(hearts->getHeartRewardType(hearts->checkHeartReward()), "ADOPT");
    // An index outside the table pays nothing instead of reading past the array.
    EXPECT_EQ(hearts->getZeniumReward(5), 0);
}

TEST_F(HeartRulesTest, AllComboHeartsMakeTheDeliveryGoldenAtRollsUpToFifty)
{
    useTables(heartTable({{100, "Coin", 1000, 0}}, {}), animalTable({}));
    int golden = 0;
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        collect(HeartRewardSystem::MAX_HEART, HeartRewardSystem::MAX_HEART);
        ASSERT_TRUE(hearts->hasReward());
        // Seeded after collecting, so that random numbers used on the way to a full set cannot
        // shift the roll.
        const float roll = rollAfterSeed(seed);
        hearts->checkHeartReward();
        // The roll that picks the entry also decides whether the delivery is golden; there is no
        // second draw. That is why one predicted number is enough for both.
        EXPECT_EQ(hearts->getHasGoldenHeartReward(), roll <= 50.0f) << roll;
        golden += hearts->getHasGoldenHeartReward() ? 1 : 0;
        // The roll clears the combo count, so the combos of one set do not carry over to the next.
        EXPECT_EQ(hearts->getYellowHeart(), 0);
    }
    // Makes sure the seeds tried include a roll of at most 50; otherwise the comparison above
    // could pass without one golden delivery.
    EXPECT_GT(golden, 0);
    // Without combo hearts never, whatever the roll.
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        collect(HeartRewardSystem::MAX_HEART, 0);
        rollAfterSeed(seed);
        hearts->checkHeartReward();
        EXPECT_FALSE(hearts->getHasGoldenHeartReward());
    }
}

struct CoinCase {
    int entry;
    int landLevel;
    bool golden;
    int coins;
};

class HeartCoinTest : public HeartRulesTest, public ::testing::WithParamInterface<CoinCase> {
protected:
    // A set of all combo hearts rolled with a seed whose roll is at most
    // 50 (golden) or above it.
    void rollGolden(bool golden)
    {
        // Looks for a seed on the wanted side of 50 first and collects the set only once it is
        // found. The source is then seeded again, because collecting comes between the search and
        // the real roll.
        for (std::uint64_t seed = 1; seed < 200; ++seed) {
            if ((rollAfterSeed(seed) <= 50.0f) == golden) {
                collect(HeartRewardSystem::MAX_HEART, HeartRewardSystem::MAX_HEART);
                rollAfterSeed(seed);
                hearts->checkHeartReward();
                return;
            }
        }
    }
};

TEST_P(HeartCoinTest, CoinsGrowWithTheLandAreDoubledWhenGoldenAndCappedAfter)
{
    const CoinCase& c = GetParam();
    // The two entries carry the same amounts, so a difference between their payouts comes from the
    // entry's place in the table alone. Chances play no part here, as the payout is asked for by
    // index.
    useTables(heartTable({{50, "Coin", 1000, 3}, {100, "Coin", 1000, 3}}, {}), animalTable({}));
    game->getExpandTerrainPlist()->setCurrentUpgradeLevel(c.landLevel);
    rollGolden(c.golden);
    ASSERT_EQ(hearts->getHasGoldenHeartReward(), c.golden);
    EXPECT_EQ(hearts->getCoinReward(c.entry), c.coins);
    // Zenium is doubled when golden but does not grow with the land: 3 or 6 at every level listed.
    EXPECT_EQ(hearts->getZeniumReward(c.entry), c.golden ? 6 : 3);
}

// The amounts fit Coin + step * (land level + 1), with a step of 4000 for entry 0 and 20000 for
// entry 1: level 2 gives 1000 + 4000 * 3 = 13000. Doubling comes before the cap: at level 12,
// 53000 is under entry 0's cap of 100000, but doubled to 106000 it is cut to it. Entry 1 is capped
// at 500000, and level 11 golden stays under it at 2 * 241000 = 482000.
INSTANTIATE_TEST_SUITE_P(
    Levels, HeartCoinTest,
    ::testing::Values(CoinCase{0, 2, false, 13000}, CoinCase{0, 2, true, 26000}, CoinCase{0, 30, false, 100000},
                      CoinCase{0, 30, true, 100000}, CoinCase{0, 12, true, 100000}, CoinCase{1, 2, false, 61000},
                      CoinCase{1, 2, true, 122000}, CoinCase{1, 30, false, 500000}, CoinCase{1, 11, true, 482000}),
    [](const ::testing::TestParamInfo<CoinCase>& info) {
        return "Entry" + std::to_string(info.param.entry) + "Level" + std::to_string(info.param.landLevel) +
               (info.param.golden ? "Golden" : "Plain");
    });

TEST_F(HeartRulesTest, WinterDeliversReindeerUnlessAFreeAdoptionWaits)
{
    // Season 4 is winter, when the roll's entries give way to reindeer.
    game->setCurrentSeason(4);
    // The waiting adoption is looked at before the season and is used up by one delivery, so the
    // packets after it are reindeer.
    hearts->setHasFreeAnimal();
    EXPECT_EQ(hearts->getHeartRewardType(hearts->checkHeartReward()), "ADOPT");
    EXPECT_FALSE(hearts->getHasFreeAnimal());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hearts->getHeartRewardType(hearts->checkHeartReward()), "REINDEER");
    }
    // One adoption and five reindeer: packets that skip the table count as well.
    EXPECT_EQ(hearts->getTotalHeartPacket(), 6);
}

// ---- Animals ----------------------------------------------------------------

TEST_F(HeartRulesTest, AnAnimalDrawnAgainGrowsItsQuantityWithoutAnotherAchievementCheck)
{
    // Every roll draws the one animal of tier 1.
    useTables(heartTable({}, {100, 100, 100, 100, 100}), animalTable({{1, "1"}, {2, "2"}}));
    // The first tier bound is already 100, so no roll can get past tier 1, and animal 1 is the
    // only one there.
    engine::Dictionary* first = hearts->getAnimalReward();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(records::tableInt(first, "ID"), 1);
    EXPECT_EQ(hearts->getCurrentTierUnlock(1), 1);
    // Achievement 10 follows tier 1 as a share of its animals; one found of one is 100 percent.
    EXPECT_EQ(progressOf(10), 100);
    EXPECT_EQ(hearts->getTotalAnimalFound(), 1);

    // Clears the recorded progress so that a second check would show up as a new entry.
    game->getAchievementSys()->resetAchievement();
    hearts->getAnimalReward();
    EXPECT_EQ(hearts->getAnimalUnlockDict()->objectForKey(1) != nullptr, true);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(hearts->getAnimalUnlockDict()->objectForKey(1))->getValue(), 2);
    // The tier count grows with different animals, while the total found grows with each one
    // received: 1 against 2 after the same animal twice.
    EXPECT_EQ(hearts->getCurrentTierUnlock(1), 1);
    EXPECT_EQ(progressOf(10), -1) << "no check ran for an animal already held";
    EXPECT_EQ(hearts->getTotalAnimalFound(), 2);
}

TEST_F(HeartRulesTest, AGoldenDeliveryBringsTwoOfTheAnimal)
{
    useTables(heartTable({{100, "Animal", 0, 0}}, {100, 100, 100, 100, 100}), animalTable({{1, "1"}}));
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        // A golden result needs both a full set of combo hearts and a roll of at most 50. The seed
        // is set again after collecting because deliver makes the roll itself.
        if (rollAfterSeed(seed) <= 50.0f) {
            collect(HeartRewardSystem::MAX_HEART, HeartRewardSystem::MAX_HEART);
            rollAfterSeed(seed);
            break;
        }
    }
    const HeartDeliveryRules::Delivery paid = HeartDeliveryRules::deliver(*game);
    ASSERT_TRUE(hearts->getHasGoldenHeartReward());
    EXPECT_EQ(paid.kind, HeartDeliveryRules::Kind::Animal);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(hearts->getAnimalUnlockDict()->objectForKey(1))->getValue(), 2);
    EXPECT_EQ(hearts->getTotalAnimalFound(), 2);
}

TEST_F(HeartRulesTest, TierRowsTheTablesCannotUseFallBackSafely)
{
    // A tier of 7 and a tier that is not a number are delivered never; only
    // three tier chances: higher rolls take the last tier, and a tier
    // without animals the nearest lower one that has some.
    useTables(heartTable({}, {10, 20, 30}), animalTable({{1, "1"}, {2, "7"}, {3, "x"}, {4, "2"}}));
    // Tier 0 means the record has no usable tier; such an animal stays in the table but is left
    // out of the draw.
    EXPECT_EQ(hearts->getAnimalTierFromID(2), 0);
    EXPECT_EQ(hearts->getAnimalTierFromID(3), 0);
    EXPECT_EQ(hearts->animalTierForRoll(10.0f), 1);
    EXPECT_EQ(hearts->animalTierForRoll(10.1f), 2);
    // Past the last bound the roll goes to tier 5, the highest tier there is, and not to tier 3,
    // the last one with a chance listed.
    EXPECT_EQ(hearts->animalTierForRoll(99.0f), 5);
    std::set<int> drawn;
    // Rolls up to 10.0 give animal 1. All higher ones end at animal 4: directly for tier 2, and by
    // stepping down for tiers 3 and 5, which have no animals. A hundred draws give both a chance
    // to appear.
    for (int i = 0; i < 100; ++i) {
        engine::Dictionary* record = hearts->getAnimalReward();
        ASSERT_NE(record, nullptr);
        drawn.insert(records::tableInt(record, "ID"));
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 4}));

    // No animal at all: no record, and the delivery pays nothing.
    useTables(heartTable({{100, "Animal", 0, 0}}, {100, 100, 100, 100, 100}), animalTable({}));
    // Callers have to expect a null record when no tier has an animal; deliver turns that into a
    // delivery of kind Nothing.
    EXPECT_EQ(hearts->getAnimalReward(), nullptr);
    EXPECT_EQ(HeartDeliveryRules::deliver(*game).kind, HeartDeliveryRules::Kind::Nothing);
    EXPECT_EQ(hearts->animalUnlockDictCount(), 0);
}

TEST_F(HeartRulesTest, AnAnimalFromElsewhereCountsItsTierButAnUnknownOneIsNotAdded)
{
    useTables(heartTable({}, {}), animalTable({{1, "1"}, {2, "1"}, {3, "3"}}, {81}));
    hearts->addAnimalWithAchievementCheck(3);
    EXPECT_EQ(hearts->getCurrentTierUnlock(3), 1);
    EXPECT_EQ(progressOf(12), 100);
    hearts->addAnimalWithAchievementCheck(1);
    // Tier 1 has two animals here and one is found, hence 50. Tier 3 above has a single animal, so
    // one find completes it.
    EXPECT_EQ(progressOf(10), 50);
    hearts->addAnimalWithAchievementCheck(81);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(hearts->getAnimalUnlockDict()->objectForKey(81))->getValue(), 1);
    EXPECT_EQ(progressOf(44), -1);
    // Id 500 is in neither table, so it gets no quantity entry. The count of 3 below is animals 3,
    // 1 and 81.
    hearts->addAnimalWithAchievementCheck(500);
    EXPECT_EQ(hearts->getAnimalUnlockDict()->objectForKey(500), nullptr);
    EXPECT_EQ(hearts->animalUnlockDictCount(), 3);
}

// ---- What each delivery pays ------------------------------------------------------

TEST_F(HeartRulesTest, EachDeliveryPaysItsKindOnce)
{
    useTables(heartTable({{100, "Job", 0, 0}}, {100, 100, 100, 100, 100}), animalTable({{1, "1"}}, {101, 102}));
    HeartDeliveryRules::Delivery paid = HeartDeliveryRules::deliver(*game);
    EXPECT_EQ(paid.type, "Job");
    EXPECT_EQ(paid.kind, HeartDeliveryRules::Kind::Animal) << "a job entry delivers as an animal";
    ASSERT_EQ(paid.animals.size(), 1u);
    EXPECT_EQ(hearts->getAnimalQuantity(), 1);

    hearts->setHasFreeAnimal();
    paid = HeartDeliveryRules::deliver(*game);
    EXPECT_EQ(paid.kind, HeartDeliveryRules::Kind::Adoption);
    // An adoption hands over nine animals and all of them are added, which takes the quantity from
    // 1 to 10.
    EXPECT_EQ(paid.animals.size(), 9u);
    EXPECT_EQ(hearts->getAnimalQuantity(), 10);

    // A reindeer whose record is missing is not added; one that is, is.
    game->setCurrentSeason(4);
    int reindeer = 0;
    // The table has records for only two reindeer, 101 and 102. A draw that lands on another id
    // pays nothing, and enough deliveries are made to meet one that has a record.
    for (int i = 0; i < 30; ++i) {
        paid = HeartDeliveryRules::deliver(*game);
        if (paid.kind == HeartDeliveryRules::Kind::Reindeer) {
            ++reindeer;
            const int id = records::tableInt(paid.animals.front(), "ID");
            EXPECT_TRUE(id == 101 || id == 102) << id;
        } else {
            EXPECT_EQ(paid.kind, HeartDeliveryRules::Kind::Nothing);
        }
    }
    EXPECT_GT(reindeer, 0);
    EXPECT_EQ(hearts->getAnimalQuantity(), 10 + reindeer);
    // One job, one adoption and thirty winter deliveries; those that paid nothing are counted too.
    EXPECT_EQ(hearts->getTotalHeartPacket(), 32);
}

TEST_F(HeartRulesTest, CoinAndZeniumDeliveriesPayTheShownAmount)
{
    useTables(heartTable({{100, "Zenium", 0, 7}}, {}), animalTable({}));
    // Balances are compared with their value before the delivery, so the test does not depend on
    // what a new game starts with.
    const int bux = game->getBux();
    HeartDeliveryRules::Delivery paid = HeartDeliveryRules::deliver(*game);
    EXPECT_EQ(paid.kind, HeartDeliveryRules::Kind::Zenium);
    EXPECT_EQ(paid.amount, 7);
    EXPECT_EQ(game->getBux(), bux + 7);

    useTables(heartTable({{100, "Coin", 500, 0}}, {}), animalTable({}));
    game->getExpandTerrainPlist()->setCurrentUpgradeLevel(0);
    const double money = game->getMoney();
    paid = HeartDeliveryRules::deliver(*game);
    EXPECT_EQ(paid.kind, HeartDeliveryRules::Kind::Coins);
    // At land level 0 the first entry pays 500 + 4000 * 1 = 4500, and the amount reported has to
    // equal the money added.
    EXPECT_EQ(paid.amount, 4500);
    EXPECT_DOUBLE_EQ(game->getMoney(), money + 4500);

    // An entry of unknown type pays neither its coins nor its Zenium, even though both are filled
    // in.
    useTables(heartTable({{100, "Mystery", 500, 9}}, {}), animalTable({}));
    paid = HeartDeliveryRules::deliver(*game);
    EXPECT_EQ(paid.kind, HeartDeliveryRules::Kind::Nothing);
    EXPECT_DOUBLE_EQ(game->getMoney(), money + 4500);
    EXPECT_EQ(game->getBux(), bux + 7);
}

// ---- Stockpile and the daily tap ------------------------------------------------

TEST_F(HeartRulesTest, TheDailyTapAddsTenUpToFourHundredADayAndCountsForTheStockpileAchievements)
{
    // Forty taps of ten hearts reach the day's limit of 400 exactly; the next tap is refused and
    // changes no count.
    for (int tap = 1; tap <= 40; ++tap) {
        ASSERT_TRUE(hearts->collectDailyHeart()) << tap;
    }
    EXPECT_EQ(hearts->dailyHeartLeft(), 0);
    EXPECT_FALSE(hearts->collectDailyHeart());
    EXPECT_EQ(hearts->getDailyHeartCollected(), 400);
    EXPECT_EQ(hearts->getHeartPressAmount(), 400);
    EXPECT_EQ(game->getAchievementSys()->getHeartStockpileAmount(), 400);
    // Checked against the stockpile held: 20 and 500 hearts.
    EXPECT_EQ(progressOf(51), 100);
    // 400 of 500 hearts is 80 percent. The achievement for 20 hearts stops at 100 although the
    // stockpile holds twenty times its goal.
    EXPECT_EQ(progressOf(52), 80);

    // 400 + 700 would be 1100; the stockpile is cut to its maximum of 1000.
    hearts->gainHeartPress(700);
    EXPECT_EQ(hearts->getHeartPressAmount(), HeartRewardSystem::HEART_STOCKPILE_MAX);
    hearts->resetDailyHeart();
    // The reset clears only the day's count. With a full stockpile the tap still succeeds, but its
    // hearts add nothing.
    EXPECT_TRUE(hearts->collectDailyHeart());
    EXPECT_EQ(hearts->getHeartPressAmount(), 1000);
}

TEST_F(HeartRulesTest, TheStockpileIsFullByKind)
{
    struct Case {
        int held;
        bool kinds[4];
    };
    // A kind is full when its own amount no longer fits under 1000. The limits match 50, 200, 400
    // and 1 heart for kinds 0 to 3: 950 + 50 just fits, so kind 0 is full only from 951, and kind
    // 3 only at 1000 itself.
    const Case cases[] = {{1000, {true, true, true, true}}, {999, {true, true, true, false}},
                          {951, {true, true, true, false}}, {950, {false, true, true, false}},
                          {801, {false, true, true, false}}, {800, {false, false, true, false}},
                          {601, {false, false, true, false}}, {600, {false, false, false, false}}};
    for (const Case& c : cases) {
        hearts->setHeartPressAmount(c.held);
        for (int kind = 0; kind < 4; ++kind) {
            EXPECT_EQ(hearts->isHeartStockMax(kind), c.kinds[kind]) << c.held << " kind " << kind;
        }
    }
}

// ---- The catalogue of the game's tables -------------------------------------------

TEST_F(HeartRulesTest, TheGamesCatalogueHasTieredNormalAnimalsMutantsFrom81AndCategoriesOfKnownIds)
{
    // No small tables are put in here, so these checks guard the data the game loads. An edit to
    // the animal tables that breaks a rule the heart system depends on fails in this test.
    engine::Dictionary* normal = hearts->getAnimalDict();
    engine::Dictionary* mutants = hearts->getMutantAnimalDict();
    ASSERT_EQ(normal->count(), 80u);
    int tiered = 0;
    for (int tier = 1; tier <= HeartRewardSystem::TIER_COUNT; ++tier) {
        EXPECT_GT(hearts->getAnimalTierCount(tier), 0) << tier;
        tiered += hearts->getAnimalTierCount(tier);
    }
    EXPECT_EQ(tiered, 80) << "every normal animal is in one tier";
    for (int id = 1; id <= 80; ++id) {
        EXPECT_NE(normal->objectForKey(std::to_string(id)), nullptr) << id;
        EXPECT_GE(hearts->getAnimalTierFromID(id), 1) << id;
    }
    // Mutant ids must run on from 81 without a gap, since the loop takes the last id from the
    // number of records. They have no tier in the system and so never come from the normal draw.
    for (int id = 81; id < 81 + static_cast<int>(mutants->count()); ++id) {
        auto* record = engine::dynamicCast<engine::Dictionary>(mutants->objectForKey(std::to_string(id)));
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(records::tableInt(record, "ID"), id);
        EXPECT_EQ(hearts->getAnimalTierFromID(id), 0);
    }
    for (int id = HeartDeliveryRules::FIRST_REINDEER;
         id < HeartDeliveryRules::FIRST_REINDEER + HeartDeliveryRules::REINDEER_COUNT; ++id) {
        // A reindeer without a record would make a winter delivery pay nothing, so each id in the
        // range needs one.
        EXPECT_NE(hearts->animalRecord(id), nullptr) << "reindeer " << id;
    }
    engine::Dictionary* categories = hearts->getAnimalCategoryDict();
    EXPECT_NE(categories->objectForKey("Secret"), nullptr);
    for (const auto& element : *categories) {
        for (engine::Ref* object : *engine::dynamicCast<engine::Array>(element.object)) {
            // Categories list their animals as id text, which may name normal animals or mutants;
            // animalRecord is asked for either.
            const int id = engine::dynamicCast<engine::String>(object)->intValue();
            EXPECT_NE(hearts->animalRecord(id), nullptr) << element.strKey << " holds " << id;
        }
    }
    // A name that is not found gives the text "-1", not empty text or null.
    EXPECT_EQ(hearts->getAnimalIDFromDispName("no such beast"), "-1");
}

} // namespace
