#pragma once

#include "city/BuildingTypes.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Retained.h"
#include "state/CityClock.h"
#include "state/ISerializable.h"
#include "state/SavedFields.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
class Node;
class String;
}

class AchievementSystem;
class ExpandTerrainPlist;
class HeartRewardSystem;
class HintsPlist;
class Human;
class JobFound;
class MissionSystem;
class NewsFeedSystem;
class Queue;
class SpinRewardSystem;
class Terrain;
class TreeCollectiblePlist;
class VacationSystem;

// A scalar field with its getter and setter.
#define GF_SCALAR(type, var, Name)                    \
public:                                               \
    virtual type get##Name() const { return var; }    \
    virtual void set##Name(type value) { var = value; } \
                                                      \
protected:                                            \
    type var{};

// An object field: the member holds a reference to what it is set to and
// lets go of it when set again or destroyed. The setter is defined in the
// .cpp, where the classes are complete.
#define GF_OBJECT(type, var, Name)                 \
public:                                            \
    virtual type* get##Name() const { return var; } \
    virtual void set##Name(type* value);           \
                                                   \
protected:                                         \
    engine::Retained<type> var;

// The one game state: data tables, the city, balances, unlock records, UI
// modes, timers and the saved systems. Reached through getInstance(); the
// first call (and the first after forceKill()) runs init(), which builds a
// new game.
//
// Tests start from a fresh state with tables of their choice: point the
// engine's FileUtils at the resource root (and put a folder of fixture
// tables first in the search paths, so that its "Jobs.plist" or
// "Building.plist" wins), then call forceKill() and getInstance(). Time
// comes from engine::Clock, random draws from engine::Random, so both can be
// set before.
class SharedData : public engine::Ref, public ISerializable {
public:
    static constexpr const char* CLASSID = "shareddata";

