// The save map: the whole game state as one value-tree dictionary, and
// applying such a dictionary to a freshly reset state. Version steps and
// repairs of older saves sit in fromMap and deserializeEasterEvent.

#include "state/SharedData.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Parallel.h"
#include "engine/base/String.h"
#include "engine/services/UserDefault.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/Deserializer.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/Utilities.h"
#include "state/ValueBox.h"

#include <cstdlib>

namespace {

// A required key: a missing one reads as an empty value, which fails the
// cast and with it the whole load.
template <typename T>
const T& required(PlistDictionary& m, const char* key)
{
    return boost::any_cast<const T&>(m[key]);
}

int requiredInt(PlistDictionary& m, const char* key)
{
    return static_cast<int>(required<long long>(m, key));
}

bool present(const PlistDictionary& m, const char* key)
{
    return m.find(key) != m.end();
}

template <typename T>
T* objectOf(const boost::any& value)
{
    return engine::dynamicCast<T>(Deserializer::deserializeObject(boost::any_cast<const PlistDictionary&>(value)));
}

PlistDictionary savedMapOf(ISerializable* object)
{
    return object ? object->toMap() : PlistDictionary();
}

// An array padded with integer zeros up to `size` elements.
void padWithZeros(engine::Array* array, std::size_t size)
{
    while (array && array->count() < size) {
        array->addObject(engine::Integer::create(0));
    }
}

} // namespace

PlistDictionary SharedData::toMap()
{
    PlistDictionary m = saveMapWithoutCellsAndClones();
    m[ALLTERRAIN_KEY] = Utilities::toStdContainerInParallel(allTerrain);
    m[ALLHUMAN_KEY] = Utilities::toStdContainerInParallel(allHuman);
    return m;
}

PlistDictionary SharedData::toMapForWriting()
{
    PlistDictionary m = saveMapWithoutCellsAndClones();
    m[ALLTERRAIN_KEY] = Utilities::toLazyContainer(allTerrain);
    m[ALLHUMAN_KEY] = Utilities::toLazyContainer(allHuman);
    return m;
}

