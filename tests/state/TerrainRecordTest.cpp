// The map cell's record: its save map, written conditionally, and its
// loader with the figures and flags a loaded cell derives.

#include "RecordTestSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Integer.h"
#include "state/Deserializer.h"

#include <boost/any.hpp>

#include <functional>
#include <utility>
#include <vector>

using recordtest::held;
using recordtest::holds;
using recordtest::keysOf;
using recordtest::throughXml;
using recordtest::withBaseKeys;

namespace {

// Adds to the shared record fixture a maker of clone maps, so a test can fill a cell's humanSlot
// with entries of a chosen id and level and leave it to the loader to turn them into Human
// objects.
class TerrainRecordTest : public recordtest::RecordTest {
protected:
    // A saved clone with just what a slot needs.
    static PlistDictionary clone(long long id, int level)
    {
        // The clone serves only to produce its map. The id is set by hand because the loader
        // resolves slots by id, and the level because it is what a slot adds to the cell's
        // production.
        Human* human = Human::create();
        human->setObjectId(id);
        human->setLevel(level);
        human->setResidence(Human::NO_LOCATION);
        human->setWorkPlace(engine::Point(4, 5));
        return human->toMap();
    }
};

// Compares the whole key set, so a key that begins to be written for a fresh cell fails here just
// as a dropped one does. A point is saved as a dictionary with two reals, x and y, and negative
// coordinates keep their sign.
TEST_F(TerrainRecordTest, FreshCellSavesOnlyItsAlwaysWrittenKeys)
{
    Terrain* cell = Terrain::create();
    cell->setLocation(engine::Point(3, -2));
    const PlistDictionary map = cell->toMap();

    EXPECT_EQ(keysOf(map), withBaseKeys({"location", "pairedTerrain", "hintUnlockStatus", "humanSlot"}));
    EXPECT_EQ(held<std::string>(map, Serializable::CLASSNAME_KEY), "com.quillmarsh.glimmerfolk.Terrain");
    EXPECT_EQ(held<long long>(map, Serializable::OBJECTID_KEY), cell->getObjectId());
    const auto location = held<PlistDictionary>(map, "location");
    EXPECT_EQ(held<double>(location, "x"), 3.0);
    EXPECT_EQ(held<double>(location, "y"), -2.0);
    const auto paired = held<PlistDictionary>(map, "pairedTerrain");
    // An unpaired cell is not saved without the key: it writes the no-location point, -65535 in
    // both coordinates, which the loader reads back as Terrain::NO_LOCATION.
    EXPECT_EQ(held<double>(paired, "x"), -65535.0);
    EXPECT_EQ(held<double>(paired, "y"), -65535.0);
    // The two containers are written even when empty, because the loader refuses a map that lacks
    // either of them.
    EXPECT_TRUE(held<PlistArray>(map, "hintUnlockStatus").empty());
    EXPECT_TRUE(held<PlistDictionary>(map, "humanSlot").empty());
}

// One conditional key each: the setter that makes it written, the key, and
// what it must hold.
struct ConditionalKey {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and made
    // of letters and digits. It is a label and not always a key, as in spiritAlone.
    const char* name;
    std::function<void(Terrain*)> set;
    // The keys expected on top of the always-written ones. An empty set states that the setter
    // alone must not make anything appear in the map.
    std::set<std::string> keys;
    // Looks at the values after the key set has been compared. It reads the map straight from
    // toMap, before any XML, where whole numbers are still held as int.
    std::function<void(const PlistDictionary&)> check;
};

// Takes the record fixture and adds the parameter, so each ConditionalKey runs as a test of its
// own with a fresh set-up.
class TerrainConditionalKeyTest : public TerrainRecordTest, public ::testing::WithParamInterface<ConditionalKey> {};

TEST_P(TerrainConditionalKeyTest, WrittenOnlyWhenItsConditionHolds)
{
    Terrain* cell = Terrain::create();
    GetParam().set(cell);
    const PlistDictionary map = cell->toMap();
    // Starts from the same four keys as the fresh cell and adds the case's own. Because the sets
    // must be equal, a setter that causes a second, unlisted key to be written fails too.
    std::set<std::string> expected = withBaseKeys({"location", "pairedTerrain", "hintUnlockStatus", "humanSlot"});
    expected.insert(GetParam().keys.begin(), GetParam().keys.end());
    EXPECT_EQ(keysOf(map), expected);
    GetParam().check(map);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerrainConditionalKeyTest,
    ::testing::Values(
        ConditionalKey{"type", [](Terrain* c) { c->setType(12); }, {"type"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "type"), 12); }},
        ConditionalKey{"tree", [](Terrain* c) { c->setTree(104); }, {"tree"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "tree"), 104); }},
        ConditionalKey{"road", [](Terrain* c) { c->setRoad(1); }, {"road"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "road"), 1); }},
        ConditionalKey{"river", [](Terrain* c) { c->setRiver(1); }, {"river"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "river"), 1); }},
        ConditionalKey{"grass", [](Terrain* c) { c->setGrass(1); }, {"grass"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "grass"), 1); }},
        ConditionalKey{"water", [](Terrain* c) { c->setWater(1); }, {"water"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "water"), 1); }},
        ConditionalKey{"snow", [](Terrain* c) { c->setSnow(2); }, {"snow"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "snow"), 2); }},
        // Spirit goes with the decor item, never alone.
        ConditionalKey{"landscape",
                       [](Terrain* c) {
                           // Both setters are needed to see the pair: a spirit value is written
                           // only beside a landscape, as the spiritAlone case shows by setting the
                           // same 2.5 and expecting no key.
                           c->setLandscape(131);
                           c->setSpirit(2.5f);
                       },
                       {"landscape", "spirit"},
                       [](const PlistDictionary& m) {
                           EXPECT_EQ(held<int>(m, "landscape"), 131);
                           EXPECT_EQ(held<float>(m, "spirit"), 2.5f);
                       }},
        ConditionalKey{"spiritAlone", [](Terrain* c) { c->setSpirit(2.5f); }, {}, [](const PlistDictionary&) {}},
        ConditionalKey{"expectedType", [](Terrain* c) { c->setExpectedType(7); }, {"expectedType"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "expectedType"), 7); }},
        ConditionalKey{"status", [](Terrain* c) { c->setStatus(2); }, {"status"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "status"), 2); }},
        // The arrival centre saves its countdown even at 0.
        ConditionalKey{"eventTime", [](Terrain* c) { c->setType(60); }, {"type", "eventTime"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "eventTime"), 0); }},
        ConditionalKey{"eventTimeOtherType",
                       [](Terrain* c) {
                           // The countdown is tied to the type and not to its value: 30 on a type
                           // 12 cell is dropped from the map, while type 60 writes eventTime even
                           // at 0.
                           c->setType(12);
                           c->setEventTime(30);
                       },
                       {"type"}, [](const PlistDictionary&) {}},
        ConditionalKey{"buildTime", [](Terrain* c) { c->setBuildTime(90.5f); }, {"buildTime"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<float>(m, "buildTime"), 90.5f); }},
        ConditionalKey{"buildTimeCounter", [](Terrain* c) { c->setBuildTimeCounter(12.25f); }, {"buildTimeCounter"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<float>(m, "buildTimeCounter"), 12.25f); }},
        ConditionalKey{"stimulateTimer", [](Terrain* c) { c->setStimulateTimer(40); }, {"stimulateTimer"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "stimulateTimer"), 40); }},
        ConditionalKey{"workaholicEffect", [](Terrain* c) { c->setWorkaholicEffect(true); }, {"workaholicEffect"},
                       [](const PlistDictionary& m) { EXPECT_TRUE(held<bool>(m, "workaholicEffect")); }},
        ConditionalKey{"buildingLevel", [](Terrain* c) { c->setBuildingLevel(3); }, {"buildingLevel"},
                       [](const PlistDictionary& m) { EXPECT_EQ(held<int>(m, "buildingLevel"), 3); }},
        ConditionalKey{"residencePaint",
                       [](Terrain* c) {
                           // For a residence type both overlay colours are written whenever the
                           // cell is saved. Only the first is set here, so the second shows its
                           // default, with 255 in the red channel.
                           c->setType(1001);
                           c->setOverlay1Color(engine::Color3B(10, 20, 30));
                       },
                       {"type", "overlay1Color", "overlay2Color"},
                       [](const PlistDictionary& m) {
                           const auto first = held<PlistDictionary>(m, "overlay1Color");
                           EXPECT_EQ(held<int>(first, "r"), 10);
                           EXPECT_EQ(held<int>(first, "g"), 20);
                           EXPECT_EQ(held<int>(first, "b"), 30);
                           EXPECT_EQ(held<int>(held<PlistDictionary>(m, "overlay2Color"), "r"), 255);
                       }},
        ConditionalKey{"isFlipped", [](Terrain* c) { c->setIsFlipped(true); }, {"isFlipped"},
                       [](const PlistDictionary& m) { EXPECT_TRUE(held<bool>(m, "isFlipped")); }}),
    [](const ::testing::TestParamInfo<ConditionalKey>& info) { return std::string(info.param.name); });

