#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"

class Terrain;

// A step of a map cell once a second for as long as its holder runs it,
// timed as a one-second delay followed by a call: one small action for the
// whole run instead of a delay and a call made and stepped for every
// second, so that a city of thousands of working or building cells
// allocates nothing when their seconds end. It holds the cell, as a call
// action does.
class CellTimer final : public engine::Action {
public:
    using Step = void (Terrain::*)();
    enum class Seconds {
        // As the delay and call repeated for ever: what a frame leaves over
        // counts towards the next second, and a frame of several seconds
        // steps several times.
        Repeated,
        // As the delay and call made again by each step: the next second
        // starts in the frame after the step, the rest of the frame dropped.
        MadeAgain,
    };

    // Autoreleased, tagged.
    static CellTimer* create(Terrain* cell, Step step, Seconds seconds, int tag);
    ~CellTimer() override;

    CellTimer* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    // Nothing happens until the second is up.
    double quietFor() const override { return PERIOD - engine::kActionTimeEpsilon - elapsed_; }
    void skip(double seconds) override { elapsed_ += seconds; }

    Terrain* getCell() const { return cell_; }
    // The timer whose step is being called, or null.
    static CellTimer* calling() { return calling_; }

private:
    CellTimer(Terrain* cell, Step step, Seconds seconds);
    void callStep();

    static constexpr float PERIOD = 1.0f;
    static inline CellTimer* calling_ = nullptr;
    Terrain* cell_;
    Step step_;
    Seconds seconds_;
    double elapsed_ = 0;
};
