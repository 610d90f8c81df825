// The splicing lab's match rule over the shipped jobs table: the job a pair
// of genes makes, through the formula index, beside the walk over every job
// that the index replaces, and the index's one-off build.

#include "clones/JobFormulaIndex.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "state/SharedData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// The game state with the shipped tables, and the picks to make: every
// formula in both orders, and as many pairs that are no formula.
struct Lab {
    Lab()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gf-bench-XXXXXX").string();
        directory = ::mkdtemp(pattern.data());
        engine::FileUtils::getInstance().setWritablePath(directory);
        engine::FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
        SharedData::forceKill();
        SharedData* game = SharedData::getInstance();
        const int jobs = static_cast<int>(game->getJobsDictionary()->count());
        if (jobs < 300) {
            std::fprintf(stderr, "SpliceBench: the jobs table did not load\n");
            std::abort();
        }
        for (const JobFormulaIndex::Formula& f : JobFormulaIndex::formulas()) {
            if (f.matchable()) {
                picks.emplace_back(f.parent1, f.parent2);
                picks.emplace_back(f.parent2, f.parent1);
            }
        }
        const std::size_t matches = picks.size();
        for (std::size_t i = 0; picks.size() < 2 * matches; ++i) {
            const std::uint64_t spread = (i + 1) * 2654435761u;
            const auto count = static_cast<std::uint64_t>(jobs);
            const int left = 1 + static_cast<int>(spread % count);
            const int right = 1 + static_cast<int>((spread / count) % count);
            if (JobFormulaIndex::jobForPair(left, right) < 0) {
                picks.emplace_back(left, right);
            }
        }
        engine::AutoreleasePool::current().drain();
    }
    ~Lab()
    {
        std::error_code error;
        std::filesystem::remove_all(directory, error);
    }

    std::string directory;
    std::vector<std::pair<int, int>> picks;
};

Lab& lab()
{
    static Lab instance;
    return instance;
}

std::string textOf(engine::Dictionary* record, const char* key)
{
    auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

// One pick through the index, as the lab makes it.
void BM_JobForPair(benchmark::State& state)
{
    const std::vector<std::pair<int, int>>& picks = lab().picks;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& pick = picks[i];
        benchmark::DoNotOptimize(JobFormulaIndex::jobForPair(pick.first, pick.second));
        i = i + 1 == picks.size() ? 0 : i + 1;
    }
    state.counters["picks"] = static_cast<double>(picks.size());
}
BENCHMARK(BM_JobForPair);

// One pick by walking every job and looking its parents' names up, for
// comparison.
void BM_WalkTable(benchmark::State& state)
{
    const std::vector<std::pair<int, int>>& picks = lab().picks;
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* jobs = game->getJobsDictionary();
    const int count = static_cast<int>(jobs->count());
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& pick = picks[i];
        int result = -1;
        for (int job = 1; job <= count && result < 0; ++job) {
            auto* record = engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job)));
            const engine::Point parents =
                game->Return2JobTypeNumber(textOf(record, "Parent 1"), textOf(record, "Parent 2"));
            const int a = static_cast<int>(parents.x);
            const int b = static_cast<int>(parents.y);
            if ((a == pick.first && b == pick.second) || (a == pick.second && b == pick.first)) {
                result = job;
            }
        }
        benchmark::DoNotOptimize(result);
        i = i + 1 == picks.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_WalkTable)->Unit(benchmark::kMicrosecond);

// The index built from the table: the first pick after a table loads.
void BM_BuildIndex(benchmark::State& state)
{
    lab();
    SharedData* game = SharedData::getInstance();
    for (auto _ : state) {
        const JobFormulaIndex index(game->getJobsDictionary(), game->getJobNameArray());
        benchmark::DoNotOptimize(index.find(1, 2));
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
