#include "progression/AchievementSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/services/NotificationCenter.h"
#include "city/ExpandTerrainPlist.h"
#include "clones/Human.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/JobFound.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <limits>
#include <utility>

bool AchievementSystem::newsSoundPlayed = false;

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

int AchievementSystem::targetOf(int id)
{
    switch (id) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 31: case 41: case 42: case 43: case 51: case 57:
    case 58: case 68: case 77:
        return 20;
    case 8:
        return 150;
    case 10: case 11: case 12: case 13: case 44: {
        const int tier = id == 44 ? 5 : id - 9;
        HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
        return hearts ? hearts->getAnimalTierCount(tier) : 0;
    }
    case 14: case 16: case 18: case 49: case 55: case 61: case 65: case 70:
        return 5;
    case 15: case 21:
        return 30;
    case 17: case 19: case 29: case 38: case 56: case 66: case 69: case 71: case 74:
        return 50;
    case 27: case 63: case 64: case 73:
        return 10;
    case 40:
        return 7;
    case 48:
        return 14;
    case 50:
        return 100;
    case 52: case 76:
        return 500;
    case 62:
        return 60;
    case 59:
        return getTier3CloneTarget();
    default:
        return 1;
    }
}

int AchievementSystem::checkCondition(int id, int value)
{
    if (isAchievementUnlock(id)) {
        return 0;
    }
    const int target = targetOf(id);
    // An empty target (an animal tier without animals) is reached by any
    // count above 0, never divided by.
    const float share = target > 0 ? static_cast<float>(value) / static_cast<float>(target) * 100.0f
                                   : (value > 0 ? 100.0f : 0.0f);
    int percent = static_cast<int>(share);
    if (percent >= 100) {
        percent = 100;
    }
    submitAchievement(id, percent);
    if (!isAchievementUnlock(id)) {
        return 0;
    }
    lastUnlockedId = id;
    auto* entry = achievementDict
                      ? engine::dynamicCast<engine::Dictionary>(achievementDict->objectForKey(std::to_string(id)))
                      : nullptr;
    if (entry && records::tableInt(entry, "Zenium") > 0) {
        if (!rewardClaimDict) {
            setRewardClaimDict(engine::Dictionary::create());
        }
        rewardClaimDict->setObject(engine::String::create("n"), id);
    }
    engine::NotificationCenter::getInstance().postNotification("achievementUnlock", engine::Integer::create(id));
    return 0;
}

void AchievementSystem::addHeartStockpileAmountBy(int n)
{
    setHeartStockpileAmount(getHeartStockpileAmount() + n);
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    const int held = hearts ? hearts->getHeartPressAmount() : 0;
    checkCondition(51, held);
    checkCondition(52, held);
}

void AchievementSystem::addUpgradeHeartSystemAmountBy(int n)
{
    setUpgradeHeartSystemAmount(getUpgradeHeartSystemAmount() + n);
    checkCondition(39, getUpgradeHeartSystemAmount());
    checkCondition(40, getUpgradeHeartSystemAmount());
}

void AchievementSystem::addAccelResearchAmountBy(int n)
{
    setAccelResearchAmount(getAccelResearchAmount() + n);
    checkCondition(37, getAccelResearchAmount());
    checkCondition(38, getAccelResearchAmount());
}

int AchievementSystem::grown(int value, int n)
{
    if (n > 0 && value > std::numeric_limits<int>::max() - n) {
        return std::numeric_limits<int>::max();
    }
    if (n < 0 && value < std::numeric_limits<int>::min() - n) {
        return std::numeric_limits<int>::min();
    }
    return value + n;
}

void AchievementSystem::addUpgradeBuildingAmountBy(int n)
{
    setUpgradeBuildingAmount(grown(getUpgradeBuildingAmount(), n));
    checkCondition(28, getUpgradeBuildingAmount());
    checkCondition(29, getUpgradeBuildingAmount());
}

void AchievementSystem::addMineZeniumAmountBy(int n)
{
    setMineZeniumAmount(grown(getMineZeniumAmount(), n));
    checkCondition(30, getMineZeniumAmount());
    checkCondition(31, getMineZeniumAmount());
}

