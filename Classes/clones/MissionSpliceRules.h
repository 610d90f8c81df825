#pragma once

#include <string>
#include <vector>

// The mission lab's decisions: a requirement asks for the formula of a job
// the player knows, and the pick is right when it names the job's two
// parents in either order. Nothing is spliced, paid or reserved.
namespace MissionSpliceRules {

struct Formula {
    // Job numbers of the "Parent 1" and "Parent 2" names; 0 where a name
    // matches no job.
    int parent1 = 0;
    int parent2 = 0;
};
Formula formulaOf(int job);

// The pick (either order) is the job's formula. A job without two parents
// (a special job, one the table lacks) matches no pick.
bool matches(int job, int left, int right);

// Jobs the lab lists for a category name: only discovered ones.
std::vector<int> pickableJobsOfCategory(const std::string& name);

// Both parents are discovered, so the lab can list the right pick.
bool solvable(int job);

} // namespace MissionSpliceRules
