// The save's text: the cells and clones are written straight from their
// field tables, and must give byte for byte the text of their maps.

#include "SaveCity.h"
#include "SharedDataTestSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Parallel.h"
#include "engine/base/String.h"
#include "state/JobFound.h"
#include "state/Plist.h"
#include "state/SerializedObjectsTracker.h"

#include <memory>
#include <string>

namespace {

using gftest::FreshGameTest;

class SaveTextTest : public FreshGameTest {
protected:
    void TearDown() override
    {
        engine::parallel::setMaxParts(8);
        FreshGameTest::TearDown();
    }

    static std::string text(const PlistDictionary& map)
    {
        std::string out;
        Plist::writePlistXML(out, map, Plist::kSavePrecision);
        return out;
    }

    // Cells and clones of every kind a table writes differently: the arrival
    // centre's event time, a cell with no slots or hints at all, texts that
    // need escaping, a clone in the slots of two cells, and an object of no
    // saved class among the cells.
    void addOddCells()
    {
        Terrain* centre = Terrain::create();
        centre->setLocation({3, 90});
        centre->setType(Terrain::ARRIVAL_CENTER_TYPE);
        centre->setEventTime(77);
        centre->setStatus(-2);
        centre->setBuildingLevel(0);
        state->getAllTerrain()->addObject(centre);

        Terrain* bare = Terrain::create();
        bare->setLocation({-4.25f, 1e-7f});
        bare->setLandscape(3);
        bare->setSpirit(0.1f);
        bare->setHumanSlot(nullptr);
        bare->setHintUnlockStatus(nullptr);
        state->getAllTerrain()->addObject(bare);

        Human* odd = Human::create();
        odd->setName("Ada & <Bo> \"Ce\"\t\x01");
        odd->setBody("");
        odd->setResidence({3, 90});
        state->getAllHuman()->addObject(odd);
        engine::Dictionary* slots = engine::Dictionary::create();
        slots->setObject(odd, 12);
        slots->setObject(odd, 2);
        centre->setHumanSlot(slots);
        engine::Array* hints = engine::Array::create();
        hints->addObject(engine::Integer::create(-3));
        hints->addObject(engine::String::create("x"));
        centre->setHintUnlockStatus(hints);

        state->getAllTerrain()->addObject(engine::String::create("not a cell"));
    }
};

TEST_F(SaveTextTest, CellsAndClonesWriteAsTheirMaps)
{
    savecity::build(state, 1500, 700);
    addOddCells();
    for (std::size_t parts : {1u, 8u}) {
        engine::parallel::setMaxParts(parts);
        EXPECT_EQ(text(state->toMapForWriting()), text(state->toMap())) << parts << " parts";
    }
}

// The cells are taken in parts on several threads: objects of other
// classes anywhere among them (first, at the cuts between parts, last) keep
// their places, and found jobs whose duplicates are clones write as their
// maps too.
TEST_F(SaveTextTest, OtherObjectsAmongTheCellsKeepTheirPlaces)
{
    savecity::build(state, 3000, 600);
    engine::Array* cells = state->getAllTerrain();
    auto* firstClone = engine::dynamicCast<Human>(state->getAllHuman()->objectAtIndex(0));
    ASSERT_NE(firstClone, nullptr);
    for (std::size_t at : {0u, 255u, 256u, 1500u, 2999u}) {
        cells->insertObject(engine::String::create("stray " + std::to_string(at)), at);
    }
    cells->insertObject(JobFound::createWithJobFound(7, 3), 700);
    cells->addObject(firstClone);
    JobFound* job = JobFound::createWithJobFound(9, -1);
    job->getDuplicatedJobArray()->addObject(firstClone);
    job->getDuplicatedJobArray()->addObject(state->getAllHuman()->objectAtIndex(1));
    state->jobsUnlockDic->setObject(job, 8);
    for (std::size_t parts : {1u, 3u, 8u}) {
        engine::parallel::setMaxParts(parts);
        EXPECT_EQ(text(state->toMapForWriting()), text(state->toMap())) << parts << " parts";
    }
}

TEST_F(SaveTextTest, EmptyCityWritesAsItsMap)
{
    EXPECT_EQ(text(state->toMapForWriting()), text(state->toMap()));
}

// Captures of the cells keep their block for the next one: captures held at
// once, freed in either order, and taken again after, all write the city.
TEST_F(SaveTextTest, CapturesHeldAtOnceEachWriteTheCity)
{
    savecity::build(state, 400, 150);
    addOddCells();
    const std::string city = text(state->toMap());
    for (bool firstFreedFirst : {true, false}) {
        auto first = std::make_unique<PlistDictionary>(state->toMapForWriting());
        auto second = std::make_unique<PlistDictionary>(state->toMapForWriting());
        EXPECT_EQ(text(*first), city);
        (firstFreedFirst ? first : second).reset();
        const PlistDictionary third = state->toMapForWriting();
        EXPECT_EQ(text(third), city);
        EXPECT_EQ(text(firstFreedFirst ? *second : *first), city);
    }
    // Fewer cells than the kept block held: none of the last city's are left.
    state->getAllTerrain()->removeObjectAtIndex(0);
    EXPECT_EQ(text(state->toMapForWriting()), text(state->toMap()));
}

// What is written is the city as it was when the save took it, whatever
// changes after: the text may be written later, on another thread.
TEST_F(SaveTextTest, TheTextIsTheCityAsItWasTaken)
{
    savecity::build(state, 600, 300);
    const std::string before = text(state->toMap());
    const PlistDictionary taken = state->toMapForWriting();

    auto* cell = engine::dynamicCast<Terrain>(state->getAllTerrain()->objectAtIndex(0));
    ASSERT_NE(cell, nullptr);
    cell->setType(0);
    cell->setLocation({500, 500});
    cell->getHintUnlockStatus()->addObject(engine::Integer::create(1));
    cell->getHumanSlot()->removeAllObjects();
    auto* clone = engine::dynamicCast<Human>(state->getAllHuman()->objectAtIndex(0));
    ASSERT_NE(clone, nullptr);
    clone->setName("Renamed");
    clone->setLevel(1);
    state->getAllTerrain()->removeAllObjects();
    state->getAllHuman()->removeAllObjects();

    EXPECT_EQ(text(taken), before);
}

} // namespace
