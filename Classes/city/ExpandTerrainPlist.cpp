/*
 * Keeps the city's land level and answers what it allows, what the next one costs and gives, and
 * how much land is in use. Level figures come from a table keyed by the level number as text,
 * which also holds the quotes. recountLand walks the cells and refreshes the counters, and the
 * methods that only read them see the last count. upgradeTerrainLevel pays the reward, raises the
 * level and announces it, but takes no payment: the price must be settled by the caller.
 */
#include "city/ExpandTerrainPlist.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/RecordContainers.h"
#include "ui/TextColours.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"

#include <cmath>
#include <cstdint>
#include <string>

ExpandTerrainPlist* ExpandTerrainPlist::create()
{
    auto* land = new ExpandTerrainPlist();
    if (!land->init()) {
        delete land;
        return nullptr;
    }
    land->autorelease();
    return land;
}

ExpandTerrainPlist* ExpandTerrainPlist::createWithTable(engine::Dictionary* table)
{
    auto* land = new ExpandTerrainPlist();
    if (!land->initWithTable(table)) {
        delete land;
        return nullptr;
    }
    land->autorelease();
    return land;
}

ExpandTerrainPlist::~ExpandTerrainPlist()
{
    engine::assignRetained(levelTable, static_cast<engine::Dictionary*>(nullptr));
}

bool ExpandTerrainPlist::init()
{
    return initWithTable(records::readTable(TABLE_FILE));
}

bool ExpandTerrainPlist::initWithTable(engine::Dictionary* table)
{
    // A null table is replaced by an empty one, so the readers can use levelTable without a null
    // check. An empty table counts as zero levels and as already at the maximum.
    engine::assignRetained(levelTable, table ? table : engine::Dictionary::create());
    currentUpgradeLevel = 0;
    extraFreeLand = 0;
    totalTreeBuilt = 0;
    totalRoadBuilt = 0;
    totalRiverBuilt = 0;
    totalDecorBuilt = 0;
    gameTotalSpirit = 0.0f;
    gameTotalRiver = 0;
    gameTotalRoad = 0;
    gameTotalTree = 0;
    spiritWatchEnabled = false;
    return true;
}

int ExpandTerrainPlist::levelValue(int level, const char* key) const
{
    const auto* entry = engine::dynamicCast<engine::Dictionary>(levelTable->objectForKey(std::to_string(level)));
    return records::tableInt(entry, key);
}

int ExpandTerrainPlist::getLevelCount() const
{
    const int entries = static_cast<int>(levelTable->count());
    // One entry is not a level but the quotes: twelve entries make eleven levels, 0 to 10.
    return entries > 0 ? entries - 1 : 0;
}

bool ExpandTerrainPlist::isAtMaxedUpgradeLevel() const
{
    // The top level is the entry count less two, one for the quotes and one because levels start
    // at 0. With twelve entries, level 10 is the maximum.
    return currentUpgradeLevel >= static_cast<int>(levelTable->count()) - 2;
}

int ExpandTerrainPlist::getOriginalUpgradeCost() const
{
    // The top level has no entry after it, so its own cost is read there instead of a missing one.
    // The Zenium price and the next reward follow the same rule.
    return levelValue(isAtMaxedUpgradeLevel() ? currentUpgradeLevel : currentUpgradeLevel + 1, "Cost");
}

int ExpandTerrainPlist::getUpgradeZeniumCost() const
{
    return levelValue(isAtMaxedUpgradeLevel() ? currentUpgradeLevel : currentUpgradeLevel + 1, "Cost (zenium)");
}

int ExpandTerrainPlist::getMaxNumberOfTerrainAllowed() const
{
    // The extra land is granted on top of the table: 40 allowed and 6 extra give 46.
    return levelValue(currentUpgradeLevel, "Number Of Terrain Allowed") + extraFreeLand;
}

int ExpandTerrainPlist::getAmountOfLandIncreaseForNextLevel() const
{
    if (isAtMaxedUpgradeLevel()) {
        return 0;
    }
    // The table holds running totals, so the gain is a difference: 30 at one level and 42 at the
    // next give 12. Extra land does not change it.
    return levelValue(currentUpgradeLevel + 1, "Number Of Terrain Allowed") -
           levelValue(currentUpgradeLevel, "Number Of Terrain Allowed");
}

