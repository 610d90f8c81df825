#pragma once

// What the game's tests share. Every test starts as a fresh install would
// and leaves nothing for the next one, also when the tests of a suite run
// one after another in a single process:
// - a fresh game state on the real data tables (optionally overridden by a
//   fixture folder searched first), on virtual time and a seeded random
//   source, with user defaults in a scratch directory (startFreshGame,
//   endGame, FreshGameTest);
// - a scratch writable directory with the build's resources and the desktop
//   host, what was set before put back afterwards (ScratchFolderTest);
// - the general alerts a test's screens post, recorded (GeneralAlerts).
// Screens build on these in shell/ShellTestSupport.h (a running scene on the
// headless Director, stepped frame by frame, touches fed through its
// dispatchers) and the headers that build on it.

#include "engine/TempDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "platform/Host.h"
#include "platform/desktop/DesktopHost.h"
#include "state/SharedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace gftest {

// 2026-03-14 12:00:00 UTC.
constexpr double kStartTime = 1773489600.0;

inline std::string fixtureTables(const std::string& name)
{
    return std::string(GF_FIXTURES_DIR) + "/state/" + name;
}

inline void startFreshGame(const std::string& fixtureFolder = "")
{
    engine::Clock::instance().useVirtualTime(kStartTime);
    engine::Random::instance().seed(7);
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(GF_RESOURCES_DIR);
    files.setSearchPaths(fixtureFolder.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{fixtureTables(fixtureFolder)});
    const std::filesystem::path writable = std::filesystem::path(::testing::TempDir()) / ("gf-state-tests-" + std::to_string(::getpid()));
    // A fresh install: nothing of an earlier test, nor of an earlier process
    // that had the same id, is left (no city made before, no save, no
    // half-written file).
    std::error_code ignored;
    std::filesystem::remove_all(writable, ignored);
    std::filesystem::create_directories(writable);
    files.setWritablePath(writable.string());
    engine::UserDefault::purgeSharedUserDefault();
    engine::UserDefault::getInstance().reset();
    SharedData::forceKill();
    SharedData::getInstance();
}

inline void endGame()
{
    SharedData::forceKill();
    SharedData::setServerTimeSource(nullptr);
    SharedData::setAnalyticsSink(nullptr);
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::AutoreleasePool::current().drain();
}

class FreshGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startFreshGame(fixtureFolder());
        state = SharedData::getInstance();
    }
    void TearDown() override { endGame(); }
    virtual std::string fixtureFolder() const { return ""; }

    SharedData* state = nullptr;
};

// The same with the small fixture tables.
class SmallTablesTest : public FreshGameTest {
protected:
    std::string fixtureFolder() const override { return "small"; }
};

// A fresh writable directory (dir_), the build's resources and the desktop
// host (host_: real case conversion), set by enterScratchFolder() and put
// back as they were by leaveScratchFolder(), which also returns the clock
// to real time.
class ScratchFolderTest : public ::testing::Test {
protected:
    void enterScratchFolder()
    {
        savedWritable_ = engine::FileUtils::getInstance().getWritablePath();
        savedRoot_ = engine::FileUtils::getInstance().getResourceRoot();
        engine::FileUtils::getInstance().setWritablePath(dir_.path());
        engine::FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
        engine::UserDefault::purgeSharedUserDefault();
        platform::Host::setCurrent(&host_);
    }
    void leaveScratchFolder()
    {
        platform::Host::setCurrent(nullptr);
        engine::UserDefault::purgeSharedUserDefault();
        engine::FileUtils::getInstance().setWritablePath(savedWritable_);
        engine::FileUtils::getInstance().setResourceRoot(savedRoot_);
        engine::Clock::instance().useRealTime();
    }

    TempDir dir_;
    platform::DesktopHost host_;

private:
    std::string savedWritable_;
    std::string savedRoot_;
};

// Keeps the messages of the general alerts posted from start() to stop().
class GeneralAlerts : public engine::Ref {
public:
    static GeneralAlerts* start()
    {
        auto* alerts = new GeneralAlerts();
        engine::NotificationCenter::getInstance().addObserver(
            alerts,
            [alerts](engine::Ref* payload) {
                auto* info = engine::dynamicCast<engine::Dictionary>(payload);
                auto* text = info ? engine::dynamicCast<engine::String>(info->objectForKey("message")) : nullptr;
                alerts->messages.push_back(text ? text->getStdString() : std::string());
            },
            "addGeneralAlertWithMessage");
        return alerts;
    }
    // Stops listening and lets the recorder go.
    void stop()
    {
        engine::NotificationCenter::getInstance().removeObserver(this, "addGeneralAlertWithMessage");
        release();
    }

    std::vector<std::string> messages;
};

// The achievement ids posted as "achievementUnlock" while it lives.
class UnlockRecorder : public engine::Ref {
public:
    UnlockRecorder()
    {
        engine::NotificationCenter::getInstance().addObserver(
            this,
            [this](engine::Ref* id) {
                auto* number = engine::dynamicCast<engine::Integer>(id);
                ids.push_back(number ? number->getValue() : 0);
            },
            "achievementUnlock");
    }
    ~UnlockRecorder() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }
    std::vector<int> ids;
};

} // namespace gftest
