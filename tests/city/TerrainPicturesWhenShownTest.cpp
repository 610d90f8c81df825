// A cell of a loaded city drawn out of view leaves its ground, its finished
// building and its tile picture (road, river, tree, decor, grass, water,
// snow) until its holder is first shown: then it looks and draws exactly as
// it would have, had it been drawn at once, from what it holds by then.

#include "city/SteppedCellSupport.h"

#include "engine/services/UserDefault.h"
#include "ui/PixelatedSprite.h"

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using CellTest = barecell::SteppedCellTest;

// Everything a holder's children show, in draw order.
std::string drawing(const engine::Node* holder)
{
    std::ostringstream out;
    for (const engine::Node* child : holder->getChildren()) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        const engine::Color3B colour = child->getColor();
        out << (sprite ? sprite->getPictureName() : std::string("<node>")) << " z" << child->getZOrder() << " tag"
            << child->getTag() << (child->isVisible() ? " shown" : " hidden") << " a" << int(child->getOpacity())
            << " sx" << child->getScaleX() << " @" << child->getPosition().x << "," << child->getPosition().y << " rgb"
            << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << " actions"
            << child->numberOfRunningActions() << "\n";
    }
    return out.str();
}

// The content kinds of a saved city, each set on a fresh cell.
struct Kind {
    const char* name;
    std::function<void(Terrain&)> set;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"placeholder", [](Terrain& c) { c.setStatus(0); }},
        {"active land", [](Terrain& c) { c.setStatus(1); }},
        {"tree", [](Terrain& c) { c.setStatus(1), c.setTree(3); }},
        {"flipped tree", [](Terrain& c) { c.setStatus(1), c.setTree(6), c.setIsFlipped(true); }},
        {"tree on road ground", [](Terrain& c) { c.setStatus(1), c.setTree(101); }},
        {"road", [](Terrain& c) { c.setStatus(1), c.setRoad(2); }},
        {"river", [](Terrain& c) { c.setStatus(1), c.setRiver(1); }},
        {"decor", [](Terrain& c) { c.setStatus(1), c.setLandscape(8); }},
        {"flipped decor", [](Terrain& c) { c.setStatus(1), c.setLandscape(2), c.setIsFlipped(true); }},
        {"grass", [](Terrain& c) { c.setStatus(1), c.setGrass(1); }},
        {"water", [](Terrain& c) { c.setStatus(1), c.setWater(1); }},
        {"bumpy snow", [](Terrain& c) { c.setStatus(1), c.setSnow(1); }},
        {"flat snow", [](Terrain& c) { c.setStatus(1), c.setSnow(2); }},
        {"snow of no known kind", [](Terrain& c) { c.setStatus(1), c.setSnow(3); }},
        {"residence", [](Terrain& c) {
             c.setStatus(2), c.setType(1001), c.setOverlay1Color({10, 20, 30});
         }},
        {"flipped residence", [](Terrain& c) {
             c.setStatus(2), c.setType(1004), c.setIsFlipped(true);
         }},
        {"workplace", [](Terrain& c) { c.setStatus(2), c.setType(3); }},
        {"building site", [](Terrain& c) {
             c.setStatus(2), c.setType(3), c.setBuildTime(600), c.setBuildTimeCounter(10);
         }},
    };
    return all;
}

const Kind& kind(const std::string& name)
{
    for (const Kind& k : kinds()) {
        if (k.name == name) {
            return k;
        }
    }
    throw std::invalid_argument(name);
}

class PicturesWhenShownTest : public CellTest {
protected:
    void SetUp() override
    {
        SteppedCellTest::SetUp();
        game->setLoadGame(true);
    }
    void TearDown() override
    {
        game->setLoadGame(false);
        SteppedCellTest::TearDown();
    }

    // A saved cell of the kind in the city, not drawn yet.
    Terrain* savedCell(engine::Point at, const Kind& kind)
    {
        Terrain* cell = Terrain::create();
        cell->setLocation(at);
        kind.set(*cell);
        SharedData::addTerrainToAllTerrainArray(cell);
        return cell;
    }

