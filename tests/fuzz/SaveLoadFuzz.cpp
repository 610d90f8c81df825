// Loading a hostile save: the bytes as the save file holds them once
// unscrambled, read into a value tree and applied to the game state, the way
// a load from disk or from the cloud does it. A load may fail; it must never
// crash, hang or leak, and the state it leaves must take another load.
//
// GF_FUZZ_RESOURCES names a resource folder with the data tables (the fuzz
// script passes the source tree's Resources); without it the tables are empty.

#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "state/Plist.h"
#include "state/SaveLimits.h"
#include "state/SerializedObjectsTracker.h"
#include "state/SharedData.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

bool setUp()
{
    if (const char* resources = std::getenv("GF_FUZZ_RESOURCES"); resources && *resources) {
        std::string root = resources;
        if (root.back() != '/') {
            root += '/';
        }
        engine::FileUtils::getInstance().setResourceRoot(root);
    }
    SharedData::getInstance();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = setUp();
    (void)ready;

    PlistDictionary map;
    try {
        Plist::readPlist(reinterpret_cast<const char*>(data), static_cast<long long>(size), map);
    } catch (const std::exception&) {
        return 0; // not a property list: the codec's own fuzzer covers that
    }
    try {
        // As the loader does: no text that is not UTF-8, no real that is no
        // number, before anything is applied.
        savelimits::checkTree(map);
        SharedData::getInstance()->fromMap(map);
        // What loaded must save again.
        (void)SharedData::getInstance()->toMap();
    } catch (const std::exception&) {
    }
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    SharedData::forceKill();
    SharedData::getInstance();
    engine::AutoreleasePool::current().drain();
    return 0;
}
