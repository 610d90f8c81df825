/*
 * Plays a planned walk on a node, step by step. enterSteps runs the instant steps and stops at the
 * next timed one, noting the walker's position and opacity; step then spends each frame's time
 * from there. Once the cut-off is reached, step leaves the plan and only fades the walker. Both
 * ways end in finish, while quietFor and skip let a wait pass without frames.
 */
#include "city/WalkAction.h"

#include "city/Terrain.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

using WalkerRules::Step;

WalkAction* WalkAction::create(Terrain* cell, WalkerRules::Walk walk)
{
    auto* action = new WalkAction(cell, std::move(walk));
    action->autorelease();
    return action;
}

WalkAction::WalkAction(Terrain* cell, WalkerRules::Walk walk) : cell_(cell), walk_(std::move(walk))
{
    cell_->retain();
}

WalkAction::~WalkAction() { cell_->release(); }

WalkAction* WalkAction::clone() const
{
    // The copy gets the plan but not the progress, so it walks from the first step.
    WalkAction* copy = create(cell_, walk_);
    copy->setTag(getTag());
    return copy;
}

void WalkAction::startWithTarget(engine::Node* target)
{
    // Has to come first, since enterSteps works on target_.
    Action::startWithTarget(target);
    current_ = 0;
    inStep_ = 0;
    elapsed_ = 0;
    cutting_ = false;
    done_ = false;
    enterSteps();
}

void WalkAction::enterSteps()
{
    engine::Node* walker = target_;
    while (walker && current_ < walk_.steps.size()) {
        const Step& now = walk_.steps[current_];
        switch (now.kind) {
        case Step::PAUSE: cell_->callBlockPauseScheduler(walker); break;
        case Step::RESUME: cell_->callBlockResumeScheduler(walker); break;
        case Step::TURN:
        case Step::FACE: walker->setScaleX(now.scaleX); break;
        case Step::WAIT:
        case Step::MOVE:
        case Step::FADE:
            from_ = walker->getPosition();
            fadeFrom_ = walker->getOpacity();
            return;
        }
        ++current_;
    }
}

void WalkAction::finish()
{
    // Set before the call because this action may be gone after it; for the same reason step
    // touches no member once finish returns.
    done_ = true;
    // The cell takes the walker off the map, and this action with it.
    cell_->callBlockRemoveCitizen(target_);
}

void WalkAction::step(float dt)
{
    engine::Node* walker = target_;
    if (!walker || done_) {
        return;
    }
    const double frame = std::max(0.0f, dt);
    elapsed_ += frame;
    if (!cutting_ && elapsed_ + engine::kActionTimeEpsilon >= walk_.cutOff) {
        cutting_ = true;
        // The fade counts from the cut-off itself: at 20.3 s with a cut-off of 20, 0.3 s of it has
        // already passed.
        cutElapsed_ = elapsed_ - walk_.cutOff;
        fadeFrom_ = walker->getOpacity();
    } else if (cutting_) {
        cutElapsed_ += frame;
    }
    if (cutting_) {
        const double t = std::min(1.0, cutElapsed_ / WalkerRules::FADE_SECONDS);
        walker->setOpacity(static_cast<std::uint8_t>(std::lround(fadeFrom_ * (1.0 - t))));
        if (t >= 1.0 - engine::kActionTimeEpsilon) {
            finish();
        }
        return;
    }
    double left = frame;
    while (current_ < walk_.steps.size()) {
        const Step& now = walk_.steps[current_];
        const double length = now.seconds;
        inStep_ += left;
        // Capped at 1 so that a long frame stops a move at its target; a step of no length counts
        // as done.
        const double t = length > 0 ? std::min(1.0, inStep_ / length) : 1.0;
        if (now.kind == Step::MOVE) {
            walker->setPosition(from_ + (now.to - from_) * static_cast<float>(t));
        } else if (now.kind == Step::FADE) {
            walker->setOpacity(static_cast<std::uint8_t>(std::lround(fadeFrom_ * (1.0 - t))));
        }
        // With 1.4 s spent of a 1.5 s step, a 0.2 s frame brings 1.6 and leaves 0.1 for the next.
        if (inStep_ + engine::kActionTimeEpsilon < length) {
            return;
        }
        // The rest of the frame goes to the next step, as a sequence hands it on.
        left = inStep_ - length;
        inStep_ = 0;
        if (now.kind == Step::FADE) {
            finish();
            return;
        }
        ++current_;
        enterSteps();
    }
    finish();
}

double WalkAction::quietFor() const
{
    if (done_ || cutting_ || current_ >= walk_.steps.size() || walk_.steps[current_].kind != Step::WAIT) {
        return 0;
    }
    const double toCut = walk_.cutOff - elapsed_;
    const double toEnd = walk_.steps[current_].seconds - inStep_;
    // With 2 s to the cut-off and 2.5 s of the wait left, this gives just under 2, so neither end
    // is slept through.
    return std::min(toCut, toEnd) - engine::kActionTimeEpsilon;
}

void WalkAction::skip(double seconds)
{
    // Nothing is checked here, so the time must stay within what quietFor gave.
    elapsed_ += seconds;
    inStep_ += seconds;
}
