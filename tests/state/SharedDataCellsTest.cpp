// The map cell registry: look-up, footprints, blocking and housing totals.

#include "SharedDataTestSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "city/BuildingTypes.h"

#include <iterator>
#include <random>

namespace {

using gftest::SmallTablesTest;

// Both helpers register cells through SharedData's static call, and the tests then question
// `state` about them. Cells enter the array in the order of the helper calls, which decides the
// answer when two cells share a point.
class CellsTest : public SmallTablesTest {
protected:
    // Location and type are set before the cell is registered, so the registry does not see it
    // half made. Type 0 is the default and stands for a cell with no building.
    Terrain* addCell(float x, float y, int type = 0)
    {
        Terrain* cell = Terrain::create();
        cell->setLocation({x, y});
        cell->setType(type);
        SharedData::addTerrainToAllTerrainArray(cell);
        return cell;
    }

    // A finished residence of `slots` beds with `residents` clones in it.
    Terrain* addResidence(float x, float y, int slots, int residents, bool finished = true)
    {
        // Type 1001 counts as a residence. The random vacancy test below draws its houses from
        // 1001 to 1003 for the same reason.
        Terrain* cell = addCell(x, y, 1001);
        cell->setWorkerSlot(slots);
        cell->setBuildTime(100);
        // A building is finished once its counter has reached its build time: 100 of 100 is
        // finished, 10 of 100 is not.
        cell->setBuildTimeCounter(finished ? 100 : 10);
        engine::Dictionary* beds = engine::Dictionary::create();
        for (int i = 0; i < residents; ++i) {
            // Beds are keyed from 0 upwards. Free beds come from the number of entries, so 4 slots
            // with 3 residents leave 1 free.
            beds->setObject(Human::create(), i);
        }
        cell->setHumanSlot(beds);
        return cell;
    }
};

TEST_F(CellsTest, LookUpFindsTheFirstCellWithinEpsilon)
{
    EXPECT_EQ(state->ReturnTerrainWithLocation({0, 0}), nullptr);
    Terrain* a = addCell(2, 3);
    // Two cells may stand on one point. The earlier one answers the look-up, and the later one is
    // reached once the earlier has been removed.
    Terrain* b = addCell(2, 3);
    EXPECT_EQ(state->ReturnTerrainWithLocation({2, 3}), a);
    EXPECT_EQ(state->ReturnTerrainWithLocation({2.0f + 1e-7f, 3}), a);
    // A distance of 0.001 is already another place, so the tolerance must stay below that.
    EXPECT_EQ(state->ReturnTerrainWithLocation({2.001f, 3}), nullptr);
    EXPECT_TRUE(state->removeTerrainAtLocation({2, 3}));
    EXPECT_EQ(state->ReturnTerrainWithLocation({2, 3}), b);
    // One call removes one cell. The second call takes out `b`, and the third finds nothing and
    // says so by returning false.
    EXPECT_TRUE(state->removeTerrainAtLocation({2, 3}));
    EXPECT_FALSE(state->removeTerrainAtLocation({2, 3}));
    // With no array at all, the look-up answers null and the removal answers false instead of
    // reading through the null pointer.
    state->setAllTerrain(nullptr);
    EXPECT_EQ(state->ReturnTerrainWithLocation({2, 3}), nullptr);
    EXPECT_FALSE(state->removeTerrainAtLocation({2, 3}));
}

// The look-up goes through an index of the array: whatever a city does to
// its cells (appending, removing from anywhere, moving a cell to another
// grid point), it answers as a walk over the array would.
TEST_F(CellsTest, LookUpAgreesWithAWalkOverTheCellsThroughEveryChange)
{
    // The plain reference answer: the first cell in array order whose location equals the point,
    // or null. It keeps no state between calls, so it cannot go stale as an index could.
    auto walk = [this](const engine::Point& p) -> Terrain* {
        for (engine::Ref* object : *state->getAllTerrain()) {
            auto* cell = static_cast<Terrain*>(object);
            if (cell->getLocation() == p) {
                return cell;
            }
        }
        return nullptr;
    };
    auto agrees = [&](const char* after) {
        // The loops visit the 81 points on which cells can be placed, occupied or not, so an entry
        // left behind at an empty point shows up as well as a missing one.
        for (int x = -4; x <= 4; ++x) {
            for (int y = -4; y <= 4; ++y) {
                const engine::Point p(static_cast<float>(x), static_cast<float>(y));
                ASSERT_EQ(state->ReturnTerrainWithLocation(p), walk(p)) << after << " at " << x << "," << y;
            }
        }
    };
    // The fixed seed repeats the same sequence on each run with the same standard library, so a
    // failing step can be found again.
    std::mt19937 chance(5);
    auto grid = [&chance] { return static_cast<float>(std::uniform_int_distribution<int>(-4, 4)(chance)); };
    for (int i = 0; i < 400; ++i) {
        engine::Array* cells = state->getAllTerrain();
        const int what = std::uniform_int_distribution<int>(0, 3)(chance);
        // Half of the draws append. An empty array must append too: `count() - 1` is unsigned and
        // would wrap to a huge index in the other branches.
        if (what <= 1 || cells->count() == 0) {
            addCell(grid(), grid());
            agrees("an append");
        } else if (what == 2) {
            cells->removeObjectAtIndex(std::uniform_int_distribution<std::size_t>(0, cells->count() - 1)(chance));
            agrees("a removal");
        } else {
            auto* cell = static_cast<Terrain*>(
                cells->objectAtIndex(std::uniform_int_distribution<std::size_t>(0, cells->count() - 1)(chance)));
            // The move goes through the cell and leaves the array's contents and count as they
            // were. An index that watched the array alone would still answer with the old point.
            cell->setLocation({grid(), grid()});
            agrees("a move");
        }
    }
}

TEST_F(CellsTest, LookUpAgreesWithAWalkAfterSeveralChangesAtOnce)
{
    // Appends after a removal, or several appends, between two look-ups.
    auto agrees = [this](const char* after) {
        for (int x = -4; x <= 4; ++x) {
            for (int y = -4; y <= 4; ++y) {
                const engine::Point p(static_cast<float>(x), static_cast<float>(y));
                Terrain* walked = nullptr;
                for (engine::Ref* object : *state->getAllTerrain()) {
                    if (static_cast<Terrain*>(object)->getLocation() == p) {
                        walked = static_cast<Terrain*>(object);
                        break;
                    }
                }
                ASSERT_EQ(state->ReturnTerrainWithLocation(p), walked) << after << " at " << x << "," << y;
            }
        }
    };
    std::mt19937 chance(11);
    auto grid = [&chance] { return static_cast<float>(std::uniform_int_distribution<int>(-4, 4)(chance)); };
    for (int round = 0; round < 200; ++round) {
        // One to four changes run before the look-ups, so the index has to catch up with a mixture
        // of them in one go. The test above looks after each single change.
        const int changes = std::uniform_int_distribution<int>(1, 4)(chance);
        for (int i = 0; i < changes; ++i) {
            engine::Array* cells = state->getAllTerrain();
            const int what = std::uniform_int_distribution<int>(0, 3)(chance);
            // The removal below draws from 0 to `count() - 2`, which needs at least two cells.
            // With fewer, the step appends instead.
            if (what <= 1 || cells->count() < 2) {
                addCell(grid(), grid());
            } else if (what == 2) {
                // The last cell is left out of the draw: with five cells the index is 0 to 3. A
                // removal followed by an append then restores the old count with different
                // contents, a change that comparing counts alone would miss.
                cells->removeObjectAtIndex(std::uniform_int_distribution<std::size_t>(0, cells->count() - 2)(chance));
            } else {
                static_cast<Terrain*>(cells->objectAtIndex(
                                          std::uniform_int_distribution<std::size_t>(0, cells->count() - 1)(chance)))
                    ->setLocation({grid(), grid()});
            }
        }
        agrees("a burst of changes");
    }
}

// A size code and the neighbours it covers, as offsets from the main cell. The main cell itself is
// not listed, hence the empty list for "1".
struct FootprintCase {
    const char* code;
    std::vector<engine::Point> offsets;
};

class Footprint : public ::testing::TestWithParam<FootprintCase> {};

TEST_P(Footprint, OffsetsInOrder)
{
    // Comparing vectors also compares the order, which the paired-cell look-up passes on to its
    // callers.
    EXPECT_EQ(SharedData::footprintOffsets(GetParam().code), GetParam().offsets);
}

// The unknown code "x" gives the same empty list as "1", so a building with an unrecognised size
// covers its main cell and nothing more.
INSTANTIATE_TEST_SUITE_P(Cases, Footprint,
                         ::testing::Values(FootprintCase{"1", {}}, FootprintCase{"2a", {{0, 1}}},
                                           FootprintCase{"2b", {{1, 0}}}, FootprintCase{"3a", {{1, 0}, {1, -1}}},
                                           FootprintCase{"3b", {{1, 0}, {0, 1}}},
                                           FootprintCase{"4", {{1, 0}, {0, 1}, {1, 1}}}, FootprintCase{"x", {}}));

TEST_F(CellsTest, PairedCellsSkipMissingOnes)
{
    Terrain* main = addCell(5, 5, 67); // size "4"
    Terrain* right = addCell(6, 5);
    Terrain* corner = addCell(6, 6);
    // The offsets of "4" lead from (5, 5) to (6, 5), (5, 6) and (6, 6). No cell exists at (5, 6),
    // so it is skipped without leaving a gap, and the other two keep the order of the offsets.
    engine::Array* paired = state->ReturnMyPairedTerrains(main);
    ASSERT_EQ(paired->count(), 2u);
    EXPECT_EQ(paired->objectAtIndex(0), right);
    EXPECT_EQ(paired->objectAtIndex(1), corner);
    EXPECT_EQ(state->getPairedTerrainFromLocation({5, 5})->count(), 2u);
    // A point without a cell and a null main cell both give an empty array rather than null, so a
    // caller can read the count straight away.
    EXPECT_EQ(state->getPairedTerrainFromLocation({9, 9})->count(), 0u);
    EXPECT_EQ(state->ReturnMyPairedTerrains(nullptr)->count(), 0u);
}

// `content` names the one thing placed on the cell and `blocks` says whether it stops a building.
// The test body turns the name into a setter call.
struct BlockCase {
    const char* content;
    bool blocks;
};

// CellsTest is already a gtest fixture, so the parameter is mixed in through WithParamInterface.
// TestWithParam would bring in a second Test base class.
class Blocking : public CellsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocking, ContentOfAFootprintCell)
{
    // This is the one cell in the registry. The main cell and the rest of the footprint are
    // missing and count as free, so the answer depends on this cell's content alone.
    Terrain* other = addCell(1, 0);
    const std::string content = GetParam().content;
    // A new case needs its own line here. A name that matches none of them leaves the cell empty,
    // just as "none" does.
    if (content == "type") other->setType(7);
    if (content == "road") other->setRoad(1);
    if (content == "tree") other->setTree(3);
    if (content == "landscape") other->setLandscape(2);
    if (content == "river") other->setRiver(1);
    if (content == "grass") other->setGrass(1);
    if (content == "water") other->setWater(1);
    if (content == "snow") other->setSnow(2);
    if (content == "expected") other->setExpectedType(7);
    // A size-"4" type at (0, 0) covers (1, 0).
    EXPECT_EQ(state->CheckPairedTerrainsWithLocation({0, 0}, 67), GetParam().blocks);
}

