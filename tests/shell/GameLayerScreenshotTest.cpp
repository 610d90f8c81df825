#include "shell/MainGameLayerTestSupport.h"

#include "shell/OffscreenShotSupport.h"

#include "city/Terrain.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "shell/GameLayer.h"
#include "state/SharedData.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using engine::Point;

// The starter city drawn by the SDL software renderer off screen. Where the
// city lies, the picture changes when the world layer is hidden; away from
// it, it does not; and panning the camera moves what is drawn by exactly
// the pan.
class CityShotTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        renderer = shottest::startOffscreen(director());
        ASSERT_NE(renderer, nullptr);
        rebuildCity([] {
            Utilities::setFirstRun(false);
            SharedData::getInstance()->setAllTerrain(engine::Array::create());
            SharedData::getInstance()->setAllHuman(engine::Array::create());
        });
        world = city->getGameLayer();
        ASSERT_NE(world, nullptr);
        placeCamera({160, 240}, 0.5f);
    }
    void TearDown() override
    {
        director().setRenderer(nullptr);
        CityTest::TearDown();
        shottest::stopOffscreen(renderer);
    }

    void placeCamera(const Point& position, float scale)
    {
        world->setPosition(position);
        world->setScale(scale);
        SharedData::getInstance()->updateTerrainVisibilityAccordingTo(scale);
    }

    Point cellOnScreen(const Point& grid) const
    {
        return world->getPosition() + Terrain::holderPositionFor(grid) * world->getScale();
    }

    // A picture kept past the frame's autorelease pool.
    engine::Image* shoot()
    {
        engine::Image* picture = shottest::shoot(director(), *renderer);
        if (picture) {
            picture->retain();
            kept.push_back(picture);
        }
        return picture;
    }

    static engine::Color4B at(engine::Image* picture, const Point& p)
    {
        return picture->getPixel(static_cast<int>(p.x), 479 - static_cast<int>(p.y));
    }
    static bool same(const engine::Color4B& a, const engine::Color4B& b)
    {
        return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
    }

    ~CityShotTest() override
    {
        for (engine::Image* picture : kept) {
            picture->release();
        }
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
    GameLayer* world = nullptr;
    std::vector<engine::Image*> kept;
};

TEST_F(CityShotTest, TheCityIsDrawnWhereItsCellsAreAndNowhereElse)
{
    engine::Image* withCity = shoot();
    world->setVisible(false);
    engine::Image* without = shoot();
    world->setVisible(true);
    ASSERT_TRUE(withCity && without);

    // The Town Hall's cell at the screen centre, the first residence's and
    // the Arrival Center's: their ground and buildings cover the backdrop.
    const Point drawn[] = {{160, 240}, cellOnScreen(Point(0, -2)), cellOnScreen(Point(-3, 0)), cellOnScreen(Point(-1, 1))};
    for (const Point& p : drawn) {
        EXPECT_FALSE(same(at(withCity, p), at(without, p))) << "(" << p.x << ", " << p.y << ")";
    }
    // Beyond the map's last cells only the backdrop shows.
    const Point empty[] = {{160, 420}, {300, 60}, {20, 100}};
    for (const Point& p : empty) {
        EXPECT_TRUE(same(at(withCity, p), at(without, p))) << "(" << p.x << ", " << p.y << ")";
    }
}

TEST_F(CityShotTest, PanningMovesTheDrawnCityByThePan)
{
    // The land drawn behind the map stays put on the screen while the city
    // pans over it: only the city is compared.
    engine::Node* backdrop = city->getChildByTag(MainGameLayer::kBackgroundTag);
    ASSERT_NE(backdrop, nullptr);
    backdrop->setVisible(false);
    engine::Image* before = shoot();
    placeCamera({200, 260}, 0.5f);
    engine::Image* after = shoot();
    ASSERT_TRUE(before && after);
    int compared = 0;
    int unlikeTheFirst = 0;
    const engine::Color4B first = at(before, {100, 150});
    for (float x = 100; x <= 220; x += 20) {
        for (float y = 150; y <= 330; y += 30) {
            EXPECT_TRUE(same(at(before, {x, y}), at(after, {x + 40, y + 20}))) << "(" << x << ", " << y << ")";
            ++compared;
            unlikeTheFirst += same(at(before, {x, y}), first) ? 0 : 1;
        }
    }
    EXPECT_EQ(compared, 49);
    EXPECT_GT(unlikeTheFirst, 5) << "the samples show the city's detail, not one flat colour";
}

} // namespace
