/*
 * Checks the text that app::citySummary makes of a city. The fixture builds a small known city in
 * the SharedData singleton, with two cells and one clone, and the tests compare summaries taken
 * before and after something happens to it. A save and reload or a reordering must leave the text
 * the same, while a change to money, cells or clones must alter it. The city lives in global
 * state, so SetUp and TearDown have to run in pairs.
 */
#include "CitySummary.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/TempDir.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/UserDefault.h"
#include "made_city/MadeCity.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The summary the random player compares: a city saved and read back gives
// the same one, and each thing a player sees changing changes it.
class CitySummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        madecity::beginCity(GF_RESOURCES_DIR, dir.path() + "data");
        // Drops any game left in the singleton, so getInstance below starts from a fresh one. The
        // test that loops over changes relies on this when it calls SetUp again.
        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        game->setTutorialBOOL(false);
        game->gainMoney(1234.5, false);
        Terrain* home = Terrain::create();
        home->setLocation(engine::Point(1, -2));
        home->setType(1001);
        home->setStatus(2);
        // The order of adding matters: home becomes index 0 and road index 1, which is how the
        // tests reach them through cell().
        game->getAllTerrain()->addObject(home);
        Terrain* road = Terrain::create();
        road->setLocation(engine::Point(2, -2));
        road->setRoad(1);
        game->getAllTerrain()->addObject(road);
        Human* clone = Human::create();
        clone->setName("Ada Quill");
        clone->setMale(false);
        clone->setBody("Female1.png");
        clone->setResidence(engine::Point(1, -2));
        clone->setWorkPlace(Human::NO_LOCATION);
        clone->setProfession(3);
        game->getAllHuman()->addObject(clone);
    }
    void TearDown() override
    {
        SharedData::forceKill();
        engine::UserDefault::purgeSharedUserDefault();
        engine::AutoreleasePool::current().drain();
    }

    // Looks the cell up in the current game on each call, so no pointer outlives a forceKill.
    static Terrain* cell(int index)
    {
        return engine::dynamicCast<Terrain>(SharedData::getInstance()->getAllTerrain()->objectAtIndex(index));
    }
    static Human* clone(int index)
    {
        return engine::dynamicCast<Human>(SharedData::getInstance()->getAllHuman()->objectAtIndex(index));
    }

    TempDir dir;
};

TEST_F(CitySummaryTest, ASavedCityReadsBackToTheSameSummary)
{
    const std::string shown = app::citySummary(*SharedData::getInstance());
    EXPECT_NE(shown.find("clone Ada Quill profession 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("cell 1 -2 type 1001 status 2 road 0"), std::string::npos) << shown;
    ASSERT_TRUE(Utilities::saveGame());
    // Both the game and the cached user defaults go before loading, so the second summary comes
    // from what was saved and not from objects still in memory.
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    ASSERT_TRUE(Utilities::loadGame(""));
    EXPECT_EQ(app::citySummary(*SharedData::getInstance()), shown);
}

TEST_F(CitySummaryTest, EachChangeAPlayerSeesChangesIt)
{
    // The lambdas fetch the game when they run, not when the table is built, because the loop
    // replaces the game before each change.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"coins", [] { SharedData::getInstance()->gainMoney(0.25, false); }},
        {"bux", [] { SharedData::getInstance()->gainBux(1, false); }},
        {"a cell's building", [] { cell(0)->setType(1002); }},
        {"a cell's road", [] { cell(1)->setRoad(2); }},
        {"a cell moved", [] { cell(1)->setLocation(engine::Point(3, -2)); }},
        {"a cell more", [] { SharedData::getInstance()->getAllTerrain()->addObject(Terrain::create()); }},
        {"a clone's work", [] { clone(0)->setWorkPlace(engine::Point(2, -2)); }},
        {"a clone's job", [] { clone(0)->setProfession(4); }},
        {"a clone fewer", [] { SharedData::getInstance()->getAllHuman()->removeAllObjects(); }},
    };
    for (const auto& [what, change] : changes) {
        // Starts each change from the same city, so changes cannot add up or cancel out. The first
        // pass tears down the city gtest set up, and gtest's own TearDown ends the last one.
        TearDown();
        SetUp();
        const std::string before = app::citySummary(*SharedData::getInstance());
        change();
        EXPECT_NE(app::citySummary(*SharedData::getInstance()), before) << what;
    }
}

TEST_F(CitySummaryTest, TheOrderOfTheArraysDoesNotCount)
{
    const std::string before = app::citySummary(*SharedData::getInstance());
    engine::Array* cells = SharedData::getInstance()->getAllTerrain();
    cells->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ(app::citySummary(*SharedData::getInstance()), before);
}

} // namespace
