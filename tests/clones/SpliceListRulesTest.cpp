// The genes the splicing lab offers, on the game state alone: the job
// categories it lists and those it lists last, and a category's found jobs
// with those that still make something new.

#include "support/GameTest.h"

#include "JobRecordSupport.h"

#include "clones/SpliceRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "state/JobFound.h"
#include "state/SharedData.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Drives the list queries of SpliceRules by writing straight into the game state's arrays and job
// records, then reading the answers back. The fixture starts each test with an empty record of
// found jobs and looks the job numbers up by name, so nothing depends on a fixed numbering.
// Category queries read one slot per category. The job count query reads one slot per job, shifted
// by one. The found list is built from the records and the group text of each job.
class SpliceListRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        // Starts with no job found, so the lists hold just what a test discovers.
        state->setJobsUnlockDic(engine::Dictionary::create());
        mayor = state->ReturnJobTypeNumber("Mayor");
        mechanic = state->ReturnJobTypeNumber("Mechanic");
        engineer = state->ReturnJobTypeNumber("Engineer");
        designer = state->ReturnJobTypeNumber("Circuit Designer");
        ASSERT_GT(mayor, 0);
        ASSERT_GT(designer, 0);
    }
    static void know(int job) { jobtest::discover(job, -1); }
    // Replaces an existing slot; the index is cast to an unsigned type, so it must not be
    // negative.
    static void setAt(engine::Array* values, int index, int value)
    {
        values->replaceObjectAtIndex(static_cast<std::size_t>(index), engine::Integer::create(value));
    }

    int mayor = 0;
    int mechanic = 0;
    int engineer = 0;
    int designer = 0;
};

TEST_F(SpliceListRulesTest, ACategoryIsListedOnceUnlockedAndFirstWhileItHasSplices)
{
    const int technical = SharedData::ReturnCategoryInt("Technical");
    const int administration = SharedData::ReturnCategoryInt("Administration");
    ASSERT_NE(technical, administration);
    setAt(state->getJobsCategoryUnlockArray(), technical, 1);
    setAt(state->getJobsCategoryUnlockArray(), administration, 0);
    setAt(state->getJobsCategoryAvailablity(), technical, 2);
    setAt(state->getJobsCategoryAvailablity(), administration, 0);
    EXPECT_TRUE(SpliceRules::categoryUnlocked(technical));
    EXPECT_FALSE(SpliceRules::categoryUnlocked(administration));
    EXPECT_TRUE(SpliceRules::categoryHasSplices(technical));
    EXPECT_FALSE(SpliceRules::categoryHasSplices(administration));
    // Neither number has a slot: one lies before the array, the other far past it. The answer must
    // be false, not a read outside.
    for (int outside : {-1, 100000}) {
        EXPECT_FALSE(SpliceRules::categoryUnlocked(outside)) << outside;
        EXPECT_FALSE(SpliceRules::categoryHasSplices(outside)) << outside;
    }
}

TEST_F(SpliceListRulesTest, ACategoryListsItsFoundJobsInJobOrder)
{
    ASSERT_EQ(jobtest::entryText(mechanic, "Group"), jobtest::entryText(designer, "Group"));
    const std::string technical = jobtest::entryText(mechanic, "Group");
    EXPECT_TRUE(SpliceRules::foundJobsOfCategory(technical).empty()) << "nothing found yet";
    // Mayor is found too but belongs to another group, so it must be filtered out of the technical
    // list.
    for (int job : {designer, mayor, mechanic}) {
        know(job);
    }
    std::vector<int> expected{mechanic, designer};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SpliceRules::foundJobsOfCategory(technical), expected);

    // The lab names its categories in capitals and cut to ten characters.
    std::string shouted = technical;
    for (char& ch : shouted) {
        // The cast to unsigned char matters: toupper is undefined for a negative char.
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(SpliceRules::foundJobsOfCategory(shouted), expected);
    const std::string administration = jobtest::entryText(mayor, "Group");
    // Without more than ten letters the cut below would leave the name whole and test nothing.
    ASSERT_GT(administration.size(), 10u);
    EXPECT_EQ(SpliceRules::foundJobsOfCategory(administration.substr(0, 10)), std::vector<int>{mayor});
    EXPECT_TRUE(SpliceRules::foundJobsOfCategory("No Such Group").empty());

    state->setJobsUnlockDic(nullptr);
    EXPECT_TRUE(SpliceRules::foundJobsOfCategory(technical).empty()) << "no records, nothing found";
}

TEST_F(SpliceListRulesTest, AJobHasSplicesWhileItsCountIsAboveNothing)
{
    engine::Array* splices = state->getAllJobsSpliceAvailablity();
    // Jobs count from 1 and the array from 0, so job n lives in slot n - 1.
    setAt(splices, mechanic - 1, 1);
    setAt(splices, engineer - 1, 0);
    // A negative count must read as none, just like zero.
    setAt(splices, designer - 1, -1);
    EXPECT_TRUE(SpliceRules::jobHasSplices(mechanic));
    EXPECT_FALSE(SpliceRules::jobHasSplices(engineer));
    EXPECT_FALSE(SpliceRules::jobHasSplices(designer));
    EXPECT_FALSE(SpliceRules::jobHasSplices(0));
    // Job count + 1 maps to slot count, one past the last; job 0 above maps to slot -1.
    EXPECT_FALSE(SpliceRules::jobHasSplices(static_cast<int>(splices->count()) + 1));
}

} // namespace