    // Save keys, one per saved field. Each is written and read by its one
    // row of the save map's table (SharedDataSaveMap.cpp).
    static constexpr const char* OBJECTID_KEY = "OBJECT_ID_KEY";
    static constexpr const char* ALLTERRAIN_KEY = "allTerrain";
    static constexpr const char* ALLHUMAN_KEY = "allHuman";
    static constexpr const char* HAVENEWHUMAN_KEY = "haveNewHuman";
    static constexpr const char* QUEUENEWHUMAN_KEY = "queueNewHuman";
    static constexpr const char* HUMANINALTAR_KEY = "humanInAltar";
    static constexpr const char* MARKRESIDENCESLOTARRAY_KEY = "markResidenceSlotArray";
    static constexpr const char* TOWNHALLPOSITION_KEY = "townHallPosition";
    static constexpr const char* LASTGAMELAYERPOSITION_KEY = "lastGameLayerPosition";
    static constexpr const char* LASTGAMELAYERSCALE_KEY = "lastGameLayerScale";
    static constexpr const char* FRIENDSVISITED_KEY = "friendsVisited";
    static constexpr const char* MONEY_KEY = "money";
    static constexpr const char* BUX_KEY = "bux";
    static constexpr const char* MUZENIUM_KEY = "muzenium";
    static constexpr const char* LIFETIMEMUZENIUMGAIN_KEY = "lifeTimeMuzeniumGain";
    static constexpr const char* LIFETIMEMUZENIUMSPENT_KEY = "lifeTimeMuzeniumSpent";
    static constexpr const char* LIFETIMEBUXGAIN_KEY = "lifeTimeBuxGain";
    static constexpr const char* LIFETIMEBUXSPEND_KEY = "lifeTimeBuxSpend";
    static constexpr const char* LIFETIMEBUXPURCHASED_KEY = "lifeTimeBuxPurchased";
    static constexpr const char* LIFETIMEMONEYGAIN_KEY = "lifeTimeMoneyGain";
    static constexpr const char* LIFETIMEMONEYSPENT_KEY = "lifeTimeMoneySpent";
    static constexpr const char* LIFETIMEMONEYPURCHASED_KEY = "lifeTimeMoneyPurchased";
    static constexpr const char* VERSIONLIST_KEY = "versionList";
    static constexpr const char* BUILDINGUNLOCKDIC_KEY = "buildingUnlockDic";
    static constexpr const char* NUMBUILDINGDICT_KEY = "numBuildingDict";
    static constexpr const char* JOBSUNLOCKDIC_KEY = "jobsUnlockDic";
    static constexpr const char* ALLJOBSSPLICEAVAILABLITY_KEY = "allJobsSpliceAvailablity";
    static constexpr const char* JOBSCATEGORYAVAILABLITY_KEY = "jobsCategoryAvailablity";
    static constexpr const char* JOBSCATEGORYUNLOCKARRAY_KEY = "jobsCategoryUnlockArray";
    static constexpr const char* BUILDINGINCATEGORY_KEY = "buildingInCategory";
    static constexpr const char* UNLOCKMUTANT_KEY = "unlockMutant";
    static constexpr const char* DATEGIFTSET_KEY = "dateGiftSet";
    static constexpr const char* MCITIZEN_KEY = "mCitizen";
    static constexpr const char* FCITIZEN_KEY = "fCitizen";
    static constexpr const char* JOBSFOUND_KEY = "jobsFound";
    static constexpr const char* VISITTREEBONUSZENIUM_KEY = "visitTreeBonusZenium";
    static constexpr const char* MISCSAVEDICTIONARY_KEY = "miscSaveDictionary";
    static constexpr const char* CREDITSREWARDDICT_KEY = "creditsRewardDict";
    static constexpr const char* RESIDENCEUNLOCKDICT_KEY = "residenceUnlockDict";
    static constexpr const char* TOTALHEARTPACKETBOOST_KEY = "totalHeartPacketBoost";
    static constexpr const char* TOTALPAINTCLICK_KEY = "totalPaintClick";
    static constexpr const char* TOTALTREEREWARDCOLLECTED_KEY = "totalTreeRewardCollected";
    static constexpr const char* TOTALARCADESPIN_KEY = "totalCasinoSpin";
    static constexpr const char* CURRENTBG_KEY = "currentBG";
    static constexpr const char* TUTORIALBOOL_KEY = "tutorialBOOL";
    static constexpr const char* TUTORIALCOUNT_KEY = "tutorialCount";
    static constexpr const char* VISITTUTORIALSTATE_KEY = "visitTutorialState";
    static constexpr const char* TRADETUTORIALSTATE_KEY = "tradeTutorialState";
    static constexpr const char* PENDINGTERRAINFORFREEBUILDING_KEY = "pendingTerrainForFreeBuilding";
    static constexpr const char* SCHEDULEDFREEBUILDING_KEY = "scheduledFreeBuilding";
    static constexpr const char* FREEBUILDINGATADJUSTMENT_KEY = "freeBuildingAtAdjustment";
    static constexpr const char* SCHEDULEDASTROFREE_KEY = "scheduledAstroFree";
    static constexpr const char* TIMEDIFF_KEY = "timeDiff";
    static constexpr const char* EMERGENCYNEWSTIME_KEY = "emergencyNewsTime";
    static constexpr const char* EMERGENCYNEWSSHOWN_KEY = "emergencyNewsShown";
    static constexpr const char* CURRENTSEASON_KEY = "currentSeason";
    static constexpr const char* HAVEEASTEREVENT_KEY = "haveEasterEvent";
    static constexpr const char* HAVEWINTEREVENT_KEY = "haveWinterEvent";
    static constexpr const char* USEHEARTFORSTIMULATE_KEY = "useHeartForStimulate";
    static constexpr const char* TRUNCATEMONEY_KEY = "truncateMoney";
    static constexpr const char* OWNER_KEY = "owner";
    static constexpr const char* OWNERNAME_KEY = "ownerName";
    static constexpr const char* HEARTREWARD_KEY = "heartReward";
    static constexpr const char* TREECOLLECTIBLEPLIST_KEY = "treeCollectiblePlist";
    static constexpr const char* NEWSFEED_KEY = "newsFeed";
    static constexpr const char* EXPANDTERRAINPLIST_KEY = "expandTerrainPlist";
    static constexpr const char* ACHIEVEMENTSYS_KEY = "achievementSys";
    static constexpr const char* MISSIONSYS_KEY = "missionSys";
    static constexpr const char* VACATIONSYS_KEY = "vacationSys";
    static constexpr const char* SPINREWARDSYS_KEY = "spinRewardSys";

