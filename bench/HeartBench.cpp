// The heart timer's share of the city's one-second tick over the large city
// of the save benchmark (5,000 cells, 1,000 clones): `HeartRewardSystem::
// update(1)` as the tick calls it, and the spawn a due tick makes. The
// records only, without a screen: the icon of a spawned heart is not drawn
// (the cells have no drawn node), which is the city screen's part.
//
// BM_HeartTimerTick, argument 0: residents at work, so a heart spawns every
// 25 to 79 ticks; it is collected at once, outside the timing, as a player
// would collect it, and the average is over the waiting and the spawning
// ticks. Argument 1: no resident at work, so every third tick looks for a
// residence and finds none.
// Argument 2: a heart up and left there, so each tick only sees that its
// home still stands.
// BM_HeartSpawn: one spawn alone, the tick on which a heart comes.

#include "../tests/state/SaveCity.h"
#include "ProfileWindow.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/services/FileUtils.h"
#include "progression/HeartRewardSystem.h"
#include "state/SharedData.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCells = 5000;
constexpr int kClones = 1000;

HeartRewardSystem* largeCity(bool residentsWork)
{
    engine::Clock::instance().useVirtualTime(1'773'489'600.0);
    engine::Random::instance().seed(11);
    engine::FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
    SharedData::forceKill();
    SharedData* game = SharedData::getInstance();
    savecity::build(game, kCells, kClones);
    game->setTutorialBOOL(false);
    if (!residentsWork) {
        for (engine::Ref* object : *game->getAllHuman()) {
            engine::dynamicCast<Human>(object)->setProfession(0);
        }
    }
    HeartRewardSystem* hearts = game->getHeartReward();
    hearts->unlockHeartReward();
    return hearts;
}

void finish()
{
    engine::AutoreleasePool::current().drain();
    SharedData::forceKill();
}

void BM_HeartTimerTick(benchmark::State& state)
{
    HeartRewardSystem* hearts = largeCity(state.range(0) != 1);
    const bool leftUp = state.range(0) == 2;
    if (leftUp && !hearts->spawnHeart()) {
        state.SkipWithError("no residence takes a heart");
    }
    long spawns = 0;
    profile::begin();
    for (auto _ : state) {
        hearts->update(1.0f);
        if (!leftUp && hearts->isHeartActive()) {
            state.PauseTiming();
            profile::end();
            hearts->collectHeart();
            ++spawns;
            profile::begin();
            state.ResumeTiming();
        }
    }
    profile::end();
    state.counters["spawns"] = static_cast<double>(spawns);
    finish();
}
BENCHMARK(BM_HeartTimerTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_HeartSpawn(benchmark::State& state)
{
    HeartRewardSystem* hearts = largeCity(true);
    for (auto _ : state) {
        const bool spawned = hearts->spawnHeart();
        state.PauseTiming();
        if (!spawned) {
            state.SkipWithError("no residence takes a heart");
            break;
        }
        hearts->collectHeart();
        state.ResumeTiming();
    }
    finish();
}
BENCHMARK(BM_HeartSpawn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
