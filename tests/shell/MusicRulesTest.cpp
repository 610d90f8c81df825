// The city's playlist without a screen: a bare host node runs its step on
// the engine's action manager, frames of virtual time are played by hand and
// the silent backend tells what was heard and when.

#include "support/GameTest.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Bool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/SilentAudio.h"
#include "engine/services/UserDefault.h"
#include "shell/MusicRules.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks which music file the playlist starts and when, by driving it frame by frame in virtual
// time. The fixture installs a silent backend and keeps a raw pointer to it; play() advances the
// clock, updates the action manager and calls note(), which copies newly started files into heard
// with the time in now. Where a test expects a play from start() itself, it calls note() before
// play(), so that this play is stamped 0 and not with the end of the first frame.
struct Heard {
    std::string file;
    double at;
};

class MusicRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        auto silent = std::make_unique<engine::SilentAudio>();
        // The raw pointer is taken before the move, which leaves silent empty; the audio engine
        // owns the backend from then on.
        audio = silent.get();
        engine::AudioEngine::setInstance(std::move(silent));
        host = engine::Node::create();
        // play() drains the autorelease pool after every frame, so the fixture holds its own
        // reference to the host until TearDown().
        host->retain();
        // The host sits in no scene, so it is entered by hand here and left by hand in TearDown().
        host->onEnter();
        // Season 4 is winter, which has its own music; starting from 3 gives the other tests the
        // ordinary rotation.
        state->setCurrentSeason(3);
    }
    void TearDown() override
    {
        host->onExit();
        host->cleanup();
        host->release();
        engine::AudioEngine::setInstance(nullptr);
        FreshGameTest::TearDown();
    }

    // Plays `seconds` of frames and notes every play heard, with its time.
    void play(double seconds, double frame = 0.05)
    {
        engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
        // Rounded, because a division such as 400 / 0.05 need not come out as exactly 8000, and a
        // plain cast could then drop the last frame.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) {
            engine::Clock::instance().advance(frame);
            now += frame;
            actions.update(static_cast<float>(frame));
            // A play is stamped with the end of the frame that started it, so it can read up to
            // one frame (0.05 s) late; the tolerance of 0.06 in the tests covers that.
            note();
            engine::AutoreleasePool::current().drain();
        }
    }
    void note()
    {
        const auto& played = audio->musicPlayed();
        // seen counts the backend's entries already copied, so a repeated note() adds nothing and
        // two plays started within one frame are both kept.
        while (seen < played.size()) {
            heard.push_back({played[seen++], now});
        }
    }
    void setMisc(const char* key, int value)
    {
        engine::Dictionary* misc = state->getMiscSaveDictionary();
        if (!misc) {
            misc = engine::Dictionary::create();
            state->setMiscSaveDictionary(misc);
        }
        misc->setObject(engine::Integer::create(value), key);
    }
    // Gives -1 when the dictionary, the key or an Integer under it is absent, so a missing setting
    // cannot pass for a stored 0.
    int misc(const char* key)
    {
        engine::Dictionary* dictionary = state->getMiscSaveDictionary();
        auto* value = dictionary ? engine::dynamicCast<engine::Integer>(dictionary->objectForKey(key)) : nullptr;
        return value ? value->getValue() : -1;
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const Heard& h : heard) {
            names.push_back(h.file);
        }
        return names;
    }

    engine::SilentAudio* audio = nullptr;
    engine::Node* host = nullptr;
    std::vector<Heard> heard;
    std::size_t seen = 0;
    double now = 0;
};

constexpr const char* kRmx1 = MusicPlaylist::kTrack1;
constexpr const char* kTown = MusicPlaylist::kTrack2;
constexpr const char* kRmx2 = MusicPlaylist::kTrack3;

TEST_F(MusicRulesTest, EachTrackPlaysTwiceWithTheGapBetweenPlays)
{
    MusicPlaylist music(host, false);
    music.start();
    note();
    // Each start is the one before plus track length and gap: 67 + 2.5 gives 69.5 and 139, then 90
    // + 2.5 gives 231.5 and 324. A seventh play would come at 463, past the 400 s.
    play(400);
    // RMX 1 (67 s) twice, Small Town (90 s) twice, RMX 1 again; 2.5 s of
    // silence before every play but the first.
    const std::vector<Heard> expected{{kRmx1, 0.0}, {kRmx1, 69.5}, {kTown, 139.0}, {kTown, 231.5}, {kRmx1, 324.0},
                                      {kRmx1, 393.5}};
    ASSERT_EQ(heard.size(), expected.size()) << ::testing::PrintToString(files());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heard[i].file, expected[i].file) << "play " << i;
        EXPECT_NEAR(heard[i].at, expected[i].at, 0.06) << "play " << i;
    }
    EXPECT_FALSE(audio->musicLoops()) << "each play is once; the step chains them";
    EXPECT_TRUE(music.hasPendingStep());
}

TEST_F(MusicRulesTest, TheConcertHallsTrackLeadsAndFollowsTheSecondTrack)
{
    state->setIsConcertHallBuilt(true);
    MusicPlaylist music(host, false);
    music.start();
    note();
    play(600);
    const std::vector<std::string> expected{kRmx2, kRmx2, kRmx1, kRmx1, kTown, kTown, kRmx2, kRmx2};
    std::vector<std::string> names = files();
    // The length is checked first because resize() would pad a shorter list with empty names;
    // later plays that still fit into the 600 s are cut off.
    ASSERT_GE(names.size(), expected.size());
    names.resize(expected.size());
    EXPECT_EQ(names, expected);
}

