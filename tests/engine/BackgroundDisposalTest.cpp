/*
 * Checks that values handed to BackgroundDisposal are destroyed on a thread other than the
 * caller's, and that flush returns only once they are gone. Witness objects report their own
 * destruction through pointers into the test's locals, so each test flushes before it reads those
 * locals or leaves their scope. The second test repeats this in a forked child, where destruction
 * has to happen on the calling thread.
 */
#include "engine/base/BackgroundDisposal.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records on which thread, and whether, it was destroyed.
struct Witness {
    explicit Witness(std::atomic<int>* count, std::thread::id* where) : count(count), where(where) {}
    // The source gives up its pointers, so only the final holder reports. Otherwise each
    // moved-from temporary would count too, and the total would pass 50.
    Witness(Witness&& other) noexcept : count(other.count), where(other.where)
    {
        other.count = nullptr;
        other.where = nullptr;
    }
    Witness(const Witness&) = delete;
    ~Witness()
    {
        if (count) {
            *where = std::this_thread::get_id();
            // Raised after the thread id is stored, so a reader who sees the count also sees the
            // id.
            count->fetch_add(1);
        }
    }
    std::atomic<int>* count;
    std::thread::id* where;
};

TEST(BackgroundDisposalTest, FreesOnTheWorkerAndFlushWaitsForEverything)
{
    std::atomic<int> destroyed{0};
    std::vector<std::thread::id> threads(50);
    for (auto& where : threads) {
        engine::BackgroundDisposal::dispose(Witness(&destroyed, &where));
    }
    // A large tree too, the kind the saves hand over.
    std::map<std::string, std::vector<std::string>> tree;
    for (int i = 0; i < 2000; ++i) {
        tree[std::to_string(i)] = std::vector<std::string>(10, std::string(40, 'x'));
    }
    engine::BackgroundDisposal::dispose(std::move(tree));
    engine::BackgroundDisposal::flush();

    EXPECT_EQ(destroyed.load(), 50);
    for (const auto& where : threads) {
        EXPECT_NE(where, std::this_thread::get_id());
    }
}

TEST(BackgroundDisposalTest, AForkedChildFreesInPlace)
{
    std::atomic<int> warm{0};
    std::thread::id unused;
    engine::BackgroundDisposal::dispose(Witness(&warm, &unused)); // the worker exists
    engine::BackgroundDisposal::flush();

    // A fork copies only the calling thread, so the child has no worker.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> destroyed{0};
        std::thread::id where;
        engine::BackgroundDisposal::dispose(Witness(&destroyed, &where));
        engine::BackgroundDisposal::flush();
        const bool inPlace = destroyed.load() == 1 && where == std::this_thread::get_id();
        ::_exit(inPlace ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
