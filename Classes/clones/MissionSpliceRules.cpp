/*
 * Answers the mission lab's questions from the job table and the discovered jobs in SharedData,
 * keeping no state of its own. Both matches and solvable start from formulaOf and refuse a formula
 * with a parent below 1.
 */
#include "clones/MissionSpliceRules.h"

#include "clones/SpliceRules.h"
#include "engine/base/Dictionary.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

namespace MissionSpliceRules {

namespace {

engine::Dictionary* jobEntry(int job)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

bool discovered(int job)
{
    engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic;
    // Discoveries are keyed from zero: job 1 is found under key 0.
    return job >= 1 && found && found->objectForKey(job - 1);
}

} // namespace

Formula formulaOf(int job)
{
    engine::Dictionary* entry = jobEntry(job);
    if (!entry) {
        return {};
    }
    const std::string first = Utilities::getValueSafely(entry, "Parent 1");
    const std::string second = Utilities::getValueSafely(entry, "Parent 2");
    // One missing parent name voids the whole formula, giving 0 and 0.
    if (first.empty() || second.empty()) {
        return {};
    }
    const engine::Point parents = SharedData::getInstance()->Return2JobTypeNumber(first, second);
    return {static_cast<int>(parents.x), static_cast<int>(parents.y)};
}

bool matches(int job, int left, int right)
{
    const Formula formula = formulaOf(job);
    // Without this test a pick of 0 and 0 would match a job that has no formula.
    if (formula.parent1 < 1 || formula.parent2 < 1) {
        return false;
    }
    return (left == formula.parent1 && right == formula.parent2) ||
           (left == formula.parent2 && right == formula.parent1);
}

std::vector<int> pickableJobsOfCategory(const std::string& name) { return SpliceRules::foundJobsOfCategory(name); }

bool solvable(int job)
{
    const Formula formula = formulaOf(job);
    return formula.parent1 >= 1 && formula.parent2 >= 1 && discovered(formula.parent1) && discovered(formula.parent2);
}

} // namespace MissionSpliceRules
