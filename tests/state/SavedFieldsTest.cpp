// The saved-field tables on a small class of their own: what each kind of
// row writes, what a load does with a key present, absent or of another
// type, in which order rows and steps run, and the form that writes from one
// type and reads into another.

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "state/SavedFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The starting values matter to the table: 0, false and an empty name count as unset for a row
// with whenSet, while scale starts at 0.5 so that a kept value differs from zero. Copying is
// deleted because streets is a raw pointer whose reference the destructor gives back, and a copy
// would give back the same one twice.
struct Town {
    int coins = 0;
    int tutorialStep = 0;
    float scale = 0.5f;
    bool festival = false;
    std::string mayor;
    engine::Point hall;
    engine::Array* streets = nullptr;
    std::vector<std::string> log;

    Town() = default;
    Town(const Town&) = delete;
    Town& operator=(const Town&) = delete;
    // Drops the one reference a Town owns. A test that sets streets by hand must therefore retain
    // the array first, as create() leaves its own reference to the pool.
    ~Town() { engine::assignRetained(streets, static_cast<engine::Array*>(nullptr)); }
};

constexpr const char* COINS = "coins";
constexpr const char* TUTORIAL = "tutorialStep";
constexpr const char* SCALE = "scale";
constexpr const char* FESTIVAL = "festival";
constexpr const char* MAYOR = "mayor";
constexpr const char* HALL = "hall";
constexpr const char* STREETS = "streets";

// The town passed in still holds the value from before the load, so returning town.scale undoes a
// saved zero: 0.0 read over 0.3 gives 0.3.
float zeroKeepsTheScale(const Town& town, float scale)
{
    return scale == 0 ? town.scale : scale;
}

// Raises anything below one to one: -4 and 0 both become 1, and 5 stays 5.
int atLeastOne(const Town&, int coins)
{
    return coins < 1 ? 1 : coins;
}

// Logs one field from a row before the step and one from a row after it, so a single string shows
// where in the table the step ran.
void noteHalfway(Town& town, const PlistDictionary&)
{
    // Rows before a step are applied when it runs, the ones after are not.
    town.log.push_back("step coins=" + std::to_string(town.coins) + " mayor=" + town.mayor);
}

const auto& townFields()
{
    using saved::field;
    // Built on the first call and shared by the tests after it. The place of each row is part of
    // what is tested: the step must stay below coins and above mayor. The coins row names no rule
    // for an absent key, which makes that key required.
    static const auto table = saved::table<Town>(
        field<&Town::coins>(COINS).repairedBy(atLeastOne),
        field<&Town::tutorialStep>(TUTORIAL).whenSet().orAbsent(0),
        saved::step(noteHalfway),
        field<&Town::scale>(SCALE).keptWhenAbsent().repairedBy(zeroKeepsTheScale),
        field<&Town::festival>(FESTIVAL).whenSet().orAbsent(false),
        field<&Town::mayor>(MAYOR).whenSet().keptWhenAbsent(),
        field<&Town::hall>(HALL).writtenWhen([](const Town& t) { return t.festival; }).keptWhenAbsent(),
        field<&Town::streets>(STREETS).freshWhenAbsent());
    return table;
}

class SavedFieldsTest : public ::testing::Test {
protected:
    // Runs after the test body, so a local Town has already given back its reference when the pool
    // lets go of the autoreleased objects.
    void TearDown() override { engine::AutoreleasePool::current().drain(); }

    // A town's map as a file gives it back: integers 64-bit, reals double.
    static PlistDictionary asRead(const PlistDictionary& written)
    {
        PlistDictionary m;
        for (const auto& [key, value] : written) {
            // A boost::any gives its value back only as the exact type it holds, so an int of 40
            // has to become 40LL before a row will read it.
            if (value.type() == typeid(int)) {
                m[key] = static_cast<long long>(boost::any_cast<int>(value));
            } else if (value.type() == typeid(float)) {
                m[key] = static_cast<double>(boost::any_cast<float>(value));
            } else {
                // Nested maps and lists are copied without converting their items. That is enough
                // for the hall, whose coordinates are written as doubles from the start.
                m[key] = value;
            }
        }
        return m;
    }
};

