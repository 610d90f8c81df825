/*
 * Blends a node's x and y scale separately from the values read at the start to the end values.
 * ScaleBy reuses that update and only works out different end values.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (target_) {
        target_->setScaleX(startX_ + (endX_ - startX_) * t);
        target_->setScaleY(startY_ + (endY_ - startY_) * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY)
{
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->factorX_ = factorX;
    action->factorY_ = factorY;
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // The end depends on the start just read by the base call, so repeated runs compound: a factor
    // of 1.5 takes 2 to 3, then 3 to 4.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

} // namespace engine
