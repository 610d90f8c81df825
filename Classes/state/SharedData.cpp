#include "state/SharedData.h"

#include "city/ExpandTerrainPlist.h"
#include "city/RecordLoadHost.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/HintsPlist.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/SaveFile.h"
#include "state/Constants.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/Utilities.h"

#include <cctype>
#include <optional>
#include <unordered_map>
#include <vector>

bool SharedData::firstRun = true;
int SharedData::SnowCost = 10000;
std::string SharedData::_owner;
std::string SharedData::_ownerName;

SharedData::SharedData() = default;

// Each object field lets go of what it holds.
SharedData::~SharedData() = default;

SharedData* SharedData::getInstance()
{
    static SharedData* instance = new SharedData();
    if (firstRun) {
        firstRun = false;
        instance->init();
    }
    return instance;
}

void SharedData::forceKill()
{
    // A save in flight ends before the state it was taken from.
    SaveFile::finishWriting();
    if (firstRun) {
        return;
    }
    getInstance()->destroy();
    firstRun = true;
}

#define GF_DEFINE_SETTER(type, var, Name) \
    void SharedData::set##Name(type* value) { var = value; }

GF_DEFINE_SETTER(engine::Array, friendsVisited, FriendsVisited)
GF_DEFINE_SETTER(engine::Array, allTerrain, AllTerrain)
GF_DEFINE_SETTER(engine::Dictionary, buildingUnlockDic, BuildingUnlockDic)
GF_DEFINE_SETTER(engine::Array, jobNameArray, JobNameArray)
GF_DEFINE_SETTER(engine::Array, parentNameArray, ParentNameArray)
GF_DEFINE_SETTER(engine::Array, allJobsSpliceAvailablity, AllJobsSpliceAvailablity)
GF_DEFINE_SETTER(engine::Array, jobsCategoryAvailablity, JobsCategoryAvailablity)
GF_DEFINE_SETTER(engine::Array, buildingInCategory, BuildingInCategory)
GF_DEFINE_SETTER(engine::Array, jobsCategoryUnlockArray, JobsCategoryUnlockArray)
GF_DEFINE_SETTER(engine::Dictionary, residenceUnlockDict, ResidenceUnlockDict)
GF_DEFINE_SETTER(engine::Array, jobCategoryArray, JobCategoryArray)
GF_DEFINE_SETTER(engine::Array, roadShadowArray, RoadShadowArray)
GF_DEFINE_SETTER(ExpandTerrainPlist, expandTerrainPlist, ExpandTerrainPlist)
GF_DEFINE_SETTER(Human, haveNewHuman, HaveNewHuman)
GF_DEFINE_SETTER(Queue, queueNewHuman, QueueNewHuman)
GF_DEFINE_SETTER(engine::Array, allHuman, AllHuman)
GF_DEFINE_SETTER(engine::Dictionary, creditsRewardDict, CreditsRewardDict)
GF_DEFINE_SETTER(engine::Dictionary, jobsDictionary, JobsDictionary)
GF_DEFINE_SETTER(engine::Dictionary, buildingDictionary, BuildingDictionary)
GF_DEFINE_SETTER(engine::Dictionary, landScapeDictionary, LandScapeDictionary)
GF_DEFINE_SETTER(engine::Dictionary, jobsNewInGalleryDic, JobsNewInGalleryDic)
GF_DEFINE_SETTER(engine::Dictionary, creditsDictionary, CreditsDictionary)
GF_DEFINE_SETTER(engine::Dictionary, builtDict, BuiltDict)
GF_DEFINE_SETTER(engine::Dictionary, numBuildingDict, NumBuildingDict)
GF_DEFINE_SETTER(TreeCollectiblePlist, treeCollectiblePlist, TreeCollectiblePlist)
GF_DEFINE_SETTER(HintsPlist, hintsPlist, HintsPlist)
GF_DEFINE_SETTER(HeartRewardSystem, heartReward, HeartReward)
GF_DEFINE_SETTER(NewsFeedSystem, newsFeed, NewsFeed)
GF_DEFINE_SETTER(AchievementSystem, achievementSys, AchievementSys)
GF_DEFINE_SETTER(MissionSystem, missionSys, MissionSys)
GF_DEFINE_SETTER(VacationSystem, vacationSys, VacationSys)
GF_DEFINE_SETTER(SpinRewardSystem, spinRewardSys, SpinRewardSys)
GF_DEFINE_SETTER(engine::Dictionary, jobPageUnlockAmount, JobPageUnlockAmount)
GF_DEFINE_SETTER(engine::Dictionary, miscSaveDictionary, MiscSaveDictionary)
GF_DEFINE_SETTER(engine::Array, markResidenceSlotArray, MarkResidenceSlotArray)
GF_DEFINE_SETTER(Human, humanInAltar, HumanInAltar)
GF_DEFINE_SETTER(engine::Array, versionList, VersionList)
GF_DEFINE_SETTER(engine::Dictionary, jobsUnlockDic, JobsUnlockDic)

