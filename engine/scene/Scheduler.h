#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Repeat count meaning "until unscheduled".
constexpr unsigned int kRepeatForever = UINT_MAX - 1;

using SchedulerFunc = std::function<void(float)>;

// Per-target timers and per-frame updates, advanced once per frame by the
// Director. Targets are opaque pointers (nodes pass themselves) and are not
// retained: a node removes its entries when it is cleaned up or destroyed.
// Nodes schedule themselves through their own calls (Node::schedule), which
// is how a node knows it has timers to pause, resume and drop.
//
// Order within a frame: first the per-frame updates by priority (lower
// first; equal priorities in the order they were scheduled), then the
// timers in the order they were first scheduled. Anything scheduled while
// the scheduler runs waits for the next frame; anything unscheduled while it
// runs does not run again, and its callback object stays alive until the
// running pass ends, so a callback may unschedule itself.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` every `interval` seconds (every frame when 0), first
    // after `delay` seconds when that is above 0, then `repeat` more times
    // (kRepeatForever: until unscheduled). With an interval the callback
    // receives the time accumulated since its last call (or since it was
    // scheduled), not the frame's dt.
    // Scheduling a key the target already has changes its interval only: no
    // second timer, no reset of the time already accumulated, same place in
    // the order. `paused` is used when the target has no entry yet.
    void schedule(SchedulerFunc callback, void* target, const std::string& key, float interval,
                  unsigned int repeat = kRepeatForever, float delay = 0, bool paused = false);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls `callback` every frame with the frame's dt. A target has at most
    // one update; scheduling it again is ignored.
    void scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused = false);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // A paused target's timers and update do not run, and its timers do not
    // accumulate time while paused.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Scales every dt (1 = normal).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

    std::size_t timerCount() const;

private:
    struct TargetState {
        bool paused = false;
        int users = 0;
    };
    struct Timer {
        SchedulerFunc callback;
        void* target = nullptr;
        std::string key;
        TargetState* state = nullptr;
        double interval = 0;
        double elapsed = 0;
        double delay = 0;
        unsigned int repeat = kRepeatForever;
        unsigned int timesExecuted = 0;
        bool waitingForDelay = false;
        bool dead = false;
        bool fresh = false; // scheduled during the current pass
    };
    struct UpdateEntry {
        SchedulerFunc callback;
        void* target = nullptr;
        TargetState* state = nullptr;
        int priority = 0;
        std::uint64_t sequence = 0;
        bool dead = false;
        bool fresh = false;
    };
    struct TimerKey {
        const void* target;
        std::string key;
        bool operator==(const TimerKey& o) const { return target == o.target && key == o.key; }
    };
    struct TimerKeyHash {
        std::size_t operator()(const TimerKey& k) const
        {
            return std::hash<const void*>()(k.target) ^ (std::hash<std::string>()(k.key) * 31);
        }
    };

    TargetState* acquireState(void* target, bool paused);
    void releaseState(void* target);
    void killTimer(Timer* timer);
    void killUpdate(UpdateEntry* entry);
    void compact();
    void maybeCompact();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<TimerKey, Timer*, TimerKeyHash> timerIndex_;
    std::unordered_map<const void*, std::vector<Timer*>> timersByTarget_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::unordered_map<const void*, UpdateEntry*> updateIndex_;
    std::unordered_map<const void*, TargetState> states_;
    std::uint64_t nextSequence_ = 0;
    float timeScale_ = 1.0f;
    bool updating_ = false;
    bool needsCompaction_ = false;
    std::size_t deadCount_ = 0;
};

} // namespace engine
