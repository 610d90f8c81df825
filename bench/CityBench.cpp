// The large city of the save benchmark (5,000 cells, 1,000 clones) on the
// city screen with its real world layer, headless: an average frame, the
// frame in which the cells' one-second timer chains all fire, a frame after
// a pan (with the culling of the cells out of view), a full frame drawn by
// the SDL software renderer off screen at the desktop window's size,
// picking the cell under a tap, a season change, a frame with the
// fireworks show running, the building popup's page of every building type
// opened, a land expansion, and frames with 200 clones walking the streets.
//
// The one-second loop of the city screen runs in the frames as in play, but
// without its autosave (timed by SaveBench) and without the day's backup.

#include "BenchDevice.h"

#include "../tests/state/SaveCity.h"

#include "city/ExpandTerrainPlist.h"
#include "city/LandExpansionRules.h"
#include "city/Terrain.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/AutoreleasePool.h"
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
#include "shell/GameLayer.h"
#include "shell/MainGameLayer.h"
#include "shell/MainLoopRules.h"
#include "shell/StartLoadingLayer.h"
#include "shell/TouchRules.h"
#include "ui/PopupId.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

// Under callgrind only the timed frames are counted
// (valgrind --tool=callgrind --collect-atstart=no).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GF_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define GF_COLLECT() ((void)0)
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kCells = 5000;
constexpr int kClones = 1000;
constexpr double kFrame = 1.0 / 60;

// The desktop window: 640 x 960 pixels over the 320 x 480 design.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 960;

// The city screen over the large city. With `allBuilding`, every building
// of the city is under construction, so that every building cell runs its
// one-second countdown chain; otherwise the city is the save benchmark's
// (one building in twenty under construction). The builds take long enough
// that none completes while a benchmark runs.
class City {
public:
    City(Renderer* renderer, bool allBuilding) : device_(1'773'489'600.0, "city", renderer)
    {
        Director* director = Director::getInstance();
        director->setFrameSize(kWindowWidth, kWindowHeight);
        StartLoadingLayer::loadSpriteSheets();

        SharedData::forceKill();
        game_ = SharedData::getInstance();
        savecity::build(game_, kCells, kClones);
        for (Ref* object : *game_->getAllTerrain()) {
            auto* cell = static_cast<Terrain*>(object);
            if (cell->getType() > 0 && allBuilding) {
                cell->setBuildTimeCounter(0.0f);
            }
            // Long builds: no construction completes while the benchmark runs.
            if (cell->getBuildTimeCounter() < cell->getBuildTime()) {
                cell->setBuildTime(1.0e6f);
            }
        }
        // A city was made on this device: the world layer rebuilds it
        // instead of laying out the starter city.
        Utilities::setFirstRun(true);
        // Saved just now: no time away to catch up, so the buildings under
        // construction stay so.
        game_->setTimeDiff(static_cast<double>(Clock::instance().nowSeconds()));
        // As in MainLoopBench: the tutorial flag keeps the loop from saving,
        // a backup of today keeps the daily copy away.
        game_->setTutorialBOOL(false);
        game_->getMiscSaveDictionary()->setObject(Double::create(Clock::instance().now()),
                                                  MainLoopRules::LASTAUTOSAVEDATE_KEY);
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        screen_ = MainGameLayer::create();
        scene->addChild(screen_);
        director->step(0);
        game_->setTutorialBOOL(true);
        // The one-off work after a load (a building's land is made buildable
        // a second after its construction art starts) is past.
        for (int i = 0; i < 180; ++i) {
            director->step(kFrame);
        }
        AutoreleasePool::current().drain();
    }


    MainGameLayer* screen() const { return screen_; }
    GameLayer* world() const { return screen_->getGameLayer(); }
    SharedData* game() const { return game_; }

    // Cells whose countdown chain is running.
    int countdowns() const
    {
        int running = 0;
        for (Ref* object : *game_->getAllTerrain()) {
            if (game_->getCityClock().has(object, Terrain::COUNTDOWN_ACTION_TAG)) {
                ++running;
            }
        }
        return running;
    }

    // Seconds of construction done, summed over the city: it grows by one
    // for every countdown that fires.
    double builtSeconds() const
    {
        double sum = 0;
        for (Ref* object : *game_->getAllTerrain()) {
            sum += static_cast<Terrain*>(object)->getBuildTimeCounter();
        }
        return sum;
    }

    int visibleHolders() const
    {
        int visible = 0;
        for (Ref* object : *game_->getAllTerrain()) {
            Node* holder = static_cast<Terrain*>(object)->getHolder();
            visible += holder && holder->isVisible() ? 1 : 0;
        }
        return visible;
    }

private:
    BenchDevice device_;
    SharedData* game_ = nullptr;
    MainGameLayer* screen_ = nullptr;
};

// Steps until the frame in which the countdowns fire has just run.
void stepPastFiring(const City& city)
{
    Director* director = Director::getInstance();
    const double before = city.builtSeconds();
    for (int i = 0; i < 120 && city.builtSeconds() == before; ++i) {
        director->step(kFrame);
    }
}

// An average frame: one in sixty is the one in which the chains fire.
void BM_CityFrame(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, state.range(0) == 1);
    Director* director = Director::getInstance();
    GF_COLLECT();
    for (auto _ : state) {
        director->step(kFrame);
    }
    GF_COLLECT();
    state.counters["countdowns"] = city.countdowns();
    state.counters["visible_cells"] = city.visibleHolders();
}

