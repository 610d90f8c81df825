#include "engine/actions/Sequence.h"

#include "engine/base/Array.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<FiniteTimeAction*> adoptAll(const std::vector<FiniteTimeAction*>& actions)
{
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* action : actions) {
        if (FiniteTimeAction* adopted = adoptAction(action)) {
            adopted->retain();
            kept.push_back(adopted);
        }
    }
    return kept;
}

std::vector<FiniteTimeAction*> fromArray(const Array* array)
{
    std::vector<FiniteTimeAction*> actions;
    if (array) {
        for (std::size_t i = 0; i < array->count(); ++i) {
            if (auto* action = dynamic_cast<FiniteTimeAction*>(array->objectAtIndex(i))) {
                actions.push_back(action);
            }
        }
    }
    return actions;
}

std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions)
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions) {
        copies.push_back(action->clone());
    }
    return copies;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions)
{
    for (FiniteTimeAction* action : actions) {
        action->release();
    }
    actions.clear();
}

template <typename T>
T* build(const std::vector<FiniteTimeAction*>& actions)
{
    auto* action = new T();
    if (!action->initWithActions(actions)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

} // namespace

// --- Sequence ---------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return build<Sequence>(actions);
}

Sequence* Sequence::createWithArray(const Array* actions)
{
    return create(fromArray(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    actions_ = adoptAll(actions);
    if (actions_.empty()) {
        return false;
    }
    double start = 0;
    for (FiniteTimeAction* action : actions_) {
        starts_.push_back(start);
        start += action->getDuration();
    }
    started_.assign(actions_.size(), 0);
    finished_.assign(actions_.size(), 0);
    return initWithDuration(static_cast<float>(start));
}

Sequence::~Sequence()
{
    releaseAll(actions_);
}

Sequence* Sequence::clone() const
{
    return create(cloneAll(actions_));
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(started_.begin(), started_.end(), 0);
    std::fill(finished_.begin(), finished_.end(), 0);
}

void Sequence::stop()
{
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (started_[i] && !finished_[i]) {
            finished_[i] = 1;
            actions_[i]->stop();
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
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // A callback earlier in the chain may have stopped us.
        if (!target_) {
            return;
        }
        if (time + kActionTimeEpsilon < starts_[i]) {
            return;
        }
        FiniteTimeAction* action = actions_[i];
        if (finished_[i]) {
            continue;
        }
        if (!started_[i]) {
            started_[i] = 1;
            action->startWithTarget(target_);
        }
        double duration = action->getDuration();
        if (time + kActionTimeEpsilon >= starts_[i] + duration) {
            action->updateTime(duration);
            if (!finished_[i]) {
                finished_[i] = 1;
                action->stop();
            }
        } else {
            action->updateTime(time - starts_[i]);
            return;
        }
    }
}

// --- Spawn ------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return build<Spawn>(actions);
}

Spawn* Spawn::createWithArray(const Array* actions)
{
    return create(fromArray(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    actions_ = adoptAll(actions);
    if (actions_.empty()) {
        return false;
    }
    float longest = 0;
    for (FiniteTimeAction* action : actions_) {
        longest = std::max(longest, action->getDuration());
    }
    started_.assign(actions_.size(), 0);
    finished_.assign(actions_.size(), 0);
    return initWithDuration(longest);
}

Spawn::~Spawn()
{
    releaseAll(actions_);
}

Spawn* Spawn::clone() const
{
    return create(cloneAll(actions_));
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        started_[i] = 1;
        actions_[i]->startWithTarget(target);
    }
}

void Spawn::stop()
{
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (started_[i] && !finished_[i]) {
            finished_[i] = 1;
            actions_[i]->stop();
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
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!target_) {
            return;
        }
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* action = actions_[i];
        double duration = action->getDuration();
        if (time + kActionTimeEpsilon >= duration) {
            action->updateTime(duration);
            if (!finished_[i]) {
                finished_[i] = 1;
                action->stop();
            }
        } else {
            action->updateTime(time);
        }
    }
}

} // namespace engine
