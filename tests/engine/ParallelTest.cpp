#include "engine/base/Parallel.h"
#include "engine/base/Integer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace engine;

TEST(ParallelTest, PartsCoverEveryItemOnceAndInOrder)
{
    EXPECT_EQ(parallel::partsFor(0, 256), 1u);
    EXPECT_EQ(parallel::partsFor(511, 256), 1u);
    EXPECT_LE(parallel::partsFor(1u << 20, 256), 8u);
    EXPECT_GE(parallel::partsFor(1u << 20, 256), 1u);

    for (std::size_t count : {0u, 1u, 7u, 1000u, 1001u}) {
        for (std::size_t parts : {1u, 3u, 8u}) {
            std::vector<int> seen(count, 0);
            std::vector<std::thread::id> threads(parts);
            parallel::run(parts, [&](std::size_t part) {
                threads[part] = std::this_thread::get_id();
                EXPECT_TRUE(parallel::inPart());
                const std::size_t end = parallel::partBegin(count, parts, part + 1);
                for (std::size_t i = parallel::partBegin(count, parts, part); i < end; ++i) {
                    ++seen[i];
                }
            });
            EXPECT_EQ(seen, std::vector<int>(count, 1)) << count << " in " << parts;
            EXPECT_EQ(threads[0], std::this_thread::get_id()); // part 0 runs on the caller
            EXPECT_FALSE(parallel::inPart());
        }
    }
}

// Calls back to back, as a save's capture and its writer make them: a kept
// thread that wakes late for one call must not run a part of it once it has
// returned, nor miss or repeat a part of the next.
TEST(ParallelTest, CallsBackToBackRunEachOfTheirPartsOnce)
{
    for (int call = 0; call < 2000; ++call) {
        const std::size_t parts = 2 + static_cast<std::size_t>(call % 9);
        std::vector<std::atomic<int>> ran(parts);
        parallel::run(parts, [&](std::size_t part) { ran[part].fetch_add(1); });
        for (std::size_t part = 0; part < parts; ++part) {
            ASSERT_EQ(ran[part].load(), 1) << "part " << part << " of call " << call;
        }
    }
}

TEST(ParallelTest, EveryPartRunsAndTheLowestFailureIsRethrown)
{
    std::atomic<int> ran{0};
    try {
        parallel::run(6, [&](std::size_t part) {
            ++ran;
            if (part == 2 || part == 4) {
                throw std::runtime_error("part " + std::to_string(part));
            }
        });
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "part 2");
    }
    EXPECT_EQ(ran.load(), 6);
    EXPECT_FALSE(parallel::inPart());
}

// A part that splits its own work again, and a forked child (which has none
// of the kept threads), run every part in order on their own thread.
TEST(ParallelTest, NestedCallsAndForkedChildrenRunInPlace)
{
    std::vector<std::vector<std::size_t>> order(3);
    std::vector<char> sameThread(3, 0);
    parallel::run(3, [&](std::size_t outer) {
        const auto self = std::this_thread::get_id();
        bool same = true;
        parallel::run(4, [&](std::size_t inner) {
            order[outer].push_back(inner);
            same = same && std::this_thread::get_id() == self;
        });
        sameThread[outer] = same;
    });
    for (std::size_t outer = 0; outer < 3; ++outer) {
        EXPECT_EQ(order[outer], (std::vector<std::size_t>{0, 1, 2, 3}));
        EXPECT_TRUE(sameThread[outer]);
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto self = std::this_thread::get_id();
        std::vector<std::size_t> ran;
        bool same = true;
        parallel::run(5, [&](std::size_t part) {
            ran.push_back(part);
            same = same && std::this_thread::get_id() == self;
        });
        ::_exit(same && ran == std::vector<std::size_t>{0, 1, 2, 3, 4} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

#ifndef NDEBUG
// Reference counts are the main thread's: touching one inside a part is a
// fault that debug builds stop at once.
TEST(ParallelDeathTest, AnEngineObjectTouchedInAPartStopsADebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Integer* number = new Integer(1);
    EXPECT_DEATH(parallel::run(2, [&](std::size_t) { number->retain(); }), "inside a parallel part");
    number->release();
}
#endif

} // namespace
