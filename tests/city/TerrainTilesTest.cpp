// Roads, rivers, ground tiles, trees and decor on the map cell: pieces
// chosen from the four neighbours, neighbours re-joined when a piece comes
// or goes, previews, and every picture's season.

#include "city/SteppedCellSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/render/Animate.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/services/UserDefault.h"

#include <string>

namespace {

// Stands for "no sprite under this tag". It differs from the empty string, which pictureAt gives
// for a sprite that exists but has no picture; the unknown decor tests depend on that difference.
constexpr const char* kNothing = "<nothing>";

// Gives each test a running host, loaded sheets and an entered layer, so that cells can be drawn
// and animated without the city screen. Tests make cells through cellAt, which registers them with
// SharedData, and the code under test then finds neighbours by grid point. Pictures are read back
// by tag from each cell's holder.
class TerrainTilesTest : public gftest::FreshGameTest {
protected:
    // The base set-up comes first, then the host, since step plays frames and needs one in place.
    // An ASSERT that fails here leaves the function early, with world still null.
    void SetUp() override
    {
        FreshGameTest::SetUp();
        platform::Host::setCurrent(&host);
        // The frame a screen's scene takes to start.
        step();
        // Animations are kept by name for the program's life: drop any built
        // from another test's frames.
        engine::AnimationCache::getInstance().removeAllAnimations();
        // The sheets of ground, road, river and tree art, as the city loads them.
        for (const char* sheet : {"RoadSS.plist", "LandscapeRiverTree.plist"}) {
            // Pieces are looked up by frame name, so a sheet that failed to load would show up
            // later as many wrong pictures. Stopping here names the sheet instead.
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
        }
        // The map's layer, as if shown: its cells run their actions.
        world = engine::Layer::create();
        // The fixture holds its own reference because no scene owns this layer; release in
        // TearDown balances it.
        world->retain();
        // No parent scene enters the layer, so both enter calls are made by hand. A node that has
        // not entered keeps its actions paused, and the tests of water frames and the ambience
        // tick would see nothing move.
        world->onEnter();
        world->onEnterTransitionDidFinish();
        // A known starting season: tests that name summer art without setting a season rely on it.
        state()->setCurrentSeason(Terrain::SUMMER);
    }
    void TearDown() override
    {
        // World is null when SetUp stopped before making the layer. Otherwise the layer leaves and
        // is cleaned up while the host is still current, and only then is the reference dropped.
        if (world) {
            world->onExit();
            world->cleanup();
            world->release();
        }
        // The current host points at a member of this fixture, so the pointer is cleared before
        // the fixture is destroyed.
        platform::Host::setCurrent(nullptr);
        FreshGameTest::TearDown();
    }

    // Plays `seconds` in frames of 1/60 s, as the app's main loop would.
    static void step(double seconds = 1.0 / 60.0) { barecell::playSeconds(seconds); }

    static SharedData* state() { return SharedData::getInstance(); }

    // The drawn cell of the city at the grid point, its holder on the world
    // layer as the map holds it; made when the area has none there yet.
    Terrain* cellAt(float x, float y)
    {
        // Asking twice for one point gives the same cell, so helpers and tests can name neighbours
        // freely without putting two cells on one grid point.
        if (Terrain* existing = state()->ReturnTerrainWithLocation({x, y})) {
            return existing;
        }
        Terrain* cell = Terrain::createWithNumber({x, y});
        // Registration is what lets ReturnTerrainWithLocation find the cell later, both for this
        // helper and when a neighbour is looked up.
        SharedData::addTerrainToAllTerrainArray(cell);
        // The holder must hang on the entered layer for its actions to run.
        world->addChild(cell->getHolder());
        return cell;
    }
    // A cell that already carries a built road (or river) but has not been
    // joined to anything.
    Terrain* roadAt(float x, float y)
    {
        Terrain* cell = cellAt(x, y);
        // Sets the number alone and draws nothing. The cell already counts as a road for its
        // neighbours, but has no road sprite until it is drawn or re-tiled.
        cell->setRoad(1);
        return cell;
    }
    Terrain* riverAt(float x, float y)
    {
        Terrain* cell = cellAt(x, y);
        // As with roadAt, only the number is set, so a neighbour can join to this cell before it
        // has any river sprite.
        cell->setRiver(1);
        return cell;
    }

    // Gives null when the holder has no child with that tag or the child is not a sprite;
    // pictureAt turns that null into kNothing.
    static engine::Sprite* spriteAt(Terrain* cell, int tag)
    {
        return engine::dynamicCast<engine::Sprite>(cell->getHolder()->getChildByTag(tag));
    }
    static std::string pictureAt(Terrain* cell, int tag)
    {
        engine::Sprite* sprite = spriteAt(cell, tag);
        return sprite ? sprite->getPictureName() : kNothing;
    }
    // Looking a child up by tag yields one child even when several share the tag. Counting them
    // shows whether a redraw replaced the old sprite or stacked a second one over it.
    static int countTagged(Terrain* cell, int tag)
    {
        int count = 0;
        for (engine::Node* child : cell->getHolder()->getChildren()) {
            count += child->getTag() == tag ? 1 : 0;
        }
        return count;
    }

    // Turned on by tests that need a still river or an ambience tick that does not schedule the
    // next one.
    static void setReducedAnimations(bool on) { engine::UserDefault::getInstance().setBoolForKey("OPTIMize", on); }

