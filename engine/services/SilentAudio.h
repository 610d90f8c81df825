/*
 * Keeps volumes, pause flags, looping effects and play records as plain members, so code that
 * drives an AudioEngine runs without sound and a test can read the outcome. The inline volume,
 * pause and read-out methods work directly on those members, and a new volume goes through
 * clampVolume before it is stored. The read-outs change nothing, so a test can ask between two
 * steps without affecting the next.
 */
#pragma once

#include "engine/services/AudioEngine.h"

#include <string>
#include <vector>

namespace engine {

// Plays nothing but keeps the state a player would hear, so tests can ask
// what music is on and which effects were played.
class SilentAudio : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override { musicVolume_ = clampVolume(volume); }

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    unsigned int playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned int id) override;
    void pauseAllEffects() override { effectsPaused_ = true; }
    void resumeAllEffects() override { effectsPaused_ = false; }
    // Drops only the loops; the record in effectsPlayed_ and the effectsPaused_ flag stay as they
    // were.
    void stopAllEffects() override { loopingEffects_.clear(); }
    float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override { effectsVolume_ = clampVolume(volume); }

    // What tests read.
    const std::string& currentMusic() const { return music_; }
    bool musicLoops() const { return musicLoops_; }
    bool musicPaused() const { return musicPaused_; }
    bool effectsPaused() const { return effectsPaused_; }
    // The three lists come back as references to the live members, so a test that compares before
    // and after must copy them first.
    const std::vector<std::string>& musicPlayed() const { return musicPlayed_; }
    const std::vector<std::string>& effectsPlayed() const { return effectsPlayed_; }
    const std::vector<std::string>& preloaded() const { return preloaded_; }
    // Paused loops still count, because pauseAllEffects only sets a flag and leaves
    // loopingEffects_ alone.
    std::size_t loopingEffectCount() const { return loopingEffects_.size(); }
    // A play-once track has no length here; tests end it by hand.
    void finishBackgroundMusic();

private:
    std::string music_;
    bool musicPlaying_ = false;
    bool musicLoops_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned int nextEffectId_ = 1;
    std::vector<unsigned int> loopingEffects_;
    std::vector<std::string> musicPlayed_;
    std::vector<std::string> effectsPlayed_;
    std::vector<std::string> preloaded_;
};

} // namespace engine
