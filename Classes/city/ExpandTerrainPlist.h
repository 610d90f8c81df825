#pragma once

#include "engine/base/Geometry.h"
#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
}
class Deserializer;
namespace saved {
struct FieldInfo;
}

// The land-expansion state: the level that sets how much land the city may
// use, the bonus land on top of it, and the level table
// "TerrainUpgrade.plist" ("0" to "N", one entry per level, plus "Quotes").
// The counts and totals of the last map recount are caches and not saved.
class ExpandTerrainPlist : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.ExpandTerrainPlist";

    static constexpr const char* CURRENTUPGRADELEVEL_KEY = "currentUpgradeLevel";
    static constexpr const char* EXTRAFREELAND_KEY = "extraFreeLand";
    static constexpr const char* SPIRITWATCHENABLED_KEY = "spiritWatchEnabled";
    static constexpr const char* HASREWARD_KEY = "_hasReward";

    static constexpr const char* TABLE_FILE = "TerrainUpgrade.plist";

    // Loads the level table; a missing table is logged and read as empty,
    // so the game state always has its land state.
    static ExpandTerrainPlist* create();
    // The same with a table already read (tests, tools); null keeps it empty.
    static ExpandTerrainPlist* createWithTable(engine::Dictionary* table);

    ~ExpandTerrainPlist() override;

    virtual bool init();
    bool initWithTable(engine::Dictionary* table);

    // Level and table look-ups; the entry of a level is its number in decimal.
    int getCurrentUpgradeLevel() const { return currentUpgradeLevel; }
    void setCurrentUpgradeLevel(int level) { currentUpgradeLevel = level; }
    // Levels in the table: its entry count less the "Quotes" entry.
    int getLevelCount() const;
    bool isAtMaxedUpgradeLevel() const;
    // "Cost" of the next level, or of the current one at the last level.
    int getOriginalUpgradeCost() const;
    int getUpgradeZeniumCost() const;
    // "Number Of Terrain Allowed" of the current level plus the extra land.
    int getMaxNumberOfTerrainAllowed() const;
    int getAmountOfLandIncreaseForNextLevel() const;
    // 0 at level 0 and at the last level.
    int getAmountOfLandIncreaseForCurrentLevel() const;
    int getZeniumRewardForNextLevel() const;
    int getZeniumRewardForCurrentLevel() const;
    // The discounted coin price for a discount percent (0 to 100): the whole
    // part of cost x (100 - discount) / 100, then every digit after the
    // first four replaced by 0.
    int getUpgradeCostWithDiscount(float discountPercent) const;

    // Recounts land in use, the built counts and the city's spirit over
    // `cells` (Terrain objects; the walk stops at a missing one) and returns
    // the land in use. The built counts start at -3 trees, -2 roads and -1
    // decor, offsetting what a new city is given.
    int recountLand(const engine::Array* cells);

    // The same over the game state's cells.
    int getCurrentUsedTerrainResourced();
    // Land in use at the last recount plus the land reserved for workplaces
    // that running splices will unlock. Every land check uses this.
    int getFutureUsedTerrainResourced() const;
    // The coin price of the next level with the game state's discount.
    int getUpgradeCost() const;
    // A quote of the table's "Quotes", picked at random; empty without any.
    std::string getRandomTerrainQuote() const;
    // Raises the level: grants the next level's Zenium, announces the new
    // land ("terrainCountChange") and keeps the High Spirit bonus in step.
    // False, changing nothing, at the last level.
    bool upgradeTerrainLevel();
    // The High Spirit event's bonus on or off: the special-event discount
    // and the extra spirit of the current level.
    void activateHighSpirit(bool on);
    int getSpiritBuffValue() const { return spiritBuff; }

    // Land in use at the last recount.
    int getTotalLandUse() const { return totalLandUse; }
    void setTotalLandUse(int value) { totalLandUse = value; }
    int getExtraFreeLand() const { return extraFreeLand; }
    // May be negative (the clock-set-back penalty).
    void increaseFreeLandCountBy(int n) { extraFreeLand += n; }
    bool isRanOutOfTerrainResource() const { return totalLandUse >= getMaxNumberOfTerrainAllowed(); }

    // Red when the land is used up, yellow within 5 of it, white otherwise.
    static engine::Color3B getColorForTerrainMaxLabel(int used, int max);
    // The extra spirit of the High Spirit event at the current level.
    int getSpiritBuff() const;

    bool isSpiritWatchEnabled() const { return spiritWatchEnabled; }
    void setSpiritWatch(bool value) { spiritWatchEnabled = value; }
    bool hasReward() const { return _hasReward; }
    void setHasReward(bool value) { _hasReward = value; }

    engine::Dictionary* getLevelTable() const { return levelTable; }

    // Caches of the last recount.
    virtual int getTotalTreeBuilt() const { return totalTreeBuilt; }
    virtual void setTotalTreeBuilt(int value) { totalTreeBuilt = value; }
    virtual int getTotalRoadBuilt() const { return totalRoadBuilt; }
    virtual void setTotalRoadBuilt(int value) { totalRoadBuilt = value; }
    virtual int getTotalRiverBuilt() const { return totalRiverBuilt; }
    virtual void setTotalRiverBuilt(int value) { totalRiverBuilt = value; }
    virtual int getTotalDecorBuilt() const { return totalDecorBuilt; }
    virtual void setTotalDecorBuilt(int value) { totalDecorBuilt = value; }
    virtual float getGameTotalSpirit() const { return gameTotalSpirit; }
    virtual int getGameTotalRiver() const { return gameTotalRiver; }
    virtual int getGameTotalRoad() const { return gameTotalRoad; }
    virtual int getGameTotalTree() const { return gameTotalTree; }

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (ExpandTerrainPlist.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

protected:
    ExpandTerrainPlist() = default;

    // The integer of `key` in the entry of `level`; 0 when either is missing.
    int levelValue(int level, const char* key) const;

    engine::Dictionary* levelTable = nullptr;
    int currentUpgradeLevel = 0;
    int extraFreeLand = 0;
    int totalLandUse = 0;
    bool spiritWatchEnabled = false;
    bool _hasReward = false;
    int spiritBuff = 0;
    int totalTreeBuilt = 0;
    int totalRoadBuilt = 0;
    int totalRiverBuilt = 0;
    int totalDecorBuilt = 0;
    float gameTotalSpirit = 0.0f;
    int gameTotalRiver = 0;
    int gameTotalRoad = 0;
    int gameTotalTree = 0;
};