int ExpandTerrainPlist::getAmountOfLandIncreaseForCurrentLevel() const
{
    // Level 0 gained nothing by a level-up.
    if (isAtMaxedUpgradeLevel() || currentUpgradeLevel < 1) {
        return 0;
    }
    return levelValue(currentUpgradeLevel, "Number Of Terrain Allowed") -
           levelValue(currentUpgradeLevel - 1, "Number Of Terrain Allowed");
}

int ExpandTerrainPlist::getZeniumRewardForNextLevel() const
{
    return levelValue(isAtMaxedUpgradeLevel() ? currentUpgradeLevel : currentUpgradeLevel + 1, "Zenium Reward");
}

int ExpandTerrainPlist::getZeniumRewardForCurrentLevel() const
{
    return levelValue(currentUpgradeLevel, "Zenium Reward");
}

int ExpandTerrainPlist::getUpgradeCost() const
{
    return getUpgradeCostWithDiscount(SharedData::getInstance()->getLandExpansionDiscount());
}

int ExpandTerrainPlist::getCurrentUsedTerrainResourced()
{
    // Walks every cell and rewrites the counters as a side effect, hence not const.
    // getFutureUsedTerrainResourced is the cheap counterpart, adding pending free buildings to the
    // last count.
    return recountLand(SharedData::getInstance()->getAllTerrain());
}

int ExpandTerrainPlist::getFutureUsedTerrainResourced() const
{
    return totalLandUse + SharedData::getInstance()->getPendingTerrainForFreeBuilding();
}

std::string ExpandTerrainPlist::getRandomTerrainQuote() const
{
    const auto* quotes = engine::dynamicCast<engine::Dictionary>(levelTable->objectForKey("Quotes"));
    if (!quotes || quotes->count() == 0) {
        return std::string();
    }
    // Quotes are keyed from "1" without gaps, so the remainder is moved up by one: with five
    // quotes, a draw of 13 gives 3 and picks "4".
    const auto pick = engine::Random::instance().arc4random() % static_cast<std::uint32_t>(quotes->count()) + 1;
    const auto* quote = engine::dynamicCast<engine::String>(quotes->objectForKey(std::to_string(pick)));
    return quote ? quote->getStdString() : std::string();
}

bool ExpandTerrainPlist::upgradeTerrainLevel()
{
    if (isAtMaxedUpgradeLevel()) {
        return false;
    }
    // The analytics events of a level-up ("Expand" before, "LevelComplete"
    // and the new level after) are sent from here once analytics exist.
    SharedData::getInstance()->gainBux(getZeniumRewardForNextLevel(), false);
    // Raised after the reward is paid, because the reward is looked up one level above the current
    // one; raising first would pay for the level beyond. The notification follows so that its
    // listeners read the new level.
    ++currentUpgradeLevel;
    engine::NotificationCenter::getInstance().postNotification("terrainCountChange");
    TreeCollectiblePlist* trees = SharedData::getInstance()->getTreeCollectiblePlist();
    if (trees && trees->getHighSpiritActive()) {
        activateHighSpirit(true);
    }
    return true;
}

void ExpandTerrainPlist::activateHighSpirit(bool on)
{
    if (on) {
        SharedData::getInstance()->setSpecialEventDiscount(10);
        // The bonus is kept in a field because recountLand starts the spirit from zero and has to
        // add it again. Switching off clears it, so a repeated switch-off subtracts nothing.
        spiritBuff = getSpiritBuff();
        gameTotalSpirit += static_cast<float>(spiritBuff);
    } else {
        SharedData::getInstance()->setSpecialEventDiscount(0);
        gameTotalSpirit -= static_cast<float>(spiritBuff);
        spiritBuff = 0;
    }
}

int ExpandTerrainPlist::getUpgradeCostWithDiscount(float discountPercent) const
{
    const double cost = getOriginalUpgradeCost();
    // Rounded down to a whole price. A discount above 100 percent would make it negative, which
    // the next check turns into zero.
    long long discounted = static_cast<long long>(std::floor(cost * (100.0 - discountPercent) / 100.0));
    if (discounted < 0) {
        discounted = 0;
    }
    // Keep four significant digits.
    long long scale = 1;
    // The scale grows until at most four digits remain, and the rest become zeros: 123456 less 10
    // percent is 111110, the scale reaches 100, and the price is 111100.
    while (discounted / scale >= 10000) {
        scale *= 10;
    }
    return static_cast<int>(discounted / scale * scale);
}

