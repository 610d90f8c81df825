#include "city/CellHolder.h"

#include "city/Terrain.h"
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

void start(Terrain* cell, int tag, CityClock::Step step, CityClock::Seconds seconds)
{
    CityClock& timers = cityClock();
    // The frames come from the Director that draws the cell.
    timers.attach(engine::Director::getInstance()->getActionManager());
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