// Sends a cell with most of its fields away from their defaults through toMap, the XML text and
// the loader, then compares field by field. A field that is saved but not read, or the reverse,
// shows up as a default in the loaded cell.
TEST_F(TerrainRecordTest, EveryFieldComesBackThroughASavedFile)
{
    Terrain* cell = Terrain::create();
    cell->setLocation(engine::Point(5, 6));
    cell->setType(1001);
    cell->setExpectedType(1002);
    cell->setStatus(1);
    cell->setBuildTime(120.0f);
    // The counter is past the build time of 120, so by the rule of isBuilt this cell is a finished
    // building. Both figures must still come back as they were, without being reset or clamped.
    cell->setBuildTimeCounter(200.0f);
    cell->setStimulateTimer(33);
    cell->setWorkaholicEffect(true);
    cell->setBuildingLevel(4);
    cell->setIsFlipped(true);
    cell->setOverlay1Color(engine::Color3B(1, 2, 3));
    cell->setOverlay2Color(engine::Color3B(200, 100, 50));
    cell->getHintUnlockStatus()->addObject(engine::Integer::create(1042));
    // Slot keys are integers in the live cell but strings in the saved dictionary, so finding the
    // clone again under 0 also checks the conversion both ways.
    cell->getHumanSlot()->setObject(Human::create(), 0);

    auto* loaded = load<Terrain>(throughXml(cell->toMap()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getObjectId(), cell->getObjectId());
    EXPECT_EQ(loaded->getLocation().x, 5.0f);
    EXPECT_EQ(loaded->getLocation().y, 6.0f);
    EXPECT_EQ(loaded->getType(), 1001);
    EXPECT_EQ(loaded->getExpectedType(), 1002);
    EXPECT_EQ(loaded->getStatus(), 1);
    EXPECT_EQ(loaded->getBuildTime(), 120.0f);
    EXPECT_EQ(loaded->getBuildTimeCounter(), 200.0f);
    EXPECT_EQ(loaded->getStimulateTimer(), 33);
    EXPECT_TRUE(loaded->getWorkaholicEffect());
    EXPECT_EQ(loaded->getBuildingLevel(), 4);
    EXPECT_TRUE(loaded->getIsFlipped());
    EXPECT_EQ(loaded->getOverlay1Color(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(loaded->getOverlay2Color(), engine::Color3B(200, 100, 50));
    ASSERT_EQ(loaded->getHintUnlockStatus()->count(), 1u);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(loaded->getHintUnlockStatus()->objectAtIndex(0))->getValue(), 1042);
    EXPECT_NE(engine::dynamicCast<Human>(loaded->getHumanSlot()->objectForKey(0)), nullptr);
    // The residence's slots come from the building table.
    EXPECT_EQ(loaded->getWorkerSlot(), 2);
    // Saved again, it writes what it read (status 1 included).
    EXPECT_EQ(throughXml(loaded->toMap()).size(), throughXml(cell->toMap()).size());
    // Whole numbers are held as long long once they have been through XML, whereas toMap itself
    // holds them as int. A map edited by hand for the loader must therefore use LL values.
    EXPECT_EQ(held<long long>(throughXml(loaded->toMap()), "status"), 1);
}

// Covers the tile and decor fields that the residence test leaves at their defaults. The landscape
// has to be set for the spirit to be saved at all, and 1.75 is exact in binary, so it can be
// compared with plain equality.
TEST_F(TerrainRecordTest, DecorAndTilesComeBack)
{
    Terrain* cell = Terrain::create();
    cell->setLandscape(131);
    cell->setSpirit(1.75f);
    cell->setTree(5);
    cell->setRoad(1);
    cell->setRiver(1);
    cell->setGrass(1);
    cell->setWater(1);
    cell->setSnow(2);
    auto* loaded = load<Terrain>(throughXml(cell->toMap()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getLandscape(), 131);
    EXPECT_EQ(loaded->getSpirit(), 1.75f);
    EXPECT_EQ(loaded->getTree(), 5);
    EXPECT_EQ(loaded->getRoad(), 1);
    EXPECT_EQ(loaded->getRiver(), 1);
    EXPECT_EQ(loaded->getGrass(), 1);
    EXPECT_EQ(loaded->getWater(), 1);
    EXPECT_EQ(loaded->getSnow(), 2);
}

TEST_F(TerrainRecordTest, MissingBuildingLevelOrZeroLoadsAsOne)
{
    Terrain* cell = Terrain::create();
    PlistDictionary map = throughXml(cell->toMap());
    // Makes sure the first load really tests the missing key: a cell whose level was never set
    // does not write one.
    ASSERT_EQ(map.count("buildingLevel"), 0u);
    EXPECT_EQ(load<Terrain>(map)->getBuildingLevel(), 1);
    // An explicit 0 is raised to 1 just like a missing level, so code working on a loaded cell
    // does not meet level 0 from either kind of map.
    map["buildingLevel"] = 0LL;
    // The same map is loaded a second time, so it is given another id and stands for a different
    // object from the one just read.
    map[Serializable::OBJECTID_KEY] = 90001LL;
    EXPECT_EQ(load<Terrain>(map)->getBuildingLevel(), 1);
}

// The loader neither fills in a missing required key nor converts a value of the wrong kind: both
// end in the same bad_any_cast. Each attempt works on a copy of one good map, so a single change
// is the only possible cause of the failure.
TEST_F(TerrainRecordTest, RequiredKeysMissingOrMistypedFailTheLoad)
{
    Terrain* cell = Terrain::create();
    cell->setType(12);
    const PlistDictionary good = throughXml(cell->toMap());
    for (const char* key : {"location", "pairedTerrain", "hintUnlockStatus", "humanSlot"}) {
        PlistDictionary map = good;
        map.erase(key);
        // The key is streamed into the message because the loop would otherwise not tell which of
        // the four failed to throw.
        EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast) << key;
        // deserializeObject is called directly here, so the test ends each attempt on the tracker
        // itself. The next map carries the same object id and must start a load of its own.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
    // A real where an integer belongs.
    PlistDictionary map = good;
    // 12.0 has the same value as the saved type, yet it is held as a double and the loader asks
    // for an integer, so it is refused and not rounded.
    map["type"] = 12.0;
    EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast);
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    // A hint entry that is not an integer.
    map = good;
    // The digits are right but held as text. Entries of the array are checked one by one for their
    // kind, and a string is not parsed into a number.
    map["hintUnlockStatus"] = PlistArray{std::string("1042")};
    EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast);
}

// Paint is required by type. A residence fails with just the first of its two colours gone, while
// a workplace's map has no colour keys at all and still loads.
TEST_F(TerrainRecordTest, ResidenceWithoutPaintFailsWorkplaceWithoutLoads)
{
    Terrain* residence = Terrain::create();
    residence->setType(1001);
    PlistDictionary map = throughXml(residence->toMap());
    map.erase("overlay1Color");
    EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast);
    SerializedObjectsTracker::getInstance()->onLoadComplete();

    Terrain* workplace = Terrain::create();
    workplace->setType(12);
    EXPECT_NE(load<Terrain>(throughXml(workplace->toMap())), nullptr);
}