void AchievementSystem::addFbShareAmountBy(int n)
{
    setFbShareAmount(grown(getFbShareAmount(), n));
    checkCondition(26, getFbShareAmount());
    checkCondition(27, getFbShareAmount());
}

void AchievementSystem::addSecretJobAmountBy(int n)
{
    setSecretJobAmount(grown(getSecretJobAmount(), n));
    checkCondition(47, getSecretJobAmount());
    checkCondition(48, getSecretJobAmount());
}

void AchievementSystem::addArcadeSpinAmountBy(int n)
{
    setArcadeSpinAmount(grown(getArcadeSpinAmount(), n));
    checkCondition(49, getArcadeSpinAmount());
    checkCondition(50, getArcadeSpinAmount());
}

void AchievementSystem::addBuiltTier2Clone()
{
    setNumTier2CloneBuilt(grown(getNumTier2CloneBuilt(), 1));
    checkCondition(57, getNumTier2CloneBuilt());
}

void AchievementSystem::addBuiltTier3Clone()
{
    setNumTier3CloneBuilt(grown(getNumTier3CloneBuilt(), 1));
    checkCondition(58, getNumTier3CloneBuilt());
    checkCondition(59, getNumTier3CloneBuilt());
}

void AchievementSystem::addAltarUse()
{
    setAltarUseCount(grown(getAltarUseCount(), 1));
    checkCondition(60, getAltarUseCount());
    checkCondition(61, getAltarUseCount());
}

void AchievementSystem::addBuiltWaterTileBy(int n)
{
    setNumWaterTilesBuilt(grown(getNumWaterTilesBuilt(), n));
    checkCondition(63, getNumWaterTilesBuilt());
}

void AchievementSystem::addBuiltGrassTileBy(int n)
{
    setNumGrassTilesBuilt(grown(getNumGrassTilesBuilt(), n));
    checkCondition(64, getNumGrassTilesBuilt());
}

void AchievementSystem::addCasinoSpin()
{
    setCasinoSpinCount(grown(getCasinoSpinCount(), 1));
    checkCondition(65, getCasinoSpinCount());
    checkCondition(66, getCasinoSpinCount());
}

void AchievementSystem::addPopulationBy(int n)
{
    setPopulationCount(grown(getPopulationCount(), n));
    checkCondition(76, getPopulationCount());
}

void AchievementSystem::addBuiltShoreDecorBy(int n)
{
    setNumShoreDecorBuilt(grown(getNumShoreDecorBuilt(), n));
    checkCondition(77, getNumShoreDecorBuilt());
}

void AchievementSystem::addTradeDoneBy(int n)
{
    setNumTradeDone(grown(getNumTradeDone(), n));
    checkCondition(70, getNumTradeDone());
    checkCondition(71, getNumTradeDone());
}

void AchievementSystem::addTradeCreatedBy(int n)
{
    setNumTradeCreated(grown(getNumTradeCreated(), n));
    checkCondition(72, getNumTradeCreated());
}

void AchievementSystem::addCitiesVisitedBy(int n)
{
    setNumCitiesVisited(grown(getNumCitiesVisited(), n));
    checkCondition(73, getNumCitiesVisited());
}

void AchievementSystem::addGiftsReceivedBy(int n)
{
    setNumGiftsReceived(grown(getNumGiftsReceived(), n));
    checkCondition(74, getNumGiftsReceived());
}

void AchievementSystem::checkCasinoChurchProBy()
{
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    if (!land || land->getExtraFreeLand() < 50) {
        return;
    }
    setCasinoChurchProProgress(true);
    checkCondition(69, 50);
}

void AchievementSystem::setDeleteTerrainOnce()
{
    deleteTerrainOnce = true;
    checkCondition(22, 1);
}

void AchievementSystem::setMoveTerrainOnce()
{
    moveTerrainOnce = true;
    checkCondition(23, 1);
}

void AchievementSystem::setFullyOccupyOnce()
{
    fullyOccupyOnce = true;
    checkCondition(24, 1);
}

void AchievementSystem::setChangeBackgroundOnce()
{
    changeBackgroundOnce = true;
    checkCondition(25, 1);
}

void AchievementSystem::setNewsOffOnce()
{
    newsOffOnce = true;
    checkCondition(32, 1);
}

void AchievementSystem::setVisitCredit()
{
    visitCredit = true;
    checkCondition(33, 1);
}

