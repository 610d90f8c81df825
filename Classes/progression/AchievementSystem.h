#pragma once

#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Dictionary;
class String;
}
class Deserializer;
namespace saved {
struct FieldInfo;
}

// Progress on the achievements of "Achievement.plist" ("1" to "77" and
// "Locked Image"): a percent per achievement id, the Zenium rewards waiting
// to be claimed, and the lifetime counters the achievements are measured
// by. The one-time flags are not saved; they are derived from the progress
// after a load (checkStatus).
class AchievementSystem : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.achievementsystem";

    static constexpr const char* ACHIEVEMENTPROGRESSDICT_KEY = "achievementProgressDict";
    static constexpr const char* REWARDCLAIMDICT_KEY = "rewardClaimDict";
    static constexpr const char* GCID_KEY = "gcID";
    static constexpr const char* UPGRADEBUILDINGAMOUNT_KEY = "upgradeBuildingAmount";
    static constexpr const char* MINEZENIUMAMOUNT_KEY = "mineZeniumAmount";
    static constexpr const char* ACCELRESEARCHAMOUNT_KEY = "accelResearchAmount";
    static constexpr const char* UPGRADEHEARTSYSTEMAMOUNT_KEY = "upgradeHeartSystemAmount";
    static constexpr const char* FBSHAREAMOUNT_KEY = "fbShareAmount";
    static constexpr const char* SECRETJOBAMOUNT_KEY = "secretJobAmount";
    static constexpr const char* ARCADESPINAMOUNT_KEY = "arcadeSpinAmount";
    static constexpr const char* HEARTSTOCKPILEAMOUNT_KEY = "heartStockpileAmount";
    static constexpr const char* NUMTIER2CLONEBUILT_KEY = "numTier2CloneBuilt";
    static constexpr const char* NUMTIER3CLONEBUILT_KEY = "numTier3CloneBuilt";
    static constexpr const char* ALTARUSECOUNT_KEY = "altarUseCount";
    static constexpr const char* SKYFIREWORKSTIME_KEY = "skyFireworksTime";
    static constexpr const char* NUMWATERTILESBUILT_KEY = "numWaterTilesBuilt";
    static constexpr const char* NUMGRASSTILESBUILT_KEY = "numGrassTilesBuilt";
    static constexpr const char* CASINOSPINCOUNT_KEY = "casinoSpinCount";
    static constexpr const char* NUMSECRETANIMALS_KEY = "numSecretAnimals";
    static constexpr const char* CASINOCHURCHPROPROGRESS_KEY = "casinoChurchProProgress";
    static constexpr const char* POPULATIONCOUNT_KEY = "populationCount";
    static constexpr const char* NUMSHOREDECORBUILT_KEY = "numShoreDecorBuilt";
    static constexpr const char* NUMTRADEDONE_KEY = "numTradeDone";
    static constexpr const char* NUMTRADECREATED_KEY = "numTradeCreated";
    static constexpr const char* NUMCITIESVISITED_KEY = "numCitiesVisited";
    static constexpr const char* NUMGIFTSRECEIVED_KEY = "numGiftsReceived";
    static constexpr const char* USEDONLINESERVICES_KEY = "usedOnlineServices";

    static constexpr const char* TABLE_FILE = "Achievement.plist";

    // Reads the table; a missing one is logged and read as empty.
    static AchievementSystem* create();
    // The same from a table already read; null reads as empty.
    // `jobCount` is the number of entries of the jobs table (achievement
    // 59's target is that less 15); a negative count asks the game state's
    // jobs table when the target is first needed.
    static AchievementSystem* createWithTable(engine::Dictionary* table, int jobCount);

    ~AchievementSystem() override;

    virtual bool init();
    bool initWithTable(engine::Dictionary* table, int jobCount);

    // Stores the percent for the id, replacing an earlier one.
    void submitAchievement(int id, int percent);
    // The id has a percent above 99.
    bool isAchievementUnlock(int id) const;
    // No reward waits for the id (claimed, or none).
    bool isRewardClaim(int id) const;
    void removeClaim(int id);
    void resetAchievement();
    // Sets each one-time flag from the unlocked state of its achievement.
    void checkStatus();
    int getTier3CloneTarget();
    // The progress step: the percent of the achievement's target that
    // `value` reaches, stored unless the achievement is already unlocked; an
    // unlock that carries Zenium leaves its reward waiting and is announced
    // with "achievementUnlock". Returns 0.
    int checkCondition(int id, int value);
    // The value an achievement counts up to.
    int targetOf(int id);

    // Counters of the heart system: each adds to its counter and checks its
    // achievements. The stockpile's are checked against the stockpile held
    // now, not the lifetime count.
    void addHeartStockpileAmountBy(int n);
    void addUpgradeHeartSystemAmountBy(int n);
    void addAccelResearchAmountBy(int n);
    int getLastUnlockedId() const { return lastUnlockedId; }

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (AchievementSystem.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

    // An identifier kept and saved; nothing reads it. May be null.
    virtual engine::String* getGcID() const { return gcID; }
    virtual void setGcID(engine::String* value);

    virtual int getArcadeSpinAmount() const { return arcadeSpinAmount; }
    virtual void setArcadeSpinAmount(int v) { arcadeSpinAmount = v; }
    virtual int getHeartStockpileAmount() const { return heartStockpileAmount; }
    virtual void setHeartStockpileAmount(int v) { heartStockpileAmount = v; }
    virtual int getNumTier2CloneBuilt() const { return numTier2CloneBuilt; }
    virtual void setNumTier2CloneBuilt(int v) { numTier2CloneBuilt = v; }
    virtual int getNumTier3CloneBuilt() const { return numTier3CloneBuilt; }
    virtual void setNumTier3CloneBuilt(int v) { numTier3CloneBuilt = v; }
    virtual int getAltarUseCount() const { return altarUseCount; }
    virtual void setAltarUseCount(int v) { altarUseCount = v; }
    virtual int getSkyFireworksTime() const { return skyFireworksTime; }
    virtual void setSkyFireworksTime(int v) { skyFireworksTime = v; }
    // Seconds of fireworks bought: the sum kept whole, achievement 62 checked.
    void addSkyFireworkTimeBy(float t);
    virtual int getNumWaterTilesBuilt() const { return numWaterTilesBuilt; }
    virtual void setNumWaterTilesBuilt(int v) { numWaterTilesBuilt = v; }
    virtual int getNumGrassTilesBuilt() const { return numGrassTilesBuilt; }
    virtual void setNumGrassTilesBuilt(int v) { numGrassTilesBuilt = v; }
    virtual int getCasinoSpinCount() const { return casinoSpinCount; }
    virtual void setCasinoSpinCount(int v) { casinoSpinCount = v; }
    virtual int getNumSecretAnimals() const { return numSecretAnimals; }
    virtual void setNumSecretAnimals(int v) { numSecretAnimals = v; }
    virtual bool getCasinoChurchProProgress() const { return casinoChurchProProgress; }
    virtual void setCasinoChurchProProgress(bool v) { casinoChurchProProgress = v; }
    virtual int getPopulationCount() const { return populationCount; }
    virtual void setPopulationCount(int v) { populationCount = v; }
    virtual int getNumShoreDecorBuilt() const { return numShoreDecorBuilt; }
    virtual void setNumShoreDecorBuilt(int v) { numShoreDecorBuilt = v; }
    virtual int getNumTradeDone() const { return numTradeDone; }
    virtual void setNumTradeDone(int v) { numTradeDone = v; }
    virtual int getNumTradeCreated() const { return numTradeCreated; }
    virtual void setNumTradeCreated(int v) { numTradeCreated = v; }
    virtual int getNumCitiesVisited() const { return numCitiesVisited; }
    virtual void setNumCitiesVisited(int v) { numCitiesVisited = v; }
    virtual int getNumGiftsReceived() const { return numGiftsReceived; }
    virtual void setNumGiftsReceived(int v) { numGiftsReceived = v; }
    virtual bool getUsedOnlineServices() const { return usedOnlineServices; }
    virtual void setUsedOnlineServices(bool v) { usedOnlineServices = v; }
    virtual std::string getLockedImageName() const { return lockedImageName; }
    virtual void setLockedImageName(std::string v) { lockedImageName = std::move(v); }

    // One-time flags (achievements 22 to 25, 32 to 36, 53, 54).
    virtual bool getDeleteTerrainOnce() const { return deleteTerrainOnce; }
    virtual bool getMoveTerrainOnce() const { return moveTerrainOnce; }
    virtual bool getChangeBackgroundOnce() const { return changeBackgroundOnce; }
    virtual bool getNewsOffOnce() const { return newsOffOnce; }
    // The news ticker was switched off: achievement 32.
    virtual void setNewsOffOnce();
    virtual bool getVisitCredit() const { return visitCredit; }
    // The credits gallery was opened: achievement 33.
    virtual void setVisitCredit();
    // A secret animal spliced: one more counted, achievements 67 and 68.
    void addSecretAnimal();
    virtual bool getVisitAchievement() const { return visitAchievement; }
    virtual bool getVisitBizCenter() const { return visitBizCenter; }
    virtual bool getAchievement36Once() const { return achievement36Once; }
    virtual bool getFullyOccupyOnce() const { return fullyOccupyOnce; }
    virtual bool getMoveToHotelOnce() const { return moveToHotelOnce; }
    virtual bool getHotelFullyOccupy() const { return hotelFullyOccupy; }

    virtual int getUpgradeBuildingAmount() const { return upgradeBuildingAmount; }
    virtual void setUpgradeBuildingAmount(int v) { upgradeBuildingAmount = v; }
    virtual int getMineZeniumAmount() const { return mineZeniumAmount; }
    virtual void setMineZeniumAmount(int v) { mineZeniumAmount = v; }
    virtual int getAccelResearchAmount() const { return accelResearchAmount; }
    virtual void setAccelResearchAmount(int v) { accelResearchAmount = v; }
    virtual int getUpgradeHeartSystemAmount() const { return upgradeHeartSystemAmount; }
    virtual void setUpgradeHeartSystemAmount(int v) { upgradeHeartSystemAmount = v; }
    virtual int getFbShareAmount() const { return fbShareAmount; }
    virtual void setFbShareAmount(int v) { fbShareAmount = v; }
    virtual int getSecretJobAmount() const { return secretJobAmount; }
    virtual void setSecretJobAmount(int v) { secretJobAmount = v; }

    // Achievement id -> integer percent.
    virtual engine::Dictionary* getAchievementProgressDict() const { return achievementProgressDict; }
    virtual void setAchievementProgressDict(engine::Dictionary* value);
    virtual engine::Dictionary* getAchievementDict() const { return achievementDict; }
    virtual void setAchievementDict(engine::Dictionary* value);
    // Achievement id -> the string "n" while its Zenium reward waits.
    virtual engine::Dictionary* getRewardClaimDict() const { return rewardClaimDict; }
    virtual void setRewardClaimDict(engine::Dictionary* value);

protected:
    AchievementSystem() = default;

    int lastUnlockedId = 0;
    bool isRecounting = false;
    bool deleteTerrainOnce = false;
    bool moveTerrainOnce = false;
    bool changeBackgroundOnce = false;
    bool newsOffOnce = false;
    bool visitCredit = false;
    bool visitAchievement = false;
    bool visitBizCenter = false;
    bool achievement36Once = false;
    bool fullyOccupyOnce = false;
    bool moveToHotelOnce = false;
    bool hotelFullyOccupy = false;
    int tier3CloneTarget = 0;
    bool tier3TargetKnown = false;
    engine::String* gcID = nullptr;
    int arcadeSpinAmount = 0;
    int heartStockpileAmount = 0;
    int numTier2CloneBuilt = 0;
    int numTier3CloneBuilt = 0;
    int altarUseCount = 0;
    int skyFireworksTime = 0;
    int numWaterTilesBuilt = 0;
    int numGrassTilesBuilt = 0;
    int casinoSpinCount = 0;
    int numSecretAnimals = 0;
    bool casinoChurchProProgress = false;
    int populationCount = 0;
    int numShoreDecorBuilt = 0;
    int numTradeDone = 0;
    int numTradeCreated = 0;
    int numCitiesVisited = 0;
    int numGiftsReceived = 0;
    bool usedOnlineServices = false;
    std::string lockedImageName;
    int upgradeBuildingAmount = 0;
    int mineZeniumAmount = 0;
    int accelResearchAmount = 0;
    int upgradeHeartSystemAmount = 0;
    int fbShareAmount = 0;
    int secretJobAmount = 0;
    engine::Dictionary* achievementProgressDict = nullptr;
    engine::Dictionary* achievementDict = nullptr;
    engine::Dictionary* rewardClaimDict = nullptr;
};
