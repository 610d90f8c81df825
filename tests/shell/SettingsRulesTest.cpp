// The settings' switches without the screen: what each row shows from the
// stored values, what a tap writes and where, that the sound takes effect
// at once, and that every switch reads the same after the city is saved
// and loaded again.

#include "support/GameTest.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/SilentAudio.h"
#include "engine/services/UserDefault.h"
#include "shell/MusicRules.h"
#include "shell/SettingsRules.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SettingsRules;

// Works on the rules and the stored state alone. The audio engine owns the silent backend, and the
// member is a borrowed pointer for reading volume and playback until TearDown takes the backend
// away.
class SettingsRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        auto silent = std::make_unique<engine::SilentAudio>();
        audio = silent.get();
        engine::AudioEngine::setInstance(std::move(silent));
    }
    void TearDown() override
    {
        engine::AudioEngine::setInstance(nullptr);
        FreshGameTest::TearDown();
    }
    // Asked of the state at each call, because the test of saving and loading replaces the state.
    engine::Dictionary* misc() { return state->getMiscSaveDictionary(); }
    // The integer stored under the key, or "absent".
    std::string stored(const char* key)
    {
        // A missing dictionary, a missing key and a value that is no Integer all read as "absent".
        auto* value = misc() ? engine::dynamicCast<engine::Integer>(misc()->objectForKey(key)) : nullptr;
        return value ? std::to_string(value->getValue()) : "absent";
    }
    static engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }
    std::vector<bool> shown()
    {
        std::vector<bool> rows;
        // The index in the result is the row's number: splicing, building, reduced animations and
        // online come first, then the two sound rows.
        for (int row = 0; row < ROW_COUNT; ++row) {
            rows.push_back(shownAsYes(*state, row));
        }
        return rows;
    }
    engine::SilentAudio* audio = nullptr;
};

TEST_F(SettingsRulesTest, ANewCityShowsTheNotificationsAndReducedAnimationsOffAndTheSoundOn)
{
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false, true, true}));
    // A missing dictionary and a missing key both read as 0, so callers need no check of their
    // own.
    EXPECT_EQ(getValueSafely(nullptr, SPLICING_KEY), 0);
    engine::Dictionary* odd = engine::Dictionary::create();
    odd->setObject(engine::Integer::create(1), std::string("other"));
    EXPECT_EQ(getValueSafely(odd, "other"), 1);
    EXPECT_EQ(getValueSafely(odd, SPLICING_KEY), 0) << "absent";
}

TEST_F(SettingsRulesTest, EachSwitchWritesItsOwnKeyAtOnce)
{
    struct Case {
        const char* what;
        int row;
        bool yes;
        bool locked;
        bool shownAfter;
        const char* key;
        std::string value;
    };
    // The cases run in order on one state, so each "off" has an "on" to undo. Off is stored as -1,
    // which keeps it apart from 0, the reading of a switch never touched. The last two ask for
    // "on" while locked and must still end at -1.
    const std::vector<Case> cases = {
        {"splicing on", SPLICING, true, false, true, SPLICING_KEY, "1"},
        {"splicing off", SPLICING, false, false, false, SPLICING_KEY, "-1"},
        {"building on", BUILDING, true, false, true, CONSTRUCTION_KEY, "1"},
        {"building off", BUILDING, false, false, false, CONSTRUCTION_KEY, "-1"},
        {"splicing held off", SPLICING, true, true, false, SPLICING_KEY, "-1"},
        {"building held off", BUILDING, true, true, false, CONSTRUCTION_KEY, "-1"},
    };
    for (const Case& c : cases) {
        const Tap tap = toggle(*state, c.row, c.yes, c.locked);
        EXPECT_EQ(tap.yes, c.shownAfter) << c.what;
        EXPECT_EQ(shownAsYes(*state, c.row), c.shownAfter) << c.what;
        EXPECT_EQ(stored(c.key), c.value) << c.what;
    }
    // Reduced animations: a user default, held off when locked.
    Tap tap = toggle(*state, OPTIMIZE, true, false);
    // This switch is the reverse of what it governs: yes means that animations are off and the
    // device counts as a slow one.
    EXPECT_TRUE(defaults().getBoolForKey(OPTIMIZE_KEY));
    EXPECT_FALSE(tap.animationsOn);
    EXPECT_FALSE(Utilities::isHighPerformingDevice());
    // The setting was on, so the lock doesn't merely refuse the tap: it turns the setting off and
    // the animations back on.
    tap = toggle(*state, OPTIMIZE, true, true);
    EXPECT_FALSE(tap.yes);
    EXPECT_FALSE(defaults().getBoolForKey(OPTIMIZE_KEY));
    EXPECT_TRUE(tap.animationsOn);
    EXPECT_TRUE(Utilities::isHighPerformingDevice());
    // A row that is none changes nothing.
    const std::vector<bool> before = shown();
    // Row 9 lies past the six rows. It answers no and writes nothing.
    EXPECT_FALSE(toggle(*state, 9, true, false).yes);
    EXPECT_EQ(shown(), before);
}

