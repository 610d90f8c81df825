/*
 * Keeps one-second timers in reusable slots and calls their steps at the end of a frame. start
 * fills a slot and schedule puts its due time in the heap due_; step advances clock_, pops what is
 * due, sorts it and hands it to fire, which calls the timer's step and schedules it again.
 * Stopping or pausing leaves the heap entry where it is and raises the slot's generation, so that
 * alive turns the old entry down. The city's tick is counted apart, in countSecond.
 */
#include "state/CityClock.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A timer is looked at this much before it is due, against the rounding of
// the clock's sums; whether it fires is decided on its own count.
constexpr double kLookEarly = 1e-7;

} // namespace

CityClock::~CityClock()
{
    clear();
    // The hook given to the source captures this, so it has to be taken back before the clock
    // goes.
    detach();
}

void CityClock::attach(FrameSource source)
{
    if (source_.identity && source_.identity == source.identity) {
        return;
    }
    detach();
    source_ = std::move(source);
    if (source_.setEndOfPass) {
        source_.setEndOfPass([this](float dt) { step(dt); });
    }
}

void CityClock::detach()
{
    if (source_.identity && source_.setEndOfPass) {
        source_.setEndOfPass(nullptr);
    }
    source_ = FrameSource{};
}

// False inside the clock's own step: by then clock_ holds the frame's time, so a timer started
// there counts from the next frame without waiting in pending_.
bool CityClock::inPass() const
{
    return source_.identity && source_.isUpdating && source_.isUpdating() && !stepping_;
}

void CityClock::start(engine::Ref* owner, int tag, Step step, Seconds seconds, bool running)
{
    if (!owner || !step) {
        return;
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(timers_.size());
        timers_.emplace_back();
    }
    Owner& entry = owners_[owner];
    // An owner's entry goes with its last timer, so an owner that starts again later gets a new
    // order and fires after those already listed.
    if (entry.timers.empty()) {
        entry.order = ++nextOwnerOrder_;
    }
    entry.timers.push_back(index + 1);
    owner->retain();
    ++live_;

    Timer& timer = timers_[index];
    timer.owner = owner;
    timer.step = step;
    timer.seconds = seconds;
    timer.tag = tag;
    timer.ownerOrder = entry.order;
    timer.ownOrder = ++entry.started;
    ++timer.generation;
    timer.elapsed = 0;
    timer.countedAt = clock_;
    if (!running) {
        timer.state = State::Paused;
    } else if (inPass()) {
        // Started from a callback of this frame: it counts from the next.
        timer.state = State::Pending;
        pending_.push_back(index);
    } else {
        timer.state = State::Counting;
        schedule(index);
    }
}

void CityClock::schedule(std::uint32_t index)
{
    const Timer& timer = timers_[index];
    // With countedAt 10 and 0.4 s counted, the timer is looked at from 10.5999989: 0.6 s on, less
    // TIME_EPSILON and kLookEarly.
    const double at = timer.countedAt + (PERIOD - TIME_EPSILON - timer.elapsed) - kLookEarly;
    due_.push_back({at, index, timer.generation});
    std::push_heap(due_.begin(), due_.end(), std::greater<>());
}

void CityClock::release(std::uint32_t index)
{
    Timer& timer = timers_[index];
    engine::Ref* owner = timer.owner;
    auto found = owners_.find(owner);
    if (found != owners_.end()) {
        auto& list = found->second.timers;
        list.erase(std::find(list.begin(), list.end(), index + 1));
        if (list.empty()) {
            owners_.erase(found);
        }
    }
    timer.state = State::Free;
    timer.owner = nullptr;
    ++timer.generation;
    free_.push_back(index);
    --live_;
    // Last: the owner may go with it.
    owner->release();
}

void CityClock::stop(const engine::Ref* owner, int tag)
{
    auto found = owners_.find(owner);
    if (found == owners_.end()) {
        return;
    }
    for (const std::uint32_t slot : found->second.timers) {
        if (timers_[slot - 1].tag == tag) {
            // Releasing edits the list this loop walks, so the loop must end here.
            release(slot - 1);
            return;
        }
    }
}

