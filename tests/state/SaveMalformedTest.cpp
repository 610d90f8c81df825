// Saves damaged inside the value tree (a value of another type, a key gone,
// anywhere in the city): each is refused, leaving a new game, or loads with
// the value its repair gives; and random damage never crashes the loader.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "state/JobFound.h"
#include "state/Queue.h"

#include <cmath>
#include <functional>
#include <random>

namespace {

// Draws one of seven wrong values from the caller's generator, so the same seed gives the same
// sequence. The empty value of the last branch is a signal to the caller, not a value to store.
boost::any replacement(std::mt19937& random)
{
    switch (random() % 7) {
    case 0:
        return std::string("spoilt");
    case 1:
        // The cast comes before the subtraction because the generator's numbers are unsigned: a
        // draw of 120 gives -380, where unsigned arithmetic would wrap round to a huge number. The
        // range is -500 to 499.
        return static_cast<long long>(random() % 1000) - 500;
    case 2:
        // Finite as a double, but far beyond what a float or a 64-bit integer can hold.
        return 1e300;
    case 3:
        return true;
    case 4:
        // Shaped like a saved point, with text where the coordinate should be, so a loader that
        // only looks for a dictionary gets past the first test.
        return PlistDictionary{{"x", std::string("?")}};
    case 5:
        return PlistArray{boost::any(1), boost::any(std::string("two")), boost::any(PlistDictionary())};
    default:
        return boost::any();
    }
}

// Walks from the root into a random dictionary or array and replaces or
// removes one value there.
void damage(boost::any& root, std::mt19937& random)
{
    // Points into the caller's tree, never at a copy, so the assignments below change the tree
    // itself.
    boost::any* at = &root;
    for (int depth = 0; depth < 6; ++depth) {
        // The pointer form of any_cast gives null for another type instead of throwing, which lets
        // this chain sort dictionaries, lists and plain values.
        if (auto* dict = boost::any_cast<PlistDictionary>(at)) {
            // An empty dictionary has nothing to step into, and a remainder by its size of zero
            // would be undefined. It is itself replaced after the loop.
            if (dict->empty()) {
                break;
            }
            auto it = std::next(dict->begin(), static_cast<long>(random() % dict->size()));
            // At the root the walk always goes on, so a top-level key is never erased. Further
            // down, each dictionary reached has a chance of one in three of taking the damage at
            // the entry just drawn.
            if (depth > 0 && random() % 3 == 0) {
                boost::any value = replacement(random);
                if (value.empty()) {
                    dict->erase(it);
                } else {
                    it->second = value;
                }
                // One call does one damage. The iterator may also have been erased by now, so the
                // walk could not go on from it.
                return;
            }
            at = &it->second;
        } else if (auto* array = boost::any_cast<PlistArray>(at)) {
            if (array->empty()) {
                break;
            }
            // Lists are only passed through: an element is replaced only when the walk ends on it,
            // and none is removed, so a list keeps its length.
            at = &(*array)[random() % array->size()];
        } else {
            break;
        }
    }
    // Reached when the walk ends on a plain value or an empty container, or after six steps. The
    // parent is no longer at hand to erase from, so a drawn removal becomes an empty string. With
    // a filled root the walk has left it by now, so the root stays a dictionary.
    boost::any value = replacement(random);
    *at = value.empty() ? boost::any(std::string()) : value;
}

class SaveMalformedTest : public SaveTest {};

TEST_F(SaveMalformedTest, DamagedValueTreesLoadOrFailCleanly)
{
    savecity::build(state(), 20, 12);
    ASSERT_TRUE(state()->gainMoney(10, false));
    // Taken once and never changed. Each round copies it, so damage does not add up from round to
    // round.
    const PlistDictionary base = state()->toMap();
    // A fixed seed repeats the same damage on each run, so a failing round can be run again. A
    // change to the city or to the saved keys shifts which values are hit.
    std::mt19937 random(7u);
    int failed = 0;
    for (int round = 0; round < 24; ++round) {
        boost::any tree = base;
        // One, two or three hits in turn: round 0 has one, round 1 two, round 2 three, round 3 one
        // again.
        for (int hits = 0; hits < 1 + round % 3; ++hits) {
            damage(tree, random);
        }
        // The cast throws if the tree is not a dictionary, so it relies on the damage leaving the
        // root in place.
        writeMap(boost::any_cast<const PlistDictionary&>(tree), mainSave());
        const bool loaded = state()->loadSharedDataFromFile(mainSave().c_str());
        // Either outcome is accepted here, as the damage is random. What is fixed is the state
        // after a refusal: a new game's 19500 coins and no cells.
        if (!loaded) {
            ++failed;
            EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0) << "round " << round;
            EXPECT_EQ(state()->getAllTerrain()->count(), 0u) << "round " << round;
        }
        // Whatever came of it, the state can be saved again.
        EXPECT_TRUE(state()->writeSaveFile(dailyCopy().c_str())) << "round " << round;
        // Releases the round's autoreleased objects, so that they do not gather over all the
        // rounds.
        engine::AutoreleasePool::current().drain();
    }
    RecordProperty("failedLoads", failed);
    // Some of this damage must be refused: a loader that took every tree
    // would not get here.
    EXPECT_GT(failed, 0);
}