PlistDictionary SharedData::saveMapWithoutCellsAndClones()
{
    PlistDictionary m;
    m[OBJECTID_KEY] = Serializable::getObjectIdCounter();
    if (haveNewHuman) {
        m[HAVENEWHUMAN_KEY] = haveNewHuman->toMap();
    }
    m[QUEUENEWHUMAN_KEY] = queueNewHuman ? queueNewHuman->toMap() : Queue::create()->toMap();
    if (humanInAltar) {
        m[HUMANINALTAR_KEY] = humanInAltar->toMap();
    }
    if (markResidenceSlotArray && markResidenceSlotArray->count() > 0) {
        m[MARKRESIDENCESLOTARRAY_KEY] = Utilities::toStdContainer(markResidenceSlotArray);
    }
    // A town hall at the centre is saved as (0, 0), which the loader reads as
    // the centre of its own window. The state itself keeps its position:
    // saving must not change the game.
    const bool atCentre = Utilities::pointEqualToPoint(townHallPosition, centerPoint);
    m[TOWNHALLPOSITION_KEY] = Utilities::toStdContainer(atCentre ? engine::Point(0, 0) : townHallPosition);
    m[LASTGAMELAYERPOSITION_KEY] = Utilities::toStdContainer(lastGameLayerPosition);
    m[LASTGAMELAYERSCALE_KEY] = lastGameLayerScale;
    m[FRIENDSVISITED_KEY] = Utilities::toStdContainer(friendsVisited);
    m[MONEY_KEY] = money;
    m[BUX_KEY] = bux;
    m[MUZENIUM_KEY] = muzenium;
    m[LIFETIMEMUZENIUMGAIN_KEY] = lifeTimeMuzeniumGain;
    m[LIFETIMEMUZENIUMSPENT_KEY] = lifeTimeMuzeniumSpent;
    m[LIFETIMEBUXGAIN_KEY] = lifeTimeBuxGain;
    m[LIFETIMEBUXSPEND_KEY] = lifeTimeBuxSpend;
    m[LIFETIMEBUXPURCHASED_KEY] = lifeTimeBuxPurchased;
    m[LIFETIMEMONEYGAIN_KEY] = lifeTimeMoneyGain;
    m[LIFETIMEMONEYSPENT_KEY] = lifeTimeMoneySpent;
    m[LIFETIMEMONEYPURCHASED_KEY] = lifeTimeMoneyPurchased;
    m[VERSIONLIST_KEY] = Utilities::toStdContainer(versionList);
    m[BUILDINGUNLOCKDIC_KEY] = Utilities::toStdContainer(buildingUnlockDic);
    m[NUMBUILDINGDICT_KEY] = Utilities::toStdContainer(numBuildingDict);
    m[JOBSUNLOCKDIC_KEY] = Utilities::toStdContainer(jobsUnlockDic);
    m[ALLJOBSSPLICEAVAILABLITY_KEY] = Utilities::toStdContainer(allJobsSpliceAvailablity);
    m[JOBSCATEGORYAVAILABLITY_KEY] = Utilities::toStdContainer(jobsCategoryAvailablity);
    m[JOBSCATEGORYUNLOCKARRAY_KEY] = Utilities::toStdContainer(jobsCategoryUnlockArray);
    m[BUILDINGINCATEGORY_KEY] = Utilities::toStdContainer(buildingInCategory);
    m[UNLOCKMUTANT_KEY] = unlockMutant;
    m[DATEGIFTSET_KEY] = dateGiftSet;
    m[MCITIZEN_KEY] = mCitizen;
    m[FCITIZEN_KEY] = fCitizen;
    m[JOBSFOUND_KEY] = jobsFound;
    m[VISITTREEBONUSZENIUM_KEY] = visitTreeBonusZenium;
    m[MISCSAVEDICTIONARY_KEY] = Utilities::toStdContainer(miscSaveDictionary);
    m[CREDITSREWARDDICT_KEY] = Utilities::toStdContainer(creditsRewardDict);
    m[RESIDENCEUNLOCKDICT_KEY] = Utilities::toStdContainer(residenceUnlockDict);
    m[TOTALHEARTPACKETBOOST_KEY] = totalHeartPacketBoost;
    m[TOTALPAINTCLICK_KEY] = totalPaintClick;
    m[TOTALTREEREWARDCOLLECTED_KEY] = totalTreeRewardCollected;
    m[TOTALARCADESPIN_KEY] = totalArcadeSpin;
    m[CURRENTBG_KEY] = currentBG;
    m[TUTORIALBOOL_KEY] = tutorialBOOL;
    if (tutorialCount > 0) {
        m[TUTORIALCOUNT_KEY] = tutorialCount;
    }
    m[VISITTUTORIALSTATE_KEY] = visitTutorialState;
    m[TRADETUTORIALSTATE_KEY] = tradeTutorialState;
    m[PENDINGTERRAINFORFREEBUILDING_KEY] = pendingTerrainForFreeBuilding;
    m[SCHEDULEDFREEBUILDING_KEY] = scheduledFreeBuilding;
    m[FREEBUILDINGATADJUSTMENT_KEY] = freeBuildingAtAdjustment;
    m[SCHEDULEDASTROFREE_KEY] = scheduledAstroFree;
    m[TIMEDIFF_KEY] = timeDiff;
    m[EMERGENCYNEWSTIME_KEY] = emergencyNewsTime;
    m[EMERGENCYNEWSSHOWN_KEY] = emergencyNewsShown;
    m[CURRENTSEASON_KEY] = currentSeason;
    if (haveEasterEvent) {
        m[HAVEEASTEREVENT_KEY] = true;
    }
    if (haveWinterEvent) {
        m[HAVEWINTEREVENT_KEY] = true;
    }
    if (useHeartForStimulate) {
        m[USEHEARTFORSTIMULATE_KEY] = true;
    }
    if (truncateMoney) {
        m[TRUNCATEMONEY_KEY] = true;
    }
    if (!_owner.empty()) {
        m[OWNER_KEY] = _owner;
    }
    if (!_ownerName.empty()) {
        m[OWNERNAME_KEY] = _ownerName;
    }
    m[HEARTREWARD_KEY] = savedMapOf(heartReward);
    m[TREECOLLECTIBLEPLIST_KEY] = savedMapOf(treeCollectiblePlist);
    m[NEWSFEED_KEY] = savedMapOf(newsFeed);
    m[EXPANDTERRAINPLIST_KEY] = savedMapOf(expandTerrainPlist);
    m[ACHIEVEMENTSYS_KEY] = savedMapOf(achievementSys);
    m[MISSIONSYS_KEY] = savedMapOf(missionSys);
    m[VACATIONSYS_KEY] = savedMapOf(vacationSys);
    m[SPINREWARDSYS_KEY] = savedMapOf(spinRewardSys);
    return m;
}

