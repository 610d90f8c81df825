#pragma once

#include "engine/render/ImageCodec.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

// One picture file whose pixels are made later: by a worker soon after it
// was asked for, or by the first caller that wants them. The texture that
// will show the pixels and the worker that makes them share it.
class PendingDecode {
public:
    explicit PendingDecode(std::string path) : path_(std::move(path)) {}
    PendingDecode(const PendingDecode&) = delete;
    PendingDecode& operator=(const PendingDecode&) = delete;

    const std::string& path() const { return path_; }

    // The pixels, once: decoded on this thread when no worker has begun
    // them, waited for when one has. False when the file does not decode.
    bool take(DecodedPixels& out);
    // Whether a worker has finished them (for tests).
    bool ready() const;

private:
    friend class ImageDecoder;
    friend class ImageDecoderWorker;
    enum class State { Waiting, Queued, Decoding, Done, Taken };

    const std::string path_;
    // Guarded by the decoder's one lock.
    State state_ = State::Waiting;
    ImageCodec* codec_ = nullptr; // the codec a worker decodes with
    DecodedPixels pixels_;
    bool decoded_ = false;
};

// A few threads, kept once started, that decode picture files while the
// main thread goes on: the loading screen waits for the city, and the
// sheets it asked for come ready meanwhile. A queued picture nobody holds
// any more is passed over.
class ImageDecoder {
public:
    // Queues `pending` for the workers, which decode it with `codec` (the
    // installed one). The threads start on the first call.
    static void decodeInBackground(const std::shared_ptr<PendingDecode>& pending, ImageCodec& codec);
    // What is still queued goes back to waiting for its first caller, and
    // what the workers are decoding is finished: the codec is about to go.
    static void stop();
    // Returns once nothing is queued or being decoded.
    static void waitIdle();
    // Threads started so far.
    static std::size_t threadCount();
};

} // namespace engine