TEST_F(TerrainRecordTest, HintUnlockValuesKeepTheirLow32Bits)
{
    PlistDictionary map = throughXml(Terrain::create()->toMap());
    // This is 4294968338, one bit above the int range with 1042 below it. The loader cuts it to 32
    // bits and gets 1042, where a range check would have refused it and clamping would have given
    // 2147483647.
    map["hintUnlockStatus"] = PlistArray{(1LL << 32) + 1042LL};
    auto* loaded = load<Terrain>(map);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(loaded->getHintUnlockStatus()->objectAtIndex(0))->getValue(), 1042);
}

TEST_F(TerrainRecordTest, WorkplaceSlotsAndProductionFromTheBuildingTable)
{
    // Three worker slots, slot 1 empty, the others levels 2 and 3.
    Terrain* cell = Terrain::create();
    cell->setType(12);
    PlistDictionary map = throughXml(cell->toMap());
    // Slots are keyed by their number as text. Leaving out key 1 is how an empty slot is saved;
    // the slots after it keep their own numbers and do not move up.
    map["humanSlot"] = PlistDictionary{{"0", throughXml(clone(70001, 2))}, {"2", throughXml(clone(70002, 3))}};
    auto* loaded = load<Terrain>(map);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWorkerSlot(), 3);
    // The rate is the sum of the levels of the clones found in the slots, 2 + 3 = 5. The empty
    // slot adds nothing.
    EXPECT_EQ(loaded->getTotalProductionRate(), 5);
    EXPECT_EQ(loaded->getBaseIncomeValue(), 4);
    // The jobs come from the building table and not from the clones, so slot 1 has a job although
    // nobody works there. The table gives 5, 7 and 9 for the three slots.
    ASSERT_EQ(loaded->getHumanSlotJob()->count(), 3u);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(loaded->getHumanSlotJob()->objectForKey(0))->getValue(), 5);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(loaded->getHumanSlotJob()->objectForKey(2))->getValue(), 9);
}