    platform::ScriptedHost host;
    // Holds one retained reference from SetUp to TearDown, and stays null if the sheets did not
    // load.
    engine::Layer* world = nullptr;
};

// ---- pieces from neighbours --------------------------------------------

struct PieceCase {
    // One character per neighbour, '1' where it carries the strip. For example "1100" means the
    // cells at (1, 0) and (-1, 0) from the centre are set, which gives the StraightTopBottom
    // piece.
    const char* flags; // top right, bottom left, top left, bottom right
    const char* road;
    const char* river;
};

// The rows count from 0000 to 1111 in binary, so each combination appears once. River names cannot
// be had by dropping the R from road names: for 0010 the road is EndTopLeft but the river
// EndTopRight, for 1000 it is the other way round, and 1111 has CrossRoad against CrossRiver.
const PieceCase kPieces[] = {
    {"0000", "IslandPlainR.png", "IslandPlain.png"},
    {"0001", "EndBottomRightPlainR.png", "EndBottomRightPlain.png"},
    {"0010", "EndTopLeftPlainR.png", "EndTopRightPlain.png"},
    {"0011", "StraightLeftRightPlainR.png", "StraightLeftRightPlain.png"},
    {"0100", "EndBottomLeftPlainR.png", "EndBottomLeftPlain.png"},
    {"0101", "TurnBottomLeftRightPlainR.png", "TurnBottomLeftRightPlain.png"},
    {"0110", "TurnTopBottomLeftPlainR.png", "TurnTopBottomLeftPlain.png"},
    {"0111", "TjuncBottomLeftPlainR.png", "TjuncBottomLeftPlain.png"},
    {"1000", "EndTopRightPlainR.png", "EndTopLeftPlain.png"},
    {"1001", "TurnTopBottomRightPlainR.png", "TurnTopBottomRightPlain.png"},
    {"1010", "TurnTopRightLeftPlainR.png", "TurnTopRightLeftPlain.png"},
    {"1011", "TjuncTopRightPlainR.png", "TjuncTopRightPlain.png"},
    {"1100", "StraightTopBottomPlainR.png", "StraightTopBottomPlain.png"},
    {"1101", "TjuncBottomRightPlainR.png", "TjuncBottomRightPlain.png"},
    {"1110", "TjuncTopLeftPlainR.png", "TjuncTopLeftPlain.png"},
    {"1111", "CrossRoadPlainR.png", "CrossRiverPlain.png"},
};

// Grid offsets of the neighbours in flag order.
const engine::Point kNeighbourOffsets[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Runs one row of kPieces per test, for a road and a river alike.
class PieceFromNeighboursTest : public TerrainTilesTest, public ::testing::WithParamInterface<PieceCase> {
protected:
    // The centre cell, with a cell at every neighbour point; those whose
    // flag is set carry the strip.
    Terrain* surround(engine::Point at, bool river)
    {
        // The centre is left without a strip of its own; the call under test has to set that
        // number.
        Terrain* centre = cellAt(at.x, at.y);
        for (int i = 0; i < 4; ++i) {
            // A cell is made even where the flag is '0', so the piece depends on what the
            // neighbours carry and not on whether they exist.
            Terrain* next = cellAt(at.x + kNeighbourOffsets[i].x, at.y + kNeighbourOffsets[i].y);
            // A member pointer picks the setter, so roads and rivers share this loop. With flags
            // "0101", i = 1 and i = 3 match, and the cells at (-1, 0) and (0, -1) get the strip.
            if (GetParam().flags[i] == '1') {
                (next->*(river ? &Terrain::setRiver : &Terrain::setRoad))(1);
            }
        }
        return centre;
    }
};

TEST_P(PieceFromNeighboursTest, RoadAndRiverPieces)
{
    Terrain* road = surround({0, 0}, false);
    // The last argument is false for placing and true for the removal pass, as
    // RemovingARoadReTilesItsNeighbours uses it.
    road->AddRoadWithReplacement(false, false);
    EXPECT_EQ(road->getRoad(), 1);
    EXPECT_EQ(pictureAt(road, Terrain::ROAD_TAG), GetParam().road);
    // The cell also keeps the name of the piece it shows, and that name has to agree with the
    // sprite.
    EXPECT_EQ(road->getSpriteFileName(), GetParam().road);

    // Ten cells away on both axes, so the river group and the road group share no neighbours.
    Terrain* river = surround({10, 10}, true);
    river->AddRiverWithReplacement(false, false);
    EXPECT_EQ(river->getRiver(), 1);
    EXPECT_EQ(pictureAt(river, Terrain::RIVER_TAG), GetParam().river);
    EXPECT_EQ(river->getSpriteFileName(), GetParam().river);
}

// The flags make a unique test name such as Flags0101. Test names may hold only letters, digits
// and underscores, which these do.
INSTANTIATE_TEST_SUITE_P(AllSixteen, PieceFromNeighboursTest, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string("Flags") + info.param.flags; });

// Three neighbours hold something other than a built road: a river, a road preview and a building
// type. None may count, so the piece is that of flags 0000.
TEST_F(TerrainTilesTest, OnlyRoadsJoinRoads)
{
    cellAt(1, 0)->setRiver(1);
    // The expected road number marks a preview, kept apart from the built road number that joining
    // looks at.
    cellAt(-1, 0)->setExpectedRoad(1);
    cellAt(0, 1)->setType(1001);
    Terrain* road = cellAt(0, 0);
    road->AddRoadWithReplacement(false, false);
    EXPECT_EQ(pictureAt(road, Terrain::ROAD_TAG), "IslandPlainR.png");
}

// ---- re-joining the neighbours -------------------------------------------

// A row of roads along x: (-1, 0), (1, 0) and (2, 0) stand; (2, 0) still
// shows a stale piece, to tell whether it is re-tiled.
class RoadRowTest : public TerrainTilesTest {
protected:
    // The base SetUp must run first, since roadAt needs the world layer and the loaded sheets.
    void SetUp() override
    {
        TerrainTilesTest::SetUp();
        left = roadAt(-1, 0);
        right = roadAt(1, 0);
        far = roadAt(2, 0);
        // Draws a fully opaque piece with no neighbour flags, although (1, 0) is a road. A re-tile
        // would turn it into EndBottomLeft, so an unchanged island proves that the cell was left
        // alone.
        far->addRoadImageOpacity(255, false, false, false, false);
        // The gap in the row: a bare cell with no road number until a test places one.
        centre = cellAt(0, 0);
    }
    Terrain* left = nullptr;
    Terrain* centre = nullptr;
    Terrain* right = nullptr;
    Terrain* far = nullptr;
};

// The centre has roads on both sides along x, flags 1100, hence a straight. Left sees only the
// centre, flags 1000, an end piece; right sees the centre and far, 1100 again.
TEST_F(RoadRowTest, PlacingARoadReTilesItsNeighboursOnce)
{
    centre->AddRoadWithReplacement(false, false);
    EXPECT_EQ(pictureAt(centre, Terrain::ROAD_TAG), "StraightTopBottomPlainR.png");
    EXPECT_EQ(pictureAt(left, Terrain::ROAD_TAG), "EndTopRightPlainR.png");
    EXPECT_EQ(pictureAt(right, Terrain::ROAD_TAG), "StraightTopBottomPlainR.png");
    // One level deep only: the neighbour's neighbour keeps what it showed.
    EXPECT_EQ(pictureAt(far, Terrain::ROAD_TAG), "IslandPlainR.png");
    // Right and left were drawn as neighbours and far was drawn by hand; in each case a single
    // road sprite must remain.
    for (Terrain* cell : {left, centre, right, far}) {
        EXPECT_EQ(countTagged(cell, Terrain::ROAD_TAG), 1);
    }
}

TEST_F(RoadRowTest, RemovingARoadReTilesItsNeighbours)
{
    centre->AddRoadWithReplacement(false, false);
    // As the cell's clearing does it: piece away, road cleared, then the removal.
    centre->removeHolderChild(Terrain::ROAD_TAG);
    // The number is cleared before the removal pass, so the neighbours no longer count this cell
    // when their pieces are chosen again.
    centre->setRoad(0);
    centre->AddRoadWithReplacement(false, true);
    // The removal pass re-tiles around the cell but must not draw a piece on it or set its road
    // number again.
    EXPECT_EQ(pictureAt(centre, Terrain::ROAD_TAG), kNothing);
    EXPECT_EQ(centre->getRoad(), 0);
    EXPECT_EQ(pictureAt(left, Terrain::ROAD_TAG), "IslandPlainR.png");
    // Right still has far at (2, 0), so its flags go from 1100 to 1000 rather than to a lone
    // piece.
    EXPECT_EQ(pictureAt(right, Terrain::ROAD_TAG), "EndTopRightPlainR.png");
}

TEST_F(TerrainTilesTest, RiverNeighboursAreReTiledWithTheirOverlay)
{
    // Set before the first river is drawn, because the overlay is added only once the Flower Shop
    // stands.
    state()->setIsFlowerShopBuilt(true);
    Terrain* upper = riverAt(0, 1);
    upper->AddRiverWithReplacement(false, false);
    ASSERT_EQ(pictureAt(upper, Terrain::RIVER_OVERLAY_TAG), "Island_summer.png");
    Terrain* lower = cellAt(0, 0);
    lower->AddRiverWithReplacement(false, false);
    // The lower cell sees the upper one at (0, 1), flags 0010; the upper sees the lower at (0,
    // -1), flags 0001. The river names for these are EndTopRight and EndBottomRight.
    EXPECT_EQ(pictureAt(lower, Terrain::RIVER_TAG), "EndTopRightPlain.png");
    EXPECT_EQ(pictureAt(upper, Terrain::RIVER_TAG), "EndBottomRightPlain.png");
    EXPECT_EQ(pictureAt(upper, Terrain::RIVER_OVERLAY_TAG), "EndBottomRight_summer.png");
    // A river cell is three sprites: strip, moving water and overlay. Re-tiling has to replace
    // each of them, or old pieces would show beneath the new ones.
    for (int tag : {Terrain::RIVER_TAG, Terrain::RIVER_OVERLAY_TAG, Terrain::RIVER_WATER_TAG}) {
        EXPECT_EQ(countTagged(upper, tag), 1) << tag;
    }
}

// The ambience tick (walkers) runs once per placed road or tile: a
// neighbour re-tiled, or a tile redrawn for the season, starts no second one.
TEST_F(TerrainTilesTest, OneAmbienceTickPerPlacedRoadOrTile)
{
    // Reduced animations: a tick that has run schedules no next one.
    setReducedAnimations(true);
    Terrain* first = cellAt(0, 0);
    first->AddRoadWithReplacement(false, false);
    // The tick is the one action on the holder, so the number of running actions is the number of
    // ticks.
    EXPECT_EQ(first->getHolder()->numberOfRunningActions(), 1u);
    Terrain* second = cellAt(1, 0);
    second->AddRoadWithReplacement(false, false);
    // Placing the second road re-tiled the first, which must not have started another tick there.
    EXPECT_EQ(first->getHolder()->numberOfRunningActions(), 1u);
    EXPECT_EQ(second->getHolder()->numberOfRunningActions(), 1u);
    first->changeRoadSeason();
    EXPECT_EQ(first->getHolder()->numberOfRunningActions(), 1u);

    Terrain* grass = cellAt(5, 5);
    grass->addGrassTerrain(false);
    state()->setCurrentSeason(Terrain::WINTER);
    grass->changeSeason();
    // A season change redraws the grass sprite, but the tick from its placing is still the only
    // one.
    EXPECT_EQ(grass->getHolder()->numberOfRunningActions(), 1u);
    // It starts within 3 to 7 s.
    step(7.1);
    for (Terrain* cell : {first, second, grass}) {
        // 7.1 s is past the longest start delay, so each tick has run. With reduced animations
        // none follows it, and the count falls to zero.
        EXPECT_EQ(cell->getHolder()->numberOfRunningActions(), 0u);
    }
}

// Roads, rivers, ground tiles, glass trees (above 100) and path decor
// (101 to 199) stand on road ground; clearing the cell gives plain ground back.
TEST_F(TerrainTilesTest, GroundUnderEachContent)
{
    // The content is placed through a plain function pointer, which lambdas without captures
    // convert to, so one loop can check unlike calls. The text in what names the case on failure.
    struct Case {
        const char* what;
        void (*place)(Terrain*);
        const char* ground;
    };
    const Case cases[] = {
        {"road", [](Terrain* c) { c->AddRoadWithReplacement(false, false); }, Terrain::ROAD_GROUND},
        {"river", [](Terrain* c) { c->AddRiverWithReplacement(false, false); }, Terrain::ROAD_GROUND},
        {"grass", [](Terrain* c) { c->addGrassTerrain(false); }, Terrain::ROAD_GROUND},
        {"water", [](Terrain* c) { c->addWaterTerrain(false); }, Terrain::ROAD_GROUND},
        {"snow", [](Terrain* c) { c->addSnowTerrain(false, 2); }, Terrain::ROAD_GROUND},
        {"tree 3", [](Terrain* c) { c->changeTree(3); }, Terrain::PLAIN_GROUND},
        {"tree 101", [](Terrain* c) { c->changeTree(101); }, Terrain::ROAD_GROUND},
        {"decor 101", [](Terrain* c) { c->changeLandScape(101); }, Terrain::ROAD_GROUND},
        {"decor 206", [](Terrain* c) { c->changeLandScape(206); }, Terrain::PLAIN_GROUND},
    };
    // Cells stand ten apart, so no content joins or re-tiles that of another case.
    float x = 0;
    for (const Case& c : cases) {
        Terrain* cell = cellAt(x, 0);
        x += 10;
        c.place(cell);
        EXPECT_EQ(cell->getTerrain()->getPictureName(), c.ground) << c.what;
        // Each kind of content leaves the cell with status 2, the same value the loading tests
        // give to saved strips.
        EXPECT_EQ(cell->getStatus(), 2) << c.what;
        // One call clears whatever the cell holds, and the ground under it has to change back as
        // well.
        cell->DeleteCurrentTerrain();
        EXPECT_EQ(cell->getTerrain()->getPictureName(), Terrain::PLAIN_GROUND) << c.what;
    }
}

// DeleteCurrentTerrain does by itself the steps that RemovingARoadReTilesItsNeighbours takes by
// hand, so both neighbours end with the same pieces as there.
TEST_F(RoadRowTest, ClearingARoadCellReTilesItsNeighbours)
{
    centre->AddRoadWithReplacement(false, false);
    centre->DeleteCurrentTerrain();
    EXPECT_EQ(centre->getRoad(), 0);
    EXPECT_EQ(pictureAt(centre, Terrain::ROAD_TAG), kNothing);
    EXPECT_EQ(pictureAt(left, Terrain::ROAD_TAG), "IslandPlainR.png");
    EXPECT_EQ(pictureAt(right, Terrain::ROAD_TAG), "EndTopRightPlainR.png");
}

// Land grows past the city's edge one cell at a time, the cells found by
// their grid points all the while: a road at the old edge joins a road on
// the new land, and one far out stands alone.
TEST_F(TerrainTilesTest, RoadsAtTheEdgeOfTheLandJoinRoadsOnNewLand)
{
    // The first land is a 3 by 3 block, with x and y from 0 to 2.
    for (float x = 0; x < 3; ++x) {
        for (float y = 0; y < 3; ++y) {
            cellAt(x, y);
        }
    }
    Terrain* edge = roadAt(2, 1);
    edge->AddRoadWithReplacement(false, false);
    EXPECT_EQ(pictureAt(edge, Terrain::ROAD_TAG), "IslandPlainR.png");
    // Each cellAt looks its point up before adding the cell, so lookups and growth alternate, and
    // x runs far past the block's first range.
    for (float x = 3; x <= 40; ++x) {
        cellAt(x, 1);
    }
    Terrain* next = roadAt(3, 1);
    next->AddRoadWithReplacement(false, false);
    // The edge sees the new road at (1, 0) from itself, flags 1000, and the new road sees the edge
    // at (-1, 0), flags 0100.
    EXPECT_EQ(pictureAt(edge, Terrain::ROAD_TAG), "EndTopRightPlainR.png");
    EXPECT_EQ(pictureAt(next, Terrain::ROAD_TAG), "EndBottomLeftPlainR.png");
    Terrain* far = roadAt(40, 1);
    far->AddRoadWithReplacement(false, false);
    EXPECT_EQ(pictureAt(far, Terrain::ROAD_TAG), "IslandPlainR.png");
    // There was no cell at (40, 0) until now. It lies at (0, -1) from the far road, so that one's
    // flags become 0001.
    Terrain* below = roadAt(40, 0);
    below->AddRoadWithReplacement(false, false);
    EXPECT_EQ(pictureAt(far, Terrain::ROAD_TAG), "EndBottomRightPlainR.png");
}

// A loaded city draws its cells one by one in array order: a piece drawn
// before its neighbours is joined to them as they are drawn.
TEST_F(TerrainTilesTest, LoadedStripsJoinWhateverOrderTheirCellsAreDrawnIn)
{
    // The flag is up while the cells draw themselves, as in a real load, and is lowered before the
    // checks.
    state()->setLoadGame(true);
    const engine::Point roads[] = {{0, 0}, {2, 0}, {1, 0}, {1, 1}};
    std::vector<Terrain*> saved;
    for (engine::Point at : roads) {
        // Made bare and filled in field by field, as from a save; nothing is drawn until
        // CreateTerrain.
        Terrain* cell = Terrain::create();
        cell->setLocation(at);
        cell->setStatus(2);
        cell->setRoad(1);
        // All the cells are registered with their road numbers before the first is drawn, so
        // neighbours that come later in the array can already be found.
        SharedData::addTerrainToAllTerrainArray(cell);
        saved.push_back(cell);
    }
    for (Terrain* cell : saved) {
        cell->CreateTerrain();
        world->addChild(cell->getHolder());
    }
    state()->setLoadGame(false);
    EXPECT_EQ(pictureAt(saved[0], Terrain::ROAD_TAG), "EndTopRightPlainR.png");
    EXPECT_EQ(pictureAt(saved[1], Terrain::ROAD_TAG), "EndBottomLeftPlainR.png");
    // The cell at (1, 0) has roads at (2, 0), (0, 0) and (1, 1) but none at (1, -1), so its flags
    // are 1110. The other three each see only this cell.
    EXPECT_EQ(pictureAt(saved[2], Terrain::ROAD_TAG), "TjuncTopLeftPlainR.png");
    EXPECT_EQ(pictureAt(saved[3], Terrain::ROAD_TAG), "EndBottomRightPlainR.png");
    for (Terrain* cell : saved) {
        // Joining must not leave a second sprite, whichever of two neighbours was drawn first.
        EXPECT_EQ(countTagged(cell, Terrain::ROAD_TAG), 1);
    }
}

// A loaded city draws each piece once, with no re-tiling of neighbours
// already drawn: every road and river piece must come out as when the same
// strips are laid one by one in play.
TEST_F(TerrainTilesTest, LoadedStripsShowThePiecesTheyShowWhenLaidInPlay)
{
    // With the Flower Shop built, rivers carry their overlay too, so that layer is compared as
    // well.
    state()->setIsFlowerShopBuilt(true);
    // Rows are y and columns are x: R is a road, W a river and a dot nothing. Roads and rivers
    // touch in many places, so a strip that wrongly joined the other kind would show.
    const char* const layout[] = {
        "RRR.W",
        "R.WWW",
        "RRW.R",
        ".RWWR",
        "RRRRR",
    };
    const int size = 5;
    // The played city lies well away from the loaded one so they never touch.
    const float playedX = 20;
    std::vector<Terrain*> loaded;
    state()->setLoadGame(true);
    // Drawn in an order that is neither row nor column order.
    for (int i = 0; i < size * size; ++i) {
        // 7 and 25 share no factor, so i * 7 modulo 25 visits each square once: 0, 7, 14, 21, 3
        // and so on. Square 7 is row 1, column 2, a river at grid point (2, 1).
        const int at = (i * 7) % (size * size);
        const char kind = layout[at / size][at % size];
        // Empty squares get no cell in the loaded city, so drawing there also has to cope with
        // neighbour points where no cell exists.
        if (kind == '.') {
            continue;
        }
        Terrain* cell = Terrain::create();
        cell->setLocation({static_cast<float>(at % size), static_cast<float>(at / size)});
        cell->setStatus(2);
        (cell->*(kind == 'R' ? &Terrain::setRoad : &Terrain::setRiver))(1);
        SharedData::addTerrainToAllTerrainArray(cell);
        loaded.push_back(cell);
    }
    // Drawing waits until the whole layout is registered, as in the test above.
    for (Terrain* cell : loaded) {
        cell->CreateTerrain();
        world->addChild(cell->getHolder());
    }
    // Lowered before the second city is laid, which has to go through the normal placing with its
    // re-tiling.
    state()->setLoadGame(false);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Terrain* cell = cellAt(playedX + static_cast<float>(x), static_cast<float>(y));
            if (layout[y][x] == 'R') {
                // Laid row by row, each new strip re-tiles the neighbours already there, so the
                // final pieces come from many small updates.
                cell->AddRoadWithReplacement(false, false);
            } else if (layout[y][x] == 'W') {
                cell->AddRiverWithReplacement(false, false);
            }
        }
    }
    for (Terrain* cell : loaded) {
        const engine::Point at = cell->getLocation();
        // The same square in the played city lies playedX further along x. A missing cell stops
        // the test before it is used.
        Terrain* played = state()->ReturnTerrainWithLocation({playedX + at.x, at.y});
        ASSERT_NE(played, nullptr);
        // All four tags are compared on each cell, so a road that wrongly gained a river layer, or
        // a river with a road sprite, fails too.
        for (int tag : {Terrain::ROAD_TAG, Terrain::RIVER_TAG, Terrain::RIVER_OVERLAY_TAG, Terrain::RIVER_WATER_TAG}) {
            EXPECT_EQ(pictureAt(cell, tag), pictureAt(played, tag)) << at.x << "," << at.y << " tag " << tag;
            EXPECT_EQ(countTagged(cell, tag), countTagged(played, tag)) << at.x << "," << at.y << " tag " << tag;
        }
        EXPECT_EQ(cell->getSpriteFileName(), played->getSpriteFileName()) << at.x << "," << at.y;
    }
}

