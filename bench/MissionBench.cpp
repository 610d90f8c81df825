// Mission control over the large city of the save benchmark (5,000 cells,
// 1,000 clones) with every animal found, a few of each, and the altar built.
//
// BM_BuildMissionPage: the nine cells of a page judged against the city,
// records only (MissionCellRules::build): a job cell naming no job, Zenium,
// Muzenium and coin cells, an egg, one animal, a tier, any tier and a
// category, with reservations in two other slots to count against.
// BM_OpenMissionControl: the screen built with its slot list and the six
// slots decided, labels drawn through the SDL text backend as in the app.
// BM_OpenMissionPage: the same, then the first slot's page drawn, as a tap
// on its card does.

#include "../tests/state/SaveCity.h"
#include "BenchDevice.h"

#include "city/BuildingTypes.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/HeadlessRenderer.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionCellRules.h"
#include "progression/MissionMenu.h"
#include "progression/MissionSlotRules.h"
#include "progression/MissionSystem.h"
#include "shell/StartLoadingLayer.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

constexpr int kCells = 5000;
constexpr int kClones = 1000;
constexpr int kPageMission = 40;
constexpr int kPageSlot = 4;
const char* const kRequirements[9] = {"J-0", "U-10", "MU2", "M-4", "E-1", "A-25", "T-2", "T-0", "C-Forest"};

class LargeCity {
public:
    LargeCity()
    {
        Director::getInstance()->setFrameSize(640, 960);
        StartLoadingLayer::loadSpriteSheets();
        Random::instance().seed(11);
        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        savecity::build(game, kCells, kClones);
        HeartRewardSystem* hearts = game->getHeartReward();
        const int animals = static_cast<int>(hearts->getAnimalDict()->count() + hearts->getMutantAnimalDict()->count());
        for (int id = 1; id <= animals; ++id) {
            hearts->unlockAnimal(id);
            hearts->setAnimalQuantityBy(1 + id % 5, id);
        }
        // Enough of the asked animal for both reservations and the page.
        hearts->setAnimalQuantityBy(3, 25);
        game->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR);
        game->gainBux(100, false);
        game->gainMuzenium(10);
        game->gainMoney(1e12, false);
        // Seen before: no welcome banners in the way.
        game->getMiscSaveDictionary()->setObject(Integer::create(1), "FirstTimeMissionMenuOpen");
        game->getMiscSaveDictionary()->setObject(Integer::create(1), "FirstTimeMissionInfoOpen");

        MissionSystem* missions = game->getMissionSys();
        record_ = Dictionary::create();
        record_->setObject(String::create("Normal"), "Type");
        record_->setObject(String::create("UU5"), "Reward");
        record_->setObject(String::create("A BENCH MISSION"), "Mission Name");
        for (int i = 1; i <= 9; ++i) {
            record_->setObject(String::create(kRequirements[i - 1]), "Req" + std::to_string(i));
        }
        missions->getZeniumRewardMissionDict()->setObject(record_, std::to_string(kPageMission));
        missions->getMissionShownDict()->setObject(Integer::create(kPageMission), kPageSlot);
        for (int slot : {3, 6}) {
            auto* cells = Dictionary::create();
            cells->setObject(Integer::create(25), 1);
            cells->setObject(Integer::create(30), 2);
            missions->getMarkDict()->setObject(cells, slot);
        }
        // The sheets and the font are loaded once, as they are in play.
        MissionMenu::createPopup(16, true, nullptr);
        AutoreleasePool::current().drain();
    }
    Dictionary* record() const { return record_; }

private:
    HeadlessRenderer renderer_;
    BenchDevice device_{1'773'489'600.0, "mission", &renderer_};
    Dictionary* record_ = nullptr;
};

void BM_BuildMissionPage(benchmark::State& state)
{
    LargeCity city;
    SharedData* game = SharedData::getInstance();
    MissionSystem* missions = game->getMissionSys();
    int met = 0;
    for (auto _ : state) {
        const MissionCellRules::Page page =
            MissionCellRules::build(*game, *missions, kPageSlot, kPageMission, city.record());
        met = page.metCount();
        benchmark::DoNotOptimize(met);
    }
    state.counters["met"] = met;
    // All but the job to splice and the egg to find.
    if (met != 7) {
        state.SkipWithError("the city meets too few cells");
    }
    SharedData::forceKill();
}

void BM_OpenMissionControl(benchmark::State& state)
{
    LargeCity city;
    for (auto _ : state) {
        MissionMenu* menu = MissionMenu::createPopup(16, true, nullptr);
        benchmark::DoNotOptimize(menu);
        state.PauseTiming();
        if (!menu || menu->cardMission(1) < 0) {
            state.SkipWithError("no mission in slot 1");
        }
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    SharedData::forceKill();
}

void BM_OpenMissionPage(benchmark::State& state)
{
    LargeCity city;
    for (auto _ : state) {
        MissionMenu* menu = MissionMenu::createPopup(16, true, nullptr);
        menu->viewMission(kPageSlot);
        benchmark::DoNotOptimize(menu);
        state.PauseTiming();
        if (menu->getScreenState() != MissionMenu::kMissionPage) {
            state.SkipWithError("the page did not open");
        }
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    SharedData::forceKill();
}

} // namespace

BENCHMARK(BM_BuildMissionPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMissionControl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMissionPage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
