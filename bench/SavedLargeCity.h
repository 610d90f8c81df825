#pragma once

// The large city of the save benchmark, built and saved by the game in a
// writable directory of its own, removed at the end: the set-up the benches
// of saving share.

#include "../tests/state/SaveCity.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchcity {

inline constexpr int LARGE_CITY_CELLS = 5000;
inline constexpr int LARGE_CITY_CLONES = 1000;

class SavedLargeCity {
public:
    // `bench` names the program in the message of a city that cannot be saved.
    explicit SavedLargeCity(const char* bench)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gf-bench-XXXXXX").string();
        directory = ::mkdtemp(pattern.data());
        engine::FileUtils::getInstance().setWritablePath(directory);
        engine::FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
        platform::Host::setCurrent(&host);
        engine::Director::getInstance()->setDesignResolutionSize(320, 480);
        SharedData::forceKill();
        savecity::build(SharedData::getInstance(), LARGE_CITY_CELLS, LARGE_CITY_CLONES);
        engine::AutoreleasePool::current().drain();
        if (!Utilities::saveGame()) {
            std::fprintf(stderr, "%s: the city could not be saved\n", bench);
            std::abort();
        }
    }
    ~SavedLargeCity()
    {
        std::error_code error;
        std::filesystem::remove_all(directory, error);
        platform::Host::setCurrent(nullptr);
    }
    SavedLargeCity(const SavedLargeCity&) = delete;
    SavedLargeCity& operator=(const SavedLargeCity&) = delete;

    platform::DesktopHost host;
    std::string directory;
};

} // namespace benchcity
