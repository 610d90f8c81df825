#include "state/SaveFile.h"

#include "engine/base/BackgroundDisposal.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "state/Constants.h"
#include "state/EncryptXOR.h"
#include "state/SaveLimits.h"
#include "state/SaveSystem.h"
#include "state/SerializedObjectsTracker.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool fileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string localTimeText(std::time_t when, const char* format)
{
    std::tm local{};
    if (!localtime_r(&when, &local)) {
        return std::string();
    }
    char text[32];
    return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

// When the file was last written, as the player's clock shows it.
std::string savedOnText(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::string();
    }
    return localTimeText(info.st_mtime, "%Y-%m-%d %H:%M");
}

std::string replaced(std::string text, const std::string& token, const std::string& value)
{
    const std::size_t at = text.find(token);
    return at == std::string::npos ? text : text.replace(at, token.size(), value);
}

std::string dailyCopyPath()
{
    return constants::writablePath() + constants::BACKUP_SAVE_NAME;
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
    explicit SaveBeingRead(const std::string& path) : file_(path)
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
            map_ = SaveFile::decrypt(file_);
        } catch (...) {
            error_ = std::current_exception();
        }
    }

    const std::string file_;
    PlistDictionary map_;
    std::exception_ptr error_;
    std::thread thread_;
};

// One file a save in the background writes, and its result.
struct Target {
    std::string path;
    std::function<void(bool)> done;
    bool written = false;
};

// The save being written on a worker: the state it took, to each target in
// turn. Only the main thread touches this but for `finished`, the targets
// and `closed` under `lock` (a deque, so the worker's target stays put while
// one is added), and each target's `written` before the worker ends.
struct Writing {
    unsigned long long id = 0;
    PlistDictionary taken;
    std::mutex lock;
    std::deque<Target> targets;
    bool closed = false; // no target may be added: the state is freed
    std::thread worker;
    std::atomic<bool> finished{false};
    int frames = 0;
};

std::unique_ptr<Writing> inFlight;
unsigned long long lastWritingId = 0;

// A save still in flight when the program ends is kept whole: finished
// before the state it was taken from is gone (declared after inFlight, so
// run before it is destroyed).
struct FinishedAtExit {
    ~FinishedAtExit()
    {
        if (inFlight && inFlight->worker.joinable()) {
            inFlight->worker.join();
        }
    }
} finishedAtExit;

// Once a frame: the result is handed over when the worker is done, or at
// the last frame it may take, waiting for it then.
void pollWriting(unsigned long long id)
{
    if (!inFlight || inFlight->id != id) {
        return;
    }
    if (inFlight->finished.load(std::memory_order_acquire) || ++inFlight->frames >= SaveFile::kFramesToFinish) {
        SaveFile::finishWriting();
        return;
    }
    engine::MainThreadQueue::instance().post([id] { pollWriting(id); });
}

} // namespace

std::string SaveFile::pathOf(const std::string& path)
{
    return path.empty() ? constants::savePath() : path;
}

bool SaveFile::mayWrite(const std::string& path)
{
    if (SharedData::getInstance()->areSavesHeld() && (path == constants::savePath() || path == dailyCopyPath())) {
        std::fprintf(stderr, "SaveFile: no city was loaded or made; %s is not written\n", path.c_str());
        return false;
    }
    return true;
}

bool SaveFile::save(const std::string& to)
{
    finishWriting();
    const std::string path = pathOf(to);
    if (!mayWrite(path)) {
        return false;
    }
    clearTheWay(path);
    return write(path);
}

bool SaveFile::saveInBackground(const std::string& to, std::function<void(bool written)> done)
{
    finishWriting();
    const std::string path = pathOf(to);
    auto writing = std::make_unique<Writing>();
    bool taken = false;
    if (mayWrite(path)) {
        clearTheWay(path);
        try {
            // The state of this tick, as plain values: the worker reads
            // nothing of the game.
            writing->taken = SharedData::getInstance()->toMapForWriting();
            taken = true;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "SaveFile: the save %s was not written: %s\n", path.c_str(), error.what());
        }
    }
    if (!taken) {
        if (done) {
            done(false);
        }
        return false;
    }
    writing->id = ++lastWritingId;
    writing->targets.push_back({path, std::move(done)});
    Writing* work = writing.get();
    const auto run = [work] {
        for (std::size_t next = 0;; ++next) {
            Target* target = nullptr;
            {
                const std::lock_guard<std::mutex> hold(work->lock);
                if (next == work->targets.size()) {
                    work->closed = true;
                    break;
                }
                target = &work->targets[next];
            }
            target->written = writeTaken(target->path, work->taken);
        }
        // The map's thousands of blocks are freed here, off the main thread.
        work->taken = PlistDictionary();
        work->finished.store(true, std::memory_order_release);
    };
    try {
        work->worker = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
    inFlight = std::move(writing);
    const unsigned long long id = inFlight->id;
    engine::MainThreadQueue::instance().post([id] { pollWriting(id); });
    return true;
}

