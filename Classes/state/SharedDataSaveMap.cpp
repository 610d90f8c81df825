// The save map: the whole game state as one value-tree dictionary, and
// applying such a dictionary to a freshly reset state. One table declares
// every root key and drives both; the version steps and repairs of older
// saves are the steps and repairs it names, and deserializeEasterEvent.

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
#include "state/SaveLimits.h"
#include "state/SavedFields.h"
#include "state/Constants.h"
#include "state/Utilities.h"
#include "state/ValueBox.h"

#include <cstdlib>

namespace {

// The residence slot mark: a point, then a slot index; the point reads back
// as a boxed point. Only the current mark, the first pair, is kept: older
// saves that piled up earlier marks behind it load with it alone.
struct ResidenceSlots : saved::List {
    static constexpr std::size_t CURRENT_MARK = 2;
    static engine::Array* currentMarkOf(engine::Array* marks)
    {
        if (!marks || marks->count() <= CURRENT_MARK) {
            return marks;
        }
        engine::Array* current = engine::Array::create();
        for (std::size_t i = 0; i < CURRENT_MARK; ++i) {
            current->addObject(marks->objectAtIndex(i));
        }
        return current;
    }
    static boost::any write(engine::Array* value) { return saved::List::write(currentMarkOf(value)); }
    static engine::Array* read(const boost::any& value)
    {
        return currentMarkOf(SharedData::markResidenceSlotVectorToArray(boost::any_cast<const PlistArray&>(value)));
    }
};

// An array padded with integer zeros up to `size` elements.
engine::Array* padWithZeros(engine::Array* array, std::size_t size)
{
    while (array && array->count() < size) {
        array->addObject(engine::Integer::create(0));
    }
    return array;
}

} // namespace

// The root keys of the save map, in the order a load applies them: the
// object-id counter before any object is made, the clones before everything
// that refers to them, the discovered jobs before the version steps that
// repair them, the saved systems before the repairs that reach into them.
struct SharedData::SaveMapTable {
    // Saves of older versions hold fewer categories or jobs.
    static engine::Array* padToCategories(const SharedData&, engine::Array* array)
    {
        return padWithZeros(array, constants::TOTAL_NUM_JOB_CAT + 1);
    }
    static engine::Array* padToJobTable(const SharedData& state, engine::Array* array)
    {
        return padWithZeros(array, state.jobsDictionary ? state.jobsDictionary->count() : 0);
    }
    // The city's backdrop is one of "bg1.png" to "bg6.png"; a number without
    // a picture shows the first.
    static constexpr int LAST_BACKGROUND = 6;
    static int aBackgroundTheGameHas(const SharedData&, int background)
    {
        return background < 1 || background > LAST_BACKGROUND ? 1 : background;
    }

    // Camera and town hall: zero stands for "not saved". A town hall at the
    // centre is saved as (0, 0) and read back as the centre of this window;
    // the state itself keeps its position, as saving must not change the game.
    static engine::Point townHallAtCentreAsZero(const SharedData& state, engine::Point position)
    {
        return Utilities::pointEqualToPoint(position, state.centerPoint) ? engine::Point(0, 0) : position;
    }
    static engine::Point zeroTownHallAsCentre(const SharedData& state, engine::Point position)
    {
        return position == engine::Point(0, 0) ? state.getCenterPoint() : position;
    }
    static engine::Point zeroKeepsTheCamera(const SharedData& state, engine::Point position)
    {
        return position == engine::Point(0, 0) ? state.lastGameLayerPosition : position;
    }
    static float zeroKeepsTheScale(const SharedData& state, float scale)
    {
        return scale == 0 ? state.lastGameLayerScale : scale;
    }