// The loader starts from the fresh-cell defaults: a cell read again loses
// what it held, whether or not it was just made.
TEST_F(TerrainRecordTest, ACellReadAgainStartsFromTheDefaults)
{
    // Two maps are prepared: one that fills the cell with a workplace's derived data, and one of a
    // plain cell that names very few keys. Whatever the second map does not name can only be right
    // if the loader resets it.
    Terrain* workplace = Terrain::create();
    workplace->setType(12);
    const PlistDictionary asWorkplace = throughXml(workplace->toMap());
    const PlistDictionary asGround = throughXml(Terrain::create()->toMap());

    Terrain* cell = Terrain::create();
    Deserializer first(asWorkplace);
    // acceptVisitor runs the loader on an existing object, unlike load, which makes a new one.
    // That is what allows the same cell to be read twice.
    cell->acceptVisitor(first);
    // The hint, the clone and the timer are put in by hand, so that the second read also has to
    // clear state which the first map never contained.
    cell->getHintUnlockStatus()->addObject(engine::Integer::create(7));
    cell->getHumanSlot()->setObject(Human::create(), 0);
    cell->setStimulateTimer(30);
    // Confirms that there is something to lose: without the three jobs of type 12 in place, the
    // later count of 0 would prove nothing.
    ASSERT_EQ(cell->getHumanSlotJob()->count(), 3u);

    Deserializer again(asGround);
    cell->acceptVisitor(again);
    EXPECT_EQ(cell->getHintUnlockStatus()->count(), 0u);
    EXPECT_EQ(cell->getHumanSlot()->count(), 0u);
    EXPECT_EQ(cell->getHumanSlotJob()->count(), 0u);
    // The plain cell's map has no stimulateTimer key, so the 0 comes from the defaults set before
    // reading. Without that step the 30 would survive.
    EXPECT_EQ(cell->getStimulateTimer(), 0);
    EXPECT_EQ(cell->getPairedTerrain(), Terrain::NO_LOCATION);
}

