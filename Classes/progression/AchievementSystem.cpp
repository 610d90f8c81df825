#include "progression/AchievementSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

AchievementSystem* AchievementSystem::create()
{
    auto* achievements = new AchievementSystem();
    if (!achievements->init()) {
        delete achievements;
        return nullptr;
    }
    achievements->autorelease();
    return achievements;
}

AchievementSystem* AchievementSystem::createWithTable(engine::Dictionary* table, int jobCount)
{
    auto* achievements = new AchievementSystem();
    if (!achievements->initWithTable(table, jobCount)) {
        delete achievements;
        return nullptr;
    }
    achievements->autorelease();
    return achievements;
}

AchievementSystem::~AchievementSystem()
{
    engine::assignRetained(gcID, static_cast<engine::String*>(nullptr));
    engine::assignRetained(achievementProgressDict, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(achievementDict, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(rewardClaimDict, static_cast<engine::Dictionary*>(nullptr));
}

bool AchievementSystem::init()
{
    // The game state may be making this system while it starts: the jobs
    // table is asked for later, not here.
    return initWithTable(records::readTable(TABLE_FILE), -1);
}

bool AchievementSystem::initWithTable(engine::Dictionary* table, int jobCount)
{
    setAchievementDict(table ? table : engine::Dictionary::create());
    setAchievementProgressDict(engine::Dictionary::create());
    setRewardClaimDict(engine::Dictionary::create());
    setGcID(nullptr);
    const auto* lockedImage = engine::dynamicCast<engine::String>(achievementDict->objectForKey("Locked Image"));
    lockedImageName = lockedImage ? lockedImage->getStdString() : std::string();
    lastUnlockedId = 0;
    isRecounting = false;
    for (int* counter : {&arcadeSpinAmount, &heartStockpileAmount, &numTier2CloneBuilt, &numTier3CloneBuilt,
                         &altarUseCount, &skyFireworksTime, &numWaterTilesBuilt, &numGrassTilesBuilt,
                         &casinoSpinCount, &numSecretAnimals, &populationCount, &numShoreDecorBuilt, &numTradeDone,
                         &numTradeCreated, &numCitiesVisited, &numGiftsReceived, &upgradeBuildingAmount,
                         &mineZeniumAmount, &accelResearchAmount, &upgradeHeartSystemAmount, &fbShareAmount,
                         &secretJobAmount}) {
        *counter = 0;
    }
    casinoChurchProProgress = false;
    usedOnlineServices = false;
    tier3TargetKnown = jobCount >= 0;
    tier3CloneTarget = jobCount - 15;
    return true;
}

int AchievementSystem::getTier3CloneTarget()
{
    if (!tier3TargetKnown) {
        engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
        tier3CloneTarget = static_cast<int>(jobs ? jobs->count() : 0) - 15;
        tier3TargetKnown = true;
    }
    return tier3CloneTarget;
}

void AchievementSystem::submitAchievement(int id, int percent)
{
    achievementProgressDict->setObject(engine::Integer::create(percent), id);
}

bool AchievementSystem::isAchievementUnlock(int id) const
{
    if (!achievementProgressDict || achievementProgressDict->count() == 0) {
        return false;
    }
    const auto* percent = engine::dynamicCast<engine::Integer>(achievementProgressDict->objectForKey(id));
    return percent && percent->getValue() > 99;
}

bool AchievementSystem::isRewardClaim(int id) const
{
    return !rewardClaimDict || !rewardClaimDict->objectForKey(id);
}

void AchievementSystem::removeClaim(int id)
{
    rewardClaimDict->removeObjectForKey(id);
}

void AchievementSystem::resetAchievement()
{
    achievementProgressDict->removeAllObjects();
}

void AchievementSystem::checkStatus()
{
    deleteTerrainOnce = isAchievementUnlock(22);
    moveTerrainOnce = isAchievementUnlock(23);
    fullyOccupyOnce = isAchievementUnlock(24);
    changeBackgroundOnce = isAchievementUnlock(25);
    newsOffOnce = isAchievementUnlock(32);
    visitCredit = isAchievementUnlock(33);
    visitAchievement = isAchievementUnlock(34);
    visitBizCenter = isAchievementUnlock(35);
    achievement36Once = isAchievementUnlock(36);
    moveToHotelOnce = isAchievementUnlock(53);
    hotelFullyOccupy = isAchievementUnlock(54);
}

void AchievementSystem::setGcID(engine::String* value)
{
    engine::assignRetained(gcID, value);
}

void AchievementSystem::setAchievementProgressDict(engine::Dictionary* value)
{
    engine::assignRetained(achievementProgressDict, value);
}

void AchievementSystem::setAchievementDict(engine::Dictionary* value)
{
    engine::assignRetained(achievementDict, value);
}

void AchievementSystem::setRewardClaimDict(engine::Dictionary* value)
{
    engine::assignRetained(rewardClaimDict, value);
}

PlistDictionary AchievementSystem::toMap()
{
    PlistDictionary map = Serializable::toMap();
    map[ACHIEVEMENTPROGRESSDICT_KEY] = Utilities::toStdContainer(achievementProgressDict);
    map[REWARDCLAIMDICT_KEY] = Utilities::toStdContainer(rewardClaimDict);
    if (gcID && gcID->length() > 0) {
        map[GCID_KEY] = gcID->getStdString();
    }
    map[UPGRADEBUILDINGAMOUNT_KEY] = upgradeBuildingAmount;
    map[MINEZENIUMAMOUNT_KEY] = mineZeniumAmount;
    map[ACCELRESEARCHAMOUNT_KEY] = accelResearchAmount;
    map[UPGRADEHEARTSYSTEMAMOUNT_KEY] = upgradeHeartSystemAmount;
    map[FBSHAREAMOUNT_KEY] = fbShareAmount;
    map[SECRETJOBAMOUNT_KEY] = secretJobAmount;
    map[ARCADESPINAMOUNT_KEY] = arcadeSpinAmount;
    map[HEARTSTOCKPILEAMOUNT_KEY] = heartStockpileAmount;
    map[NUMTIER2CLONEBUILT_KEY] = numTier2CloneBuilt;
    map[NUMTIER3CLONEBUILT_KEY] = numTier3CloneBuilt;
    map[ALTARUSECOUNT_KEY] = altarUseCount;
    map[SKYFIREWORKSTIME_KEY] = skyFireworksTime;
    map[NUMWATERTILESBUILT_KEY] = numWaterTilesBuilt;
    map[NUMGRASSTILESBUILT_KEY] = numGrassTilesBuilt;
    map[CASINOSPINCOUNT_KEY] = casinoSpinCount;
    map[NUMSECRETANIMALS_KEY] = numSecretAnimals;
    map[CASINOCHURCHPROPROGRESS_KEY] = casinoChurchProProgress;
    map[POPULATIONCOUNT_KEY] = populationCount;
    map[NUMSHOREDECORBUILT_KEY] = numShoreDecorBuilt;
    map[NUMTRADEDONE_KEY] = numTradeDone;
    map[NUMTRADECREATED_KEY] = numTradeCreated;
    map[NUMCITIESVISITED_KEY] = numCitiesVisited;
    map[NUMGIFTSRECEIVED_KEY] = numGiftsReceived;
    map[USEDONLINESERVICES_KEY] = usedOnlineServices;
    return map;
}

void AchievementSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

// The two dictionaries are required; "gcID" and the counters are optional.
void Deserializer::visit(AchievementSystem* achievements)
{
    achievements->setAchievementProgressDict(
        Utilities::toIntDict(records::requiredMap(objectMap, AchievementSystem::ACHIEVEMENTPROGRESSDICT_KEY)));
    achievements->checkStatus();
    achievements->setRewardClaimDict(
        Utilities::toIntDict(records::requiredMap(objectMap, AchievementSystem::REWARDCLAIMDICT_KEY)));
    const std::string gcID = safeCast(AchievementSystem::GCID_KEY);
    achievements->setGcID(gcID.empty() ? nullptr : engine::String::create(gcID));

    using A = AchievementSystem;
    achievements->setUpgradeBuildingAmount(safeCast<int, long long>(A::UPGRADEBUILDINGAMOUNT_KEY));
    achievements->setMineZeniumAmount(safeCast<int, long long>(A::MINEZENIUMAMOUNT_KEY));
    achievements->setAccelResearchAmount(safeCast<int, long long>(A::ACCELRESEARCHAMOUNT_KEY));
    achievements->setUpgradeHeartSystemAmount(safeCast<int, long long>(A::UPGRADEHEARTSYSTEMAMOUNT_KEY));
    achievements->setFbShareAmount(safeCast<int, long long>(A::FBSHAREAMOUNT_KEY));
    achievements->setSecretJobAmount(safeCast<int, long long>(A::SECRETJOBAMOUNT_KEY));
    achievements->setArcadeSpinAmount(safeCast<int, long long>(A::ARCADESPINAMOUNT_KEY));
    achievements->setHeartStockpileAmount(safeCast<int, long long>(A::HEARTSTOCKPILEAMOUNT_KEY));
    achievements->setNumTier2CloneBuilt(safeCast<int, long long>(A::NUMTIER2CLONEBUILT_KEY));
    achievements->setNumTier3CloneBuilt(safeCast<int, long long>(A::NUMTIER3CLONEBUILT_KEY));
    achievements->setAltarUseCount(safeCast<int, long long>(A::ALTARUSECOUNT_KEY));
    achievements->setSkyFireworksTime(safeCast<int, long long>(A::SKYFIREWORKSTIME_KEY));
    achievements->setNumWaterTilesBuilt(safeCast<int, long long>(A::NUMWATERTILESBUILT_KEY));
    achievements->setNumGrassTilesBuilt(safeCast<int, long long>(A::NUMGRASSTILESBUILT_KEY));
    achievements->setCasinoSpinCount(safeCast<int, long long>(A::CASINOSPINCOUNT_KEY));
    achievements->setNumSecretAnimals(safeCast<int, long long>(A::NUMSECRETANIMALS_KEY));
    achievements->setCasinoChurchProProgress(safeCast<bool, bool>(A::CASINOCHURCHPROPROGRESS_KEY));
    achievements->setPopulationCount(safeCast<int, long long>(A::POPULATIONCOUNT_KEY));
    achievements->setNumShoreDecorBuilt(safeCast<int, long long>(A::NUMSHOREDECORBUILT_KEY));
    achievements->setNumTradeDone(safeCast<int, long long>(A::NUMTRADEDONE_KEY));
    achievements->setNumTradeCreated(safeCast<int, long long>(A::NUMTRADECREATED_KEY));
    achievements->setNumCitiesVisited(safeCast<int, long long>(A::NUMCITIESVISITED_KEY));
    achievements->setNumGiftsReceived(safeCast<int, long long>(A::NUMGIFTSRECEIVED_KEY));
    achievements->setUsedOnlineServices(safeCast<bool, bool>(A::USEDONLINESERVICES_KEY));
}
