// Every saved class's table of fields against what the class writes and what
// its loader refuses: the rows and the written map agree, a load does without
// exactly the keys the table calls optional, and a value of another type
// under any key refuses the load.

#include "RecordTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/SavedFields.h"

#include <set>
#include <string>
#include <vector>

using recordtest::keysOf;
using recordtest::throughXml;
using recordtest::withBaseKeys;

namespace {

// Holds each class's declared rows against its real behaviour, with one test parameter per entry.
// An entry supplies the rows and two factories: a bare object, which must write just the rows
// marked Always, and a full one, which must also write those marked WhenSet. The written key sets
// are compared with the rows, then the full object's map is loaded repeatedly with one key removed
// or given a wrong type. A refusal has to arrive as boost::bad_any_cast, and the tracker is
// emptied after each load, refused or not.
struct SavedClass {
    const char* name;
    std::vector<saved::FieldInfo> (*fields)();
    // A new object: it writes the rows written always and none written when
    // set.
    Serializable* (*bare)();
    // An object with every row written when set, set; where rows exclude one
    // another (a cell is an arrival centre or a residence), those it cannot
    // write are `notWritten`.
    Serializable* (*full)();
    std::set<std::string> notWritten;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the class name; without
// it a failing parameter would be shown as raw bytes.
void PrintTo(const SavedClass& c, std::ostream* out)
{
    *out << c.name;
}

Terrain* cellWithEverySimpleField(int type)
{
    Terrain* cell = Terrain::create();
    // The type decides which of the mutually exclusive rows appear: an arrival centre writes the
    // event time, a residence the two overlay colours. The values set below are all nonzero or
    // true, so that rows written only when set are written.
    cell->setType(type);
    cell->setTree(1);
    cell->setRoad(2);
    cell->setRiver(3);
    cell->setLandscape(4);
    cell->setGrass(5);
    cell->setWater(6);
    cell->setSnow(7);
    cell->setSpirit(0.5f);
    cell->setExpectedType(8);
    cell->setStatus(-1);
    cell->setBuildTime(60);
    cell->setBuildTimeCounter(10);
    cell->setStimulateTimer(9);
    cell->setWorkaholicEffect(true);
    cell->setBuildingLevel(2);
    cell->setIsFlipped(true);
    return cell;
}

const std::vector<SavedClass>& savedClasses()
{
    // The list is built on first use and its captureless lambdas become function pointers, so
    // building it creates no game object. Where bare and full create the object in the same way,
    // as for Queue, the class is expected to have no rows written when set.
    static const std::vector<SavedClass> classes = {
        {"Human", Human::savedFields, []() -> Serializable* { return Human::create(); },
         []() -> Serializable* {
             Human* clone = Human::create();
             clone->setProfession(2);
             clone->setExpectedProfession(3);
             clone->setJobTypeAmount(1);
             clone->setLevel(2);
             clone->setBuildTime(30);
             clone->setBuildTimeCounter(4);
             return clone;
         },
         {}},
        {"ResidenceCell", Terrain::savedFields, []() -> Serializable* { return Terrain::create(); },
         []() -> Serializable* { return cellWithEverySimpleField(Terrain::LAST_WORKPLACE_TYPE + 1); },
         {Terrain::EVENTTIME_KEY}},
        {"ArrivalCentreCell", Terrain::savedFields, []() -> Serializable* { return Terrain::create(); },
         []() -> Serializable* { return cellWithEverySimpleField(Terrain::ARRIVAL_CENTER_TYPE); },
         {Terrain::OVERLAY1COLOR_KEY, Terrain::OVERLAY2COLOR_KEY}},
        {"JobFound", JobFound::savedFields, []() -> Serializable* { return JobFound::create(); },
         []() -> Serializable* { return JobFound::createWithJobFound(5, -1); },
         {}},
        {"Queue", Queue::savedFields, []() -> Serializable* { return Queue::create(); },
         []() -> Serializable* { return Queue::create(); },
         {}},
        {"HeartRewardSystem", HeartRewardSystem::savedFields, []() -> Serializable* { return HeartRewardSystem::create(); },
         []() -> Serializable* { return HeartRewardSystem::create(); },
         {}},
        {"MissionSystem", MissionSystem::savedFields, []() -> Serializable* { return MissionSystem::create(); },
         []() -> Serializable* {
             MissionSystem* missions = MissionSystem::create();
             // This text is the only difference from the bare mission system, so it has to bring
             // out whatever row is marked WhenSet.
             missions->setActualRewardString("5 Zenium");
             return missions;
         },
         {}},
        {"AchievementSystem", AchievementSystem::savedFields, []() -> Serializable* { return AchievementSystem::create(); },
         []() -> Serializable* {
             AchievementSystem* achievements = AchievementSystem::create();
             achievements->setGcID(engine::String::create("player-7"));
             return achievements;
         },
         {}},
        {"NewsFeedSystem", NewsFeedSystem::savedFields, []() -> Serializable* { return NewsFeedSystem::create(); },
         []() -> Serializable* { return NewsFeedSystem::create(); },
         {}},
        {"SpinRewardSystem", SpinRewardSystem::savedFields, []() -> Serializable* { return SpinRewardSystem::create(); },
         []() -> Serializable* {
             SpinRewardSystem* spins = SpinRewardSystem::create();
             spins->setGiftReward(true);
             spins->setArcadeReward(true);
             return spins;
         },
         {}},
        {"TreeCollectiblePlist", TreeCollectiblePlist::savedFields,
         []() -> Serializable* { return TreeCollectiblePlist::create(); },
         []() -> Serializable* { return TreeCollectiblePlist::create(); },
         {}},
        {"ExpandTerrainPlist", ExpandTerrainPlist::savedFields,
         []() -> Serializable* { return ExpandTerrainPlist::create(); },
         []() -> Serializable* { return ExpandTerrainPlist::create(); },
         {}},
        {"VacationSystem", VacationSystem::savedFields, []() -> Serializable* { return VacationSystem::create(); },
         []() -> Serializable* { return VacationSystem::create(); },
         {}},
    };
    return classes;
}

class SavedClassTable : public recordtest::RecordTest, public ::testing::WithParamInterface<SavedClass> {
protected:
    // The keys of the rows written always, and with `withWhenSet` of those
    // written when set.
    static std::set<std::string> rowKeys(bool withWhenSet)
    {
        std::set<std::string> keys;
        for (const saved::FieldInfo& row : GetParam().fields()) {
            if (row.written == saved::Written::Always ||
                (withWhenSet && row.written == saved::Written::WhenSet)) {
                keys.insert(row.key);
            }
        }
        return keys;
    }

