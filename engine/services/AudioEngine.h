#pragma once

#include <memory>
#include <string>

namespace engine {

// Background music and sound effects. The game talks to the one current
// backend through `getInstance()`; the app installs the desktop backend,
// tests and headless runs keep the silent one. File names are resolved
// through FileUtils.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    static AudioEngine& getInstance();
    // Replaces the current backend (null puts the silent one back).
    static void setInstance(std::unique_ptr<AudioEngine> backend);

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    // Replaces any music playing. With `loop` false it plays once and
    // isBackgroundMusicPlaying turns false when it ends.
    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    // With `releaseData` false the music stays loaded for the next play.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // 0.0 .. 1.0; values outside are clamped.
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    // An id for stopEffect; 0 when nothing plays (missing file, no device).
    virtual unsigned int playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;

protected:
    static float clampVolume(float volume) { return volume < 0 ? 0 : volume > 1 ? 1 : volume; }
};

} // namespace engine
