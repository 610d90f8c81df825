// Roads drawn by the SDL software renderer with the built art: a piece's
// strip runs towards the neighbour the map puts there on the screen.

#include "city/SteppedShotSupport.h"

#include "city/Terrain.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "state/SharedData.h"

#include <cstdlib>

namespace {

class TerrainTilesShotTest : public barecell::SteppedShotTest {
protected:
    void SetUp() override
    {
        SteppedShotTest::SetUp();
        // Grid (0, 0) in the middle of the screen.
        world->setPosition({160, 240});
    }

    Terrain* roadAt(float x, float y)
    {
        Terrain* cell = SharedData::getInstance()->ReturnTerrainWithLocation({x, y});
        if (!cell) {
            cell = Terrain::createWithNumber({x, y});
            SharedData::addTerrainToAllTerrainArray(cell);
            world->addChild(cell->getHolder());
        }
        cell->AddRoadWithReplacement(false, false);
        return cell;
    }

    // Whether the road's tarmac shows around a point given from the centre
    // of the cell at grid (0, 0), in design points (y up): most of a 7 x 7
    // patch, whose middle may fall on the painted centre line.
    static bool tarmacAt(engine::Image* shot, int dx, int dy)
    {
        int tarmac = 0;
        for (int i = -3; i <= 3; ++i) {
            for (int j = -3; j <= 3; ++j) {
                const engine::Color4B pixel = shot->getPixel(160 + dx + i, 480 - (240 + dy + j));
                // The art's asphalt (92, 94, 104), give or take its grain.
                tarmac += std::abs(pixel.r - 92) <= 8 && std::abs(pixel.g - 94) <= 8 && std::abs(pixel.b - 104) <= 8;
            }
        }
        return tarmac >= 25;
    }
};

TEST_F(TerrainTilesShotTest, StripsRunTowardsTheirNeighbours)
{
    // A neighbour at grid (x + 1, y) lies top right on the screen, one at
    // (x, y + 1) top left.
    roadAt(0, 0);
    roadAt(1, 0);
    roadAt(0, 1);
    engine::Image* shot = shoot();
    ASSERT_NE(shot, nullptr);
    // Most of the way from the centre to each edge's middle.
    EXPECT_TRUE(tarmacAt(shot, 24, 12));   // top right
    EXPECT_TRUE(tarmacAt(shot, -24, 12));  // top left
    EXPECT_FALSE(tarmacAt(shot, -24, -12)); // bottom left
    EXPECT_FALSE(tarmacAt(shot, 24, -12));  // bottom right
    // The neighbours' strips run back; the ground and floor of a cell lower
    // on the screen, drawn after them, lie under the cell's own diamond and
    // cover none of them.
    EXPECT_TRUE(tarmacAt(shot, 60 - 24, 30 - 12));
    EXPECT_TRUE(tarmacAt(shot, -60 + 24, 30 - 12));
    EXPECT_FALSE(tarmacAt(shot, -60 - 24, 30 + 12));
}

} // namespace