namespace {

// Buildings that stand on road ground or otherwise take no land.
bool usesNoLand(int type)
{
    using namespace building;
    return type > LAST_RESIDENCE_ON_OWN_GROUND || type == MINISTRY_OF_LOVE || type == BEACON ||
           (type >= SHADOW_VAULT && type <= VELVET_CRYPT) || (type >= AURORA_ARCH && type <= MOONBEAM_MONUMENT);
}

// Decor items that take no land.
bool decorUsesNoLand(int id)
{
    return (id >= 101 && id <= 199) || (id >= 1101 && id <= 1104) || id == 401 || id == 540;
}

} // namespace

int ExpandTerrainPlist::recountLand(const engine::Array* cells)
{
    int landUse = 0;
    // These three start below zero while the gameTotal counters start at zero, so the two sets
    // differ on purpose: five trees give totalTreeBuilt 2 and gameTotalTree 5.
    totalTreeBuilt = -3;
    totalRoadBuilt = -2;
    totalDecorBuilt = -1;
    totalRiverBuilt = 0;
    gameTotalSpirit = 0.0f;
    gameTotalRiver = 0;
    gameTotalRoad = 0;
    gameTotalTree = 0;
    if (cells) {
        for (engine::Ref* object : *cells) {
            const auto* cell = engine::dynamicCast<Terrain>(object);
            if (!cell) {
                break;
            }
            // Only occupied cells without road, river, grass, water or snow take land. The
            // exceptions below subtract one again, so a counted building that uses no land ends at
            // zero.
            if (!cell->isEmptyTerrain() && cell->getRoad() <= 0 && cell->getRiver() <= 0 && cell->getGrass() <= 0 &&
                cell->getWater() <= 0 && cell->getSnow() <= 0) {
                ++landUse;
            }
            if (usesNoLand(cell->getType())) {
                --landUse;
            }
            // The chain puts a cell in one group at most, tried in the order tree, river, road,
            // decor. Only decor adds to the spirit.
            if (cell->getTree() > 0) {
                if (cell->getTree() > 100) {
                    --landUse;
                }
                ++totalTreeBuilt;
                ++gameTotalTree;
            } else if (cell->getRiver() > 0) {
                ++totalRiverBuilt;
                ++gameTotalRiver;
            } else if (cell->getRoad() > 0) {
                ++totalRoadBuilt;
                ++gameTotalRoad;
            } else if (cell->getLandscape() > 0) {
                if (decorUsesNoLand(cell->getLandscape())) {
                    --landUse;
                }
                ++totalDecorBuilt;
                gameTotalSpirit += cell->getSpirit();
            }
        }
    }
    // The high spirit bonus belongs to no cell, so it is added after the walk.
    gameTotalSpirit += static_cast<float>(spiritBuff);
    totalLandUse = landUse;
    return landUse;
}

engine::Color3B ExpandTerrainPlist::getColorForTerrainMaxLabel(int used, int max)
{
    if (used >= max) {
        return textcolour::kWarning;
    }
    // With a limit of 50, 44 used is white, 45 to 49 yellow, and 50 or more takes the warning
    // colour.
    if (max - used <= 5) {
        return engine::Color3B(255, 255, 0);
    }
    return engine::Color3B(255, 255, 255);
}

int ExpandTerrainPlist::getSpiritBuff() const
{
    // The fraction is dropped: level 0 gives 1, level 3 gives 5 and level 4 gives 6.
    return static_cast<int>((currentUpgradeLevel + 1) * 1.25);
}

// All four keys are required: a land state without them fails the load
// rather than shrinking the city to level 0.
struct ExpandTerrainPlist::SavedTable {
    static const auto& get()
    {
        using saved::field;
        using E = ExpandTerrainPlist;
        // Built on first use and shared by saving, loading and the field list, so a field added
        // here takes part in all three. The land, tree, road and decor counts are not saved;
        // recountLand restores them from the cells.
        static const auto table = saved::table<E>(
            field<&E::currentUpgradeLevel>(CURRENTUPGRADELEVEL_KEY), field<&E::extraFreeLand>(EXTRAFREELAND_KEY),
            field<&E::spiritWatchEnabled>(SPIRITWATCHENABLED_KEY), field<&E::_hasReward>(HASREWARD_KEY));
        return table;
    }
};

PlistDictionary ExpandTerrainPlist::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> ExpandTerrainPlist::savedFields()
{
    return SavedTable::get().fields();
}

void ExpandTerrainPlist::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(ExpandTerrainPlist* land)
{
    ExpandTerrainPlist::SavedTable::get().read(*land, objectMap);
}
