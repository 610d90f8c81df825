#pragma once

// What the programs that write a city for a headless road share: a data
// folder set up as this computer's (English picked, no city yet), and the
// city saved there as a player's who has taken the terms and played before.

#include "city/ExpandTerrainPlist.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace madecity {

// Points the game at RESOURCES and DATA_DIR (made when missing) and returns
// the data folder with its trailing slash.
inline std::string beginCity(const std::string& resources, const std::string& dataDir)
{
    const std::string data = dataDir + "/";
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::filesystem::absolute(resources).string() + "/");
    files.setWritablePath(data);
    engine::UserDefault::purgeSharedUserDefault();
    engine::UserDefault::getInstance().setStringForKey("languageFileName", "en.mo");
    engine::UserDefault::getInstance().flush();
    return data;
}

// The first level of land with `spare` cells of room beyond what stands;
// the land in use.
inline int fitLandLevel(SharedData* game, int spare)
{
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    const int used = land->recountLand(game->getAllTerrain());
    for (int level = 0; level < land->getLevelCount(); ++level) {
        land->setCurrentUpgradeLevel(level);
        if (land->getMaxNumberOfTerrainAllowed() >= used + spare) {
            break;
        }
    }
    return used;
}

// Saves the game state's city in DATA, marks the run as not the first and
// the terms as taken, and lets the state go. The program's exit status.
inline int saveCity(const std::string& data, const char* program)
{
    const bool saved = Utilities::saveGame();
    Utilities::setFirstRun(true);
    Utilities::createFile(data + "termsAccepted");
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
    if (!saved) {
        std::fprintf(stderr, "%s: could not save the city in %s\n", program, data.c_str());
        return 1;
    }
    return 0;
}

} // namespace madecity