    // Notifications of balance changes, each with {"amount": signed int}.
    static constexpr const char* MONEY_CHANGED = "moneyChanged";
    static constexpr const char* BUX_CHANGED = "buxChanged";
    static constexpr const char* MUZENIUM_CHANGED = "muzeniumChanged";
    static constexpr const char* AMOUNT_KEY = "amount";

    // Grid point that stands for no location.
    static constexpr float NO_LOCATION = -65535.0f;

    static bool firstRun;
    // Coin price of one snow tile.
    static int SnowCost;
    // Start value of the save-file scrambler; writer and reader share it.
    static constexpr int encryptionKey = 0x5A3C9E17;

    static SharedData* getInstance();
    // Releases the state so that the next getInstance() builds a new game.
    static void forceKill();

    // The city's clock: the cells' one-second timers.
    CityClock& getCityClock() { return cityClock_; }

    static std::string getOwner() { return _owner; }
    static std::string getOwnerName() { return _ownerName; }
    static void setOwner(const std::string& owner) { _owner = owner; }
    static void setOwnerName(const std::string& name) { _ownerName = name; }

    // Fields, each getter followed by its setter.
    GF_OBJECT(engine::Array, friendsVisited, FriendsVisited)
    GF_OBJECT(engine::Array, allTerrain, AllTerrain)
    GF_OBJECT(engine::Dictionary, buildingUnlockDic, BuildingUnlockDic)

public:
    // Nothing sets the exit date; the record stays zero.
    virtual std::tm getExitDate() const { return exitDate; }
    virtual void setExitDate(std::tm) {}

protected:
    std::tm exitDate{};

    GF_SCALAR(double, differentInSecond, DifferentInSecond)
    GF_OBJECT(engine::Array, jobNameArray, JobNameArray)
    GF_OBJECT(engine::Array, parentNameArray, ParentNameArray)
    GF_OBJECT(engine::Array, allJobsSpliceAvailablity, AllJobsSpliceAvailablity)
    GF_OBJECT(engine::Array, jobsCategoryAvailablity, JobsCategoryAvailablity)
    GF_OBJECT(engine::Array, buildingInCategory, BuildingInCategory)
    GF_OBJECT(engine::Array, jobsCategoryUnlockArray, JobsCategoryUnlockArray)
    GF_OBJECT(engine::Dictionary, residenceUnlockDict, ResidenceUnlockDict)
    GF_OBJECT(engine::Array, jobCategoryArray, JobCategoryArray)
    GF_OBJECT(engine::Array, roadShadowArray, RoadShadowArray)
    GF_OBJECT(ExpandTerrainPlist, expandTerrainPlist, ExpandTerrainPlist)

public:
    virtual int getMuzenium() const { return muzenium; }
    GF_SCALAR(int, bux, Bux)

public:
    virtual double getMoney() const { return money; }
    GF_SCALAR(int, mCitizen, MCitizen)
    GF_SCALAR(int, fCitizen, FCitizen)
    GF_SCALAR(int, jobsFound, JobsFound)

public:
    virtual const engine::Point& getLocation() const { return location; }
    virtual void setLocation(const engine::Point& value) { location = value; }
    virtual const engine::Point& getLocationToMove() const { return locationToMove; }
    virtual void setLocationToMove(const engine::Point& value) { locationToMove = value; }

protected:
    engine::Point location;
    engine::Point locationToMove;

