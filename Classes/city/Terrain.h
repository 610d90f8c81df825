#pragma once

#include "city/BuildingTypes.h"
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

// What a cell's saved dictionary holds, read out of it without touching any
// engine object, so that a city's cells can be read on several threads
// before they are made on the main one (Deserializer::readTerrain). The
// members are the cell's own under the same names; the cell's table
// (Terrain.cpp) reads into them and copies them to the cell.
struct TerrainFields {
    engine::Point location;
    int type = 0;
    int tree = 0;
    int road = 0;
    int river = 0;
    int landscape = 0;
    int grass = 0;
    int water = 0;
    int snow = 0;
    float spirit = 0.0f;
    int expectedType = 0;
    int status = 0;
    engine::Point pairedTerrain;
    int eventTime = 0;
    engine::Color3B overlay1Color{255, 255, 255};
    engine::Color3B overlay2Color{255, 255, 255};
    float buildTime = 0.0f;
    float buildTimeCounter = 0.0f;
    std::vector<int> hintUnlockStatus; // made Integer objects when applied
    int stimulateTimer = 0;
    bool workaholicEffect = false;
    const boost::any* humanSlot = nullptr; // in the dictionary read; null when absent
    int buildingLevel = 0;
    bool isFlipped = false;
};

// One cell of the isometric city grid and what stands on it: a building (by
// building-type id) or a road, river, tree, decor item, grass, water or snow
// tile. A building larger than one cell has a main cell and secondary cells
// that name the main cell in `pairedTerrain` and repeat its type.
//
// This is the saved record: the fields, their save map and the loader's
// derived figures. Drawing (the holder node and its sprites), placement,
// timers and icons are added by the cell's behaviour on top of these fields.
class Terrain : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.Terrain";

    static constexpr const char* LOCATION_KEY = "location";
    static constexpr const char* TYPE_KEY = "type";
    static constexpr const char* TREE_KEY = "tree";
    static constexpr const char* ROAD_KEY = "road";
    static constexpr const char* RIVER_KEY = "river";
    static constexpr const char* LANDSCAPE_KEY = "landscape";
    static constexpr const char* GRASS_KEY = "grass";
    static constexpr const char* WATER_KEY = "water";
    static constexpr const char* SNOW_KEY = "snow";
    static constexpr const char* SPIRIT_KEY = "spirit";
    static constexpr const char* EXPECTEDTYPE_KEY = "expectedType";
    static constexpr const char* STATUS_KEY = "status";
    static constexpr const char* PAIREDTERRAIN_KEY = "pairedTerrain";
    static constexpr const char* EVENTTIME_KEY = "eventTime";
    static constexpr const char* OVERLAY1COLOR_KEY = "overlay1Color";
    static constexpr const char* OVERLAY2COLOR_KEY = "overlay2Color";
    static constexpr const char* BUILDTIME_KEY = "buildTime";
    static constexpr const char* BUILDTIMECOUNTER_KEY = "buildTimeCounter";
    static constexpr const char* HINTUNLOCKSTATUS_KEY = "hintUnlockStatus";
    static constexpr const char* STIMULATETIMER_KEY = "stimulateTimer";
    static constexpr const char* WORKAHOLICEFFECT_KEY = "workaholicEffect";
    static constexpr const char* HUMANSLOT_KEY = "humanSlot";
    static constexpr const char* BUILDINGLEVEL_KEY = "buildingLevel";
    static constexpr const char* ISFLIPPED_KEY = "isFlipped";

    // The paired location of a main or free cell.
    static constexpr engine::Point NO_LOCATION{-65535.0f, -65535.0f};
    static constexpr int ARRIVAL_CENTER_TYPE = building::ARRIVAL_CENTER;
    // Types above this are residences; 1 to this are workplaces.
    static constexpr int LAST_WORKPLACE_TYPE = building::LAST_WORKPLACE;
    // Start tint of the ground in the construction effect.
    static constexpr engine::Color3B flashColor{100, 255, 100};

    // A cell with the fresh-cell defaults, autoreleased.
    static Terrain* create();

    ~Terrain() override;

    virtual bool init();
    // The fresh-cell defaults.
    void initVariables();
    // The same, as the loader runs it first: the empty containers a cell
    // just made already holds are kept rather than made again (a city is
    // read into thousands of new cells); a cell that holds anything gets
    // new ones, as from initVariables.
    void initVariablesForReading();

    // Built when the construction counter has passed the build time, or when
    // no construction was ever counted (counter 0 or less).
    bool isBuilt() const { return buildTimeCounter > buildTime || buildTimeCounter <= 0.0f; }
    // No building, or nobody in it.
    bool isEmptyBuilding() const;
    // The cell shows only its selection outline: a placeholder at the edge
    // of the built area (status 0), which holds nothing.
    bool isEmptyTerrain() const { return status == 0; }
    bool isMainCell() const { return pairedTerrain.x == NO_LOCATION.x && pairedTerrain.y == NO_LOCATION.y; }
    bool isResidence() const { return type > LAST_WORKPLACE_TYPE; }

    // The slots of the cell's building from its entry in the building table
    // (keyed by the type in decimal): the slot count from "Maximum Occupancy"
    // and, for a workplace, the job number each slot asks for from "Slot n"
    // (n from 1). A type without an entry leaves the slots as they are.
    void CreateHumanSlot(engine::Dictionary* buildingTable);
    // Income figures of a main cell: the sum of the levels of the clones in
    // slots 0 to workerSlot - 1, and the building's "Native Production
    // Multiplier" (0 when the type has no entry).
    void updateProductionFigures(engine::Dictionary* buildingTable);

    // Saved objects: one table (Terrain.cpp) writes the keys and reads them
    // into TerrainFields.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }
    void save(const char*) override {}
    void load(const char*) override {}
    void fromMap(PlistDictionary&) override {}

    virtual engine::Point getLocation() const { return location; }
    virtual void setLocation(engine::Point value) { location = value; }
    virtual bool getIsFlipped() const { return isFlipped; }
    virtual void setIsFlipped(bool value) { isFlipped = value; }
    virtual float getBuildTime() const { return buildTime; }
    virtual void setBuildTime(float value) { buildTime = value; }
    virtual float getBuildTimeCounter() const { return buildTimeCounter; }
    virtual void setBuildTimeCounter(float value) { buildTimeCounter = value; }
    virtual int getEventTime() const { return eventTime; }
    virtual void setEventTime(int value) { eventTime = value; }
    virtual engine::Point getPairedTerrain() const { return pairedTerrain; }
    virtual void setPairedTerrain(engine::Point value) { pairedTerrain = value; }
    virtual int getStatus() const { return status; }
    virtual void setStatus(int value) { status = value; }
    virtual int getType() const { return type; }
    virtual void setType(int value) { type = value; }
    virtual int getExpectedType() const { return expectedType; }
    virtual void setExpectedType(int value) { expectedType = value; }
    virtual int getRoad() const { return road; }
    virtual void setRoad(int value) { road = value; }
    virtual int getTree() const { return tree; }
    virtual void setTree(int value) { tree = value; }
    virtual int getRiver() const { return river; }
    virtual void setRiver(int value) { river = value; }
    virtual int getLandscape() const { return landscape; }
    virtual void setLandscape(int value) { landscape = value; }
    virtual int getGrass() const { return grass; }
    virtual void setGrass(int value) { grass = value; }
    virtual int getWater() const { return water; }
    virtual void setWater(int value) { water = value; }
    virtual int getSnow() const { return snow; }
    virtual void setSnow(int value) { snow = value; }
    virtual float getSpirit() const { return spirit; }
    virtual void setSpirit(float value) { spirit = value; }
    virtual int getExpectedRoad() const { return expectedRoad; }
    virtual void setExpectedRoad(int value) { expectedRoad = value; }
    virtual int getExpectedTree() const { return expectedTree; }
    virtual void setExpectedTree(int value) { expectedTree = value; }
    virtual int getExpectedRiver() const { return expectedRiver; }
    virtual void setExpectedRiver(int value) { expectedRiver = value; }
    virtual int getExpectedLandscape() const { return expectedLandscape; }
    virtual void setExpectedLandscape(int value) { expectedLandscape = value; }
    virtual int getExpectedGrass() const { return expectedGrass; }
    virtual void setExpectedGrass(int value) { expectedGrass = value; }
    virtual int getExpectedWater() const { return expectedWater; }
    virtual void setExpectedWater(int value) { expectedWater = value; }
    virtual int getExpectedSnow() const { return expectedSnow; }
    virtual void setExpectedSnow(int value) { expectedSnow = value; }
    // Integer objects: job number + 1000 per revealed formula.
    virtual engine::Array* getHintUnlockStatus() const { return hintUnlockStatus; }
    virtual void setHintUnlockStatus(engine::Array* value);
    // Slot index -> integer object with the job number the slot asks for.
    virtual engine::Dictionary* getHumanSlotJob() const { return humanSlotJob; }
    virtual void setHumanSlotJob(engine::Dictionary* value);
    // Slot index -> Human; the arrival centre uses 1 to 3 for its pads.
    virtual engine::Dictionary* getHumanSlot() const { return humanSlot; }
    virtual void setHumanSlot(engine::Dictionary* value);
    virtual int getWorkerSlot() const { return workerSlot; }
    virtual void setWorkerSlot(int value) { workerSlot = value; }
    virtual int getStimulateTimer() const { return stimulateTimer; }
    virtual void setStimulateTimer(int value) { stimulateTimer = value; }
    virtual bool getWorkaholicEffect() const { return workaholicEffect; }
    virtual void setWorkaholicEffect(bool value) { workaholicEffect = value; }
    virtual int getTotalProductionRate() const { return totalProductionRate; }
    virtual void setTotalProductionRate(int value) { totalProductionRate = value; }
    virtual int getBaseIncomeValue() const { return baseIncomeValue; }
    virtual void setBaseIncomeValue(int value) { baseIncomeValue = value; }
    virtual std::string getSpriteFileName() const { return spriteFileName; }
    virtual void setSpriteFileName(std::string value) { spriteFileName = std::move(value); }
    virtual float getTreeRewardTime() const { return treeRewardTime; }
    virtual void setTreeRewardTime(float value) { treeRewardTime = value; }
    virtual float getTreeRewardTimeCounter() const { return treeRewardTimeCounter; }
    virtual void setTreeRewardTimeCounter(float value) { treeRewardTimeCounter = value; }
    virtual int getRewardIndex() const { return rewardIndex; }
    virtual void setRewardIndex(int value) { rewardIndex = value; }
    virtual int getBuildingLevel() const { return buildingLevel; }
    virtual void setBuildingLevel(int value) { buildingLevel = value; }

    // Paint of a residence's two layers; white is unpainted.
    engine::Color3B getOverlay1Color() const { return overlay1Color; }
    void setOverlay1Color(engine::Color3B value) { overlay1Color = value; }
    engine::Color3B getOverlay2Color() const { return overlay2Color; }
    void setOverlay2Color(engine::Color3B value) { overlay2Color = value; }