// The frame in which every countdown chain of the city fires and re-arms.
void BM_CityFrameWhenAllTimersFire(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, state.range(0) == 1);
    Director* director = Director::getInstance();
    const int chains = city.countdowns();
    stepPastFiring(city);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 59; ++i) {
            director->step(kFrame);
        }
        const double before = city.builtSeconds();
        state.ResumeTiming();
        GF_COLLECT();
        director->step(kFrame);
        GF_COLLECT();
        state.PauseTiming();
        const bool together = city.builtSeconds() - before >= chains;
        state.ResumeTiming();
        if (!together) {
            state.SkipWithError("the countdowns did not fire together");
            break;
        }
    }
    state.counters["countdowns"] = chains;
}

// A frame at the end of a pan: the world layer moves and the cells out of
// view are culled, as the touch code does when the finger lifts.
void BM_CityFrameAfterPan(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    Director* director = Director::getInstance();
    GameLayer* world = city.world();
    const Point home = world->getPosition();
    int frame = 0;
    for (auto _ : state) {
        const float offset = static_cast<float>(frame++ % 20) * 12.0f;
        world->setPosition(home + Point(offset, -offset / 2));
        city.game()->updateTerrainVisibilityAccordingTo(world->getScale());
        director->step(kFrame);
    }
    state.counters["visible_cells"] = city.visibleHolders();
}

// A whole frame drawn by the SDL software renderer on an off-screen surface
// of the window's size, at the saved zoom (argument 0) or zoomed out to the
// smallest snap level, 0.5, where the most cells are in view (argument 1).
void BM_CityDraw(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    {
        auto renderer = SdlRenderer::createOffscreen(kWindowWidth, kWindowHeight);
        if (!renderer) {
            state.SkipWithError("no off-screen renderer");
            SDL_Quit();
            return;
        }
        City city(renderer.get(), false);
        if (state.range(0) == 1) {
            city.world()->setScale(0.5f);
            city.game()->updateTerrainVisibilityAccordingTo(0.5f);
        }
        Director* director = Director::getInstance();
        director->step(kFrame); // textures load on the first draw
        for (auto _ : state) {
            director->step(kFrame);
        }
        state.counters["visible_cells"] = city.visibleHolders();
    }
    SDL_Quit();
}