TEST_F(SettingsRulesTest, SoundAndMusicTakeEffectAtOnce)
{
    // Starts from a known full volume, so that the mute below is seen to come from the switch.
    audio->setEffectsVolume(1.0f);
    Tap tap = toggle(*state, SFX, false, false);
    EXPECT_FALSE(tap.yes);
    // The stored keys say "off", the reverse of the row: 1 is silent and 0 is sounding. These rows
    // store 0 where the splicing and building rows store -1.
    EXPECT_EQ(stored(MusicPlaylist::SFX_OFF_KEY), "1");
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    tap = toggle(*state, SFX, true, false);
    EXPECT_TRUE(tap.yes);
    EXPECT_EQ(stored(MusicPlaylist::SFX_OFF_KEY), "0");
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);

    tap = toggle(*state, MUSIC, false, false);
    EXPECT_FALSE(tap.musicOn);
    EXPECT_FALSE(tap.yes);
    EXPECT_EQ(stored(MusicPlaylist::MUSIC_OFF_KEY), "1");
    tap = toggle(*state, MUSIC, true, false);
    EXPECT_TRUE(tap.musicOn);
    EXPECT_EQ(stored(MusicPlaylist::MUSIC_OFF_KEY), "0");
    // A switch out of step with the setting (two taps in one frame) follows
    // the setting, not the tap.
    tap = toggle(*state, MUSIC, true, false);
    // The music was on, so this tap turns it off although it asked for yes.
    EXPECT_FALSE(tap.yes);
    EXPECT_FALSE(tap.musicOn);
}

TEST_F(SettingsRulesTest, TheOnlineSwitchAsksToLogInOutOrRestartOnline)
{
    // The switch itself logs nobody in or out. It returns flags for its caller to act on, and at
    // most one of the three is set.
    Tap tap = toggle(*state, ONLINE, true, false);
    EXPECT_TRUE(tap.logIn);
    EXPECT_FALSE(tap.logOut || tap.restartOnline);
    EXPECT_FALSE(defaults().getBoolForKey(TEMP_OFFLINE_KEY));

    defaults().setBoolForKey(LOGGED_IN_KEY, true);
    defaults().setBoolForKey(TEMP_OFFLINE_KEY, true);
    // The row shows yes only for a player who is logged in and not temporarily offline.
    EXPECT_FALSE(shownAsYes(*state, ONLINE)) << "logged in but offline for now";
    tap = toggle(*state, ONLINE, true, false);
    // Already logged in, so a tap to yes clears the offline flag and asks for a restart online
    // instead of a new login.
    EXPECT_TRUE(tap.restartOnline);
    EXPECT_FALSE(defaults().getBoolForKey(TEMP_OFFLINE_KEY));
    EXPECT_TRUE(shownAsYes(*state, ONLINE));
    tap = toggle(*state, ONLINE, false, false);
    EXPECT_TRUE(tap.logOut);
    EXPECT_FALSE(tap.logIn || tap.restartOnline);
}

TEST_F(SettingsRulesTest, EverySwitchReadsTheSameAfterTheCityIsSavedAndLoaded)
{
    // Every switch but the online one is written. Building was showing off already, but the tap
    // stores -1 where there was no value, which the last check on its key tells apart from
    // "absent".
    toggle(*state, SPLICING, true, false);
    toggle(*state, BUILDING, false, false);
    toggle(*state, OPTIMIZE, true, false);
    toggle(*state, MUSIC, false, false);
    toggle(*state, SFX, false, false);
    const std::vector<bool> before = shown();
    ASSERT_EQ(before, (std::vector<bool>{true, false, true, false, false, false}));

    Utilities::setFirstRun(true);
    ASSERT_TRUE(Utilities::saveGame());
    // Drops the state and the user defaults held in memory, so what is read next must come from
    // what was saved.
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    ASSERT_TRUE(Utilities::loadGame(""));
    // The old state is gone, and shown() and stored() both go through this pointer, so it has to
    // be fetched again first.
    state = SharedData::getInstance();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(stored(SPLICING_KEY), "1");
    EXPECT_EQ(stored(CONSTRUCTION_KEY), "-1");

    // The city's start applies the sound switch: the playlist stays silent
    // and the effects muted.
    audio->setEffectsVolume(1.0f);
    // The volume was just set to full, so the silence found below is the work of start() reading
    // the loaded switches.
    MusicPlaylist playlist(nullptr, false);
    playlist.start();
    EXPECT_TRUE(playlist.isMusicOff());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
}

} // namespace
