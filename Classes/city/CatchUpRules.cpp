#include "city/CatchUpRules.h"

#include "city/TableLooks.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "progression/SpinRewardSystem.h"
#include "state/SharedData.h"

double CatchUpRules::catchUpSavedCity(const CellDrawing& drawing)
{
    SharedData* game = SharedData::getInstance();
    game->setLoadGame(true);
    game->GetDateTimeDifferent();
    const double offline = game->getDifferentInSecond();
    if (TreeCollectiblePlist* trees = game->getTreeCollectiblePlist()) {
        trees->minusOfflineTiming(offline);
    }

    // The table does not change while the city is rebuilt: each building
    // type is read from it once.
    const TableLooks::Scope looks;
    if (engine::Array* cells = game->getAllTerrain()) {
        for (engine::Ref* object : *cells) {
            auto* cell = static_cast<Terrain*>(object);
            if (cell->getType() != 0 && !TableLooks::building(cell->getType()).inTable) {
                // Dropping the cell would leave a hole in the ground.
                clearUnknownBuilding(cell);
            }
            if (drawing.before) {
                drawing.before(cell);
            }
            cell->minusOfflineTiming(static_cast<float>(offline), true);
            if (drawing.after) {
                drawing.after(cell);
            }
        }
        // The arrivals wait for every cell: a residence later in the city
        // may have finished while away and hold the new clones.
        for (engine::Ref* object : *cells) {
            auto* cell = static_cast<Terrain*>(object);
            if (cell->getType() == Terrain::ARRIVAL_CENTER_TYPE && cell->isMainCell()) {
                cell->catchUpArrivals(static_cast<float>(offline));
            }
        }
    }

    game->setEmergencyNewsTime(game->getEmergencyNewsTime() + static_cast<float>(offline));
    if (SpinRewardSystem* spins = game->getSpinRewardSys()) {
        spins->minusOfflineTiming(offline);
    }
    game->setLoadGame(false);
    return offline;
}

void CatchUpRules::clearUnknownBuilding(Terrain* cell)
{
    cell->setType(0);
    cell->setExpectedType(0);
    cell->setPairedTerrain(Terrain::NO_LOCATION);
    cell->setBuildTime(0);
    cell->setBuildTimeCounter(0);
    cell->setStimulateTimer(0);
    cell->setWorkaholicEffect(false);
    cell->setHumanSlot(engine::Dictionary::create());
    cell->setHumanSlotJob(engine::Dictionary::create());
    cell->setWorkerSlot(0);
    cell->setTotalProductionRate(0);
    cell->setBaseIncomeValue(0);
    cell->setBuildingLevel(1);
    cell->setIsFlipped(false);
}