    // The cell drawn one way, on the world layer, with sprites of its own
    // arriving on the holder before it is shown, at the depths of its
    // pictures.
    std::string drawnAs(Terrain* cell, Terrain::Drawing how)
    {
        cell->CreateTerrain(how);
        world->addChild(cell->getHolder(), SharedData::calculateTerrainZIndex(cell));
        for (int z : {1, 2, 3}) {
            cell->getHolder()->addChild(PixelatedSprite::createWithSpriteFrameName("ConstructionYard_1.png"), z);
        }
        cell->setVisibility(true);
        return drawing(cell->getHolder());
    }
};

// Each kind, beside roads and rivers that join it (so that the strips'
// pieces depend on their neighbours), drawn both ways in both seasons.
TEST_F(PicturesWhenShownTest, aCellShownLaterDrawsAsOneDrawnAtOnce)
{
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", false);
    game->setIsFlowerShopBuilt(true);
    for (int season : {Terrain::SUMMER, Terrain::WINTER}) {
        game->setCurrentSeason(season);
        game->setAllTerrain(engine::Array::create());
        std::vector<Terrain*> cells;
        for (std::size_t i = 0; i < kinds().size(); ++i) {
            const float x = static_cast<float>(3 * i);
            cells.push_back(savedCell({x, 0}, kinds()[i]));
            savedCell({x, 1}, kind("road")); // a road above
            savedCell({x + 1, 0}, kind("river")); // a river beside
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string now = drawnAs(cells[i], Terrain::Drawing::NOW);
            const std::string later = drawnAs(cells[i], Terrain::Drawing::WHEN_SHOWN);
            EXPECT_EQ(later, now) << kinds()[i].name << " in season " << season;
            EXPECT_FALSE(cells[i]->picturesWaiting());
        }
    }
}

// A finished building or a tile holds nothing on its hidden holder until
// it is shown.
TEST_F(PicturesWhenShownTest, aWaitingCellHoldsNoPictureAndStaysHidden)
{
    float x = 0;
    for (const char* name : {"tree", "road", "decor", "snow of no known kind", "placeholder", "workplace", "residence"}) {
        Terrain* cell = savedCell({x, 0}, kind(name));
        x += 2;
        cell->CreateTerrain(Terrain::Drawing::WHEN_SHOWN);
        EXPECT_TRUE(cell->picturesWaiting()) << name;
        EXPECT_FALSE(cell->getHolder()->isVisible()) << name;
        EXPECT_EQ(cell->getHolder()->getChildrenCount(), 0u) << name << "\n" << drawing(cell->getHolder());
        EXPECT_EQ(cell->getBuilding(), nullptr) << name;
        cell->setVisibility(false);
        EXPECT_TRUE(cell->picturesWaiting()) << "hiding draws nothing: " << name;
    }
    // What the cell says of itself does not wait for its pictures.
    Terrain* placeholder = find(8, 0);
    EXPECT_TRUE(placeholder->isEmptyTerrain());
    EXPECT_EQ(find(0, 0)->getTree(), 3);
}

