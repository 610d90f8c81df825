// Taking what stands on a cell in hand to move it, as the building page's
// MOVE (and the paint page's) asks it: the content marked as expected, the
// map's move mode, and the place chosen as the preview's and the move's
// origin. No screen is built: cells on a world layer and the game state.

#include "BareCellSupport.h"

#include "city/BuildingActionRules.h"
#include "city/BuildingAdjustment.h"

#include <string>

namespace {

class MoveRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        game->setBuildingAdjustment(adjustment::kIdle);
        game->setLocation({0, 0});
        game->setLocationToMove({0, 0});
    }
};

// Every kind of content, first match wins; only the building page moves
// snow.
struct MoveCase {
    const char* name;
    void (*lay)(Terrain*);
    int (*expected)(const Terrain*);
    int expectedValue;
    int mode; // 0: nothing moves
    bool snowMoves;
};

class MoveContentTest : public MoveRulesTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveContentTest, MarksTheExpectedContentSetsTheModeAndChoosesThePlace)
{
    const MoveCase& c = GetParam();
    Terrain* cell = cellAt(20, 20);
    c.lay(cell);
    EXPECT_EQ(BuildingActionRules::beginMove(*game, cell, c.snowMoves), c.mode);
    EXPECT_EQ(c.expected(cell), c.expectedValue);
    EXPECT_EQ(game->getBuildingAdjustment(), c.mode ? c.mode : adjustment::kIdle) << "no mode: the city stays idle";
    // Chosen even when nothing moves: the page still prepares the preview.
    EXPECT_EQ(game->getLocation(), engine::Point(20, 20));
    EXPECT_EQ(game->getLocationToMove(), engine::Point(20, 20));
}

INSTANTIATE_TEST_SUITE_P(
    Contents, MoveContentTest,
    ::testing::Values(
        MoveCase{"workplace", [](Terrain* t) { t->setType(6); }, [](const Terrain* t) { return t->getExpectedType(); }, 6,
                 adjustment::kMoveBuilding, true},
        // A building on decor moves as the building.
        MoveCase{"buildingBeforeDecor", [](Terrain* t) { t->changeLandScape(1); t->setType(1001); },
                 [](const Terrain* t) { return t->getExpectedType(); }, 1001, adjustment::kMoveBuilding, true},
        MoveCase{"decor", [](Terrain* t) { t->changeLandScape(1); }, [](const Terrain* t) { return t->getExpectedLandscape(); }, 1,
                 adjustment::kMoveDecor, true},
        MoveCase{"tree", [](Terrain* t) { t->changeTree(4); }, [](const Terrain* t) { return t->getExpectedTree(); }, 4,
                 adjustment::kMoveTree, true},
        MoveCase{"road", [](Terrain* t) { t->AddRoadWithReplacement(false, false); },
                 [](const Terrain* t) { return t->getExpectedRoad(); }, 1, adjustment::kMoveRoad, true},
        MoveCase{"river", [](Terrain* t) { t->AddRiverWithReplacement(false, false); },
                 [](const Terrain* t) { return t->getExpectedRiver(); }, 1, adjustment::kMoveRiver, true},
        MoveCase{"grass", [](Terrain* t) { t->addGrassTerrain(false); }, [](const Terrain* t) { return t->getExpectedGrass(); }, 1,
                 adjustment::kMoveGrass, true},
        MoveCase{"water", [](Terrain* t) { t->addWaterTerrain(false); }, [](const Terrain* t) { return t->getExpectedWater(); }, 1,
                 adjustment::kMoveWater, true},
        MoveCase{"snow", [](Terrain* t) { t->addSnowTerrain(false, 2); }, [](const Terrain* t) { return t->getExpectedSnow(); }, 2,
                 adjustment::kMoveSnow, true},
        MoveCase{"snowOnThePaintPage", [](Terrain* t) { t->addSnowTerrain(false, 2); },
                 [](const Terrain* t) { return t->getExpectedSnow(); }, 0, 0, false},
        MoveCase{"bareCell", [](Terrain*) {}, [](const Terrain* t) { return t->getExpectedType(); }, 0, 0, true}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(MoveRulesTest, WithoutACellNothingIsChosen)
{
    EXPECT_EQ(BuildingActionRules::beginMove(*game, nullptr, true), 0);
    EXPECT_EQ(game->getBuildingAdjustment(), adjustment::kIdle);
    EXPECT_EQ(game->getLocation(), engine::Point(0, 0));
    EXPECT_EQ(game->getLocationToMove(), engine::Point(0, 0));
}

} // namespace
