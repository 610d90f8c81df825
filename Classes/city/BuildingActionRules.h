#pragma once

class SharedData;
class Terrain;

// The building page's actions as rules of the city, apart from the page:
// whether an upgrade may be asked for, and paying for it.
namespace BuildingActionRules {

enum class Upgrade {
    // Asked, or paid and raised.
    Done,
    // No cell, or the building is at the top level: nothing happens.
    Nothing,
    // Not enough Zenium (or a spend refused): nothing is paid or raised.
    NotEnoughZenium,
};

// Whether the upgrade question may go up: the cell's next level exists and
// the balance covers its price.
Upgrade mayAskUpgrade(const SharedData& game, const Terrain* cell);
// The answer's Yes: pays the price, raises the level by one and counts the
// upgrade for the achievements.
Upgrade upgrade(SharedData& game, Terrain* cell);

} // namespace BuildingActionRules
