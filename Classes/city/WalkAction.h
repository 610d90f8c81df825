#pragma once

#include "city/WalkerRules.h"
#include "engine/actions/Action.h"

class Terrain;

// A walker's whole walk as one action on the walker: its steps in turn (the
// waits, the legs' pauses and resumes, the turns, the moves and the fade),
// and its cut-off, after which it fades out from wherever it is. A city
// with two hundred walkers starts each with one action rather than a
// sequence of forty, and a wait sleeps through its frames. The end of
// either removes the walker through the cell, which it holds.
class WalkAction final : public engine::Action {
public:
    // Autoreleased.
    static WalkAction* create(Terrain* cell, WalkerRules::Walk walk);
    ~WalkAction() override;

    WalkAction* clone() const override;
    bool isDone() const override { return done_; }
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    double quietFor() const override;
    void skip(double seconds) override;

private:
    WalkAction(Terrain* cell, WalkerRules::Walk walk);
    // Runs the steps that take no time from the current one on, and starts
    // the next timed one.
    void enterSteps();
    void finish();

    Terrain* cell_;
    WalkerRules::Walk walk_;
    std::size_t current_ = 0;
    // Time into the current step, and into the walk.
    double inStep_ = 0;
    double elapsed_ = 0;
    engine::Point from_;
    std::uint8_t fadeFrom_ = 255;
    bool cutting_ = false;
    double cutElapsed_ = 0;
    bool done_ = false;
};
