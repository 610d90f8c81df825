// The achievements over the large city of the save benchmark (5,000 cells,
// 1,000 clones), records only, without a screen.
//
// BM_CheckCondition: one progress step, `checkCondition(id, value)`.
// Argument 0: a locked achievement with a fixed target (50, the arcade's
// hundred spins), its percent stored again each time. 1: an animal tier's
// achievement (10), whose target is asked of the heart system. 2: an
// achievement already unlocked, which is only looked up.
// BM_FullRecount: `updateAchievement()`, the gallery's recount of all 77
// from the city. Argument 0: from no progress (every achievement stored for
// the first time, the unlocks announced); 1: again at once, as a second
// opening of the gallery finds it (the unlocked ones only looked up).

#include "../tests/state/SaveCity.h"
#include "ProfileWindow.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/services/FileUtils.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kCells = 5000;
constexpr int kClones = 1000;

AchievementSystem* largeCity()
{
    engine::Clock::instance().useVirtualTime(1'773'489'600.0);
    engine::Random::instance().seed(11);
    engine::FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
    SharedData::forceKill();
    SharedData* game = SharedData::getInstance();
    savecity::build(game, kCells, kClones);
    game->updateJobPageAmount();
    // No frames run here: every recount is its own.
    AchievementSystem::setFrameCounter(nullptr);
    return game->getAchievementSys();
}

void finish()
{
    engine::AutoreleasePool::current().drain();
    SharedData::forceKill();
}

void BM_CheckCondition(benchmark::State& state)
{
    AchievementSystem* achievements = largeCity();
    const int kind = static_cast<int>(state.range(0));
    const int id = kind == 1 ? 10 : 50;
    if (kind == 2) {
        achievements->checkCondition(id, 100);
    }
    // Values below the target, so that the achievement stays locked.
    const int below = std::max(1, achievements->targetOf(id));
    int value = 0;
    profile::begin();
    for (auto _ : state) {
        achievements->checkCondition(id, kind == 2 ? 100 : value);
        value = (value + 1) % below;
    }
    profile::end();
    if (achievements->isAchievementUnlock(id) != (kind == 2)) {
        state.SkipWithError("the achievement's state changed");
    }
    finish();
}
BENCHMARK(BM_CheckCondition)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

void BM_FullRecount(benchmark::State& state)
{
    AchievementSystem* achievements = largeCity();
    const bool again = state.range(0) == 1;
    achievements->updateAchievement();
    profile::begin();
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            profile::end();
            achievements->resetAchievement();
            achievements->getRewardClaimDict()->removeAllObjects();
            engine::AutoreleasePool::current().drain();
            profile::begin();
            state.ResumeTiming();
        }
        achievements->updateAchievement();
    }
    profile::end();
    state.counters["stored"] = static_cast<double>(achievements->getAchievementProgressDict()->count());
    if (achievements->getAchievementProgressDict()->count() < 40) {
        state.SkipWithError("the recount stored too little");
    }
    finish();
}
BENCHMARK(BM_FullRecount)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
