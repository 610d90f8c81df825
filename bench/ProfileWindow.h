#pragma once

// Marks the stretch of a benchmark that a profiler should look at.
//
// Under callgrind (valgrind --tool=callgrind --collect-atstart=no) the
// marked stretch is all that is counted. Under perf, set GF_PERF_CTL to the
// control fifo perf was started with and start it disabled:
//   mkfifo ctl; GF_PERF_CTL=ctl perf record --control=fifo:ctl -D -1 ...
// and only the marked stretch is sampled. Outside both it costs nothing
// but a branch.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace profile {

inline std::FILE* perfControl()
{
    static std::FILE* control = [] {
        const char* path = std::getenv("GF_PERF_CTL");
        std::FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
        if (file != nullptr) {
            std::setvbuf(file, nullptr, _IONBF, 0);
        }
        return file;
    }();
    return control;
}

inline void begin()
{
#ifdef CALLGRIND_START_INSTRUMENTATION
    CALLGRIND_TOGGLE_COLLECT;
#endif
    if (std::FILE* control = perfControl()) {
        std::fputs("enable\n", control);
    }
}

inline void end()
{
    if (std::FILE* control = perfControl()) {
        std::fputs("disable\n", control);
    }
#ifdef CALLGRIND_START_INSTRUMENTATION
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

} // namespace profile
