// Launch to the city screen through the real app, headless: the splash, the
// loading screen and the fade played in virtual time, CONTINUE and OK
// tapped as soon as the saved city has loaded. Once for a fresh device (a
// new game) and once for the large city of the save benchmark.

#include "../tests/state/SaveCity.h"

#include "HeadlessRun.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "state/Utilities.h"

#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using headlessrun::Scratch;

int play(const Scratch& scratch, const std::string& script)
{
    // The design size itself: no "2x" art.
    return headlessrun::play(scratch, script, false, 320, 480);
}

// Terms accepted, English chosen and, with `cells`, a city of that size
// saved after its tutorial, in the folder `data` (ending in '/').
void prepareData(const std::string& data, int cells, int clones)
{
    // A fresh device each time: the run before left its city behind.
    fs::remove_all(data);
    fs::create_directories(data);
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
    files.setWritablePath(data);
    engine::UserDefault::purgeSharedUserDefault();
    engine::UserDefault::getInstance().setStringForKey("languageFileName", "en.mo");
    engine::UserDefault::getInstance().flush();
    Utilities::createFile(data + "termsAccepted");
    if (cells > 0) {
        SharedData::forceKill();
        savecity::build(SharedData::getInstance(), cells, clones);
        SharedData::getInstance()->setTutorialBOOL(false);
        engine::AutoreleasePool::current().drain();
        if (!Utilities::saveGame()) {
            std::fprintf(stderr, "LaunchBench: the city could not be saved\n");
            std::abort();
        }
        Utilities::setFirstRun(true);
    }
    SharedData::forceKill();
    engine::UserDefault::purgeSharedUserDefault();
    engine::AutoreleasePool::current().drain();
}

void prepare(const Scratch& scratch, int cells, int clones)
{
    prepareData(scratch.path() + "data/", cells, clones);
}

// The loading screen opens at 6.0 s and has loaded the city 1.5 s after
// its session check; the fade into the city takes 1.0 s.
// With `playSeconds`, the city screen then plays that many virtual seconds
// (its one-second loop, its autosaves every 30) before the scene is dumped.
void launch(benchmark::State& state, const char* choice, int cells, int clones, double playSeconds = 0)
{
    Scratch scratch;
    const std::string city = scratch.path() + "city.json";
    std::string script = "7.7 tap-text ";
    script += choice;
    script += "\n7.8 tap-text OK\n";
    script += std::to_string(9.0 + playSeconds) + " dump " + city + "\n";
    script += std::to_string(9.1 + playSeconds) + " quit\n";
    for (auto _ : state) {
        state.PauseTiming();
        prepare(scratch, cells, clones);
        fs::remove(city);
        state.ResumeTiming();
        if (play(scratch, script) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.PauseTiming();
        std::ifstream in(city);
        const std::string tree((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (tree.find("\"MainGameScene\"") == std::string::npos) {
            state.SkipWithError("the city screen did not show");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["virtual_s"] = 9.1 + playSeconds;
}

void BM_LaunchNewGame(benchmark::State& state)
{
    launch(state, "NEW GAME", 0, 0);
}

// Quitting from the city saves it: that save is part of this figure.
void BM_LaunchLargeCity(benchmark::State& state)
{
    launch(state, "CONTINUE", 5000, 1000);
}

// A new game, then 600 virtual seconds on its city screen (36,000 frames):
// less BM_LaunchNewGame, the figure of ten minutes of play.
void BM_NewGamePlays600Seconds(benchmark::State& state)
{
    launch(state, "NEW GAME", 0, 0, 600);
}

BENCHMARK(BM_LaunchNewGame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NewGamePlays600Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LaunchLargeCity)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// `LaunchBench --write-large-city DIR` only leaves the large city's device
// in DIR, saved at the clock the app is then started at (--clock
// 1700000000), so the launch can be timed from outside on the app itself.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-large-city") {
        engine::Clock::instance().useVirtualTime(1'700'000'000.0);
        std::string data = argv[2];
        std::error_code error;
        if (fs::exists(data, error) && !fs::is_empty(data, error)) {
            std::fprintf(stderr, "LaunchBench: %s is not empty; give a new folder\n", data.c_str());
            return 2;
        }
        if (data.empty() || data.back() != '/') {
            data += '/';
        }
        prepareData(data, 5000, 1000);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