TEST_F(TerrainRecordTest, SlotNamingAnotherKindOfObjectIsLeftEmpty)
{
    Terrain* cell = Terrain::create();
    cell->setType(12);
    PlistDictionary map = throughXml(cell->toMap());
    Terrain* stray = Terrain::create();
    stray->setObjectId(70010);
    // Slot 1 holds a complete, loadable record, only of a Terrain and not of a Human. It is the
    // kind of the resulting object that keeps it out of the slot, not damaged data, and so the
    // load goes on.
    map["humanSlot"] = PlistDictionary{{"0", throughXml(clone(70011, 2))}, {"1", throughXml(stray->toMap())}};
    auto* loaded = load<Terrain>(map);
    ASSERT_NE(loaded, nullptr);
    // The slot is absent and not filled with a placeholder, so code that walks the container meets
    // clones only. The rate below counts just the level 2 clone in slot 0.
    EXPECT_EQ(loaded->getHumanSlot()->count(), 1u);
    EXPECT_EQ(loaded->getHumanSlot()->objectForKey(1), nullptr);
    EXPECT_EQ(loaded->getTotalProductionRate(), 2);
}

TEST_F(TerrainRecordTest, SecondaryCellGetsNoProductionFigures)
{
    Terrain* cell = Terrain::create();
    cell->setType(12);
    // A paired location other than NO_LOCATION makes the cell secondary. It keeps its type and may
    // even hold a clone, but its rate and income stay 0, where a type 12 cell on its own has an
    // income of 4.
    cell->setPairedTerrain(engine::Point(1, 1));
    PlistDictionary map = throughXml(cell->toMap());
    map["humanSlot"] = PlistDictionary{{"0", throughXml(clone(70003, 2))}};
    auto* loaded = load<Terrain>(map);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getTotalProductionRate(), 0);
    EXPECT_EQ(loaded->getBaseIncomeValue(), 0);
}

// A city's cells are read keeping each type's building entry: every cell
// comes out as it does read on its own, whatever came before it.
TEST_F(TerrainRecordTest, CellsReadWithTheirTypesEntriesKeptLoadAsReadAlone)
{
    // The order matters. Type 12 returns after type 0, after its own secondary cell and after type
    // 77, which the table lacks, so figures left over from the cell before, or a secondary cell's
    // zeros stored with the type, would show.
    struct Saved {
        int type;
        bool secondary;
    } saved[] = {{12, false}, {0, false}, {12, true}, {77, false}, {12, false}, {0, false}, {77, false}};
    // Outlives the loop on purpose: the first cell of a type fills its entry and later cells of
    // that type reuse it.
    Deserializer::BuildingEntries entries;
    long long id = 70100;
    for (const Saved& c : saved) {
        Terrain* cell = Terrain::create();
        cell->setType(c.type);
        if (c.secondary) {
            cell->setPairedTerrain(engine::Point(1, 1));
        }
        PlistDictionary map = throughXml(cell->toMap());
        map["humanSlot"] = PlistDictionary{{"0", throughXml(clone(++id, 2))}};
        // The reference result: this load is given no kept entries, so it cannot be influenced by
        // the earlier cells.
        Terrain* alone = load<Terrain>(map);
        ASSERT_NE(alone, nullptr);
        Terrain* shared = Terrain::create();
        // Loading in two steps: readTerrain turns the map into plain fields, and applyTerrain puts
        // them on the cell and derives the figures, here with the help of the kept entries.
        Deserializer::applyTerrain(shared, Deserializer::readTerrain(map), &entries);
        EXPECT_EQ(shared->getWorkerSlot(), alone->getWorkerSlot()) << c.type;
        EXPECT_EQ(shared->getBaseIncomeValue(), alone->getBaseIncomeValue()) << c.type;
        EXPECT_EQ(shared->getTotalProductionRate(), alone->getTotalProductionRate()) << c.type;
        ASSERT_EQ(shared->getHumanSlotJob()->count(), alone->getHumanSlotJob()->count()) << c.type;
        for (int slot = 0; slot < alone->getWorkerSlot(); ++slot) {
            auto job = [slot](Terrain* t) {
                auto* number = engine::dynamicCast<engine::Integer>(t->getHumanSlotJob()->objectForKey(slot));
                // A slot without a job gives -1 on both sides, so a job present in only one of the
                // two cells counts as a difference and a null is never dereferenced.
                return number ? number->getValue() : -1;
            };
            EXPECT_EQ(job(shared), job(alone)) << c.type << " slot " << slot;
        }
    }
    // Seven cells but only the types 12, 0 and 77. The entry for 77 is kept as well, so a type
    // missing from the table is not looked up again for each of its cells.
    EXPECT_EQ(entries.size(), 3u) << "one look-up per type";
}

