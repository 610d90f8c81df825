#include "AppOptions.h"
#include "DesktopApp.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "engine/TempDir.h"
#include "made_city/MadeCity.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "city/BuildingTypes.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the build's Python on a script; its output, or a failure text.
std::string runPython(const std::string& script, const std::string& args)
{
    const std::string command = std::string(GF_PYTHON) + " -c '" + script + "' " + args;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return "python did not start";
    }
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        out.append(buffer, n);
    }
    return ::pclose(pipe) == 0 ? out : "python failed: " + out;
}

// A 5 x 5 patch around a construction yard, with a nursery and a building
// firm: every catalogue opens, and a known workplace of the food category
// is for sale.
void furnishBuildingGround(SharedData* game)
{
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            Terrain* cell = Terrain::create();
            cell->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
            const int type = x == 0 && y == 0    ? building::CONSTRUCTION_YARD
                             : x == -2 && y == 2 ? building::NURSERY
                             : x == 2 && y == -2 ? building::BUILDING_FIRM
                                                 : 0;
            if (type > 0) {
                cell->setType(type);
                cell->setStatus(2);
            }
            game->getAllTerrain()->addObject(cell);
        }
    }
    game->getBuildingInCategory()->replaceObjectAtIndex(6, engine::Integer::create(1));
    game->getBuildingUnlockDic()->setObject(engine::String::create("Frostberry Creamery"), "6");
}

// The building ground with finished buildings of every kind of page around
// the yard: two workplaces, two residences, a tree and a road.
struct FurnishedCell {
    int x;
    int y;
    int type;
    int tree;
    int road;
};
constexpr FurnishedCell kPopupCells[] = {
    {1, 0, 5, 0, 0}, {1, 1, 13, 0, 0}, {-1, 0, 1001, 0, 0}, {-1, -1, 1101, 0, 0}, {0, 1, 0, 1, 0}, {0, -1, 0, 0, 1},
};

void furnishPopupCity(SharedData* game)
{
    furnishBuildingGround(game);
    for (engine::Ref* object : *game->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        for (const FurnishedCell& wanted : kPopupCells) {
            if (cell && cell->getLocation() == engine::Point(static_cast<float>(wanted.x), static_cast<float>(wanted.y))) {
                cell->setType(wanted.type);
                cell->setTree(wanted.tree);
                cell->setRoad(wanted.road);
                cell->setStatus(2);
            }
        }
    }
}

// The first run of a new city as a script: terms, language, NEW GAME, and
// a second Pod Cottage so that clones have room to come; done by 16 s.
const std::string kNewCityWithTwoCottages = "6.6 tap-text YES\n"
                                            "6.8 tap-text ACCEPT\n"
                                            "7.3 tap-text ENGLISH\n"
                                            "9.5 tap-text NEW GAME\n"
                                            "9.8 tap-text OK\n"
                                            "11.5 tap 130 360\n"
                                            "12.0 tap-text BUILD\n"
                                            "12.9 tap-text RESIDENTIAL\n"
                                            "13.7 tap-text POD COTTAGE\n"
                                            "14.5 tap-text BUILD\n"
                                            "14.9 tap 130 360\n"
                                            "15.5 tap-frame Yes.png\n";

