/*
 * Runs an inner action over and over, a counted number of times or without end. Repeat maps its
 * own elapsed time onto rounds and may finish several in one update. RepeatForever steps its inner
 * action directly and restarts it when it is done. Both retain the inner action and stop it when
 * they are stopped.
 */
#include "engine/actions/Repeat.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    FiniteTimeAction* inner = adoptAction(action);
    if (!inner) {
        return nullptr;
    }
    auto* repeat = new Repeat();
    inner->retain();
    repeat->inner_ = inner;
    repeat->times_ = times;
    // The product is taken in double and narrowed once, which keeps the total closer for many
    // rounds.
    repeat->initWithDuration(static_cast<float>(static_cast<double>(inner->getDuration()) * times));
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat()
{
    if (inner_) {
        inner_->release();
    }
}

Repeat* Repeat::clone() const
{
    return create(inner_->clone(), times_);
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::stop()
{
    if (innerRunning_) {
        // Cleared before the inner stop, so a nested stop() does not stop the inner action twice.
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    updateTime(static_cast<double>(t) * duration_);
}

void Repeat::updateTime(double time)
{
    double round = inner_->getDuration();
    while (completed_ < times_ && target_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
        double start = round * completed_;
        // With rounds of 0.5 and time 1.2, two rounds finish and the third gets 0.2. Rounds of no
        // length all run in this one call.
        if (round <= 0 || time + kActionTimeEpsilon >= start + round) {
            inner_->updateTime(round);
            // The inner update can lead to stop(), which has then already stopped the inner
            // action; going on would stop it again and count the round.
            if (!innerRunning_) {
                return; // stopped from inside
            }
            innerRunning_ = false;
            inner_->stop();
            ++completed_;
        } else {
            inner_->updateTime(time - start);
            return;
        }
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* inner = static_cast<ActionInterval*>(adoptAction(action));
    if (!inner) {
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    inner->retain();
    repeat->inner_ = inner;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever()
{
    if (inner_) {
        inner_->release();
    }
}

RepeatForever* RepeatForever::clone() const
{
    return create(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop()
{
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    if (!target_) {
        return;
    }
    inner_->step(dt);
    // Carry what the frame had left into the next round; a round of no
    // length runs once per frame.
    while (target_ && inner_->isDone()) {
        // Read before the restart begins a new round. An elapsed time of 0.7 in a round of 0.5
        // leaves 0.2 to step.
        double over = inner_->getElapsedExact() - inner_->getDuration();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0 || over <= kActionTimeEpsilon) {
            break;
        }
        inner_->step(static_cast<float>(over));
    }
}

} // namespace engine
