// A cell's holder, its sprites by status and content, z order, culling,
// and the operations that must do nothing on a cell not drawn yet.

#include "city/SteppedCellSupport.h"

namespace {

using CellTest = barecell::SteppedCellTest;

// Checks what a cell shows for its stored state, and how season, paint, touch and the view change
// it. cellAt gives a cell already on the world layer. Other tests create a Terrain, set its fields
// and only then call CreateTerrain, which builds the holder and draws from those fields, and they
// attach the holder themselves where they need it in the world. Season and login are shared by the
// whole game, so tests set them before drawing the cell that depends on them.
TEST_F(CellTest, aPlaceholderShowsOnlyItsOutlineAtItsGridPosition)
{
    Terrain* cell = cellAt(2, -1);
    engine::Node* holder = cell->getHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getParent(), world);
    // The grid is slanted: x is 60 * 2 - 60 * (-1) = 180 and y is 30 * 2 + 30 * (-1) = 30.
    EXPECT_EQ(holder->getPosition(), engine::Point(60 * 2 + 60, 60 - 30));
    EXPECT_EQ(picture(cell->getTerrain()), "GroundTileBig.png");
    EXPECT_EQ(picture(cell->getSelectionSquare()), "SelectionSquare.png");
    EXPECT_EQ(picture(cell->getSelectionFill()), "SelectionSquareFill.png");
    EXPECT_EQ(picture(cell->getFloor()), "GroundTileBig_1.png");
    EXPECT_FALSE(cell->getTerrain()->isVisible());
    EXPECT_FALSE(cell->getFloor()->isVisible());
    EXPECT_TRUE(cell->getSelectionSquare()->isVisible());
    // 51 of 255 makes the outline one fifth opaque. The fill is present but fully clear until a
    // touch lights it.
    EXPECT_EQ(cell->getSelectionSquare()->getOpacity(), 51);
    EXPECT_EQ(cell->getSelectionFill()->getOpacity(), 0);
    EXPECT_TRUE(cell->isEmptyTerrain());
    EXPECT_EQ(cell->getStatus(), 0);
}

TEST_F(CellTest, savedStatusesDrawAsPlaceholderOrActiveLand)
{
    struct Case {
        int status;
        bool ground;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        Terrain* cell = Terrain::create();
        // These cells are neither registered nor added to the world, so every round can use the
        // same grid point.
        cell->setLocation({5, 5});
        cell->setStatus(c.status);
        cell->CreateTerrain();
        EXPECT_EQ(cell->getTerrain()->isVisible(), c.ground) << c.status;
        EXPECT_EQ(cell->getFloor()->isVisible(), c.ground) << c.status;
        EXPECT_EQ(cell->getSelectionSquare()->isVisible(), !c.ground) << c.status;
        EXPECT_EQ(cell->isEmptyTerrain(), !c.ground) << c.status;
        EXPECT_EQ(cell->getStatus(), c.status) << "drawing keeps the saved status";
    }
}

TEST_F(CellTest, winterDrawsTheWinterFloor)
{
    // The season must be set before the cell is made, because the floor keeps the picture of the
    // season it was drawn in.
    game->setCurrentSeason(4);
    EXPECT_EQ(picture(cellAt(0, 0)->getFloor()), "GroundTileBig_2.png");
}

