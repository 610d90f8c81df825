// The news bar's scrolling story: a frame of the scene with the story moving
// across it, against the same frame with the story standing still, and the
// start of a story (the draw and the one rendering of its text). A story's
// text is rendered when its label is made and never while it moves; the
// counters give the renders of each label over its whole crossing.

#include "BenchDevice.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "progression/NewsFeedSystem.h"
#include "shell/StartLoadingLayer.h"
#include "state/SharedData.h"
#include "ui/PixelatedLabel.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

class Ticker {
public:
    Ticker()
    {
        Director* director = Director::getInstance();
        director->setFrameSize(640, 960);
        StartLoadingLayer::loadSpriteSheets();
        SharedData::forceKill();
        news_ = SharedData::getInstance()->getNewsFeed();
        scene_ = Scene::create();
        director->runWithScene(scene_);
        director->step(0);
    }
    NewsFeedSystem* news() const { return news_; }
    Scene* scene() const { return scene_; }

    // The next story's label on the scene.
    PixelatedLabel* startStory()
    {
        news_->setCurrentlyShowingNewsFeedToNo();
        auto* label = static_cast<PixelatedLabel*>(news_->createNextNewsFeed());
        scene_->addChild(label, 2, 703);
        return label;
    }

private:
    HeadlessRenderer renderer_;
    BenchDevice device_{1'773'489'600.0, "news", &renderer_};
    NewsFeedSystem* news_ = nullptr;
    Scene* scene_ = nullptr;
};

// One frame with a story crossing; a new story starts (outside the timing)
// when the last one has gone.
void BM_NewsBarFrameScrolling(benchmark::State& state)
{
    Ticker ticker;
    Director* director = Director::getInstance();
    PixelatedLabel* label = ticker.startStory();
    label->retain();
    unsigned int stories = 1;
    unsigned int renders = 0;
    for (auto _ : state) {
        director->step(kFrame);
        if (!label->getParent()) {
            state.PauseTiming();
            renders += label->getRenderCount();
            label->release();
            label = ticker.startStory();
            label->retain();
            ++stories;
            state.ResumeTiming();
        }
    }
    renders += label->getRenderCount();
    label->release();
    state.counters["stories"] = stories;
    state.counters["renders_per_story"] = static_cast<double>(renders) / stories;
}

// The same frame with the story standing still: what the bar costs without
// its move.
void BM_NewsBarFrameStill(benchmark::State& state)
{
    Ticker ticker;
    Director* director = Director::getInstance();
    PixelatedLabel* label = ticker.startStory();
    label->stopAllActions();
    label->setPositionX(160);
    for (auto _ : state) {
        director->step(kFrame);
    }
    state.counters["renders"] = label->getRenderCount();
}

// A story's start: the draw and its label, text rendered once.
void BM_NewsStoryStart(benchmark::State& state)
{
    Ticker ticker;
    for (auto _ : state) {
        PixelatedLabel* label = ticker.startStory();
        benchmark::DoNotOptimize(label);
        state.PauseTiming();
        label->removeFromParentAndCleanup(true);
        AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_NewsBarFrameScrolling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewsBarFrameStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewsStoryStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
