// A script's pinch played in the real app, headless, over a saved city: as
// a player's, fingers spread to twice their distance zoom the city in to the
// next level and brought to half zoom it out to the one before (the zoom is
// read from the save the city writes when it goes to the background).

#include "AppOptions.h"
#include "DesktopApp.h"

#include "engine/TempDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PinchAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::string data() const { return dir.path() + "data/"; }

    void useDataFolder()
    {
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
        files.setWritablePath(data());
        engine::UserDefault::purgeSharedUserDefault();
    }

    // A city after its tutorial, left at zoom 1.
    void saveCity()
    {
        std::filesystem::create_directories(data());
        useDataFolder();
        engine::UserDefault::getInstance().setStringForKey("languageFileName", "en.mo");
        engine::UserDefault::getInstance().flush();
        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        game->setTutorialBOOL(false);
        game->setLastGameLayerScale(1.0f);
        EXPECT_TRUE(Utilities::saveGame());
        Utilities::setFirstRun(true);
        Utilities::createFile(data() + "termsAccepted");
        SharedData::forceKill();
        engine::UserDefault::purgeSharedUserDefault();
        engine::AutoreleasePool::current().drain();
    }

    // The zoom the city was left at after the script.
    float zoomAfter(const std::string& script)
    {
        app::AppOptions o;
        o.headless = true;
        o.resourcesDir = GF_RESOURCES_DIR;
        o.dataDir = data();
        o.scriptFile = dir.write("pinch.txt", script);
        o.clockEpoch = 1'700'000'000.0;
        o.seed = 7;
        EXPECT_EQ(app::runDesktopApp(o, "glimmerfolk"), 0);
        useDataFolder();
        EXPECT_TRUE(Utilities::loadGame(""));
        const float zoom = SharedData::getInstance()->getLastGameLayerScale();
        SharedData::forceKill();
        engine::AutoreleasePool::current().drain();
        return zoom;
    }

    TempDir dir;
};

TEST_F(PinchAppTest, APinchToTwiceOrHalfTheSpreadZoomsToTheNextLevel)
{
    struct Case {
        const char* pinch;
        float zoom;
    };
    for (const Case& c : {Case{"2.0 0.3", 2.0f}, Case{"0.5 0.3", 0.5f}, Case{"2.0 1.0", 2.0f}, Case{"1.0 0.3", 1.0f}}) {
        SCOPED_TRACE(c.pinch);
        saveCity();
        EXPECT_FLOAT_EQ(zoomAfter(std::string("8.5 tap-text CONTINUE\n"
                                              "8.8 tap-text OK\n"
                                              "11.0 pinch 160 240 ") +
                                  c.pinch +
                                  "\n"
                                  // Going to the background saves the zoom.
                                  "13.0 background\n"
                                  "13.5 quit\n"),
                        c.zoom);
    }
}

} // namespace
