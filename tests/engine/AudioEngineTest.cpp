/*
 * Checks the silent audio backend in two roles: as the engine-wide instance and as a recorder
 * whose state tests can query. The first test swaps the shared instance through setInstance and
 * puts the default back at the end, because that state outlives a single test. The other two work
 * on local SilentAudio objects instead.
 */
#include "engine/services/AudioEngine.h"
#include "engine/services/SilentAudio.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(AudioEngine, SilentBackendIsTheDefaultAndCanBeReplaced)
{
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudio*>(&AudioEngine::getInstance()), nullptr);
    auto own = std::make_unique<SilentAudio>();
    // The address is taken before the move, which leaves own null. Comparing it later proves that
    // the engine uses this very object.
    SilentAudio* raw = own.get();
    AudioEngine::setInstance(std::move(own));
    EXPECT_EQ(&AudioEngine::getInstance(), raw);
    AudioEngine::setInstance(nullptr);
}

TEST(AudioEngine, SilentMusicStateFollowsThePlayer)
{
    SilentAudio audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("Theme.mp3", false); // once
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.musicPaused());
    audio.resumeBackgroundMusic();
    audio.finishBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.playBackgroundMusic("Loop.mp3", true);
    audio.finishBackgroundMusic(); // a loop does not end by itself
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicPlayed(), (std::vector<std::string>{"Theme.mp3", "Loop.mp3"}));

    // Volumes are clamped to the range 0 to 1, so 1.7 reads back as 1 and -1 as 0.
    audio.setBackgroundMusicVolume(1.7f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    audio.setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
}

TEST(AudioEngine, SilentEffectsAreRecordedWithDistinctIds)
{
    SilentAudio audio;
    unsigned int tap = audio.playEffect("tap_03.mp3");
    unsigned int news = audio.playEffect("Broadcast News Short.caf", true);
    EXPECT_NE(tap, 0u);
    EXPECT_NE(tap, news);
    // An effect that is not played gets id 0 and adds no entry to effectsPlayed below.
    EXPECT_EQ(audio.playEffect(""), 0u);
    EXPECT_EQ(audio.loopingEffectCount(), 1u);
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.effectsPaused());
    audio.resumeAllEffects();
    audio.stopEffect(news);
    EXPECT_EQ(audio.loopingEffectCount(), 0u);
    EXPECT_EQ(audio.effectsPlayed(), (std::vector<std::string>{"tap_03.mp3", "Broadcast News Short.caf"}));
}

} // namespace