TEST_F(MusicRulesTest, TheConcertHallCompletedMidwayPlaysItsTrackNext)
{
    MusicPlaylist music(host, false);
    music.start();
    note();
    play(10);
    // The flag is set before setNextTrack(), so the track is picked with the hall already built.
    state->setIsConcertHallBuilt(true);
    music.setNextTrack();
    play(300);
    // The play under way counts as the first of the pair: the hall's track
    // once, then the round from the first track.
    std::vector<std::string> names = files();
    ASSERT_GE(names.size(), 4u);
    names.resize(4);
    EXPECT_EQ(names, (std::vector<std::string>{kRmx1, kRmx2, kRmx1, kRmx1}));
}

TEST_F(MusicRulesTest, WinterLoopsItsOwnMusicEveryMinute)
{
    state->setCurrentSeason(4);
    MusicPlaylist music(host, false);
    music.start();
    note();
    play(260);
    ASSERT_EQ(heard.size(), 5u) << ::testing::PrintToString(files());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].file, MusicPlaylist::kWinterLoop);
        // This comes to 62.5 * i: 0, 62.5, 125, 187.5 and 250. A sixth play would come at 312.5,
        // after the 260 s played.
        EXPECT_NEAR(heard[i].at, i == 0 ? 0.0 : 60.0 + 62.5 * static_cast<double>(i - 1) + 2.5, 0.06);
    }
    EXPECT_EQ(music.track(), 1) << "the track waits for the winter to end";
}

TEST_F(MusicRulesTest, MusicSwitchedOffPlaysNothingAndLeavesNoStep)
{
    setMisc(MusicPlaylist::MUSIC_OFF_KEY, 1);
    MusicPlaylist music(host, false);
    music.start();
    play(300);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(music.hasPendingStep());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(MusicRulesTest, StoppingAlsoStopsThePendingStep)
{
    MusicPlaylist music(host, false);
    music.start();
    note();
    // 30 s ends inside the first track of 67 s, so the music is still sounding and the next step
    // still waiting when stop() comes.
    play(30);
    // The settings screen: the switch, then stop.
    MusicPlaylist::toggleMusicSetting();
    music.stop();
    EXPECT_FALSE(music.hasPendingStep());
    play(400);
    EXPECT_EQ(heard.size(), 1u) << "the music stays off";
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // On again: the playlist starts from its first step.
    MusicPlaylist::toggleMusicSetting();
    music.start();
    note();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].file, kRmx1);
    EXPECT_TRUE(music.hasPendingStep());
}

TEST_F(MusicRulesTest, AStepLeftPendingWhenTheMusicWentOffStartsNothing)
{
    MusicPlaylist music(host, false);
    music.start();
    note();
    // Only the setting changes and stop() is not called, so the step stays scheduled. It comes due
    // at about 69.5 s, finds the music off, and neither plays nor schedules another.
    setMisc(MusicPlaylist::MUSIC_OFF_KEY, 1);
    play(200);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(music.hasPendingStep());
}

TEST_F(MusicRulesTest, StartWhilePlayingSchedulesNothing)
{
    // This music does not come from the playlist; start() finds it playing and leaves it alone, so
    // it stays the one play heard.
    audio->playBackgroundMusic("something else.mp3", false);
    note();
    MusicPlaylist music(host, false);
    music.start();
    note();
    EXPECT_FALSE(music.hasPendingStep());
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(audio->currentMusic(), "something else.mp3");
}

TEST_F(MusicRulesTest, TheSwitchFlipsTheSavedSetting)
{
    struct Case {
        int before; // -1: absent
        int after;
    };
    // Only a stored 1 becomes 0; an absent key, 0 and even 2 become 1. Each case gets a new
    // dictionary, so no value is carried over from the one before.
    for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{1, 0}, Case{2, 1}}) {
        state->setMiscSaveDictionary(engine::Dictionary::create());
        if (c.before >= 0) {
            setMisc(MusicPlaylist::MUSIC_OFF_KEY, c.before);
        }
        MusicPlaylist::toggleMusicSetting();
        EXPECT_EQ(misc(MusicPlaylist::MUSIC_OFF_KEY), c.after) << "from " << c.before;
    }
}

TEST_F(MusicRulesTest, AVisitReadsTheVisitSwitchesAndEffectsOffMutesThem)
{
    engine::UserDefault::getInstance().setBoolForKey(MusicPlaylist::VISIT_MUSIC_OFF_KEY, true);
    engine::UserDefault::getInstance().setBoolForKey(MusicPlaylist::VISIT_SFX_OFF_KEY, true);
    MusicPlaylist visit(host, true);
    visit.start();
    note();
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);

    // At home the saved settings count, not the visit's.
    audio->setEffectsVolume(1.0f);
    MusicPlaylist home(host, false);
    home.start();
    note();
    ASSERT_EQ(heard.size(), 1u);
    // The visit had muted the effects and its switch is still set, so a home playlist that read it
    // would have brought the volume back to 0.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
}

} // namespace