// Snow can be built over, and a type that is merely expected does not occupy its cell yet. The
// other contents block.
INSTANTIATE_TEST_SUITE_P(Cases, Blocking,
                         ::testing::Values(BlockCase{"none", false}, BlockCase{"type", true}, BlockCase{"road", true},
                                           BlockCase{"tree", true}, BlockCase{"landscape", true},
                                           BlockCase{"river", true}, BlockCase{"grass", true},
                                           BlockCase{"water", true}, BlockCase{"snow", false},
                                           BlockCase{"expected", false}));

TEST_F(CellsTest, FootprintOfMissingCellsIsFreeAndTypeZeroReadsTheMainCell)
{
    EXPECT_FALSE(state->CheckPairedTerrainsWithLocation({0, 0}, 67));
    Terrain* main = addCell(0, 0);
    // Passing type 0 below makes the check take the type from the main cell's expected type, here
    // 67, and therefore use the four-cell footprint.
    main->setExpectedType(67);
    addCell(0, 1)->setGrass(1);
    // The expected type's footprint reaches (0, 1), which holds grass.
    EXPECT_TRUE(state->CheckPairedTerrainsWithLocation({0, 0}, 0));
    // A one-cell type does not reach it.
    EXPECT_FALSE(state->CheckPairedTerrainsWithLocation({0, 0}, 7));
    // The main cell belongs to the checked area too: a tree on it stops even a one-cell building.
    main->setTree(1);
    EXPECT_TRUE(state->CheckPairedTerrainsWithLocation({0, 0}, 7));
}