void CityClock::stopAll(const engine::Ref* owner)
{
    auto found = owners_.find(owner);
    if (found == owners_.end()) {
        return;
    }
    // A copy, since release shortens the list and drops the owner's entry with its last timer.
    const std::vector<std::uint32_t> slots = found->second.timers;
    for (const std::uint32_t slot : slots) {
        release(slot - 1);
    }
}

bool CityClock::has(const engine::Ref* owner, int tag) const
{
    auto found = owners_.find(owner);
    if (found == owners_.end()) {
        return false;
    }
    return std::any_of(found->second.timers.begin(), found->second.timers.end(),
                       [&](std::uint32_t slot) { return timers_[slot - 1].tag == tag; });
}

void CityClock::pause(const engine::Ref* owner)
{
    auto found = owners_.find(owner);
    if (found == owners_.end()) {
        return;
    }
    for (const std::uint32_t slot : found->second.timers) {
        Timer& timer = timers_[slot - 1];
        if (timer.state == State::Counting) {
            // Its time stands still from here.
            timer.elapsed += clock_ - timer.countedAt;
            timer.countedAt = clock_;
            timer.state = State::Paused;
            // Makes the entry in the heap stale. A Pending timer has none yet, so below only its
            // state changes, and step then passes over it.
            ++timer.generation;
        } else if (timer.state == State::Pending) {
            timer.state = State::Paused;
        }
    }
}

void CityClock::resume(const engine::Ref* owner)
{
    auto found = owners_.find(owner);
    if (found == owners_.end()) {
        return;
    }
    for (const std::uint32_t slot : found->second.timers) {
        Timer& timer = timers_[slot - 1];
        if (timer.state == State::Paused) {
            // Counting from now leaves out the time spent paused; elapsed keeps what was counted
            // before.
            timer.countedAt = clock_;
            timer.state = State::Counting;
            ++timer.generation;
            schedule(slot - 1);
        }
    }
}

void CityClock::clear()
{
    while (!owners_.empty()) {
        stopAll(owners_.begin()->first);
    }
    due_.clear();
    pending_.clear();
}

void CityClock::stopCalling()
{
    // If the step has already stopped its timer, the generation no longer matches and nothing is
    // released, even when the slot holds a new timer.
    if (callingLive()) {
        release(calling_ - 1);
    }
}

void CityClock::callStep(std::uint32_t index)
{
    // The former values are put back after the call, so outside a step calling_ is 0 again.
    const std::uint32_t outer = std::exchange(calling_, index + 1);
    const std::uint32_t outerGeneration = std::exchange(callingGeneration_, timers_[index].generation);
    Timer& timer = timers_[index];
    engine::Ref* owner = timer.owner;
    // Held for the call: the step may stop its own timer.
    owner->retain();
    timer.step(owner);
    owner->release();
    calling_ = outer;
    callingGeneration_ = outerGeneration;
}

void CityClock::fire(std::uint32_t index)
{
    const std::uint32_t generation = timers_[index].generation;
    {
        Timer& timer = timers_[index];
        timer.elapsed += clock_ - timer.countedAt;
        timer.countedAt = clock_;
    }
    if (timers_[index].seconds == Seconds::MadeAgain) {
        if (timers_[index].elapsed + TIME_EPSILON >= PERIOD) {
            // Set to zero before the step, so what the frame had over one second is lost: 1.3 s
            // calls once and counts on from 0.
            timers_[index].elapsed = 0;
            callStep(index);
        }
    } else {
        // A frame that brings elapsed to 2.5 calls the step twice: 1.5 is left after the first
        // call, 0.5 after the second, and that 0.5 counts towards the next second.
        while (alive(index, generation) && timers_[index].elapsed + TIME_EPSILON >= PERIOD) {
            callStep(index);
            if (!alive(index, generation)) {
                return; // stopped by its own step
            }
            // Looked up again: the step may have started timers and made timers_ move its
            // elements.
            Timer& timer = timers_[index];
            const double over = timer.elapsed - PERIOD;
            timer.elapsed = 0;
            if (over <= TIME_EPSILON) {
                break;
            }
            timer.elapsed += std::max(0.0f, static_cast<float>(over));
        }
    }
    // A step that paused and resumed its timer, or stopped it and started one in its slot, has
    // scheduled it already under a new generation; scheduling here too would list it twice.
    if (alive(index, generation) && timers_[index].state == State::Counting) {
        schedule(index);
    }
}