    GF_SCALAR(int, visitTreeBonusZenium, VisitTreeBonusZenium)
    GF_SCALAR(bool, tutorialBOOL, TutorialBOOL)
    GF_SCALAR(int, visitTutorialState, VisitTutorialState)
    GF_SCALAR(int, tradeTutorialState, TradeTutorialState)
    GF_SCALAR(int, pendingTerrainForFreeBuilding, PendingTerrainForFreeBuilding)
    GF_SCALAR(int, scheduledFreeBuilding, ScheduledFreeBuilding)
    GF_SCALAR(int, buildingAdjustment, BuildingAdjustment)
    GF_SCALAR(int, freeBuildingAtAdjustment, FreeBuildingAtAdjustment)
    GF_SCALAR(int, scheduledAstroFree, ScheduledAstroFree)
    GF_OBJECT(Human, haveNewHuman, HaveNewHuman)
    GF_OBJECT(Queue, queueNewHuman, QueueNewHuman)
    GF_SCALAR(double, lastStimulateTime, LastStimulateTime)
    GF_SCALAR(double, timeDiff, TimeDiff)
    GF_SCALAR(float, emergencyNewsTime, EmergencyNewsTime)
    GF_SCALAR(bool, emergencyNewsShown, EmergencyNewsShown)
    GF_OBJECT(engine::Array, allHuman, AllHuman)
    GF_OBJECT(engine::Dictionary, creditsRewardDict, CreditsRewardDict)
    GF_SCALAR(int, numCityVisit, NumCityVisit)
    GF_SCALAR(int, currentUIPage, CurrentUIPage)
    GF_OBJECT(engine::Dictionary, jobsDictionary, JobsDictionary)
    GF_OBJECT(engine::Dictionary, buildingDictionary, BuildingDictionary)
    GF_OBJECT(engine::Dictionary, landScapeDictionary, LandScapeDictionary)
    GF_OBJECT(engine::Dictionary, jobsNewInGalleryDic, JobsNewInGalleryDic)
    GF_OBJECT(engine::Dictionary, creditsDictionary, CreditsDictionary)
    GF_OBJECT(engine::Dictionary, builtDict, BuiltDict)
    GF_OBJECT(engine::Dictionary, numBuildingDict, NumBuildingDict)
    GF_SCALAR(int, currentSeason, CurrentSeason)
    GF_SCALAR(bool, isBankBuild, IsBankBuild)
    GF_SCALAR(bool, isFlowerShopBuilt, IsFlowerShopBuilt)
    GF_SCALAR(bool, isNurseryBuilt, IsNurseryBuilt)
    GF_SCALAR(bool, isSchMagicBuilt, IsSchMagicBuilt)
    GF_SCALAR(bool, isHotelBuilt, IsHotelBuilt)
    GF_SCALAR(bool, isConcertHallBuilt, IsConcertHallBuilt)
    GF_SCALAR(bool, isSecretHideoutBuilt, IsSecretHideoutBuilt)
    GF_SCALAR(bool, isBeachHouseBuilt, IsBeachHouseBuilt)
    GF_SCALAR(bool, isOutdoorStageBuilt, IsOutdoorStageBuilt)
    GF_SCALAR(bool, isDockBuilt, IsDockBuilt)
    GF_SCALAR(bool, isGreenHouseBuilt, IsGreenHouseBuilt)
    GF_SCALAR(bool, unlockMutant, UnlockMutant)
    GF_SCALAR(int, dateGiftSet, DateGiftSet)
    GF_SCALAR(double, timebegin, Timebegin)
    GF_SCALAR(double, timeElapsed, TimeElapsed)
    GF_SCALAR(bool, loadGame, LoadGame)
    GF_OBJECT(TreeCollectiblePlist, treeCollectiblePlist, TreeCollectiblePlist)
    GF_OBJECT(HintsPlist, hintsPlist, HintsPlist)
    GF_OBJECT(HeartRewardSystem, heartReward, HeartReward)
    GF_OBJECT(NewsFeedSystem, newsFeed, NewsFeed)
    GF_OBJECT(AchievementSystem, achievementSys, AchievementSys)
    GF_OBJECT(MissionSystem, missionSys, MissionSys)
    GF_OBJECT(VacationSystem, vacationSys, VacationSys)
    GF_OBJECT(SpinRewardSystem, spinRewardSys, SpinRewardSys)
    GF_OBJECT(engine::Dictionary, jobPageUnlockAmount, JobPageUnlockAmount)

public:
    // Lifetime counters: changed only by the currency operations.
    virtual int getLifeTimeMuzeniumGain() const { return lifeTimeMuzeniumGain; }
    virtual int getlifeTimeMuzeniumSpent() const { return lifeTimeMuzeniumSpent; }
    virtual int getLifeTimeBuxGain() const { return lifeTimeBuxGain; }
    virtual int getLifeTimeBuxSpend() const { return lifeTimeBuxSpend; }
    virtual int getLifeTimeBuxPurchased() const { return lifeTimeBuxPurchased; }
    virtual double getLifeTimeMoneyGain() const { return lifeTimeMoneyGain; }
    virtual double getLifeTimeMoneySpent() const { return lifeTimeMoneySpent; }
    virtual double getLifeTimeMoneyPurchased() const { return lifeTimeMoneyPurchased; }

protected:
    GF_OBJECT(engine::Dictionary, miscSaveDictionary, MiscSaveDictionary)
    GF_SCALAR(int, totalHeartPacketBoost, TotalHeartPacketBoost)
    GF_SCALAR(int, totalPaintClick, TotalPaintClick)
    GF_SCALAR(int, totalTreeRewardCollected, TotalTreeRewardCollected)
    GF_SCALAR(int, totalArcadeSpin, TotalArcadeSpin)
    GF_SCALAR(int, currentBG, CurrentBG)

public:
    virtual const engine::Point& getTownHallPosition() const { return townHallPosition; }
    virtual void setTownHallPosition(const engine::Point& value) { townHallPosition = value; }
    virtual const engine::Point& getLastGameLayerPosition() const { return lastGameLayerPosition; }
    virtual void setLastGameLayerPosition(const engine::Point& value) { lastGameLayerPosition = value; }

protected:
    engine::Point townHallPosition;
    engine::Point lastGameLayerPosition;

