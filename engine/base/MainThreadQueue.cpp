/*
 * Collects tasks under a mutex and runs them in batches.
 */
#include "engine/base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance()
{
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::runPending()
{
    std::vector<std::function<void()>> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the list out lets the tasks run without the lock, so a task can call post
        // without deadlocking.
        running.swap(tasks_);
    }
    for (auto& task : running) {
        task();
    }
}

bool MainThreadQueue::empty() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.empty();
}

} // namespace engine
