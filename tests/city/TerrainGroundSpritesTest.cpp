// A cell's ground, floor and selection outline and fill are made when first
// shown or asked for: what a drawn cell holds, and that a sprite made late
// looks and draws exactly as one made with its holder.

#include "city/BareCellSupport.h"

#include "ui/PixelatedSprite.h"

#include <vector>

namespace {

class GroundSpritesTest : public barecell::CellTest {};

std::vector<std::string> pictures(const engine::Node* holder)
{
    std::vector<std::string> names;
    for (const engine::Node* child : holder->getChildren()) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        names.push_back(sprite ? sprite->getPictureName() : std::string());
    }
    return names;
}

Terrain* drawnCell(engine::Node* world, engine::Point at, int status)
{
    Terrain* cell = Terrain::create();
    cell->setLocation(at);
    cell->setStatus(status);
    cell->CreateTerrain();
    world->addChild(cell->getHolder(), SharedData::calculateTerrainZIndex(cell));
    SharedData::addTerrainToAllTerrainArray(cell);
    return cell;
}

TEST_F(GroundSpritesTest, aDrawnCellMakesOnlyTheGroundSpritesItShowsAndTheRestWhenAskedInTheirPlaces)
{
    struct Case {
        int status;
        std::vector<std::string> made; // with the holder, in draw order
        bool ground;                   // the ground and floor shown
        bool outline;                  // the outline and its (clear) fill shown
    } cases[] = {
        {0, {"SelectionSquare.png"}, false, true},
        {1, {"GroundTileBig.png", "GroundTileBig_1.png"}, true, false},
        {2, {"GroundTileBig.png", "GroundTileBig_1.png"}, true, false},
        // A status that neither shows nor hides them: all but the clear fill.
        {3, {"GroundTileBig.png", "SelectionSquare.png", "GroundTileBig_1.png"}, true, true},
    };
    for (const Case& c : cases) {
        Terrain* cell = drawnCell(world, {static_cast<float>(c.status), 3}, c.status);
        engine::Node* holder = cell->getHolder();
        EXPECT_EQ(pictures(holder), c.made) << c.status;
        EXPECT_EQ(cell->isEmptyTerrain(), c.outline) << c.status;

        // Something of the cell's own arrives on the holder before the rest
        // are asked for (last first); they still draw before it.
        auto* later = PixelatedSprite::createWithSpriteFrameName("ConstructionYard_1.png");
        holder->addChild(later, 1);
        engine::Sprite* floor = cell->getFloor();
        engine::Sprite* square = cell->getSelectionSquare();
        engine::Sprite* fill = cell->getSelectionFill();
        engine::Sprite* ground = cell->getTerrain();
        EXPECT_EQ(pictures(holder), (std::vector<std::string>{"GroundTileBig.png", "SelectionSquareFill.png",
                                                              "SelectionSquare.png", "GroundTileBig_1.png",
                                                              "ConstructionYard_1.png"}))
            << c.status;
        EXPECT_EQ(cell->getFloor(), floor) << "made once";
        EXPECT_EQ(ground->isVisible(), c.ground) << c.status;
        EXPECT_EQ(floor->isVisible(), c.ground) << c.status;
        EXPECT_EQ(square->isVisible(), c.outline) << c.status;
        EXPECT_EQ(fill->isVisible(), c.outline) << c.status;
        EXPECT_EQ(ground->getPosition(), engine::Point(0, 29));
        EXPECT_EQ(floor->getPosition(), engine::Point(0, 29));
        EXPECT_EQ(square->getPosition(), engine::Point(0, 0));
        EXPECT_EQ(ground->getZOrder(), -1);
        EXPECT_EQ(floor->getZOrder(), 1);
        EXPECT_EQ(square->getOpacity(), 51);
        EXPECT_EQ(fill->getOpacity(), 0);
        EXPECT_EQ(ground->getOpacity(), 255);
        EXPECT_EQ(floor->getColor(), engine::Color3B(255, 255, 255));
    }
}

TEST_F(GroundSpritesTest, aGroundMadeLateShowsThePictureItWasGivenAndTheSeasonOfItsDrawing)
{
    game->setCurrentSeason(4);
    Terrain* cell = drawnCell(world, {0, 0}, 0);
    game->setCurrentSeason(1);
    cell->setGroundImage(Terrain::ROAD_GROUND);
    EXPECT_EQ(pictures(cell->getHolder()), (std::vector<std::string>{"SelectionSquare.png"}));

    // Made buildable: the ground and floor show.
    cell->setBuildableTerrain();
    EXPECT_FALSE(cell->isEmptyTerrain());
    ASSERT_NE(cell->getTerrain(), nullptr);
    EXPECT_TRUE(cell->getTerrain()->isVisible());
    EXPECT_EQ(picture(cell->getTerrain()), "GroundTileRoad.png");
    EXPECT_EQ(picture(cell->getFloor()), "GroundTileBig_2.png") << "the floor of the season it was drawn in";
    EXPECT_FALSE(cell->getSelectionSquare()->isVisible());
}

// The view culls cells out of the window by hiding their holders; land made
// active there (a second after a building off screen starts) stays hidden
// until the view shows it again, and shows its ground then.
TEST_F(GroundSpritesTest, landMadeActiveOutOfViewStaysHiddenUntilTheViewShowsIt)
{
    Terrain* cell = drawnCell(world, {0, 0}, 0);
    cell->setVisibility(false);
    cell->setBuildableTerrain();
    EXPECT_FALSE(cell->getHolder()->isVisible());
    cell->setVisibility(true);
    ASSERT_NE(cell->getTerrain(), nullptr);
    EXPECT_TRUE(cell->getTerrain()->isVisible());
    EXPECT_FALSE(cell->getSelectionSquare()->isVisible());
}

TEST_F(GroundSpritesTest, outlinesMadeLateTakeTheColourGivenAfterTheirCellWasDrawn)
{
    const engine::Color3B red{255, 0, 0};
    Terrain* placeholder = drawnCell(world, {0, 0}, 0); // outline made
    Terrain* before = drawnCell(world, {1, 0}, 2);      // outline not made
    ASSERT_EQ(before->madeSelectionSquare(), nullptr);
    Terrain::colourSelectionSquares(game->getAllTerrain(), red);
    Terrain* after = drawnCell(world, {2, 0}, 2);

    EXPECT_EQ(placeholder->getSelectionSquare()->getColor(), red);
    EXPECT_EQ(before->getSelectionSquare()->getColor(), red);
    EXPECT_EQ(after->getSelectionSquare()->getColor(), engine::Color3B(255, 255, 255))
        << "drawn after the colouring, as the outline made with it was";

    Terrain::colourSelectionSquares(game->getAllTerrain(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(before->getSelectionSquare()->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(GroundSpritesTest, aHolderNotDrawnByTheCellMakesNoGroundSprites)
{
    Terrain* cell = Terrain::create();
    cell->setHolder(engine::Node::create());
    EXPECT_EQ(cell->getTerrain(), nullptr);
    EXPECT_EQ(cell->getSelectionSquare(), nullptr);
    cell->setGroundImage(Terrain::ROAD_GROUND);
    cell->runBuildingSelectedAnimation();
    EXPECT_EQ(cell->getHolder()->getChildrenCount(), 0u);

    // Drawn, then given another holder: the new one is not the cell's to fill.
    Terrain* drawn = drawnCell(world, {4, 4}, 2);
    drawn->setHolder(engine::Node::create());
    EXPECT_EQ(drawn->getSelectionSquare(), nullptr);
    EXPECT_EQ(drawn->getHolder()->getChildrenCount(), 0u);
}

} // namespace
