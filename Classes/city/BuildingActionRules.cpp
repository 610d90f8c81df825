#include "city/BuildingActionRules.h"

#include "city/Terrain.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"

namespace BuildingActionRules {

namespace {

bool atTop(const Terrain* cell) { return !cell || cell->getBuildingLevel() >= Terrain::MAX_BUILDING_LEVEL; }

} // namespace

Upgrade mayAskUpgrade(const SharedData& game, const Terrain* cell)
{
    if (atTop(cell)) {
        return Upgrade::Nothing;
    }
    return game.enoughBux(cell->getNextBuildingUpgradeLevelCost()) ? Upgrade::Done : Upgrade::NotEnoughZenium;
}

Upgrade upgrade(SharedData& game, Terrain* cell)
{
    if (atTop(cell)) {
        return Upgrade::Nothing;
    }
    // Paid first: a spend refused (the balance changed meanwhile, or a free
    // building is being placed) upgrades nothing.
    if (!game.spendBux(cell->getNextBuildingUpgradeLevelCost())) {
        return Upgrade::NotEnoughZenium;
    }
    cell->setBuildingLevel(cell->getBuildingLevel() + 1);
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        // The achievements that count upgrades are checked with the
        // achievement rules.
        achievements->setUpgradeBuildingAmount(achievements->getUpgradeBuildingAmount() + 1);
    }
    return Upgrade::Done;
}

} // namespace BuildingActionRules