protected:
    Terrain() = default;

    // The defaults of initVariables that are not containers.
    void initPlainDefaults();

    engine::Color3B overlay1Color{255, 255, 255};
    engine::Color3B overlay2Color{255, 255, 255};
    bool isPairedCell = false;
    int coinTick = 0;
    engine::Point location;
    bool isFlipped = false;
    float buildTime = 0.0f;
    float buildTimeCounter = 0.0f;
    int eventTime = 0;
    engine::Point pairedTerrain = NO_LOCATION;
    int status = 0;
    int type = 0;
    int expectedType = 0;
    int road = 0;
    int tree = 0;
    int river = 0;
    int landscape = 0;
    int grass = 0;
    int water = 0;
    int snow = 0;
    float spirit = 0.0f;
    int expectedRoad = 0;
    int expectedTree = 0;
    int expectedRiver = 0;
    int expectedLandscape = 0;
    int expectedGrass = 0;
    int expectedWater = 0;
    int expectedSnow = 0;
    engine::Array* hintUnlockStatus = nullptr;
    engine::Dictionary* humanSlotJob = nullptr;
    engine::Dictionary* humanSlot = nullptr;
    int workerSlot = 0;
    int stimulateTimer = 0;
    bool workaholicEffect = false;
    int totalProductionRate = 0;
    int baseIncomeValue = 0;
    std::string spriteFileName;
    float treeRewardTime = 0.0f;
    float treeRewardTimeCounter = 0.0f;
    int rewardIndex = -1;
    int buildingLevel = 1;
};