TEST_F(CellsTest, VacancyCountsFinishedMainResidencesAndTheReservedBed)
{
    addResidence(0, 0, 4, 0);
    EXPECT_EQ(state->checkResidenceVacancy(), 4);
    // A mark in this array holds one bed back: 4 free beds become 3.
    state->getMarkResidenceSlotArray()->addObject(engine::Integer::create(0));
    EXPECT_EQ(state->checkResidenceVacancy(), 3);

    // The new array drops the first house, but the mark lives outside the cells and stays in
    // force.
    state->setAllTerrain(engine::Array::create());
    addResidence(0, 0, 4, 0, false);
    // The unfinished house offers no beds, and the mark is still subtracted: 0 - 1 = -1. The
    // result is not held at zero, so callers must expect a negative count.
    EXPECT_EQ(state->checkResidenceVacancy(), -1);
    state->getMarkResidenceSlotArray()->removeAllObjects();
    EXPECT_EQ(state->checkResidenceVacancy(), 0);
}

// The free-bed count reads a list of the city's residences: through any
// sequence of what a city does to its houses and their beds, it answers as
// the walk over every cell does.
TEST_F(CellsTest, VacancyAgreesWithAWalkOverTheCellsThroughEverySlotChange)
{
    // The reference count: slots minus residents over finished main residences, less one if any
    // mark is present. Several marks still cost one bed.
    auto walk = [this] {
        int free = 0;
        if (engine::Array* cells = state->getAllTerrain()) {
            for (engine::Ref* object : *cells) {
                auto* cell = engine::dynamicCast<Terrain>(object);
                if (cell && building::isResidence(cell->getType()) && cell->isMainCell() &&
                    cell->getBuildTimeCounter() >= cell->getBuildTime()) {
                    // A house without a bed dictionary has no residents, so its slots are free in
                    // full. The difference may be negative when more entries than slots were put
                    // in.
                    free += cell->getWorkerSlot() - (cell->getHumanSlot() ? static_cast<int>(cell->getHumanSlot()->count()) : 0);
                }
            }
        }
        engine::Array* mark = state->getMarkResidenceSlotArray();
        return mark && mark->count() > 0 ? free - 1 : free;
    };
    std::mt19937 chance(23);
    // Gives a number from 0 to n - 1, so n must be at least 1.
    auto pick = [&chance](int n) { return std::uniform_int_distribution<int>(0, n - 1)(chance); };
    auto anyCell = [&]() -> Terrain* {
        engine::Array* cells = state->getAllTerrain();
        if (!cells || cells->count() == 0) {
            return nullptr;
        }
        return static_cast<Terrain*>(cells->objectAtIndex(static_cast<std::size_t>(pick(static_cast<int>(cells->count())))));
    };
    auto newResidence = [&](bool finished) {
        Terrain* cell = Terrain::create();
        cell->setType(1001 + pick(3));
        cell->setWorkerSlot(1 + pick(6));
        cell->setBuildTime(100);
        cell->setBuildTimeCounter(finished ? 100 : 0);
        // Draws between none and a full house. With 4 slots the draw is 0 to 4, and a draw of 3
        // fills beds 2, 1 and 0.
        for (int i = pick(cell->getWorkerSlot() + 1); i > 0; --i) {
            cell->addResident(Human::create(), i - 1);
        }
        return cell;
    };
    // The position of a name is the number of its case in the switch below, with the last one
    // falling to `default`. A new case has to be added in both places, since the length of this
    // list also bounds the draw.
    const char* const names[] = {"a house built",       "construction done",  "a move-in",       "a move-out",
                                 "a house retyped",      "a house demolished", "a cell removed",  "an upgrade",
                                 "a cell paired",        "a cell unpaired",    "beds cleared",    "slots replaced",
                                 "a cell replaced",      "cells exchanged",    "a cell inserted", "a bed reserved",
                                 "the reserve released", "a city loaded",      "the city cleared"};
    for (int step = 0; step < 3000; ++step) {
        const int what = pick(static_cast<int>(std::size(names)));
        // Null when the city has no array or an empty one, which is why the cases that need a cell
        // test it first.
        Terrain* cell = anyCell();
        engine::Array* cells = state->getAllTerrain();
        switch (what) {
        case 0: SharedData::addTerrainToAllTerrainArray(newResidence(pick(2) == 0)); break;
        case 1: if (cell) cell->setBuildTimeCounter(cell->getBuildTime()); break;
        case 2:
            if (cell && cell->getHumanSlot()) {
                // The resident goes straight into the dictionary, past the cell's own methods, so
                // a kept count must notice this too. Key 7 can exceed the slots of a small house;
                // both counts simply take the entry.
                cell->getHumanSlot()->setObject(Human::create(), pick(8));
            }
            break;
        case 3: if (cell && cell->getHumanSlot()) cell->clearSlot(pick(8)); break;
        // Type 7 is no residence and 1002 is, so a cell can drop out of the housing total and come
        // back with its beds unchanged.
        case 4: if (cell) cell->setType(pick(2) == 0 ? 7 : 1002); break;
        case 5: if (cell) cell->setType(0); break;
        case 6: if (cell) cells->removeObject(cell); break;
        case 7: if (cell) cell->setWorkerSlot(cell->getWorkerSlot() + 1 + pick(3)); break;
        // A cell paired with another is no longer a main cell and its beds stop counting. The next
        // case undoes this with NO_LOCATION.
        case 8: if (cell) cell->setPairedTerrain({0, 0}); break;
        case 9: if (cell) cell->setPairedTerrain(Terrain::NO_LOCATION); break;
        case 10: if (cell && cell->getHumanSlot()) cell->getHumanSlot()->removeAllObjects(); break;
        case 11: if (cell) cell->setHumanSlot(pick(3) == 0 ? nullptr : newResidence(true)->getHumanSlot()); break;
        case 12:
            if (cell) {
                cells->replaceObjectAtIndex(cells->indexOfObject(cell), newResidence(true));
            }
            break;
        case 13:
            if (cells && cells->count() > 1) {
                // The drawn index may be 0 as well, which exchanges a cell with itself. No
                // exchange may alter the total.
                cells->exchangeObjectAtIndex(0, static_cast<std::size_t>(pick(static_cast<int>(cells->count()))));
            }
            break;
        case 14:
            if (cells) {
                // The extra 1 lets the index equal the count, which inserts at the end and also
                // works on an empty array.
                cells->insertObject(newResidence(true), static_cast<std::size_t>(pick(static_cast<int>(cells->count()) + 1)));
            }
            break;
        case 15: state->getMarkResidenceSlotArray()->addObject(engine::Integer::create(pick(3))); break;
        case 16: state->getMarkResidenceSlotArray()->removeAllObjects(); break;
        case 17: {
            engine::Array* loaded = engine::Array::create();
            for (int i = pick(6); i > 0; --i) {
                loaded->addObject(newResidence(pick(2) == 0));
            }
            // The whole array is replaced at once, as opposed to cells coming and going, so
            // anything remembered about the old array has to be dropped.
            state->setAllTerrain(loaded);
            break;
        }
        default: state->setAllTerrain(pick(2) == 0 ? nullptr : engine::Array::create()); break;
        }
        // The assertion ends the test at the first difference, because later steps build on the
        // same city and would only repeat it.
        ASSERT_EQ(state->checkResidenceVacancy(), walk()) << "after " << names[what] << " (step " << step << ")";
        if (step % 100 == 99) {
            // Empties the pool after steps 99, 199 and so on, so temporary objects do not pile up
            // over 3000 steps. The local pointers are not used after this point; the next step
            // fetches them anew.
            engine::AutoreleasePool::current().drain();
        }
    }
}

