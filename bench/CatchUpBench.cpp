// The large city of the save benchmark (5,000 cells, 1,000 clones) loaded
// after eight hours away, with every cell and clone caught up: the save read
// and applied (Utilities::loadGame), the city screen built over it (the
// world layer makes every cell, draws those in view and runs every cell's
// catch-up: construction, work cycles, arrivals, the tree and event
// timers), then the first frame after it, the first view of the whole city
// (where the cells out of view are drawn), the one-second loop's tick of
// that city at work, and the frame in which its cells' one-second timers
// fire.
//
// The city is the save benchmark's with every clone housed and at work:
// 1,000 clones in the slots of the workplaces and of the residences, every
// workplace in a work cycle long enough to outlast the absence, and an
// Arrival Center with its three pads empty and beds to spare, so the
// absence brings three clones.

#include "BenchDevice.h"
#include "ProfileWindow.h"

#include "../tests/state/SaveCity.h"

#include "city/Terrain.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/BackgroundDisposal.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "shell/MainGameLayer.h"
#include "shell/MainLoopRules.h"
#include "shell/StartLoadingLayer.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kCells = 5000;
constexpr int kClones = 1000;
constexpr double kFrame = 1.0 / 60;
constexpr double kSavedAt = 1'773'489'600.0;
constexpr double kAway = 8 * 3600.0;
// Longer than the absence: every work cycle is still running after it.
constexpr int kWorkCycle = 100000;

std::vector<Terrain*> mainBuildings(SharedData* game, bool residences)
{
    std::vector<Terrain*> cells;
    for (Ref* object : *game->getAllTerrain()) {
        auto* cell = static_cast<Terrain*>(object);
        if (cell->getType() > 0 && cell->isMainCell() && cell->isResidence() == residences &&
            cell->getType() != Terrain::ARRIVAL_CENTER_TYPE) {
            cells.push_back(cell);
        }
    }
    return cells;
}

// Every clone of the save benchmark's city lives in a residence and works
// in a workplace; every building is finished and every workplace working.
void putTheCityToWork(SharedData* game)
{
    const std::vector<Terrain*> workplaces = mainBuildings(game, false);
    const std::vector<Terrain*> residences = mainBuildings(game, true);
    for (Terrain* cell : workplaces) {
        cell->setHumanSlot(Dictionary::create());
        cell->setBuildTime(600.0f);
        cell->setBuildTimeCounter(601.0f);
        cell->setStimulateTimer(kWorkCycle);
        cell->setWorkerSlot(std::max(cell->getWorkerSlot(), 2));
    }
    for (Terrain* cell : residences) {
        cell->setHumanSlot(Dictionary::create());
        cell->setBuildTime(600.0f);
        cell->setBuildTimeCounter(601.0f);
    }
    std::size_t work = 0;
    std::size_t home = 0;
    int workSlot = 0;
    int homeSlot = 0;
    for (Ref* object : *game->getAllHuman()) {
        auto* clone = static_cast<Human*>(object);
        while (work < workplaces.size() && workSlot >= workplaces[work]->getWorkerSlot()) {
            ++work;
            workSlot = 0;
        }
        while (home < residences.size() && homeSlot >= residences[home]->getWorkerSlot()) {
            ++home;
            homeSlot = 0;
        }
        if (work == workplaces.size() || home == residences.size()) {
            std::fprintf(stderr, "CatchUpBench: the city has no room for every clone at work\n");
            std::abort();
        }
        clone->setProfession(3);
        clone->setExpectedProfession(3);
        workplaces[work]->getHumanSlot()->setObject(clone, workSlot++);
        clone->setWorkPlace(workplaces[work]->getLocation());
        residences[home]->getHumanSlot()->setObject(clone, homeSlot++);
        clone->setResidence(residences[home]->getLocation());
    }
    // The Arrival Center: pads empty, the next clone half a minute away.
    Terrain* centre = workplaces.front();
    centre->setType(Terrain::ARRIVAL_CENTER_TYPE);
    centre->setHumanSlot(Dictionary::create());
    centre->setStimulateTimer(0);
    centre->setEventTime(30);
    game->setMarkResidenceSlotArray(Array::create());
}

int arrivalsOnPads(SharedData* game)
{
    int pads = 0;
    for (Ref* object : *game->getAllTerrain()) {
        auto* cell = static_cast<Terrain*>(object);
        if (cell->getType() == Terrain::ARRIVAL_CENTER_TYPE && cell->isMainCell()) {
            for (int pad = Terrain::FIRST_ARRIVAL_PAD; pad <= Terrain::LAST_ARRIVAL_PAD; ++pad) {
                pads += cell->getArrivalPadHuman(pad) ? 1 : 0;
            }
        }
    }
    return pads;
}

int workingCells(SharedData* game)
{
    int working = 0;
    for (Ref* object : *game->getAllTerrain()) {
        working += static_cast<Terrain*>(object)->getStimulateTimer() > 0 ? 1 : 0;
    }
    return working;
}

