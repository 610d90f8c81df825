/*
 * Moves a node in a straight line by setting start plus delta times progress, so rounding does not
 * build up from frame to frame. MoveTo only derives the delta and leaves the updates to MoveBy.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta)
{
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t)
{
    if (target_) {
        target_->setPosition(start_ + delta_ * t);
    }
}

MoveTo* MoveTo::create(float duration, const Point& position)
{
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Needs the start_ just read by the base call: from x = 10 to x = 30 gives a delta of 20.
    delta_ = end_ - start_;
}

} // namespace engine