TEST_F(CellTest, aSavedBuildingIsDrawnFinishedOnItsCells)
{
    // A size-"4" Town Hall saved finished: main cell and three secondary cells.
    auto saved = [&](float x, float y) {
        Terrain* cell = Terrain::create();
        cell->setLocation({x, y});
        cell->setType(67);
        cell->setStatus(2);
        // Only the secondary cells get a paired point. It leads to the main cell, which alone
        // carries the building's picture.
        if (x != 0 || y != 0) {
            cell->setPairedTerrain({0, 0});
        }
        SharedData::addTerrainToAllTerrainArray(cell);
        return cell;
    };
    Terrain* main = saved(0, 0);
    std::vector<Terrain*> others = {saved(1, 0), saved(0, 1), saved(1, 1)};
    main->CreateTerrain();
    world->addChild(main->getHolder(), SharedData::calculateTerrainZIndex(main));
    for (Terrain* cell : others) {
        cell->CreateTerrain();
        world->addChild(cell->getHolder(), SharedData::calculateTerrainZIndex(cell));
    }
    ASSERT_NE(main->getBuilding(), nullptr);
    EXPECT_EQ(picture(main->getBuilding()), "Town Hall.png");
    // The anchor is the middle of the lower edge, so -71 is where the picture's bottom lies, below
    // the cell's own origin.
    EXPECT_EQ(main->getBuilding()->getPosition(), engine::Point(0, -71));
    EXPECT_EQ(main->getBuilding()->getAnchorPoint(), engine::Point(0.5f, 0));
    EXPECT_EQ(main->getBuilding()->getZOrder(), 2);
    EXPECT_FALSE(main->isEmptyTerrain());
    // Secondary cells have no picture of their own, yet they count as occupied and still show
    // their ground.
    for (Terrain* cell : others) {
        EXPECT_EQ(cell->getBuilding(), nullptr);
        EXPECT_TRUE(cell->getIsPairedCell());
        EXPECT_FALSE(cell->isEmptyTerrain());
        EXPECT_TRUE(cell->getTerrain()->isVisible());
    }
    EXPECT_EQ(SharedData::calculateTerrainZIndex(main), 0 - 0 - 5);
}

TEST_F(CellTest, residencesCarryTheirPaintLayersAndRoadGroundTypesTheirGround)
{
    Terrain* house = commitBuilding(1101, 0, 0, 0);
    ASSERT_NE(house->getBuildingOverlay1(), nullptr);
    EXPECT_EQ(picture(house->getBuildingOverlay1()), "Astroglass Bungalow_Layer1.png");
    EXPECT_EQ(picture(house->getBuildingOverlay2()), "Astroglass Bungalow_Layer2.png");
    EXPECT_FALSE(house->getBuildingOverlay1()->isVisible()) << "white is unpainted";
    EXPECT_EQ(picture(house->getTerrain()), "GroundTileRoad.png");
    EXPECT_FALSE(house->getFloor()->isVisible()) << "\"Use Terrain Tile?\" is NO";

    house->paintResidence();
    // The test names no fixed colour. It checks that the layer wears the colour the cell has
    // stored, so the two cannot drift apart.
    EXPECT_TRUE(house->getBuildingOverlay1()->isVisible());
    EXPECT_EQ(house->getBuildingOverlay1()->getColor(), house->getOverlay1Color());
    EXPECT_EQ(game->getTotalPaintClick(), 1);
    house->resetResidencePaint();
    EXPECT_FALSE(house->getBuildingOverlay2()->isVisible());
    EXPECT_EQ(house->getOverlay2Color(), engine::Color3B(255, 255, 255));
}

TEST_F(CellTest, winterArtAndTheOnlineTownHall)
{
    struct Case {
        int type;
        int season;
        bool online;
        const char* picture;
    } cases[] = {
        {1001, 3, false, "Pod Cottage.png"},
        {1001, 4, false, "Pod Cottage_winter.png"},
        {67, 3, false, "Town Hall.png"},
        {67, 3, true, "TownHall_Online.png"},
        {67, 4, false, "Town Hall_winter.png"},
        {1104, 4, false, "Igloo_Replacement.png"},
        {3, 4, false, "Tidewater Tank.png"},
    };
    float x = 0;
    // The seasonal name is mostly the plain one with "_winter" added, but type 1104 has its own
    // winter picture and type 3 keeps its plain one.
    for (const Case& c : cases) {
        game->setCurrentSeason(c.season);
        // The login flag lives in shared settings and outlasts a cell, so each round sets it anew.
        // The last case leaves it false.
        engine::UserDefault::getInstance().setBoolForKey("isLoggedIn", c.online);
        Terrain* cell = commitBuilding(c.type, x, 0, 0);
        x += 10;
        EXPECT_EQ(cell->getBuildingImageName(), c.picture) << c.type << " " << c.season;
    }
}