// One damage done on purpose, and what the load must make of it.
struct Damage {
    // Shown with each failure of the case, which is how a failing row is found in a test that runs
    // them all.
    const char* name;
    // Edits a tree that was read back from text. Its casts must name the exact types such a tree
    // holds, long long and double, as boost::any does not convert.
    std::function<void(PlistDictionary&)> apply;
    // Null: the load is refused. Otherwise it loads, and this checks the
    // repaired value.
    std::function<void(SharedData*)> check;
};

// Gives the list inside the map, so changes through it reach the save. Without the key, operator[]
// makes an empty value and the cast throws; use it before the cells are erased.
PlistArray& cellsOf(PlistDictionary& m)
{
    return boost::any_cast<PlistArray&>(m[SharedData::ALLTERRAIN_KEY]);
}

// Throws for an index past the end or an entry that is no dictionary, so a case aimed at the wrong
// place fails loudly instead of doing no damage.
PlistDictionary& entryOf(PlistArray& list, std::size_t i)
{
    return boost::any_cast<PlistDictionary&>(list.at(i));
}

// A cell without a type counts as type 0, which both tests below turn down. The cast accepts only
// a 64-bit integer, which is what the reader makes of every integer in the text.
long long typeOf(const PlistDictionary& cell)
{
    const auto it = cell.find(Terrain::TYPE_KEY);
    return it == cell.end() ? 0 : boost::any_cast<long long>(it->second);
}

// The index of the first cell whose dictionary `pick` accepts.
std::size_t firstCell(PlistDictionary& m, const std::function<bool(const PlistDictionary&)>& pick)
{
    // Searches in saved order. The checks that look for a repaired cell also take the first match
    // in the loaded list, so the two agree as long as a load keeps the order.
    PlistArray& cells = cellsOf(m);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (pick(entryOf(cells, i))) {
            return i;
        }
    }
    // Marks the test as failed and still returns an index, because a non-void function cannot use
    // ASSERT.
    ADD_FAILURE() << "no such cell in the city";
    return 0;
}

// Types 1 to LAST_WORKPLACE_TYPE are workplaces and those above it residences; 0 is neither.
bool isResidence(const PlistDictionary& cell)
{
    return typeOf(cell) > Terrain::LAST_WORKPLACE_TYPE;
}

// Asks for at least one saved slot besides the workplace type, because the case that uses it
// overwrites the first slot and needs one to exist.
bool isStaffedWorkplace(const PlistDictionary& cell)
{
    const long long type = typeOf(cell);
    const auto slots = cell.find(Terrain::HUMANSLOT_KEY);
    // The order matters: the iterator is compared with end() before it is read.
    return type > 0 && type <= Terrain::LAST_WORKPLACE_TYPE && slots != cell.end() &&
           !boost::any_cast<const PlistDictionary&>(slots->second).empty();
}