    GF_SCALAR(float, lastGameLayerScale, LastGameLayerScale)

public:
    virtual engine::Point getCenterPoint() const { return centerPoint; }

protected:
    engine::Point centerPoint;

    GF_SCALAR(bool, haveEasterEvent, HaveEasterEvent)
    GF_SCALAR(bool, useHeartForStimulate, UseHeartForStimulate)
    GF_SCALAR(bool, truncateMoney, TruncateMoney)
    GF_SCALAR(bool, storeHeartPress, StoreHeartPress)
    GF_SCALAR(int, specialEventDiscount, SpecialEventDiscount)
    GF_OBJECT(engine::Array, markResidenceSlotArray, MarkResidenceSlotArray)
    GF_OBJECT(Human, humanInAltar, HumanInAltar)
    GF_SCALAR(bool, isPopup, IsPopup)
    GF_SCALAR(bool, haveWinterEvent, HaveWinterEvent)
    GF_SCALAR(bool, haveArrivalCenter, HaveArrivalCenter)
    GF_OBJECT(engine::Array, versionList, VersionList)
    GF_SCALAR(int, snowTileType, SnowTileType)
    GF_SCALAR(int, tutorialCount, TutorialCount)

public:
    // Discovered jobs: job index (number - 1) to JobFound. Rules read it
    // directly.
    virtual void setJobsUnlockDic(engine::Dictionary* value);
    engine::Retained<engine::Dictionary> jobsUnlockDic;

    // Builds a new game's state; true.
    virtual bool init();
    // The save file, forwards to SaveFile (SharedDataSave.cpp). save and
    // load report nothing; the forms below say whether the whole file was
    // written or applied.
    void save(const char* path) override;
    void load(const char* path) override;
    bool writeSaveFile(const char* path);
    // loadSharedDataFromFile, then "DataLoadedFromCloudSuccessfully" when a
    // city exists. Static: when there is no state yet, the new game it is
    // applied to is made while the file is read.
    static bool readSaveFile(const char* path);
    // True when the file exists and was read and applied completely; on any
    // failure the state is reset to a new game. The file is read and parsed
    // on a thread of its own (which shares the parse with the kept threads)
    // while this one makes the state getInstance gives, if it has to.
    static bool loadSharedDataFromFile(const char* path);
    static PlistDictionary decryptToMap(const char* path);
    // Set on the reset state a failed load of the main save leaves: it is
    // no city of the player's, and neither the main save nor the daily copy
    // is written from it (SaveFile) until the player starts a new city.
    void setSavesHeld(bool held) { savesHeld_ = held; }
    bool areSavesHeld() const { return savesHeld_; }
    PlistDictionary toMap() override;
    // toMap as the save file writes it: the cells and clones captured
    // (saved::capturedArray), written straight into the text. Holds no
    // engine object, so its text may be written on any thread, later.
    PlistDictionary toMapForWriting();
    void fromMap(PlistDictionary& map) override;
    long long getObjectId() override { return objectId; }
    void setObjectId(long long id) override { objectId = id; }
    std::string getClassId() override { return CLASSID; }
    // The root keys as the save map's table declares them, in the order a
    // load applies them.
    static std::vector<saved::FieldInfo> savedFields();