TEST_F(CellTest, flippingMirrorsAllButTwoCellBuildings)
{
    Terrain* single = commitBuilding(1001, 0, 0, 0);
    single->flipOrSetBuilding(true);
    EXPECT_TRUE(single->getIsFlipped());
    EXPECT_EQ(single->getBuilding()->getScaleX(), -1.0f);
    // The paint layers must flip with the building, or the colour would no longer lie on its
    // walls.
    EXPECT_EQ(single->getBuildingOverlay1()->getScaleX(), -1.0f);
    single->flipOrSetBuilding(true);
    EXPECT_EQ(single->getBuilding()->getScaleX(), 1.0f);

    Terrain* duplex = commitBuilding(1002, 10, 0, 0); // size "2a"
    // Mirroring swaps the two grid directions on screen. A building on (0, 0) and (0, 1) would
    // then appear to cover (1, 0), which is not its land.
    duplex->flipOrSetBuilding(true);
    EXPECT_FALSE(duplex->getIsFlipped());
    EXPECT_EQ(duplex->getBuilding()->getScaleX(), 1.0f);
}

TEST_F(CellTest, zOrderFollowsTheScreenAndTheFootprint)
{
    struct Case {
        int type;
        int less;
    } cases[] = {{1001, 0}, {59, 1}, {69, 3}, {67, 5}, {1002, 0}};
    for (const Case& c : cases) {
        Terrain* cell = Terrain::createWithNumber({3, 4});
        const int plain = SharedData::calculateTerrainZIndex(cell);
        // Depth is the grid y minus the holder's height on screen: for (3, 4) that is 4 - 210 =
        // -206. A larger footprint lowers it further, so type 67 gets -211.
        EXPECT_EQ(plain, static_cast<int>(4 - (30 * 3 + 30 * 4)));
        cell->setType(c.type);
        EXPECT_EQ(SharedData::calculateTerrainZIndex(cell), plain - c.less) << c.type;
    }
    // Lower on the screen draws over what stands above.
    EXPECT_GT(SharedData::calculateTerrainZIndex(cellAt(0, -1)), SharedData::calculateTerrainZIndex(cellAt(0, 0)));
}

TEST_F(CellTest, cullingKeepsCellsWithinTheZoomsMarginAroundTheWindow)
{
    // At scale 1 the margins are (190, 170) around the 320 x 480 window.
    struct Case {
        engine::Point layerPosition;
        float scale;
        bool visible;
    } cases[] = {
        {{100, 100}, 1.0f, true},
        {{-189, 100}, 1.0f, true},
        {{-191, 100}, 1.0f, false},
        {{100, 480 + 169}, 1.0f, true},
        {{100, 480 + 171}, 1.0f, false},
        {{-191, 100}, 0.25f, true}, // (370, 500)
        {{-371, 100}, 0.25f, false},
        {{-91, 100}, 0.5f, false}, // (90, 70)
    };
    // This cell's holder is at the layer's origin, so the layer position is the point being
    // tested. At scale 1, x = -189 is within the 190 margin and -191 is not, though -191 passes at
    // 0.25, where the margin is 370. Margins do not follow the scale steadily: the one at 0.5 is
    // smaller than the one at 1.
    Terrain* cell = cellAt(0, 0);
    for (const Case& c : cases) {
        world->setPosition(c.layerPosition);
        game->updateTerrainVisibilityAccordingTo(c.scale);
        EXPECT_EQ(cell->getHolder()->isVisible(), c.visible) << c.layerPosition.x << "," << c.layerPosition.y;
    }
    game->hideAllTerrain();
    EXPECT_FALSE(cell->getHolder()->isVisible());
    // The last case left the cell out of range, so this also shows that showAllTerrain ignores
    // position.
    game->showAllTerrain();
    EXPECT_TRUE(cell->getHolder()->isVisible());

    // Each cell by its own holder's parent, in whatever order the cells
    // come: in the world layer, under a layer far off, in none, in the world
    // layer again.
    world->setPosition({100, 100});
    engine::Node* away = engine::Node::create();
    away->setPosition({-2000, 0});
    Terrain* moved = cellAt(1, 0);
    Terrain* loose = cellAt(0, 1);
    Terrain* last = cellAt(1, 1);
    moved->getHolder()->removeFromParentAndCleanup(false);
    away->addChild(moved->getHolder());
    loose->getHolder()->removeFromParentAndCleanup(false);
    // The moved cell is at 60 - 2000 = -1940, far outside. The loose one has only its own (-60,
    // 30), which is within the margin. The last one comes after both and must use the world
    // layer's place, not one remembered from an earlier cell.
    game->updateTerrainVisibilityAccordingTo(1.0f);
    EXPECT_TRUE(cell->getHolder()->isVisible());
    EXPECT_FALSE(moved->getHolder()->isVisible()) << "its own parent's place";
    EXPECT_TRUE(loose->getHolder()->isVisible()) << "its place alone";
    EXPECT_TRUE(last->getHolder()->isVisible()) << "the world layer's place again";
}