// The device with the city saved eight hours before the clock's time.
class Device {
public:
    Device()
    {
        StartLoadingLayer::loadSpriteSheets();

        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        savecity::build(game, kCells, kClones);
        putTheCityToWork(game);
        game->setTutorialBOOL(false);
        // A backup of the day is made: the day's copy stays away.
        game->getMiscSaveDictionary()->setObject(Double::create(kSavedAt + kAway),
                                                 MainLoopRules::LASTAUTOSAVEDATE_KEY);
        Utilities::setFirstRun(true);
        AutoreleasePool::current().drain();
        if (!Utilities::saveGame()) {
            std::fprintf(stderr, "CatchUpBench: the city could not be saved\n");
            std::abort();
        }
        SharedData::forceKill();
        AutoreleasePool::current().drain();
    }

    ~Device() { unload(); }

    // Back to the moment the player opens the game, nothing loaded.
    void unload()
    {
        Director* director = Director::getInstance();
        director->purge();
        director->setRenderer(&renderer_);
        director->setDesignResolutionSize(320, 480);
        AutoreleasePool::current().drain();
        SharedData::forceKill();
        AutoreleasePool::current().drain();
        BackgroundDisposal::flush();
        Clock::instance().setWallTime(kSavedAt + kAway);
    }

    // The save loaded and the city screen shown over it, as the loading
    // screen hands over: every cell made, those in view drawn, all caught up.
    bool load()
    {
        using Steady = std::chrono::steady_clock;
        profile::begin();
        const Steady::time_point start = Steady::now();
        if (!Utilities::loadGame("")) {
            profile::end();
            return false;
        }
        const Steady::time_point loaded = Steady::now();
        SharedData* game = SharedData::getInstance();
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        screen_ = MainGameLayer::create();
        scene->addChild(screen_);
        const Steady::time_point built = Steady::now();
        director->step(0);
        // The loop's save (every 30 ticks) is timed by the save benchmark.
        game->setTutorialBOOL(true);
        const Steady::time_point shown = Steady::now();
        profile::end();
        auto ms = [](Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        phases_[0] += ms(loaded - start);
        phases_[1] += ms(built - loaded);
        phases_[2] += ms(shown - built);
        ++loads_;
        return true;
    }

    // Milliseconds on average per load: the save read and applied, the city
    // screen built (the cells in view drawn, every cell caught up), its first step.
    void reportPhases(benchmark::State& state)
    {
        if (loads_ > 0) {
            state.counters["save_ms"] = phases_[0] / loads_;
            state.counters["screen_ms"] = phases_[1] / loads_;
            state.counters["enter_ms"] = phases_[2] / loads_;
        }
        phases_[0] = phases_[1] = phases_[2] = 0;
        loads_ = 0;
    }

    MainGameLayer* screen() const { return screen_; }

private:
    HeadlessRenderer renderer_;
    BenchDevice device_{kSavedAt, "catchup", &renderer_};
    MainGameLayer* screen_ = nullptr;
    double phases_[3] = {0, 0, 0};
    int loads_ = 0;
};

Device& device()
{
    static Device instance;
    return instance;
}

// Three clones came to each Arrival Center while away, and the work cycles
// still run.
bool caughtUp()
{
    SharedData* game = SharedData::getInstance();
    if (arrivalsOnPads(game) >= 3 && workingCells(game) > 0) {
        return true;
    }
    std::fprintf(stderr, "CatchUpBench: %d clones on the pads, %d cells working\n", arrivalsOnPads(game),
                 workingCells(game));
    return false;
}

void BM_LoadAfterEightHoursAway(benchmark::State& state)
{
    Device& d = device();
    for (auto _ : state) {
        state.PauseTiming();
        d.unload();
        state.ResumeTiming();
        if (!d.load()) {
            state.SkipWithError("load failed");
            break;
        }
        state.PauseTiming();
        if (!caughtUp()) {
            state.SkipWithError("the city was not caught up");
            break;
        }
        state.ResumeTiming();
    }
    SharedData* game = SharedData::getInstance();
    d.reportPhases(state);
    state.counters["arrivals"] = arrivalsOnPads(game);
    state.counters["cells"] = static_cast<double>(game->getAllTerrain()->count());
    state.counters["clones"] = static_cast<double>(game->getAllHuman()->count());
    state.counters["working_cells"] = workingCells(game);
}
BENCHMARK(BM_LoadAfterEightHoursAway)->Unit(benchmark::kMillisecond)->Iterations(20);

// The city loaded afresh; false, with the benchmark marked failed, when the
// load fails.
bool freshLoad(Device& d, benchmark::State& state)
{
    d.unload();
    if (!d.load()) {
        state.SkipWithError("load failed");
        return false;
    }
    return true;
}

void BM_FirstFrameAfterTheLoad(benchmark::State& state)
{
    Device& d = device();
    for (auto _ : state) {
        state.PauseTiming();
        if (!freshLoad(d, state)) {
            break;
        }
        state.ResumeTiming();
        Director::getInstance()->step(kFrame);
    }
}
BENCHMARK(BM_FirstFrameAfterTheLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

int cellsWaiting(SharedData* game)
{
    int waiting = 0;
    for (Ref* object : *game->getAllTerrain()) {
        waiting += static_cast<Terrain*>(object)->picturesWaiting() ? 1 : 0;
    }
    return waiting;
}

// The first time the view takes in the whole city after the load (as a
// pinch's zoom does, which shows every cell): the cells out of view at the
// load are drawn then, and the frame is drawn.
void BM_FirstViewOfTheWholeCity(benchmark::State& state)
{
    Device& d = device();
    int drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!freshLoad(d, state)) {
            break;
        }
        Director::getInstance()->step(kFrame);
        drawn = cellsWaiting(SharedData::getInstance());
        state.ResumeTiming();
        SharedData::getInstance()->showAllTerrain();
        Director::getInstance()->step(kFrame);
    }
    state.counters["cells_drawn_late"] = drawn;
}
BENCHMARK(BM_FirstViewOfTheWholeCity)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same view once every cell has been drawn, for comparison: the frame
// of the whole city alone.
void BM_LaterViewOfTheWholeCity(benchmark::State& state)
{
    Device& d = device();
    for (auto _ : state) {
        state.PauseTiming();
        if (!freshLoad(d, state)) {
            break;
        }
        SharedData* game = SharedData::getInstance();
        Director::getInstance()->step(kFrame);
        game->showAllTerrain();
        Director::getInstance()->step(kFrame);
        state.ResumeTiming();
        game->showAllTerrain();
        Director::getInstance()->step(kFrame);
    }
}
BENCHMARK(BM_LaterViewOfTheWholeCity)->Unit(benchmark::kMillisecond)->Iterations(20);