// ---- previews -------------------------------------------------------------

TEST_F(TerrainTilesTest, RoadPreviewJoinsPreviewsButNotBuiltRoads)
{
    // A built road right beside the first preview. If previews counted it, the first piece would
    // be an end for flags 0001 and not an island.
    roadAt(0, -1)->AddRoadWithReplacement(false, false);
    Terrain* first = cellAt(0, 0);
    first->AddRoadShadow(false);
    EXPECT_EQ(first->getExpectedRoad(), 1);
    EXPECT_EQ(pictureAt(first, Terrain::ROAD_TAG), "IslandPlainR.png");
    // 128 of 255 is about half opacity, which sets a preview apart from a built piece.
    EXPECT_EQ(spriteAt(first, Terrain::ROAD_TAG)->getOpacity(), 128);

    Terrain* second = cellAt(1, 0);
    second->AddRoadShadow(false);
    // The second preview has the first at (-1, 0), flags 0100, and the first is re-tiled to 1000
    // while it stays half seen.
    EXPECT_EQ(pictureAt(second, Terrain::ROAD_TAG), "EndBottomLeftPlainR.png");
    EXPECT_EQ(pictureAt(first, Terrain::ROAD_TAG), "EndTopRightPlainR.png");
    EXPECT_EQ(spriteAt(first, Terrain::ROAD_TAG)->getOpacity(), 128);

    // Taking a preview away also re-joins the previews around it, so the first returns to a lone
    // piece.
    second->RemoveRoadShadow(false);
    EXPECT_EQ(second->getExpectedRoad(), 0);
    EXPECT_EQ(pictureAt(second, Terrain::ROAD_TAG), kNothing);
    EXPECT_EQ(pictureAt(first, Terrain::ROAD_TAG), "IslandPlainR.png");
}

