// The save file: the save map as an XML property list, scrambled with the
// rolling XOR, written whole or not at all; and reading it back without ever
// keeping half of a city.

#include "state/SharedData.h"

#include "engine/base/BackgroundDisposal.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "state/EncryptXOR.h"
#include "state/Plist.h"
#include "state/SaveLimits.h"
#include "state/SerializedObjectsTracker.h"
#include "state/Utilities.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool fileExists(const char* path)
{
    struct stat info {};
    return path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// A city of 5,000 cells saves in about 5 MB; a file far beyond any city is
// not read into memory at all.
constexpr std::size_t MAX_SAVE_BYTES = 256u * 1024 * 1024;

// The save read and parsed on a thread of its own from the moment it is
// made (or here, when no thread can be had); take() waits for it and hands
// over the map, or throws what the read threw. Leaving without take() still
// waits for the thread.
class SaveBeingRead {
public:
    explicit SaveBeingRead(const char* path) : file_(path)
    {
        try {
            thread_ = std::thread([this] { read(); });
        } catch (const std::system_error&) {
            read();
        }
    }
    ~SaveBeingRead()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    SaveBeingRead(const SaveBeingRead&) = delete;
    SaveBeingRead& operator=(const SaveBeingRead&) = delete;

    PlistDictionary take()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
        if (error_) {
            std::rethrow_exception(error_);
        }
        return std::move(map_);
    }

private:
    void read()
    {
        try {
            map_ = SharedData::decryptToMap(file_.c_str());
        } catch (...) {
            error_ = std::current_exception();
        }
    }

    const std::string file_;
    PlistDictionary map_;
    std::exception_ptr error_;
    std::thread thread_;
};

} // namespace

void SharedData::save(const char* path)
{
    writeSaveFile(path);
}

bool SharedData::writeSaveFile(const char* path)
{
    if (!path || !*path) {
        std::fprintf(stderr, "SharedData: save without a path\n");
        return false;
    }
    try {
        // The cells and clones are made as they are written, in parts.
        PlistDictionary map = toMapForWriting();
        // Kept from save to save (saves run on the main thread): a city's
        // text is megabytes, and memory written once costs no page faults.
        static std::vector<char> text;
        // Every saved real has 18 significant digits; the stream default
        // of 6 would round coins away in every save.
        Plist::writePlistXML(text, map, Plist::kSavePrecision);
        // Freed on the worker while the file is written.
        engine::BackgroundDisposal::dispose(std::move(map));
        EncryptXOR::scrambleInPlace(text, encryptionKey);
        // Temporary file, sync, swap: the old save stays until the new one
        // is complete on disk, and is then the file the next save writes over.
        if (!engine::FileUtils::writeFileAtomically(path, text.data(), text.size(),
                                                    engine::FileUtils::Replaced::KeptAsSpare)) {
            std::fprintf(stderr, "SharedData: the save %s was not written; the previous one stays\n", path);
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "SharedData: the save %s was not written: %s\n", path, error.what());
        return false;
    }
}

PlistDictionary SharedData::decryptToMap(const char* path)
{
    // Kept from load to load (one load at a time), like the text
    // of a save: memory written once costs no page faults.
    static std::vector<char> text;
    // Each piece is descrambled on the thread that read it, as it comes in.
    engine::FileUtils::readWholeFile(path ? path : "", text, MAX_SAVE_BYTES,
                                     [](char* data, std::size_t offset, std::size_t size) {
                                         EncryptXOR::scrambleAt(data, size, offset, encryptionKey);
                                     });
    PlistDictionary map;
    Plist::readPlist(text.data(), static_cast<long long>(text.size()), map);
    return map;
}

bool SharedData::loadSharedDataFromFile(const char* path)
{
    if (!fileExists(path)) {
        return false;
    }
    bool loaded = false;
    try {
        SaveBeingRead reading(path);
        SharedData* state = getInstance();
        PlistDictionary map = reading.take();
        // Before anything is applied: text and reals the game could never
        // have written, anywhere in the city.
        savelimits::checkTree(map);
        state->fromMap(map);
        engine::BackgroundDisposal::dispose(std::move(map));
        loaded = true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "SharedData: cannot load %s: %s\n", path, error.what());
    } catch (...) {
        std::fprintf(stderr, "SharedData: cannot load %s\n", path);
    }
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    if (!loaded) {
        // Part of the save may already be applied; a city that is half this
        // save and half a new game must never be played or saved.
        forceKill();
        getInstance();
    }
    return loaded;
}

void SharedData::load(const char* path)
{
    readSaveFile(path);
}

bool SharedData::readSaveFile(const char* path)
{
    const bool loaded = loadSharedDataFromFile(path);
    if (loaded && Utilities::isFirstRun()) {
        engine::NotificationCenter::getInstance().postNotification("DataLoadedFromCloudSuccessfully");
    }
    return loaded;
}