// Built on the first call and shared from then on. Whether a row expects a refusal or a repair
// depends on its check being null, not on its place in the table.
const std::vector<Damage>& damages()
{
    using M = PlistDictionary;
    static const std::vector<Damage> cases = {
        // Refused.
        {"coins hold text", [](M& m) { m[SharedData::MONEY_KEY] = std::string("spoilt"); }, nullptr},
        {"Zenium holds a real", [](M& m) { m[SharedData::BUX_KEY] = 1e300; }, nullptr},
        {"no cells", [](M& m) { m.erase(SharedData::ALLTERRAIN_KEY); }, nullptr},
        {"no clones", [](M& m) { m.erase(SharedData::ALLHUMAN_KEY); }, nullptr},
        {"a clone is text",
         [](M& m) { boost::any_cast<PlistArray&>(m[SharedData::ALLHUMAN_KEY]).at(0) = std::string("spoilt"); },
         nullptr},
        {"a clone without its residence",
         [](M& m) { entryOf(boost::any_cast<PlistArray&>(m[SharedData::ALLHUMAN_KEY]), 0).erase(Human::RESIDENCE_KEY); },
         nullptr},
        {"a cell's type is text",
         [](M& m) { entryOf(cellsOf(m), firstCell(m, isResidence))[Terrain::TYPE_KEY] = std::string("x"); }, nullptr},
        {"a residence without its paint",
         [](M& m) { entryOf(cellsOf(m), firstCell(m, isResidence)).erase(Terrain::OVERLAY1COLOR_KEY); }, nullptr},
        {"a cell's location is a list", [](M& m) { entryOf(cellsOf(m), 0)[Terrain::LOCATION_KEY] = PlistArray(); },
         nullptr},
        {"a saved system is a number", [](M& m) { m[SharedData::HEARTREWARD_KEY] = 5LL; }, nullptr},
        {"the winter flag holds text", [](M& m) { m[SharedData::HAVEWINTEREVENT_KEY] = std::string("yes"); }, nullptr},
        {"the owner is a number", [](M& m) { m[SharedData::OWNER_KEY] = 42LL; }, nullptr},
        {"a discovered job is text",
         [](M& m) { boost::any_cast<M&>(m[SharedData::JOBSUNLOCKDIC_KEY])["0"] = std::string("spoilt"); }, nullptr},
        {"no version list", [](M& m) { m.erase(SharedData::VERSIONLIST_KEY); }, nullptr},
        {"no coins", [](M& m) { m.erase(SharedData::MONEY_KEY); }, nullptr},

        // Values of the right type that the game could never have saved.
        {"coins not a number", [](M& m) { m[SharedData::MONEY_KEY] = std::nan(""); }, nullptr},
        {"coins infinite", [](M& m) { m[SharedData::MONEY_KEY] = HUGE_VAL; }, nullptr},
        {"coins of 1e308", [](M& m) { m[SharedData::MONEY_KEY] = 1e308; }, nullptr},
        {"coins below zero", [](M& m) { m[SharedData::MONEY_KEY] = -1.0; }, nullptr},
        {"coins gained below zero", [](M& m) { m[SharedData::LIFETIMEMONEYGAIN_KEY] = -0.5; }, nullptr},
        {"Zenium of 2^31", [](M& m) { m[SharedData::BUX_KEY] = 2147483648LL; }, nullptr},
        {"Zenium of 2^63 - 1", [](M& m) { m[SharedData::BUX_KEY] = 9223372036854775807LL; }, nullptr},
        {"Zenium below zero", [](M& m) { m[SharedData::BUX_KEY] = -5LL; }, nullptr},
        {"Muzenium below zero", [](M& m) { m[SharedData::MUZENIUM_KEY] = -1LL; }, nullptr},
        {"Zenium gained below zero", [](M& m) { m[SharedData::LIFETIMEBUXGAIN_KEY] = -1LL; }, nullptr},
        {"a count of men below zero", [](M& m) { m[SharedData::MCITIZEN_KEY] = -2LL; }, nullptr},
        {"the owner's name not UTF-8", [](M& m) { m[SharedData::OWNERNAME_KEY] = std::string("Ana\xff\xfe"); },
         nullptr},
        {"a clone's name not UTF-8",
         [](M& m) {
             // 0xC3 opens a two-byte UTF-8 character and must be followed by a byte from 0x80 to
             // 0xBF; 0x28 is a plain bracket, so the pair is invalid.
             entryOf(boost::any_cast<PlistArray&>(m[SharedData::ALLHUMAN_KEY]), 0)[Human::NAME_KEY] =
                 std::string("\xc3\x28");
         },
         nullptr},
        {"a key not UTF-8",
         [](M& m) { boost::any_cast<M&>(m[SharedData::MISCSAVEDICTIONARY_KEY])["\xed\xa0\x80"] = 1LL; }, nullptr},
        {"a cell's type beyond an int",
         [](M& m) { entryOf(cellsOf(m), firstCell(m, isResidence))[Terrain::TYPE_KEY] = 1LL << 40; }, nullptr},
        {"a cell's place not a number",
         [](M& m) { entryOf(cellsOf(m), 0)[Terrain::LOCATION_KEY] = M{{"x", std::nan("")}, {"y", 0.0}}; }, nullptr},
        {"the camera scale beyond a float", [](M& m) { m[SharedData::LASTGAMELAYERSCALE_KEY] = 1e300; }, nullptr},

        // Loaded, repaired.
        {"background below one", [](M& m) { m[SharedData::CURRENTBG_KEY] = -3LL; },
         [](SharedData* s) { EXPECT_EQ(s->getCurrentBG(), 1); }},
        {"five job categories",
         [](M& m) { m[SharedData::JOBSCATEGORYUNLOCKARRAY_KEY] = PlistArray(5, boost::any(1LL)); },
         [](SharedData* s) {
             // Five ones were saved. Index 4 is the last of them and must still be 1, index 5 is
             // the first one added and must be 0, so padding goes behind the saved entries.
             engine::Array* categories = s->getJobsCategoryUnlockArray();
             ASSERT_EQ(categories->count(), 23u);
             EXPECT_EQ(engine::dynamicCast<engine::Integer>(categories->objectAtIndex(4))->getValue(), 1);
             EXPECT_EQ(engine::dynamicCast<engine::Integer>(categories->objectAtIndex(5))->getValue(), 0);
         }},
        {"camera scale zero", [](M& m) { m[SharedData::LASTGAMELAYERSCALE_KEY] = 0.0; },
         [](SharedData* s) { EXPECT_FLOAT_EQ(s->getLastGameLayerScale(), 0.5f); }},
        {"town hall at zero", [](M& m) { m[SharedData::TOWNHALLPOSITION_KEY] = M{{"x", 0.0}, {"y", 0.0}}; },
         [](SharedData* s) { EXPECT_EQ(s->getTownHallPosition(), s->getCenterPoint()); }},
        {"a queue naming no class", [](M& m) { m[SharedData::QUEUENEWHUMAN_KEY] = M(); },
         [](SharedData* s) {
             // An empty dictionary gives the loader no class to build, yet the state must end up
             // with a usable, empty queue instead of none.
             ASSERT_NE(s->getQueueNewHuman(), nullptr);
             EXPECT_EQ(s->getQueueNewHuman()->getCount(), 0u);
         }},
        {"a heart system naming no class", [](M& m) { m[SharedData::HEARTREWARD_KEY] = M(); },
         [](SharedData* s) { EXPECT_NE(s->getHeartReward(), nullptr); }},
        {"no mission system", [](M& m) { m.erase(SharedData::MISSIONSYS_KEY); },
         [](SharedData* s) { EXPECT_NE(s->getMissionSys(), nullptr); }},
        {"no tutorial count", [](M& m) { m.erase(SharedData::TUTORIALCOUNT_KEY); },
         [](SharedData* s) { EXPECT_EQ(s->getTutorialCount(), 0); }},
        {"no count of men (a counter a save may lack)", [](M& m) { m.erase(SharedData::MCITIZEN_KEY); },
         [](SharedData* s) { EXPECT_EQ(s->getMCitizen(), 0); }},
        {"no tutorial flag", [](M& m) { m.erase(SharedData::TUTORIALBOOL_KEY); },
         [](SharedData* s) { EXPECT_FALSE(s->getTutorialBOOL()); }},
        {"the largest Zenium", [](M& m) { m[SharedData::BUX_KEY] = 2147483647LL; },
         [](SharedData* s) { EXPECT_EQ(s->getBux(), 2147483647); }},
        {"a name in UTF-8", [](M& m) { m[SharedData::OWNERNAME_KEY] = std::string("Zo\xc3\xab \xe2\x9c\xbf \xf0\x9f\x8c\xb1"); },
         [](SharedData*) { EXPECT_EQ(SharedData::getOwnerName(), "Zo\xc3\xab \xe2\x9c\xbf \xf0\x9f\x8c\xb1"); }},
        {"no object-id counter", [](M& m) { m.erase(SharedData::OBJECTID_KEY); },
         [](SharedData*) { EXPECT_GE(Serializable::getObjectIdCounter(), 10000); }},
        {"written by 1.41", [](M& m) { m[SharedData::VERSIONLIST_KEY] = PlistArray{std::string("1.41")}; },
         [](SharedData* s) { EXPECT_TRUE(s->getHaveEasterEvent()); }},
        {"a building at level zero",
         [](M& m) { entryOf(cellsOf(m), firstCell(m, isResidence))[Terrain::BUILDINGLEVEL_KEY] = 0LL; },
         [](SharedData* s) {
             // Only the first residence was damaged, so the check stops there: its saved level 0
             // must have become 1.
             for (engine::Ref* object : *s->getAllTerrain()) {
                 auto* cell = engine::dynamicCast<Terrain>(object);
                 if (cell->isResidence()) {
                     EXPECT_EQ(cell->getBuildingLevel(), 1);
                     return;
                 }
             }
             // Without this, a load that lost its residences would pass, as the loop would have
             // checked nothing.
             ADD_FAILURE() << "no residence loaded";
         }},
        {"a worker slot holding a discovered job",
         [](M& m) {
             // A reference down to the slots inside the tree; begin() is valid because the chosen
             // workplace has at least one.
             auto& slots = boost::any_cast<M&>(entryOf(cellsOf(m), firstCell(m, isStaffedWorkplace))[Terrain::HUMANSLOT_KEY]);
             // A well-formed record of the wrong class, so the damage shows only when the loader
             // looks at what kind of object it has built.
             slots.begin()->second = JobFound::createWithJobFound(1, -1)->toMap();
         },
         [](SharedData* s) {
             for (engine::Ref* object : *s->getAllTerrain()) {
                 auto* cell = engine::dynamicCast<Terrain>(object);
                 // Passes over empty ground of type 0 and cells without slots, then looks at the
                 // first cell left.
                 if (!cell->isResidence() && cell->getType() > 0 && cell->getHumanSlot()) {
                     // The first staffed workplace lost the slot that held no clone.
                     EXPECT_EQ(cell->getHumanSlot()->objectForKey(0), nullptr);
                     return;
                 }
             }
             ADD_FAILURE() << "no workplace loaded";
         }},
        {"a clone without its profession",
         [](M& m) { entryOf(boost::any_cast<PlistArray&>(m[SharedData::ALLHUMAN_KEY]), 0).erase(Human::PROFESSION_KEY); },
         [](SharedData* s) {
             // The clone damaged was the first in the saved list and is looked up at the same
             // index; a missing profession reads as 0.
             EXPECT_EQ(engine::dynamicCast<Human>(s->getAllHuman()->objectAtIndex(0))->getProfession(), 0);
         }},
    };
    return cases;
}

