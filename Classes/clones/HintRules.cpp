/*
 * Decides from the shared game state what a hint may tell of a job's formula, and books a paid
 * reveal on a building's cell. revealOffered joins three lookups: the recipe array, the discovery
 * dictionary and the cell's own records. buyReveal takes the Zenium and then records the job
 * through recordReveal. The cell passed in should come from recordCellAt, or a large building's
 * record would end up on a side cell.
 */
#include "clones/HintRules.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/SharedData.h"

namespace HintRules {

FormulaAccess formulaAccess(int job)
{
    if ((job >= 227 && job <= 240) || (job >= 260 && job <= 264)) {
        return FormulaAccess::Secret;
    }
    if (job >= 257 && job <= 259) {
        return FormulaAccess::Lost;
    }
    return FormulaAccess::ForSale;
}

Parents formulaParents(int job)
{
    engine::Array* recipes = SharedData::getInstance()->getParentNameArray();
    // Jobs count from 1 and the array from 0, so job 1 reads entry 0. The job > 0 test keeps job 0
    // from wrapping to a huge unsigned index.
    auto* entry = recipes && job > 0 ? engine::dynamicCast<engine::String>(recipes->objectAtIndex(static_cast<std::size_t>(job - 1)))
                                     : nullptr;
    Parents parents;
    if (!entry) {
        return parents;
    }
    // Only the first comma splits: a second one would be part of a name.
    const std::string& joined = entry->getStdString();
    const std::size_t comma = joined.find(',');
    // Without a comma the length is npos, and substr takes the whole text as the first name.
    parents.first = joined.substr(0, comma);
    if (comma != std::string::npos) {
        parents.second = joined.substr(comma + 1);
    }
    return parents;
}

bool isDiscovered(int job)
{
    engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic;
    return found && job > 0 && found->objectForKey(job - 1) != nullptr;
}

bool isRevealedAt(const Terrain* cell, int job)
{
    engine::Array* records = cell ? cell->getHintUnlockStatus() : nullptr;
    if (!records) {
        return false;
    }
    for (engine::Ref* record : *records) {
        auto* number = engine::dynamicCast<engine::Integer>(record);
        // Job 12 is stored as 1012.
        if (number && number->getValue() == job + kRevealRecordOffset) {
            return true;
        }
    }
    return false;
}

void recordReveal(Terrain* cell, int job)
{
    if (!cell || isRevealedAt(cell, job)) {
        return;
    }
    if (!cell->getHintUnlockStatus()) {
        cell->setHintUnlockStatus(engine::Array::create());
    }
    cell->getHintUnlockStatus()->addObject(engine::Integer::create(job + kRevealRecordOffset));
}

Terrain* recordCellAt(const engine::Point& location)
{
    SharedData* game = SharedData::getInstance();
    Terrain* found = game->ReturnTerrainWithLocation(location);
    if (found && !found->isMainCell()) {
        // A side cell whose main cell is not found stands for itself.
        if (Terrain* main = game->ReturnTerrainWithLocation(found->getPairedTerrain())) {
            return main;
        }
    }
    return found;
}

bool revealOffered(const Terrain* cell, int job)
{
    return formulaParents(job).any() && !isDiscovered(job) && !isRevealedAt(cell, job);
}

bool buyReveal(Terrain* cell, int job)
{
    if (!SharedData::getInstance()->spendBux(kRevealCost)) {
        return false;
    }
    recordReveal(cell, job);
    return true;
}

} // namespace HintRules
