/*
 * Keeps an interval action's clock: a start resets it, and each step adds the frame's time and
 * hands the result to `updateTime`.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration)
{
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    return true;
}

bool ActionInterval::isDone() const
{
    return elapsed_ + kActionTimeEpsilon >= duration_;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt)
{
    elapsed_ += std::max(0.0f, dt);
    // With a duration of 1.5, an elapsed 1.4999995 counts as done and is passed on as 1.5.
    updateTime(isDone() ? static_cast<double>(duration_) : elapsed_);
}

double ActionInterval::quietFor() const
{
    const double quiet = quietFrom(elapsed_);
    // The cap keeps a sleep from running past the step that finishes the action.
    return quiet > 0 ? std::min(quiet, duration_ - kActionTimeEpsilon - elapsed_) : 0;
}

DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

} // namespace engine