TEST_F(CellTest, aCellNotDrawnYetTakesEveryHolderCallAsANoOp)
{
    // CreateTerrain is never called here, so the holder stays null and each call below has to cope
    // with that.
    Terrain* cell = Terrain::create();
    cell->setLocation({4, 4});
    cell->setType(1001);
    SharedData::addTerrainToAllTerrainArray(cell);
    cell->setVisibility(false);
    cell->setGroundImage(Terrain::ROAD_GROUND);
    cell->removeHolderChild(Terrain::ROAD_TAG);
    cell->runBuildingSelectedAnimation();
    cell->addShadow(nullptr);
    cell->removeShadow();
    cell->flipOrSetBuilding(true);
    cell->runBuildingConstructionAnimation();
    cell->removeConstructionImage();
    cell->updateBuildingSprite();
    cell->paintResidence();
    cell->resetResidencePaint();
    // With a build time set, the next three calls meet a cell that still has construction to do.
    cell->setBuildTime(10);
    cell->AddBuilding();
    cell->CountDownTimer();
    cell->minusOfflineTiming(5, true);
    EXPECT_EQ(cell->getHolder(), nullptr);
    EXPECT_EQ(cell->getWorldLayer(), nullptr);
    EXPECT_FALSE(cell->isEmptyTerrain()) << "an undrawn cell goes by its status";
    // The stored data is cleared even though there is nothing on screen to remove.
    cell->DeleteTerrain();
    EXPECT_EQ(cell->getType(), 0);
    EXPECT_EQ(cell->getStatus(), 0);
    // Runs the clock after the deletion, so any timer the calls above had started would go off
    // here.
    step(2);
}

TEST_F(CellTest, touchFeedbackFlashesTheSquareOfAnEmptyCellAndTheContentOfAnother)
{
    Terrain* empty = cellAt(0, 0);
    empty->runBuildingSelectedAnimation();
    EXPECT_TRUE(empty->getSelectionFill()->isVisible());
    EXPECT_EQ(empty->getSelectionFill()->getOpacity(), 51);
    step(0.7);
    EXPECT_FALSE(empty->getSelectionFill()->isVisible());
    EXPECT_EQ(empty->getSelectionFill()->getOpacity(), 0);

    Terrain* house = commitBuilding(1001, 5, 5, 0);
    house->runBuildingSelectedAnimation();
    // The tint is read at 0.3 s, while the flash is on, and again at 0.65 s, when the building
    // must be back to plain white.
    step(0.3);
    EXPECT_EQ(house->getBuilding()->getColor(), engine::Color3B(255, 100, 255));
    step(0.35);
    EXPECT_EQ(house->getBuilding()->getColor(), engine::Color3B(255, 255, 255));
}

} // namespace
