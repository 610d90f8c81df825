#pragma once

#include <string>

namespace engine {
class Node;
} // namespace engine

// The city's background-music playlist: which track plays next and when.
// Each track plays once (not looping) and a step on the host node, the one
// action with tag kStepTag, waits out its length and picks the next. The
// playlist reads the music setting, the season and the concert hall from the
// game state; the host (the city layer) only owns the step's action, so the
// playlist ends with the screen.
class MusicPlaylist {
public:
    static constexpr int kStepTag = 91623;
    // Silence between two plays.
    static constexpr float kGap = 2.5f;
    // Each track plays twice before the next.
    static constexpr int kPlaysPerTrack = 2;

    static constexpr const char* kTrack1 = "Outer Space Theme RMX 1.m4a";
    static constexpr const char* kTrack2 = "Small Town Far In Space.m4a";
    static constexpr const char* kTrack3 = "Outer Space Theme RMX 2.m4a";
    static constexpr const char* kWinterLoop = "chrismas_background_music_loop.mp3";
    static constexpr float kTrack1Length = 67.0f;
    static constexpr float kTrack2Length = 90.0f;
    static constexpr float kTrack3Length = 60.0f;
    static constexpr float kWinterLength = 60.0f;

    // Settings of the misc save dictionary (integer 1 = off) and, while
    // visiting, the user defaults that stand in for them.
    static constexpr const char* MUSIC_OFF_KEY = "backgroundMusicDisabled";
    static constexpr const char* SFX_OFF_KEY = "sfxDisabled";
    static constexpr const char* VISIT_MUSIC_OFF_KEY = "tmpMusicOff";
    static constexpr const char* VISIT_SFX_OFF_KEY = "tmpSFXOff";

    struct Play {
        std::string file;
        float length = 0;
    };

    MusicPlaylist(engine::Node* host, bool visiting) : host_(host), visiting_(visiting) {}

    // The playlist from its first track, unless the music is off (then it
    // stops) or already playing (then no step is added).
    void start();
    // The music and the pending step both stop, so that nothing starts it
    // again until start.
    void stop();
    // A play has run its length: the next one after the gap.
    void finished();
    // The concert hall is complete: its track comes next.
    void setNextTrack();
    // Flips the music setting (the caller then starts or stops the music).
    static void toggleMusicSetting();
    bool isMusicOff() const;
    bool hasPendingStep() const;

    int track() const { return track_; }
    int repeats() const { return repeats_; }

    // The file and length of a track (any number but 1 and 2 is 3), and the
    // track after it.
    static Play playOf(int track);
    static int trackAfter(int track, bool concertHall);

private:
    bool isEffectsOff() const;
    bool isWinter() const;
    void runStep(float leadIn, const Play& play);

    engine::Node* host_;
    bool visiting_;
    int track_ = 0;
    int repeats_ = 0;
};