#undef GF_DEFINE_SETTER

namespace {

// The loaders of cells and clones read and set the game state through this.
class GameStateRecordHost final : public RecordLoadHost {
public:
    engine::Dictionary* buildingTable() override { return SharedData::getInstance()->getBuildingDictionary(); }
    void arrivalCenterLoaded() override { SharedData::getInstance()->setHaveArrivalCenter(true); }
    void finishedBuildingLoaded(int type) override { SharedData::getInstance()->setBuiltFlagForType(type); }
    engine::Array* allHuman() override { return SharedData::getInstance()->getAllHuman(); }
    // Every workplace cell of a loaded city asks for its slots' jobs: the
    // names are looked up in an index of the jobs list, made again when the
    // list changes. The list indexed is held, so a new one cannot reuse its
    // address. Each new game makes its list again from the same jobs table:
    // a list that names the same jobs in the same order keeps the index.
    int jobNumber(const std::string& jobName) override
    {
        engine::Array* names = SharedData::getInstance()->getJobNameArray();
        if (!names) {
            return 0;
        }
        if (names != indexed || names->count() != indexedCount) {
            const bool same = indexed && namesMatch(names);
            engine::assignRetained(indexed, names);
            indexedCount = names->count();
            if (!same) {
                indexNames();
            }
        }
        // The table spells each name the same way every time: remember it
        // as spelt, so that most look-ups fold nothing.
        if (const auto spelt = asSpelt.find(jobName); spelt != asSpelt.end()) {
            return spelt->second;
        }
        const auto found = numbers.find(folded(jobName));
        const int number = found == numbers.end() ? 0 : found->second;
        asSpelt.emplace(jobName, number);
        return number;
    }

private:
    // The names indexed, as they stand now, against `names`.
    bool namesMatch(engine::Array* names) const
    {
        if (names->count() != spelling.size()) {
            return false;
        }
        for (std::size_t i = 0; i < spelling.size(); ++i) {
            auto* name = engine::dynamicCast<engine::String>(names->objectAtIndex(i));
            if (spelling[i].has_value() != (name != nullptr) || (name && *spelling[i] != name->getStdString())) {
                return false;
            }
        }
        return true;
    }

    void indexNames()
    {
        numbers.clear();
        asSpelt.clear();
        spelling.assign(indexedCount, std::nullopt);
        for (std::size_t i = 0; i < indexedCount; ++i) {
            if (auto* name = engine::dynamicCast<engine::String>(indexed->objectAtIndex(i))) {
                spelling[i] = name->getStdString();
                numbers.emplace(folded(name->getStdString()), static_cast<int>(i) + 1);
            }
        }
    }

    static std::string folded(std::string text)
    {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }

    engine::Array* indexed = nullptr;
    std::size_t indexedCount = 0;
    std::unordered_map<std::string, int> numbers;
    std::unordered_map<std::string, int> asSpelt;
    // The text of each name indexed (none for an entry that is no text):
    // a String in the list could be changed in place.
    std::vector<std::optional<std::string>> spelling;
};

engine::Dictionary* tableOrEmpty(const char* file)
{
    engine::Dictionary* table = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(file);
    return table ? table : engine::Dictionary::create();
}

std::string textOf(engine::Dictionary* record, const char* key)
{
    auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

} // namespace

bool SharedData::init()
{
    static GameStateRecordHost recordHost;
    RecordLoadHost::install(&recordHost);

    // The data tables.
    setJobsDictionary(tableOrEmpty("Jobs.plist"));
    setBuildingDictionary(tableOrEmpty("Building.plist"));
    setLandScapeDictionary(tableOrEmpty("LandScape.plist"));
    setCreditsDictionary(tableOrEmpty("Credits.plist"));
    setHintsPlist(HintsPlist::createHintsPlist());

    // Job names, recipes and categories, by job number.
    setJobNameArray(engine::Array::create());
    setParentNameArray(engine::Array::create());
    setJobCategoryArray(engine::Array::create());
    setJobsNewInGalleryDic(engine::Dictionary::create());
    setBuiltDict(engine::Dictionary::create());
    const int jobCount = static_cast<int>(jobsDictionary->count());
    for (int i = 1; i <= jobCount; ++i) {
        engine::Dictionary* record = jobRecord(i);
        jobNameArray->addObject(engine::String::create(textOf(record, "Job Type")));
        parentNameArray->addObject(
            engine::String::create(textOf(record, "Parent 1") + "," + textOf(record, "Parent 2")));
        jobCategoryArray->addObject(engine::Integer::create(ReturnCategoryInt(textOf(record, "Group"))));
    }

    // Versions and the saved systems. The user default "DisableFlurryAds"
    // once skipped everything from here on, leaving no saved systems for the
    // first save to write; a game always needs them, so they are made
    // whatever it says.
    setVersionList(engine::Array::createWithObject(engine::String::create(Utilities::getVersion())));
    setExpandTerrainPlist(ExpandTerrainPlist::create());
    setTreeCollectiblePlist(TreeCollectiblePlist::create());
    setHeartReward(HeartRewardSystem::create());
    setNewsFeed(NewsFeedSystem::create());
    setAchievementSys(AchievementSystem::create());
    setMissionSys(MissionSystem::create());
    setVacationSys(VacationSystem::create());
    setSpinRewardSys(SpinRewardSystem::create());

    // City lists, and which building and job categories are open.
    jobsFound = 0;
    visitTreeBonusZenium = 0;
    setFriendsVisited(engine::Array::create());
    setAllTerrain(engine::Array::create());
    setAllHuman(engine::Array::create());
    setBuildingUnlockDic(engine::Dictionary::create());
    setBuildingInCategory(engine::Array::create());
    setNumBuildingDict(engine::Dictionary::create());
    setQueueNewHuman(Queue::create());
    for (int c = 0; c < 14; ++c) {
        buildingInCategory->addObject(engine::Integer::create(c == 0 || c == 1 || c == 9 ? 1 : 0));
    }
    setJobsCategoryUnlockArray(engine::Array::create());
    setJobsCategoryAvailablity(engine::Array::create());
    for (int c = 0; c <= constants::TOTAL_NUM_JOB_CAT; ++c) {
        jobsCategoryAvailablity->addObject(engine::Integer::create(0));
        jobsCategoryUnlockArray->addObject(engine::Integer::create(c == 1 || c == 16 ? 1 : 0));
    }

    // The arrival centre, the town hall and every residence are open
    // from the start and count as placed once.
    for (const auto& entry : *buildingDictionary) {
        const int type = Utilities::intKey(entry.strKey);
        if (type == building::ARRIVAL_CENTER || type == building::TOWN_HALL || building::isResidence(type)) {
            buildingUnlockDic->setObject(
                engine::String::create(textOf(engine::dynamicCast<engine::Dictionary>(entry.object), "Name")),
                entry.strKey);
            numBuildingDict->setObject(engine::Integer::create(1), entry.strKey);
        }
    }

    // Jobs 1 and 2 are known, without a main clone.
    setJobsUnlockDic(engine::Dictionary::create());
    setAllJobsSpliceAvailablity(engine::Array::create());
    for (int i = 0; i < jobCount; ++i) {
        allJobsSpliceAvailablity->addObject(engine::Integer::create(0));
        if (i == 0 || i == 1) {
            ++jobsFound;
            jobsUnlockDic->setObject(JobFound::createWithJobFound(i + 1, -1), i);
        }
    }

    // The splices a new game can make: recipes whose parents are both known.
    countStartingSplices();

    // Balances and scalars of a new game.
    savesHeld_ = false;
    money = 19500.0;
    bux = 25;
    muzenium = 5;
    mCitizen = 0;
    fCitizen = 0;
    pendingTerrainForFreeBuilding = 0;
    scheduledFreeBuilding = 0;
    freeBuildingAtAdjustment = 0;
    scheduledAstroFree = 0;
    lastStimulateTime = 0;
    // Every built-building and seasonal flag belongs to the city in memory;
    // a new game starts with none of them.
    isBankBuild = isFlowerShopBuilt = isNurseryBuilt = isSchMagicBuilt = false;
    isHotelBuilt = isConcertHallBuilt = isSecretHideoutBuilt = isBeachHouseBuilt = false;
    isOutdoorStageBuilt = isDockBuilt = isGreenHouseBuilt = false;
    storeHeartPress = false;
    haveEasterEvent = haveWinterEvent = false;
    haveArrivalCenter = true;
    isPopup = false;
    tutorialBOOL = true;
    tutorialCount = tutorialBOOL ? 1 : -1;
    visitTutorialState = 0;
    tradeTutorialState = 0;
    unlockMutant = false;
    dateGiftSet = 0;
    setHumanInAltar(nullptr);
    currentSeason = 3;
    differentInSecond = 0;
    lifeTimeMuzeniumGain = lifeTimeMuzeniumSpent = 0;
    lifeTimeBuxGain = lifeTimeBuxSpend = lifeTimeBuxPurchased = 0;
    lifeTimeMoneyGain = lifeTimeMoneySpent = lifeTimeMoneyPurchased = 0;
    totalHeartPacketBoost = totalPaintClick = totalTreeRewardCollected = totalArcadeSpin = 0;
    currentBG = 1;

    // Saved records that start empty: the misc values, credits rewards,
    // residence unlocks (the first two residences locked), the emergency
    // news and the reserved residence slots.
    setMiscSaveDictionary(engine::Dictionary::create());
    setCreditsRewardDict(engine::Dictionary::create());
    engine::Dictionary* residences = engine::Dictionary::create();
    residences->setObject(engine::Bool::create(false), 1);
    residences->setObject(engine::Bool::create(false), 2);
    setResidenceUnlockDict(residences);
    emergencyNewsTime = 0;
    emergencyNewsShown = false;
    setMarkResidenceSlotArray(engine::Array::create());

    // Screen and camera.
    buildingAdjustment = 200;
    currentUIPage = 0;
    lastGameLayerScale = 0.5f;
    centerPoint = Utilities::getCenterScreenPoint();
    lastGameLayerPosition = centerPoint + engine::Point(30, 30);
    townHallPosition = centerPoint;
    setRoadShadowArray(engine::Array::create());
    timebegin = static_cast<double>(engine::Clock::instance().nowSeconds());
    setJobPageUnlockAmount(engine::Dictionary::create());
    return true;
}

void SharedData::destroy()
{
    // The timers hold their cells: they go before the cells do.
    cityClock_.clear();
    setJobsDictionary(nullptr);
    setBuildingDictionary(nullptr);
    setLandScapeDictionary(nullptr);
    setCreditsDictionary(nullptr);
    setHintsPlist(nullptr);
    setJobNameArray(nullptr);
    setParentNameArray(nullptr);
    setJobCategoryArray(nullptr);
    setJobsNewInGalleryDic(nullptr);
    setBuiltDict(nullptr);
    setVersionList(nullptr);
    setExpandTerrainPlist(nullptr);
    setTreeCollectiblePlist(nullptr);
    setHeartReward(nullptr);
    setNewsFeed(nullptr);
    setAchievementSys(nullptr);
    setMissionSys(nullptr);
    setVacationSys(nullptr);
    setSpinRewardSys(nullptr);
    setFriendsVisited(nullptr);
    setAllTerrain(nullptr);
    setAllHuman(nullptr);
    setBuildingUnlockDic(nullptr);
    setBuildingInCategory(nullptr);
    setNumBuildingDict(nullptr);
    setQueueNewHuman(nullptr);
    setHaveNewHuman(nullptr);
    setHumanInAltar(nullptr);
    setJobsCategoryUnlockArray(nullptr);
    setJobsCategoryAvailablity(nullptr);
    setJobsUnlockDic(nullptr);
    setAllJobsSpliceAvailablity(nullptr);
    setMiscSaveDictionary(nullptr);
    setCreditsRewardDict(nullptr);
    setResidenceUnlockDict(nullptr);
    setMarkResidenceSlotArray(nullptr);
    setRoadShadowArray(nullptr);
    setJobPageUnlockAmount(nullptr);
    // The residence index holds the released city's cell array: let it go
    // with the city rather than at the next city's first count of beds.
    residenceIndex_.reset();
    _owner.clear();
    _ownerName.clear();

    // The flags of special buildings and seasonal events describe the city
    // being released. They are not saved; a loaded city sets them again
    // from its cells and its save, so none may survive into the next one.
    isBankBuild = isFlowerShopBuilt = isNurseryBuilt = isSchMagicBuilt = false;
    isHotelBuilt = isConcertHallBuilt = isSecretHideoutBuilt = isBeachHouseBuilt = false;
    isOutdoorStageBuilt = isDockBuilt = isGreenHouseBuilt = false;
    storeHeartPress = false;
    haveEasterEvent = haveWinterEvent = false;
}

std::string SharedData::getCurrentVersion() const
{
    auto* last = versionList ? engine::dynamicCast<engine::String>(versionList->lastObject()) : nullptr;
    return last ? last->getStdString() : std::string();
}

void SharedData::addUIDToFriendsVisitedArray(const std::string& uid)
{
    if (!friendsVisited) {
        setFriendsVisited(engine::Array::create());
    }
    friendsVisited->addObject(engine::String::create(uid));
}

bool SharedData::isFriendVisited(const std::string& uid) const
{
    if (!friendsVisited) {
        return false;
    }
    for (engine::Ref* entry : *friendsVisited) {
        auto* text = engine::dynamicCast<engine::String>(entry);
        if (text && text->getStdString() == uid) {
            return true;
        }
    }
    return false;
}

void SharedData::clearVisitedFriendList()
{
    if (friendsVisited) {
        friendsVisited->removeAllObjects();
    }
}

engine::Dictionary* SharedData::buildingRecord(int type) const
{
    if (!buildingDictionary) {
        return nullptr;
    }
    return engine::dynamicCast<engine::Dictionary>(buildingDictionary->objectForKey(std::to_string(type)));
}

engine::Dictionary* SharedData::jobRecord(int job) const
{
    if (!jobsDictionary) {
        return nullptr;
    }
    return engine::dynamicCast<engine::Dictionary>(jobsDictionary->objectForKey(std::to_string(job)));
}

SharedData::ServerTimeSource& SharedData::serverTimeSource()
{
    static ServerTimeSource source;
    return source;
}

SharedData::AnalyticsSink& SharedData::analyticsSink()
{
    static AnalyticsSink sink;
    return sink;
}
