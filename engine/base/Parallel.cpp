#include "engine/base/Parallel.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::parallel {

namespace {

constexpr std::size_t kMaxParts = 8;

thread_local bool runningPart = false;
std::size_t maxParts = kMaxParts;

std::size_t machineThreads()
{
    static const std::size_t threads = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return threads;
}

// Threads kept for the life of the program. Starting threads for each call
// would be simpler, but the allocator gives every thread its own memory:
// threads that end leave theirs behind, and the next save would have to
// fault in fresh pages for its whole tree.
class Pool {
public:
    explicit Pool(std::size_t threads) : owner_(::getpid())
    {
        for (std::size_t i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { serve(); });
        }
    }

    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
    }

    // False when the pool cannot serve this thread: a forked child has none
    // of its threads.
    bool usable() const { return ::getpid() == owner_ && !threads_.empty(); }

    void run(std::size_t parts, const std::function<void(std::size_t)>& part)
    {
        std::lock_guard<std::mutex> one(running_); // one call at a time
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &part;
            parts_ = parts;
            next_.store(1, std::memory_order_relaxed);
            finished_.store(0, std::memory_order_relaxed);
            open_ = true;
            ++call_;
        }
        wake_.notify_all();
        part(0);
        finished_.fetch_add(1, std::memory_order_acq_rel);
        // The caller takes parts too, until none is left to start. Parts are
        // taken without the lock: under it, the caller queued behind the
        // kept threads just woken and, on a busy machine, had it back only
        // once they had done every part.
        takeParts(part, parts);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == parts; });
        // A thread that wakes from now on finds the call closed; one that
        // joined it is at most taking its last, failed, look for a part.
        open_ = false;
        done_.wait(lock, [this] { return joined_ == 0; });
        work_ = nullptr;
    }

private:
    void takeParts(const std::function<void(std::size_t)>& part, std::size_t parts)
    {
        for (;;) {
            const std::size_t mine = next_.fetch_add(1, std::memory_order_relaxed);
            if (mine >= parts) {
                return;
            }
            part(mine);
            finished_.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        std::uint64_t seen = 0;
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || call_ != seen; });
            if (stopping_) {
                return;
            }
            seen = call_;
            if (!open_) {
                continue; // woken too late for that call
            }
            ++joined_;
            const auto* work = work_;
            const std::size_t parts = parts_;
            lock.unlock();
            takeParts(*work, parts);
            lock.lock();
            --joined_;
            done_.notify_one();
        }
    }

    const pid_t owner_;
    std::mutex running_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // Under mutex_: the call, and how many kept threads are taking its parts.
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t parts_ = 0;
    std::uint64_t call_ = 0;
    bool open_ = false;
    std::size_t joined_ = 0;
    bool stopping_ = false;
    // Taken and counted without the lock.
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> finished_{0};
    std::vector<std::thread> threads_;
};

Pool* current = nullptr;

// Null once the program has begun to exit; calls from then on run in place.
Pool* pool()
{
    static struct Owner {
        Owner()
        {
            try {
                current = new Pool(std::min(kMaxParts, machineThreads()) - 1);
            } catch (...) {
                current = nullptr; // no threads to be had: everything runs in place
            }
        }
        ~Owner()
        {
            delete current;
            current = nullptr;
        }
    } owner;
    return current;
}

} // namespace

bool inPart()
{
    return runningPart;
}

std::size_t partsFor(std::size_t count, std::size_t minPerPart)
{
    const std::size_t worth = minPerPart == 0 ? count : count / minPerPart;
    return std::clamp<std::size_t>(worth, 1, std::min(maxParts, machineThreads()));
}

std::size_t unevenPartsFor(std::size_t count, std::size_t minPerPart)
{
    constexpr std::size_t kPartsPerThread = 4;
    const std::size_t threads = std::min(maxParts, machineThreads());
    if (threads <= 1) {
        return 1;
    }
    const std::size_t worth = minPerPart == 0 ? count : count / minPerPart;
    return std::clamp<std::size_t>(worth, 1, kPartsPerThread * threads);
}

void setMaxParts(std::size_t parts)
{
    maxParts = std::clamp<std::size_t>(parts, 1, kMaxParts);
}

void run(std::size_t parts, const std::function<void(std::size_t part)>& work)
{
    if (parts == 0) {
        return;
    }
    std::vector<std::exception_ptr> errors(parts);
    const std::function<void(std::size_t)> guarded = [&](std::size_t part) {
        const bool outer = runningPart;
        runningPart = true;
        try {
            work(part);
        } catch (...) {
            errors[part] = std::current_exception();
        }
        runningPart = outer;
    };
    Pool* threads = parts > 1 && !runningPart ? pool() : nullptr;
    if (threads && threads->usable()) {
        threads->run(parts, guarded);
    } else {
        // One part, a part of an outer call, or no pool: in order, here.
        for (std::size_t part = 0; part < parts; ++part) {
            guarded(part);
        }
    }
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

void runOver(std::size_t count, std::size_t parts,
             const std::function<void(std::size_t part, std::size_t first, std::size_t last)>& work)
{
    run(parts, [&](std::size_t part) { work(part, partBegin(count, parts, part), partBegin(count, parts, part + 1)); });
}

} // namespace engine::parallel
