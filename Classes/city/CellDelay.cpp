/*
 * Waits on a cell's behalf, then calls one of its member functions once. The action retains the
 * cell from construction to destruction, so the pointer holds during the wait.
 */
#include "city/CellDelay.h"

#include "city/Terrain.h"

#include <algorithm>

CellDelay* CellDelay::create(Terrain* cell, float seconds, Step step)
{
    auto* delay = new CellDelay(cell, seconds, step);
    delay->autorelease();
    return delay;
}

// A negative wait becomes zero, so the first step makes the call.
CellDelay::CellDelay(Terrain* cell, float seconds, Step step)
    : cell_(cell), step_(step), seconds_(std::max(0.0f, seconds))
{
    cell_->retain();
}

CellDelay::~CellDelay()
{
    cell_->release();
}

CellDelay* CellDelay::clone() const
{
    // The copy gets the full wait, not what is left of it.
    CellDelay* copy = create(cell_, seconds_, step_);
    copy->setTag(getTag());
    return copy;
}

void CellDelay::startWithTarget(engine::Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
    called_ = false;
}

void CellDelay::step(float dt)
{
    if (!target_ || called_) {
        return;
    }
    elapsed_ += std::max(0.0f, dt);
    if (elapsed_ + engine::kActionTimeEpsilon >= seconds_) {
        // Done before the call: the step may stop this action or run
        // another with its tag.
        called_ = true;
        (cell_->*step_)();
    }
}
