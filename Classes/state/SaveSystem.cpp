#include "state/SaveSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

constexpr const char* IS_LOGGED_IN_KEY = "isLoggedIn";
constexpr const char* IS_VISITING_KEY = "isVisiting";
constexpr const char* IS_TEMP_OFFLINE_KEY = "isTempOfflineMode";
constexpr const char* UID_CACHE_KEY = "uidcache";
constexpr const char* LAST_LOGGED_IN_UID_KEY = "lastLoggedInUID";
constexpr const char* DATA_LOADED = "DataLoadedFromCloudSuccessfully";

} // namespace

SaveSystem* SaveSystem::instance()
{
    static SaveSystem* system = new SaveSystem();
    return system;
}

SaveSystem::StartFlags SaveSystem::readStartFlags()
{
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    StartFlags flags;
    flags.loggedIn = defaults.getBoolForKey(IS_LOGGED_IN_KEY);
    flags.visiting = defaults.getBoolForKey(IS_VISITING_KEY);
    flags.tempOffline = defaults.getBoolForKey(IS_TEMP_OFFLINE_KEY);
    const std::string cached = defaults.getStringForKey(UID_CACHE_KEY);
    const std::string last = defaults.getStringForKey(LAST_LOGGED_IN_UID_KEY);
    flags.accountSwitch = !cached.empty() && !last.empty() && cached != last;
    return flags;
}

SaveSystem::StartPath SaveSystem::choose(const StartFlags& flags, bool cloudAvailable)
{
    const bool online = flags.loggedIn && !flags.tempOffline && cloudAvailable;
    if (online && (flags.accountSwitch || !flags.visiting)) {
        return StartPath::Cloud;
    }
    return flags.visiting ? StartPath::ReturnFromVisit : StartPath::Local;
}

SaveSystem::StartPath SaveSystem::load()
{
    if (cloudSaves) {
        cloudSaves->checkResetFBSession();
    }
    const StartFlags flags = readStartFlags();
    const StartPath path = choose(flags, cloudSaves != nullptr);
    if (!cloudSaves && flags.loggedIn && !flags.tempOffline) {
        std::fprintf(stderr, "SaveSystem: no cloud saves in this build; starting from the local save\n");
    }

    switch (path) {
    case StartPath::Cloud:
        cloudSaves->loadFromDB();
        break;
    case StartPath::Local:
        loadLocally();
        break;
    case StartPath::ReturnFromVisit: {
        loadLocally();
        engine::UserDefault& defaults = engine::UserDefault::getInstance();
        defaults.setBoolForKey(IS_VISITING_KEY, false);
        defaults.flush();
        // Back from a visit into a city that is not the player's own: start
        // over from the loading screen, which logs the right player in.
        const std::string owner = SharedData::getOwner();
        const std::string cached = defaults.getStringForKey(UID_CACHE_KEY);
        if (!owner.empty() && !cached.empty() && owner != cached) {
            if (restartLoadingScreen) {
                restartLoadingScreen();
            } else {
                std::fprintf(stderr, "SaveSystem: the loaded city is not the player's, and no loading screen "
                                     "is installed to start over\n");
            }
        }
        break;
    }
    }
    return path;
}

bool SaveSystem::cityOnDisk()
{
    auto& files = engine::FileUtils::getInstance();
    return files.isFileExist(constants::savePath()) ||
           files.isFileExist(constants::writablePath() + constants::BACKUP_SAVE_NAME);
}

void SaveSystem::loadLocally()
{
    // The files hold the city, not the marker: a save copied from another
    // computer comes without it, and a new game killed before its first save
    // leaves it without any save. Without a city loaded, the next one is a
    // new game the player starts (the start screen asks, and says what
    // became of files that could not be read).
    const bool loaded = cityOnDisk() && Utilities::loadGame("");
    if (loaded != Utilities::isFirstRun()) {
        Utilities::setFirstRun(loaded);
    }
    // Observers wait for this whatever happened; after a load they have it
    // twice, as they always had.
    engine::NotificationCenter::getInstance().postNotification(DATA_LOADED);
}

void SaveSystem::tellPlayer(const std::string& message)
{
    if (!cityScreenShown) {
        keptMessages.push_back(message);
    }
    engine::Dictionary* item = engine::Dictionary::create();
    item->setObject(engine::String::create(message), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
}

std::vector<std::string> SaveSystem::cityScreenUp()
{
    cityScreenShown = true;
    std::vector<std::string> kept;
    kept.swap(keptMessages);
    return kept;
}
