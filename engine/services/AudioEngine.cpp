/*
 * Owns the one current audio backend, creating a SilentAudio on demand whenever none is set.
 */
#include "engine/services/AudioEngine.h"

#include "engine/services/SilentAudio.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& current()
{
    static std::unique_ptr<AudioEngine> backend;
    return backend;
}

} // namespace

AudioEngine& AudioEngine::getInstance()
{
    auto& backend = current();
    if (!backend) {
        backend = std::make_unique<SilentAudio>();
    }
    return *backend;
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> backend)
{
    // The previous backend is destroyed here, ending the validity of references to it.
    current() = std::move(backend);
}

} // namespace engine