void AchievementSystem::setVisitAchievement()
{
    visitAchievement = true;
    checkCondition(34, 1);
}

void AchievementSystem::setVisitBizCenter()
{
    visitBizCenter = true;
    checkCondition(35, 1);
}

void AchievementSystem::setMoveToHotelOnce()
{
    moveToHotelOnce = true;
    checkCondition(53, 1);
}

void AchievementSystem::setHotelFullyOccupy()
{
    hotelFullyOccupy = true;
    checkCondition(54, 1);
}

void AchievementSystem::setUseOnlineServices()
{
    setUsedOnlineServices(true);
    checkCondition(75, 1);
}

// ---- the full recount ----

namespace {

AchievementSystem::FrameCounter& frameCounter()
{
    static AchievementSystem::FrameCounter counter = []() -> std::optional<std::uint64_t> {
        engine::Director* director = engine::Director::getInstance();
        if (!director || !director->getRunningScene()) {
            return std::nullopt;
        }
        return director->getTotalFrames();
    };
    return counter;
}

int pageCount(engine::Dictionary* pages, int page)
{
    const auto* count = engine::dynamicCast<engine::Integer>(pages->objectForKey(page));
    return count ? count->getValue() : -1;
}

int levelOf(engine::Ref* object)
{
    const auto* clone = engine::dynamicCast<Human>(object);
    return clone ? clone->getLevel() : 0;
}

} // namespace

void AchievementSystem::setFrameCounter(FrameCounter counter)
{
    frameCounter() = std::move(counter);
}

void AchievementSystem::updateAchievement()
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* pages = game->getJobPageUnlockAmount();
    if (!pages || pages->count() == 0 || isRecounting) {
        return;
    }
    // The gallery may ask more than once as it opens: once a frame is all
    // a frame can show.
    const std::optional<std::uint64_t> frame = frameCounter() ? frameCounter()() : std::nullopt;
    if (frame && lastRecountFrame == frame) {
        return;
    }
    lastRecountFrame = frame;
    isRecounting = true;

    static constexpr int kPageAchievements[] = {1, 2, 3, 4, 5, 6, 7, 41, 42, 43};
    for (int page = 1; page <= 10; ++page) {
        const int count = pageCount(pages, page);
        if (count >= 0) {
            checkCondition(kPageAchievements[page - 1], count);
        }
    }
    checkCondition(8, game->getJobsFound());

    HeartRewardSystem* hearts = game->getHeartReward();
    if (hearts) {
        static constexpr int kTierAchievements[] = {10, 11, 12, 13, 44};
        for (int tier = 1; tier <= 5; ++tier) {
            const int found = hearts->getCurrentTierUnlock(tier);
            if (found > 0) {
                checkCondition(kTierAchievements[tier - 1], found);
            }
        }
    }

    if (ExpandTerrainPlist* land = game->getExpandTerrainPlist()) {
        checkCondition(14, land->getTotalDecorBuilt());
        checkCondition(15, land->getTotalDecorBuilt());
        checkCondition(16, land->getTotalRoadBuilt());
        checkCondition(17, land->getTotalRoadBuilt());
        checkCondition(18, land->getTotalRiverBuilt());
        checkCondition(19, land->getTotalRiverBuilt());
        checkCondition(20, land->getTotalTreeBuilt());
        checkCondition(21, land->getTotalTreeBuilt());
    }

    const std::pair<bool, int> flags[] = {
        {deleteTerrainOnce, 22}, {moveTerrainOnce, 23}, {fullyOccupyOnce, 24}, {changeBackgroundOnce, 25},
        {newsOffOnce, 32},       {visitCredit, 33},     {visitAchievement, 34}, {visitBizCenter, 35},
        {achievement36Once, 36}, {moveToHotelOnce, 53}, {hotelFullyOccupy, 54}};
    for (const auto& [set, id] : flags) {
        if (set) {
            checkCondition(id, 1);
        }
    }

    checkCondition(28, getUpgradeBuildingAmount());
    checkCondition(29, getUpgradeBuildingAmount());
    checkCondition(30, getMineZeniumAmount());
    checkCondition(31, getMineZeniumAmount());
    checkCondition(37, getAccelResearchAmount());
    checkCondition(38, getAccelResearchAmount());
    checkCondition(39, getUpgradeHeartSystemAmount());
    checkCondition(40, getUpgradeHeartSystemAmount());
    checkCondition(26, getFbShareAmount());
    checkCondition(27, getFbShareAmount());

    engine::Dictionary* found = game->jobsUnlockDic.get();
    if (found && found->objectForKey(168)) {
        checkCondition(45, 1);
    }

    engine::NotificationCenter::getInstance().postNotification("updateSpiritWatchDisplay");

    int secretJobs = 0;
    for (int job = 227; found && job <= 240; ++job) {
        secretJobs += found->objectForKey(job - 1) ? 1 : 0;
    }
    setSecretJobAmount(secretJobs);
    checkCondition(47, secretJobs);
    checkCondition(48, secretJobs);

    checkCondition(49, getArcadeSpinAmount());
    checkCondition(50, getArcadeSpinAmount());
    const int held = hearts ? hearts->getHeartPressAmount() : 0;
    checkCondition(51, held);
    checkCondition(52, held);
    const int missions = game->getMissionSys() ? game->getMissionSys()->getTotalMissionDone() : 0;
    checkCondition(55, missions);
    checkCondition(56, missions);

    recountCloneLevelAchievement();
    recountPopulation();

    checkCondition(57, getNumTier2CloneBuilt());
    checkCondition(58, getNumTier3CloneBuilt());
    checkCondition(59, getNumTier3CloneBuilt());
    checkCondition(60, getAltarUseCount());
    checkCondition(61, getAltarUseCount());
    checkCondition(62, getSkyFireworksTime());
    checkCondition(63, getNumWaterTilesBuilt());
    checkCondition(64, getNumGrassTilesBuilt());
    checkCondition(65, getCasinoSpinCount());
    checkCondition(66, getCasinoSpinCount());
    checkCondition(67, getNumSecretAnimals());
    checkCondition(68, getNumSecretAnimals());
    checkCondition(69, getCasinoChurchProProgress() ? 50 : 0);
    checkCondition(70, getNumTradeDone());
    checkCondition(71, getNumTradeDone());
    checkCondition(72, getNumTradeCreated());
    checkCondition(73, getNumCitiesVisited());
    checkCondition(74, getNumGiftsReceived());
    checkCondition(75, getUsedOnlineServices() ? 1 : 0);
    checkCondition(76, getPopulationCount());
    checkCondition(77, getNumShoreDecorBuilt());
    // Cleared whatever the checks stored, so a later recount is not shut
    // out for good.
    isRecounting = false;
}