TEST_F(CellsTest, PopulationAndTownStats)
{
    addResidence(0, 0, 4, 3);
    addResidence(3, 0, 6, 1);
    Terrain* second = addResidence(4, 0, 6, 0);
    // Pairing makes this the second cell of the house at (3, 0). Its 6 slots repeat those of the
    // main cell and must not be added again.
    second->setPairedTerrain({3, 0});
    Terrain* work = addCell(8, 8, 7);
    engine::Dictionary* workers = engine::Dictionary::create();
    workers->setObject(Human::create(), 0);
    // A worker sits in a human slot like a resident, but type 7 is no residence, so the population
    // stays 3 + 1 = 4.
    work->setHumanSlot(workers);

    EXPECT_EQ(state->getTotalPopulation(), 4);
    engine::Array* stats = state->getTownStatsInfo();
    ASSERT_EQ(stats->count(), 3u);
    auto at = [&](std::size_t i) { return engine::dynamicCast<engine::Integer>(stats->objectAtIndex(i))->getValue(); };
    // The first two values are the 4 residents and the 4 + 6 = 10 beds; the third equals the
    // number of main residences here. The vacancy below is 10 - 4 = 6.
    EXPECT_EQ(at(0), 4);
    EXPECT_EQ(at(1), 10);
    EXPECT_EQ(at(2), 2);
    EXPECT_EQ(state->checkResidenceVacancy(), 6);

    state->setAllTerrain(nullptr);
    EXPECT_EQ(state->getTotalPopulation(), 0);
    EXPECT_EQ(state->checkResidenceVacancy(), 0);
}

