// The buildings' idle animations on the map, frames played without a
// screen: the overlay over the building's picture and its loop or blink,
// the types without one, the Beacon's beam, a redraw that keeps one
// overlay, and none with reduced animations.

#include "city/SteppedCellSupport.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/UserDefault.h"

#include <string>
#include <vector>

namespace {

// Places buildings, lets time pass in steps of known length and asks the overlay sprite which
// frame it holds, so nothing has to be drawn. Overlays and beams are counted by tag among the
// holder's children, which exposes a redraw that adds a new one without taking away the old. The
// setting for reduced animations must be in place before a building is made; TearDown clears it
// again so that later tests animate.
class TerrainIdleAnimationTest : public barecell::SteppedCellTest {
protected:
    void TearDown() override
    {
        engine::UserDefault::getInstance().setBoolForKey("OPTIMize", false);
        SteppedCellTest::TearDown();
    }
    // Fetches the named frame from the shared cache and compares it with the one the sprite holds,
    // so the name must be that of a cached frame.
    static bool shows(engine::Sprite* sprite, const std::string& frame)
    {
        return sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName(frame));
    }
    int overlays(Terrain* cell) const
    {
        int count = 0;
        for (engine::Node* child : cell->getHolder()->getChildren()) {
            count += child->getTag() == Terrain::IDLE_OVERLAY_TAG;
        }
        return count;
    }
};

TEST_F(TerrainIdleAnimationTest, EachAnimatedTypeLoopsItsFramesOverItsPicture)
{
    struct Case {
        int type;
        // The frame expected shortly after the start, which need not be number 1: the aquarium
        // begins with number 2.
        const char* first;
        const char* second; // a quarter of a second later
    };
    const std::vector<Case> cases = {
        {3, "Aquarium_2.png", "Aquarium_3.png"},
        {building::ARRIVAL_CENTER, "SpacePort_1.png", "SpacePort_2.png"},
        {building::ZENIUM_MINE, "NewzeniumMine_1.png", "NewzeniumMine_2.png"},
        {77, "MissionControl_1.png", "MissionControl_2.png"},
    };
    float x = 0;
    for (const Case& c : cases) {
        Terrain* cell = commitBuilding(c.type, x, 0, 0);
        x += 8;
        engine::Sprite* overlay = cell->getIdleAnimationSprite();
        ASSERT_NE(overlay, nullptr) << c.type;
        EXPECT_EQ(overlay->getParent(), cell->getHolder());
        EXPECT_EQ(overlay->getTag(), Terrain::IDLE_OVERLAY_TAG);
        EXPECT_EQ(overlay->getZOrder(), 4);
        EXPECT_EQ(overlay->getPosition(), cell->getBuilding()->getPosition()) << c.type;
        EXPECT_EQ(overlay->getAnchorPoint(), engine::Point(0.5f, 0)) << c.type;
        EXPECT_NE(overlay->getActionByTag(Terrain::IDLE_LOOP_TAG), nullptr) << c.type;
        // At 0.1 s the first frame shows and at 0.35 s the second, so the change must fall between
        // these two moments.
        step(0.1);
        EXPECT_TRUE(shows(overlay, c.first)) << c.type;
        step(0.25);
        EXPECT_TRUE(shows(overlay, c.second)) << c.type;
    }
}

TEST_F(TerrainIdleAnimationTest, BlinkingTypesBlinkAndOthersHaveNone)
{
    Terrain* bar = commitBuilding(9, 0, 0, 0);
    engine::Sprite* overlay = bar->getIdleAnimationSprite();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getPictureName(), "Bar_1.png");
    bool hidden = false;
    // Looked at after every frame, because a single look at the end could miss a blink that is
    // already over.
    for (int frame = 0; frame < 90; ++frame) {
        step();
        hidden = hidden || !overlay->isVisible();
    }
    EXPECT_TRUE(hidden) << "it blinks within a second and a half";

    Terrain* hall = commitBuilding(building::TOWN_HALL, 8, 0, 0);
    EXPECT_EQ(hall->getIdleAnimationSprite(), nullptr) << "the Town Hall has none";
    EXPECT_EQ(overlays(hall), 0);
}

TEST_F(TerrainIdleAnimationTest, TheBeaconHasItsBeamAndARedrawKeepsOneOverlay)
{
    Terrain* beacon = commitBuilding(109, 0, 0, 0);
    engine::Node* beam = beacon->getHolder()->getChildByTag(Terrain::BEACON_BEAM_TAG);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->getPosition(), engine::Point(-1, 358));
    EXPECT_EQ(beam->getZOrder(), 3);
    beacon->flipOrSetBuilding(true);
    // Mirroring the building moves the beam from x -1 to -8 at the same height.
    EXPECT_EQ(beam->getPosition(), engine::Point(-8, 358));

    // Two redraws in a row: if each added an overlay without removing the last, the count would be
    // 3.
    beacon->updateBuildingSprite();
    beacon->updateBuildingSprite();
    EXPECT_EQ(overlays(beacon), 1);
    int beams = 0;
    for (engine::Node* child : beacon->getHolder()->getChildren()) {
        beams += child->getTag() == Terrain::BEACON_BEAM_TAG;
    }
    EXPECT_EQ(beams, 1);
    // Looked up again instead of using the earlier pointer, since a redraw may have replaced the
    // node.
    EXPECT_EQ(beacon->getHolder()->getChildByTag(Terrain::BEACON_BEAM_TAG)->getPosition(), engine::Point(-8, 358))
        << "the redrawn beam keeps the mirror";
}

TEST_F(TerrainIdleAnimationTest, WithReducedAnimationsNoBuildingAnimates)
{
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", true);
    Terrain* aquarium = commitBuilding(3, 0, 0, 0);
    EXPECT_EQ(aquarium->getIdleAnimationSprite(), nullptr);
    EXPECT_EQ(overlays(aquarium), 0);
}

} // namespace
