/*
 * Keeps a percentage for each numbered achievement and announces the moment one reaches 100. The
 * counter methods raise a count and pass the new total to checkCondition(), which divides it by
 * targetOf(), stores the percentage and, on an unlock, marks the reward as unclaimed and posts
 * "achievementUnlock". The stored percentage is what decides whether an achievement is unlocked,
 * and checkStatus() derives the one-time flags from it. One table of fields at the end serves both
 * saving and loading, so the flags are rebuilt as part of a load.
 */
#include "progression/AchievementSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/HeartRewardSystem.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <limits>

// The object comes back autoreleased, so a caller that keeps it must retain it; a failed init
// gives null.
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

// A jobCount of 0 or more settles the tier 3 target here; a negative one, as init() passes, leaves
// it to the first getTier3CloneTarget() call.
bool AchievementSystem::initWithTable(engine::Dictionary* table, int jobCount)
{
    // A missing table becomes an empty dictionary, because the lookup of "Locked Image" below
    // dereferences it.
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
    // For 40 jobs this is 25. For the -1 of init() it is -16, a placeholder that
    // getTier3CloneTarget() replaces before returning.
    tier3CloneTarget = jobCount - 15;
    return true;
}

// Looks the jobs table up once and keeps the result. With 15 jobs or fewer the target is 0 or
// below, which checkCondition() handles without dividing.
int AchievementSystem::getTier3CloneTarget()
{
    if (!tier3TargetKnown) {
        engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
        tier3CloneTarget = static_cast<int>(jobs ? jobs->count() : 0) - 15;
        tier3TargetKnown = true;
    }
    return tier3CloneTarget;
}

// The count that makes 100 percent for an achievement. Most targets are constants, but the animal
// tiers and id 59 depend on game data, so they need SharedData to be ready.
int AchievementSystem::targetOf(int id)
{
    switch (id) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 31: case 41: case 42: case 43: case 51: case 57:
    case 58: case 68: case 77:
        return 20;
    case 8:
        return 150;
    case 10: case 11: case 12: case 13: case 44: {
        // Ids 10 to 13 stand for tiers 1 to 4 and id 44 for tier 5, so id 12 asks for the number
        // of animals in tier 3.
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
        // One-time achievements end up here: a single call with the value 1, as setVisitCredit()
        // makes for id 33, unlocks them.
        return 1;
    }
}

// Takes the total so far, not the increase. Until the unlock each call overwrites the percentage,
// so a smaller total lowers it; after the unlock the early return keeps it at 100 and prevents a
// second announcement. The return value is 0 on every path, so callers learn of an unlock from the
// notification or lastUnlockedId.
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
    // The cast drops the fraction, so an achievement can't unlock early: 499 of 500 is 99.8 and is
    // stored as 99, and 3 of 7 is stored as 42.
    int percent = static_cast<int>(share);
    if (percent >= 100) {
        percent = 100;
    }
    submitAchievement(id, percent);
    if (!isAchievementUnlock(id)) {
        return 0;
    }
    lastUnlockedId = id;
    // The table is keyed by the id as text, while the progress and claim dictionaries use the
    // integer itself.
    auto* entry = achievementDict
                      ? engine::dynamicCast<engine::Dictionary>(achievementDict->objectForKey(std::to_string(id)))
                      : nullptr;
    if (entry && records::tableInt(entry, "Zenium") > 0) {
        // The presence of this entry means "reward not yet claimed"; isRewardClaim() tests only
        // whether it exists. Achievements without Zenium get none.
        rewardClaimDict->setObject(engine::String::create("n"), id);
    }
    // Posted last, so that lastUnlockedId and the claim entry are already in place for the
    // observers.
    engine::NotificationCenter::getInstance().postNotification("achievementUnlock", engine::Integer::create(id));
    return 0;
}

void AchievementSystem::addHeartStockpileAmountBy(int n)
{
    setHeartStockpileAmount(getHeartStockpileAmount() + n);
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    const int held = hearts ? hearts->getHeartPressAmount() : 0;
    // Both ids are measured by what the heart press holds now, not by the counter just raised.
    // With 250 held, id 51 (target 20) is capped at 100 and id 52 (target 500) stands at 50.
    checkCondition(51, held);
    checkCondition(52, held);
}

// One counter feeds two achievements: the first upgrade unlocks id 39 (target 1) and puts id 40
// (target 7) at 14 percent.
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

// The flag has no field of its own in the saved table; after a load checkStatus() restores it from
// the progress of id 33.
void AchievementSystem::setVisitCredit()
{
    visitCredit = true;
    checkCondition(33, 1);
}

void AchievementSystem::setNewsOffOnce()
{
    newsOffOnce = true;
    checkCondition(32, 1);
}

void AchievementSystem::addSecretAnimal()
{
    // Stops at the largest int, since one more would overflow; the checks below still run with the
    // unchanged count.
    if (getNumSecretAnimals() < std::numeric_limits<int>::max()) {
        setNumSecretAnimals(getNumSecretAnimals() + 1);
    }
    checkCondition(67, getNumSecretAnimals());
    checkCondition(68, getNumSecretAnimals());
}

// Only records the percentage. Passing 100 here directly unlocks the achievement without a claim
// entry or a notification, which come from checkCondition().
void AchievementSystem::submitAchievement(int id, int percent)
{
    achievementProgressDict->setObject(engine::Integer::create(percent), id);
}

// An id with no entry, or with one that is not an Integer, counts as locked.
bool AchievementSystem::isAchievementUnlock(int id) const
{
    if (!achievementProgressDict || achievementProgressDict->count() == 0) {
        return false;
    }
    const auto* percent = engine::dynamicCast<engine::Integer>(achievementProgressDict->objectForKey(id));
    return percent && percent->getValue() > 99;
}

// True when no unclaimed entry exists, which also holds for an achievement that is still locked or
// has no Zenium reward. Check isAchievementUnlock() as well where that matters.
bool AchievementSystem::isRewardClaim(int id) const
{
    return !rewardClaimDict || !rewardClaimDict->objectForKey(id);
}

// Marks the reward as claimed by dropping its entry; paying it out is left to the caller.
void AchievementSystem::removeClaim(int id)
{
    rewardClaimDict->removeObjectForKey(id);
}

// Clears the percentages only. Counters, claim entries and one-time flags stay as they are until
// something else changes them.
void AchievementSystem::resetAchievement()
{
    achievementProgressDict->removeAllObjects();
}

// Overwrites each flag from the stored progress, so the progress dictionary must be filled first.
// Every id used here has a target of 1, which is why one unlocked achievement is enough to tell
// that the event has happened.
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

// Replacing the dictionary does not refresh the one-time flags; call checkStatus() afterwards if
// they must match.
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
    // Listed right after the progress dictionary in the table, because checkStatus() reads that
    // dictionary.
    static void settleOneTimeFlags(AchievementSystem& achievements, const PlistDictionary&)
    {
        achievements.checkStatus();
    }

    static const auto& get()
    {
        using saved::field;
        using A = AchievementSystem;
        // Built on first use and shared by toMap(), savedFields() and the deserializer's visit(),
        // so a field added here is written, listed and read alike. The orAbsent() values let a
        // save without a given counter still load.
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

// Double dispatch: passing this selects the visit() overload for this class, defined below, which
// fills the object from the deserializer's objectMap.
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
    // The sum is cut to a whole number: 10 plus 2.7 stores 12, which puts id 62 (target 60) at 20
    // percent.
    setSkyFireworksTime(static_cast<int>(static_cast<float>(getSkyFireworksTime()) + t));
    checkCondition(62, getSkyFireworksTime());
}