TEST_F(SavedFieldsTest, WritesEachRowByItsRule)
{
    Town town;
    town.coins = 12;
    town.streets = engine::Array::create();
    town.streets->retain();
    PlistDictionary m;
    townFields().write(town, m);
    // Unset: no tutorial step, festival, mayor; the hall only with a festival.
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(boost::any_cast<int>(m.at(COINS)), 12);
    EXPECT_FLOAT_EQ(boost::any_cast<float>(m.at(SCALE)), 0.5f);
    // An array with no items is still written, as an empty list. It is the third key beside coins
    // and scale.
    EXPECT_TRUE(boost::any_cast<const PlistArray&>(m.at(STREETS)).empty());

    town.tutorialStep = 3;
    town.festival = true;
    town.mayor = "Ada";
    town.hall = {2, 5};
    // Emptied so that the count of seven below comes from the second write alone.
    m.clear();
    townFields().write(town, m);
    EXPECT_EQ(m.size(), 7u);
    EXPECT_EQ(boost::any_cast<int>(m.at(TUTORIAL)), 3);
    EXPECT_TRUE(boost::any_cast<bool>(m.at(FESTIVAL)));
    EXPECT_EQ(boost::any_cast<std::string>(m.at(MAYOR)), "Ada");
    // A point is stored as a nested map, with its coordinates held as doubles even when they are
    // whole numbers.
    const auto& hall = boost::any_cast<const PlistDictionary&>(m.at(HALL));
    EXPECT_DOUBLE_EQ(boost::any_cast<double>(hall.at("y")), 5.0);
}

TEST_F(SavedFieldsTest, ReadsBackWhatItWrote)
{
    Town town;
    town.coins = 40;
    town.tutorialStep = 2;
    town.scale = 0.75f;
    town.festival = true;
    town.mayor = "Bo";
    town.hall = {1, 9};
    town.streets = engine::Array::create();
    town.streets->retain();
    town.streets->addObject(engine::String::create("Elm"));
    PlistDictionary m;
    townFields().write(town, m);

    // Starts from defaults that differ from what was saved, so a row skipped by the load would
    // show up in the checks below.
    Town back;
    townFields().read(back, asRead(m));
    EXPECT_EQ(back.coins, 40);
    EXPECT_EQ(back.tutorialStep, 2);
    EXPECT_FLOAT_EQ(back.scale, 0.75f);
    EXPECT_TRUE(back.festival);
    EXPECT_EQ(back.mayor, "Bo");
    EXPECT_EQ(back.hall, engine::Point(1, 9));
    ASSERT_NE(back.streets, nullptr);
    ASSERT_EQ(back.streets->count(), 1u);
    // The table retains what it stores: the array outlives the pool.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(engine::dynamicCast<engine::String>(back.streets->objectAtIndex(0))->getStdString(), "Elm");
}

TEST_F(SavedFieldsTest, AbsentKeysGiveDefaultsKeepOrRefuse)
{
    // These fields start away from their defaults, so that a reset (tutorialStep 7 to 0) can be
    // told from a field left alone (mayor stays "Cy").
    Town town;
    town.tutorialStep = 7;
    town.scale = 0.25f;
    town.mayor = "Cy";
    town.festival = true;
    town.hall = {4, 4};
    townFields().read(town, PlistDictionary{{COINS, 5LL}});
    EXPECT_EQ(town.coins, 5);
    EXPECT_EQ(town.tutorialStep, 0);
    EXPECT_FALSE(town.festival);
    EXPECT_FLOAT_EQ(town.scale, 0.25f);
    EXPECT_EQ(town.mayor, "Cy");
    EXPECT_EQ(town.hall, engine::Point(4, 4));
    ASSERT_NE(town.streets, nullptr);
    EXPECT_EQ(town.streets->count(), 0u);

    // The one required key.
    Town other;
    // A missing required key throws the same exception as a value of the wrong type, so a caller
    // has one kind of failure to catch.
    EXPECT_THROW(townFields().read(other, PlistDictionary{{SCALE, 1.0}}), boost::bad_any_cast);
}