    // The map passes through the XML helper first, so the loader gets values as a save file would
    // give them rather than as toMap built them.
    static PlistDictionary fullMap() { return throughXml(GetParam().full()->toMap()); }

    // Loads `map` as a load of a save would, then forgets its objects.
    static void load(const PlistDictionary& map)
    {
        struct ForgetObjects {
            // The destructor runs on a throw too. Many loads here are refused, and objects left in
            // the tracker would still be there for the next map, which is a copy carrying the same
            // base keys.
            ~ForgetObjects() { SerializedObjectsTracker::getInstance()->onLoadComplete(); }
        } forget;
        EXPECT_NE(Deserializer::deserializeObject(map), nullptr);
    }
};

TEST_P(SavedClassTable, EveryRowIsWrittenAndNothingElse)
{
    std::set<std::string> declared;
    for (const saved::FieldInfo& row : GetParam().fields()) {
        // insert reports false in second when the key is already there, which catches two rows
        // sharing one key.
        EXPECT_TRUE(declared.insert(row.key).second) << row.key << " declared twice";
    }

    EXPECT_EQ(keysOf(GetParam().bare()->toMap()), withBaseKeys(rowKeys(false)));
    std::set<std::string> expected = rowKeys(true);
    for (const std::string& key : GetParam().notWritten) {
        expected.erase(key);
    }
    EXPECT_EQ(keysOf(GetParam().full()->toMap()), withBaseKeys(expected));
}

TEST_P(SavedClassTable, AbsentKeysRefuseTheLoadExactlyWhenRequired)
{
    const PlistDictionary full = fullMap();
    // The unchanged map must load first; otherwise a throw below could have another cause than the
    // missing key.
    EXPECT_NO_THROW(load(full));
    for (const saved::FieldInfo& row : GetParam().fields()) {
        // A key this object does not write leaves nothing to remove. EVENTTIME_KEY is passed over
        // for ResidenceCell and tried for ArrivalCentreCell.
        if (full.count(row.key) == 0) {
            continue;
        }
        PlistDictionary map = full;
        map.erase(row.key);
        if (row.absent == saved::Absent::Refuse) {
            EXPECT_THROW(load(map), boost::bad_any_cast) << row.key;
        } else {
            EXPECT_NO_THROW(load(map)) << row.key;
        }
    }
}

TEST_P(SavedClassTable, AValueOfAnotherTypeUnderAnyKeyRefusesTheLoad)
{
    const PlistDictionary full = fullMap();
    for (const saved::FieldInfo& row : GetParam().fields()) {
        if (full.count(row.key) == 0) {
            continue;
        }
        PlistDictionary map = full;
        // The replacement has another type in either case: text becomes the number 7, and whatever
        // is not text becomes the text seven. Optional keys are not spared, since optional means
        // the key may be absent, not that its value may be of any type.
        const bool isText = map.at(row.key).type() == typeid(std::string);
        map[row.key] = isText ? boost::any(7LL) : boost::any(std::string("seven"));
        EXPECT_THROW(load(map), boost::bad_any_cast) << row.key;
    }
}

// GoogleTest needs parameter names that are unique within the suite, which is why the two Terrain
// entries carry different names.
INSTANTIATE_TEST_SUITE_P(Classes, SavedClassTable, ::testing::ValuesIn(savedClasses()),
                         [](const ::testing::TestParamInfo<SavedClass>& info) { return info.param.name; });

} // namespace