void CityClock::step(float dt)
{
    stepping_ = true;
    // A negative dt counts as 0, so the clock never runs backwards.
    clock_ += static_cast<double>(std::max(0.0f, dt));
    // clock_ already holds this frame's time, so these timers count from the next. A slot stopped
    // and started again in one pass is listed twice; the second time it is Counting and is passed
    // over.
    for (const std::uint32_t index : pending_) {
        Timer& timer = timers_[index];
        if (timer.state == State::Pending) {
            timer.state = State::Counting;
            timer.countedAt = clock_;
            schedule(index);
        }
    }
    pending_.clear();

    std::vector<Firing>& firing = firing_;
    std::vector<Due>& later = later_;
    firing.clear();
    later.clear();
    while (!due_.empty() && due_.front().at <= clock_) {
        std::pop_heap(due_.begin(), due_.end(), std::greater<>());
        const Due due = due_.back();
        due_.pop_back();
        if (!alive(due.index, due.generation) || timers_[due.index].state != State::Counting) {
            continue; // stopped, paused or scheduled again since
        }
        const Timer& timer = timers_[due.index];
        if (timer.elapsed + (clock_ - timer.countedAt) + TIME_EPSILON >= PERIOD) {
            firing.push_back({timer.ownerOrder, timer.ownOrder, due.index, due.generation});
        } else {
            // Looked at within the early margin but still short of its second. Put back into the
            // heap at once, it would be popped again and this loop would not end.
            later.push_back(due);
        }
    }
    for (const Due& due : later) {
        due_.push_back(due);
        std::push_heap(due_.begin(), due_.end(), std::greater<>());
    }
    // The heap gives the order of due times; the sort restores the order in which the owners, and
    // then their timers, were started.
    std::sort(firing.begin(), firing.end(), [](const Firing& a, const Firing& b) {
        return a.ownerOrder != b.ownerOrder ? a.ownerOrder < b.ownerOrder : a.ownOrder < b.ownOrder;
    });
    for (const Firing& f : firing) {
        // A step before may have stopped it, or stopped and started one
        // again in its slot.
        if (alive(f.index, f.generation) && timers_[f.index].state == State::Counting) {
            fire(f.index);
        }
    }
    stepping_ = false;
}

void CityClock::setSecondTick(const void* owner, SecondTick tick)
{
    secondOwner_ = owner;
    secondTick_ = std::move(tick);
    secondCounted_ = 0;
}

void CityClock::clearSecondTick(const void* owner)
{
    if (owner && secondOwner_ == owner) {
        secondOwner_ = nullptr;
        secondTick_ = nullptr;
        secondCounted_ = 0;
    }
}

void CityClock::countSecond(const void* owner, float dt)
{
    if (!hasSecondTick(owner)) {
        return;
    }
    // Summed in double and compared as the engine's timers compare, so the
    // tick falls on the frame a timer of one second would.
    secondCounted_ += static_cast<double>(dt);
    if (secondCounted_ + TIME_EPSILON < PERIOD) {
        return;
    }
    // Frames of 0.6 and 0.7 s make one call with 1.3, and the count starts again from 0.
    const float seconds = static_cast<float>(secondCounted_);
    secondCounted_ = 0;
    // A copy: the tick may set another in its place.
    const SecondTick tick = secondTick_;
    tick(seconds);
}
