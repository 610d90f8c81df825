#pragma once

#include <cstddef>

// Under the address sanitizer free blocks are poisoned, so that touching one
// is reported.
#if defined(__SANITIZE_ADDRESS__)
#define GF_BLOCK_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GF_BLOCK_POOL_POISONS 1
#endif
#endif
#ifndef GF_BLOCK_POOL_POISONS
#define GF_BLOCK_POOL_POISONS 0
#endif

namespace engine {

// Recycles small blocks of memory by size, for objects made and freed by the
// thousand within one frame (the timer chains of a city's cells). A freed
// block goes to the front of its size's list and is the next one handed
// out, so making an object right after freeing another reuses memory that
// is still in the cache. Blocks are never handed back to the system: the
// pool holds as many as were ever live at once. Not thread-safe; like
// every engine object, pooled ones belong to the main thread.
class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;  // block sizes are multiples of this
    static constexpr std::size_t kLargest = 512; // larger requests go to the system

    constexpr BlockPool() = default;
    // Frees every chunk: no block may be in use any more.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of at least `size` bytes, aligned to 16. Throws std::bad_alloc
    // as operator new does.
    void* allocate(std::size_t size)
    {
        // Inline for the common case: a pooled size with a block at hand.
        if (size - 1 < kLargest) {
            const std::size_t sizeClass = (size - 1) / kGranule;
            if (FreeBlock* block = free_[sizeClass]; block && !kPoisons) {
                free_[sizeClass] = block->next;
                ++inUse_;
                return block;
            }
        }
        return allocateSlow(size);
    }
    // `size` is the size asked for when the block was allocated.
    void deallocate(void* block, std::size_t size) noexcept
    {
        if (block && size - 1 < kLargest && !kPoisons) {
            const std::size_t sizeClass = (size - 1) / kGranule;
            auto* freed = static_cast<FreeBlock*>(block);
            freed->next = free_[sizeClass];
            free_[sizeClass] = freed;
            --inUse_;
            return;
        }
        deallocateSlow(block, size);
    }

    // Blocks handed out and not yet returned (pooled sizes only).
    std::size_t blocksInUse() const { return inUse_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        Chunk* next;
    };
    static constexpr std::size_t kClasses = kLargest / kGranule;
    static constexpr std::size_t kChunkBytes = 16 * 1024;

    // Poisoned free blocks always take the slow paths.
    static constexpr bool kPoisons = GF_BLOCK_POOL_POISONS;

    void* allocateSlow(std::size_t size);
    void deallocateSlow(void* block, std::size_t size) noexcept;
    void refill(std::size_t sizeClass);

    FreeBlock* free_[kClasses] = {};
    Chunk* chunks_ = nullptr; // every chunk stays reachable from here
    std::size_t inUse_ = 0;
};

} // namespace engine
