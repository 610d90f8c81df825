// The mission lab's match as a rule: the asked job's two parents in either
// order, only among what can be listed (the discovered jobs), a job without
// a formula matching nothing.

#include "support/GameTest.h"

#include "JobRecordSupport.h"

#include "clones/MissionSpliceRules.h"
#include "engine/base/Dictionary.h"
#include "state/SharedData.h"

#include <algorithm>

namespace {

class MissionSpliceRulesTest : public gftest::FreshGameTest {
protected:
    int job(const char* name) const { return state->ReturnJobTypeNumber(name); }
    void know(int j)
    {
        if (!state->jobsUnlockDic->objectForKey(j - 1)) {
            jobtest::discover(j, -1);
        }
    }
};

TEST_F(MissionSpliceRulesTest, TheParentsMatchInEitherOrderAndNothingElseDoes)
{
    const int engineer = job("Engineer");
    const int mayor = job("Mayor");
    const int mechanic = job("Mechanic");
    ASSERT_GT(engineer, 0);
    const MissionSpliceRules::Formula formula = MissionSpliceRules::formulaOf(engineer);
    EXPECT_TRUE((formula.parent1 == mayor && formula.parent2 == mechanic) ||
                (formula.parent1 == mechanic && formula.parent2 == mayor));
    EXPECT_TRUE(MissionSpliceRules::matches(engineer, mayor, mechanic));
    EXPECT_TRUE(MissionSpliceRules::matches(engineer, mechanic, mayor));
    EXPECT_FALSE(MissionSpliceRules::matches(engineer, mayor, mayor));
    EXPECT_FALSE(MissionSpliceRules::matches(engineer, mechanic, 0));
    EXPECT_FALSE(MissionSpliceRules::matches(engineer, 0, 0));
    // No such job, and a job handed out rather than spliced.
    EXPECT_FALSE(MissionSpliceRules::matches(0, 0, 0));
    EXPECT_FALSE(MissionSpliceRules::matches(99999, mayor, mechanic));
    const MissionSpliceRules::Formula special = MissionSpliceRules::formulaOf(151);
    EXPECT_FALSE(MissionSpliceRules::matches(151, special.parent1, special.parent2));
}

TEST_F(MissionSpliceRulesTest, AFormulaIsSolvableOnlyOnceBothParentsAreDiscovered)
{
    // The engineer is not found at the start: a job it is a parent of.
    const int engineer = job("Engineer");
    ASSERT_EQ(state->jobsUnlockDic->objectForKey(engineer - 1), nullptr);
    int target = 0;
    MissionSpliceRules::Formula formula;
    for (int j = 1; j <= static_cast<int>(state->getJobsDictionary()->count()) && !target; ++j) {
        formula = MissionSpliceRules::formulaOf(j);
        target = formula.parent1 == engineer || formula.parent2 == engineer ? j : 0;
    }
    ASSERT_GT(target, 0);
    const int other = formula.parent1 == engineer ? formula.parent2 : formula.parent1;
    know(other);
    EXPECT_FALSE(MissionSpliceRules::solvable(target));
    const std::string technical = state->ReturnJobCategory(engineer)->getStdString();
    std::vector<int> listed = MissionSpliceRules::pickableJobsOfCategory(technical);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), engineer), 0);
    know(engineer);
    EXPECT_TRUE(MissionSpliceRules::solvable(target));
    listed = MissionSpliceRules::pickableJobsOfCategory(technical);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), engineer), 1);
    for (int j : listed) {
        EXPECT_NE(state->jobsUnlockDic->objectForKey(j - 1), nullptr) << j;
    }
}

} // namespace