    // The save map's helpers: cells appended to allTerrain, discovered jobs
    // under integer keys, reserved residence slots with boxed points, and
    // the version step of an older save.
    engine::Array* deserializeTerrain(const PlistArray& cells);
    static engine::Dictionary* deserializeJobsUnlockDic(const boost::any& v);
    static engine::Array* markResidenceSlotVectorToArray(const PlistArray& v);
    void deserializeEasterEvent(const PlistDictionary& m);

    // Releases every object field and empties the owner; see the .cpp for
    // the flags it also clears.
    void destroy();

    // The last entry of versionList: the version that last wrote the city.
    std::string getCurrentVersion() const;

    void addUIDToFriendsVisitedArray(const std::string& uid);
    bool isFriendVisited(const std::string& uid) const;
    void clearVisitedFriendList();
    void resetVisitTreeBonus() { visitTreeBonusZenium = 0; }

    // ---- Currencies (SharedDataCurrency.cpp) ----
    // Spending is refused (false, nothing changes) for a negative or
    // non-finite amount, for more than the balance, and for coins and
    // Zenium while a free building is being placed.
    bool spendMoney(double x);
    // Refused for a negative or non-finite amount; the balance and the
    // counters stop at their largest value instead of overflowing.
    bool gainMoney(double x, bool purchased);
    bool spendBux(int n);
    bool gainBux(int n, bool purchased);
    bool spendMuzenium(int n);
    bool gainMuzenium(int n);
    bool enoughMoney(double x) const { return money >= x; }
    bool enoughBux(int n) const { return bux >= n; }
    bool enoughMuzenium(int n) const { return muzenium >= n; }

    static engine::String* FormatCost(double x);
    static engine::String* FormatMoney(double x);
    // The same text as a plain string.
    static std::string formatThousands(double x);

    static int ReturnBuxCost() { return 1; }
    static int ReturnBuxCostForSplicingSpeedUp() { return ReturnBuxCost(); }
    static int ReturnBuxCostForArrivalSpeedUp() { return 2 * ReturnBuxCost(); }
    static int ReturnBuxCostForConstructionSpeedUp() { return 4 * ReturnBuxCost(); }
    static int ReturnDuplicateBuildingCost() { return 20; }
    double getNextUpgradeCost() const;
    double getSpinCost() const;
    double getIncreaseZeniumCapCost() const;
    // The price rules for a given base upgrade cost.
    static double spinCostFor(double baseUpgradeCost);
    static double increaseZeniumCapCostFor(double baseUpgradeCost);
    // Whether a reward waits, kept by its record (nothing without one): the
    // heart reward and the land level's reward, which the popup switch sets
    // as their popups open.
    void setHeartRewardWaiting(bool waiting);
    void setLandLevelRewardWaiting(bool waiting);

    // ---- Building types and rules (SharedDataBuildings.cpp) ----
    // Look-ups of a type without a record give the empty result: an empty
    // text, 0, or the default the rule names.
    engine::String* ReturnBuildingName(int type, bool display) const;
    int ReturnBuildingWorkerSlot(int type) const;
    // Empty text for an unknown type.
    const std::string& ReturnBuildingCategoryName(int type) const;
    static int ReturnBuildingCategoryInt(const std::string& category);
    static int GetCategoryColor(int index);
    static int GetCategoryHalfColor(int index);
    int ReturnBuildingColorCode(int type) const;
    static engine::String* ReturnTreeSpriteName(int n);
    // The three parts of the type's "Event" text (mission id, requirement
    // key, value), split at "-" with runs counted as one; empty when the
    // type has no record, no such text or fewer than three parts.
    std::vector<std::string> ReturnBuildingEvent(int type) const;

    double ReturnBuildingCost(int type) const;
    double ReturnBuildingCostForResidence(int type) const;
    int ReturnBuildingTime(int type) const;
    int ReturnArrivalTime() const;
    int getMaxSpirit() const;
    float getBuildingTimeDiscount() const;
    float getArrivalTimeDiscount() const;
    float getLandExpansionDiscount() const;
    int ReturnBaseStimulateTimerForBuildingType(int type) const;
    int ReturnStimulateTimerForTerrain(Terrain* cell) const;
    static const char* getBuildingSizeForBuildingType(int type);
    bool enoughTerrainForBuildingType(int type) const;
    bool enoughTerrainForTileSize(int n) const;

