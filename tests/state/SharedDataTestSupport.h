#pragma once

// A fresh game state for each test: virtual time, the real data tables
// (optionally overridden by a fixture folder searched first), user defaults
// in a scratch directory, then forceKill() and getInstance().

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/SharedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <string>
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

// Records the amounts posted under one notification name.
class AmountRecorder : public engine::Ref {
public:
    explicit AmountRecorder(const std::string& name) : name_(name)
    {
        engine::NotificationCenter::getInstance().addObserver(
            this,
            [this](engine::Ref* payload) {
                auto* dict = engine::dynamicCast<engine::Dictionary>(payload);
                auto* amount = dict ? engine::dynamicCast<engine::Integer>(dict->objectForKey(SharedData::AMOUNT_KEY)) : nullptr;
                amounts.push_back(amount ? amount->getValue() : 0x7eadbeef);
                balancesSeen.push_back(SharedData::getInstance()->getBux());
            },
            name_);
    }
    ~AmountRecorder() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }

    std::vector<int> amounts;
    std::vector<int> balancesSeen;

private:
    std::string name_;
};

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

} // namespace gftest