long long workLeft(SharedData* game)
{
    long long left = 0;
    for (Ref* object : *game->getAllTerrain()) {
        left += static_cast<Terrain*>(object)->getStimulateTimer();
    }
    return left;
}

// The city at work a few seconds after the load.
bool loadAndPlay(Device& d, benchmark::State& state)
{
    if (!freshLoad(d, state)) {
        return false;
    }
    for (int i = 0; i < 180; ++i) {
        Director::getInstance()->step(kFrame);
    }
    return true;
}

// One tick of the city screen's one-second loop over that city (the clock
// one second on each time), as MainLoopBench times it for the city at rest.
// Before each, off the clock, every working cell pays its second of income,
// as its own tick does: the loop then shows a balance that has changed.
void BM_MainLoopTickOfTheCityAtWork(benchmark::State& state)
{
    Device& d = device();
    if (!loadAndPlay(d, state)) {
        return;
    }
    std::vector<Terrain*> working;
    for (Ref* object : *SharedData::getInstance()->getAllTerrain()) {
        auto* cell = static_cast<Terrain*>(object);
        if (cell->getStimulateTimer() > 0) {
            working.push_back(cell);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (Terrain* cell : working) {
            cell->calculateIncome(1);
        }
        state.ResumeTiming();
        Clock::instance().advance(1.0);
        d.screen()->MainGameLoop(1.0f);
    }
    state.counters["working_cells"] = workingCells(SharedData::getInstance());
    state.counters["working_clones"] = kClones;
}
BENCHMARK(BM_MainLoopTickOfTheCityAtWork)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The frame in which the cells' one-second timers fire: every workplace's
// tick paying its income and every work cycle counting down (with a coin
// every other second), the trees' reward timers, and the loop's tick.
void BM_FrameWhenTheCityTicks(benchmark::State& state)
{
    Device& d = device();
    if (!loadAndPlay(d, state)) {
        return;
    }
    Director* director = Director::getInstance();
    SharedData* game = SharedData::getInstance();
    // On to the frame just after the timers fired.
    const long long start = workLeft(game);
    for (int i = 0; i < 120 && workLeft(game) == start; ++i) {
        director->step(kFrame);
    }
    const int working = workingCells(game);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 59; ++i) {
            director->step(kFrame);
        }
        const long long left = workLeft(game);
        const double money = game->getMoney();
        state.ResumeTiming();
        director->step(kFrame);
        state.PauseTiming();
        if (left - workLeft(game) != working || game->getMoney() <= money) {
            state.SkipWithError("the work cycles did not tick together");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["working_cells"] = working;
}
BENCHMARK(BM_FrameWhenTheCityTicks)->Unit(benchmark::kMicrosecond)->Iterations(30);

// An ordinary frame of the same city, for comparison.
void BM_OrdinaryFrameOfTheCityAtWork(benchmark::State& state)
{
    Device& d = device();
    if (!loadAndPlay(d, state)) {
        return;
    }
    for (auto _ : state) {
        Director::getInstance()->step(kFrame);
    }
}
BENCHMARK(BM_OrdinaryFrameOfTheCityAtWork)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