TEST(SharedDataCells, GridToWorld)
{
    EXPECT_EQ(SharedData::convertGridToWorldPos({0, 0}), engine::Point(0, 0));
    EXPECT_EQ(SharedData::convertGridToWorldPos({1, 0}), engine::Point(60, 30));
    EXPECT_EQ(SharedData::convertGridToWorldPos({0, 1}), engine::Point(-60, 30));
    // A step in x adds (60, 30) and a step in y adds (-60, 30). For (2, 3) that makes 120 - 180 =
    // -60 across and 60 + 90 = 150 up.
    EXPECT_EQ(SharedData::convertGridToWorldPos({2, 3}), engine::Point(-60, 150));
}

struct PolygonCase {
    engine::Point point;
    bool inside;
};

class Polygon : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(Polygon, EvenOddRule)
{
    // The diamond of the cell at the origin.
    const std::vector<engine::Point> diamond = {{0, 30}, {60, 0}, {0, -30}, {-60, 0}};
    EXPECT_EQ(SharedData::pointInPolygon(diamond, GetParam().point), GetParam().inside);
}

// The point (59, 10) lies within the diamond's bounding box but outside its slanted edge: 59/60 +
// 10/30 is more than 1. For (-30, -10) the sum is about 0.83, so it is inside.
INSTANTIATE_TEST_SUITE_P(Cases, Polygon,
                         ::testing::Values(PolygonCase{{0, 0}, true}, PolygonCase{{50, 0}, true},
                                           PolygonCase{{59, 10}, false}, PolygonCase{{0, 31}, false},
                                           PolygonCase{{-30, -10}, true}, PolygonCase{{100, 100}, false}));

