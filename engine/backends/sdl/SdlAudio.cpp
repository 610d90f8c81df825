/*
 * Plays one music track and many overlapping effects through SDL_mixer. If the audio device cannot
 * be opened, open_ stays false and the calls do nothing or return null, 0 or false, so a game runs
 * on without sound. Files are found through FileUtils and loaded on first use; effects stay cached
 * by name until unloaded, while a new track replaces the last one. Volumes are remembered here and
 * applied to whatever is loaded or played later.
 */
#include "engine/backends/sdl/SdlAudio.h"

#include "engine/services/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace engine {

namespace {

int mixerVolume(float volume)
{
    // The added half rounds to the nearest step, as the cast alone would cut the fraction off.
    return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

// Channel n plays as effect id n + 1, so 0 can mean "nothing".
unsigned int idForChannel(int channel)
{
    // A failed play gives channel -1 and so id 0; channel 0 gives id 1. The id names the channel,
    // which a later effect may reuse.
    return channel < 0 ? 0 : static_cast<unsigned int>(channel) + 1;
}

} // namespace

SdlAudio::SdlAudio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Audio: no audio system (%s); sound is off\n", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "Audio: no audio device (%s); sound is off\n", Mix_GetError());
        // Undone here because the destructor returns early while open_ is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(32);
    open_ = true;
}

SdlAudio::~SdlAudio()
{
    if (!open_) {
        return;
    }
    // Playback is halted before the data is freed, and the data is freed before the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) {
        Mix_FreeMusic(music_);
    }
    for (auto& [file, chunk] : effects_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::warnOnce(const std::string& file, const char* what)
{
    // The insert succeeds only the first time a name is seen, so a file is reported once, even if
    // it later fails in another way.
    if (warned_.insert(file).second) {
        const char* error = Mix_GetError();
        std::fprintf(stderr, "Audio: %s %s%s%s\n", what, file.c_str(), *error ? ": " : "", error);
    }
}

Mix_Music* SdlAudio::loadMusic(const std::string& file)
{
    if (!open_) {
        return nullptr;
    }
    if (music_ && musicFile_ == file) {
        return music_;
    }
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // Loaded from a stream so the format is told by the content, not the
    // name: a track named ".mp3" may hold Ogg or WAV data.
    SDL_RWops* stream = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
    // The 1 hands the closing of the stream to SDL_mixer.
    Mix_Music* loaded = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!loaded) {
        warnOnce(file, path.empty() ? "missing music" : "unreadable music");
        return nullptr;
    }
    // The old track goes only once the new one has loaded, so a failed load leaves it playing.
    // Preloading or asking the length of another file also comes through here and ends the current
    // track.
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = loaded;
    musicFile_ = file;
    return music_;
}

Mix_Chunk* SdlAudio::loadEffect(const std::string& file)
{
    if (!open_) {
        return nullptr;
    }
    if (auto it = effects_.find(file); it != effects_.end()) {
        return it->second;
    }
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!chunk) {
        warnOnce(file, path.empty() ? "missing effect" : "unreadable effect");
        return nullptr;
    }
    // A new chunk starts at full volume, so the current setting is applied before it is cached.
    Mix_VolumeChunk(chunk, mixerVolume(effectsVolume_));
    effects_.emplace(file, chunk);
    return chunk;
}

void SdlAudio::preloadBackgroundMusic(const std::string& file)
{
    loadMusic(file);
}

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop)
{
    Mix_Music* music = loadMusic(file);
    if (!music) {
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // For music the number counts plays, so 1 means once and -1 means without end.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        warnOnce(file, "cannot play music");
    }
}

double SdlAudio::musicDuration(const std::string& file)
{
    Mix_Music* music = loadMusic(file);
    const double seconds = music ? Mix_MusicDuration(music) : 0.0;
    // SDL_mixer reports an unknown length as a negative number, which becomes 0 here.
    return seconds > 0 ? seconds : 0.0;
}

void SdlAudio::stopBackgroundMusic(bool releaseData)
{
    if (!open_) {
        return;
    }
    Mix_HaltMusic();
    // Without releaseData the track stays loaded, and playing it again needs no file access.
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
}

void SdlAudio::pauseBackgroundMusic()
{
    if (open_) {
        Mix_PauseMusic();
    }
}

void SdlAudio::resumeBackgroundMusic()
{
    if (open_) {
        Mix_ResumeMusic();
    }
}

bool SdlAudio::isBackgroundMusicPlaying() const
{
    return open_ && Mix_PlayingMusic() != 0;
}

void SdlAudio::setBackgroundMusicVolume(float volume)
{
    // Stored even when there is no device.
    musicVolume_ = clampVolume(volume);
    if (open_) {
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
}

void SdlAudio::preloadEffect(const std::string& file)
{
    loadEffect(file);
}

void SdlAudio::unloadEffect(const std::string& file)
{
    // Needs no open_ check: the cache is filled only while audio is open.
    auto it = effects_.find(file);
    if (it == effects_.end()) {
        return;
    }
    // A chunk must not be freed while a channel still plays it.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_GetChunk(channel) == it->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(it->second);
    effects_.erase(it);
}

unsigned int SdlAudio::playEffect(const std::string& file, bool loop)
{
    Mix_Chunk* chunk = loadEffect(file);
    if (!chunk) {
        return 0;
    }
    // Here the number counts extra repeats, so 0 plays once. The first -1 asks for any free
    // channel.
    return idForChannel(Mix_PlayChannel(-1, chunk, loop ? -1 : 0));
}

void SdlAudio::stopEffect(unsigned int id)
{
    if (open_ && id > 0) {
        Mix_HaltChannel(static_cast<int>(id - 1));
    }
}

void SdlAudio::pauseAllEffects()
{
    if (open_) {
        Mix_Pause(-1);
    }
}

void SdlAudio::resumeAllEffects()
{
    if (open_) {
        Mix_Resume(-1);
    }
}

void SdlAudio::stopAllEffects()
{
    if (open_) {
        Mix_HaltChannel(-1);
    }
}

void SdlAudio::setEffectsVolume(float volume)
{
    effectsVolume_ = clampVolume(volume);
    for (auto& [file, chunk] : effects_) {
        // The volume belongs to the chunk, so effects already playing change too.
        Mix_VolumeChunk(chunk, mixerVolume(effectsVolume_));
    }
}

} // namespace engine