bool SaveFile::saveAlsoTo(const std::string& to, std::function<void(bool written)> done)
{
    const std::string path = pathOf(to);
    // Only a save taken in this frame holds the state of now.
    if (inFlight && inFlight->frames == 0 && mayWrite(path)) {
        clearTheWay(path);
        const std::lock_guard<std::mutex> hold(inFlight->lock);
        if (!inFlight->closed) {
            inFlight->targets.push_back({path, std::move(done)});
            return true;
        }
    }
    return saveInBackground(path, std::move(done));
}

void SaveFile::finishWriting()
{
    if (!inFlight) {
        return;
    }
    std::unique_ptr<Writing> writing = std::move(inFlight);
    if (writing->worker.joinable()) {
        writing->worker.join();
    }
    for (Target& target : writing->targets) {
        if (target.done) {
            target.done(target.written);
        }
    }
}

bool SaveFile::isWriting()
{
    return inFlight != nullptr;
}

bool SaveFile::write(const std::string& path)
{
    finishWriting();
    if (path.empty()) {
        std::fprintf(stderr, "SaveFile: save without a path\n");
        return false;
    }
    try {
        PlistDictionary taken = SharedData::getInstance()->toMapForWriting();
        const bool written = writeTaken(path, taken);
        // Freed on the worker: thousands of small blocks.
        engine::BackgroundDisposal::dispose(std::move(taken));
        return written;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "SaveFile: the save %s was not written: %s\n", path.c_str(), error.what());
        return false;
    }
}

bool SaveFile::writeTaken(const std::string& path, const PlistDictionary& taken)
{
    try {
        // Kept from save to save (one save at a time): a city's text is
        // megabytes, and memory written once costs no page faults.
        static std::vector<char> text;
        // Every saved real has 18 significant digits; the stream default
        // of 6 would round coins away in every save.
        Plist::writePlistXML(text, taken, Plist::kSavePrecision);
        EncryptXOR::scrambleInPlace(text, SharedData::encryptionKey);
        // Temporary file, sync, swap: the old save stays until the new one
        // is complete on disk, and is then the file the next save writes over.
        if (!engine::FileUtils::writeFileAtomically(path, text.data(), text.size(),
                                                    engine::FileUtils::Replaced::KeptAsSpare)) {
            std::fprintf(stderr, "SaveFile: the save %s was not written; the previous one stays\n", path.c_str());
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "SaveFile: the save %s was not written: %s\n", path.c_str(), error.what());
        return false;
    } catch (...) {
        // On the worker nothing may escape: the save failed, the game goes on.
        std::fprintf(stderr, "SaveFile: the save %s was not written\n", path.c_str());
        return false;
    }
}

PlistDictionary SaveFile::decrypt(const std::string& path)
{
    // Kept from load to load (one load at a time), like the text
    // of a save: memory written once costs no page faults.
    static std::vector<char> text;
    // Each piece is descrambled on the thread that read it, as it comes in.
    engine::FileUtils::readWholeFile(path, text, MAX_SAVE_BYTES, [](char* data, std::size_t offset, std::size_t size) {
        EncryptXOR::scrambleAt(data, size, offset, SharedData::encryptionKey);
    });
    PlistDictionary map;
    Plist::readPlist(text.data(), static_cast<long long>(text.size()), map);
    return map;
}

bool SaveFile::readState(const std::string& path)
{
    finishWriting();
    if (!fileExists(path)) {
        return false;
    }
    bool loaded = false;
    try {
        SaveBeingRead reading(path);
        SharedData* state = SharedData::getInstance();
        PlistDictionary map = reading.take();
        // Before anything is applied: text and reals the game could never
        // have written, anywhere in the city.
        savelimits::checkTree(map);
        state->fromMap(map);
        engine::BackgroundDisposal::dispose(std::move(map));
        loaded = true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "SaveFile: cannot load %s: %s\n", path.c_str(), error.what());
    } catch (...) {
        std::fprintf(stderr, "SaveFile: cannot load %s\n", path.c_str());
    }
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    if (!loaded) {
        // Part of the save may already be applied; a city that is half this
        // save and half a new game must never be played or saved.
        SharedData::forceKill();
        SharedData::getInstance();
    }
    return loaded;
}