void AchievementSystem::recountCloneLevelAchievement()
{
    setNumTier2CloneBuilt(0);
    setNumTier3CloneBuilt(0);
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* found = game->jobsUnlockDic.get();
    engine::Array* clones = game->getAllHuman();
    if (!found) {
        return;
    }
    for (const auto& element : *found) {
        const auto* record = engine::dynamicCast<JobFound>(element.object);
        if (!record || record->getHumanIndex() < 0) {
            continue;
        }
        const int index = record->getHumanIndex();
        int level = clones && index < static_cast<int>(clones->count()) ? levelOf(clones->objectAtIndex(index)) : 0;
        if (engine::Array* duplicates = record->getDuplicatedJobArray()) {
            for (engine::Ref* duplicate : *duplicates) {
                level = std::max(level, levelOf(duplicate));
            }
        }
        if (level > 1) {
            addBuiltTier2Clone();
            if (level != 2) {
                addBuiltTier3Clone();
            }
        }
    }
}

void AchievementSystem::recountPopulation()
{
    setPopulationCount(SharedData::getInstance()->getTotalPopulation());
}

void AchievementSystem::callBlock()
{
    lastUnlockedId = 0;
    newsSoundPlayed = false;
}

void AchievementSystem::addSecretAnimal()
{
    if (getNumSecretAnimals() < std::numeric_limits<int>::max()) {
        setNumSecretAnimals(getNumSecretAnimals() + 1);
    }
    checkCondition(67, getNumSecretAnimals());
    checkCondition(68, getNumSecretAnimals());
}

