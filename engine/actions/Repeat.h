#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action `times` times in a row; the action is restarted for each
// round (so relative actions such as MoveBy add up). Overshoot carries
// over between rounds, so the count is exact however frames fall.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;

    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned int getTimes() const { return times_; }
    // Rounds completed since the start.
    unsigned int getCompletedRounds() const { return completed_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned int times_ = 0;
    unsigned int completed_ = 0;
    bool innerRunning_ = false;
};

// Runs an interval action again and again until stopped; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // The round's quiet time: a sleep never passes the end of a round.
    double quietFor() const override { return inner_->quietFor(); }
    void skip(double seconds) override { inner_->skip(seconds); }

    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

} // namespace engine