// The cell is both built and previewed for a moment. Removing the preview must leave the built
// piece there at full opacity, neither gone nor half seen.
TEST_F(TerrainTilesTest, RemovingAPreviewLeavesABuiltRoadItsPiece)
{
    Terrain* road = roadAt(0, 0);
    road->AddRoadWithReplacement(false, false);
    road->AddRoadShadow(false);
    road->RemoveRoadShadow(false);
    EXPECT_EQ(pictureAt(road, Terrain::ROAD_TAG), "IslandPlainR.png");
    EXPECT_EQ(spriteAt(road, Terrain::ROAD_TAG)->getOpacity(), 255);
}

TEST_F(TerrainTilesTest, RiverPreviewIsHalfSeenAndGoesWhole)
{
    // Without the Flower Shop there would be no overlay whose opacity could be checked.
    state()->setIsFlowerShopBuilt(true);
    Terrain* river = cellAt(0, 0);
    river->AddRiverShadow(false);
    EXPECT_EQ(pictureAt(river, Terrain::RIVER_TAG), "IslandPlain.png");
    EXPECT_EQ(spriteAt(river, Terrain::RIVER_TAG)->getOpacity(), 128);
    EXPECT_EQ(spriteAt(river, Terrain::RIVER_OVERLAY_TAG)->getOpacity(), 128);
    river->RemoveRiverShadow(false);
    // The strip, the overlay and the water must all go; any one left behind would be a piece of
    // river on an empty cell.
    for (int tag : {Terrain::RIVER_TAG, Terrain::RIVER_OVERLAY_TAG, Terrain::RIVER_WATER_TAG}) {
        EXPECT_EQ(pictureAt(river, tag), kNothing) << tag;
    }
}

