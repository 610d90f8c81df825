#pragma once

// The real app, headless, from a script, over a city saved beforehand on a
// data folder of the test's own: the terms taken, English chosen, the
// tutorial done, so a script opens on CONTINUE.

#include "AppOptions.h"
#include "DesktopApp.h"

#include "engine/TempDir.h"
#include "made_city/MadeCity.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace savedcitytest {

class SavedCityAppTest : public ::testing::Test {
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

    // Saves a new game after `prepare` has added to it, at the moment the
    // script starts (a city saved later than the clock it is played at is
    // a clock set back, which costs land).
    void saveCity(const std::function<void(SharedData*)>& prepare)
    {
        engine::Clock::instance().useVirtualTime(kPlayedAt);
        madecity::beginCity(GF_RESOURCES_DIR, dir.path() + "data");
        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        game->setTutorialBOOL(false);
        prepare(game);
        EXPECT_EQ(madecity::saveCity(data(), "the test"), 0);
        engine::Clock::instance().useRealTime();
    }

    // The app's exit status; the window is the phone's 320 x 480 unless
    // given.
    int play(const std::string& script, int width = 320, int height = 480)
    {
        app::AppOptions o;
        o.headless = true;
        o.resourcesDir = GF_RESOURCES_DIR;
        o.dataDir = data();
        o.scriptFile = dir.write("script.txt", script);
        o.windowWidth = width;
        o.windowHeight = height;
        o.clockEpoch = kPlayedAt;
        o.seed = 7;
        o.tutorialDone = true; // not about the first-run tutorial
        return app::runDesktopApp(o, "glimmerfolk");
    }

    static constexpr double kPlayedAt = 1'700'000'000.0;
    TempDir dir;
};

} // namespace savedcitytest
