#pragma once

#include "city/BuildingTypes.h"
#include "engine/base/Geometry.h"
#include "state/Serializable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Action;
class Animation;
class Array;
class Dictionary;
class LabelTTF;
class Node;
class Sprite;
}
class Deserializer;
class CityScreen;
class Human;
namespace saved {
struct FieldInfo;
}

// A cell's saved slots as read off the main thread: the entry (null when
// absent) and, when every slot holds a dictionary whose class name and id
// are of the saved types, each slot's number, id and dictionary, so that
// the main thread finds most clones by their id alone.
struct SavedSlots {
    struct Slot {
        int number = 0;
        bool hasId = false;
        long long id = -1;
        const PlistDictionary* saved = nullptr;
    };
    const boost::any* entry = nullptr;
    std::vector<Slot> slots;
    bool preRead = false;
};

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
    SavedSlots humanSlot;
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
    // A building is upgraded from level 1 up to this.
    static constexpr int MAX_BUILDING_LEVEL = 5;
    // Start tint of the ground in the construction effect.
    static constexpr engine::Color3B flashColor{100, 255, 100};

    // A cell with the fresh-cell defaults, autoreleased.
    static Terrain* create();
    // A cell for the loader (Deserializer::applyTerrain) to fill, which
    // makes each of its containers once; autoreleased.
    static Terrain* createForReading();

    ~Terrain() override;

    virtual bool init();
    // The fresh-cell defaults.
    void initVariables();
    // The same, as the loader runs it first: the empty containers a cell
    // just made already holds are kept rather than made again (a city is
    // read into thousands of new cells), and a cell from createForReading
    // is left without them; a cell that holds anything gets new ones, as
    // from initVariables.
    void initVariablesForReading();

    // Built when the construction counter has passed the build time, or when
    // no construction was ever counted (counter 0 or less).
    bool isBuilt() const { return buildTimeCounter > buildTime || buildTimeCounter <= 0.0f; }
    // No building, or nobody in it.
    bool isEmptyBuilding() const;
    // The cell shows only its selection outline: a placeholder at the edge
    // of the built area, which holds nothing. A cell not drawn yet goes by
    // its status (0).
    bool isEmptyTerrain() const;
    bool isMainCell() const { return pairedTerrain.x == NO_LOCATION.x && pairedTerrain.y == NO_LOCATION.y; }
    bool isResidence() const { return type > LAST_WORKPLACE_TYPE; }

    // ---- Drawing and life cycle (TerrainDrawing.cpp) ----
    // Holder children by tag.
    static constexpr int ROAD_TAG = 1070;
    static constexpr int TREE_TAG = 1080;
    static constexpr int DECOR_TAG = 1090;
    static constexpr int RIVER_TAG = 1100;
    static constexpr int RIVER_OVERLAY_TAG = 1101;
    static constexpr int RIVER_WATER_TAG = 1102;
    static constexpr int GRASS_TAG = 1110;
    static constexpr int WATER_TAG = 1120;
    static constexpr int SNOW1_TAG = 1130;
    static constexpr int SNOW2_TAG = 1140;
    static constexpr int BEACON_BEAM_TAG = 1234;
    static constexpr int PREVIEW_TAG = 1501;
    // Ground pictures: plain land, and the ground under roads and the like.
    static constexpr const char* PLAIN_GROUND = "GroundTileBig.png";
    static constexpr const char* ROAD_GROUND = "GroundTileRoad.png";

    // A placeholder cell at the grid point, drawn; autoreleased, or null.
    static Terrain* createWithNumber(engine::Point point);
    bool initWithNumber(engine::Point point);
    // How CreateTerrain draws: everything now, or (a city being loaded,
    // most of whose cells are out of view) the holder hidden, with its
    // ground, a finished building's picture and paint layers, and the
    // picture of a road, river, tree, decor item or ground tile drawn when
    // the holder is first shown. Everything else (construction sites,
    // icons, timers and what the content does to the city) is done at once
    // either way.
    enum class Drawing : std::uint8_t { NOW, WHEN_SHOWN };
    // Builds the holder and its sprites and draws the saved content.
    void CreateTerrain(Drawing drawing = Drawing::NOW);
    // Shows or hides the holder; nothing without one. Shown, it draws what
    // was left for then.
    void setVisibility(bool visible);
    // Draws what was left until the holder is shown, from what the cell
    // holds now; nothing when nothing waits.
    void drawPictures();
    // Pictures wait to be drawn.
    bool picturesWaiting() const { return picturesPending; }
    // The holder the pictures go on, or null while they wait (or without
    // one): code that draws a picture draws nothing then, and the picture
    // is drawn from the cell's fields when its turn comes.
    engine::Node* pictureHolder() const { return picturesPending ? nullptr : holder; }
    // Puts a picture on the holder with the tag, in the place in the
    // holder's draw order kept for it if it waited.
    void addPicture(engine::Node* picture, int z, int tag);
    // Where the holder of the cell at a grid point stands in the world layer.
    static engine::Point holderPositionFor(engine::Point gridPoint);
    // The ground picture; nothing without a holder.
    void setGroundImage(const std::string& frameName);
    // Removes the holder child with the tag; nothing without a holder.
    void removeHolderChild(int tag);
    // The touch-down feedback, and the end of an empty cell's flash.
    void runBuildingSelectedAnimation();
    void callBlockSelectionSquareFlash();
    // The tutorial's pointers: the building, or the empty cell's fill
    // square, flashing until stopped.
    void flashBuilding();
    void flashSelectionSquare();
    void stopSelectionSquareFlash();
    // The world layer that holds the holder, or null.
    engine::Node* getWorldLayer() const;
    // The holder's twin at its place in a layer over every cell of the
    // world layer: a tree's grown reward and the feedback of collecting it
    // stand on it, so that no building in front hides them. Made when
    // first asked for (the holder itself without a world layer); null
    // until then.
    engine::Node* raisedHolder();
    engine::Node* getRaisedHolder() const { return raised; }
    // The world layer's child that holds the raised holders, over the
    // cells and under the tutorial hand.
    static constexpr int RAISED_LAYER_TAG = 20010;
    static constexpr int RAISED_LAYER_Z = 9998;

    // ---- Buildings: placement, construction, delete, move (TerrainBuilding.cpp) ----
    // Tag of the construction countdown's timer on the city clock.
    static constexpr int COUNTDOWN_ACTION_TAG = 7001;
    // Placement modes of SharedData::getBuildingAdjustment.
    static constexpr int DELETE_MODE = 200;
    static constexpr int PLACE_BUILDING_MODE = 201;
    static constexpr int MOVE_MODE = 500;

    // The placement preview, with its banner on the city screen the
    // placement runs on (none without one).
    void setBuildingTime(int buildingType, CityScreen* city);
    void addShadow(CityScreen* city);
    void removeShadow();
    void AddPairBuilding(engine::Point mainCell);
    void AddBuilding();
    void CountDownTimer();
    void callBlockCountDownTimer();
    void removeConstructionImage();
    void buildingIsComplete();
    void runBuildingConstructionAnimation();
    void updateBuildingSprite();
    void flipOrSetBuilding(bool toggle);
    void paintResidence();
    void resetResidencePaint();
    static engine::Point getBuildingLocationForBuildingType(int buildingType);
    // The picture of the building of `type` for the current season.
    std::string getBuildingImageName() const;
    // The same for a type whose table name is known.
    static std::string buildingImageName(int type, std::string name);
    void DeleteTerrain();
    void DeleteCurrentTerrain();
    void moveBuildingToNewLocation(engine::Point target);
    // Coins a second while working.
    int getIncomePerSecond() const;

    // ---- Area growth and shrink (TerrainArea.cpp) ----
    void setBuildableTerrain();
    void resetBuildableTerrain(int deletedType);

    // ---- Roads, rivers, ground tiles, trees, decor, seasons (TerrainTiles.cpp) ----
    // Neighbour flags in the order top right (x+1), bottom left (x-1), top
    // left (y+1), bottom right (y-1).
    void addRoadImageOpacity(int opacity, bool topRight, bool bottomLeft, bool topLeft, bool bottomRight);
    void addRiverImageOpacity(int opacity, bool topRight, bool bottomLeft, bool topLeft, bool bottomRight);
    void addRiverOverlayOpacity(int opacity, bool topRight, bool bottomLeft, bool topLeft, bool bottomRight);
    void AddRoadWithReplacement(bool neighbourUpdate, bool removal);
    void AddRiverWithReplacement(bool neighbourUpdate, bool removal);
    void AddRoadShadow(bool neighbourUpdate);
    void RemoveRoadShadow(bool neighbourUpdate);
    void AddRiverShadow(bool neighbourUpdate);
    void RemoveRiverShadow(bool neighbourUpdate);
    void addGrassTerrain(bool removal);
    void addWaterTerrain(bool removal);
    void addSnowTerrain(bool removal, int kind);
    void changeTree(int treeId);
    std::string getTreeSpriteImageName(int treeId) const;
    void changeLandScape(int decorId);
    void changeRoadSeason();
    void changeRiverSeason();
    void changeTreeSeason();
    void changeLandscapeSeason();
    void changeGrassSeason();
    void changeBuildingSeason();
    void changeFloorSeason();

    // The slots of the cell's building from its entry in the building table
    // (keyed by the type in decimal): the slot count from "Maximum Occupancy"
    // and, for a workplace, the number of the job named by "Slot n" (n from
    // 1; 0 for a name that is no job). A type without an entry leaves the
    // slots as they are.
    void CreateHumanSlot(engine::Dictionary* buildingTable);
    // The same from the type's entry itself (null for none).
    void createHumanSlotFromEntry(engine::Dictionary* entry);
    // Income figures of a main cell: the sum of the levels of the clones in
    // slots 0 to workerSlot - 1, and the building's "Native Production
    // Multiplier" (0 when the type has no entry).
    void updateProductionFigures(engine::Dictionary* buildingTable);
    void updateProductionFiguresFromEntry(engine::Dictionary* entry);

    // ---- Income, work cycles and slots (TerrainIncome.cpp) ----
    // Slot numbers run from 0 to workerSlot - 1; "none" is -1.
    static constexpr int NO_SLOT = -1;
    // Tag of the work cycle's one-second countdown on the city clock.
    static constexpr int STIMULATE_ACTION_TAG = 7002;
    // Tag of the workplace's one-second activity tick on the city clock.
    static constexpr int ACTIVITY_ACTION_TAG = 7003;

    // The slot that holds this very clone, or NO_SLOT.
    int slotOfHuman(const Human* human) const;
    // The first slot holding a clone of that name (for saves whose slots
    // hold copies rather than the clones of the city's list), or NO_SLOT.
    int slotOfHumanNamed(const std::string& name) const;
    // The first empty slot whose job is `job`, or NO_SLOT; a workplace
    // without slots has none.
    int freeWorkerSlotForJob(int job) const;
    // The first empty slot of a finished residence, or NO_SLOT.
    int freeResidentSlot() const;
    // Every slot filled (a building without slots counts as full).
    bool allSlotsFilled() const;
    // The clone works here: the first free slot of its job takes it, the
    // production rises by its level and the clone's workplace becomes this
    // cell. False, and nothing changes, without such a slot.
    bool addWorker(Human* human);
    // The clone lives here in `slot` (an empty slot of this residence).
    // False, and nothing changes, when the slot is taken or out of range.
    bool addResident(Human* human, int slot);
    // Empties the slot that holds this clone; a workplace's production drops
    // by its level. False when the clone is not here.
    bool removeHumanFromSlot(Human* human);
    // Empties a slot whatever it holds (the same production rule).
    void clearSlot(int slot);

    // Pays seconds x income per second through the game state.
    void calculateIncome(int seconds);
    // The one-second tick of a finished workplace; started once.
    void startActivityTimer();
    void ActivityTimer();
    // Starts a work cycle (a tap on the building, or the building popup).
    void StartStimulateTimer();
    // A work cycle twice as long.
    void startStimulateWorkaholicTimer();
    // One second of a work cycle.
    void StimulateTimerScheduler();
    void runStimulateAnimation();
    void addCoinsAnimation();
    void replaceCoinAnimation();
    // The work cycle's share of the catch-up for the time away: the income
    // of the seconds worked, the work left, and with `restartTimers` the
    // countdown going on when work is left.
    void payForTimeAway(float seconds, bool restartTimers);
    int getNextBuildingUpgradeLevelStimulateTime() const;
    int getNextBuildingUpgradeLevelCost() const { return 3; }
    // Where the coin and the heart rise on the holder, by the size code.
    static engine::Point coinPositionForSize(const std::string& sizeCode);
    static engine::Point heartPositionForSize(const std::string& sizeCode);
    // The coin's spin "income_coins", made once and kept in the cache.
    static engine::Animation* incomeCoinsAnimation();
    int getCoinTick() const { return coinTick; }
    engine::LabelTTF* getIncomeLabel() const { return incomeLabel; }
    int getIncomeLabelValue() const { return incomeLabelValue; }

    // ---- Arrival centre and offline catch-up (TerrainArrival.cpp) ----
    // The centre's arrival pads are its humanSlot keys 1 to 3.
    static constexpr int FIRST_ARRIVAL_PAD = 1;
    static constexpr int LAST_ARRIVAL_PAD = 3;
    static constexpr const char* NEW_CLONE_NOTIFICATION = "newClone";
    // The arrival steps of the centre's one-second tick (ActivityTimer runs
    // them on type 60): the countdown while a pad is empty and a bed is
    // free, a new clone on the first empty pad, and the centre's icons.
    void updateArrivalCenter();
    // The paid speed-up's step: with room and an empty pad, an expired
    // countdown brings the next clone in at once.
    void updateArrivalCenterHumanStatus();
    // A new blank clone at the centre, housed in the first free slot of a
    // finished residence when there is one (the marked slot is left free).
    Human* createAndMoveHumanIntoResidence();
    // Keeps the "newClone" local notification at the current countdown, or
    // removes it when no clone can come.
    void scheduleNewCloneNotification();
    // The arrival light show on the holder.
    void runCloneArrivalAnimation(bool male);
    // The clone on an arrival pad (1 to 3), or null.
    Human* getArrivalPadHuman(int pad) const;
    // The player's mark on a vacant residence slot, kept free for a clone
    // that is away. True, with the residence and slot, only while the mark
    // still names an empty slot of a finished residence.
    static bool getMarkedResidenceSlot(engine::Point& residence, int& slot);
    // Replaces the mark (only the current one is kept).
    static void markResidenceSlot(const engine::Point& residence, int slot);
    static void clearResidenceSlotMark();
    // Clears the mark when it names this cell (deleted or moved away).
    void clearResidenceSlotMarkOfThisCell();
    // Catch-up for the time the game was closed (a negative time counts as
    // none): construction up to its build time, then on a main cell the
    // work cycle, and on the centre the arrivals. While the city loads the
    // centre's arrivals wait for catchUpArrivals, run once every cell has
    // caught up.
    void minusOfflineTiming(float secondsAway, bool restartTimers);
    // The centre's share: the splices of the clones on its pads advance,
    // and the empty pads fill in order, each arrival using up the countdown
    // that ran and the time left counting against the next fresh one.
    void catchUpArrivals(float secondsAway);

    // ---- Cell icons and tree rewards (TerrainIcons.cpp) ----
    // Icons over a cell, by number; each is a holder child at ICON_Z with
    // the tag iconTag gives (the tree's reward a child of the raised holder).
    static constexpr int HOUSE_ICON = 1;     // no free residence slot
    static constexpr int CLONE_ICON = 2;     // a clone without a job waits
    static constexpr int NEW_JOB_ICON = 3;   // something new to take
    static constexpr int STIMULATE_ICON = 4; // an idle workplace can start work
    static constexpr int TREE_REWARD_ICON = 5;
    static constexpr int HEART_ICON = 6;
    static constexpr int HINT_ICON = 7;      // Town Hall
    static constexpr int ZENIUM_ICON = 8;    // the ad TV
    static constexpr int MAIL_ICON = 9;      // trade requests wait
    static constexpr int GIFT_ICON = 10;     // a gift in a friend's city
    static constexpr int ENGAGE_ICON = 11;   // invitation to visit friends
    static constexpr int ICON_Z = 10;
    // The mail icon's number label.
    static constexpr int MAIL_COUNT_TAG = 88;
    // The grown reward's withering, and the wait ticks of the reward cycle.
    static constexpr int TREE_REWARD_EXPIRY_TAG = 5;
    static constexpr int TREE_REWARD_CYCLE_TAG = 1602;
    // Kinds of addCollectRewardAnimation.
    static constexpr int COIN_FEEDBACK = 3333;
    static constexpr int ZENIUM_FEEDBACK = 3334;
    // What a tree pays once today's Zenium is used up, and what a friend's
    // tree pays once a visit has taken its Zenium.
    static constexpr int TREE_COINS_AT_LIMIT = 10;
    static constexpr int VISIT_TREE_COINS_AT_LIMIT = 1000;

    // Holder tag of an icon number; 0 for a number that is no icon.
    static int iconTag(int icon);
    // The icon's picture, and where it stands on this cell's holder.
    static std::string iconImage(int icon);
    engine::Point iconPosition(int icon) const;
    void addIconEvent(int icon);
    void removeIconEvent(int icon);
    // Icons 1 to 10; the engage icon stays.
    void hideIcon();
    engine::Node* createIcon(int icon);
    // Whether the holder shows the icon.
    bool isShowingIcon(int icon) const;
    // Observer of "notifyRemoveIcon" {"type", "icon"}.
    void notifyRemoveIcon(engine::Ref* payload);
    // Observer of "terrainCountChangeCheckHint" (Town Hall).
    void showHintNotification(engine::Ref* payload);
    void updateMailNotif();
    // The icons a finished workplace shows for its type (from AddBuilding),
    // with the observers its type keeps.
    void addTypeIcons();
    // The icon steps of a workplace's one-second activity tick: the
    // stimulate icon, the engage icon and the mail icon.
    void updateActivityIcons();
    // Tree reward cycle.
    void updateTreeRewardTimer();
    void generateTreeReward();
    void callBlockStartTreeReward();
    void collectReward();
    void collectTreeRewardOnVisit();
    void addCollectRewardAnimation(int kind, int amount);
    void runSparkleAnimation();
    bool getIconEventBool1() const { return iconEventBool1; }
    bool getIconEventBool2() const { return iconEventBool2; }
    bool getIconEventBool3() const { return iconEventBool3; }
    bool getIconEventStimulateAvailable() const { return iconEventStimulateAvailable; }
    bool getIconEventHintAvailable() const { return iconEventHintAvailable; }
    bool getIconEventHeartAvailable() const { return iconEventHeartAvailable; }
    bool getIconEventMailAvailable() const { return iconEventMailAvailable; }
    bool getIconEventGiftAvailable() const { return iconEventGiftAvailable; }
    bool getIconEventEngageAvailable() const { return iconEventEngageAvailable; }

    // Saved objects: one table (Terrain.cpp) writes the keys and reads them
    // into TerrainFields.
    PlistDictionary toMap() override;
    // Its rows written straight into the save's text, without the map.
    PlistCapturedValue capture() override;
    // The cells of `array` as capture() takes each, in one block.
    static PlistCapturedValue captureAll(engine::Array* array);
    void acceptVisitor(Deserializer& deserializer) override;
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

    virtual engine::Point getLocation() const { return location; }
    virtual void setLocation(engine::Point value)
    {
        location = value;
        ++movedCells();
    }
    // How many times a cell's grid point has been set; the cell index of
    // the game state is made again when it changes.
    static unsigned long long locationChanges() { return movedCells(); }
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
    virtual void setType(int value)
    {
        type = value;
        ++retypedCells();
    }
    // How many times a cell's type has been set; the game state's list of
    // residences is made again when it changes.
    static unsigned long long typeChanges() { return retypedCells(); }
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

    // The holder and its sprites; null until CreateTerrain. Setting one
    // retains it (the holder) or only stores it (sprites live on the holder).
    engine::Node* getHolder() const { return holder; }
    void setHolder(engine::Node* value);
    // The ground, floor and selection outline and fill are made only when
    // first shown or asked for here (a city holds thousands of cells, most
    // showing two of the four), in the state and draw order they would have
    // had if made with the holder.
    engine::Sprite* getTerrain() const { return groundSprite(GROUND); }
    void setTerrain(engine::Sprite* value) { terrain = value; }
    engine::Sprite* getSelectionSquare() const { return groundSprite(SQUARE); }
    void setSelectionSquare(engine::Sprite* value) { selectionSquare = value; }
    engine::Sprite* getSelectionFill() const { return groundSprite(FILL); }
    // The outline only if made, for passes over every cell.
    engine::Sprite* madeSelectionSquare() const { return selectionSquare; }
    // Gives the cells' outlines the colour (those made, and those made
    // later); only those that differ are touched.
    static void colourSelectionSquares(engine::Array* cells, engine::Color3B colour);
    // The building's picture; null while the cell's pictures wait.
    engine::Sprite* getBuilding() const { return building; }
    void setBuilding(engine::Sprite* value) { building = value; }
    engine::Sprite* getBuildingOverlay1() const { return buildingOverlay1; }
    void setBuildingOverlay1(engine::Sprite* value) { buildingOverlay1 = value; }
    engine::Sprite* getBuildingOverlay2() const { return buildingOverlay2; }
    void setBuildingOverlay2(engine::Sprite* value) { buildingOverlay2 = value; }
    engine::Sprite* getFloor() const { return groundSprite(FLOOR); }
    void setFloor(engine::Sprite* value) { floor = value; }
    engine::Sprite* getIdleAnimationSprite() const { return idleAnimationSprite; }
    bool getIsPairedCell() const { return isPairedCell; }

    // Paint of a residence's two layers; white is unpainted.
    engine::Color3B getOverlay1Color() const { return overlay1Color; }
    void setOverlay1Color(engine::Color3B value) { overlay1Color = value; }
    engine::Color3B getOverlay2Color() const { return overlay2Color; }
    void setOverlay2Color(engine::Color3B value) { overlay2Color = value; }

    // ---- roads, rivers, ground, trees, decor (TerrainTiles.cpp) ----
    // Seasons as SharedData::getCurrentSeason gives them.
    static constexpr int AUTUMN = 1;
    static constexpr int SPRING = 2;
    static constexpr int SUMMER = 3;
    static constexpr int WINTER = 4;
    // Redraws the cell for the current season: the first of tree, road,
    // river, decor, grass and building that it holds (snow and water keep
    // their art), then the floor.
    void changeSeason();
    // Ambience ticks, started 3 to 7 s after a road, or a tree or ground
    // tile, is placed.
    void RoadActivityTimer();
    void TreeActivityTimer();

    // ---- walkers (TerrainWalkers.cpp) ----
    // The walker on the holder, and the legs it carries.
    static constexpr int WALKER_TAG = 3298713;
    static constexpr int WALKER_Z = 99;
    static constexpr int WALKER_LEG_TAG = 66;
    static constexpr int WALKER_MIRRORED_LEG_TAG = 77;
    // The walk's actions on the walker, and each leg's loop.
    static constexpr int WALK_ACTION_TAG = 3298714;
    static constexpr int WALK_CUT_OFF_TAG = 3298715;
    static constexpr int LEG_LOOP_TAG = 3298716;
    bool getIsCitizenWalking() const { return isCitizenWalking; }
    bool getIsAnimalWalking() const { return isAnimalWalking; }
    // The walker, or null.
    engine::Node* walker() const;
    // A clone of the workplace (or, on a road, of the city) walks out and
    // back; with none to send, no walker starts and the flag is cleared.
    void AddCitizenToMove();
    // The walker's node for the clone: body, profession and both legs.
    engine::Node* createCitizen(const Human* clone);
    void ResetWalkAnimation();
    void callBlockRemoveCitizen(engine::Node* walker);
    void callBlockPauseScheduler(engine::Node* walker);
    void callBlockResumeScheduler(engine::Node* walker);
    // The animal walk: marked started, shows nothing.
    void AddAnimalToMove();
    // The walker step of a workplace's one-second tick.
    void startWorkplaceWalker();
    // ---- idle animations (TerrainIdleAnimation.cpp) ----
    static constexpr int IDLE_OVERLAY_TAG = 3298712;
    static constexpr int IDLE_LOOP_TAG = 3298711;
    // The building's idle overlay (and the Beacon's beam) made again, for
    // the types that have one, while animations are on.
    void addBuildingAnimation();
    // The reward cycle of a planted tree.
    void startTreeRewardGen();