// ---- seasons of roads and rivers -----------------------------------------

struct RoadSeasonCase {
    // Whether the Nursery is built when the season's picture is chosen; without it the Plain art
    // is used in each season listed.
    bool nursery;
    int season;
    // Needed because not every shape has art of its own for each season: in autumn the lone piece
    // does and the straight one does not.
    bool straight; // a straight piece, else a lone one
    const char* picture;
};

class RoadSeasonTest : public TerrainTilesTest, public ::testing::WithParamInterface<RoadSeasonCase> {};

TEST_P(RoadSeasonTest, VergesFollowTheSeasonOnceTheNurseryStands)
{
    const RoadSeasonCase& c = GetParam();
    Terrain* road = roadAt(0, 0);
    // Roads at (1, 0) and (-1, 0) give flags 1100, the StraightTopBottom piece.
    if (c.straight) {
        roadAt(1, 0);
        roadAt(-1, 0);
    }
    // Drawn in summer before the Nursery counts, so the sprite starts with Plain art and
    // changeRoadSeason has to replace it.
    road->AddRoadWithReplacement(false, false);
    state()->setIsNurseryBuilt(c.nursery);
    state()->setCurrentSeason(c.season);
    road->changeRoadSeason();
    EXPECT_EQ(pictureAt(road, Terrain::ROAD_TAG), c.picture);
    EXPECT_EQ(countTagged(road, Terrain::ROAD_TAG), 1);
}

// The name is the shape, then Plain or the season, then R.png. With the Nursery, a straight piece
// in autumn falls back to summer art, as a lone piece does in spring.
INSTANTIATE_TEST_SUITE_P(
    Seasons, RoadSeasonTest,
    ::testing::Values(RoadSeasonCase{false, Terrain::AUTUMN, true, "StraightTopBottomPlainR.png"},
                      RoadSeasonCase{false, Terrain::WINTER, false, "IslandPlainR.png"},
                      RoadSeasonCase{false, Terrain::SPRING, false, "IslandPlainR.png"},
                      RoadSeasonCase{true, Terrain::AUTUMN, true, "StraightTopBottom_summerR.png"},
                      RoadSeasonCase{true, Terrain::AUTUMN, false, "Island_autumnR.png"},
                      RoadSeasonCase{true, Terrain::SPRING, false, "Island_summerR.png"},
                      RoadSeasonCase{true, Terrain::SUMMER, true, "StraightTopBottom_summerR.png"},
                      RoadSeasonCase{true, Terrain::WINTER, true, "StraightTopBottom_winterR.png"}));

