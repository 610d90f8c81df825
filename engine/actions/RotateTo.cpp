/*
 * Turns a node by setting start plus a share of the angle on each update. RotateTo works out the
 * shorter direction when it starts; RotateBy uses its angle as given, so 720 makes two full turns.
 */
#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

RotateTo* RotateTo::create(float duration, float angle)
{
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->angle_ = angle;
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the difference is -340, which becomes 20: the node turns on to 370, the same
    // heading as 10, instead of going back.
    delta_ = angle_ - start_;
    if (delta_ > 180) {
        delta_ -= 360;
    }
    if (delta_ < -180) {
        delta_ += 360;
    }
}

void RotateTo::update(float t)
{
    if (target_) {
        target_->setRotation(start_ + delta_ * t);
    }
}

RotateBy* RotateBy::create(float duration, float angle)
{
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->angle_ = angle;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t)
{
    if (target_) {
        target_->setRotation(start_ + angle_ * t);
    }
}

} // namespace engine