// The cells of one type share what the type's entry gives them, never
// their own containers: each cell's slots and slot jobs are its own, and a
// change to one cell's reaches no other cell, whether read before or after.
TEST_F(TerrainRecordTest, CellsOfOneTypeReadTogetherKeepTheirOwnSlots)
{
    // Each type comes at least twice with different slots, once with none, so clones or jobs
    // leaking from one cell to the next of its type would change a count or a rate.
    struct Saved {
        int type;
        std::vector<std::pair<std::string, int>> slots; // slot, clone level
    } saved[] = {
        {12, {{"0", 2}, {"2", 3}}},
        {12, {{"1", 3}}},
        {12, {}},
        {1001, {{"0", 1}, {"1", 3}}},
        {1001, {}},
        {77, {{"0", 2}}},
        {77, {}},
    };
    Deserializer::BuildingEntries entries;
    std::vector<Terrain*> cells;
    long long id = 70200;
    for (const Saved& c : saved) {
        Terrain* made = Terrain::create();
        made->setType(c.type);
        if (c.type > Terrain::LAST_WORKPLACE_TYPE) {
            made->setOverlay1Color(engine::Color3B(1, 2, 3));
        }
        PlistDictionary map = throughXml(made->toMap());
        PlistDictionary slots;
        for (const auto& [slot, level] : c.slots) {
            slots[slot] = throughXml(clone(++id, level));
        }
        map["humanSlot"] = slots;
        Terrain* alone = load<Terrain>(map);
        ASSERT_NE(alone, nullptr);
        // createForReading is the maker meant for a cell that applyTerrain fills at once. The
        // checks for null further down require that all three containers exist afterwards, even
        // for a cell with no slots or hints.
        Terrain* cell = Terrain::createForReading();
        Deserializer::applyTerrain(cell, Deserializer::readTerrain(map), &entries);
        // Ends this cell's load before the next one begins. The clones have ids of their own, so
        // no later cell depends on them.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        ASSERT_NE(cell->getHumanSlotJob(), nullptr) << c.type;
        ASSERT_NE(cell->getHumanSlot(), nullptr) << c.type;
        ASSERT_NE(cell->getHintUnlockStatus(), nullptr) << c.type;
        EXPECT_EQ(cell->getWorkerSlot(), alone->getWorkerSlot()) << c.type;
        EXPECT_EQ(cell->getBaseIncomeValue(), alone->getBaseIncomeValue()) << c.type;
        EXPECT_EQ(cell->getTotalProductionRate(), alone->getTotalProductionRate()) << c.type;
        EXPECT_EQ(cell->getHumanSlot()->count(), c.slots.size()) << c.type;
        EXPECT_EQ(cell->getHumanSlotJob()->count(), alone->getHumanSlotJob()->count()) << c.type;
        // Compares the container pointers with those of every earlier cell, not only of the same
        // type. Equal contents are expected between cells of one type; a shared object is not.
        for (Terrain* earlier : cells) {
            EXPECT_NE(cell->getHumanSlotJob(), earlier->getHumanSlotJob());
            EXPECT_NE(cell->getHumanSlot(), earlier->getHumanSlot());
            EXPECT_NE(cell->getHintUnlockStatus(), earlier->getHintUnlockStatus());
        }
        cells.push_back(cell);
    }
    // Each rate adds the levels from the list above: 2 + 3, then 3 alone, then none, and 1 + 3 for
    // the first residence.
    EXPECT_EQ(cells[0]->getTotalProductionRate(), 5);
    EXPECT_EQ(cells[1]->getTotalProductionRate(), 3);
    EXPECT_EQ(cells[2]->getTotalProductionRate(), 0);
    EXPECT_EQ(cells[3]->getTotalProductionRate(), 4);

    // A workplace's slot jobs changed on one cell, as moving and upgrading
    // do, stay on it.
    auto jobs = [](Terrain* cell) {
        std::vector<int> out;
        for (const auto& element : *cell->getHumanSlotJob()) {
            out.push_back(engine::dynamicCast<engine::Integer>(element.object)->getValue());
        }
        return out;
    };
    const std::vector<int> tableJobs{5, 7, 9};
    // Three different changes: slot 1 goes from 7 to 40, a slot 3 is added that the table does not
    // have, and the second cell loses all its jobs. If the cells shared a container, the third
    // would show at least one of them.
    cells[0]->getHumanSlotJob()->setObject(engine::Integer::create(40), 1);
    cells[0]->getHumanSlotJob()->setObject(engine::Integer::create(41), 3);
    cells[1]->getHumanSlotJob()->removeAllObjects();
    EXPECT_EQ(jobs(cells[0]), (std::vector<int>{5, 40, 9, 41}));
    EXPECT_TRUE(jobs(cells[1]).empty());
    EXPECT_EQ(jobs(cells[2]), tableJobs);
    Terrain* later = Terrain::createForReading();
    // Jobs are not saved, so this cell takes them from the kept entry after the changes were made.
    // Getting 5, 7 and 9 shows that the entry itself was not altered through an earlier cell.
    Deserializer::applyTerrain(later, Deserializer::readTerrain(throughXml(cells[2]->toMap())), &entries);
    EXPECT_EQ(jobs(later), tableJobs);
    EXPECT_EQ(later->getHumanSlotJob()->objectForKey(3), nullptr);
    EXPECT_EQ(entries.size(), 3u);
}