void AchievementSystem::submitAchievement(int id, int percent)
{
    if (!achievementProgressDict) {
        setAchievementProgressDict(engine::Dictionary::create());
    }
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
    if (rewardClaimDict) {
        rewardClaimDict->removeObjectForKey(id);
    }
}

void AchievementSystem::resetAchievement()
{
    if (achievementProgressDict) {
        achievementProgressDict->removeAllObjects();
    }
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

// The two dictionaries are required; "gcID" and the counters are optional.
struct AchievementSystem::SavedTable {
    static void settleOneTimeFlags(AchievementSystem& achievements, const PlistDictionary&)
    {
        achievements.checkStatus();
    }

    static const auto& get()
    {
        using saved::field;
        using A = AchievementSystem;
        static const auto table = saved::table<A>(
            field<&A::achievementProgressDict, saved::IntKeyMap>(ACHIEVEMENTPROGRESSDICT_KEY),
            saved::step(settleOneTimeFlags),
            field<&A::rewardClaimDict, saved::IntKeyMap>(REWARDCLAIMDICT_KEY),
            field<&A::gcID>(GCID_KEY).whenSet().orAbsent(nullptr),
            field<&A::upgradeBuildingAmount>(UPGRADEBUILDINGAMOUNT_KEY).orAbsent(0),
            field<&A::mineZeniumAmount>(MINEZENIUMAMOUNT_KEY).orAbsent(0),
            field<&A::accelResearchAmount>(ACCELRESEARCHAMOUNT_KEY).orAbsent(0),
            field<&A::upgradeHeartSystemAmount>(UPGRADEHEARTSYSTEMAMOUNT_KEY).orAbsent(0),
            field<&A::fbShareAmount>(FBSHAREAMOUNT_KEY).orAbsent(0),
            field<&A::secretJobAmount>(SECRETJOBAMOUNT_KEY).orAbsent(0),
            field<&A::arcadeSpinAmount>(ARCADESPINAMOUNT_KEY).orAbsent(0),
            field<&A::heartStockpileAmount>(HEARTSTOCKPILEAMOUNT_KEY).orAbsent(0),
            field<&A::numTier2CloneBuilt>(NUMTIER2CLONEBUILT_KEY).orAbsent(0),
            field<&A::numTier3CloneBuilt>(NUMTIER3CLONEBUILT_KEY).orAbsent(0),
            field<&A::altarUseCount>(ALTARUSECOUNT_KEY).orAbsent(0),
            field<&A::skyFireworksTime>(SKYFIREWORKSTIME_KEY).orAbsent(0),
            field<&A::numWaterTilesBuilt>(NUMWATERTILESBUILT_KEY).orAbsent(0),
            field<&A::numGrassTilesBuilt>(NUMGRASSTILESBUILT_KEY).orAbsent(0),
            field<&A::casinoSpinCount>(CASINOSPINCOUNT_KEY).orAbsent(0),
            field<&A::numSecretAnimals>(NUMSECRETANIMALS_KEY).orAbsent(0),
            field<&A::casinoChurchProProgress>(CASINOCHURCHPROPROGRESS_KEY).orAbsent(false),
            field<&A::populationCount>(POPULATIONCOUNT_KEY).orAbsent(0),
            field<&A::numShoreDecorBuilt>(NUMSHOREDECORBUILT_KEY).orAbsent(0),
            field<&A::numTradeDone>(NUMTRADEDONE_KEY).orAbsent(0),
            field<&A::numTradeCreated>(NUMTRADECREATED_KEY).orAbsent(0),
            field<&A::numCitiesVisited>(NUMCITIESVISITED_KEY).orAbsent(0),
            field<&A::numGiftsReceived>(NUMGIFTSRECEIVED_KEY).orAbsent(0),
            field<&A::usedOnlineServices>(USEDONLINESERVICES_KEY).orAbsent(false));
        return table;
    }
};

PlistDictionary AchievementSystem::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> AchievementSystem::savedFields()
{
    return SavedTable::get().fields();
}

void AchievementSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(AchievementSystem* achievements)
{
    AchievementSystem::SavedTable::get().read(*achievements, objectMap);
}

void AchievementSystem::addSkyFireworkTimeBy(float t)
{
    setSkyFireworksTime(static_cast<int>(static_cast<float>(getSkyFireworksTime()) + t));
    checkCondition(62, getSkyFireworksTime());
}
