#pragma once

// The splicing lab's match rule as a lookup: which job a pair of parent jobs
// makes. Built once from the jobs table and rebuilt when the game state's
// table changes, so a pick costs one hash lookup instead of a walk over
// every job.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Array;
class Dictionary;
} // namespace engine

class JobFormulaIndex {
public:
    // One job's formula, its parents as job numbers (0: the name is no job
    // or the job names no parent).
    struct Formula {
        int job = 0;
        int parent1 = 0;
        int parent2 = 0;
        bool matchable() const { return parent1 > 0 && parent2 > 0; }
    };

    // What a new result needs before the lab offers it, and the preview it
    // shows then. A result whose need is not met counts as no combination.
    struct ResultClass {
        enum class Needs { Nothing, Hideout, Mission };
        Needs needs = Needs::Nothing;
        int mission = 0; // with Needs::Mission: the unique mission to have done
        const char* preview = "Splice_NewCombo.png";
    };
    static ResultClass resultClassOf(int job);
    // Whether the game state meets the class's need now (the hideout stands,
    // the mission is among the unique missions done).
    static bool needMet(const ResultClass& result);

    // The lowest job number whose formula is (left, right) in either order,
    // or -1 when none is, over the game state's jobs table.
    static int jobForPair(int left, int right);

    // Every job of the game state's table, in job order, with its formula.
    static const std::vector<Formula>& formulas();

    // The index the two calls above read, up to date with the game state.
    static const JobFormulaIndex& current();

    // An index over `jobs` ("%d" keys 1..count), its names looked up in
    // `names` (job number - 1 to name) as SharedData::Return2JobTypeNumber
    // does: case-insensitively, the first job of a name winning.
    JobFormulaIndex(engine::Dictionary* jobs, engine::Array* names);

    int find(int left, int right) const;
    const std::vector<Formula>& all() const { return formulas_; }

private:
    static std::uint64_t keyOf(int a, int b);

    std::vector<Formula> formulas_;
    std::unordered_map<std::uint64_t, int> jobOfPair_;
};