TEST(SharedDataCells, EmptyPolygonHoldsNothing)
{
    EXPECT_FALSE(SharedData::pointInPolygon({}, {0, 0}));
}

struct MarginCase {
    float scale;
    engine::Point margin;
};

class Margins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(Margins, ByZoom)
{
    EXPECT_EQ(SharedData::visibilityMargins(GetParam().scale), GetParam().margin);
}

INSTANTIATE_TEST_SUITE_P(Cases, Margins,
                         ::testing::Values(MarginCase{0.5f, {90, 70}}, MarginCase{0.99f, {90, 70}},
                                           MarginCase{1.0f, {190, 170}}, MarginCase{1.49f, {190, 170}},
                                           MarginCase{1.5f, {370, 500}}, MarginCase{2.5f, {370, 500}},
                                           MarginCase{0.25f, {370, 500}}, MarginCase{2.6f, {750, 960}},
                                           MarginCase{4.0f, {750, 960}}));

TEST_F(CellsTest, BuiltFlagsByType)
{
    const std::pair<int, bool (SharedData::*)() const> flags[] = {
        {8, &SharedData::getIsBankBuild},          {23, &SharedData::getStoreHeartPress},
        {32, &SharedData::getIsGreenHouseBuilt},   {34, &SharedData::getIsHotelBuilt},
        {44, &SharedData::getIsNurseryBuilt},      {57, &SharedData::getIsFlowerShopBuilt},
        {72, &SharedData::getIsSchMagicBuilt},     {80, &SharedData::getIsConcertHallBuilt},
        {93, &SharedData::getIsBeachHouseBuilt},   {95, &SharedData::getIsSecretHideoutBuilt},
        {102, &SharedData::getIsDockBuilt},        {108, &SharedData::getIsOutdoorStageBuilt}};
    // Type 7 has no flag among these, so setting it must leave the first check of each getter
    // false.
    state->setBuiltFlagForType(7);
    for (const auto& [type, getter] : flags) {
        // The flags pile up as the loop runs. Checking for false just before setting therefore
        // also proves that no earlier type raised this flag by mistake.
        EXPECT_FALSE((state->*getter)()) << type;
        state->setBuiltFlagForType(type);
        EXPECT_TRUE((state->*getter)()) << type;
    }
}

} // namespace
