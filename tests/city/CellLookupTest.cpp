// Finding a cell by its grid point as the city changes: cells placed at
// and beyond the edge of the land, moved, removed, sharing a point or off
// the grid, in a compact city and a scattered one. Every answer must be the
// one a walk of the city's cells in order gives.

#include "../state/SharedDataTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class CellLookupTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        state()->setAllTerrain(engine::Array::create());
    }

    static SharedData* state() { return SharedData::getInstance(); }
    static engine::Array* cells() { return state()->getAllTerrain(); }

    static Terrain* add(engine::Point at)
    {
        Terrain* cell = Terrain::create();
        cell->setLocation(at);
        SharedData::addTerrainToAllTerrainArray(cell);
        return cell;
    }

    // The first cell of the array at the point, as the index must find it.
    static Terrain* walk(engine::Point at)
    {
        for (engine::Ref* object : *cells()) {
            auto* cell = static_cast<Terrain*>(object);
            const engine::Point p = cell->getLocation();
            if (std::fabs(p.x - at.x) <= 1.1920929e-7f && std::fabs(p.y - at.y) <= 1.1920929e-7f) {
                return cell;
            }
        }
        return nullptr;
    }

    // Every point of the box and the cells' own points give the walk's
    // answer.
    static void expectAsWalk(float low, float high, const std::string& when)
    {
        std::vector<engine::Point> points;
        for (float x = low; x <= high; ++x) {
            for (float y = low; y <= high; ++y) {
                points.push_back({x, y});
            }
        }
        for (engine::Ref* object : *cells()) {
            points.push_back(static_cast<Terrain*>(object)->getLocation());
        }
        for (engine::Point at : points) {
            ASSERT_EQ(state()->ReturnTerrainWithLocation(at), walk(at)) << when << " at " << at.x << "," << at.y;
        }
    }
};

TEST_F(CellLookupTest, AnswersAsAWalkOfTheCellsWhateverIsDone)
{
    for (float x = 0; x < 6; ++x) {
        for (float y = 0; y < 6; ++y) {
            add({x, y});
        }
    }
    expectAsWalk(-12, 18, "a square city");

    struct Step {
        const char* what;
        void (*apply)();
    };
    const Step steps[] = {
        {"a cell at the edge", [] { add({6, 2}); }},
        {"a cell past the grid's margin", [] { add({40, -30}); }},
        {"a second cell on a point", [] { add({2, 2}); }},
        {"the first of the two moved away", [] { state()->ReturnTerrainWithLocation({2, 2})->setLocation({-20, 3}); }},
        {"a cell removed", [] { state()->removeTerrainAtLocation({0, 0}); }},
        {"the last cell removed", [] { cells()->removeObject(cells()->lastObject()); }},
        {"a cell off the grid", [] { add({3.4f, 7.0f}); }},
        {"a cell on the grid point the other rounds to", [] { add({3, 7}); }},
        {"a cell far away", [] { add({5000, 5000}); }},
        {"cells added one by one outside the land", [] {
             for (float x = 7; x < 30; ++x) {
                 add({x, 0});
                 state()->ReturnTerrainWithLocation({x, 0});
             }
         }},
    };
    for (const Step& step : steps) {
        step.apply();
        expectAsWalk(-25, 45, step.what);
    }
}

TEST_F(CellLookupTest, AScatteredCityIsFoundAsACompactOne)
{
    // Spread far wider than the cells could fill.
    for (int i = 0; i < 200; ++i) {
        add({static_cast<float>((i * 7919) % 100000) - 50000, static_cast<float>((i * 104729) % 100000)});
    }
    add({1, 1});
    add({1, 2});
    expectAsWalk(-3, 3, "scattered");
    for (engine::Ref* object : *cells()) {
        auto* cell = static_cast<Terrain*>(object);
        EXPECT_EQ(state()->ReturnTerrainWithLocation(cell->getLocation()), walk(cell->getLocation()));
    }
}

} // namespace
