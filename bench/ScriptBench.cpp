// Scripted play as tests run it: the desktop app headless in virtual time,
// the demo scene for 600 seconds, through the app's own loop.
#include "AppOptions.h"
#include "DesktopApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder for the run's data and script, removed afterwards.
class Scratch {
public:
    Scratch()
    {
        path_ = fs::temp_directory_path() / ("gf-scriptbench-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path_ / name) << text;
        return (path_ / name).string();
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

int play(const Scratch& scratch, const std::string& script)
{
    app::AppOptions o;
    o.headless = true;
    o.resourcesDir = GF_RESOURCES_DIR;
    o.dataDir = scratch.path("data");
    o.scriptFile = scratch.write("script.txt", script);
    o.clockEpoch = 1'700'000'000.0;
    o.seed = 7;
    o.demo = true; // the demo scene: its button is what the script taps
    return app::runDesktopApp(o, "glimmerfolk");
}

void setUpSdl()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// 600 virtual seconds of the demo scene (36,000 frames), a tap now and
// then so the counter's text and its pop run too.
void BM_DemoScene600Seconds(benchmark::State& state)
{
    setUpSdl();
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
    setUpSdl();
    Scratch scratch;
    std::string script;
    for (int t = 60; t <= 600; t += 60) {
        script += std::to_string(t) + " screenshot " + scratch.path("shot.png") + "\n";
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
