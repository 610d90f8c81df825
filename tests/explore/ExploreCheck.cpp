// Reads the city an explore run left in DATA_DIR as the next start would,
// in a process of its own, and writes its summary to OUT for the run to
// compare with the one the game took at its end.
//
//   explore_check RESOURCES DATA_DIR OUT

#include "CitySummary.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: explore_check RESOURCES DATA_DIR OUT\n");
        return 2;
    }
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::filesystem::absolute(argv[1]).string() + "/");
    files.setWritablePath(std::filesystem::absolute(argv[2]).string() + "/");
    files.addSearchPath("Translations");
    engine::UserDefault::purgeSharedUserDefault();
    const bool loaded = Utilities::loadGame("");
    const std::string summary = app::citySummary(*SharedData::getInstance());
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
    if (!loaded) {
        std::fprintf(stderr, "explore_check: the save in %s does not load\n", argv[2]);
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << summary;
    out.close();
    if (!out) {
        std::fprintf(stderr, "explore_check: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