// Finishing the Nursery gives every road its season's verges, finishing the
// Flower Shop every river its flowers.
TEST_F(TerrainTilesTest, FinishedNurseryAndFlowerShopRedrawEveryStrip)
{
    Terrain* road = roadAt(0, 0);
    road->AddRoadWithReplacement(false, false);
    Terrain* river = riverAt(5, 5);
    river->AddRiverWithReplacement(false, false);
    // Setting the season redraws nothing by itself; the winter verges below come from finishing
    // the Nursery.
    state()->setCurrentSeason(Terrain::WINTER);

    Terrain* nursery = cellAt(10, 0);
    nursery->setType(44);
    // Finishing type 44 records the Nursery as built and redraws the roads at once, with no call
    // on the road cell.
    nursery->buildingIsComplete();
    EXPECT_TRUE(state()->getIsNurseryBuilt());
    EXPECT_EQ(pictureAt(road, Terrain::ROAD_TAG), "Island_winterR.png");
    // The river waits for its own building, so the Nursery must leave it without an overlay.
    EXPECT_EQ(pictureAt(river, Terrain::RIVER_OVERLAY_TAG), kNothing);

    Terrain* flowers = cellAt(0, 10);
    flowers->setType(57);
    // Finishing type 57 does the same for rivers, and the overlay comes in the current season,
    // winter.
    flowers->buildingIsComplete();
    EXPECT_TRUE(state()->getIsFlowerShopBuilt());
    EXPECT_EQ(pictureAt(river, Terrain::RIVER_OVERLAY_TAG), "Island_winter.png");
    // Only the overlay follows the season; the strip beneath keeps its Plain picture even in
    // winter.
    EXPECT_EQ(pictureAt(river, Terrain::RIVER_TAG), "IslandPlain.png");
}

TEST_F(TerrainTilesTest, RiverOverlayOnlyWithTheFlowerShop)
{
    Terrain* river = riverAt(0, 0);
    // The loop ends on winter, which is why the overlay is the winter one once the Flower Shop is
    // built.
    for (int season : {Terrain::AUTUMN, Terrain::SPRING, Terrain::SUMMER, Terrain::WINTER}) {
        state()->setCurrentSeason(season);
        river->AddRiverWithReplacement(false, false);
        EXPECT_EQ(pictureAt(river, Terrain::RIVER_TAG), "IslandPlain.png") << season;
        EXPECT_EQ(pictureAt(river, Terrain::RIVER_OVERLAY_TAG), kNothing) << season;
    }
    state()->setIsFlowerShopBuilt(true);
    // This goes through the shared state and reaches the river without naming its cell, while
    // changeRiverSeason further down redraws one cell.
    state()->updateRiverSeason();
    EXPECT_EQ(pictureAt(river, Terrain::RIVER_OVERLAY_TAG), "Island_winter.png");
    state()->setCurrentSeason(Terrain::AUTUMN);
    river->changeRiverSeason();
    // In autumn the lone river piece takes the summer overlay, unlike the lone road piece, which
    // has autumn art.
    EXPECT_EQ(pictureAt(river, Terrain::RIVER_OVERLAY_TAG), "Island_summer.png");
    // The overlay at 3 lies above the moving water, which is at 2.
    EXPECT_EQ(spriteAt(river, Terrain::RIVER_OVERLAY_TAG)->getZOrder(), 3);
}

TEST_F(TerrainTilesTest, RiverWaterMovesOnlyWithFullAnimations)
{
    setReducedAnimations(true);
    Terrain* still = riverAt(0, 0);
    still->AddRiverWithReplacement(false, false);
    // With reduced animations the water sprite is left out altogether, not just stopped on its
    // first frame.
    EXPECT_EQ(pictureAt(still, Terrain::RIVER_WATER_TAG), kNothing);

    setReducedAnimations(false);
    Terrain* moving = riverAt(5, 5);
    moving->AddRiverWithReplacement(false, false);
    engine::Sprite* water = spriteAt(moving, Terrain::RIVER_WATER_TAG);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getPictureName(), "Island_anim1.png");
    EXPECT_EQ(water->getZOrder(), 2);
    // The animation is cached under the name of its first frame. A later river of the same shape
    // can reuse it, which is why SetUp empties the cache.
    ASSERT_NE(engine::AnimationCache::getInstance().animationByName("Island_anim1.png"), nullptr);
    // 0.25 s a frame: the second frame shows after a quarter second.
    step(0.3);
    // 0.3 s lies between one frame time and two, so it is exactly the second frame that shows.
    EXPECT_EQ(water->getPictureName(), "Island_anim2.png");
}

// ---- ground tiles ---------------------------------------------------------

TEST_F(TerrainTilesTest, GroundTilesAndTheirTags)
{
    Terrain* grass = cellAt(0, 0);
    grass->addGrassTerrain(false);
    EXPECT_EQ(grass->getGrass(), 1);
    EXPECT_EQ(pictureAt(grass, Terrain::GRASS_TAG), "GrassTerrain.png");

    Terrain* water = cellAt(1, 0);
    water->addWaterTerrain(false);
    EXPECT_EQ(water->getWater(), 1);
    EXPECT_EQ(pictureAt(water, Terrain::WATER_TAG), "WaterTerrain.png");

    Terrain* bumps = cellAt(2, 0);
    // The snow kind picks both the picture and the tag: kind 1 goes under SNOW1_TAG, kind 2 under
    // SNOW2_TAG.
    bumps->addSnowTerrain(false, 1);
    EXPECT_EQ(bumps->getSnow(), 1);
    EXPECT_EQ(pictureAt(bumps, Terrain::SNOW1_TAG), "snow_tile_1.png");
    Terrain* flat = cellAt(3, 0);
    flat->addSnowTerrain(false, 2);
    EXPECT_EQ(pictureAt(flat, Terrain::SNOW2_TAG), "snow_tile_2.png");
    // A kind no art has (from a damaged save) holds the cell without a picture.
    Terrain* odd = cellAt(4, 0);
    odd->addSnowTerrain(false, 7);
    EXPECT_EQ(odd->getSnow(), 7);
    // Both tags are checked, since an unknown kind must not fall back to either picture.
    EXPECT_EQ(pictureAt(odd, Terrain::SNOW1_TAG), kNothing);
    EXPECT_EQ(pictureAt(odd, Terrain::SNOW2_TAG), kNothing);
}

TEST_F(TerrainTilesTest, GrassTurnsToSnowInWinterAndBack)
{
    Terrain* grass = cellAt(0, 0);
    grass->addGrassTerrain(false);
    state()->setCurrentSeason(Terrain::WINTER);
    grass->changeSeason();
    // Winter grass borrows the picture of snow kind 2 but stays under GRASS_TAG, so the cell is
    // still grass and can turn back.
    EXPECT_EQ(pictureAt(grass, Terrain::GRASS_TAG), "snow_tile_2.png");
    state()->setCurrentSeason(Terrain::SPRING);
    grass->changeSeason();
    EXPECT_EQ(pictureAt(grass, Terrain::GRASS_TAG), "GrassTerrain.png");
    // Two redraws have passed, and each must have replaced the sprite before it.
    EXPECT_EQ(countTagged(grass, Terrain::GRASS_TAG), 1);
}