// Picking the cell under a tap, at points spread over the tap band of the
// screen (argument 0), or at a point between the cells where the pick walks
// the whole city and finds nothing (argument 1).
void BM_CityPick(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    std::vector<Point> taps;
    if (state.range(0) == 0) {
        for (int y = 40; y < 400; y += 23) {
            for (int x = 10; x < 320; x += 29) {
                taps.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
        }
    } else {
        // Far above the city's top row: in no cell's diamond.
        taps.push_back(city.world()->convertToWorldSpace(Point(0, 1.0e6f)));
    }
    std::size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        Terrain* cell = city.screen()->terrainAtScreenPoint(taps[next]);
        benchmark::DoNotOptimize(cell);
        hits += cell ? 1 : 0;
        next = (next + 1) % taps.size();
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// A season change redrawing the whole city: winter and back, in turn
// (the snow, the background, every cell's art, the music's restart, the
// winter card's opening).
void BM_SeasonChange(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    int season = city.game()->getCurrentSeason();
    for (auto _ : state) {
        season = season == MainGameLayer::kWinterSeason ? MainGameLayer::kSummerSeason : MainGameLayer::kWinterSeason;
        city.game()->setCurrentSeason(season);
        GF_COLLECT();
        city.screen()->ChangeSeason();
        GF_COLLECT();
        state.PauseTiming();
        Director::getInstance()->step(kFrame);
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(city.game()->getAllTerrain()->count());
}

// The first winter of a session: the same change, with the snow field's
// picture read from its file (the later changes find it cached). Argument
// 0: decoded on the main thread at once; 1: in the background, as the
// desktop window's game does.
void BM_FirstWinter(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    const TextureCache::Decoding decoding = TextureCache::getDecoding();
    TextureCache::setDecoding(state.range(0) == 1 ? TextureCache::Decoding::InBackground
                                                  : TextureCache::Decoding::AtOnce);
    for (auto _ : state) {
        state.PauseTiming();
        city.game()->setCurrentSeason(MainGameLayer::kSummerSeason);
        city.screen()->ChangeSeason();
        TextureCache& textures = TextureCache::getInstance();
        textures.removeTexture(textures.addImage("bg6.png"));
        city.game()->setCurrentSeason(MainGameLayer::kWinterSeason);
        state.ResumeTiming();
        city.screen()->ChangeSeason();
    }
    TextureCache::setDecoding(decoding);
}

// An average frame with the fireworks show running over the city
// (argument 1) and without it (argument 0), over a minute: a whole show.
void BM_CityFrameWithFireworks(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    if (state.range(0) == 1) {
        city.screen()->createFireworkAnimation();
    }
    Director* director = Director::getInstance();
    GF_COLLECT();
    for (auto _ : state) {
        director->step(kFrame);
    }
    GF_COLLECT();
    Node* show = city.screen()->getFireworkNode();
    state.counters["firework_sprites"] = show ? static_cast<double>(show->getChildren().size()) : 0.0;
}

// ---- walkers ----

// The first `count` road cells of the city, each sending a clone out now
// (the walk its own tick would start).
std::vector<Terrain*> startWalkers(City& city, int count)
{
    std::vector<Terrain*> started;
    for (Ref* object : *city.game()->getAllTerrain()) {
        auto* cell = static_cast<Terrain*>(object);
        if (static_cast<int>(started.size()) == count) {
            break;
        }
        if (cell->getRoad() >= 1 && !cell->getIsCitizenWalking() && cell->getHolder()) {
            cell->AddCitizenToMove();
            if (cell->walker()) {
                started.push_back(cell);
            }
        }
    }
    return started;
}

int walkersOut(const City& city)
{
    int out = 0;
    for (Ref* object : *city.game()->getAllTerrain()) {
        out += static_cast<Terrain*>(object)->walker() != nullptr;
    }
    return out;
}

constexpr int kWalkers = 200;

// An average frame of the large city with 200 walkers out (argument 1) and
// with only those its roads and workplaces start themselves (argument 0).
// The 200 are sent again as their walks end, so that the count holds.
void BM_CityFrameWithWalkers(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    Director* director = Director::getInstance();
    const bool walkers = state.range(0) == 1;
    std::vector<Terrain*> sent = walkers ? startWalkers(city, kWalkers) : std::vector<Terrain*>{};
    int frame = 0;
    GF_COLLECT();
    for (auto _ : state) {
        if (walkers && ++frame % 60 == 0) {
            state.PauseTiming();
            for (Terrain* cell : sent) {
                if (!cell->getIsCitizenWalking()) {
                    cell->AddCitizenToMove();
                }
            }
            state.ResumeTiming();
        }
        director->step(kFrame);
    }
    GF_COLLECT();
    state.counters["walkers"] = walkersOut(city);
    state.counters["visible_cells"] = city.visibleHolders();
}

// The frame in which 200 walkers start (argument 0), or end (argument 1):
// their nodes made and their walks set going, or all taken off the map.
void BM_CityFrameWalkersStartOrEnd(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    Director* director = Director::getInstance();
    const bool ending = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) {
            director->step(kFrame);
        }
        std::vector<Terrain*> sent;
        if (ending) {
            sent = startWalkers(city, kWalkers);
            director->step(kFrame);
        }
        state.ResumeTiming();
        GF_COLLECT();
        if (ending) {
            for (Terrain* cell : sent) {
                cell->ResetWalkAnimation();
            }
        } else {
            sent = startWalkers(city, kWalkers);
        }
        director->step(kFrame);
        GF_COLLECT();
        state.PauseTiming();
        if (static_cast<int>(sent.size()) != kWalkers) {
            state.SkipWithError("the city has fewer roads than walkers");
            break;
        }
        for (Terrain* cell : sent) {
            cell->ResetWalkAnimation();
        }
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["walkers"] = kWalkers;
}

BENCHMARK(BM_CityFrameWithWalkers)->Arg(0)->Arg(1)->Iterations(3600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityFrameWalkersStartOrEnd)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SeasonChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstWinter)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityFrameWithFireworks)->Arg(0)->Arg(1)->Iterations(3600)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_CityFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityFrameWhenAllTimersFire)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityFrameAfterPan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityPick)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// ---- the building popup's pages and the land expansion ----

