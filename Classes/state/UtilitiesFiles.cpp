/*
 * Keeps small pieces of state on the device and passes requests to the host platform. Preferences
 * are stored in engine::UserDefault as JSON text: the savePreferences overloads write them, and
 * getDictFromPreferences and getArrayFromPreferences read them back under the same key. Since the
 * stored text is a dictionary, an array is wrapped in one on the way in and unwrapped on the way
 * out. Version and build flag come from the app info file, while opening a URL and finishing go
 * out as messages to platform::Host.
 */
#include "state/Utilities.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "platform/Host.h"
#include "state/Constants.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace Utilities {

namespace {

constexpr const char* FIRST_RUN_FILE = "FirstRun";
constexpr const char* APP_INFO_BUILD_KEY = "isTavoroBuild";
constexpr const char* OPTIMIZE_KEY = "OPTIMize";

// Loads the app info file again on each call; nothing is cached here.
std::string appInfoValue(const char* key)
{
    engine::Dictionary* info = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(constants::APP_INFO_FILE);
    return getValueSafely(info, key);
}

} // namespace

// The state is the mere existence of a marker file: true creates it, false removes it, and
// isFirstRun() answers true while it exists.
void setFirstRun(bool cityExists)
{
    const std::string path = writablePath() + FIRST_RUN_FILE;
    if (cityExists) {
        createFile(path);
    } else {
        deleteFile(path);
    }
}

bool isFirstRun()
{
    return engine::FileUtils::getInstance().isFileExist(writablePath() + FIRST_RUN_FILE);
}

std::string writablePath()
{
    return constants::writablePath();
}

// Empties a file that already exists. True means it could be opened for writing.
bool createFile(const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file);
}

// Returns 0 on success, the reverse sense of createFile's result.
int deleteFile(const std::string& path)
{
    return std::remove(path.c_str());
}

bool writeFile(const std::vector<char>& bytes, const std::string& path)
{
    return engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
}

std::vector<char> readFile(const std::string& path)
{
    std::vector<char> bytes;
    engine::FileUtils::readWholeFile(path, bytes);
    return bytes;
}

std::string getVersion()
{
    return appInfoValue(constants::APP_INFO_VERSION_KEY);
}

bool isTavoroBuild()
{
    return appInfoValue(APP_INFO_BUILD_KEY) == "1";
}

// Empty text gives null without reaching the parser, so a preference stored as "" reads like a
// missing one.
engine::Dictionary* dictFromJson(const std::string& text)
{
    if (text.empty()) {
        return nullptr;
    }
    return engine::Json::toDictionary(text);
}

// Null leaves the value stored earlier under the key as it was; it does not clear it.
void savePreferences(engine::Dictionary* dictionary, const std::string& key)
{
    if (!dictionary) {
        return;
    }
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    defaults.setStringForKey(key, engine::Json::stringify(dictionary));
    defaults.flush();
}

void savePreferences(engine::Array* array, const std::string& key)
{
    if (!array) {
        return;
    }
    engine::Dictionary* wrapper = engine::Dictionary::create();
    // getArrayFromPreferences looks under this same PREFS_ARRAY_KEY, so changing the key makes
    // arrays already saved unreadable.
    wrapper->setObject(array, PREFS_ARRAY_KEY);
    savePreferences(wrapper, key);
}

engine::Dictionary* getDictFromPreferences(const std::string& key)
{
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    if (!defaults.hasKey(key)) {
        return nullptr;
    }
    return dictFromJson(defaults.getStringForKey(key));
}

// Null when nothing is stored, when the text gives no dictionary, or when the entry is not an
// array.
engine::Array* getArrayFromPreferences(const std::string& key)
{
    engine::Dictionary* wrapper = getDictFromPreferences(key);
    return wrapper ? engine::dynamicCast<engine::Array>(wrapper->objectForKey(PREFS_ARRAY_KEY)) : nullptr;
}

// The inverse of the stored flag: with nothing saved the flag reads false, so the device counts as
// high performing.
bool isHighPerformingDevice()
{
    return !engine::UserDefault::getInstance().getBoolForKey(OPTIMIZE_KEY, false);
}

void shutdown()
{
    platform::Host::current().sendMessage("finish");
}

void openURL(const std::string& url)
{
    engine::Dictionary* params = engine::Dictionary::create();
    params->setObject(engine::String::create(url), "url");
    platform::Host::current().sendMessage("openURL", engine::Json::stringify(params));
}

void exit()
{
    engine::Director::getInstance()->end();
}

} // namespace Utilities
