#include "AppOptions.h"
#include "DesktopApp.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "engine/TempDir.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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

    int play(const std::string& name, const std::string& script)
    {
        app::AppOptions o;
        o.headless = true;
        o.resourcesDir = GF_RESOURCES_DIR;
        o.dataDir = data();
        o.scriptFile = dir.write(name + ".txt", script);
        o.windowWidth = 320;
        o.windowHeight = 480;
        o.clockEpoch = 1'700'000'000.0;
        o.seed = 7;
        return app::runDesktopApp(o, "glimmerfolk");
    }

    // A city saved on this device after its tutorial, with `coins`.
    void saveCity(double coins)
    {
        std::filesystem::create_directories(data());
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
        files.setWritablePath(data());
        engine::UserDefault::purgeSharedUserDefault();
        engine::UserDefault::getInstance().setStringForKey("languageFileName", "en.mo");
        engine::UserDefault::getInstance().flush();
        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        game->setTutorialBOOL(false);
        if (coins < game->getMoney()) {
            ASSERT_TRUE(game->spendMoney(game->getMoney() - coins));
        } else {
            game->gainMoney(coins - game->getMoney(), false);
        }
        ASSERT_EQ(game->getMoney(), coins);
        ASSERT_TRUE(Utilities::saveGame());
        Utilities::setFirstRun(true);
        Utilities::createFile(data() + "termsAccepted");
        SharedData::forceKill();
        engine::UserDefault::purgeSharedUserDefault();
        engine::AutoreleasePool::current().drain();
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
// city, as a restless player would: the run ends cleanly and leaves a save
// that loads.
TEST_F(StartupAppTest, ARandomPlayerLeavesTheCityWithASaveThatLoads)
{
    saveCity(5000);
    const auto savedAt = std::filesystem::last_write_time(data() + "SharedData.plist");
    std::mt19937 chance(20261227);
    auto between = [&chance](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(chance); };
    std::ostringstream script;
    script << "8.5 tap-text CONTINUE\n8.8 tap-text OK\n";
    double t = 11.0;
    for (int i = 0; i < 3000; ++i) {
        t += between(0.02f, 0.3f);
        script << t << ' ';
        const float kind = between(0, 1);
        if (kind < 0.6f) {
            script << "tap " << between(0, 320) << ' ' << between(0, 480) << '\n';
        } else if (kind < 0.8f) {
            const float d = between(0.05f, 0.5f);
            script << "drag " << between(0, 320) << ' ' << between(0, 480) << ' ' << between(0, 320) << ' '
                   << between(0, 480) << ' ' << d << '\n';
            t += d;
        } else if (kind < 0.95f) {
            const float d = between(0.1f, 0.4f);
            script << "pinch " << between(40, 280) << ' ' << between(40, 440) << ' ' << between(0.3f, 3.0f) << ' ' << d
                   << '\n';
            t += d;
        } else {
            // The city asks whether to leave; the second back key says no.
            script << "key back\n" << t + 0.05 << " key back\n";
            t += 0.05;
        }
    }
    // It played to the end, on the city screen.
    script << t + 1 << " expect-text 5,000\n" << t + 1.1 << " quit\n";
    ASSERT_EQ(play("monkey", script.str()), 0);
    EXPECT_GT(std::filesystem::last_write_time(data() + "SharedData.plist"), savedAt);

    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
    files.setWritablePath(data());
    SharedData::forceKill();
    EXPECT_TRUE(Utilities::loadGame(""));
    EXPECT_FALSE(SharedData::getInstance()->getTutorialBOOL());
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

} // namespace