TEST_F(SavedFieldsTest, RepairsSeeTheFieldAsItWas)
{
    Town town;
    town.scale = 0.3f;
    townFields().read(town, PlistDictionary{{COINS, -4LL}, {SCALE, 0.0}});
    EXPECT_EQ(town.coins, 1);
    EXPECT_FLOAT_EQ(town.scale, 0.3f);
}

struct WrongType {
    const char* key;
    boost::any value;
};

class SavedFieldsWrongType : public SavedFieldsTest, public ::testing::WithParamInterface<WrongType> {};

TEST_P(SavedFieldsWrongType, RefusesTheLoadAfterTheRowsBefore)
{
    Town town;
    PlistDictionary m{{COINS, 9LL}, {MAYOR, std::string("Di")}};
    // Replaces one entry of an otherwise readable map, or adds it, so the refusal can come only
    // from this key.
    m[GetParam().key] = GetParam().value;
    EXPECT_THROW(townFields().read(town, m), boost::bad_any_cast);
    // A refused load is not rolled back: coins is the first row, so its 9 is already in the town
    // when a later row throws.
    if (std::string(GetParam().key) != COINS) {
        EXPECT_EQ(town.coins, 9);
    }
}

// The match is on the held type and not on the number: a plain int 9 is refused for coins because
// a load expects 64-bit integers, and 1LL is refused for the real scale.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedFieldsWrongType,
    ::testing::Values(WrongType{COINS, 9.0}, WrongType{COINS, 9}, WrongType{TUTORIAL, std::string("2")},
                      WrongType{SCALE, 1LL}, WrongType{FESTIVAL, 1LL}, WrongType{MAYOR, 3LL},
                      WrongType{HALL, PlistArray()}, WrongType{STREETS, PlistDictionary()}));

TEST_F(SavedFieldsTest, RowsAndStepsRunInTheTablesOrder)
{
    // Keys sort otherwise ("coins" < "mayor" < "tutorialStep"): the step
    // sees the coins but not yet the mayor.
    Town town;
    townFields().read(town, PlistDictionary{{COINS, 3LL}, {MAYOR, std::string("Ed")}, {TUTORIAL, 1LL}});
    ASSERT_EQ(town.log.size(), 1u);
    EXPECT_EQ(town.log[0], "step coins=3 mayor=");
    EXPECT_EQ(town.mayor, "Ed");
}

TEST_F(SavedFieldsTest, ListsItsKeyedRows)
{
    const std::vector<saved::FieldInfo> rows = townFields().fields();
    // The step has no key and is not listed, which is why scale is rows[2] although it stands
    // fourth in the table.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].key, COINS);
    EXPECT_EQ(rows[0].written, saved::Written::Always);
    EXPECT_EQ(rows[0].absent, saved::Absent::Refuse);
    EXPECT_EQ(rows[1].written, saved::Written::WhenSet);
    EXPECT_EQ(rows[1].absent, saved::Absent::Default);
    EXPECT_EQ(rows[2].key, SCALE);
    EXPECT_EQ(rows[2].absent, saved::Absent::Keep);
}

// Written from the record, read into a plain struct (as a loader that reads
// on several threads and makes objects afterwards would).
struct Cell {
    int type = 0;
    engine::Array* hints = nullptr;
};

struct CellFields {
    int type = 0;
    std::vector<int> hints;
};

