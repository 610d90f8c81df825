// The splicing lab's match rule as the formula index answers it: which job a
// pair of parent jobs makes, over small tables that show each rule.

#include "clones/JobFormulaIndex.h"

#include "../state/SharedDataTestSupport.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/MissionSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    const char* name;
    const char* parent1;
    const char* parent2;
};

// A jobs table ("1".."n") and its name list, as the game state keeps them.
struct Table {
    engine::Dictionary* jobs = nullptr;
    engine::Array* names = nullptr;
};

Table makeTable(const std::vector<Row>& rows)
{
    Table table{engine::Dictionary::create(), engine::Array::create()};
    int job = 0;
    for (const Row& row : rows) {
        auto* record = engine::Dictionary::create();
        record->setObject(engine::String::create(row.name), "Job Type");
        record->setObject(engine::String::create(row.parent1), "Parent 1");
        record->setObject(engine::String::create(row.parent2), "Parent 2");
        table.jobs->setObject(record, std::to_string(++job));
        table.names->addObject(engine::String::create(row.name));
    }
    return table;
}

// 1 Mayor, 2 Mechanic: no formula. The rest show one rule each.
const std::vector<Row> kRows = {
    {"Mayor", "", ""},
    {"Mechanic", "", ""},
    {"Engineer", "Mayor", "Mechanic"},    // 3
    {"Clerk", "Mayor", "Mayor"},          // 4: the same job twice
    {"Tinkerer", "mechanic", "MAYOR"},    // 5: job 3's pair, swapped and in other case: 3 wins
    {"Pilot", "Engineer", "Mechanic"},    // 6
    {"Ghost", "Nobody", "Mayor"},         // 7: one parent is no job
    {"Orphan", "", "Mechanic"},           // 8: one parent missing
    {"Tutor", "Clerk", "Engineer"},       // 9
    {"Mayor", "Clerk", "Clerk"},          // 10: a second "Mayor": names still mean job 1
    {"Rival", "Clerk", "Tutor"},          // 11
    {"Pilot Two", "Mechanic", "Engineer"} // 12: job 6's pair swapped: 6 wins
};

class JobFormulaIndexTest : public ::testing::Test {
protected:
    void SetUp() override { gftest::startFreshGame(); }
    void TearDown() override { gftest::endGame(); }
};

TEST_F(JobFormulaIndexTest, FindsTheLowestJobOfAPairInEitherOrder)
{
    const Table table = makeTable(kRows);
    const JobFormulaIndex index(table.jobs, table.names);
    struct Case {
        int left;
        int right;
        int expected;
    };
    const Case cases[] = {
        {1, 2, 3},   {2, 1, 3},   // swapped sides, and job 5 (same pair) never wins
        {1, 1, 4},                // the same gene on both sides
        {3, 2, 6},   {2, 3, 6},   // job 12 shares it and loses
        {4, 3, 9},   {3, 4, 9},   {4, 4, 10}, {9, 4, 11},
        {2, 2, -1},  {3, 3, -1},  {1, 3, -1}, // pairs that are no formula
        {0, 1, -1},  {1, 0, -1},  {0, 2, -1}, {0, 0, -1}, // an unpicked gene, or a name that is no job
        {-1, 1, -1}, {13, 1, -1}, {1, 99, -1}, // numbers outside the table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.find(c.left, c.right), c.expected) << c.left << " + " << c.right;
    }
}

TEST_F(JobFormulaIndexTest, KeepsEveryJobWithItsParentNumbers)
{
    const Table table = makeTable(kRows);
    const JobFormulaIndex index(table.jobs, table.names);
    const std::vector<JobFormulaIndex::Formula>& all = index.all();
    ASSERT_EQ(all.size(), kRows.size());
    struct Case {
        int job;
        int parent1;
        int parent2;
        bool matchable;
    };
    const Case cases[] = {
        {1, 0, 0, false}, {3, 1, 2, true}, {5, 2, 1, true},  {7, 0, 1, false},
        {8, 0, 2, false}, {10, 4, 4, true}, {12, 2, 3, true},
    };
    for (const Case& c : cases) {
        const JobFormulaIndex::Formula& f = all[static_cast<std::size_t>(c.job - 1)];
        EXPECT_EQ(f.job, c.job);
        EXPECT_EQ(f.parent1, c.parent1) << c.job;
        EXPECT_EQ(f.parent2, c.parent2) << c.job;
        EXPECT_EQ(f.matchable(), c.matchable) << c.job;
    }
}

TEST_F(JobFormulaIndexTest, ANameIsTheJobNumberTheGameStateGivesIt)
{
    // The parent names of the real table mean what Return2JobTypeNumber says.
    SharedData* game = SharedData::getInstance();
    const std::vector<JobFormulaIndex::Formula>& all = JobFormulaIndex::formulas();
    ASSERT_EQ(all.size(), game->getJobsDictionary()->count());
    for (const JobFormulaIndex::Formula& f : all) {
        auto* record =
            engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(f.job)));
        ASSERT_NE(record, nullptr) << f.job;
        auto text = [record](const char* key) {
            auto* s = engine::dynamicCast<engine::String>(record->objectForKey(key));
            return s ? s->getStdString() : std::string();
        };
        const engine::Point numbers = game->Return2JobTypeNumber(text("Parent 1"), text("Parent 2"));
        EXPECT_EQ(f.parent1, static_cast<int>(numbers.x)) << f.job;
        EXPECT_EQ(f.parent2, static_cast<int>(numbers.y)) << f.job;
    }
}

