/*
 * Runs callbacks once per pass of update: first the per-frame entries in priority order, then the
 * keyed timers whose wait is over. Two vectors own the timers and entries, while the index maps
 * hold raw pointers for lookup. Both kinds on one target share a counted state that carries the
 * pause flag. Removal marks an entry dead and drops it from the indexes at once; compact destroys
 * it later, so the loops in update keep their positions while callbacks schedule and unschedule.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {

// Timer sums are kept in double; this absorbs the rounding of float frame
// times so that 60 frames of 1/60 s count as one second.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// The paused argument counts only for the target's first timer or update entry; later ones join
// the existing state with its current flag. Each call must be matched by one releaseState.
Scheduler::TargetState* Scheduler::acquireState(void* target, bool paused)
{
    auto [it, inserted] = states_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
    }
    ++it->second.users;
    return &it->second;
}

// Erasing the state with its last user also forgets the pause flag, so a target that schedules
// again later starts with the flag passed then.
void Scheduler::releaseState(void* target)
{
    auto it = states_.find(target);
    if (it != states_.end() && --it->second.users <= 0) {
        states_.erase(it);
    }
}

void Scheduler::schedule(SchedulerFunc callback, void* target, const std::string& key, float interval,
                         unsigned int repeat, float delay, bool paused)
{
    if (!callback) {
        return;
    }
    auto found = timerIndex_.find(TimerKey{target, key});
    // A key already in use on this target keeps its callback, delay, repeat count and elapsed
    // time; only the interval changes.
    if (found != timerIndex_.end()) {
        found->second->interval = std::max(0.0f, interval);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->state = acquireState(target, paused);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->waitingForDelay = delay > 0;
    timer->repeat = repeat;
    // A timer made by a callback sits out the rest of the current pass.
    timer->fresh = updating_;
    timerIndex_.emplace(TimerKey{target, key}, timer.get());
    timersByTarget_[target].push_back(timer.get());
    timers_.push_back(std::move(timer));
}

void Scheduler::killTimer(Timer* timer)
{
    // A second kill must not release the target's state again, or the user count would fall too
    // far.
    if (timer->dead) {
        return;
    }
    timer->dead = true;
    timerIndex_.erase(TimerKey{timer->target, timer->key});
    auto byTarget = timersByTarget_.find(timer->target);
    if (byTarget != timersByTarget_.end()) {
        auto& list = byTarget->second;
        list.erase(std::remove(list.begin(), list.end(), timer), list.end());
        if (list.empty()) {
            timersByTarget_.erase(byTarget);
        }
    }
    releaseState(timer->target);
    // The state may just have been erased, so loops must test dead before reading it.
    timer->state = nullptr;
    needsCompaction_ = true;
    ++deadCount_;
}

void Scheduler::killUpdate(UpdateEntry* entry)
{
    if (entry->dead) {
        return;
    }
    entry->dead = true;
    updateIndex_.erase(entry->target);
    releaseState(entry->target);
    entry->state = nullptr;
    needsCompaction_ = true;
    ++deadCount_;
}

// Compacts once more than 64 entries, and more than half of those stored, are dead: 65 dead of 100
// triggers it, 65 of 200 does not.
void Scheduler::maybeCompact()
{
    // Dead entries wait for the end of the next pass; compacting on every
    // unschedule would make removing many nodes quadratic.
    if (!updating_ && deadCount_ > 64 && deadCount_ > (timers_.size() + updates_.size()) / 2) {
        compact();
    }
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    auto found = timerIndex_.find(TimerKey{target, key});
    if (found != timerIndex_.end()) {
        killTimer(found->second);
    }
    maybeCompact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return timerIndex_.count(TimerKey{target, key}) != 0;
}

void Scheduler::scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused)
{
    // A target has at most one update entry; a repeated call is ignored, including its new
    // priority.
    if (!callback || updateIndex_.count(target)) {
        return;
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->state = acquireState(target, paused);
    entry->priority = priority;
    entry->sequence = nextSequence_++;
    entry->fresh = updating_;
    updateIndex_.emplace(target, entry.get());
    // Kept sorted by (priority, sequence); a new entry goes after its equals.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    if (updating_) {
        // Inserting would shift the running loop; append and sort afterwards.
        updates_.push_back(std::move(entry));
        // Makes compact run its sort after the pass even if nothing died.
        needsCompaction_ = true;
    } else {
        updates_.insert(pos, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target)
{
    auto found = updateIndex_.find(target);
    if (found != updateIndex_.end()) {
        killUpdate(found->second);
    }
    maybeCompact();
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    return updateIndex_.count(target) != 0;
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    auto byTarget = timersByTarget_.find(target);
    if (byTarget != timersByTarget_.end()) {
        // Copied because killTimer removes from the original list and erases it once empty.
        std::vector<Timer*> list = byTarget->second;
        for (Timer* timer : list) {
            killTimer(timer);
        }
    }
    auto update = updateIndex_.find(target);
    if (update != updateIndex_.end()) {
        killUpdate(update->second);
    }
    maybeCompact();
}

void Scheduler::unscheduleAll()
{
    for (auto& timer : timers_) {
        killTimer(timer.get());
    }
    for (auto& entry : updates_) {
        killUpdate(entry.get());
    }
    maybeCompact();
}

// Does nothing for a target without a timer or update entry, so a pause made before scheduling is
// not remembered.
void Scheduler::pauseTarget(void* target)
{
    auto it = states_.find(target);
    if (it != states_.end()) {
        it->second.paused = true;
    }
}

void Scheduler::resumeTarget(void* target)
{
    auto it = states_.find(target);
    if (it != states_.end()) {
        it->second.paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const
{
    auto it = states_.find(target);
    return it != states_.end() && it->second.paused;
}

// Counts live timers only; dead ones may still sit in timers_ until compact runs.
std::size_t Scheduler::timerCount() const
{
    return timerIndex_.size();
}

void Scheduler::compact()
{
    if (!needsCompaction_) {
        return;
    }
    needsCompaction_ = false;
    deadCount_ = 0;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& e) { return e->dead; }),
                   updates_.end());
    // Moves entries appended during a pass into place, with equal priorities in the order they
    // were scheduled.
    std::stable_sort(updates_.begin(), updates_.end(), [](const auto& l, const auto& r) {
        return l->priority != r->priority ? l->priority < r->priority : l->sequence < r->sequence;
    });
}

void Scheduler::update(float frameDt)
{
    double dt = static_cast<double>(frameDt) * timeScale_;
    updating_ = true;

    // Index loops: entries appended during the pass are marked fresh and skipped.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* entry = updates_[i].get();
        // The dead test comes first because killUpdate clears the state pointer.
        if (entry->dead || entry->fresh || entry->state->paused) {
            continue;
        }
        entry->callback(static_cast<float>(dt));
    }

    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* timer = timers_[i].get();
        if (timer->dead || timer->fresh || timer->state->paused) {
            continue;
        }
        timer->elapsed += dt;
        // A delay replaces the first interval: with delay 3 and interval 1, calls fall due after 3
        // seconds, then every second.
        double due = timer->waitingForDelay ? timer->delay : timer->interval;
        if (timer->elapsed + kTimeEpsilon < due) {
            continue;
        }
        float passed = static_cast<float>(timer->elapsed);
        // The overshoot is dropped, not carried over: with interval 1 and frames of 0.4, each call
        // comes on the third frame and receives about 1.2.
        timer->elapsed = 0;
        timer->waitingForDelay = false;
        ++timer->timesExecuted;
        // The repeat count excludes the first call, so 0 fires once and 2 fires three times.
        if (timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat) {
            // Unscheduled before the call, so the callback may schedule the same key anew.
            killTimer(timer);
        }
        // Dead timers are only destroyed after the pass, so this stays valid
        // even when the callback unschedules its own timer.
        timer->callback(passed);
    }

    updating_ = false;
    // Whatever was scheduled during this pass becomes eligible from the next one.
    for (auto& timer : timers_) {
        timer->fresh = false;
    }
    for (auto& entry : updates_) {
        entry->fresh = false;
    }
    compact();
}

} // namespace engine