// Slots resolve by the clone's id: a clone named by several slots, in one
// cell or in several, is one object; an id that no clone read so far has,
// without a class name, leaves its slot empty.
TEST_F(TerrainRecordTest, SlotsNamingOneCloneShareItAndUnknownIdsStayEmpty)
{
    Terrain* made = Terrain::create();
    made->setType(12);
    PlistDictionary map = throughXml(made->toMap());
    const PlistDictionary worker = throughXml(clone(70300, 3));
    // The same full record stands in two slots, while slot 2 gives nothing but an id. With no
    // class name the loader cannot make an object from it and can only look for one already read.
    map["humanSlot"] = PlistDictionary{{"0", worker},
                                       {"1", worker},
                                       {"2", PlistDictionary{{Serializable::OBJECTID_KEY, 70301LL}}}};
    PlistDictionary other = map;
    // The second cell names the clone by id alone, so it depends on the first cell having been
    // applied before it.
    other["humanSlot"] = PlistDictionary{{"0", PlistDictionary{{Serializable::OBJECTID_KEY, 70300LL}}}};

    Deserializer::BuildingEntries entries;
    Terrain* first = Terrain::createForReading();
    Terrain* second = Terrain::createForReading();
    Deserializer::applyTerrain(first, Deserializer::readTerrain(map), &entries);
    Deserializer::applyTerrain(second, Deserializer::readTerrain(other), &entries);
    // Called once, after both cells: ending the load between them would part the second cell from
    // the clone read with the first.
    SerializedObjectsTracker::getInstance()->onLoadComplete();

    ASSERT_EQ(first->getHumanSlot()->count(), 2u);
    Human* human = engine::dynamicCast<Human>(first->getHumanSlot()->objectForKey(0));
    ASSERT_NE(human, nullptr);
    EXPECT_EQ(first->getHumanSlot()->objectForKey(1), human);
    EXPECT_EQ(first->getHumanSlot()->objectForKey(2), nullptr);
    EXPECT_EQ(second->getHumanSlot()->objectForKey(0), human);
    // The rate goes by slots and not by different clones: the single level 3 clone counts twice, 3
    // + 3 = 6.
    EXPECT_EQ(first->getTotalProductionRate(), 6);
    EXPECT_EQ(second->getTotalProductionRate(), 3);
}

