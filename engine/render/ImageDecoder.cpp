#include "engine/render/ImageDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace {

// All the sheets decode in about a third of a second of one core, well
// inside the loading screen's wait on two; each thread decoding holds a
// sheet's pixels twice for a moment, and keeps its allocator's memory.
constexpr std::size_t kMaxThreads = 2;

struct Decoder {
    std::mutex mutex;
    std::condition_variable wake;    // work queued, or exiting
    std::condition_variable changed; // a decode finished, or a queued one was passed over
    std::deque<std::shared_ptr<PendingDecode>> queue;
    std::size_t running = 0;
    bool exiting = false;
    pid_t owner = ::getpid();
    std::vector<std::thread> threads;

    ~Decoder()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            exiting = true;
        }
        wake.notify_all();
        for (auto& thread : threads) {
            // A forked child has none of these threads to wait for.
            if (::getpid() == owner) {
                thread.join();
            } else {
                thread.detach();
            }
        }
    }

    // A forked child shares the parent's memory but none of its threads.
    bool inOwner() const { return ::getpid() == owner; }
};

Decoder& decoder()
{
    static Decoder d;
    return d;
}

} // namespace

class ImageDecoderWorker {
public:
    static void serve(Decoder& d)
    {
        std::unique_lock<std::mutex> lock(d.mutex);
        for (;;) {
            d.wake.wait(lock, [&d] { return d.exiting || !d.queue.empty(); });
            if (d.exiting) {
                return;
            }
            std::shared_ptr<PendingDecode> job = std::move(d.queue.front());
            d.queue.pop_front();
            // Taken by its caller meanwhile, or its texture is gone.
            if (job->state_ != PendingDecode::State::Queued || job.use_count() == 1) {
                d.changed.notify_all();
                continue;
            }
            job->state_ = PendingDecode::State::Decoding;
            ++d.running;
            ImageCodec* codec = job->codec_;
            lock.unlock();
            DecodedPixels pixels;
            bool ok = false;
            try {
                ok = codec->decode(job->path(), pixels);
            } catch (const std::bad_alloc&) {
                pixels = {}; // shown as a picture that does not decode
            }
            lock.lock();
            --d.running;
            if (job->state_ == PendingDecode::State::Decoding) {
                job->pixels_ = std::move(pixels);
                job->decoded_ = ok;
                job->state_ = PendingDecode::State::Done;
            }
            d.changed.notify_all();
        }
    }
};

bool PendingDecode::take(DecodedPixels& out)
{
    Decoder& d = decoder();
    std::unique_lock<std::mutex> lock(d.mutex);
    if (state_ == State::Decoding && !d.inOwner()) {
        state_ = State::Waiting; // its worker was in the parent
    }
    if (state_ == State::Waiting || state_ == State::Queued) {
        // A queued one left in the queue is passed over by the worker.
        state_ = State::Taken;
        lock.unlock();
        DecodedPixels pixels;
        bool ok = false;
        try {
            ok = ImageCodec::getInstance().decode(path_, pixels);
        } catch (const std::bad_alloc&) {
            pixels = {};
        }
        out = std::move(pixels);
        return ok;
    }
    d.changed.wait(lock, [this] { return state_ == State::Done || state_ == State::Taken; });
    if (state_ == State::Taken) {
        return false;
    }
    state_ = State::Taken;
    out = std::move(pixels_);
    pixels_ = {};
    return decoded_;
}

bool PendingDecode::ready() const
{
    Decoder& d = decoder();
    std::lock_guard<std::mutex> lock(d.mutex);
    return state_ == State::Done;
}

void ImageDecoder::decodeInBackground(const std::shared_ptr<PendingDecode>& pending, ImageCodec& codec)
{
    if (!pending) {
        return;
    }
    Decoder& d = decoder();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.inOwner() || pending->state_ != PendingDecode::State::Waiting) {
        return; // decoded by its first caller
    }
    if (d.threads.empty()) {
        const std::size_t machine = std::max(2u, std::thread::hardware_concurrency());
        const std::size_t wanted = std::min(kMaxThreads, machine - 1);
        try {
            for (std::size_t i = 0; i < wanted; ++i) {
                d.threads.emplace_back([&d] { ImageDecoderWorker::serve(d); });
            }
        } catch (const std::system_error&) {
            // Fewer threads, or none: what none takes waits for its caller.
        }
        if (d.threads.empty()) {
            return;
        }
    }
    pending->state_ = PendingDecode::State::Queued;
    pending->codec_ = &codec;
    d.queue.push_back(pending);
    d.wake.notify_one();
}

void ImageDecoder::stop()
{
    Decoder& d = decoder();
    std::unique_lock<std::mutex> lock(d.mutex);
    for (auto& job : d.queue) {
        if (job->state_ == PendingDecode::State::Queued) {
            job->state_ = PendingDecode::State::Waiting;
            job->codec_ = nullptr;
        }
    }
    d.queue.clear();
    if (d.inOwner()) {
        d.changed.wait(lock, [&d] { return d.running == 0; });
    }
}

void ImageDecoder::waitIdle()
{
    Decoder& d = decoder();
    std::unique_lock<std::mutex> lock(d.mutex);
    if (d.inOwner() && !d.threads.empty()) {
        d.changed.wait(lock, [&d] { return d.queue.empty() && d.running == 0; });
    }
}

std::size_t ImageDecoder::threadCount()
{
    Decoder& d = decoder();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.threads.size();
}

} // namespace engine
