#pragma once

#include <string>

namespace engine {
class Dictionary;
} // namespace engine

class SharedData;

// The settings screen's switches without the screen: what each row shows
// from the stored values, and what a tap writes. The notification and sound
// switches live in the game state's misc save dictionary (saved with the
// city), the reduced-animation switch and the log-in state in the user
// defaults. The screen applies what a tap asks of the city (the music
// started or stopped, the animations on the map).
namespace SettingsRules {

enum Row : int {
    SPLICING = 0,
    BUILDING = 1,
    OPTIMIZE = 2,
    ONLINE = 3,
    MUSIC = 4,
    SFX = 5,
    ROW_COUNT = 6,
};

constexpr const char* SPLICING_KEY = "splicingCompleteNotification";
constexpr const char* CONSTRUCTION_KEY = "constructionCompleteNotification";
// User defaults.
constexpr const char* OPTIMIZE_KEY = "OPTIMize";
constexpr const char* LOCKED_KEY = "DisableFlurryAds";
constexpr const char* LOGGED_IN_KEY = "isLoggedIn";
constexpr const char* TEMP_OFFLINE_KEY = "isTempOfflineMode";
constexpr const char* UID_CACHE_KEY = "uidcache";

// The integer stored under key when it is an integer, else 0.
int getValueSafely(engine::Dictionary* dictionary, const std::string& key);

// Whether the row's switch shows Yes for the stored values.
bool shownAsYes(SharedData& game, int row);

// The notification and animation switches are held at No while the user
// default LOCKED_KEY is set.
bool isLocked();

// What a tap on a row did, for the screen to apply.
struct Tap {
    // The state the switch shows after the tap.
    bool yes = false;
    // OPTIMIZE: the map's animations run (reduced animations off).
    bool animationsOn = true;
    // MUSIC: the music plays now.
    bool musicOn = false;
    // ONLINE: the screen logs in, logs out, or restarts the game online
    // (at most one of them).
    bool logIn = false;
    bool logOut = false;
    bool restartOnline = false;
};

// The tap on a row whose switch now shows `yes` (the switch moves before
// its callback), with the locked flag of the screen: the values written and
// what the screen is to do. The effects volume is set here. A row out of
// range changes nothing.
Tap toggle(SharedData& game, int row, bool yes, bool locked);

// The effects volume the stored sound switch asks for, set on the audio.
void applySoundSetting(SharedData& game);

} // namespace SettingsRules
