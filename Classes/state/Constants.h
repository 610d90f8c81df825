#pragma once

#include <cstdint>
#include <string>

// Fixed names and switches of the game, and the paths where it writes its
// own files.
namespace constants {

inline constexpr const char* LANGUAGE_FILE_KEY = "languageFileName";
inline constexpr const char* FONT_04b03 = "04b03.ttf";
inline constexpr const char* BACKUP_SAVE_NAME = "GlimmerfolkBak";
inline constexpr std::uint16_t TOTAL_NUM_JOB_CAT = 22;
inline constexpr bool LOWERCASE_NONENGLISH = true;
inline constexpr bool ENABLE_FACEBOOK_SHARE = false;

inline constexpr const char* APP_INFO_FILE = "AppInfo.plist";
inline constexpr const char* APP_INFO_VERSION_KEY = "version";

// The catalogues, in the order the language picker offers them.
inline constexpr const char* EN_MO = "en.mo";
inline constexpr const char* FR_MO = "fr.mo";
inline constexpr const char* IT_MO = "it.mo";
inline constexpr const char* DE_MO = "de.mo";
inline constexpr const char* ES_MO = "es.mo";
inline constexpr const char* PT_BR_MO = "pt_BR.mo";
inline constexpr const char* JA_MO = "ja.mo";
inline constexpr const char* KO_MO = "ko.mo";
inline constexpr const char* ZH_CN_MO = "zh_CN.mo";
inline constexpr const char* ZH_TW_MO = "zh_TW.mo";
inline constexpr const char* RU_MO = "ru.mo";
inline constexpr const char* LANGUAGE_FILES[] = {EN_MO, FR_MO, IT_MO, DE_MO, ES_MO, PT_BR_MO,
                                                 JA_MO, KO_MO, ZH_CN_MO, ZH_TW_MO, RU_MO};

inline constexpr const char* CLASSNAME_KEY = "com.quillmarsh.glimmerfolk.classname";
inline constexpr const char* OBJECTID_KEY = "com.quillmarsh.glimmerfolk.objectid";

inline constexpr const char* SAVE_FILE_NAME = "SharedData.plist";
inline constexpr const char* BACKUP_BEFORE_CLOUD_NAME = "savebackup";

// The game server is a setting of the deployment: the user default below,
// else the default host. Every server address is built from it.
inline constexpr const char* GAME_SERVER_HOST_KEY = "gameServerHost";
inline constexpr const char* DEFAULT_GAME_SERVER_HOST = "127.0.0.1:8080";
inline constexpr const char* SERVER_INDEX_PATH = "/ZenaraAndroidLive/index.php";
inline constexpr const char* GIFT_DEPOSIT_PATH = "/ZenaraAndroidLive/GiftDeposit.php";

// The cloud road is on only for a server the player named (the app's
// --server option, or this user default holding its address); without one
// the game stays offline. The hash text and the account number must match
// the server's own settings; these are their defaults.
inline constexpr const char* CLOUD_SERVER_KEY = "cloudServer";
inline constexpr const char* CLOUD_HASH_TEXT_KEY = "cloudHashText";
inline constexpr const char* DEFAULT_CLOUD_HASH_TEXT = "glimmerfolk-key";
inline constexpr const char* SERVER_ACCOUNT_NUMBER_KEY = "serverAccountNumber";
inline constexpr const char* DEFAULT_SERVER_ACCOUNT_NUMBER = "10203040";
inline constexpr const char* ACCOUNT_PATH = "/glimmerfolk/account";
// The cloud save and load run off the main thread and may take longer.
inline constexpr long CLOUD_CONNECT_TIMEOUT_MS = 6000;
inline constexpr long CLOUD_TOTAL_TIMEOUT_MS = 60000;

// Limits of the blocking HTTP calls (they run on the main thread, so they
// must give up soon): time to connect, and for the whole transfer.
inline constexpr long HTTP_CONNECT_TIMEOUT_MS = 3000;
inline constexpr long HTTP_TOTAL_TIMEOUT_MS = 5000;

// The name of the chosen catalogue ("en.mo"...); empty until onGameInit.
extern std::string languageFileName;

// Reads the chosen catalogue's name from the user defaults; a name that
// is none of LANGUAGE_FILES reads as "en.mo" (empty stays empty).
void onGameInit();
std::string getLanguageFileName();

// The pixel font has Latin letters only: other languages use the system font
// (an empty name).
std::string STD_FONT();

// The engine's writable directory, ending with a separator.
std::string writablePath();
std::string savePath();
std::string backupSavePath();

// True when the path exists or was created as a directory (mode 0750).
bool createIfDoesNotExist(const std::string& path);

// "host[:port]" of the game server, and the full address of a path on it.
std::string gameServerHost();
std::string gameServerUrl(const std::string& path);

// The server named for this run ("http://host:port" or "host:port"; empty
// turns the cloud road off again). It wins over the user defaults.
void setCloudServer(const std::string& url);
// A server was named, by the option or the user default CLOUD_SERVER_KEY.
bool cloudServerNamed();
std::string cloudHashText();
std::string serverAccountNumber();

} // namespace constants
