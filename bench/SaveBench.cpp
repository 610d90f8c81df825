// Saving and loading a large city end to end: Utilities::saveGame (save map,
// XML, scramble, atomic write), the main thread's share of the autosave
// written off it, and the local load (read, unscramble, parse, apply), with
// the resident memory of the loaded city.

#include "SavedLargeCity.h"
#include "../tests/state/SaveCity.h"

#include "city/Terrain.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/BackgroundDisposal.h"
#include "engine/base/Clock.h"
#include "engine/base/Parallel.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "state/Constants.h"
#include "state/EncryptXOR.h"
#include "state/Plist.h"
#include "state/SavedFields.h"
#include "state/SerializedObjectsTracker.h"
#include "state/Utilities.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {


double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The game's set-up once: resources, a writable directory of its own, the
// design resolution, and the large city saved.
struct City : benchcity::SavedLargeCity {
    City() : SavedLargeCity("SaveBench") {}
    double fileBytes() const { return static_cast<double>(std::filesystem::file_size(constants::savePath())); }
};

// Saves and loads are seconds apart in the game, so the worker has freed the
// last save map or parsed save before the next one starts: wait for it
// outside the timed part, rather than time two saves' work at once. With an
// argument, also that many milliseconds of idle, as between a game's saves:
// the caches are no longer warm from the last run.
void settle(benchmark::State& state)
{
    state.PauseTiming();
    engine::BackgroundDisposal::flush();
    if (state.range(0) > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    }
    state.ResumeTiming();
}

City& city()
{
    static City instance;
    return instance;
}

void BM_SaveGame(benchmark::State& state)
{
    City& c = city();
    for (auto _ : state) {
        if (!Utilities::saveGame()) {
            state.SkipWithError("save failed");
            break;
        }
        engine::AutoreleasePool::current().drain();
        settle(state);
    }
    state.counters["cells"] = static_cast<double>(SharedData::getInstance()->getAllTerrain()->count());
    state.counters["clones"] = static_cast<double>(SharedData::getInstance()->getAllHuman()->count());
    state.counters["file_MB"] = c.fileBytes() / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveGame)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveGame)->Arg(250)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// The main thread's share of the loop's autosave: the state of the tick