// What changes while a cell waits is drawn as it stands when it is shown.
TEST_F(PicturesWhenShownTest, aWaitingCellIsDrawnAsItStandsWhenShown)
{
    const Kind& tree = kind("tree");
    const Kind& road = kind("road");
    Terrain* lone = savedCell({0, 0}, road);
    Terrain* felled = savedCell({5, 0}, tree);
    Terrain* wintry = savedCell({10, 0}, tree);
    Terrain* flipped = savedCell({15, 0}, tree);
    for (Terrain* cell : {lone, felled, wintry, flipped}) {
        cell->CreateTerrain(Terrain::Drawing::WHEN_SHOWN);
        world->addChild(cell->getHolder());
    }
    game->setLoadGame(false);

    // A road laid beside the waiting one, in play: the waiting one joins it
    // when shown, as it would have been re-tiled.
    Terrain* laid = cellAt(1, 0);
    laid->setStatus(1);
    laid->AddRoadWithReplacement(false, false);
    ASSERT_TRUE(lone->picturesWaiting());
    lone->setVisibility(true);
    const std::string joined = picture(lone->getHolder()->getChildByTag(Terrain::ROAD_TAG));
    lone->removeHolderChild(Terrain::ROAD_TAG);
    lone->AddRoadWithReplacement(true, false);
    EXPECT_EQ(joined, picture(lone->getHolder()->getChildByTag(Terrain::ROAD_TAG)));

    felled->DeleteCurrentTerrain();
    felled->setVisibility(true);
    EXPECT_EQ(felled->getHolder()->getChildByTag(Terrain::TREE_TAG), nullptr);

    game->setCurrentSeason(Terrain::WINTER);
    wintry->changeSeason();
    wintry->setVisibility(true);
    EXPECT_EQ(picture(wintry->getHolder()->getChildByTag(Terrain::TREE_TAG)), "Tree3_winter.png");
    EXPECT_EQ(picture(wintry->getFloor()), "GroundTileBig_2.png");

    // A flip asked for while it waits turns the picture it then draws.
    flipped->flipOrSetBuilding(true);
    EXPECT_FALSE(flipped->picturesWaiting());
    EXPECT_TRUE(flipped->getIsFlipped());
    EXPECT_FLOAT_EQ(flipped->getHolder()->getChildByTag(Terrain::TREE_TAG)->getScaleX(), -1.0f);
}

// A building out of view goes on in play: its construction finishes, its
// type is upgraded; shown, it draws what it has become, and its holder
// keeps its place among the world layer's children.
TEST_F(PicturesWhenShownTest, aWaitingBuildingIsDrawnAsItHasBecome)
{
    Kind site{"site", [](Terrain& c) {
                  c.setStatus(2), c.setType(3), c.setBuildTime(2), c.setBuildTimeCounter(1);
              }};
    Terrain* built = savedCell({0, 0}, site);
    Terrain* upgraded = savedCell({4, 0}, kind("workplace"));
    Terrain* beside = savedCell({33, -30}, kind("workplace")); // the same z as the upgraded one
    for (Terrain* cell : {built, upgraded, beside}) {
        cell->CreateTerrain(Terrain::Drawing::WHEN_SHOWN);
        world->addChild(cell->getHolder(), SharedData::calculateTerrainZIndex(cell));
    }
    ASSERT_EQ(upgraded->getHolder()->getZOrder(), beside->getHolder()->getZOrder());
    game->setLoadGame(false);
    EXPECT_NE(built->getBuilding(), nullptr) << "a construction site is drawn at once";

    step(3);
    EXPECT_TRUE(built->isBuilt());
    EXPECT_TRUE(built->picturesWaiting());
    EXPECT_EQ(built->getBuilding(), nullptr) << "the yard went; the building waits";
    built->setVisibility(true);
    ASSERT_NE(built->getBuilding(), nullptr);
    EXPECT_EQ(picture(built->getBuilding()), built->getBuildingImageName());

    const std::vector<engine::Node*> order = world->getChildren();
    upgraded->setVisibility(true);
    EXPECT_EQ(world->getChildren(), order) << "drawing moves no holder";
    const std::string first = picture(upgraded->getBuilding());
    upgraded->setVisibility(false);
    Terrain* twin = savedCell({8, 0}, kind("workplace"));
    twin->CreateTerrain(Terrain::Drawing::WHEN_SHOWN);
    world->addChild(twin->getHolder());
    twin->updateBuildingSprite();
    EXPECT_FALSE(twin->picturesWaiting()) << "the upgrade's picture needs the building's";
    EXPECT_NE(picture(twin->getBuilding()), first);
}

} // namespace
