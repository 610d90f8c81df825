/*
 * Answers what the game asks about its language, file paths and server addresses, from the user
 * defaults or a fixed fallback. onGameInit reads the language into languageFileName, which the
 * font choice then follows, while the server settings are read anew at each call. A cloud server
 * set for the run comes before the user defaults, and once one is named it is the game server too.
 */
#include "state/Constants.h"

#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace constants {

std::string languageFileName;

void onGameInit()
{
    languageFileName = engine::UserDefault::getInstance().getStringForKey(LANGUAGE_FILE_KEY, "");
    // Empty means the player has not chosen yet. Any other name must be one
    // of our catalogues: a stray value would otherwise load nothing and
    // show every text in lower case.
    if (!languageFileName.empty() &&
        std::find(std::begin(LANGUAGE_FILES), std::end(LANGUAGE_FILES), languageFileName) == std::end(LANGUAGE_FILES)) {
        // Only the name in memory changes; the stored setting is left as it is.
        languageFileName = EN_MO;
    }
}

std::string getLanguageFileName()
{
    return languageFileName;
}

std::string STD_FONT()
{
    const std::string name = getLanguageFileName();
    // No language chosen counts as English here.
    if (name.empty() || name == EN_MO) {
        return FONT_04b03;
    }
    return "";
}

std::string writablePath()
{
    std::string path = engine::FileUtils::getInstance().getWritablePath();
    // An empty path stays empty: with a separator it would mean the root directory.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string savePath()
{
    return writablePath() + SAVE_FILE_NAME;
}

std::string backupSavePath()
{
    return writablePath() + BACKUP_BEFORE_CLOUD_NAME;
}

bool createIfDoesNotExist(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    // Makes one level only, so a missing parent fails. A path that has appeared since the stat
    // above counts as success (EEXIST).
    if (::mkdir(path.c_str(), 0750) != 0 && errno != EEXIST) {
        return false;
    }
    // mkdir's mode is narrowed by the umask; set it again in full.
    ::chmod(path.c_str(), 0750);
    return true;
}

namespace {

std::string& cloudServerOfRun()
{
    static std::string url;
    return url;
}

// "host[:port]" of an address given with or without "http://".
std::string hostOf(std::string url)
{
    if (url.rfind("http://", 0) == 0) {
        url.erase(0, 7);
    }
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

std::string namedCloudServer()
{
    // An empty value for the run falls through to the user default.
    if (!cloudServerOfRun().empty()) {
        return cloudServerOfRun();
    }
    return hostOf(engine::UserDefault::getInstance().getStringForKey(CLOUD_SERVER_KEY, ""));
}

} // namespace

std::string gameServerHost()
{
    if (std::string named = namedCloudServer(); !named.empty()) {
        return named;
    }
    std::string host = engine::UserDefault::getInstance().getStringForKey(GAME_SERVER_HOST_KEY, "");
    return host.empty() ? DEFAULT_GAME_SERVER_HOST : host;
}

void setCloudServer(const std::string& url)
{
    cloudServerOfRun() = hostOf(url);
}

bool cloudServerNamed()
{
    return !namedCloudServer().empty();
}

std::string cloudHashText()
{
    std::string text = engine::UserDefault::getInstance().getStringForKey(CLOUD_HASH_TEXT_KEY, "");
    return text.empty() ? DEFAULT_CLOUD_HASH_TEXT : text;
}

std::string serverAccountNumber()
{
    std::string number = engine::UserDefault::getInstance().getStringForKey(SERVER_ACCOUNT_NUMBER_KEY, "");
    return number.empty() ? DEFAULT_SERVER_ACCOUNT_NUMBER : number;
}

std::string gameServerUrl(const std::string& path)
{
    return "http://" + gameServerHost() + path;
}

} // namespace constants