// The game as a player starts it: the real app, headless, from a script, on
// a data folder of the test's own.
class StartupAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::string data() const { return dir.path() + "data/"; }

    int play(const std::string& name, const std::string& script, double clock = 1'700'000'000.0)
    {
        app::AppOptions o;
        o.headless = true;
        o.resourcesDir = GF_RESOURCES_DIR;
        o.dataDir = data();
        o.scriptFile = dir.write(name + ".txt", script);
        o.windowWidth = 320;
        o.windowHeight = 480;
        o.clockEpoch = clock;
        o.seed = 7;
        o.tutorialDone = true; // not about the first-run tutorial
        return app::runDesktopApp(o, "glimmerfolk");
    }

    // A city saved on this device after its tutorial, with `coins` and what
    // `furnish` adds to it.
    void saveCity(double coins, const std::function<void(SharedData*)>& furnish = {})
    {
        // Saved at the clock the scripts start with: one saved later would
        // be a clock set back, which costs land.
        engine::Clock::instance().useVirtualTime(1'700'000'000.0);
        madecity::beginCity(GF_RESOURCES_DIR, dir.path() + "data");
        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        game->setTutorialBOOL(false);
        if (coins < game->getMoney()) {
            ASSERT_TRUE(game->spendMoney(game->getMoney() - coins));
        } else {
            game->gainMoney(coins - game->getMoney(), false);
        }
        ASSERT_EQ(game->getMoney(), coins);
        if (furnish) {
            furnish(game);
        }
        ASSERT_EQ(madecity::saveCity(data(), "the test"), 0);
        engine::Clock::instance().useRealTime();
    }

    // Loads what the app saved into the game state.
    bool loadSave()
    {
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
        files.setWritablePath(data());
        engine::UserDefault::purgeSharedUserDefault();
        return Utilities::loadGame("");
    }

    // Loads what the app saved into the game state and says what stands
    // where: "road", "tree N" or "building N" by grid point.
    bool readSave(std::map<std::pair<float, float>, std::string>& standing)
    {
        if (!loadSave()) {
            return false;
        }
        for (engine::Ref* object : *SharedData::getInstance()->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            const std::pair<float, float> at{cell->getLocation().x, cell->getLocation().y};
            if (cell->getRoad() > 0) {
                standing[at] = "road";
            } else if (cell->getTree() > 0) {
                standing[at] = "tree " + std::to_string(cell->getTree());
            } else if (cell->getType() > 0) {
                standing[at] = "building " + std::to_string(cell->getType());
            }
        }
        return true;
    }

    TempDir dir;
};

TEST_F(StartupAppTest, AFirstRunGoesThroughTermsAndLanguageToANewCity)
{
    // The splash holds the screen for 6 s; the loading screen then asks for
    // the terms, then the language, then offers a new game.
    ASSERT_EQ(play("first", "5.8 dump " + dir.path() + "splash.json\n"
                            "6.5 expect-text TERMS OF PLAY\n"
                            "6.6 tap-text YES\n"
                            "6.8 tap-text ACCEPT\n"
                            "7.2 expect-text LANGUAGE\n"
                            "7.3 tap-text ENGLISH\n"
                            "7.6 expect-text NEW GAME\n"
                            "9.5 tap-text NEW GAME\n"
                            "9.7 expect-text TO START A FRESH NEW GAME, PRESS OK. IF YOU WANT TO CONTINUE PLAYING A "
                            "PREVIOUSLY SYNC-ED GAME, PRESS CANCEL AND USE THE LOGIN BUTTON TO RETRIEVE YOUR CITY.\n"
                            "9.8 tap-text OK\n"
                            "11.5 dump " + dir.path() + "city.json\n"
                            // Past the city's thirtieth tick: its autosave.
                            "42.0 quit\n"),
              0);
    EXPECT_NE(readAll(dir.path() + "splash.json").find("SplashScreenScene"), std::string::npos);
    EXPECT_NE(readAll(dir.path() + "city.json").find("\"MainGameScene\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(data() + "termsAccepted"));

    // What the game wrote is a plain property list under the scrambling,
    // with the balances a new game starts with.
    SharedData::forceKill();
    SharedData* fresh = SharedData::getInstance();
    std::ostringstream balances;
    balances << static_cast<long long>(fresh->getMoney()) << ' ' << fresh->getBux() << ' ' << fresh->getMuzenium()
             << " False\n";
    SharedData::forceKill();
    const std::string script =
        "import plistlib, sys\n"
        "data = open(sys.argv[1], \"rb\").read()\n"
        "key = int(sys.argv[2])\n"
        "m = plistlib.loads(bytes(b ^ ((key + i) & 0xff) for i, b in enumerate(data)))\n"
        "print(int(m[\"money\"]), m[\"bux\"], m[\"muzenium\"], m[\"tutorialBOOL\"])\n";
    EXPECT_EQ(runPython(script, data() + "SharedData.plist " + std::to_string(SharedData::encryptionKey)),
              balances.str());

    // Terms and language are not asked again. The starter city marked that
    // a city exists and quitting kept it, so the next start continues it.
    EXPECT_TRUE(std::filesystem::exists(data() + "FirstRun"));
    ASSERT_EQ(play("second", "6.5 dump " + dir.path() + "again.json\n"
                             "8.0 expect-text CONTINUE\n"
                             "8.5 tap-text CONTINUE\n"
                             "8.8 tap-text OK\n"
                             "10.5 dump " + dir.path() + "continued.json\n"
                             "10.6 quit\n"),
              0);
    const std::string again = readAll(dir.path() + "again.json");
    EXPECT_EQ(again.find("TERMS OF PLAY"), std::string::npos);
    EXPECT_EQ(again.find("LanguageSelectHandler"), std::string::npos);
    EXPECT_EQ(again.find("NEW GAME"), std::string::npos);
    EXPECT_NE(readAll(dir.path() + "continued.json").find("\"MainGameScene\""), std::string::npos);
}

TEST_F(StartupAppTest, ASavedCityIsContinuedAndKeptOnQuit)
{
    saveCity(4242);
    const auto savedAt = std::filesystem::last_write_time(data() + "SharedData.plist");
    ASSERT_EQ(play("continue", "6.5 expect-text CONTINUE\n"
                               "8.5 tap-text CONTINUE\n"
                               "8.7 expect-text PRESS OK TO CONTINUE PLAYING YOUR CITY OFFLINE. IF YOU WOULD LIKE TO "
                               "SYNC WITH AN ONLINE SAVED GAME, USE THE LOGIN BUTTON.\n"
                               "8.8 tap-text OK\n"
                               "10.5 expect-text 4,242\n" // the loop writes coins with thousands marks
                               "10.6 quit\n"),
              0);
    // Quitting from the city saved it again.
    EXPECT_GT(std::filesystem::last_write_time(data() + "SharedData.plist"), savedAt);
}

// A few thousand random taps, drags, pinches and back keys over a continued
// city, as a restless player would, with a visit to the jobs gallery now and
// then: the run ends cleanly and leaves a save that loads.
TEST_F(StartupAppTest, ARandomPlayerLeavesTheCityWithASaveThatLoads)
{
    // Ground to build on and coins to build with: the taps reach the build
    // chooser, the catalogues, their confirmations and the placement modes.
    saveCity(900000, furnishBuildingGround);
    const auto savedAt = std::filesystem::last_write_time(data() + "SharedData.plist");
    std::mt19937 chance(20261227);
    auto between = [&chance](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(chance); };
    std::ostringstream script;
    script << "8.5 tap-text CONTINUE\n8.8 tap-text OK\n";
    double t = 11.0;
    float panX = 0;
    float panY = 0;
    for (int i = 0; i < 3000; ++i) {
        if (i % 250 == 125) {
            // Now and then the jobs gallery from the counter over the map
            // (the top bar does not pan), past its first-visit hint to the
            // first card (a given job, with no clone to show: it opens no
            // card), and back to the city.
            script << t + 0.1 << " tap 160 469\n" << t + 1.0 << " tap 299 385\n" << t + 1.4 << " tap 62 388\n"
                   << t + 2.0 << " key back\n" << t + 2.3 << " key back\n" << t + 2.35 << " tap 228 177\n";
            t += 2.4;
        }
        t += between(0.02f, 0.3f);
        script << t << ' ';
        const float kind = between(0, 1);
        if (kind < 0.3f) {
            script << "tap " << between(0, 320) << ' ' << between(0, 480) << '\n';
        } else if (kind < 0.6f) {
            // Over the patch of ground, where the cells are.
            script << "tap " << between(100, 280) << ' ' << between(220, 330) << '\n';
        } else if (kind < 0.8f) {
            // Short pans that drift back towards where the city is, so the
            // ground stays under the fingers.
            const float d = between(0.05f, 0.5f);
            const float x = between(40, 280);
            const float y = between(60, 420);
            const float dx = between(-40, 40) - panX * 0.5f;
            const float dy = between(-40, 40) - panY * 0.5f;
            panX += dx;
            panY += dy;
            script << "drag " << x << ' ' << y << ' ' << x + dx << ' ' << y + dy << ' ' << d << '\n';
            t += d;
        } else if (kind < 0.95f) {
            const float d = between(0.1f, 0.4f);
            script << "pinch " << between(120, 200) << ' ' << between(200, 300) << ' ' << between(0.5f, 2.0f) << ' ' << d
                   << '\n';
            t += d;
        } else {
            // Back closes the open screen, or the city asks whether to
            // leave, and the player taps Cancel (a tap on the map when
            // nothing asks).
            script << "key back\n" << t + 0.05 << " tap 228 177\n";
            t += 0.05;
        }
    }
    // It played to the end.
    script << t + 1 << " dump " << dir.path() << "end.json\n" << t + 1.1 << " quit\n";
    ASSERT_EQ(play("monkey", script.str()), 0);
    EXPECT_NE(readAll(dir.path() + "end.json").find("\"MainGameScene\""), std::string::npos);
    EXPECT_GT(std::filesystem::last_write_time(data() + "SharedData.plist"), savedAt);

    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
    files.setWritablePath(data());
    SharedData::forceKill();
    EXPECT_TRUE(Utilities::loadGame(""));
    SharedData* game = SharedData::getInstance();
    EXPECT_FALSE(game->getTutorialBOOL());
    // The random player built something, and paid for it.
    EXPECT_LT(game->getMoney(), 900000);
    EXPECT_EQ(game->getBuildingAdjustment(), 200);
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

// A restless player in the building popups: a tap on one of the city's
// buildings, its tree or its road opens its popup, then random taps over the
// popup (its bottom row most of all) and back keys, and on to the next. The
// run ends cleanly and leaves a save that loads.
TEST_F(StartupAppTest, ARandomPlayerInTheBuildingPopupsLeavesASaveThatLoads)
{
    saveCity(900000, furnishPopupCity);
    std::mt19937 chance(20261228);
    auto between = [&chance](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(chance); };
    auto middleOf = [](const FurnishedCell& cell) {
        // Cell (x, y) has its middle at (190 + 30x - 30y, 270 + 15x + 15y).
        return std::make_pair(190 + 30 * cell.x - 30 * cell.y, 270 + 15 * cell.x + 15 * cell.y);
    };
    std::ostringstream script;
    script << "8.5 tap-text CONTINUE\n8.8 tap-text OK\n";
    // First a known one: the workplace's popup shows.
    const auto [wx, wy] = middleOf(kPopupCells[0]);
    script << "10.5 tap " << wx << ' ' << wy << "\n11.0 expect-text QUILL & STAMP\n11.1 key back\n";
    double t = 11.5;
    for (int round = 0; round < 300; ++round) {
        const FurnishedCell& cell = kPopupCells[chance() % std::size(kPopupCells)];
        const auto [x, y] = middleOf(cell);
        t += 0.3;
        script << t << " tap " << x << ' ' << y << '\n';
        const int actions = 1 + static_cast<int>(chance() % 6);
        for (int i = 0; i < actions; ++i) {
            t += between(0.1f, 0.4f);
            script << t << ' ';
            const float kind = between(0, 1);
            if (kind < 0.45f) {
                // The bottom row and the timer line under it.
                script << "tap " << between(70, 250) << ' ' << between(55, 80) << '\n';
            } else if (kind < 0.9f) {
                script << "tap " << between(10, 310) << ' ' << between(40, 440) << '\n';
            } else {
                script << "key back\n";
            }
        }
        // Close whatever is open; should the city ask whether to leave,
        // Cancel.
        t += 0.3;
        script << t << " key back\n" << t + 0.05 << " key back\n" << t + 0.3 << " tap 228 177\n";
        t += 0.3;
    }
    script << t + 1 << " dump " << dir.path() << "end.json\n" << t + 1.1 << " quit\n";
    ASSERT_EQ(play("popups", script.str()), 0);
    EXPECT_NE(readAll(dir.path() + "end.json").find("\"MainGameScene\""), std::string::npos);

    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
    files.setWritablePath(data());
    SharedData::forceKill();
    EXPECT_TRUE(Utilities::loadGame(""));
    EXPECT_FALSE(SharedData::getInstance()->getTutorialBOOL());
    EXPECT_EQ(SharedData::getInstance()->getBuildingAdjustment(), 200);
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

} // namespace

// A continued city with a construction yard, so that the build menu offers
// LANDSCAPE. A house goes up through BUILD, the catalogue and its
// confirmation on the tapped cell; two roads through the landscape
// catalogue's road page, the first on the tapped cell and the second on a
// cell tapped on the map. Yes pays each; the next start finds them again.
// The building road as a player walks it: a house, a workplace, three
// roads and a tree, each picked in its catalogue, placed with a tap and
// confirmed; after a restart the city holds them all.
TEST_F(StartupAppTest, EverythingBuiltThroughTheMenusIsThereAfterARestart)
{
    saveCity(40000, furnishBuildingGround);
    // Cell (x, y) has its middle at (190 + 30x - 30y, 270 + 15x + 15y).
    ASSERT_EQ(play("build", "6.5 expect-text CONTINUE\n"
                            "8.5 tap-text CONTINUE\n"
                            "8.8 tap-text OK\n"
                            // A house at (1, 0).
                            "10.5 tap 220 285\n"
                            "11.0 tap-text BUILD\n"
                            "11.8 tap-text RESIDENTIAL\n"
                            "12.6 tap-text POD COTTAGE\n"
                            "13.4 tap-text BUILD\n"
                            "13.8 tap 220 285\n"
                            "14.4 tap-frame Yes.png\n"
                            "15.5 expect-text 35,000\n"
                            // A workplace at (2, 0).
                            "16.0 tap 250 300\n"
                            "16.5 tap-text BUILD\n"
                            "17.3 tap-text F&B\n"
                            "18.1 tap-text FROSTBERRY CREAMERY\n"
                            "18.9 tap-text BUILD\n"
                            "19.3 tap 250 300\n"
                            "19.9 tap-frame Yes.png\n"
                            "21.0 expect-text 22,000\n"
                            // Three roads at (0, 1), (0, 2) and (1, 1).
                            "21.5 tap 160 285\n"
                            "22.0 tap-text LANDSCAPE\n"
                            "22.8 tap-text PATH\n"
                            "23.6 tap-text ROADWAYS\n"
                            "24.4 tap-text BUILD\n"
                            "25.2 tap 130 300\n"
                            "25.6 tap 190 300\n"
                            "26.3 tap-frame Yes.png\n"
                            "27.5 expect-text 19,000\n"
                            // A tree at (-1, 0).
                            "28.0 tap 160 255\n"
                            "28.5 tap-text LANDSCAPE\n"
                            "29.3 tap-text TREE\n"
                            "30.1 tap-text BLUEBELL WILLOW\n"
                            "30.9 tap-text BUILD\n"
                            "31.3 tap 160 255\n"
                            "31.9 tap-frame Yes.png\n"
                            "33.0 expect-text 18,100\n"
                            "33.1 quit\n"),
              0);
    ASSERT_EQ(play("again", "8.5 tap-text CONTINUE\n"
                            "8.8 tap-text OK\n"
                            "10.5 expect-text 18,100\n"
                            "10.6 quit\n"),
              0);

    std::map<std::pair<float, float>, std::string> built;
    ASSERT_TRUE(readSave(built));
    const std::map<std::pair<float, float>, std::string> expected{
        {{0, 0}, "building 16"}, {{-2, 2}, "building 44"}, {{2, -2}, "building 11"}, {{1, 0}, "building 1001"}, {{2, 0}, "building 6"},
        {{0, 1}, "road"},        {{0, 2}, "road"},         {{1, 1}, "road"},          {{-1, 0}, "tree 4"}};
    EXPECT_EQ(built, expected);
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

TEST_F(StartupAppTest, AHouseAndRoadsBuiltThroughTheMenusAreThereAfterARestart)
{
    saveCity(20000, [](SharedData* game) {
        for (int x = -2; x <= 2; ++x) {
            for (int y = -2; y <= 2; ++y) {
                Terrain* cell = Terrain::create();
                cell->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
                if (x == 0 && y == 0) {
                    cell->setType(16);
                    cell->setStatus(2);
                }
                game->getAllTerrain()->addObject(cell);
            }
        }
    });
    // Cell (x, y) has its middle at (190 + 30x - 30y, 270 + 15x + 15y).
    ASSERT_EQ(play("build", "6.5 expect-text CONTINUE\n"
                            "8.5 tap-text CONTINUE\n"
                            "8.8 tap-text OK\n"
                            "10.5 tap 220 285\n"
                            "11.0 tap-text BUILD\n"
                            "11.8 tap-text RESIDENTIAL\n"
                            "12.6 tap-text POD COTTAGE\n"
                            "13.4 tap-text BUILD\n"
                            // A tap on the preview brings up its banner.
                            "13.8 tap 220 285\n"
                            "14.4 tap-frame Yes.png\n"
                            "15.5 expect-text 15,000\n"
                            "16.0 tap 160 285\n"
                            "16.5 tap-text LANDSCAPE\n"
                            "17.3 tap-text PATH\n"
                            "18.1 tap-text ROADWAYS\n"
                            "18.9 tap-text BUILD\n"
                            "19.7 tap 130 300\n"
                            "20.3 tap-frame Yes.png\n"
                            "21.5 expect-text 13,000\n"
                            "21.6 quit\n"),
              0);
    ASSERT_EQ(play("again", "8.5 tap-text CONTINUE\n"
                            "8.8 tap-text OK\n"
                            "10.5 expect-text 13,000\n"
                            "10.6 quit\n"),
              0);

    // The save holds the house and the two roads where the fingers put them.
    ASSERT_TRUE(loadSave());
    std::vector<std::pair<float, float>> roads;
    Terrain* house = nullptr;
    for (engine::Ref* object : *SharedData::getInstance()->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (cell && cell->getRoad() == 1) {
            roads.emplace_back(cell->getLocation().x, cell->getLocation().y);
        }
        if (cell && cell->getType() == 1001) {
            house = cell;
        }
    }
    std::sort(roads.begin(), roads.end());
    EXPECT_EQ(roads, (std::vector<std::pair<float, float>>{{0, 1}, {0, 2}}));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->getLocation(), engine::Point(1, 0));
    EXPECT_EQ(SharedData::getInstance()->getMoney(), 13000);
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

// A built house tapped, moved with its popup's MOVE onto a free cell and
// confirmed; a second, empty house and a road tapped and removed with
// DELETE and Yes. The next start finds the first house at its new place and
// the other two gone.
TEST_F(StartupAppTest, AMovedHouseAndARemovedHouseAndRoadAreSoAfterARestart)
{
    saveCity(20000, [](SharedData* game) {
        for (int x = -2; x <= 2; ++x) {
            for (int y = -2; y <= 2; ++y) {
                Terrain* cell = Terrain::create();
                cell->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
                const int type = x == 0 && y == 0                       ? building::CONSTRUCTION_YARD
                                 : (x == 1 && y == 0) || (x == 0 && y == -1) ? 1001
                                                                             : 0;
                if (type > 0) {
                    cell->setType(type);
                    cell->setStatus(2);
                }
                if (x == 0 && y == 1) {
                    cell->setRoad(1);
                    cell->setStatus(2);
                }
                game->getAllTerrain()->addObject(cell);
            }
        }
    });
    // Cell (x, y) has its middle at (190 + 30x - 30y, 270 + 15x + 15y).
    ASSERT_EQ(play("change", "6.5 expect-text CONTINUE\n"
                             "8.5 tap-text CONTINUE\n"
                             "8.8 tap-text OK\n"
                             // The house at (1, 0) to (-1, 0).
                             "10.5 tap 220 285\n"
                             "11.0 expect-text POD COTTAGE\n"
                             "11.2 tap-text MOVE\n"
                             "11.8 tap 160 255\n"
                             "12.4 tap-frame Yes.png\n"
                             // The house at (0, -1).
                             "13.5 tap 220 255\n"
                             "14.0 expect-text POD COTTAGE\n"
                             "14.2 tap-text DELETE\n"
                             "14.6 expect-text CONFIRM REMOVAL?\n"
                             "14.8 tap-frame Yes.png\n"
                             // The road at (0, 1), once the city takes taps
                             // again (its next one-second tick).
                             "16.5 tap 160 285\n"
                             "17.0 expect-text ROADWAYS\n"
                             "17.2 tap-text DELETE\n"
                             "17.6 expect-text CONFIRM REMOVAL?\n"
                             "17.8 tap-frame Yes.png\n"
                             "18.5 quit\n"),
              0);
    ASSERT_EQ(play("again", "8.5 tap-text CONTINUE\n"
                            "8.8 tap-text OK\n"
                            "10.5 expect-text 20,000\n"
                            "10.6 quit\n"),
              0);

    std::map<std::pair<float, float>, std::string> standing;
    ASSERT_TRUE(readSave(standing));
    const std::map<std::pair<float, float>, std::string> expected{{{0, 0}, "building 16"}, {{-1, 0}, "building 1001"}};
    EXPECT_EQ(standing, expected);
    EXPECT_EQ(SharedData::getInstance()->getMoney(), 20000) << "moving and removing are free";
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

// The living city as a player walks it. A new city builds a second house;
// its first arrivals wait on the Arrival Center's pads, which its page
// shows, and a pad's clone opens its popup. The splicing lab that gives a
// blank clone its job is a later screen, so between two runs the save is
// given what a splice would: the clone's job and a finished workplace that
// asks for it. The clone popup's workplace list then puts the clone to
// work, a tap on the workplace's icon starts its cycle, the coins rise,
// and after a restart an hour later the clone is still at work and the
// cycle's coins are caught up.
TEST_F(StartupAppTest, ANewCityGetsArrivalsPutsACloneToWorkAndCatchesUpAfterARestart)
{
    constexpr double kStart = 1'700'000'000.0;
    ASSERT_EQ(play("arrive", kNewCityWithTwoCottages +
                             "16.5 expect-text 14,500\n"
                             // The Arrival Center's page lists the clones on its pads.
                             "1000 tap 100 240\n"
                             "1001 expect-text ARRIVAL CENTER\n"
                             // The first pad's clone, blank until it is spliced;
                             // its splice button opens the lab, a later screen.
                             "1001 tap 80 200\n"
                             "1002 expect-text TABULA RASA\n"
                             "1002 expect-text SPLICE ME!\n"
                             "1003 quit\n",
                   kStart),
              0);

    // What a splice would give the blank arrivals: the baker's job, and
    // the creamery that asks for bakers finished on an empty cell.
    ASSERT_TRUE(loadSave());
    SharedData* game = SharedData::getInstance();
    Terrain* empty = nullptr;
    for (engine::Ref* object : *game->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (!empty && cell->getType() == 0 && cell->getTree() == 0 && cell->getRoad() == 0 &&
                   cell->isMainCell() && cell->getLocation().x > 1) {
            empty = cell;
        }
    }
    ASSERT_NE(empty, nullptr);
    int blank = 0;
    for (engine::Ref* object : *game->getAllHuman()) {
        auto* clone = engine::dynamicCast<Human>(object);
        if (clone && clone->getProfession() == 0) {
            clone->setProfession(game->ReturnJobTypeNumber("Baker"));
            ++blank;
        }
    }
    ASSERT_GT(blank, 0);
    empty->setType(6);
    empty->setStatus(2);
    const engine::Point workplace = empty->getLocation();
    ASSERT_TRUE(Utilities::saveGame());
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();

    ASSERT_EQ(play("work", "8.5 tap-text CONTINUE\n"
                           "8.8 tap-text OK\n"
                           "10.5 tap 100 240\n"
                           "11.0 tap 80 200\n"
                           "11.5 expect-text FROSTBERRY CREAMERY\n"
                           "11.6 tap-text FROSTBERRY CREAMERY\n"
                           // Its stimulate icon starts the creamery's work cycle.
                           "12.5 tap 310 289\n"
                           "60 quit\n",
                   kStart + 1100),
              0);

    // Where the clone works and what the city holds, as saved.
    const auto saved = [&](double& money, int& working) {
        ASSERT_TRUE(loadSave());
        SharedData* loaded = SharedData::getInstance();
        money = loaded->getMoney();
        working = 0;
        for (engine::Ref* object : *loaded->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            if (cell->getLocation() == workplace && cell->getType() == 6) {
                for (int slot = 0; slot < 3; ++slot) {
                    auto* worker = engine::dynamicCast<Human>(cell->getHumanSlot()
                                                                  ? cell->getHumanSlot()->objectForKey(slot)
                                                                  : nullptr);
                    working += worker && worker->getProfession() == loaded->ReturnJobTypeNumber("Baker") ? 1 : 0;
                }
            }
        }
        SharedData::forceKill();
        engine::UserDefault::purgeSharedUserDefault();
        engine::AutoreleasePool::current().drain();
    };
    double afterWork = 0;
    int working = 0;
    saved(afterWork, working);
    EXPECT_EQ(working, 1);
    EXPECT_GT(afterWork, 14'500);

    // An hour later the clone is still at work and the hour is paid.
    ASSERT_EQ(play("later", "8.5 tap-text CONTINUE\n"
                            "8.8 tap-text OK\n"
                            "10.5 dump " + dir.path() + "later.json\n"
                            "10.6 quit\n",
                   kStart + 1100 + 60 + 3600),
              0);
    double later = 0;
    saved(later, working);
    EXPECT_EQ(working, 1);
    // Quit a minute into the creamery's stimulated cycle: the catch-up pays
    // the rest of that cycle, not an hour of it.
    EXPECT_GT(later, afterWork);
    EXPECT_LT(later - afterWork, 3600);
    // The city shows the caught-up coins, with thousands marks.
    std::string coins = std::to_string(static_cast<long long>(later));
    for (int at = static_cast<int>(coins.size()) - 3; at > 0; at -= 3) {
        coins.insert(static_cast<std::size_t>(at), ",");
    }
    EXPECT_NE(readAll(dir.path() + "later.json").find("\"" + coins + "\""), std::string::npos) << coins;
}

// The splicing road as a player walks it. A new city waits for its first
// arrivals; the clone on the Arrival Center's first pad opens its popup,
// SPLICE ME! the lab, where the two jobs a new city knows are picked (the
// Mayor as one gene, the Mechanic as the other) and spliced. The player
// quits while the splice runs and comes back later: the time away finishes
// it, the packet slides open on the new job's card, its free workplace is
// placed, and the jobs gallery shows the job, whose card gives its formula.
// After one more restart the gallery and the card still show it.
TEST_F(StartupAppTest, TwoKnownJobsSplicedInTheLabMakeANewJobTheGalleryKeepsAfterRestarts)
{
    constexpr double kStart = 1'700'000'000.0;
    // The gallery's hot spot over the jobs counter, its first card row's
    // third card (job 3) and the first-visit hint's NEXT, in design points.
    const std::string gallery = "160 469";
    const std::string thirdCard = "192 388";
    ASSERT_EQ(play("lab", kNewCityWithTwoCottages +
                          // The first pad's blank clone, and its lab.
                          "1000 tap 100 240\n"
                          "1001 tap 80 200\n"
                          "1002 expect-text TABULA RASA\n"
                          "1002 tap-text SPLICE ME!\n"
                          "1003 expect-text SELECT GENETIC MATERIAL\n"
                          // Each column shows both categories; once one
                          // side lists its jobs, the other category is the
                          // other side's.
                          "1003.5 tap-text ADMINISTRAT..\n"
                          "1004 tap-text TECHNICAL\n"
                          "1004.5 tap-text MAYOR\n"
                          "1005 tap-text MECHANIC\n"
                          "1005.5 tap-frame Splice_normal.png\n"
                          "1006.5 expect-text SPLICING...\n"
                          "1007 quit\n",
                   kStart),
              0);

    // The save holds the running splice: the clone's job to be, and its
    // length.
    const int engineer = [&] {
        EXPECT_TRUE(loadSave());
        SharedData* game = SharedData::getInstance();
        const int job = game->ReturnJobTypeNumber("Engineer");
        int splicing = 0;
        for (engine::Ref* object : *game->getAllHuman()) {
            auto* clone = engine::dynamicCast<Human>(object);
            if (clone && clone->getExpectedProfession() == job && clone->getBuildTime() > 0) {
                ++splicing;
            }
        }
        EXPECT_EQ(splicing, 1);
        EXPECT_EQ(game->jobsUnlockDic->objectForKey(job - 1), nullptr);
        SharedData::forceKill();
        engine::UserDefault::purgeSharedUserDefault();
        engine::AutoreleasePool::current().drain();
        return job;
    }();
    ASSERT_EQ(engineer, 3);

    // A few minutes later (the splice takes 15 s): the packet is up once
    // the city has caught up; its knob slid to the end opens the card.
    ASSERT_EQ(play("reveal", "8.5 tap-text CONTINUE\n"
                             "8.8 tap-text OK\n"
                             "13.0 drag 63 80 260 80 0.6\n"
                             "15.0 expect-text GENETIC MATCH FOUND\n"
                             "15.0 expect-text ENGINEER\n"
                             // Closed, the card leaves the Zenium Mine, the
                             // job's free workplace, to be placed.
                             "15.5 tap 265 410\n"
                             "16.5 tap 190 170\n"
                             "17.0 tap 190 170\n"
                             "17.5 tap-frame Yes.png\n"
                             "18.5 tap " + gallery + "\n"
                             "19.5 tap 299 385\n"
                             "20.0 tap " + thirdCard + "\n"
                             "21.0 expect-text ENGINEER\n"
                             "21.0 expect-text MAYOR\n"
                             "21.0 expect-text MECHANIC\n"
                             "21.5 quit\n",
                   kStart + 1200),
              0);
    ASSERT_EQ(play("again", "8.5 tap-text CONTINUE\n"
                            "8.8 tap-text OK\n"
                            "10.5 tap " + gallery + "\n"
                            "11.5 tap " + thirdCard + "\n"
                            "12.5 expect-text ENGINEER\n"
                            "12.5 expect-text MAYOR\n"
                            "12.5 expect-text MECHANIC\n"
                            "12.6 quit\n",
                   kStart + 1300),
              0);

    // The discovery as saved: the job's record points at the clone that
    // spliced it, now an engineer, and the mine stands.
    ASSERT_TRUE(loadSave());
    SharedData* game = SharedData::getInstance();
    auto* found = engine::dynamicCast<JobFound>(game->jobsUnlockDic->objectForKey(engineer - 1));
    ASSERT_NE(found, nullptr);
    ASSERT_GE(found->getHumanIndex(), 0);
    ASSERT_LT(found->getHumanIndex(), static_cast<int>(game->getAllHuman()->count()));
    auto* spliced = engine::dynamicCast<Human>(game->getAllHuman()->objectAtIndex(found->getHumanIndex()));
    ASSERT_NE(spliced, nullptr);
    EXPECT_EQ(spliced->getProfession(), engineer);
    EXPECT_EQ(spliced->getExpectedProfession(), 0);
    EXPECT_EQ(spliced->getJobTypeAmount(), 1);
    EXPECT_EQ(game->getJobsFound(), 3);
    auto entry = [](engine::Dictionary* table, int key, const char* field) {
        auto* record = engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(key)));
        auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(field)) : nullptr;
        return text ? text->getStdString() : std::string();
    };
    const std::string mine = entry(game->getJobsDictionary(), engineer, "Workplace 1 (Free Unlock)");
    ASSERT_FALSE(mine.empty());
    int mines = 0;
    for (engine::Ref* object : *game->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        mines += cell && cell->getType() > 0 && entry(game->getBuildingDictionary(), cell->getType(), "Name") == mine;
    }
    EXPECT_EQ(mines, 1) << mine;
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

// A restless player in the splicing lab and the jobs gallery of a new city
// whose first arrivals wait on the Arrival Center's pads: each round opens
// the lab from a pad's clone (its SPLICE ME!, or the splice under way) or
// the gallery from the jobs counter, then taps, drags and back keys over
// it, picking genes, scrolling the lists, splicing, paging and opening
// cards, and closes what is open. The run ends cleanly and leaves a save
// that loads.
TEST_F(StartupAppTest, ARandomPlayerInTheLabAndTheGalleryLeavesASaveThatLoads)
{
    std::mt19937 chance(20261229);
    auto between = [&chance](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(chance); };
    std::ostringstream script;
    script << kNewCityWithTwoCottages
           // Both screens are reached: the lab from the first pad, then the gallery.
           << "1000 tap 100 240\n1001 tap 80 200\n1002 tap-text SPLICE ME!\n"
              "1003 expect-text SELECT GENETIC MATERIAL\n1003.5 key back\n1004 key back\n"
              "1005 tap 160 469\n1006 expect-text 1/18\n1006.5 key back\n";
    double t = 1007;
    for (int round = 0; round < 200; ++round) {
        const bool lab = chance() % 5 < 3;
        t += 0.4;
        if (lab) {
            // The Arrival Center, a pad's clone, and the bar under its name.
            script << t << " tap 100 240\n" << t + 0.5 << " tap " << (chance() % 2 ? 80 : 160) << " 200\n"
                   << t + 1.0 << " tap 160 240\n";
            t += 1.5;
            if (chance() % 2) {
                // Most times a gene on each side: a category row of each
                // column, then the first job row of each list.
                for (int x : {100, 220}) {
                    script << t << " tap " << x << ' ' << 249 - 28 * static_cast<int>(chance() % 2) << '\n';
                    t += 0.3;
                }
                for (int x : {100, 220}) {
                    script << t << " tap " << x << " 221\n";
                    t += 0.3;
                }
            }
        } else {
            script << t << " tap 160 469\n";
            t += 0.8;
        }
        const int actions = (lab ? 4 : 2) + static_cast<int>(chance() % 10);
        for (int i = 0; i < actions; ++i) {
            t += between(0.1f, 0.4f);
            script << t << ' ';
            const float kind = between(0, 1);
            if (kind < 0.3f && lab) {
                // A row of one of the lab's lists, 28 points apart from the
                // top one; a new city's lists are short.
                script << "tap " << (chance() % 2 ? 100 : 220) + between(-30, 30) << ' '
                       << 249 - 28 * static_cast<int>(chance() % 3) << '\n';
            } else if (kind < 0.45f) {
                // Anywhere on the lab, or on the gallery's cards.
                script << "tap " << between(30, 290) << ' ' << between(lab ? 60.0f : 96.0f, lab ? 360.0f : 420.0f)
                       << '\n';
            } else if (kind < 0.7f) {
                // A list scrolled up or down, or the gallery swiped a page.
                const float d = between(0.1f, 0.4f);
                if (lab) {
                    const float x = chance() % 2 ? 100.0f : 220.0f;
                    const float y = between(90, 270);
                    script << "drag " << x << ' ' << y << ' ' << x << ' ' << y + between(-120, 120) << ' ' << d << '\n';
                } else {
                    const float y = between(120, 400);
                    const bool left = chance() % 2;
                    script << "drag " << (left ? 260 : 60) << ' ' << y << ' ' << (left ? 60 : 260) << ' ' << y << ' '
                           << d << '\n';
                }
                t += d;
            } else if (kind < 0.85f) {
                // The splice button, or the gallery's next-page arrow.
                script << (lab ? "tap 160 340\n" : "tap 218 40\n");
            } else if (kind < 0.93f) {
                script << "tap " << between(0, 320) << ' ' << between(0, 480) << '\n';
            } else {
                // Back, and Cancel should the city ask whether to leave.
                script << "key back\n" << t + 0.05 << " tap 228 177\n";
                t += 0.05;
            }
        }
        // Close whatever is open; should the city ask whether to leave,
        // Cancel.
        t += 0.3;
        script << t << " key back\n" << t + 0.05 << " key back\n" << t + 0.3 << " tap 228 177\n";
        t += 0.3;
    }
    script << t + 1 << " dump " << dir.path() << "end.json\n" << t + 1.1 << " quit\n";
    ASSERT_EQ(play("lab-monkey", script.str()), 0);
    const std::string end = readAll(dir.path() + "end.json");
    EXPECT_NE(end.find("\"MainGameScene\""), std::string::npos) << end.substr(0, 300);

    ASSERT_TRUE(loadSave());
    SharedData* game = SharedData::getInstance();
    EXPECT_GE(game->getAllHuman()->count(), 4u);
    // The rounds got as far as a splice and its discovery.
    EXPECT_GE(game->getJobsFound(), 3);
    // Every clone being spliced is spliced into a job the jobs table has.
    for (engine::Ref* object : *game->getAllHuman()) {
        auto* clone = engine::dynamicCast<Human>(object);
        ASSERT_NE(clone, nullptr);
        EXPECT_GE(clone->getExpectedProfession(), 0);
        EXPECT_LE(clone->getExpectedProfession(), static_cast<int>(game->getJobsDictionary()->count()));
    }
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}
