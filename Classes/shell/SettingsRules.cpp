/*
 * Maps the settings rows to stored values and back. Reads go through getValueSafely or the user
 * defaults. toggle is the one entry that writes: it stores the new value, sets the effects volume
 * itself for the sound row, and leaves the rest to the caller in a Tap. The dictionary's switches
 * are integers, and an absent key counts as 0.
 */
#include "shell/SettingsRules.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "shell/MusicRules.h"
#include "state/SharedData.h"

namespace SettingsRules {

namespace {

engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }

// Creates the dictionary when the game has none, so a first write has somewhere to go. Reads skip
// this: getValueSafely takes null.
engine::Dictionary* miscOf(SharedData& game)
{
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    if (!misc) {
        misc = engine::Dictionary::create();
        game.setMiscSaveDictionary(misc);
    }
    return misc;
}

void writeMisc(SharedData& game, const char* key, int value)
{
    miscOf(game)->setObject(engine::Integer::create(value), key);
}

// A notification switch never tapped is absent and shows No.
bool notificationOn(SharedData& game, const char* key)
{
    return getValueSafely(game.getMiscSaveDictionary(), key) == 1;
}

// The sound switches are on until switched off.
bool soundOn(SharedData& game, const char* offKey) { return getValueSafely(game.getMiscSaveDictionary(), offKey) != 1; }

bool online()
{
    return defaults().getBoolForKey(LOGGED_IN_KEY) && !defaults().getBoolForKey(TEMP_OFFLINE_KEY);
}

} // namespace

// The 0 for an absent key is neither 1 nor -1, so a notification reads as No and a sound switch as
// on.
int getValueSafely(engine::Dictionary* dictionary, const std::string& key)
{
    auto* value = dictionary ? engine::dynamicCast<engine::Integer>(dictionary->objectForKey(key)) : nullptr;
    return value ? value->getValue() : 0;
}

bool shownAsYes(SharedData& game, int row)
{
    switch (row) {
    case SPLICING: return notificationOn(game, SPLICING_KEY);
    case BUILDING: return notificationOn(game, CONSTRUCTION_KEY);
    case OPTIMIZE: return defaults().getBoolForKey(OPTIMIZE_KEY);
    case ONLINE: return online();
    case MUSIC: return soundOn(game, MusicPlaylist::MUSIC_OFF_KEY);
    case SFX: return soundOn(game, MusicPlaylist::SFX_OFF_KEY);
    default: return false;
    }
}

bool isLocked() { return defaults().getBoolForKey(LOCKED_KEY); }

// A locked row still writes its No, so an earlier Yes does not stay stored.
Tap toggle(SharedData& game, int row, bool yes, bool locked)
{
    Tap tap;
    tap.yes = yes;
    switch (row) {
    case SPLICING:
    case BUILDING:
        if (locked) {
            tap.yes = false;
        }
        writeMisc(game, row == SPLICING ? SPLICING_KEY : CONSTRUCTION_KEY, tap.yes ? 1 : -1);
        break;
    case OPTIMIZE:
        if (locked) {
            tap.yes = false;
        }
        defaults().setBoolForKey(OPTIMIZE_KEY, tap.yes);
        defaults().flush();
        tap.animationsOn = !tap.yes;
        break;
    case ONLINE:
        // Logging out changes no stored value here; the caller acts on logOut. Switching to No
        // while logged out asks for nothing.
        if (defaults().getBoolForKey(LOGGED_IN_KEY)) {
            if (yes) {
                defaults().setBoolForKey(TEMP_OFFLINE_KEY, false);
                tap.restartOnline = true;
            } else {
                tap.logOut = true;
            }
        } else if (yes) {
            defaults().setBoolForKey(TEMP_OFFLINE_KEY, false);
            tap.logIn = true;
        }
        defaults().flush();
        break;
    case MUSIC:
        // The switch follows the setting, whatever state the tap left it in.
        MusicPlaylist::toggleMusicSetting();
        tap.musicOn = soundOn(game, MusicPlaylist::MUSIC_OFF_KEY);
        tap.yes = tap.musicOn;
        break;
    case SFX:
        // Flips the stored value and ignores `yes`. With the key absent the sound is on, so 1 is
        // written, soundOn then gives false, and the volume goes to 0.
        writeMisc(game, MusicPlaylist::SFX_OFF_KEY, soundOn(game, MusicPlaylist::SFX_OFF_KEY) ? 1 : 0);
        tap.yes = soundOn(game, MusicPlaylist::SFX_OFF_KEY);
        applySoundSetting(game);
        break;
    default:
        tap.yes = false;
        break;
    }
    return tap;
}

void applySoundSetting(SharedData& game)
{
    engine::AudioEngine::getInstance().setEffectsVolume(soundOn(game, MusicPlaylist::SFX_OFF_KEY) ? 1.0f : 0.0f);
}

} // namespace SettingsRules
