#pragma once

#include "city/Terrain.h"
#include "engine/scene/Node.h"
#include "state/CityClock.h"

// The node a map cell draws on. The cell's one-second timers are the city
// clock's, not actions of this node; the node tells the clock what it told
// its actions: out of the running scene they wait, and cleaned up (the cell
// drawn again, taken from the map, or the city screen gone) they end.
class CellHolder final : public engine::Node {
public:
    // Autoreleased. The cell holds the node; the node only points back.
    static CellHolder* create(Terrain* cell);
    ~CellHolder() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // The cell no longer draws on this node.
    void forgetCell() { cell_ = nullptr; }
    // The cell has started a timer: from now on the clock hears of this
    // node. Most cells of a city (land, roads, trees) never start one, and
    // a city enters the scene a few thousand nodes at once.
    void markTimed() { timed_ = true; }

private:
    explicit CellHolder(Terrain* cell) : cell_(cell) {}
    CityClock* clockOfCell() const;

    Terrain* cell_;
    bool timed_ = false;
};

// The cell's one-second timers, on the city clock.
namespace engine {
class ActionManager;
}

namespace celltimers {

// The action manager as the city clock's frames: the clock steps at the end
// of each of its passes.
CityClock::FrameSource framesOf(engine::ActionManager& manager);

// Starts the timer with the tag: the step once a second while the cell's
// node is in the running scene.
void start(Terrain* cell, int tag, CityClock::Step step, CityClock::Seconds seconds);
void stop(const Terrain* cell, int tag);
void stopAll(const Terrain* cell);
bool has(const Terrain* cell, int tag);
// The tag of the timer of this cell whose step is being called, or 0.
int callingTag(const Terrain* cell);
// Ends the timer whose step is being called.
void stopCalling();

// A clock step that calls the cell's member.
template <void (Terrain::*Member)()>
void call(engine::Ref* owner)
{
    (static_cast<Terrain*>(owner)->*Member)();
}

} // namespace celltimers