// changeSeason is called on these cells as on any other, and it has to leave tiles without
// seasonal art as they are.
TEST_F(TerrainTilesTest, SnowAndWaterKeepTheirArtAllYear)
{
    Terrain* snow = cellAt(0, 0);
    snow->addSnowTerrain(false, 1);
    Terrain* water = cellAt(1, 0);
    water->addWaterTerrain(false);
    state()->setCurrentSeason(Terrain::AUTUMN);
    snow->changeSeason();
    water->changeSeason();
    EXPECT_EQ(pictureAt(snow, Terrain::SNOW1_TAG), "snow_tile_1.png");
    EXPECT_EQ(pictureAt(water, Terrain::WATER_TAG), "WaterTerrain.png");
}

TEST_F(TerrainTilesTest, FloorOfEachSeason)
{
    Terrain* cell = cellAt(0, 0);
    // The first entry spells out its pair type so that the list's type can be deduced; the rest
    // follow it. Spring and summer share one picture.
    for (auto [season, picture] : {std::pair<int, const char*>{Terrain::AUTUMN, "GroundTile_1autumn.png"},
                                   {Terrain::SPRING, "GroundTileBig_1.png"},
                                   {Terrain::SUMMER, "GroundTileBig_1.png"},
                                   {Terrain::WINTER, "GroundTileBig_2.png"}}) {
        state()->setCurrentSeason(season);
        cell->changeFloorSeason();
        // The floor is a different sprite from the ground that getTerrain gives, and has a picture
        // name of its own.
        EXPECT_EQ(cell->getFloor()->getPictureName(), picture) << season;
    }
}

// ---- trees and decor ------------------------------------------------------

struct StandingCase {
    bool tree; // else decor
    // Trees and decor are numbered separately: 101 appears below both as a tree and as decor, with
    // different pictures.
    int id;
    int season;
    const char* picture;
};

// Lets one table cover both kinds: place and tag choose the call and the holder slot from the tree
// flag.
class StandingSeasonTest : public TerrainTilesTest, public ::testing::WithParamInterface<StandingCase> {
protected:
    void place(Terrain* cell)
    {
        if (GetParam().tree) {
            cell->changeTree(GetParam().id);
        } else {
            cell->changeLandScape(GetParam().id);
        }
    }
    int tag() const { return GetParam().tree ? Terrain::TREE_TAG : Terrain::DECOR_TAG; }
};

// Art is chosen in two places, on placing and on a change of season. Both must give the same
// picture, so each case is run both ways.
TEST_P(StandingSeasonTest, PlacedAndRedrawnInTheSeasonsArt)
{
    const StandingCase& c = GetParam();
    state()->setCurrentSeason(c.season);
    Terrain* placed = cellAt(0, 0);
    place(placed);
    EXPECT_EQ(c.tree ? placed->getTree() : placed->getLandscape(), c.id);
    EXPECT_EQ(pictureAt(placed, tag()), c.picture);

    // Placed in summer, then the season turns.
    state()->setCurrentSeason(Terrain::SUMMER);
    // A second cell away from the first, so its picture comes only from its own summer placing and
    // the redraw.
    Terrain* turned = cellAt(3, 3);
    place(turned);
    state()->setCurrentSeason(c.season);
    turned->changeSeason();
    EXPECT_EQ(pictureAt(turned, tag()), c.picture);
    EXPECT_EQ(countTagged(turned, tag()), 1);
}

// Trees without art for a season fall back to summer: in autumn 1 and 8 have their own but 5 and 6
// do not, in spring 2 has and 3 has not. Among decor in winter, 206 has its own picture, path
// decor gets the shared replacement, and 305 keeps its usual one.
INSTANTIATE_TEST_SUITE_P(Seasons, StandingSeasonTest,
                         ::testing::Values(StandingCase{true, 1, Terrain::AUTUMN, "Tree1_autumn.png"},
                                           StandingCase{true, 6, Terrain::AUTUMN, "Tree6_summer.png"},
                                           StandingCase{true, 5, Terrain::AUTUMN, "Tree5_summer.png"},
                                           StandingCase{true, 8, Terrain::AUTUMN, "Tree8_autumn.png"},
                                           StandingCase{true, 2, Terrain::SPRING, "Tree2_spring.png"},
                                           StandingCase{true, 3, Terrain::SPRING, "Tree3_summer.png"},
                                           StandingCase{true, 3, Terrain::SUMMER, "Tree3_summer.png"},
                                           StandingCase{true, 101, Terrain::WINTER, "Tree101_winter.png"},
                                           StandingCase{false, 206, Terrain::SUMMER, "DuneEdge.png"},
                                           StandingCase{false, 206, Terrain::WINTER, "DuneEdge_winter.png"},
                                           StandingCase{false, 305, Terrain::WINTER, "LighthouseRock.png"},
                                           StandingCase{false, 101, Terrain::WINTER, "Winter_Replacement_5.png"},
                                           StandingCase{false, 101, Terrain::AUTUMN, "PathLantern.png"},
                                           StandingCase{false, 501, Terrain::WINTER, "IglooLamp.png"},
                                           // Not in the table: the winter rule needs no name.
                                           StandingCase{false, 120, Terrain::WINTER, "Winter_Replacement_5.png"}));

// The name is asked of a cell that holds no tree, so it depends on the given number and the season
// alone. Tree 7 falls back to summer in autumn.
TEST_F(TerrainTilesTest, TreePictureNameOfTheSeason)
{
    state()->setCurrentSeason(Terrain::SPRING);
    EXPECT_EQ(cellAt(0, 0)->getTreeSpriteImageName(2), "Tree2_spring.png");
    state()->setCurrentSeason(Terrain::AUTUMN);
    EXPECT_EQ(cellAt(0, 0)->getTreeSpriteImageName(7), "Tree7_summer.png");
}

TEST_F(TerrainTilesTest, AMirroredTreeStaysMirrored)
{
    Terrain* tree = cellAt(0, 0);
    tree->changeTree(3);
    // Mirroring is a horizontal scale of -1 on the sprite, so it would be lost with the old sprite
    // if a redraw did not apply it again.
    tree->flipOrSetBuilding(true);
    ASSERT_EQ(spriteAt(tree, Terrain::TREE_TAG)->getScaleX(), -1.0f);
    state()->setCurrentSeason(Terrain::WINTER);
    tree->changeSeason();
    // The picture is checked with the scale, to be sure the tree really was redrawn.
    EXPECT_EQ(pictureAt(tree, Terrain::TREE_TAG), "Tree3_winter.png");
    EXPECT_EQ(spriteAt(tree, Terrain::TREE_TAG)->getScaleX(), -1.0f);
}

