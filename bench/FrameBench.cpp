// One frame of a large scene: 10,000 nodes, half of them bobbing forever,
// half running a one-second timer chain that re-arms itself (the way the
// map cells run their timers).
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

void arm(Node* node, long* fired)
{
    node->runAction(Sequence::create(DelayTime::create(1.0f), CallFuncN::create([fired](Node* n) {
                                         ++*fired;
                                         arm(n, fired);
                                     })));
}

// Builds the scene and lets every chain fire once; returns after the frame
// in which the chains fired.
Scene* buildScene(long* fired)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    const int nodes = 10'000;
    for (int i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 100) * 3, static_cast<float>(i / 100) * 4);
        scene->addChild(node, i % 7);
        if (i % 2 == 0) {
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.3f, Point(0, -10)), MoveBy::create(0.3f, Point(0, 10)))));
        } else {
            arm(node, fired);
        }
    }
    director->runWithScene(scene);
    director->step(0); // the scene enters
    for (int i = 0; i < 60; ++i) {
        director->step(1.0 / 60);
    }
    return scene;
}

void setUp(HeadlessRenderer& renderer)
{
    Clock::instance().useVirtualTime(1'700'000'000.0);
    Director::getInstance()->purge();
    Director::getInstance()->setRenderer(&renderer);
}

// An average frame (one in sixty is a frame in which all chains fire).
void BM_FrameStep(benchmark::State& state)
{
    HeadlessRenderer renderer;
    setUp(renderer);
    Director* director = Director::getInstance();
    long fired = 0;
    buildScene(&fired);
    for (auto _ : state) {
        director->step(1.0 / 60);
    }
    state.counters["callbacks"] = static_cast<double>(fired);
    director->purge();
    AutoreleasePool::current().drain();
}

// The worst frame: the one in which all 5,000 chains fire and re-arm.
void BM_FrameStepWhenAllTimersFire(benchmark::State& state)
{
    HeadlessRenderer renderer;
    setUp(renderer);
    Director* director = Director::getInstance();
    long fired = 0;
    buildScene(&fired);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 59; ++i) {
            director->step(1.0 / 60);
        }
        long before = fired;
        state.ResumeTiming();
        director->step(1.0 / 60);
        state.PauseTiming();
        if (fired - before != 5000) {
            state.SkipWithError("the chains did not fire together");
        }
        state.ResumeTiming();
    }
    director->purge();
    AutoreleasePool::current().drain();
}

BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStepWhenAllTimersFire)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