protected:
    Terrain() = default;

    static unsigned long long& movedCells()
    {
        static unsigned long long count = 0;
        return count;
    }
    static unsigned long long& retypedCells()
    {
        static unsigned long long count = 0;
        return count;
    }

    void makeTintActions();
    // Sprites of a placeholder (outline only) and of active land.
    void showAsPlaceholder();
    void showAsActiveLand();
    void showLandSprites(bool active);
    // Keeps the cell alive until the current frame ends, for calls in which
    // it may leave the city.
    void keepAliveForThisCall();
    void scheduleCountDown();
    void loopConstructionAnimation();
    // With `reorder`, the holder takes its new place among the world
    // layer's children (a building put up in play draws over its equals).
    void showBuildingImage(bool reorder = true);
    bool isPreviewBlocked() const;
    // The preview's picture (empty for none) and where it stands.
    std::string previewImageName(engine::Point& position) const;
    // Lets the next construction effect play its sound again.
    static void armConstructionSound();
    // Removes a sprite of the holder and forgets it.
    void removeSprite(engine::Sprite*& sprite);

    // The defaults of initVariables that are not containers.
    void initPlainDefaults();

    // The four sprites made on demand, in the order they arrive on the holder.
    enum GroundSprite : std::uint8_t { GROUND, FILL, SQUARE, FLOOR, GROUND_SPRITES };
    // The sprite, made now if the holder was drawn and it is not made yet.
    engine::Sprite* groundSprite(GroundSprite which) const;
    // Shows or hides one of them; a hidden one not made yet stays unmade,
    // as does the fill, which is clear until it flashes.
    void showGroundSprite(GroundSprite which, bool visible);
    engine::Sprite*& groundSpriteSlot(GroundSprite which) const;

    // Drawing. The holder is retained; the sprites are its children.
    engine::Node* holder = nullptr;
    // Retained while made; it goes with the holder.
    engine::Node* raised = nullptr;
    void dropRaisedHolder();
    // Where the icon stands: the raised holder for the tree's reward.
    engine::Node* iconHost(int icon) const;
    mutable engine::Sprite* terrain = nullptr;
    mutable engine::Sprite* selectionSquare = nullptr;
    mutable engine::Sprite* selectionFill = nullptr;
    mutable engine::Sprite* floor = nullptr;
    // For the four not made yet: the holder's arrival numbers kept for them
    // (0: the holder was not drawn by CreateTerrain, nothing is made), which
    // of them would be visible (a bit each), the pictures they would show,
    // and the outlines' colouring when drawn.
    std::uint64_t groundArrival = 0;
    std::uint8_t groundShown = 0;
    // The pictures that wait until the holder is shown, and the arrival
    // numbers kept for them (a river is three pictures, a residence too),
    // which drawPictures hands out in turn; whether a finished building's
    // picture is among them.
    static constexpr std::uint8_t KEPT_PICTURE_ARRIVALS = 3;
    bool picturesPending = false;
    bool buildingWaits = false;
    std::uint8_t keptPicturesUsed = 0;
    std::uint64_t keptPictureArrival = 0;
    // The road, river, tree, decor or ground tile picture of what the cell
    // holds (TerrainTiles.cpp).
    void drawTilePicture();
    const char* groundFrame = PLAIN_GROUND;
    const char* floorFrame = nullptr;
    unsigned squareColouring = 0;
    engine::Sprite* building = nullptr;
    engine::Sprite* buildingOverlay1 = nullptr;
    engine::Sprite* buildingOverlay2 = nullptr;
    engine::Sprite* idleAnimationSprite = nullptr;
    engine::Action* flashTint = nullptr;
    engine::Action* restoreTint = nullptr;
    bool isCitizenWalking = false;
    bool isAnimalWalking = false;
    // Icon flags (set by the cell icons).
    bool iconEventStimulateAvailable = false;
    bool iconEventHintAvailable = false;
    bool iconEventHeartAvailable = false;
    bool iconEventMailAvailable = false;
    bool iconEventGiftAvailable = false;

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

    // ---- income and slots: members ----
    engine::LabelTTF* incomeLabel = nullptr; // a child of the holder
    int incomeLabelValue = 0;
    engine::Point incomeLabelPosition;
    void scheduleStimulateStep();
    void placeIncomeLabel(int income);

    // ---- arrival centre: members ----
    void updateArrivalIcons();
    void removeNewCloneNotification();
    void catchUpWorkCycle(float seconds, bool restartTimers);
    // The "newClone" reminder this cell asked for and when it fires. Taken
    // as scheduled at first, so that a reminder left from the last run is
    // removed when no clone can come.
    bool newCloneNotificationScheduled = true;
    long long newCloneNotificationTime = -1;

    // ---- cell icons and tree rewards: members ----
    void observeIconNotifications(const char* name);
    bool observesIconNotifications = false;
    bool iconEventBool1 = false;
    bool iconEventBool2 = false;
    bool iconEventBool3 = false;
    bool iconEventEngageAvailable = false;
};
