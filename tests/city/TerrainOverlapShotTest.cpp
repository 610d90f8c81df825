// Cells drawn by the SDL software renderer with the built art, where one
// picture could land on another: a building site stands on the cells of its
// own footprint, whatever its size, and not on the neighbour above; a
// tree's grown reward and what collecting it pays show over the building
// in front of the tree.

#include "city/SteppedShotSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace {

class TerrainOverlapShotTest : public barecell::SteppedShotTest {
protected:
    void SetUp() override
    {
        SteppedShotTest::SetUp();
        // Grid (0, 0) low in the middle of the screen, room above it.
        world->setPosition({160, 160});
    }

    // The first building type of the footprint code.
    int typeOfSize(const std::string& code) const
    {
        for (int type = 1; type < 1200; ++type) {
            if (game->getBuildingSizeForBuildingType(type) == code && game->ReturnBuildingTime(type) > 0) {
                return type;
            }
        }
        return 0;
    }

    // A building committed at grid (0, 0) as the city screen commits it,
    // under construction or (built) finished.
    Terrain* startSite(int type, bool built = false)
    {
        Terrain* cell = game->CreateTerrain(engine::Point(0, 0), world);
        cell->setType(type);
        cell->setBuildTime(built ? 0.0f : static_cast<float>(game->ReturnBuildingTime(type)));
        cell->setBuildTimeCounter(0);
        for (engine::Ref* object : *game->ReturnPairedTerrainsWithLocation(cell->getLocation(), world)) {
            engine::dynamicCast<Terrain>(object)->AddPairBuilding(cell->getLocation());
        }
        cell->AddBuilding();
        return cell;
    }

    // The site pictures standing on the footprint's holders.
    std::vector<engine::Sprite*> sites() const
    {
        std::vector<engine::Sprite*> found;
        for (engine::Ref* object : *game->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            auto* sprite = cell ? dynamic_cast<engine::Sprite*>(cell->getBuilding()) : nullptr;
            if (sprite && sprite->getPictureName().rfind("ConstructionYard_", 0) == 0) {
                found.push_back(sprite);
            }
        }
        return found;
    }

    // Pixels of a box of design points that differ between two shots.
    static int changed(engine::Image* a, engine::Image* b, int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                count += !shottest::nearColour(shottest::pixelAt(a, x, y), shottest::pixelAt(b, x, y), 8);
            }
        }
        return count;
    }
};

TEST_F(TerrainOverlapShotTest, SitesStandOnTheirOwnCells)
{
    // No building type has the footprint "2b".
    for (const std::string code : {"1", "2a", "3a", "3b", "4"}) {
        SCOPED_TRACE("footprint " + code);
        const int type = typeOfSize(code);
        ASSERT_GT(type, 0);
        startSite(type);
        // Past the drop and into the site's loop.
        step(2.0);
        const std::vector<engine::Sprite*> shown = sites();
        ASSERT_FALSE(shown.empty());
        // What the sites draw: the pixels that change when they go.
        engine::Image* with = shoot();
        ASSERT_NE(with, nullptr);
        for (engine::Sprite* site : shown) {
            site->setVisible(false);
        }
        engine::Image* without = shoot();
        ASSERT_NE(without, nullptr);
        auto drawn = [&](int x, int y) {
            return !shottest::nearColour(shottest::pixelAt(with, x, y), shottest::pixelAt(without, x, y), 8);
        };
        // Each cell of the footprint shows a site just above its bottom corner.
        int lowest = 480;
        for (engine::Ref* object : *game->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            if (cell->getType() != type) {
                continue; // land the site made buildable around it
            }
            const engine::Point centre = world->getPosition() + cell->getHolder()->getPosition();
            int covered = 0;
            for (int dx = -6; dx <= 6; ++dx) {
                covered += drawn(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) - 20);
            }
            EXPECT_GE(covered, 10) << "cell (" << cell->getLocation().x << ", " << cell->getLocation().y << ")";
            lowest = std::min(lowest, static_cast<int>(centre.y) - 30);
        }
        // And nothing below the footprint's lowest corner.
        for (int x = 0; x < 320; ++x) {
            for (int y = 0; y < lowest - 1; ++y) {
                ASSERT_FALSE(drawn(x, y)) << "drawn at (" << x << ", " << y << ")";
            }
        }
        for (engine::Ref* object : *game->getAllTerrain()) {
            engine::dynamicCast<Terrain>(object)->DeleteCurrentTerrain();
        }
        world->removeAllChildrenWithCleanup(true);
        game->setAllTerrain(engine::Array::create());
    }
}

TEST_F(TerrainOverlapShotTest, ATreesRewardShowsOverTheBuildingInFront)
{
    // The Town Hall stands in front of (below, on the screen) a tree two
    // cells up, whose reward bubble would be drawn inside the hall.
    constexpr int kTownHall = 67;
    startSite(kTownHall, true);
    Terrain* tree = game->CreateTerrain(engine::Point(2, 2), world);
    tree->changeTree(3);
    step(0.1);
    const engine::Point over = world->getPosition() + tree->getHolder()->getPosition();
    const int x = static_cast<int>(over.x);
    const int y = static_cast<int>(over.y);
    engine::Image* before = shoot();
    ASSERT_NE(before, nullptr);

    tree->addIconEvent(Terrain::TREE_REWARD_ICON);
    ASSERT_TRUE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    engine::Image* bubble = shoot();
    ASSERT_NE(bubble, nullptr);
    // The bubble stands 50 points over the tree.
    EXPECT_GE(changed(before, bubble, x - 8, y + 42, x + 8, y + 58), 100);

    tree->removeIconEvent(Terrain::TREE_REWARD_ICON);
    tree->addCollectRewardAnimation(Terrain::COIN_FEEDBACK, 750);
    step(0.05);
    engine::Image* paid = shoot();
    ASSERT_NE(paid, nullptr);
    // The coin and its "+750" start rising from 25 and 31 points over the
    // tree, inside the hall's picture.
    EXPECT_GE(changed(before, paid, x - 5, y + 27, x + 15, y + 40), 40) << "the coin";
    EXPECT_GE(changed(before, paid, x + 22, y + 27, x + 52, y + 40), 40) << "the amount";
}

} // namespace
