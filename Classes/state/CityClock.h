#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {
class Ref;
} // namespace engine

// The city's clock: the one-second timers of the map cells (construction,
// work cycles and income, the arrival centre's pads), kept by the game state
// rather than run as actions on the cells' drawn nodes, so that they run
// without a screen.
//
// Its frames come from the Director's action manager, at the end of each
// pass (the city screen and the cells attach it), or from `step` where
// there is no Director. A timer counts its frames' time as the actions do
// and fires on the same frames: one started from a callback of the frame (a
// pass or this clock's own step) counts from the next frame, one started
// before the pass from this frame. Within a frame the timers fire in the
// order their owners first started one, then in the order each owner
// started them. A frame of several seconds costs little: the clock keeps
// its timers by the time they are due and looks only at those.
//
// A timer holds its owner, a map cell, as the action it replaces did. The
// owner's drawn node tells the clock when it leaves or enters the running
// scene (`pause`, `resume`) and when it is cleaned up (`stopAll`).
//
// Beside the cells' timers the clock runs the city's once-a-second tick
// (the trees, the spins, the clones' events, the autosave: shell/CityTickRules).
// It counts a frame's time as the engine's timers count a timer of one
// second: up when a second is counted (within TIME_EPSILON), called with
// the seconds counted since its last call, what is over dropped, a frame
// of several seconds one call. Its frames are counted in by whoever set it
// (`countSecond`) before the frame's actions, so on a frame where both are
// up the tick runs before the cells' timers.
class CityClock {
public:
    using Step = void (*)(engine::Ref* owner);
    enum class Seconds {
        // What a frame leaves over counts towards the next second, and a
        // frame of several seconds steps several times.
        Repeated,
        // The next second starts in the frame after the step, the rest of
        // the frame dropped.
        MadeAgain,
    };
    static constexpr double PERIOD = 1.0;
    // What a second may fall short by and still be up, as the engine's
    // timed actions count it (city/CellHolder.cpp checks the two agree).
    static constexpr double TIME_EPSILON = 1e-6;

    // Where the frames come from: a pass that calls its end hook with the
    // frame's time and says whether it is stepping now. The game attaches
    // the Director's action manager (celltimers::framesOf); the model knows
    // only this much of it.
    struct FrameSource {
        const void* identity = nullptr;
        std::function<void(std::function<void(float)>)> setEndOfPass;
        std::function<bool()> isUpdating;
    };

    CityClock() = default;
    ~CityClock();
    CityClock(const CityClock&) = delete;
    CityClock& operator=(const CityClock&) = delete;

    // Steps the clock at the end of each pass of the manager from now on
    // (nothing if it already does).
    void attach(FrameSource source);
    bool attachedTo(const void* identity) const { return identity && source_.identity == identity; }
    void detach();

    // A timer of the owner with the tag, calling `step` once a second. The
    // owner's node may not be in the running scene yet (`running` false):
    // the timer waits for `resume`.
    void start(engine::Ref* owner, int tag, Step step, Seconds seconds, bool running = true);
    // Stops the owner's first timer with the tag; nothing if none.
    void stop(const engine::Ref* owner, int tag);
    void stopAll(const engine::Ref* owner);
    bool has(const engine::Ref* owner, int tag) const;
    void pause(const engine::Ref* owner);
    void resume(const engine::Ref* owner);
    // Stops every timer.
    void clear();

    // The city's tick, set by `owner` (the city screen that shows it); it
    // replaces any other and counts from nothing.
    using SecondTick = std::function<void(float seconds)>;
    void setSecondTick(const void* owner, SecondTick tick);
    // Nothing if another owner's tick has replaced it since.
    void clearSecondTick(const void* owner);
    bool hasSecondTick(const void* owner) const { return owner && secondOwner_ == owner && secondTick_; }
    // A frame of `dt` seconds towards the tick; frames of any but the
    // tick's owner count nothing.
    void countSecond(const void* owner, float dt);

    // One frame of `dt` seconds.
    void step(float dt);

    // The owner and tag of the timer whose step is being called (null and 0
    // outside a step), and a way for that step to end its own timer.
    engine::Ref* callingOwner() const { return callingLive() ? timers_[calling_ - 1].owner : nullptr; }
    int callingTag() const { return callingLive() ? timers_[calling_ - 1].tag : 0; }
    void stopCalling();

    std::size_t timerCount() const { return live_; }
    // The seconds the clock has counted.
    double now() const { return clock_; }

private:
    enum class State : std::uint8_t { Free, Counting, Paused, Pending };
    struct Timer {
        engine::Ref* owner = nullptr;
        Step step = nullptr;
        Seconds seconds = Seconds::Repeated;
        State state = State::Free;
        int tag = 0;
        std::uint64_t ownerOrder = 0;
        std::uint32_t ownOrder = 0;
        std::uint32_t generation = 0;
        double elapsed = 0;   // counted up to `countedAt`
        double countedAt = 0; // the clock up to which `elapsed` counts
    };
    struct Due {
        double at;
        std::uint32_t index;
        std::uint32_t generation;
        bool operator>(const Due& other) const { return at > other.at; }
    };
    struct Owner {
        std::uint64_t order = 0;
        std::uint32_t started = 0;
        std::vector<std::uint32_t> timers; // indices + 1, in start order
    };

    bool inPass() const;
    void schedule(std::uint32_t index);
    void release(std::uint32_t index);
    void fire(std::uint32_t index);
    void callStep(std::uint32_t index);
    bool callingLive() const { return calling_ && alive(calling_ - 1, callingGeneration_); }
    bool alive(std::uint32_t index, std::uint32_t generation) const
    {
        return timers_[index].state != State::Free && timers_[index].generation == generation;
    }

    std::vector<Timer> timers_;
    std::vector<std::uint32_t> free_;
    std::vector<Due> due_; // a min-heap on `at`
    std::vector<std::uint32_t> pending_;
    struct Firing {
        std::uint64_t ownerOrder;
        std::uint32_t ownOrder;
        std::uint32_t index;
        std::uint32_t generation;
    };
    // Kept between frames for their room.
    std::vector<Firing> firing_;
    std::vector<Due> later_;
    std::unordered_map<const engine::Ref*, Owner> owners_;
    std::uint64_t nextOwnerOrder_ = 0;
    std::size_t live_ = 0;
    double clock_ = 0;
    std::uint32_t calling_ = 0; // index + 1
    std::uint32_t callingGeneration_ = 0;
    bool stepping_ = false;
    FrameSource source_;
    const void* secondOwner_ = nullptr;
    SecondTick secondTick_;
    double secondCounted_ = 0;
};
