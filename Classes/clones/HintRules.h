#pragma once

#include "engine/base/Geometry.h"

#include <string>

class Terrain;

// What the vacant-position hint may tell of a job: whether its formula is
// for sale, the parents it names, and which buildings have paid to see it.
namespace HintRules {

// Zenium for one formula, shown to one building.
constexpr int kRevealCost = 5;
// A building's hint-unlock array holds job + this for each formula it paid
// for; the reveal button carries the same number as its tag.
constexpr int kRevealRecordOffset = 1000;

enum class FormulaAccess {
    ForSale,
    Secret, // the hideout's jobs: nobody sells their formula
    Lost,   // found by other roads; their formula is gone
};
FormulaAccess formulaAccess(int job);

struct Parents {
    std::string first;
    std::string second;
    bool any() const { return !first.empty() || !second.empty(); }
};
// The parent names of the job's formula as the jobs table writes them; a
// name the entry lacks is empty, and so is everything for a job outside the
// table.
Parents formulaParents(int job);

bool isDiscovered(int job);
// Whether the building's cell holds the record of this job's reveal.
bool isRevealedAt(const Terrain* cell, int job);
// Adds the record once; a missing array is made.
void recordReveal(Terrain* cell, int job);

// The cell that keeps a building's reveal records: a large building keeps
// them on its main cell, whichever of its cells is at `location`.
Terrain* recordCellAt(const engine::Point& location);
// The reveal is for sale at the cell: the job is made by splicing, not
// discovered yet and not revealed there already.
bool revealOffered(const Terrain* cell, int job);
// Paid first: nothing is revealed unless the Zenium is really taken.
bool buyReveal(Terrain* cell, int job);

} // namespace HintRules
