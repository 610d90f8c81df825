#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target)
{
    target_ = target;
    originalTarget_ = target;
}

void Action::stop()
{
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

void FiniteTimeAction::updateTime(double localTime)
{
    if (duration_ <= 0) {
        update(1.0f);
        return;
    }
    double t = localTime / duration_;
    update(static_cast<float>(t < 0 ? 0 : (t > 1 ? 1 : t)));
}

} // namespace engine