TEST_F(TerrainTilesTest, DecorTakesItsSpiritFromTheTable)
{
    Terrain* decor = cellAt(0, 0);
    // 206 is in the landscape table, which supplies both its picture name and its spirit.
    decor->changeLandScape(206);
    EXPECT_FLOAT_EQ(decor->getSpirit(), 1.0f);
}

TEST_F(TerrainTilesTest, UnknownDecorIsHeldWithoutPictureOrSpirit)
{
    Terrain* decor = cellAt(0, 0);
    decor->changeLandScape(9999);
    // The number is kept although nothing is known about it, so the cell counts as occupied until
    // it is cleared.
    EXPECT_EQ(decor->getLandscape(), 9999);
    EXPECT_FLOAT_EQ(decor->getSpirit(), 0.0f);
    // An empty sprite keeps the cell's decor slot, so clearing it works as for any decor.
    ASSERT_NE(spriteAt(decor, Terrain::DECOR_TAG), nullptr);
    // An empty name means the sprite is there without a picture; kNothing would mean there was no
    // sprite at all.
    EXPECT_EQ(pictureAt(decor, Terrain::DECOR_TAG), "");
    state()->setCurrentSeason(Terrain::WINTER);
    // The winter redraw finds no picture for the number either, and must keep the one empty
    // sprite.
    decor->changeSeason();
    EXPECT_EQ(pictureAt(decor, Terrain::DECOR_TAG), "");
    EXPECT_EQ(countTagged(decor, Terrain::DECOR_TAG), 1);
    decor->DeleteCurrentTerrain();
    EXPECT_EQ(decor->getLandscape(), 0);
    EXPECT_EQ(pictureAt(decor, Terrain::DECOR_TAG), kNothing);
    // Clearing has to free the cell fully, number and sprite alike, so that it counts as empty
    // again.
    EXPECT_TRUE(decor->isEmptyTerrain());
}

TEST_F(TerrainTilesTest, UnknownDecorWithoutALandscapeTable)
{
    // With no table even a known number such as 206 is treated as unknown: no spirit, and an empty
    // sprite in the decor slot.
    state()->setLandScapeDictionary(nullptr);
    Terrain* decor = cellAt(0, 0);
    decor->changeLandScape(206);
    EXPECT_FLOAT_EQ(decor->getSpirit(), 0.0f);
    EXPECT_EQ(pictureAt(decor, Terrain::DECOR_TAG), "");
}

// ---- buildings in winter ----------------------------------------------------

class BuildingSeasonTest : public TerrainTilesTest {
protected:
    // A building put up on the cell as the map does it.
    Terrain* buildingAt(float x, float y, int type, float buildTime = 0)
    {
        Terrain* cell = cellAt(x, y);
        cell->setType(type);
        cell->setBuildTime(buildTime);
        // A build time above zero starts the counter at 1 and makes the cell a construction site.
        // With the default of 0 the building stands finished at once.
        cell->setBuildTimeCounter(buildTime > 0 ? 1 : 0);
        // Comes last, since the type and the build time decide what is put up.
        cell->AddBuilding();
        return cell;
    }
    // The picture's base name comes from the game's own building data, so the tests add only the
    // season suffix and the extension.
    std::string nameOf(int type) { return state()->ReturnBuildingName(type, false)->getStdString(); }
};

TEST_F(BuildingSeasonTest, WinterArtOfTheListedTypes)
{
    Terrain* residence = buildingAt(0, 0, 1001);
    Terrain* igloo = buildingAt(5, 0, 1104);
    Terrain* plain = buildingAt(10, 0, 1002);
    // Kept to compare the pointer later: an equal pointer proves the sprite was never replaced,
    // which an equal picture name could not.
    engine::Sprite* plainPicture = plain->getBuilding();
    state()->setCurrentSeason(Terrain::WINTER);
    for (Terrain* cell : {residence, igloo, plain}) {
        cell->changeSeason();
    }
    // 1001 takes its own name with _winter added, while 1104 has a replacement picture under a
    // different name.
    EXPECT_EQ(residence->getBuilding()->getPictureName(), nameOf(1001) + "_winter.png");
    // The new sprite has to take the old one's place on the holder at the same depth, not merely
    // be known to the cell.
    EXPECT_EQ(residence->getBuilding()->getParent(), residence->getHolder());
    EXPECT_EQ(residence->getBuilding()->getZOrder(), 2);
    EXPECT_EQ(igloo->getBuilding()->getPictureName(), "Igloo_Replacement.png");
    // Other types keep the very sprite they had.
    EXPECT_EQ(plain->getBuilding(), plainPicture);
    EXPECT_EQ(plainPicture->getPictureName(), nameOf(1002) + ".png");

    state()->setCurrentSeason(Terrain::SUMMER);
    residence->changeSeason();
    igloo->changeSeason();
    EXPECT_EQ(residence->getBuilding()->getPictureName(), nameOf(1001) + ".png");
    EXPECT_EQ(igloo->getBuilding()->getPictureName(), nameOf(1104) + ".png");
    // The old picture is gone: one building picture on the holder.
    int pictures = 0;
    for (engine::Node* child : residence->getHolder()->getChildren()) {
        auto* sprite = engine::dynamicCast<engine::Sprite>(child);
        // Searching backwards from position 0 tests for a prefix. The dot after the name keeps out
        // longer names that begin the same way, and children that are not sprites count as 0.
        pictures += sprite && sprite->getPictureName().rfind(nameOf(1001) + ".", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(pictures, 1);
}

TEST_F(BuildingSeasonTest, AMirroredBuildingStaysMirrored)
{
    Terrain* residence = buildingAt(0, 0, 1001);
    residence->flipOrSetBuilding(true);
    ASSERT_EQ(residence->getBuilding()->getScaleX(), -1.0f);
    state()->setCurrentSeason(Terrain::WINTER);
    residence->changeSeason();
    // The flip is kept on the cell as well as in the sprite's scale, and the new winter sprite
    // must match it.
    EXPECT_TRUE(residence->getIsFlipped());
    EXPECT_EQ(residence->getBuilding()->getScaleX(), -1.0f);
}

TEST_F(BuildingSeasonTest, ConstructionSitesKeepTheirYard)
{
    // A build time of 600 leaves the building unfinished, so getBuilding gives the yard. Type 1001
    // does have winter art, so only its being under construction keeps the sprite from changing.
    Terrain* site = buildingAt(0, 0, 1001, 600);
    engine::Sprite* yard = site->getBuilding();
    ASSERT_NE(yard, nullptr);
    state()->setCurrentSeason(Terrain::WINTER);
    site->changeSeason();
    EXPECT_EQ(site->getBuilding(), yard);
}

} // namespace
