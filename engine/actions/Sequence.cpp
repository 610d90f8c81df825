/*
 * Combines finite-time actions into one, run in turn by Sequence or side by side by Spawn. Both
 * are built through build() and adoptEach(), hold one reference per child and release it in the
 * destructor. Progress is turned back into seconds, and updateTime() hands each child its own
 * local time. The started and finished flags make sure that a child is stopped once per run, even
 * when a callback stops the whole action in the middle of an update.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Array.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<FiniteTimeAction*> fromArray(const Array* array)
{
    std::vector<FiniteTimeAction*> actions;
    if (array) {
        for (std::size_t i = 0; i < array->count(); ++i) {
            // The cast gives null for an entry of another type, so such entries are left out.
            if (auto* action = dynamic_cast<FiniteTimeAction*>(array->objectAtIndex(i))) {
                actions.push_back(action);
            }
        }
    }
    return actions;
}

template <typename T>
T* build(const FiniteTimeAction* const* actions, std::size_t count)
{
    auto* action = new T();
    if (!action->initWithActions(actions, count)) {
        // Nothing has been adopted when this fails, and the new object is not yet in the
        // autorelease pool, so it is deleted directly.
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// Adopts (retaining) each non-null action and hands it to `keep`.
template <typename F>
void adoptEach(const FiniteTimeAction* const* actions, std::size_t count, F&& keep)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (FiniteTimeAction* adopted = adoptAction(const_cast<FiniteTimeAction*>(actions[i]))) {
            // Balanced by the release in the destructor of Sequence or Spawn.
            adopted->retain();
            keep(adopted);
        }
    }
}

} // namespace

// --- Sequence ---------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return build<Sequence>(actions.begin(), actions.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return build<Sequence>(actions.data(), actions.size());
}

Sequence* Sequence::createWithArray(const Array* actions)
{
    return create(fromArray(actions));
}

bool Sequence::initWithActions(const FiniteTimeAction* const* actions, std::size_t count)
{
    steps_.reserve(count);
    double start = 0;
    adoptEach(actions, count, [&](FiniteTimeAction* action) {
        // Start times are running sums: durations 1, 0.5 and 2 start at 0, 1 and 1.5 and give a
        // total of 3.5.
        steps_.push_back(Step{action, start, false, false});
        start += action->getDuration();
    });
    if (steps_.empty()) {
        return false;
    }
    return initWithDuration(static_cast<float>(start));
}

Sequence::~Sequence()
{
    for (Step& step : steps_) {
        step.action->release();
    }
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(steps_.size());
    for (const Step& step : steps_) {
        // Children are cloned too, because each keeps running state that two sequences could not
        // share.
        copies.push_back(step.action->clone());
    }
    return create(copies);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (Step& step : steps_) {
        step.started = false;
        step.finished = false;
    }
}

void Sequence::stop()
{
    for (Step& step : steps_) {
        if (step.started && !step.finished) {
            // Set before the call, so that a nested stop() or the updateTime() that led here does
            // not stop the step again.
            step.finished = true;
            step.action->stop();
        }
    }
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    updateTime(static_cast<double>(t) * duration_);
}

void Sequence::updateTime(double time)
{
    // One call can pass through several steps: with steps of 1 and 0.5 and time 1.2, the first
    // gets its full 1 and stops, then the second starts and gets 0.2.
    for (Step& step : steps_) {
        // A callback earlier in the chain may have stopped us.
        if (!target_ || time + kActionTimeEpsilon < step.start) {
            return;
        }
        if (step.finished) {
            continue;
        }
        FiniteTimeAction* action = step.action;
        if (!step.started) {
            step.started = true;
            action->startWithTarget(target_);
        }
        double duration = action->getDuration();
        // The tolerance lets a time that rounding left just short of the end count as the end. The
        // step then gets its exact duration, so it finishes on its last value.
        if (time + kActionTimeEpsilon >= step.start + duration) {
            action->updateTime(duration);
            // The last update may have stopped the whole sequence, which has then stopped this
            // step as well.
            if (!step.finished) {
                step.finished = true;
                action->stop();
            }
        } else {
            action->updateTime(time - step.start);
            return;
        }
    }
}

double Sequence::quietFrom(double time) const
{
    for (const Step& step : steps_) {
        if (step.finished) {
            continue;
        }
        // A step yet to start changes things when it starts.
        if (!step.started) {
            return 0;
        }
        const double end = step.start + step.action->getDuration();
        // The child is asked in its own time, and the answer is cut just short of the step's end
        // so that the end is still handled by an update. For a step from 1 to 3 at time 1.5, the
        // limit is just under 1.5.
        return std::min(step.action->quietFrom(time - step.start), end - kActionTimeEpsilon - time);
    }
    // With every step finished, no quiet time is promised.
    return 0;
}

// --- Spawn ------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return build<Spawn>(actions.begin(), actions.size());
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return build<Spawn>(actions.data(), actions.size());
}

Spawn* Spawn::createWithArray(const Array* actions)
{
    return create(fromArray(actions));
}

bool Spawn::initWithActions(const FiniteTimeAction* const* actions, std::size_t count)
{
    parts_.reserve(count);
    float longest = 0;
    adoptEach(actions, count, [&](FiniteTimeAction* action) {
        parts_.push_back(Part{action, false, false});
        longest = std::max(longest, action->getDuration());
    });
    if (parts_.empty()) {
        return false;
    }
    return initWithDuration(longest);
}

Spawn::~Spawn()
{
    for (Part& part : parts_) {
        part.action->release();
    }
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const Part& part : parts_) {
        copies.push_back(part.action->clone());
    }
    return create(copies);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (Part& part : parts_) {
        part.finished = false;
        part.started = true;
        part.action->startWithTarget(target);
    }
}

void Spawn::stop()
{
    for (Part& part : parts_) {
        // Parts that have ended on their own, or never started, are passed over.
        if (part.started && !part.finished) {
            part.finished = true;
            part.action->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    updateTime(static_cast<double>(t) * duration_);
}

void Spawn::updateTime(double time)
{
    for (Part& part : parts_) {
        // Tested again for each part, since an earlier part's callback may have stopped the spawn.
        if (!target_) {
            return;
        }
        if (part.finished) {
            continue;
        }
        double duration = part.action->getDuration();
        // Parts end separately: with lengths 1 and 3 at time 1.2, the first gets its full 1 and
        // stops while the second gets 1.2.
        if (time + kActionTimeEpsilon >= duration) {
            part.action->updateTime(duration);
            if (!part.finished) {
                part.finished = true;
                part.action->stop();
            }
        } else {
            part.action->updateTime(time);
        }
    }
}

} // namespace engine
