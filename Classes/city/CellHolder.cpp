#include "city/CellHolder.h"

#include "city/Terrain.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Director.h"
#include "state/SharedData.h"

namespace {

CityClock& cityClock()
{
    return SharedData::getInstance()->getCityClock();
}

// The clock of the game in play, or null between games: a node let go
// after the game state was killed has no timers left, and must not make a
// new game to ask.
CityClock* clockInPlay()
{
    return SharedData::firstRun ? nullptr : &cityClock();
}

} // namespace

CellHolder* CellHolder::create(Terrain* cell)
{
    auto* node = new CellHolder(cell);
    node->autorelease();
    return node;
}

CityClock* CellHolder::clockOfCell() const
{
    return timed_ && cell_ ? clockInPlay() : nullptr;
}

CellHolder::~CellHolder()
{
    if (CityClock* timers = clockOfCell()) {
        timers->stopAll(cell_);
    }
}

void CellHolder::onEnter()
{
    Node::onEnter();
    if (CityClock* timers = clockOfCell()) {
        timers->resume(cell_);
    }
}

void CellHolder::onExit()
{
    if (CityClock* timers = clockOfCell()) {
        timers->pause(cell_);
    }
    Node::onExit();
}

void CellHolder::cleanup()
{
    if (CityClock* timers = clockOfCell()) {
        timers->stopAll(cell_);
    }
    Node::cleanup();
}

namespace celltimers {

// A timer of the clock is up on the frame an action of one second would be.
static_assert(CityClock::TIME_EPSILON == engine::kActionTimeEpsilon);

CityClock::FrameSource framesOf(engine::ActionManager& manager)
{
    CityClock::FrameSource source;
    source.identity = &manager;
    source.setEndOfPass = [&manager](std::function<void(float)> hook) { manager.setEndOfPass(std::move(hook)); };
    source.isUpdating = [&manager] { return manager.isUpdating(); };
    return source;
}

void start(Terrain* cell, int tag, CityClock::Step step, CityClock::Seconds seconds)
{
    CityClock& timers = cityClock();
    // The frames come from the Director that draws the cell.
    engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
    if (!timers.attachedTo(&actions)) {
        timers.attach(framesOf(actions));
    }
    engine::Node* holder = cell->getHolder();
    if (auto* drawnOn = dynamic_cast<CellHolder*>(holder)) {
        drawnOn->markTimed();
    }
    timers.start(cell, tag, step, seconds, holder && holder->isRunning());
}

void stop(const Terrain* cell, int tag)
{
    cityClock().stop(cell, tag);
}

void stopAll(const Terrain* cell)
{
    cityClock().stopAll(cell);
}

bool has(const Terrain* cell, int tag)
{
    return cityClock().has(cell, tag);
}

int callingTag(const Terrain* cell)
{
    const CityClock& timers = cityClock();
    return timers.callingOwner() == cell ? timers.callingTag() : 0;
}

void stopCalling()
{
    cityClock().stopCalling();
}

} // namespace celltimers