    // Clones first: every later reference to one resolves to these. Their
    // dictionaries are read in parts on several threads, as the cells' are;
    // the clones are made here, in order. A dictionary that is not a plain
    // clone's, or that fails its read, is left to the loader here, which
    // fails the load at the same clone as before.
    static void loadClones(SharedData& state, const PlistDictionary& m)
    {
        const auto& humans = boost::any_cast<const PlistArray&>(savedEntry(m, ALLHUMAN_KEY));
        engine::Array* loaded = engine::Array::createWithCapacity(humans.size());
        constexpr std::size_t kClonesPerPart = 64;
        std::vector<ReadClone> read(humans.size());
        const std::size_t parts = engine::parallel::partsFor(humans.size(), kClonesPerPart);
        engine::parallel::runOver(humans.size(), parts, [&](std::size_t, std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i) {
                read[i] = readClone(humans[i]);
            }
        });
        for (std::size_t i = 0; i < humans.size(); ++i) {
            engine::Ref* object =
                read[i].map ? Deserializer::deserializeClone(*read[i].map, read[i].fields)
                            : Deserializer::deserializeObject(boost::any_cast<const PlistDictionary&>(humans[i]));
            if (object) {
                loaded->addObject(object);
            }
        }
        state.setAllHuman(loaded);
    }
    struct ReadClone {
        const PlistDictionary* map = nullptr; // null: left to deserializeObject
        HumanFields fields;
    };
    static ReadClone readClone(const boost::any& saved)
    {
        static const std::string humanClass = Human::CLASSNAME;
        ReadClone out;
        const auto* map = boost::any_cast<PlistDictionary>(&saved);
        if (!map) {
            return out;
        }
        const auto [className, id] = Deserializer::findClassAndId(*map);
        const auto* name = className == map->end() ? nullptr : boost::any_cast<std::string>(&className->second);
        if (!name || *name != humanClass || (id != map->end() && !boost::any_cast<long long>(&id->second))) {
            return out;
        }
        try {
            out.fields = Deserializer::readHuman(*map);
        } catch (const boost::bad_any_cast&) {
            return out;
        }
        out.map = map;
        return out;
    }
    static void countJobsPerGalleryPage(SharedData& state, const PlistDictionary&) { state.updateJobPageAmount(); }
    static void applyVersionSteps(SharedData& state, const PlistDictionary& m) { state.deserializeEasterEvent(m); }
    static void loadCells(SharedData& state, const PlistDictionary& m)
    {
        state.setAllTerrain(state.deserializeTerrain(boost::any_cast<const PlistArray&>(savedEntry(m, ALLTERRAIN_KEY))));
    }
    // Very old saves kept the land level at the root.
    static void applyLandLevelOfOldSaves(SharedData& state, const PlistDictionary& m)
    {
        const auto level = m.find("currentUpgradeLevel");
        if (level != m.end() && state.expandTerrainPlist) {
            state.expandTerrainPlist->setCurrentUpgradeLevel(
                static_cast<int>(boost::any_cast<const long long&>(level->second)));
        }
    }
    // A unique mission once went unrecorded when its job was found.
    static void recordUniqueMissionOfKnownJob(SharedData& state, const PlistDictionary&)
    {
        engine::Dictionary* uniqueDone = state.missionSys ? state.missionSys->getUniqueDoneDict() : nullptr;
        if (uniqueDone && !uniqueDone->objectForKey(58) && state.jobsUnlockDic &&
            state.jobsUnlockDic->objectForKey(168)) {
            uniqueDone->setObject(engine::Integer::create(1), 58);
        }
    }

    // Balances and counts the game only ever raises from zero: one below
    // zero, or coins beyond what a double counts exactly, was never saved
    // by the game, and the city is refused rather than played with it.
    static void refuseBalancesOutOfRange(SharedData& state, const PlistDictionary&)
    {
        using savelimits::coins;
        using savelimits::count;
        coins(state.money, "coins");
        coins(state.lifeTimeMoneyGain, "coins gained");
        coins(state.lifeTimeMoneySpent, "coins spent");
        coins(state.lifeTimeMoneyPurchased, "coins bought");
        count(state.muzenium, "Muzenium");
        count(state.bux, "Zenium");
        count(state.lifeTimeMuzeniumGain, "Muzenium gained");
        count(state.lifeTimeMuzeniumSpent, "Muzenium spent");
        count(state.lifeTimeBuxGain, "Zenium gained");
        count(state.lifeTimeBuxSpend, "Zenium spent");
        count(state.lifeTimeBuxPurchased, "Zenium bought");
        count(state.mCitizen, "count of men");
        count(state.fCitizen, "count of women");
        count(state.jobsFound, "count of jobs found");
        count(state.visitTreeBonusZenium, "tree bonus");
        count(state.totalPaintClick, "paint count");
        count(state.totalHeartPacketBoost, "heart boost count");
        count(state.totalTreeRewardCollected, "tree reward count");
        count(state.totalArcadeSpin, "spin count");
    }

    // Values that pick an entry of a data table or a fixed range: the
    // game only ever writes ones the tables have, so one beyond them is a
    // broken save, refused before any screen looks it up.
    static void refuseCountsBeyondTables(SharedData& state, const PlistDictionary&)
    {
        const int jobs = state.jobsDictionary ? static_cast<int>(state.jobsDictionary->count()) : 0;
        const auto job = [jobs](int value, const char* what) {
            savelimits::within(value, 0, jobs, what);
        };
        if (state.allHuman) {
            for (engine::Ref* object : *state.allHuman) {
                if (const auto* clone = engine::dynamicCast<Human>(object)) {
                    job(clone->getProfession(), "clone's job");
                    job(clone->getExpectedProfession(), "clone's coming job");
                    savelimits::count(clone->getLevel(), "clone's level");
                }
            }
        }
        if (state.jobsUnlockDic) {
            for (const auto& found : *state.jobsUnlockDic) {
                // Kept under the job number less one.
                savelimits::within(found.intKey, 0, jobs - 1, "discovered job");
            }
        }
        const auto building = [&state](int type, const char* what) {
            if (type != 0 && !state.buildingDictionary->objectForKey(std::to_string(type))) {
                savelimits::notInTable(type, what);
            }
        };
        const auto item = [&state](const char* group, int id, const char* what) {
            auto* items = state.landScapeDictionary
                              ? engine::dynamicCast<engine::Dictionary>(state.landScapeDictionary->objectForKey(group))
                              : nullptr;
            if (id != 0 && items && !items->objectForKey(std::to_string(id))) {
                savelimits::notInTable(id, what);
            }
        };
        if (state.allTerrain && state.buildingDictionary) {
            for (engine::Ref* object : *state.allTerrain) {
                const auto* cell = engine::dynamicCast<Terrain>(object);
                if (!cell) {
                    continue;
                }
                building(cell->getType(), "building type");
                building(cell->getExpectedType(), "building type to come");
                savelimits::within(cell->getBuildingLevel(), 1, Terrain::MAX_BUILDING_LEVEL, "building level");
                item("Tree", cell->getTree(), "tree");
                item("Decor", cell->getLandscape(), "decor item");
                // A slot beyond the building's is not refused: the arrival
                // centre's pads lie beyond its one, and a house whose table
                // lost beds keeps its residents there until they move.
            }
        }
        if (state.expandTerrainPlist) {
            savelimits::within(state.expandTerrainPlist->getCurrentUpgradeLevel(), 0,
                               state.expandTerrainPlist->getLevelCount() - 1, "land level");
        }
    }

    // The entry under a required key; an empty value, which fails the cast
    // and with it the load, when absent.
    static const boost::any& savedEntry(const PlistDictionary& m, const char* key)
    {
        static const boost::any absent;
        const auto it = m.find(key);
        return it == m.end() ? absent : it->second;
    }

    static const auto& get()
    {
        using saved::field;
        using saved::step;
        using S = SharedData;
        static const auto table = saved::table<S>(
            saved::accessed<S, saved::Int64>(
                OBJECTID_KEY, [](const S&) { return Serializable::getObjectIdCounter(); },
                [](S&, long long counter) { Serializable::setObjectIdCounter(counter); })
                .orAbsent(10000),
            step(ALLHUMAN_KEY, loadClones),
            field<&S::buildingUnlockDic>(BUILDINGUNLOCKDIC_KEY),
            field<&S::jobsUnlockDic, saved::ObjectsByIntKey>(JOBSUNLOCKDIC_KEY),
            step(countJobsPerGalleryPage),
            field<&S::haveWinterEvent>(HAVEWINTEREVENT_KEY).whenSet().keptWhenAbsent(),
            field<&S::versionList>(VERSIONLIST_KEY),
            // Read by the version steps (deserializeEasterEvent), which may
            // override it; absent, the flag stays off.
            field<&S::haveEasterEvent>(HAVEEASTEREVENT_KEY).whenSet().writeOnly().keptWhenAbsent(),
            step(applyVersionSteps),
            field<&S::allJobsSpliceAvailablity>(ALLJOBSSPLICEAVAILABLITY_KEY).repairedBy(padToJobTable),
            field<&S::jobsCategoryAvailablity>(JOBSCATEGORYAVAILABLITY_KEY).repairedBy(padToCategories),
            field<&S::jobsCategoryUnlockArray>(JOBSCATEGORYUNLOCKARRAY_KEY).repairedBy(padToCategories),
            field<&S::muzenium>(MUZENIUM_KEY),
            field<&S::buildingInCategory>(BUILDINGINCATEGORY_KEY),
            field<&S::unlockMutant>(UNLOCKMUTANT_KEY).keptWhenAbsent(),
            field<&S::dateGiftSet>(DATEGIFTSET_KEY).keptWhenAbsent(),
            field<&S::bux>(BUX_KEY),
            field<&S::money>(MONEY_KEY),
            // Counters, timers and flags a save of some version may lack
            // keep the new game's value, as a field added later would: the
            // rest of the city is worth more than refusing it for one. The
            // balances, the cells and the clones stay required.
            field<&S::mCitizen>(MCITIZEN_KEY).keptWhenAbsent(),
            field<&S::fCitizen>(FCITIZEN_KEY).keptWhenAbsent(),
            field<&S::jobsFound>(JOBSFOUND_KEY).keptWhenAbsent(),
            field<&S::visitTreeBonusZenium>(VISITTREEBONUSZENIUM_KEY).keptWhenAbsent(),
            // Absent, the city is taken to be past its tutorial rather than
            // started over on it.
            field<&S::tutorialBOOL>(TUTORIALBOOL_KEY).orAbsent(false),
            // A finished tutorial (-1) is not written and reads back as 0.
            field<&S::tutorialCount>(TUTORIALCOUNT_KEY).whenSet().orAbsent(0),
            saved::accessed<S, saved::Text>(
                OWNER_KEY, [](const S&) { return S::getOwner(); }, [](S&, std::string owner) { S::setOwner(owner); })
                .whenSet()
                .keptWhenAbsent(),
            saved::accessed<S, saved::Text>(
                OWNERNAME_KEY, [](const S&) { return S::getOwnerName(); },
                [](S&, std::string name) { S::setOwnerName(name); })
                .whenSet()
                .keptWhenAbsent(),
            field<&S::timeDiff>(TIMEDIFF_KEY).keptWhenAbsent(),
            field<&S::emergencyNewsTime>(EMERGENCYNEWSTIME_KEY).keptWhenAbsent(),
            field<&S::emergencyNewsShown>(EMERGENCYNEWSSHOWN_KEY).keptWhenAbsent(),
            field<&S::pendingTerrainForFreeBuilding>(PENDINGTERRAINFORFREEBUILDING_KEY).keptWhenAbsent(),
            field<&S::scheduledAstroFree>(SCHEDULEDASTROFREE_KEY).keptWhenAbsent(),
            field<&S::freeBuildingAtAdjustment>(FREEBUILDINGATADJUSTMENT_KEY).keptWhenAbsent(),
            field<&S::scheduledFreeBuilding>(SCHEDULEDFREEBUILDING_KEY).keptWhenAbsent(),
            field<&S::haveNewHuman>(HAVENEWHUMAN_KEY).whenSet().keptWhenAbsent(),
            // A queue or system whose dictionary names no class would be
            // stored as none and crash its first user; a fresh one takes its
            // place.
            field<&S::queueNewHuman>(QUEUENEWHUMAN_KEY)
                .writtenAs(saved::freshWhenNone<S, Queue>)
                .repairedBy(saved::freshWhenNone<S, Queue>),
            field<&S::currentSeason>(CURRENTSEASON_KEY).keptWhenAbsent(),
            step(ALLTERRAIN_KEY, loadCells),
            field<&S::friendsVisited>(FRIENDSVISITED_KEY),
            field<&S::heartReward>(HEARTREWARD_KEY).repairedBy(saved::freshWhenNone<S, HeartRewardSystem>),
            field<&S::treeCollectiblePlist>(TREECOLLECTIBLEPLIST_KEY)
                .repairedBy(saved::freshWhenNone<S, TreeCollectiblePlist>),
            field<&S::newsFeed>(NEWSFEED_KEY).repairedBy(saved::freshWhenNone<S, NewsFeedSystem>),
            field<&S::expandTerrainPlist>(EXPANDTERRAINPLIST_KEY)
                .repairedBy(saved::freshWhenNone<S, ExpandTerrainPlist>),
            field<&S::achievementSys>(ACHIEVEMENTSYS_KEY).repairedBy(saved::freshWhenNone<S, AchievementSystem>),
            // Absent: the mission system of the new game stays.
            field<&S::missionSys>(MISSIONSYS_KEY)
                .keptWhenAbsent()
                .repairedBy(saved::freshWhenNone<S, MissionSystem>),
            field<&S::vacationSys>(VACATIONSYS_KEY)
                .freshWhenAbsent()
                .repairedBy(saved::freshWhenNone<S, VacationSystem>),
            field<&S::spinRewardSys>(SPINREWARDSYS_KEY)
                .freshWhenAbsent()
                .repairedBy(saved::freshWhenNone<S, SpinRewardSystem>),
            step(applyLandLevelOfOldSaves),
            field<&S::townHallPosition>(TOWNHALLPOSITION_KEY)
                .writtenAs(townHallAtCentreAsZero)
                .keptWhenAbsent()
                .repairedBy(zeroTownHallAsCentre),
            field<&S::lastGameLayerPosition>(LASTGAMELAYERPOSITION_KEY).keptWhenAbsent().repairedBy(zeroKeepsTheCamera),
            field<&S::lastGameLayerScale>(LASTGAMELAYERSCALE_KEY).keptWhenAbsent().repairedBy(zeroKeepsTheScale),
            field<&S::lifeTimeMuzeniumGain>(LIFETIMEMUZENIUMGAIN_KEY).keptWhenAbsent(),
            field<&S::lifeTimeMuzeniumSpent>(LIFETIMEMUZENIUMSPENT_KEY).keptWhenAbsent(),
            field<&S::lifeTimeBuxGain>(LIFETIMEBUXGAIN_KEY).keptWhenAbsent(),
            field<&S::lifeTimeBuxSpend>(LIFETIMEBUXSPEND_KEY).keptWhenAbsent(),
            field<&S::lifeTimeBuxPurchased>(LIFETIMEBUXPURCHASED_KEY).keptWhenAbsent(),
            field<&S::lifeTimeMoneyGain>(LIFETIMEMONEYGAIN_KEY).keptWhenAbsent(),
            field<&S::lifeTimeMoneySpent>(LIFETIMEMONEYSPENT_KEY).keptWhenAbsent(),
            field<&S::lifeTimeMoneyPurchased>(LIFETIMEMONEYPURCHASED_KEY).keptWhenAbsent(),
            field<&S::totalPaintClick>(TOTALPAINTCLICK_KEY).orAbsent(0),
            field<&S::totalHeartPacketBoost>(TOTALHEARTPACKETBOOST_KEY).orAbsent(0),
            field<&S::totalTreeRewardCollected>(TOTALTREEREWARDCOLLECTED_KEY).orAbsent(0),
            field<&S::totalArcadeSpin>(TOTALARCADESPIN_KEY).orAbsent(0),
            field<&S::currentBG>(CURRENTBG_KEY).repairedBy(aBackgroundTheGameHas),
            field<&S::miscSaveDictionary>(MISCSAVEDICTIONARY_KEY).freshWhenAbsent(),
            field<&S::creditsRewardDict, saved::IntKeyMap>(CREDITSREWARDDICT_KEY).freshWhenAbsent(),
            field<&S::residenceUnlockDict, saved::IntKeyMap>(RESIDENCEUNLOCKDICT_KEY).freshWhenAbsent(),
            field<&S::numBuildingDict>(NUMBUILDINGDICT_KEY).freshWhenAbsent(),
            field<&S::useHeartForStimulate>(USEHEARTFORSTIMULATE_KEY).whenSet().orAbsent(false),
            field<&S::truncateMoney>(TRUNCATEMONEY_KEY).whenSet().orAbsent(false),
            field<&S::markResidenceSlotArray, ResidenceSlots>(MARKRESIDENCESLOTARRAY_KEY).whenSet().freshWhenAbsent(),
            field<&S::humanInAltar>(HUMANINALTAR_KEY).whenSet().keptWhenAbsent(),
            field<&S::visitTutorialState>(VISITTUTORIALSTATE_KEY).orAbsent(0),
            field<&S::tradeTutorialState>(TRADETUTORIALSTATE_KEY).orAbsent(0),
            step(recordUniqueMissionOfKnownJob),
            step(refuseBalancesOutOfRange),
            step(refuseCountsBeyondTables));
        return table;
    }
};

