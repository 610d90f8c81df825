/*
 * Calls a cell's member function every second until the action is stopped, retaining the cell
 * meanwhile. step gathers frame time and callStep makes the call, recording which timer is
 * running.
 */
#include "city/CellTimer.h"

#include "city/Terrain.h"
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <utility>

CellTimer* CellTimer::create(Terrain* cell, Step step, Seconds seconds, int tag)
{
    auto* timer = new CellTimer(cell, step, seconds);
    timer->setTag(tag);
    timer->autorelease();
    return timer;
}

CellTimer::CellTimer(Terrain* cell, Step step, Seconds seconds) : cell_(cell), step_(step), seconds_(seconds)
{
    cell_->retain();
}

CellTimer::~CellTimer()
{
    cell_->release();
}

CellTimer* CellTimer::clone() const
{
    return create(cell_, step_, seconds_, getTag());
}

void CellTimer::startWithTarget(engine::Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void CellTimer::callStep()
{
    // The previous timer is put back afterwards, so calling() stays right when one step sets off
    // another.
    CellTimer* outer = std::exchange(calling_, this);
    (cell_->*step_)();
    calling_ = outer;
}

void CellTimer::step(float dt)
{
    if (!target_) {
        return;
    }
    elapsed_ += std::max(0.0f, dt);
    if (seconds_ == Seconds::MadeAgain) {
        if (elapsed_ + engine::kActionTimeEpsilon >= PERIOD) {
            elapsed_ = 0;
            callStep();
        }
        return;
    }
    // A frame of 2.5 seconds calls twice and leaves 0.5 for the next second; MadeAgain would call
    // once and leave nothing.
    while (target_ && elapsed_ + engine::kActionTimeEpsilon >= PERIOD) {
        callStep();
        if (!target_) {
            return; // stopped by its own step
        }
        const double over = elapsed_ - PERIOD;
        elapsed_ = 0;
        if (over <= engine::kActionTimeEpsilon) {
            break;
        }
        elapsed_ += std::max(0.0f, static_cast<float>(over));
    }
}