    // The formulas behind the rules above, for given inputs.
    static float constructionFactor(int jobsFound);
    static int buildingTimeFor(int type, float minutes, int jobsFound, float discount);
    static int arrivalTimeFor(int jobsFound, float discount);
    static int maxSpiritForLevel(int level);
    // Percent, between 0 and 100.
    static float spiritDiscountFor(float totalSpirit, int maxSpirit, int eventBonus);

    bool isBuildingBuild(int type) const;
    bool isPetShopBuilt() const { return isBuildingBuild(building::PET_SHOP); }
    bool isTelephoneCompanyBuilt() const { return isBuildingBuild(building::TELEPHONE_COMPANY); }
    bool isLawFirmBuilt() const { return isBuildingBuild(building::LAW_FIRM); }
    bool isAltarBuilt() const { return isBuildingBuild(building::ALTAR); }
    bool isITServiceBuilt() const { return isBuildingBuild(building::IT_SERVICE); }
    bool isLakeHouseBuilt() const { return isBuildingBuild(building::LAKE_HOUSE); }
    bool isParkBuilt() const { return isBuildingBuild(building::PARK); }
    bool isBuildingFirmBuilt() const { return isBuildingBuild(building::BUILDING_FIRM); }
    bool isConstructionYardBuilt() const { return isBuildingBuild(building::CONSTRUCTION_YARD); }
    // The first location of a built type; the no-location point when the
    // type was never built.
    engine::Point findFirstBuildingLocationOfType(int type) const;
    void setMinistryLoveInConstruction(bool underConstruction);
    bool isMinistryLoveInConstruction() const;
    bool isMinistryLoveBuilt() const;

    // ---- Jobs (SharedDataJobs.cpp) ----
    // Empty text for a job number outside the table.
    engine::String* ReturnJobName(int job) const;
    engine::String* ReturnJobCategory(int job) const;
    int ReturnJobTypeNumber(const std::string& name) const;
    engine::Point Return2JobTypeNumber(const std::string& first, const std::string& second) const;
    static int ReturnCategoryInt(const std::string& name);
    static std::string ReturnCategory(int index, bool shorten);
    static engine::String* CheckJobLength(engine::String* name);
    static int ReturnOldComboSplicingTime() { return 10; }
    void showGeneSpliceHint(unsigned first, unsigned last);
    int amountSecretJobUnlock() const;
    void validateJobFound();
    void updateJobPageAmount();
    engine::Array* updateJobPageAmount(int position, int job);
    engine::Array* returnCloneLevelInfo() const;
    static void update152Compensation();
    static int returnCloneLevelColor(int level, int unused);
    static std::string returnCloneLevelSpritePrefix(int level);
    static std::string ReturnRandomFirstName(bool male);
    static int ReturnColorCode2(int category);
    int ReturnColorCode(int job) const;

    // ---- Time (SharedDataTime.cpp) ----
    void actualTimeDiffSet(int t);
    void setTimeDiffWhenInactive() { actualTimeDiffSet(-1); }
    // Away time since the last save; never negative. A clock more than two
    // hours behind also costs two units of free land.
    void GetDateTimeDifferent();
    void sendTimeDistortedMessage();
    static int getTimeToMidnightDiff();
    static bool isCurrentMonth(int month);
    static engine::String* ConvertTimeToString(int s);
    static engine::String* ConvertTimeToStringCountUp(int s);

    // Where GetDateTimeDifferent asks for the server's time while logged in:
    // seconds since 1970, or -1 when it cannot tell. The online code installs
    // it; without one the device clock is used.
    using ServerTimeSource = std::function<long long()>;
    static void setServerTimeSource(ServerTimeSource source) { serverTimeSource() = std::move(source); }
    // Where the "CheatPunish" analytics event goes; installed by the
    // analytics code, nothing is sent without one.
    using AnalyticsSink = std::function<void(const std::string& event)>;
    static void setAnalyticsSink(AnalyticsSink sink) { analyticsSink() = std::move(sink); }