engine::Array* SharedData::deserializeTerrain(const PlistArray& cells)
{
    // Reading the cells' dictionaries touches no engine object, so a city's
    // thousands of them are read in parts on several threads; the cells
    // themselves are made here, in order.
    constexpr std::size_t kCellsPerPart = 128;
    std::vector<TerrainFields> fields(cells.size());
    const std::size_t parts = engine::parallel::partsFor(cells.size(), kCellsPerPart);
    engine::parallel::runOver(cells.size(), parts, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            fields[i] = Deserializer::readTerrain(boost::any_cast<const PlistDictionary&>(cells[i]));
        }
    });
    engine::Array* all = allTerrain ? allTerrain : engine::Array::create();
    for (const TerrainFields& cellFields : fields) {
        Terrain* cell = Terrain::create();
        Deserializer::applyTerrain(cell, cellFields);
        all->addObject(cell);
    }
    return all;
}

engine::Dictionary* SharedData::deserializeJobsUnlockDic(const boost::any& v)
{
    return Deserializer::deserializeIntDict(v);
}

engine::Array* SharedData::markResidenceSlotVectorToArray(const PlistArray& v)
{
    engine::Array* plain = Utilities::toCCContainer(v);
    engine::Array* slots = engine::Array::create();
    for (engine::Ref* element : *plain) {
        if (!element) {
            break;
        }
        if (auto* dict = engine::dynamicCast<engine::Dictionary>(element)) {
            slots->addObject(ValueBox::valueWithValue(Utilities::toPoint(dict)));
        } else {
            slots->addObject(element);
        }
    }
    return slots;
}

void SharedData::deserializeEasterEvent(PlistDictionary& m)
{
    const std::string running = Utilities::getVersion();
    const std::string current = getCurrentVersion();
    const std::string last = current.empty() ? std::string("0") : current;
    const float lastNumber = std::strtof(last.c_str(), nullptr);
    if (std::strtof(running.c_str(), nullptr) > lastNumber) {
        if (!versionList) {
            setVersionList(engine::Array::create());
        }
        versionList->addObject(engine::String::create(running));
    }
    if (last == "1.41") {
        // The Easter event of that version was not saved.
        haveEasterEvent = true;
    } else if (present(m, HAVEEASTEREVENT_KEY)) {
        haveEasterEvent = required<bool>(m, HAVEEASTEREVENT_KEY);
    }
    if (engine::UserDefault::getInstance().getBoolForKey("isVisiting")) {
        return;
    }
    if (lastNumber < 1.4f) {
        validateJobFound();
    }
    if (lastNumber < 1.52f) {
        update152Compensation();
    }
}