// Opening the building popup's page (popup 5: the switch, the page built
// and its first frame) on a cell of every building type of the tables, and
// on a tree, a decor item and a road, each five times; the worst and the
// median over the types of each type's median are printed against the goal.
void BM_OpenEveryPage(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    Director* director = Director::getInstance();
    SharedData* game = city.game();
    // A finished building of each type; one retyped where the city has none.
    std::map<int, Terrain*> cellOf;
    Terrain* spare = nullptr;
    Terrain* ground = nullptr;
    for (Ref* object : *game->getAllTerrain()) {
        auto* cell = static_cast<Terrain*>(object);
        if (cell->getType() > 0 && cell->isMainCell() && cell->getStatus() == 2) {
            cellOf.emplace(cell->getType(), cell);
            spare = spare ? spare : cell;
        } else if (cell->getType() <= 0 && !ground) {
            ground = cell;
        }
    }
    struct Target {
        std::string name;
        Terrain* cell;
        int type;
    };
    std::vector<Target> targets;
    for (const auto& entry : *game->getBuildingDictionary()) {
        const int type = std::atoi(entry.strKey.c_str());
        if (type <= 0) {
            continue;
        }
        auto found = cellOf.find(type);
        targets.push_back({std::to_string(type), found != cellOf.end() ? found->second : spare, type});
    }
    if (ground) {
        targets.push_back({"tree", ground, -1});
        targets.push_back({"decor", ground, -2});
        targets.push_back({"road", ground, -3});
    }
    auto open = [&](const Target& target) {
        Terrain* cell = target.cell;
        const int type = cell->getType();
        if (target.type > 0) {
            cell->setType(target.type);
        } else {
            cell->setTree(target.type == -1 ? 1 : 0);
            cell->setLandscape(target.type == -2 ? 1 : 0);
            cell->setRoad(target.type == -3 ? 1 : 0);
        }
        game->setLocation(cell->getLocation());
        const auto start = std::chrono::steady_clock::now();
        city.screen()->switchPopupLayers(PopupId::BuildingInfo, nullptr);
        director->step(kFrame);
        const auto end = std::chrono::steady_clock::now();
        city.screen()->forceClosePopupLayer();
        for (int i = 0; i < 30; ++i) {
            director->step(kFrame);
        }
        cell->setType(type);
        cell->setTree(0);
        cell->setLandscape(0);
        cell->setRoad(0);
        AutoreleasePool::current().drain();
        return std::chrono::duration<double, std::milli>(end - start).count();
    };
    std::vector<double> medians;
    std::string worstName;
    double worst = 0;
    for (auto _ : state) {
        medians.clear();
        for (const Target& target : targets) {
            std::vector<double> runs;
            for (int i = 0; i < 5; ++i) {
                runs.push_back(open(target));
            }
            std::sort(runs.begin(), runs.end());
            medians.push_back(runs[runs.size() / 2]);
            if (medians.back() > worst) {
                worst = medians.back();
                worstName = target.name;
            }
        }
    }
    std::vector<double> sorted = medians;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::printf("opening a building page, %zu pages: worst %.2f ms (%s), median %.2f ms; goal <= 5 ms\n",
                medians.size(), worst, worstName.c_str(), median);
    state.counters["pages"] = static_cast<double>(medians.size());
    state.counters["worst_ms"] = worst;
    state.counters["median_ms"] = median;
}

// A land level bought through its rule (price taken, level raised, its
// Zenium granted, the land's recount posted to the screen) and the frame
// that shows it; the level is put back between runs.
void BM_LandExpansion(benchmark::State& state)
{
    HeadlessRenderer renderer;
    City city(&renderer, false);
    Director* director = Director::getInstance();
    SharedData* game = city.game();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    const int level = land->getCurrentUpgradeLevel();
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        land->setCurrentUpgradeLevel(level);
        game->gainMoney(1.0e12, false);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const LandExpansionRules::Bought bought = LandExpansionRules::buy(*game, LandExpansionRules::Currency::Coins);
        director->step(kFrame);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        if (bought.outcome != LandExpansionRules::Purchase::Bought) {
            state.SkipWithError("the land expansion was refused");
        }
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    land->setCurrentUpgradeLevel(level);
    std::sort(runs.begin(), runs.end());
    if (!runs.empty()) {
        std::printf("a land expansion and its frame: median %.3f ms, worst %.3f ms; goal <= 20 ms\n",
                    runs[runs.size() / 2], runs.back());
    }
}

BENCHMARK(BM_OpenEveryPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandExpansion)->Iterations(200)->Unit(benchmark::kMillisecond);

// ---- end of the building popup's pages and the land expansion ----

} // namespace

BENCHMARK_MAIN();
