#pragma once

#include "engine/services/AudioEngine.h"

#include <map>
#include <set>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Music and effects through SDL2_mixer. When no audio device opens, or a
// file is missing or unreadable, it stays silent and says so once on stderr
// (once for the device, once per file), and the game runs on.
class SdlAudio : public AudioEngine {
public:
    SdlAudio();
    ~SdlAudio() override;

    bool hasDevice() const { return open_; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    // How long the file plays once, in seconds; 0 when it does not load or
    // the decoder cannot tell.
    double musicDuration(const std::string& file);
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    unsigned int playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;

private:
    Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    void warnOnce(const std::string& file, const char* what);

    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> warned_;
};

} // namespace engine
