#include "engine/base/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

using engine::BlockPool;

namespace {

struct Live {
    unsigned char* block;
    std::size_t size;
    unsigned char fill;
};

// Blocks of every pooled size and a few larger, written to their last byte
// and freed in an interleaved order: no two live blocks overlap, each keeps
// what was written into it, and all are aligned for any action's members.
// Under the address sanitizer a free block is poisoned, so a pool that
// handed out too small a block, or a freed one, would be reported.
TEST(BlockPoolTest, LiveBlocksAreDisjointAlignedAndKeepTheirContents)
{
    BlockPool pool;
    std::vector<Live> live;
    unsigned char fill = 1;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size = 1; size <= BlockPool::kLargest + 64; size += 7) {
            auto* block = static_cast<unsigned char*>(pool.allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size;
            std::memset(block, fill, size);
            live.push_back(Live{block, size, fill});
            fill = static_cast<unsigned char>(fill % 250 + 1);
        }
        // Free every other block, oldest first, then allocate again.
        std::vector<Live> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2 == 0) {
                pool.deallocate(live[i].block, live[i].size);
            } else {
                kept.push_back(live[i]);
            }
        }
        live = std::move(kept);
    }
    std::vector<std::pair<unsigned char*, unsigned char*>> spans;
    for (const Live& l : live) {
        for (std::size_t i = 0; i < l.size; ++i) {
            ASSERT_EQ(l.block[i], l.fill) << "block of " << l.size << " bytes, byte " << i;
        }
        spans.emplace_back(l.block, l.block + l.size);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_LE(spans[i - 1].second, spans[i].first);
    }
    for (const Live& l : live) {
        pool.deallocate(l.block, l.size);
    }
    EXPECT_EQ(pool.blocksInUse(), 0u);
}

TEST(BlockPoolTest, AFreedBlockIsTheNextOneOfItsSizeHandedOut)
{
    // What makes a frame of re-armed timers cheap: the block freed by one
    // chain is where the next chain of that size is made.
    BlockPool pool;
    void* a = pool.allocate(72);
    void* b = pool.allocate(72);
    void* other = pool.allocate(200);
    pool.deallocate(a, 72);
    pool.deallocate(other, 200);
    EXPECT_EQ(pool.allocate(65), a); // same size class (65 to 80 bytes)
    pool.deallocate(b, 72);
    pool.deallocate(a, 65);
    EXPECT_EQ(pool.allocate(80), a);
    EXPECT_EQ(pool.allocate(80), b);
    EXPECT_EQ(pool.blocksInUse(), 2u);
}

TEST(BlockPoolTest, ZeroAndLargeRequestsGoToTheSystem)
{
    BlockPool pool;
    void* none = pool.allocate(0);
    void* large = pool.allocate(BlockPool::kLargest + 1);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(large, nullptr);
    std::memset(large, 0, BlockPool::kLargest + 1);
    EXPECT_EQ(pool.blocksInUse(), 0u);
    pool.deallocate(none, 0);
    pool.deallocate(large, BlockPool::kLargest + 1);
    pool.deallocate(nullptr, 16);
}

} // namespace
