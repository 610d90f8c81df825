#include "engine/base/Parallel.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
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
        std::unique_lock<std::mutex> lock(mutex_);
        work_ = &part;
        parts_ = parts;
        next_ = 1;
        finished_ = 1; // part 0, below
        wake_.notify_all();
        lock.unlock();
        part(0);
        lock.lock();
        // The caller takes parts too, until none is left to start.
        while (next_ < parts_) {
            const std::size_t mine = next_++;
            lock.unlock();
            part(mine);
            lock.lock();
            ++finished_;
        }
        done_.wait(lock, [this] { return finished_ == parts_; });
        work_ = nullptr;
    }

private:
    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || (work_ && next_ < parts_); });
            if (stopping_) {
                return;
            }
            const std::size_t mine = next_++;
            const auto* work = work_;
            lock.unlock();
            (*work)(mine);
            lock.lock();
            if (++finished_ == parts_) {
                done_.notify_all();
            }
        }
    }

    const pid_t owner_;
    std::mutex running_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t parts_ = 0;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    bool stopping_ = false;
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
