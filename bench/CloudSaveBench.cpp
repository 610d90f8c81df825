// The main thread's work in the frames of a cloud save of the large city:
// starting the upload (the values the header needs, the worker started)
// and taking its answer, against a loopback server of the bench's own that
// reads the whole request and accepts it. The worker reads the 5.3 MB save,
// checks that it reads, encodes it and posts it; the frames between start
// and answer run no cloud code at all. Also the worker's whole time, for
// comparison.

#include "SavedLargeCity.h"
#include "../tests/engine/LoopbackServer.h"
#include "../tests/state/SaveCity.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "online/ServerSaveSystem.h"
#include "platform/desktop/DesktopHost.h"
#include "state/Utilities.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {


struct City : benchcity::SavedLargeCity {
    City() : SavedLargeCity("CloudSaveBench")
    {
        server = std::make_unique<LoopbackServer>(
            "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"_id\":\"1\"}");
        ServerSaveSystem::useServer("127.0.0.1:" + std::to_string(server->port()));
        ServerSaveSystem::setSessionToken("bench");
    }
    ~City()
    {
        ServerSaveSystem::instance()->finishCloudSave();
        server.reset();
    }

    std::unique_ptr<LoopbackServer> server;
};

City& city()
{
    static City instance;
    return instance;
}

using Clock = std::chrono::steady_clock;

void BM_CloudSaveMainThread(benchmark::State& state)
{
    city();
    ServerSaveSystem* cloud = ServerSaveSystem::instance();
    double startMs = 0;
    double answerMs = 0;
    double workerMs = 0;
    double worstFrameMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        cloud->savetoDBWithUID("bench-player");
        const auto t1 = Clock::now();
        // The frames in between: only the queue is looked at, as a frame does.
        state.PauseTiming();
        while (cloud->isSaving() && engine::MainThreadQueue::instance().empty()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto t2 = Clock::now();
        state.ResumeTiming();
        engine::MainThreadQueue::instance().runPending();
        const auto t3 = Clock::now();
        const double start = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double answer = std::chrono::duration<double, std::milli>(t3 - t2).count();
        startMs += start;
        answerMs += answer;
        workerMs += std::chrono::duration<double, std::milli>(t2 - t0).count();
        worstFrameMs = std::max({worstFrameMs, start, answer});
        engine::AutoreleasePool::current().drain();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["start_ms"] = startMs / runs;
    state.counters["answer_ms"] = answerMs / runs;
    state.counters["worst_frame_ms"] = worstFrameMs;
    state.counters["worker_ms"] = workerMs / runs;
}
BENCHMARK(BM_CloudSaveMainThread)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
