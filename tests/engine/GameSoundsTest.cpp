#include "engine/backends/sdl/SdlAudio.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The synthesised sounds of the build's Resources folder play through the
// SDL mixer (dummy device): whatever their names say, the data must be
// something it decodes.
class GameSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& files = FileUtils::getInstance();
        savedRoot = files.getResourceRoot();
        savedPaths = files.getSearchPaths();
        files.setResourceRoot(GF_RESOURCES_DIR);
        files.setSearchPaths({});
    }
    void TearDown() override
    {
        auto& files = FileUtils::getInstance();
        files.setResourceRoot(savedRoot);
        files.setSearchPaths(savedPaths);
    }

    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(GameSoundsTest, EffectsOfEveryKindDecodeAndPlay)
{
    SdlAudio audio;
    ASSERT_TRUE(audio.hasDevice()) << "the dummy audio driver should open";
    // A tap, a name with a space, a ".caf" name, a long firework, a loop.
    for (const char* name : {"tap_03.mp3", "nega tap_02.mp3", "Broadcast News Short.caf", "fw_sound_mayor.mp3",
                             "extra_02.mp3", "residential_03.mp3", "splice_02.mp3"}) {
        EXPECT_NE(audio.playEffect(name), 0u) << name;
    }
    audio.stopAllEffects();
    EXPECT_EQ(audio.playEffect("no_such_sound.mp3"), 0u);
}

TEST_F(GameSoundsTest, MusicLoopsDecodeAndPlay)
{
    SdlAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    for (const char* name : {"Outer Space Theme RMX 1.m4a", "Small Town Far In Space.m4a",
                             "Outer Space Theme RMX 2.m4a", "chrismas_background_music_loop.mp3"}) {
        audio.playBackgroundMusic(name, true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << name;
        audio.stopBackgroundMusic(true);
    }
    audio.playBackgroundMusic("no_such_track.m4a", false);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// The city's playlist waits out each track's length before the next: a
// track much shorter would leave the city silent most of the time.
TEST_F(GameSoundsTest, PlaylistTracksLastAsLongAsTheirPlays)
{
    SdlAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    struct Track {
        const char* name;
        double seconds;
    };
    for (const Track& track : {Track{"Outer Space Theme RMX 1.m4a", 67}, Track{"Small Town Far In Space.m4a", 90},
                               Track{"Outer Space Theme RMX 2.m4a", 60},
                               Track{"chrismas_background_music_loop.mp3", 60}}) {
        EXPECT_NEAR(audio.musicDuration(track.name), track.seconds, 1.0) << track.name;
    }
    EXPECT_EQ(audio.musicDuration("no_such_track.m4a"), 0.0);
}

} // namespace