// Runs each row on a fresh copy of one saved city: damage, write, reset, load, then compare.
// Unlike the random test, every row has a fixed outcome, so a damage that starts or stops being
// refused is noticed.
TEST_F(SaveMalformedTest, EachDamageIsRefusedOrRepaired)
{
    savecity::build(state(), 20, 12);
    // The ten coins make the saved sum 19510, which tells a loaded city from a new game with
    // 19500.
    ASSERT_TRUE(state()->gainMoney(10, false));
    // Both counts are taken before the loop, because the first reset there discards this city.
    const std::size_t cells = state()->getAllTerrain()->count();
    const std::size_t clones = state()->getAllHuman()->count();
    // The tree as a load reads it: every integer 64-bit, every real a double.
    std::string text;
    // Writes the map out as text and reads it back. The rows and their helpers cast to long long,
    // and that throws on a narrower integer still held as the live state gave it.
    Plist::writePlistXML(text, state()->toMap(), Plist::kSavePrecision);
    PlistDictionary base;
    Plist::readPlist(text.data(), static_cast<long long>(text.size()), base);
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        // Each row starts from the undamaged tree, so the rows do not depend on their order.
        PlistDictionary tree = base;
        damage.apply(tree);
        writeMap(tree, mainSave());
        // A load starts from a reset state, as the game's own loads do.
        SharedData::forceKill();
        const bool loaded = state()->loadSharedDataFromFile(mainSave().c_str());
        // No check means that the load must be refused and a new game left, without money, cells
        // or clones of the save.
        if (!damage.check) {
            EXPECT_FALSE(loaded);
            EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0);
            EXPECT_EQ(state()->getAllTerrain()->count(), 0u);
            EXPECT_EQ(state()->getAllHuman()->count(), 0u);
        } else {
            // Ends the whole test, later rows included, since the checks below mean nothing on a
            // refused load.
            ASSERT_TRUE(loaded);
            // The rest of the city is the one saved.
            EXPECT_DOUBLE_EQ(state()->getMoney(), 19510.0);
            // A repair may change a value, but it must not cost the city a cell or a clone.
            EXPECT_EQ(state()->getAllTerrain()->count(), cells);
            EXPECT_EQ(state()->getAllHuman()->count(), clones);
            damage.check(state());
        }
        // Runs after the row's checks, so objects they still look at are not released too early.
        engine::AutoreleasePool::current().drain();
    }
}

} // namespace