void SharedData::fromMap(PlistDictionary& m)
{
    // 1. Ids drawn from now on stay above every id of the save.
    Serializable::setObjectIdCounter(present(m, OBJECTID_KEY) ? required<long long>(m, OBJECTID_KEY) : 10000);

    // 2. Clones first: every later reference to one resolves to these.
    {
        auto& humans = boost::any_cast<PlistArray&>(m[ALLHUMAN_KEY]);
        engine::Array* loaded = engine::Array::createWithCapacity(humans.size());
        Deserializer loader(humans);
        loader.visit(loaded);
        setAllHuman(loaded);
    }

    // 3-4.
    setBuildingUnlockDic(Utilities::toCCContainer(required<PlistDictionary>(m, BUILDINGUNLOCKDIC_KEY)));
    setJobsUnlockDic(deserializeJobsUnlockDic(m[JOBSUNLOCKDIC_KEY]));
    updateJobPageAmount();

    // 5-6.
    if (present(m, HAVEWINTEREVENT_KEY)) {
        haveWinterEvent = required<bool>(m, HAVEWINTEREVENT_KEY);
    }
    setVersionList(Utilities::toCCContainer(required<PlistArray>(m, VERSIONLIST_KEY)));
    deserializeEasterEvent(m);

    // 7-9. Saves of older versions hold fewer categories or jobs.
    setAllJobsSpliceAvailablity(Utilities::toCCContainer(required<PlistArray>(m, ALLJOBSSPLICEAVAILABLITY_KEY)));
    setJobsCategoryAvailablity(Utilities::toCCContainer(required<PlistArray>(m, JOBSCATEGORYAVAILABLITY_KEY)));
    setJobsCategoryUnlockArray(Utilities::toCCContainer(required<PlistArray>(m, JOBSCATEGORYUNLOCKARRAY_KEY)));
    muzenium = requiredInt(m, MUZENIUM_KEY);
    padWithZeros(jobsCategoryUnlockArray, 23);
    padWithZeros(jobsCategoryAvailablity, 23);
    padWithZeros(allJobsSpliceAvailablity, jobsDictionary ? jobsDictionary->count() : 0);

    // 10-11.
    setBuildingInCategory(Utilities::toCCContainer(required<PlistArray>(m, BUILDINGINCATEGORY_KEY)));
    setUnlockMutant(required<bool>(m, UNLOCKMUTANT_KEY));
    setDateGiftSet(requiredInt(m, DATEGIFTSET_KEY));
    setBux(requiredInt(m, BUX_KEY));
    money = required<double>(m, MONEY_KEY);
    setMCitizen(requiredInt(m, MCITIZEN_KEY));
    setFCitizen(requiredInt(m, FCITIZEN_KEY));
    setJobsFound(requiredInt(m, JOBSFOUND_KEY));
    setVisitTreeBonusZenium(requiredInt(m, VISITTREEBONUSZENIUM_KEY));
    setTutorialBOOL(required<bool>(m, TUTORIALBOOL_KEY));
    setTutorialCount(Deserializer::safeCast<int, long long>(m, TUTORIALCOUNT_KEY));

    // 12-14.
    if (present(m, OWNER_KEY)) {
        setOwner(required<std::string>(m, OWNER_KEY));
    }
    if (present(m, OWNERNAME_KEY)) {
        setOwnerName(required<std::string>(m, OWNERNAME_KEY));
    }
    setTimeDiff(required<double>(m, TIMEDIFF_KEY));
    setEmergencyNewsTime(static_cast<float>(required<double>(m, EMERGENCYNEWSTIME_KEY)));
    setEmergencyNewsShown(required<bool>(m, EMERGENCYNEWSSHOWN_KEY));
    setPendingTerrainForFreeBuilding(requiredInt(m, PENDINGTERRAINFORFREEBUILDING_KEY));
    setScheduledAstroFree(requiredInt(m, SCHEDULEDASTROFREE_KEY));
    setFreeBuildingAtAdjustment(requiredInt(m, FREEBUILDINGATADJUSTMENT_KEY));
    setScheduledFreeBuilding(requiredInt(m, SCHEDULEDFREEBUILDING_KEY));

    // 15-19.
    if (present(m, HAVENEWHUMAN_KEY)) {
        setHaveNewHuman(objectOf<Human>(m[HAVENEWHUMAN_KEY]));
    }
    // A queue or system whose dictionary names no class would be stored as
    // none and crash its first user; a fresh one takes its place.
    Queue* queue = objectOf<Queue>(m[QUEUENEWHUMAN_KEY]);
    setQueueNewHuman(queue ? queue : Queue::create());
    setCurrentSeason(requiredInt(m, CURRENTSEASON_KEY));
    setAllTerrain(deserializeTerrain(required<PlistArray>(m, ALLTERRAIN_KEY)));
    setFriendsVisited(Utilities::toCCContainer(required<PlistArray>(m, FRIENDSVISITED_KEY)));

    // 20-24. The saved systems; a dictionary that yields none gets a new one.
    HeartRewardSystem* hearts = objectOf<HeartRewardSystem>(m[HEARTREWARD_KEY]);
    setHeartReward(hearts ? hearts : HeartRewardSystem::create());
    TreeCollectiblePlist* trees = objectOf<TreeCollectiblePlist>(m[TREECOLLECTIBLEPLIST_KEY]);
    setTreeCollectiblePlist(trees ? trees : TreeCollectiblePlist::create());
    NewsFeedSystem* news = objectOf<NewsFeedSystem>(m[NEWSFEED_KEY]);
    setNewsFeed(news ? news : NewsFeedSystem::create());
    ExpandTerrainPlist* land = objectOf<ExpandTerrainPlist>(m[EXPANDTERRAINPLIST_KEY]);
    setExpandTerrainPlist(land ? land : ExpandTerrainPlist::create());
    AchievementSystem* achievements = objectOf<AchievementSystem>(m[ACHIEVEMENTSYS_KEY]);
    setAchievementSys(achievements ? achievements : AchievementSystem::create());
    if (present(m, MISSIONSYS_KEY)) {
        MissionSystem* missions = objectOf<MissionSystem>(m[MISSIONSYS_KEY]);
        setMissionSys(missions ? missions : MissionSystem::create());
    }
    VacationSystem* hotel = present(m, VACATIONSYS_KEY) ? objectOf<VacationSystem>(m[VACATIONSYS_KEY]) : nullptr;
    setVacationSys(hotel ? hotel : VacationSystem::create());
    SpinRewardSystem* spins = present(m, SPINREWARDSYS_KEY) ? objectOf<SpinRewardSystem>(m[SPINREWARDSYS_KEY]) : nullptr;
    setSpinRewardSys(spins ? spins : SpinRewardSystem::create());

    // 25. Very old saves kept the land level at the root.
    if (present(m, "currentUpgradeLevel") && expandTerrainPlist) {
        expandTerrainPlist->setCurrentUpgradeLevel(static_cast<int>(required<long long>(m, "currentUpgradeLevel")));
    }

    // 26-28. Camera and town hall; zero means "not saved".
    if (present(m, TOWNHALLPOSITION_KEY)) {
        const engine::Point saved = Deserializer::toPoint(m[TOWNHALLPOSITION_KEY]);
        setTownHallPosition(saved == engine::Point(0, 0) ? getCenterPoint() : saved);
    }
    if (present(m, LASTGAMELAYERPOSITION_KEY)) {
        const engine::Point saved = Deserializer::toPoint(m[LASTGAMELAYERPOSITION_KEY]);
        if (saved != engine::Point(0, 0)) {
            setLastGameLayerPosition(saved);
        }
    }
    if (present(m, LASTGAMELAYERSCALE_KEY)) {
        const float scale = static_cast<float>(required<double>(m, LASTGAMELAYERSCALE_KEY));
        if (scale != 0) {
            setLastGameLayerScale(scale);
        }
    }

    // 29-31.
    lifeTimeMuzeniumGain = requiredInt(m, LIFETIMEMUZENIUMGAIN_KEY);
    lifeTimeMuzeniumSpent = requiredInt(m, LIFETIMEMUZENIUMSPENT_KEY);
    lifeTimeBuxGain = requiredInt(m, LIFETIMEBUXGAIN_KEY);
    lifeTimeBuxSpend = requiredInt(m, LIFETIMEBUXSPEND_KEY);
    lifeTimeBuxPurchased = requiredInt(m, LIFETIMEBUXPURCHASED_KEY);
    lifeTimeMoneyGain = required<double>(m, LIFETIMEMONEYGAIN_KEY);
    lifeTimeMoneySpent = required<double>(m, LIFETIMEMONEYSPENT_KEY);
    lifeTimeMoneyPurchased = required<double>(m, LIFETIMEMONEYPURCHASED_KEY);
    setTotalPaintClick(Deserializer::safeCast<int, long long>(m, TOTALPAINTCLICK_KEY));
    setTotalHeartPacketBoost(Deserializer::safeCast<int, long long>(m, TOTALHEARTPACKETBOOST_KEY));
    setTotalTreeRewardCollected(Deserializer::safeCast<int, long long>(m, TOTALTREEREWARDCOLLECTED_KEY));
    setTotalArcadeSpin(Deserializer::safeCast<int, long long>(m, TOTALARCADESPIN_KEY));
    const int background = requiredInt(m, CURRENTBG_KEY);
    setCurrentBG(background < 1 ? 1 : background);

    // 32-38. Optional dictionaries and lists.
    setMiscSaveDictionary(present(m, MISCSAVEDICTIONARY_KEY)
                              ? Utilities::toCCContainer(required<PlistDictionary>(m, MISCSAVEDICTIONARY_KEY))
                              : engine::Dictionary::create());
    setCreditsRewardDict(present(m, CREDITSREWARDDICT_KEY)
                             ? Utilities::toIntDict(required<PlistDictionary>(m, CREDITSREWARDDICT_KEY))
                             : engine::Dictionary::create());
    setResidenceUnlockDict(present(m, RESIDENCEUNLOCKDICT_KEY)
                               ? Utilities::toIntDict(required<PlistDictionary>(m, RESIDENCEUNLOCKDICT_KEY))
                               : engine::Dictionary::create());
    setNumBuildingDict(present(m, NUMBUILDINGDICT_KEY)
                           ? Utilities::toCCContainer(required<PlistDictionary>(m, NUMBUILDINGDICT_KEY))
                           : engine::Dictionary::create());
    setUseHeartForStimulate(Deserializer::safeCast<bool, bool>(m, USEHEARTFORSTIMULATE_KEY));
    setTruncateMoney(Deserializer::safeCast<bool, bool>(m, TRUNCATEMONEY_KEY));
    setMarkResidenceSlotArray(present(m, MARKRESIDENCESLOTARRAY_KEY)
                                  ? markResidenceSlotVectorToArray(required<PlistArray>(m, MARKRESIDENCESLOTARRAY_KEY))
                                  : engine::Array::create());
    if (present(m, HUMANINALTAR_KEY)) {
        setHumanInAltar(objectOf<Human>(m[HUMANINALTAR_KEY]));
    }
    setVisitTutorialState(Deserializer::safeCast<int, long long>(m, VISITTUTORIALSTATE_KEY));
    setTradeTutorialState(Deserializer::safeCast<int, long long>(m, TRADETUTORIALSTATE_KEY));

    // 39. A unique mission once went unrecorded when its job was found.
    engine::Dictionary* uniqueDone = missionSys ? missionSys->getUniqueDoneDict() : nullptr;
    if (uniqueDone && !uniqueDone->objectForKey(58) && jobsUnlockDic && jobsUnlockDic->objectForKey(168)) {
        uniqueDone->setObject(engine::Integer::create(1), 58);
    }
}