TEST_F(JobFormulaIndexTest, FollowsTheGameStateToANewTable)
{
    SharedData* game = SharedData::getInstance();
    const int realEngineer = game->ReturnJobTypeNumber("Engineer");
    ASSERT_GT(realEngineer, 0);
    EXPECT_EQ(JobFormulaIndex::jobForPair(1, 2), realEngineer);

    // Another table in place of the real one: the next pick reads it.
    const Table table = makeTable({{"Mayor", "", ""}, {"Mechanic", "", ""}, {"Clerk", "Mayor", "Mayor"},
                                   {"Wrench", "Mechanic", "Mayor"}});
    game->setJobsDictionary(table.jobs);
    game->setJobNameArray(table.names);
    EXPECT_EQ(JobFormulaIndex::jobForPair(2, 1), 4);
    EXPECT_EQ(JobFormulaIndex::jobForPair(1, 1), 3);
    EXPECT_EQ(JobFormulaIndex::formulas().size(), 4u);

    // A job added to the same table is seen too.
    const Table more = makeTable({{"Twin Wrench", "Mechanic", "Mechanic"}});
    table.jobs->setObject(more.jobs->objectForKey("1"), "5");
    table.names->addObject(more.names->objectAtIndex(0));
    EXPECT_EQ(JobFormulaIndex::jobForPair(2, 2), 5);

    // A fresh game loads the real table again, and the index follows it.
    gftest::endGame();
    gftest::startFreshGame();
    EXPECT_EQ(JobFormulaIndex::jobForPair(1, 2), realEngineer);
}

TEST_F(JobFormulaIndexTest, AnEmptyTableMatchesNothing)
{
    const JobFormulaIndex none(nullptr, nullptr);
    EXPECT_EQ(none.find(1, 2), -1);
    EXPECT_TRUE(none.all().empty());

    SharedData* game = SharedData::getInstance();
    game->setJobsDictionary(engine::Dictionary::create());
    game->setJobNameArray(engine::Array::create());
    EXPECT_EQ(JobFormulaIndex::jobForPair(1, 2), -1);
}

TEST_F(JobFormulaIndexTest, ResultClassesCoverTheirRangesToTheEdges)
{
    using Needs = JobFormulaIndex::ResultClass::Needs;
    struct Case {
        int job;
        Needs needs;
        int mission;
        const char* preview;
    };
    const Case cases[] = {
        {226, Needs::Nothing, 0, "Splice_NewCombo.png"},      {227, Needs::Hideout, 0, "Splice_EasterCombo.png"},
        {230, Needs::Hideout, 0, "Splice_EasterCombo.png"},   {231, Needs::Mission, 9, "Splice_EasterCombo.png"},
        {235, Needs::Mission, 9, "Splice_EasterCombo.png"},   {236, Needs::Mission, 10, "Splice_EasterCombo.png"},
        {240, Needs::Mission, 10, "Splice_EasterCombo.png"},  {241, Needs::Nothing, 0, "Splice_NewCombo.png"},
        {242, Needs::Mission, 51, "Splice_NewCombo.png"},     {246, Needs::Mission, 51, "Splice_NewCombo.png"},
        {247, Needs::Mission, 52, "Splice_NewCombo.png"},     {256, Needs::Mission, 52, "Splice_NewCombo.png"},
        {257, Needs::Nothing, 0, "Splice_SuperSecretCombo.png"}, {259, Needs::Nothing, 0, "Splice_SuperSecretCombo.png"},
        {260, Needs::Mission, 53, "Splice_EasterCombo.png"},  {264, Needs::Mission, 53, "Splice_EasterCombo.png"},
        {265, Needs::Nothing, 0, "Splice_NewCombo.png"},      {273, Needs::Nothing, 0, "Splice_NewCombo.png"},
        {274, Needs::Mission, 57, "Splice_NewCombo.png"},     {286, Needs::Mission, 57, "Splice_NewCombo.png"},
        {287, Needs::Nothing, 0, "Splice_NewCombo.png"},      {1, Needs::Nothing, 0, "Splice_NewCombo.png"},
    };
    for (const Case& c : cases) {
        const JobFormulaIndex::ResultClass result = JobFormulaIndex::resultClassOf(c.job);
        EXPECT_EQ(result.needs, c.needs) << c.job;
        EXPECT_EQ(result.mission, c.mission) << c.job;
        EXPECT_STREQ(result.preview, c.preview) << c.job;
    }
}

TEST_F(JobFormulaIndexTest, ANeedIsMetByTheHideoutOrItsOwnMissionDone)
{
    SharedData* game = SharedData::getInstance();
    const auto hideout = JobFormulaIndex::resultClassOf(227);
    const auto mission9 = JobFormulaIndex::resultClassOf(231);
    const auto mission10 = JobFormulaIndex::resultClassOf(236);
    EXPECT_TRUE(JobFormulaIndex::needMet(JobFormulaIndex::resultClassOf(241)));
    EXPECT_FALSE(JobFormulaIndex::needMet(hideout));
    EXPECT_FALSE(JobFormulaIndex::needMet(mission9));

    game->setIsSecretHideoutBuilt(true);
    EXPECT_TRUE(JobFormulaIndex::needMet(hideout));
    EXPECT_FALSE(JobFormulaIndex::needMet(mission9)) << "the hideout opens no mission's jobs";

    game->getMissionSys()->getUniqueDoneDict()->setObject(engine::Integer::create(1), 9);
    EXPECT_TRUE(JobFormulaIndex::needMet(mission9));
    EXPECT_FALSE(JobFormulaIndex::needMet(mission10));

    // Without a mission record nothing mission-bound is offered.
    game->setMissionSys(nullptr);
    EXPECT_FALSE(JobFormulaIndex::needMet(mission9));
}

} // namespace
