#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from other threads (HTTP completions, host
// callbacks). The Director runs what is pending once per frame, in the order
// it was posted.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Safe from any thread.
    void post(std::function<void()> task);
    // Main thread only. Tasks posted while running wait for the next call.
    void runPending();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace engine