    // ---- Map cells (SharedDataCells.cpp) ----
    static engine::Point noLocation() { return {NO_LOCATION, NO_LOCATION}; }
    static engine::Point convertGridToWorldPos(const engine::Point& grid);
    // The first cell of the array at the grid point, or null. Looked up in
    // an index of the array, rebuilt whenever the array or a cell's place
    // has changed since it was made.
    Terrain* ReturnTerrainWithLocation(const engine::Point& location) const;
    // Where that cell is in the cell array; -1 for none.
    long indexOfTerrainWithLocation(const engine::Point& location) const;
    bool removeTerrainAtLocation(const engine::Point& location);
    static void addTerrainToAllTerrainArray(Terrain* cell);
    engine::Array* ReturnMyPairedTerrains(Terrain* cell) const;
    engine::Array* getPairedTerrainFromLocation(const engine::Point& location) const;
    // True when the footprint of `type` (0: the type of the cell there) at
    // the location is blocked.
    bool CheckPairedTerrainsWithLocation(const engine::Point& location, int type) const;
    static bool pointInPolygon(const std::vector<engine::Point>& points, const engine::Point& point);
    // The other cells of a footprint, as offsets from the main cell.
    static std::vector<engine::Point> footprintOffsets(const std::string& sizeCode);
    // Margins around the window within which cells stay visible, by zoom.
    static engine::Point visibilityMargins(float scale);
    int getTotalPopulation() const;
    engine::Array* getTownStatsInfo() const;
    int checkResidenceVacancy() const;
    int getTotalCoinProductionRate() const;
    int getCurrentCoinProductionRate() const;
    // The cells whose type is a residence, in the order of the city's cells
    // (valid until the cells or a cell's type next change).
    const std::vector<Terrain*>& residenceCells() const;

    // ---- Drawn map cells (city/TerrainMapDrawing.cpp) ----
    // Defined beside the cells' drawing: the state itself draws nothing.
    // A new placeholder at the point, its holder on the layer (when given)
    // at its z order, and the cell in the city.
    Terrain* CreateTerrain(const engine::Point& location, engine::Node* layer);
    static int calculateTerrainZIndex(Terrain* cell);
    // The free cells of the footprint of the type of the cell at the point,
    // created on the layer when missing.
    engine::Array* ReturnPairedTerrainsWithLocation(const engine::Point& location, engine::Node* layer);
    void updateTerrainVisibilityAccordingTo(float scale);
    void showAllTerrain();
    void hideAllTerrain();
    void updateRoadSeason();
    void updateRiverSeason();
    void updateBuildingSprite(int type);

    // Sets the flag of a special building type when one of it is finished
    // (bank, heart press, green house, hotel, ...); other types set nothing.
    void setBuiltFlagForType(int type);

protected:
    SharedData();
    ~SharedData() override;

    // Every key of the save map but the cells and the clones.
    PlistDictionary saveMapWithoutCellsAndClones();
    // The save map's table (SharedDataSaveMap.cpp).
    struct SaveMapTable;

    // Grid point -> position of its first cell in the cell array.
    struct CellIndex;
    mutable std::shared_ptr<CellIndex> cellIndex_;
    long indexOfCellByWalk(const engine::Point& location) const;
    // The residences among the cells, for the free-bed count.
    struct ResidenceIndex;
    mutable std::shared_ptr<ResidenceIndex> residenceIndex_;

    // The building record of a type, or null.
    engine::Dictionary* buildingRecord(int type) const;
    engine::Dictionary* jobRecord(int job) const;
    // Rebuilds the splice counts of the discovered jobs (init step).
    void countStartingSplices();

    CityClock cityClock_;
    double money = 0;
    int muzenium = 0;
    bool savesHeld_ = false;
    int lifeTimeMuzeniumGain = 0;
    int lifeTimeMuzeniumSpent = 0;
    int lifeTimeBuxGain = 0;
    int lifeTimeBuxSpend = 0;
    int lifeTimeBuxPurchased = 0;
    double lifeTimeMoneyGain = 0;
    double lifeTimeMoneySpent = 0;
    double lifeTimeMoneyPurchased = 0;
    long long objectId = 0;

    static std::string _owner;
    static std::string _ownerName;
    static ServerTimeSource& serverTimeSource();
    static AnalyticsSink& analyticsSink();
};

#undef GF_SCALAR
#undef GF_OBJECT
