#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Rounding allowance for action times (seconds). Durations are summed from
// float frame times; this keeps "1.5 s" reached on the frame where the sum
// of the frames' dt is 1.5 s.
constexpr double kActionTimeEpsilon = 1e-6;

// An action that takes `duration` seconds. Time counts from the first step
// after the action was started, and that first step's dt counts in full;
// the step that reaches the duration moves the action to its end exactly
// (`update(1)`).
//
// To write a new interval action (frame animation, for instance), derive
// from this class, call `initWithDuration`, capture start state in
// `startWithTarget` (calling the base first), apply progress in `update(t)`
// (t from 0 to 1), restore what needs restoring in `stop`, and return a
// fresh copy from `clone`.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    // Seconds since the start, up to a little past the duration (the
    // frames slept through count).
    float getElapsed() const { return static_cast<float>(getElapsedExact()); }
    double getElapsedExact() const { return elapsed_ + sleptSeconds(); }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // What `quietFrom` allows, short of the end.
    double quietFor() const override;
    void skip(double seconds) override { elapsed_ += seconds; }

    ActionInterval* clone() const override = 0;

protected:
    double elapsed_ = 0;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override { return create(duration_); }
    void update(float) override {}
    void updateTime(double) override {}
    double quietFrom(double localTime) const override { return duration_ - kActionTimeEpsilon - localTime; }
};
using Delay = DelayTime;

} // namespace engine
