// Scripted play as tests run it: the desktop app headless in virtual time,
// the demo scene for 600 seconds, through the app's own loop.
#include "HeadlessRun.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using headlessrun::Scratch;

// The demo scene: its button is what the scripts tap.
int play(const Scratch& scratch, const std::string& script)
{
    return headlessrun::play(scratch, script, true);
}

// 600 virtual seconds of the demo scene (36,000 frames), a tap now and
// then so the counter's text and its pop run too.
void BM_DemoScene600Seconds(benchmark::State& state)
{
    Scratch scratch;
    std::string script;
    for (int t = 5; t < 600; t += 30) {
        script += std::to_string(t) + " tap 160 100\n";
    }
    // The run really played to the end: every tap landed.
    script += "599 expect-text TAPS: 20\n600 quit\n";
    for (auto _ : state) {
        if (play(scratch, script) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    state.counters["virtual_s"] = 600;
}

// The same with a screenshot every 60 virtual seconds: drawing costs only
// in the frames that are pictured.
void BM_DemoScene600SecondsWithScreenshots(benchmark::State& state)
{
    Scratch scratch;
    std::string script;
    for (int t = 60; t <= 600; t += 60) {
        script += std::to_string(t) + " screenshot " + scratch.path() + "shot.png" + "\n";
    }
    script += "600 quit\n";
    for (auto _ : state) {
        if (play(scratch, script) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
}

BENCHMARK(BM_DemoScene600Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DemoScene600SecondsWithScreenshots)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