PlistDictionary SharedData::toMap()
{
    PlistDictionary m = saveMapWithoutCellsAndClones();
    m[ALLTERRAIN_KEY] = Utilities::toStdContainerInParallel(allTerrain);
    m[ALLHUMAN_KEY] = Utilities::toStdContainerInParallel(allHuman);
    return m;
}

PlistDictionary SharedData::toMapForWriting()
{
    PlistDictionary m;
    SaveMapTable::get().writeForSaving(*this, m);
    m[ALLTERRAIN_KEY] = Terrain::captureAll(allTerrain);
    m[ALLHUMAN_KEY] = Human::captureAll(allHuman);
    return m;
}

PlistDictionary SharedData::saveMapWithoutCellsAndClones()
{
    PlistDictionary m;
    SaveMapTable::get().write(*this, m);
    return m;
}

void SharedData::fromMap(PlistDictionary& m)
{
    SaveMapTable::get().read(*this, m);
}

std::vector<saved::FieldInfo> SharedData::savedFields()
{
    return SaveMapTable::get().fields();
}

engine::Array* SharedData::deserializeTerrain(const PlistArray& cells)
{
    // Reading the cells' dictionaries touches no engine object, so a city's
    // thousands of them are read in parts on several threads; the cells
    // themselves are made here, in order.
    constexpr std::size_t kCellsPerPart = 128;
    std::vector<TerrainFields> fields(cells.size());
    // A cell keeps the id it was saved with, as every other loaded object
    // does; -1 where the file gives none (the cell keeps the one it drew).
    std::vector<long long> ids(cells.size(), -1);
    const std::size_t parts = engine::parallel::partsFor(cells.size(), kCellsPerPart);
    engine::parallel::runOver(cells.size(), parts, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const auto& map = boost::any_cast<const PlistDictionary&>(cells[i]);
            fields[i] = Deserializer::readTerrain(map);
            const auto idEntry = Deserializer::findClassAndId(map).second;
            if (idEntry != map.end()) {
                ids[i] = boost::any_cast<long long>(idEntry->second);
            }
        }
    });
    engine::Array* all = allTerrain ? allTerrain : engine::Array::create();
    Deserializer::BuildingEntries entries;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Terrain* cell = Terrain::createForReading();
        Deserializer::applyTerrain(cell, fields[i], &entries);
        if (ids[i] >= 0) {
            cell->setObjectId(ids[i]);
        }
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

void SharedData::deserializeEasterEvent(const PlistDictionary& m)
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
    } else if (const auto saved = m.find(HAVEEASTEREVENT_KEY); saved != m.end()) {
        haveEasterEvent = boost::any_cast<const bool&>(saved->second);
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
