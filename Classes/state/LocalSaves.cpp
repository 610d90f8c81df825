#include "state/LocalSaves.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "state/Constants.h"
#include "state/SaveSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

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

} // namespace

LocalSaves::LocalSaves(std::string path) : path(path.empty() ? constants::savePath() : std::move(path)) {}

bool LocalSaves::save()
{
    const std::string daily = constants::writablePath() + constants::BACKUP_SAVE_NAME;
    if (SharedData::getInstance()->areSavesHeld() && (path == constants::savePath() || path == daily)) {
        std::fprintf(stderr, "LocalSaves: no city was loaded or made; %s is not written\n", path.c_str());
        return false;
    }
    clearTheWay(path);
    return SharedData::getInstance()->writeSaveFile(path.c_str());
}

void LocalSaves::clearTheWay(const std::string& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        keepAside(file);
    }
}

bool LocalSaves::load()
{
    const bool mainSave = path == constants::savePath();
    // Saves of earlier versions swapped a directory at the save's place into
    // the spare's, where it failed every save after.
    clearTheWay(path);
    clearTheWay(path + ".tmp");
    const std::string daily = constants::writablePath() + constants::BACKUP_SAVE_NAME;
    const bool cityWasThere = fileExists(path) || (mainSave && fileExists(daily));
    const bool loaded = readOrRestore(mainSave);
    if (mainSave) {
        // With nothing on disk there is nothing a new game could replace.
        SharedData::getInstance()->setSavesHeld(!loaded && cityWasThere);
    }
    return loaded;
}

bool LocalSaves::readOrRestore(bool mainSave)
{
    if (!fileExists(path)) {
        // The save is gone but its daily copy is there (or came alone to a
        // new computer): that copy is all that is left of the city, and the
        // saves of a new game would soon replace it too.
        if (mainSave) {
            keepSpareAside();
        }
        return mainSave && restoreDailyCopy(false);
    }
    if (SharedData::readSaveFile(path.c_str())) {
        return true;
    }
    // The state is back to a new game. The file must survive the saves that
    // follow, and the player must know why the city looks new.
    keepAside(path);
    if (mainSave) {
        keepSpareAside();
    }
    if (mainSave && restoreDailyCopy(true)) {
        return true;
    }
    std::fprintf(stderr, "LocalSaves: %s could not be loaded and no copy could replace it\n", path.c_str());
    tellPlayer(_("YOUR SAVED CITY COULD NOT BE READ AND NO COPY OF IT COULD BE LOADED. THE FILE HAS BEEN KEPT."));
    return false;
}

bool LocalSaves::restoreDailyCopy(bool saveWasUnreadable)
{
    const std::string daily = constants::writablePath() + constants::BACKUP_SAVE_NAME;
    if (!fileExists(daily)) {
        return false;
    }
    const std::string savedOn = savedOnText(daily);
    if (!SharedData::readSaveFile(daily.c_str())) {
        keepAside(daily);
        if (!saveWasUnreadable) {
            tellPlayer(_("YOUR SAVED CITY WAS MISSING AND ITS DAILY COPY COULD NOT BE READ. THE FILE HAS BEEN KEPT."));
        }
        return false;
    }
    std::fprintf(stderr, "LocalSaves: %s %s; restored the daily copy of %s\n", path.c_str(),
                 saveWasUnreadable ? "could not be loaded" : "is missing", savedOn.c_str());
    // Written back at once, so a crash before the next save cannot leave the
    // daily copy as the only record of this city.
    SharedData::getInstance()->writeSaveFile(path.c_str());
    const std::string message =
        saveWasUnreadable ? _("YOUR SAVED CITY COULD NOT BE READ. THE DAILY COPY SAVED ON %s HAS BEEN RESTORED.")
                          : _("YOUR SAVED CITY WAS MISSING. THE DAILY COPY SAVED ON %s HAS BEEN RESTORED.");
    tellPlayer(replaced(message, "%s", savedOn));
    return true;
}

std::string LocalSaves::unreadableNameFor(const std::string& path) { return nameAside(path, "unreadable"); }

std::string LocalSaves::nameAside(const std::string& path, const char* why)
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

std::string LocalSaves::keepAside(const std::string& file, const char* why)
{
    const std::string aside = nameAside(file, why);
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        std::fprintf(stderr, "LocalSaves: cannot keep %s aside: %s\n", file.c_str(), std::strerror(errno));
        return std::string();
    }
    std::fprintf(stderr, "LocalSaves: %s kept as %s\n", file.c_str(), aside.c_str());
    return aside;
}

void LocalSaves::keepSpareAside()
{
    // The save before the lost one, which the next save would write over in
    // place: it may hold a newer city than the daily copy.
    const std::string spare = path + ".tmp";
    if (fileExists(spare)) {
        keepAside(spare, "kept");
    }
}

void LocalSaves::tellPlayer(const std::string& message)
{
    SaveSystem::instance()->tellPlayer(message);
}
