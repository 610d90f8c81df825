/*
 * Fires an effect once per start: steps and progress updates both end in `update`, which ignores
 * the progress value and calls the subclass's `execute`.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {

template <typename T, typename... Args>
T* make(Args&&... args)
{
    // The autorelease pool owns the result, so a caller that keeps it must retain it.
    auto* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}

} // namespace

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    fired_ = false;
}

void ActionInstant::step(float)
{
    update(1.0f);
}

void ActionInstant::update(float)
{
    if (fired_ || !target_) {
        return;
    }
    // Set before `execute`, so an effect that drives this action again does not fire twice.
    fired_ = true;
    execute();
}

Show* Show::create()
{
    return make<Show>();
}

void Show::execute()
{
    target_->setVisible(true);
}

Hide* Hide::create()
{
    return make<Hide>();
}

void Hide::execute()
{
    target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create()
{
    return make<ToggleVisibility>();
}

void ToggleVisibility::execute()
{
    target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Point& position)
{
    auto* action = make<Place>();
    action->position_ = position;
    return action;
}

void Place::execute()
{
    target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* action = make<RemoveSelf>();
    action->cleanup_ = cleanup;
    return action;
}

void RemoveSelf::execute()
{
    // With cleanup the node drops its actions, this one included, so `target_` may be null
    // afterwards.
    target_->removeFromParentAndCleanup(cleanup_);
}

} // namespace engine
