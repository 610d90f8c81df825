#include "engine/base/BackgroundDisposal.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {

class Worker {
public:
    Worker() : owner_(::getpid()), thread_([this] { run(); }) {}

    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void post(std::unique_ptr<BackgroundDisposal::Item> item)
    {
        // A forked child has no worker thread, and the lock may have been
        // held at the fork: free in place there.
        if (::getpid() != owner_) {
            item.reset();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_.push_back(std::move(item));
        }
        wake_.notify_one();
    }

    void flush()
    {
        if (::getpid() != owner_) {
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) {
                return; // stopping, and everything is freed
            }
            std::unique_ptr<BackgroundDisposal::Item> item = std::move(pending_.front());
            pending_.pop_front();
            busy_ = true;
            lock.unlock();
            item.reset();
            lock.lock();
            busy_ = false;
            if (pending_.empty()) {
                idle_.notify_all();
            }
        }
    }

    const pid_t owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::unique_ptr<BackgroundDisposal::Item>> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: started once the members above exist
};

Worker* current = nullptr;

// Null once the program has begun to exit: values handed over later, by
// other objects' destructors, are freed in place.
Worker* worker()
{
    static struct Owner {
        Owner() { current = new Worker; }
        // Joined at exit, after freeing whatever is still pending.
        ~Owner()
        {
            delete current;
            current = nullptr;
        }
    } owner;
    return current;
}

} // namespace

void BackgroundDisposal::post(std::unique_ptr<Item> item)
{
    if (Worker* w = worker()) {
        w->post(std::move(item));
    }
}

void BackgroundDisposal::flush()
{
    if (Worker* w = worker()) {
        w->flush();
    }
}

} // namespace engine
