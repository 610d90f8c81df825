// Opening the jobs gallery with every job of the table found and 1,000
// clones spread over them (a main clone each where there are enough, the
// rest duplicates): building the screen with its first page drawn, which is
// what the player waits for, and the whole gallery with every page drawn,
// which the screen finishes a page a frame after opening. The same for the
// animal gallery with every animal found, the altar built (so the mutant
// page lists them all). Labels are drawn through the SDL text backend, as
// in the app.

#include "BenchDevice.h"

#include "city/BuildingTypes.h"
#include "clones/AnimalGalleryMenu.h"
#include "clones/Human.h"
#include "clones/JobsGalleryMenu.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "progression/HeartRewardSystem.h"
#include "shell/StartLoadingLayer.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace engine;

constexpr int kClones = 1000;

class Collection {
public:
    Collection()
    {
        Director* director = Director::getInstance();
        director->setFrameSize(640, 960);
        StartLoadingLayer::loadSpriteSheets();

        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        const int jobs = static_cast<int>(game->getJobsDictionary()->count());
        game->setAllHuman(Array::create());
        game->jobsUnlockDic->removeAllObjects();
        for (int i = 0; i < kClones; ++i) {
            const int job = 1 + i % jobs;
            Human* clone = Human::create();
            clone->setName("Clone " + std::to_string(i));
            clone->setProfession(job);
            clone->setLevel(1 + i % 3);
            clone->setMale(i % 2 == 0);
            game->getAllHuman()->addObject(clone);
            auto* record = dynamic_cast<JobFound*>(game->jobsUnlockDic->objectForKey(job - 1));
            if (!record) {
                record = JobFound::createWithJobFound(job, i);
                record->setDuplicatedJobArray(Array::create());
                game->jobsUnlockDic->setObject(record, job - 1);
                clone->setJobTypeAmount(1);
            } else {
                record->getDuplicatedJobArray()->addObject(clone);
                clone->setJobTypeAmount(2);
            }
        }
        // Seen before: no welcome banner in the way.
        game->getMiscSaveDictionary()->setObject(Integer::create(1), JobsGalleryMenu::FIRST_OPEN_KEY);
        // Every animal found, a few of each, and the altar built.
        HeartRewardSystem* hearts = game->getHeartReward();
        animals_ = static_cast<int>(hearts->getAnimalDict()->count() + hearts->getMutantAnimalDict()->count());
        for (int id = 1; id <= animals_; ++id) {
            hearts->unlockAnimal(id);
            hearts->setAnimalQuantityBy(id % 7, id);
        }
        game->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR);
        game->getMiscSaveDictionary()->setObject(Integer::create(1), AnimalGalleryMenu::FIRST_OPEN_KEY);
        // The sheets and the font are loaded once, as they are in play.
        JobsGalleryMenu::create();
        AnimalGalleryMenu::create();
        AutoreleasePool::current().drain();
    }
    int animals() const { return animals_; }

private:
    int animals_ = 0;
    HeadlessRenderer renderer_;
    BenchDevice device_{1'773'489'600.0, "gallery", &renderer_};
};

void BM_OpenJobsGalleryFirstPage(benchmark::State& state)
{
    Collection collection;
    int cards = 0;
    for (auto _ : state) {
        JobsGalleryMenu* gallery = JobsGalleryMenu::create();
        benchmark::DoNotOptimize(gallery);
        state.PauseTiming();
        cards = static_cast<int>(gallery->getItems()->count());
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["grid_entries"] = cards;
}

void BM_OpenJobsGalleryEveryPage(benchmark::State& state)
{
    Collection collection;
    for (auto _ : state) {
        JobsGalleryMenu* gallery = JobsGalleryMenu::create();
        gallery->fillAllPages();
        benchmark::DoNotOptimize(gallery);
        state.PauseTiming();
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
}

void BM_OpenAnimalGalleryFirstPage(benchmark::State& state)
{
    Collection collection;
    int entries = 0;
    for (auto _ : state) {
        AnimalGalleryMenu* gallery = AnimalGalleryMenu::create();
        benchmark::DoNotOptimize(gallery);
        state.PauseTiming();
        entries = static_cast<int>(gallery->getItems()->count());
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["grid_entries"] = entries;
    state.counters["animals"] = collection.animals();
}

void BM_OpenAnimalGalleryEveryPage(benchmark::State& state)
{
    Collection collection;
    for (auto _ : state) {
        AnimalGalleryMenu* gallery = AnimalGalleryMenu::create();
        gallery->fillAllPages();
        benchmark::DoNotOptimize(gallery);
        state.PauseTiming();
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_OpenJobsGalleryFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenJobsGalleryEveryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAnimalGalleryFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAnimalGalleryEveryPage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