// Converts between the two member types for the hints row: write takes what the record stores, and
// read returns what the plain struct holds.
struct HintWords {
    using Stored = engine::Array*;
    using Loaded = std::vector<int>;
    // Needs a non-null array made up of Integer objects, since both the array and each cast result
    // are dereferenced.
    static boost::any write(engine::Array* hints)
    {
        PlistArray out;
        for (engine::Ref* hint : *hints) {
            out.push_back(engine::dynamicCast<engine::Integer>(hint)->getValue());
        }
        return out;
    }
    static std::vector<int> read(const boost::any& value)
    {
        std::vector<int> out;
        for (const auto& item : boost::any_cast<const PlistArray&>(value)) {
            // Items come from a file as 64-bit integers, so an item held as int would throw here
            // even though write puts out ints.
            out.push_back(static_cast<int>(boost::any_cast<long long>(item)));
        }
        return out;
    }
};

TEST_F(SavedFieldsTest, WritesFromOneTypeAndReadsIntoAnother)
{
    static const auto cellFields = saved::table<Cell, CellFields>(
        saved::field<&Cell::type, &CellFields::type>("type").whenSet().orAbsent(0),
        saved::field<&Cell::hints, &CellFields::hints, HintWords>("hints"));
    Cell cell;
    cell.type = 41;
    cell.hints = engine::Array::create();
    cell.hints->addObject(engine::Integer::create(1));
    cell.hints->addObject(engine::Integer::create(0));
    PlistDictionary m;
    cellFields.write(cell, m);
    ASSERT_EQ(m.size(), 2u);

    CellFields read;
    // Spelled out by hand with 64-bit values, because the map written above still holds ints. The
    // zero in the list must survive as an item of its own.
    cellFields.read(read, PlistDictionary{{"type", 41LL}, {"hints", PlistArray{1LL, 0LL}}});
    EXPECT_EQ(read.type, 41);
    EXPECT_EQ(read.hints, (std::vector<int>{1, 0}));
}

// A member that holds its object itself: the row writes what it holds and
// a load hands it the object read, the one before let go of.
TEST_F(SavedFieldsTest, RetainingMemberIsWrittenAndReadAsItsObject)
{
    struct Depot {
        engine::Retained<engine::Array> crates;
    };
    // With whenSet an empty holder counts as unset, so the first write below leaves the map
    // without a key.
    static const auto depotFields = saved::table<Depot>(saved::field<&Depot::crates>(STREETS).whenSet());
    Depot depot;
    PlistDictionary m;
    depotFields.write(depot, m);
    EXPECT_TRUE(m.empty());

    engine::Array* first = engine::Array::create();
    first->addObject(engine::Integer::create(7));
    // The test's own reference keeps the first array alive after the depot lets go of it, so that
    // its count can still be read.
    first->retain();
    const unsigned firstHeld = first->getReferenceCount();
    depot.crates = first;
    depotFields.write(depot, m);
    ASSERT_EQ(m.count(STREETS), 1u);
    EXPECT_EQ(boost::any_cast<const PlistArray&>(m.at(STREETS)).size(), 1u);

    depotFields.read(depot, PlistDictionary{{STREETS, PlistArray{1LL, 2LL}}});
    ASSERT_NE(depot.crates.get(), nullptr);
    EXPECT_NE(depot.crates.get(), first);
    EXPECT_EQ(depot.crates->count(), 2u);
    // With a count of n before the assignment, the depot makes it n + 1 and the load brings it
    // back to n, which shows that the old array was released.
    EXPECT_EQ(first->getReferenceCount(), firstHeld);
    engine::Array* second = depot.crates;
    const unsigned secondHeld = second->getReferenceCount();
    // Takes the place of the depot's reference: plus one here and minus one at the reset leave the
    // count where it was.
    second->retain();
    depot.crates.reset();
    EXPECT_EQ(second->getReferenceCount(), secondHeld);
    second->release();
    first->release();
}

} // namespace