bool SaveFile::read(const std::string& path)
{
    const bool loaded = readState(path);
    if (loaded && Utilities::isFirstRun()) {
        engine::NotificationCenter::getInstance().postNotification("DataLoadedFromCloudSuccessfully");
    }
    return loaded;
}

void SaveFile::clearTheWay(const std::string& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        keepAside(file);
    }
}

bool SaveFile::load(const std::string& from)
{
    finishWriting();
    const std::string path = pathOf(from);
    const bool mainSave = path == constants::savePath();
    // Saves of earlier versions swapped a directory at the save's place into
    // the spare's, where it failed every save after.
    clearTheWay(path);
    clearTheWay(path + ".tmp");
    const bool cityWasThere = fileExists(path) || (mainSave && fileExists(dailyCopyPath()));
    const bool loaded = readOrRestore(path, mainSave);
    if (mainSave) {
        // With nothing on disk there is nothing a new game could replace.
        SharedData::getInstance()->setSavesHeld(!loaded && cityWasThere);
    }
    return loaded;
}

bool SaveFile::readOrRestore(const std::string& path, bool mainSave)
{
    if (!fileExists(path)) {
        // The save is gone but its daily copy is there (or came alone to a
        // new computer): that copy is all that is left of the city, and the
        // saves of a new game would soon replace it too.
        if (mainSave) {
            keepSpareAside(path);
        }
        return mainSave && restoreDailyCopy(path, false);
    }
    if (read(path)) {
        return true;
    }
    // The state is back to a new game. The file must survive the saves that
    // follow, and the player must know why the city looks new.
    keepAside(path);
    if (mainSave) {
        keepSpareAside(path);
    }
    if (mainSave && restoreDailyCopy(path, true)) {
        return true;
    }
    std::fprintf(stderr, "SaveFile: %s could not be loaded and no copy could replace it\n", path.c_str());
    tellPlayer(_("YOUR SAVED CITY COULD NOT BE READ AND NO COPY OF IT COULD BE LOADED. THE FILE HAS BEEN KEPT."));
    return false;
}

bool SaveFile::restoreDailyCopy(const std::string& path, bool saveWasUnreadable)
{
    const std::string daily = dailyCopyPath();
    if (!fileExists(daily)) {
        return false;
    }
    const std::string savedOn = savedOnText(daily);
    if (!read(daily)) {
        keepAside(daily);
        if (!saveWasUnreadable) {
            tellPlayer(_("YOUR SAVED CITY WAS MISSING AND ITS DAILY COPY COULD NOT BE READ. THE FILE HAS BEEN KEPT."));
        }
        return false;
    }
    std::fprintf(stderr, "SaveFile: %s %s; restored the daily copy of %s\n", path.c_str(),
                 saveWasUnreadable ? "could not be loaded" : "is missing", savedOn.c_str());
    // Written back at once, so a crash before the next save cannot leave the
    // daily copy as the only record of this city.
    write(path);
    const std::string message =
        saveWasUnreadable ? _("YOUR SAVED CITY COULD NOT BE READ. THE DAILY COPY SAVED ON %s HAS BEEN RESTORED.")
                          : _("YOUR SAVED CITY WAS MISSING. THE DAILY COPY SAVED ON %s HAS BEEN RESTORED.");
    tellPlayer(replaced(message, "%s", savedOn));
    return true;
}

std::string SaveFile::unreadableNameFor(const std::string& path) { return nameAside(path, "unreadable"); }

std::string SaveFile::nameAside(const std::string& path, const char* why)
{
    const auto now = static_cast<std::time_t>(engine::Clock::instance().nowSeconds());
    const std::string base = path + "." + why + "-" + localTimeText(now, "%Y%m%dT%H%M%S");
    std::string name = base;
    struct stat info {};
    for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

std::string SaveFile::keepAside(const std::string& file, const char* why)
{
    const std::string aside = nameAside(file, why);
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        std::fprintf(stderr, "SaveFile: cannot keep %s aside: %s\n", file.c_str(), std::strerror(errno));
        return std::string();
    }
    std::fprintf(stderr, "SaveFile: %s kept as %s\n", file.c_str(), aside.c_str());
    return aside;
}

void SaveFile::keepSpareAside(const std::string& path)
{
    // The save before the lost one, which the next save would write over in
    // place: it may hold a newer city than the daily copy.
    const std::string spare = path + ".tmp";
    if (fileExists(spare)) {
        keepAside(spare, "kept");
    }
}

void SaveFile::tellPlayer(const std::string& message)
{
    SaveSystem::instance()->tellPlayer(message);
}
