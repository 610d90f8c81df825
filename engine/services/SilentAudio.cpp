/*
 * Plays no sound, but records the files asked for and keeps the state a player would report. Music
 * is a set of flags for one current track, and looping effects are a list of ids.
 */
#include "engine/services/SilentAudio.h"

#include <algorithm>

namespace engine {

void SilentAudio::preloadBackgroundMusic(const std::string& file)
{
    preloaded_.push_back(file);
}

void SilentAudio::playBackgroundMusic(const std::string& file, bool loop)
{
    music_ = file;
    // An empty name is still recorded as played, but leaves nothing playing.
    musicPlaying_ = !file.empty();
    musicLoops_ = loop;
    musicPaused_ = false;
    musicPlayed_.push_back(file);
}

void SilentAudio::stopBackgroundMusic(bool /*releaseData*/)
{
    musicPlaying_ = false;
    musicPaused_ = false;
}

void SilentAudio::pauseBackgroundMusic()
{
    if (musicPlaying_) {
        musicPaused_ = true;
    }
}

void SilentAudio::resumeBackgroundMusic()
{
    musicPaused_ = false;
}

bool SilentAudio::isBackgroundMusicPlaying() const
{
    // A paused track still counts as playing, as the mixer reports it.
    return musicPlaying_;
}

void SilentAudio::finishBackgroundMusic()
{
    // Acts as the track reaching its end, so a looping one carries on.
    if (!musicLoops_) {
        musicPlaying_ = false;
        musicPaused_ = false;
    }
}

void SilentAudio::preloadEffect(const std::string& file)
{
    preloaded_.push_back(file);
}

void SilentAudio::unloadEffect(const std::string& /*file*/) {}

unsigned int SilentAudio::playEffect(const std::string& file, bool loop)
{
    if (file.empty()) {
        return 0;
    }
    effectsPlayed_.push_back(file);
    // Each accepted effect takes the next id, but only looping ones are remembered.
    unsigned int id = nextEffectId_++;
    if (loop) {
        loopingEffects_.push_back(id);
    }
    return id;
}

void SilentAudio::stopEffect(unsigned int id)
{
    // An id not in the list, such as that of a one-shot effect, changes nothing.
    std::erase(loopingEffects_, id);
}

} // namespace engine