// captured and the worker started. The text, scramble, sync and swap run on
// the worker; it is waited for off the clock, as the frames after the save
// would, with the same settling as the save above.
void BM_AutosaveMainThread(benchmark::State& state)
{
    City& c = city();
    for (auto _ : state) {
        if (!Utilities::saveGameInBackground({})) {
            state.SkipWithError("save not started");
            break;
        }
        state.PauseTiming();
        const bool written = Utilities::lastSaveSucceeded(); // waits for the worker
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("save failed");
            break;
        }
        settle(state);
    }
    state.counters["file_MB"] = c.fileBytes() / (1024.0 * 1024.0);
}
BENCHMARK(BM_AutosaveMainThread)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AutosaveMainThread)->Arg(250)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// The phases of a save, to see where its time goes. A save captures its
// cells and clones and writes them straight from their field tables
// (phase 2); phases 0 and 1 are the same work through the whole tree of
// toMap, for comparison.
void BM_SavePhases(benchmark::State& state)
{
    city();
    const int phase = static_cast<int>(state.range(0));
    SharedData* game = SharedData::getInstance();
    const PlistDictionary map = game->toMap();
    std::vector<char> text;
    Plist::writePlistXML(text, map, Plist::kSavePrecision);
    const std::vector<char> bytes =
        EncryptXOR::encryptXOR(text.data(), SharedData::encryptionKey, static_cast<unsigned int>(text.size()));
    const std::string path = constants::writablePath() + "phase-save";
    std::vector<char> out;
    for (auto _ : state) {
        switch (phase) {
        case 0: {
            PlistDictionary made = game->toMap();
            benchmark::DoNotOptimize(made);
            // Freed off the clock: the save hands the map to the worker.
            state.PauseTiming();
            PlistDictionary().swap(made);
            engine::AutoreleasePool::current().drain();
            state.ResumeTiming();
            break;
        }
        case 1:
            Plist::writePlistXML(out, map, Plist::kSavePrecision);
            benchmark::DoNotOptimize(out.data());
            break;
        case 2:
            Plist::writePlistXML(out, game->toMapForWriting(), Plist::kSavePrecision);
            benchmark::DoNotOptimize(out.data());
            break;
        case 3: {
            state.PauseTiming();
            std::vector<char> scratch = text;
            state.ResumeTiming();
            EncryptXOR::scrambleInPlace(scratch, SharedData::encryptionKey);
            benchmark::DoNotOptimize(scratch.data());
            break;
        }
        case 4:
            engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size(),
                                                   engine::FileUtils::Replaced::KeptAsSpare);
            break;
        case 5: {
            PlistDictionary taken = game->toMapForWriting();
            benchmark::DoNotOptimize(taken);
            state.PauseTiming();
            PlistDictionary().swap(taken);
            state.ResumeTiming();
            break;
        }
        default: {
            PlistCapturedValue cells = Terrain::captureAll(game->getAllTerrain());
            benchmark::DoNotOptimize(cells);
            state.PauseTiming();
            cells.reset();
            state.ResumeTiming();
            break;
        }
        }
    }
    static const char* const names[] = {"toMap",        "XML of the tree", "captured, XML", "scramble",
                                        "atomic write", "capture",         "capture of the cells"};
    state.SetLabel(names[phase]);
}
BENCHMARK(BM_SavePhases)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Utilities::loadGame as the start-up runs it: reset to a new game (its
// tables), then read, unscramble, parse and apply the save.
void BM_LoadGame(benchmark::State& state)
{
    City& c = city();
    for (auto _ : state) {
        if (!Utilities::loadGame("")) {
            state.SkipWithError("load failed");
            break;
        }
        engine::AutoreleasePool::current().drain();
        settle(state);
    }
    state.counters["cells"] = static_cast<double>(SharedData::getInstance()->getAllTerrain()->count());
    state.counters["file_MB"] = c.fileBytes() / (1024.0 * 1024.0);
    state.counters["RSS_MB"] = residentMegabytes();
}
BENCHMARK(BM_LoadGame)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadGame)->Arg(250)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// The save file alone onto a state already reset (the new game's tables are
// read before the timer runs).
void BM_LoadSaveFile(benchmark::State& state)
{
    city();
    const std::string path = constants::savePath();
    for (auto _ : state) {
        state.PauseTiming();
        engine::BackgroundDisposal::flush();
        SharedData::forceKill();
        SharedData::getInstance();
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
        if (!SharedData::getInstance()->loadSharedDataFromFile(path.c_str())) {
            state.SkipWithError("load failed");
            break;
        }
    }
    state.counters["RSS_MB"] = residentMegabytes();
}
BENCHMARK(BM_LoadSaveFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The phases of a load, to see where its time goes: the file read,
// unscrambled and parsed into the save map (on every thread, then on one),
// and that map applied to a state already reset. Trees are freed off the
// clock, as the load hands them to the worker.
void BM_LoadPhases(benchmark::State& state)
{
    city();
    const int phase = static_cast<int>(state.range(0));
    const std::string path = constants::savePath();
    if (phase == 1) {
        engine::parallel::setMaxParts(1);
    }
    const PlistDictionary saved = SharedData::decryptToMap(path.c_str());
    for (auto _ : state) {
        if (phase < 2) {
            PlistDictionary map = SharedData::decryptToMap(path.c_str());
            benchmark::DoNotOptimize(map);
            state.PauseTiming();
            PlistDictionary().swap(map);
            state.ResumeTiming();
            continue;
        }
        state.PauseTiming();
        PlistDictionary map = saved;
        SharedData::forceKill();
        SharedData::getInstance();
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
        SharedData::getInstance()->fromMap(map);
        state.PauseTiming();
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        PlistDictionary().swap(map);
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    engine::parallel::setMaxParts(8);
    static const char* const names[] = {"read and parse", "read and parse, one thread", "applied"};
    state.SetLabel(names[phase]);
}
BENCHMARK(BM_LoadPhases)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
