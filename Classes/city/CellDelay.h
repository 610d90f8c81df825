#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"

class Terrain;

// A wait of some seconds, then one call of a map cell's step, timed as a
// delay followed by a call: one small action instead of a sequence of a
// delay and a call, for the thousands of trees and roads whose ambience and
// reward timers wait so. It holds the cell, as a call action does.
class CellDelay final : public engine::Action {
public:
    using Step = void (Terrain::*)();

    // Autoreleased.
    static CellDelay* create(Terrain* cell, float seconds, Step step);
    ~CellDelay() override;

    CellDelay* clone() const override;
    bool isDone() const override { return called_; }
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    // Nothing happens until the wait is over.
    double quietFor() const override
    {
        return called_ ? 0 : seconds_ - engine::kActionTimeEpsilon - elapsed_;
    }
    void skip(double seconds) override { elapsed_ += seconds; }

    float getDuration() const { return seconds_; }

private:
    CellDelay(Terrain* cell, float seconds, Step step);

    Terrain* cell_;
    Step step_;
    float seconds_;
    double elapsed_ = 0;
    bool called_ = false;
};
