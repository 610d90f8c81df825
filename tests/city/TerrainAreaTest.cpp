// The ring of placeholders around active land: growth by footprint, shrink
// after a delete, and the cases that must leave cells alone.

#include "city/BareCellSupport.h"

#include <set>
#include <utility>

namespace {

class TerrainAreaTest : public barecell::CellTest {};

// Reduces the cells to whole-number coordinate pairs, so two rings compare without regard to their
// order in the city array. A set keeps one of two equal pairs, so duplicate cells show only in
// cellCount().
std::set<std::pair<int, int>> locations(engine::Array* cells)
{
    std::set<std::pair<int, int>> out;
    for (engine::Ref* object : *cells) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        out.insert({static_cast<int>(cell->getLocation().x), static_cast<int>(cell->getLocation().y)});
    }
    return out;
}

// Both ends of each range are included: square(-2, 2, -2, 2) gives 5 x 5 = 25 pairs.
std::set<std::pair<int, int>> square(int iMin, int iMax, int jMin, int jMax)
{
    std::set<std::pair<int, int>> out;
    for (int i = iMin; i <= iMax; ++i) {
        for (int j = jMin; j <= jMax; ++j) {
            out.insert({i, j});
        }
    }
    return out;
}

TEST_F(TerrainAreaTest, growthFillsTheWindowOfTheFootprint)
{
    struct Case {
        int type;
        int iMax, jMin, jMax;
    } cases[] = {
        {0, 2, -2, 2},    // no building
        {1001, 2, -2, 2}, // "1"
        {1002, 2, -2, 3}, // "2a"
        {59, 3, -2, 2},   // "2b"
        {36, 3, -3, 2},   // "3a"
        {69, 3, -2, 3},   // "3b"
        {67, 3, -2, 3},   // "4"
    };
    for (const Case& c : cases) {
        // A fresh city array and an emptied layer, or the ring of the previous type would be
        // counted with this one.
        game->setAllTerrain(engine::Array::create());
        world->removeAllChildren();
        Terrain* cell = cellAt(0, 0);
        cell->setType(c.type);
        cell->setBuildableTerrain();
        // Type 59, for example, must fill -2..3 by -2..2, which is 6 x 5 = 30 cells.
        EXPECT_EQ(locations(game->getAllTerrain()), square(-2, c.iMax, c.jMin, c.jMax)) << c.type;
        EXPECT_EQ(cell->getStatus(), 2);
        EXPECT_FALSE(cell->isEmptyTerrain());
        EXPECT_EQ(static_cast<int>(world->getChildrenCount()), cellCount()) << "each holder on the world layer";
        Terrain* corner = find(-2, -2);
        ASSERT_NE(corner, nullptr);
        EXPECT_TRUE(corner->isEmptyTerrain());
        EXPECT_EQ(corner->getHolder()->getZOrder(), SharedData::calculateTerrainZIndex(corner));
    }
}

TEST_F(TerrainAreaTest, growthAddsOnlyMissingCellsAndStopsAtSecondaryCells)
{
    cellAt(0, 0)->setBuildableTerrain();
    EXPECT_EQ(cellCount(), 25);
    // The first ring covers -2..2. Growing from (1, 0) needs -1..3, so the column i = 3 with its
    // five cells is the missing part: 25 + 5 = 30.
    find(1, 0)->setBuildableTerrain();
    EXPECT_EQ(cellCount(), 30) << "one new column";

    Terrain* secondary = find(-2, 2);
    // The pair makes (-2, 2) a secondary cell. It still turns active, but the ring that its place
    // at the corner would otherwise call for is not added.
    secondary->AddPairBuilding({-3, 2});
    secondary->setBuildableTerrain();
    EXPECT_EQ(cellCount(), 30);
    EXPECT_EQ(secondary->getStatus(), 2);
}

TEST_F(TerrainAreaTest, whileLoadingNothingGrows)
{
    game->setLoadGame(true);
    Terrain* cell = cellAt(0, 0);
    cell->setBuildableTerrain();
    EXPECT_EQ(cellCount(), 1);
    EXPECT_EQ(cell->getStatus(), 0);
    game->setLoadGame(false);
}

TEST_F(TerrainAreaTest, aCellWithoutAHolderGrowsNothingIntoTheCity)
{
    Terrain* cell = Terrain::create();
    SharedData::addTerrainToAllTerrainArray(cell);
    cell->setBuildableTerrain();
    EXPECT_EQ(cellCount(), 1);
    EXPECT_EQ(cell->getStatus(), 2);
}

TEST_F(TerrainAreaTest, shrinkRemovesTheLoneRingAndTheCellButKeepsWhatOtherLandNeeds)
{
    Terrain* lone = cellAt(0, 0);
    lone->setBuildableTerrain();
    // The cell is emptied first and the ring reset after. With no other active land near, the 25
    // cells go, the emptied one included.
    lone->DeleteCurrentTerrain();
    lone->resetBuildableTerrain(0);
    EXPECT_EQ(cellCount(), 0);
    EXPECT_EQ(lone->getHolder()->getParent(), nullptr);

    Terrain* a = cellAt(0, 0);
    a->setBuildableTerrain();
    Terrain* b = find(2, 0);
    b->setBuildableTerrain();
    // Status 1 (from a save) holds its ring as active land does.
    b->setStatus(1);
    a->DeleteCurrentTerrain();
    a->resetBuildableTerrain(0);
    // The land at (2, 0) needs 0..4 by -2..2, so just the columns -2 and -1 go. The deleted cell
    // at (0, 0) lies inside that window and stays as a placeholder.
    std::set<std::pair<int, int>> kept = square(0, 4, -2, 2);
    EXPECT_EQ(locations(game->getAllTerrain()), kept)
        << "everything within two cells of the other land stays, the deleted cell too";
    EXPECT_TRUE(a->isEmptyTerrain());
}

TEST_F(TerrainAreaTest, shrinkAfterABuildingUsesItsFootprintWindow)
{
    Terrain* hall = commitBuilding(67, 0, 0, 0);
    hall->setBuildableTerrain();
    // Type 67 fills -2..3 both ways, 6 x 6 = 36 cells, and the deletion must clear that same wider
    // window.
    EXPECT_EQ(cellCount(), 36);
    game->setBuildingAdjustment(Terrain::DELETE_MODE);
    hall->DeleteTerrain();
    EXPECT_EQ(cellCount(), 0);
    EXPECT_EQ(static_cast<int>(world->getChildrenCount()), 0);
}

} // namespace