// Slots read off the main thread keep the loader's rules: a slot that is
// no dictionary, or whose class name or id is of another type, fails the
// load when the cell is made; a clone saved without an id is a clone of
// its own.
TEST_F(TerrainRecordTest, OddSlotsFailOrLoadAsTheyDoReadOnTheMainThread)
{
    Terrain* made = Terrain::create();
    made->setType(12);
    const PlistDictionary base = throughXml(made->toMap());
    PlistDictionary mistypedId = throughXml(clone(70400, 1));
    // Equal in value to the real id but held as a double, so it fails for its kind. The class name
    // below is made an integer for the same reason.
    mistypedId[Serializable::OBJECTID_KEY] = 70400.0;
    PlistDictionary mistypedClass = throughXml(clone(70401, 1));
    mistypedClass[Serializable::CLASSNAME_KEY] = 7LL;
    // The first entry has a good clone in slot 0 and a bare number in slot 1, so one bad slot
    // fails the whole cell. The last two replace the slot dictionary itself by an array and by a
    // number.
    const boost::any failing[] = {PlistDictionary{{"0", throughXml(clone(70402, 1))}, {"1", 5LL}},
                                  PlistDictionary{{"0", mistypedId}}, PlistDictionary{{"1", mistypedClass}},
                                  PlistArray{}, 5LL};
    for (const boost::any& slots : failing) {
        PlistDictionary map = base;
        map["humanSlot"] = slots;
        // Stands outside any EXPECT_THROW because it must not throw: readTerrain may run away from
        // the main thread, so it carries the error along in the fields, and applyTerrain raises
        // it.
        const TerrainFields fields = Deserializer::readTerrain(map);
        EXPECT_THROW(Deserializer::applyTerrain(Terrain::createForReading(), fields), boost::bad_any_cast);
        EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast);
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }

    PlistDictionary withoutId = throughXml(clone(70403, 2));
    withoutId.erase(Serializable::OBJECTID_KEY);
    PlistDictionary map = base;
    // The same record is used twice. With an id both slots would share one clone; without it there
    // is nothing to match by, so two objects are made and the rate is 2 + 2 = 4.
    map["humanSlot"] = PlistDictionary{{"0", withoutId}, {"2", withoutId}};
    Terrain* cell = Terrain::createForReading();
    Deserializer::applyTerrain(cell, Deserializer::readTerrain(map));
    auto* first = engine::dynamicCast<Human>(cell->getHumanSlot()->objectForKey(0));
    auto* second = engine::dynamicCast<Human>(cell->getHumanSlot()->objectForKey(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(cell->getTotalProductionRate(), 4);
    // No onLoadComplete has run since the cell was applied, so 0 means that clones without an id
    // were never entered in the tracker, where they might be taken for one another.
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->count(), 0u);
}

// A type unknown to the building table is not an error: the cell loads, with no income and no
// worker slots.
TEST_F(TerrainRecordTest, TypeWithoutTableEntryHasNoIncome)
{
    Terrain* cell = Terrain::create();
    cell->setType(77);
    auto* loaded = load<Terrain>(throughXml(cell->toMap()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getBaseIncomeValue(), 0);
    EXPECT_EQ(loaded->getWorkerSlot(), 0);
}

// The report to the host is a side effect of loading, so the returned cells are not looked at. A
// counter of 101 against a build time of 100 is finished; 50 against 100 is still under way.
TEST_F(TerrainRecordTest, FinishedBuildingsReportTheirTypeUnfinishedOnesDoNot)
{
    Terrain* built = Terrain::create();
    built->setType(34);
    built->setBuildTime(100.0f);
    built->setBuildTimeCounter(101.0f);
    load<Terrain>(throughXml(built->toMap()));
    EXPECT_EQ(host.finishedTypes, std::vector<int>{34});

    // Drops the report from the first load, so that the list being empty at the end speaks for the
    // second cell alone.
    host.finishedTypes.clear();
    Terrain* underway = Terrain::create();
    underway->setType(34);
    underway->setBuildTime(100.0f);
    underway->setBuildTimeCounter(50.0f);
    load<Terrain>(throughXml(underway->toMap()));
    EXPECT_TRUE(host.finishedTypes.empty());
}

TEST_F(TerrainRecordTest, ArrivalCentreRestoresItsCountdownAndIsReported)
{
    Terrain* cell = Terrain::create();
    cell->setType(60);
    cell->setEventTime(42);
    auto* loaded = load<Terrain>(throughXml(cell->toMap()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getEventTime(), 42);
    EXPECT_EQ(host.arrivalCenters, 1);
    // Another type never reads a countdown, even one that is in the map.
    PlistDictionary other = throughXml(Terrain::create()->toMap());
    // Type and countdown are written into the map by hand, because a cell of type 12 would not
    // save an eventTime and the case could not arise through toMap.
    other["type"] = 12LL;
    other["eventTime"] = 42LL;
    EXPECT_EQ(load<Terrain>(other)->getEventTime(), 0);
    // Still 1 from the first load: a countdown in the map does not make another type count as an
    // arrival centre.
    EXPECT_EQ(host.arrivalCenters, 1);
}

TEST(TerrainBuiltTest, BuiltWhenCounterPassedBuildTimeOrNeverCounted)
{
    struct Case {
        float buildTime, counter;
        bool built;
    };
    // The counter must be strictly above the build time, so 100 of 100 is not yet built. Zero or
    // less means that counting never began and reads as built, while 0.5 is a build that has just
    // started.
    for (const Case& c : {Case{100, 101, true}, Case{100, 0, true}, Case{100, -1, true}, Case{100, 100, false},
                          Case{100, 0.5f, false}}) {
        Terrain* cell = Terrain::create();
        cell->setBuildTime(c.buildTime);
        cell->setBuildTimeCounter(c.counter);
        EXPECT_EQ(cell->isBuilt(), c.built) << c.buildTime << " " << c.counter;
    }
    // This test has no fixture to tidy up after it, so it drains the autorelease pool itself once
    // the cells are no longer used.
    engine::AutoreleasePool::current().drain();
}

} // namespace
