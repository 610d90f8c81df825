/*
 * Holds the slow paths of the pool: cutting chunks into blocks, sending sizes outside 1 to 512 to
 * the system, and freeing the chunks at the end. Each size class has its own list, linked through
 * the free blocks themselves. Under the address sanitizer the inline paths step aside and requests
 * come here.
 */
#include "engine/base/BlockPool.h"

#include <new>

#if GF_BLOCK_POOL_POISONS
#include <sanitizer/asan_interface.h>
#define GF_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define GF_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define GF_POISON(block, bytes) ((void)(block), (void)(bytes))
#define GF_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace engine {

namespace {

// The chunk header takes one granule, so blocks stay aligned to 16.
static_assert(sizeof(void*) <= BlockPool::kGranule);

} // namespace

BlockPool::~BlockPool()
{
    while (chunks_) {
        Chunk* next = chunks_->next;
        // Lifts the poison from the whole chunk before its memory goes back to the system.
        GF_UNPOISON(chunks_, kChunkBytes);
        ::operator delete(chunks_);
        chunks_ = next;
    }
}

void* BlockPool::allocateSlow(std::size_t size)
{
    if (size == 0 || size > kLargest) {
        // deallocateSlow makes the same size test, so a block returns to where it came from.
        return ::operator new(size == 0 ? 1 : size);
    }
    // Rounds up to whole granules: 16 bytes give class 0, 17 give class 1 (32-byte blocks) and 512
    // give class 31.
    const std::size_t sizeClass = (size - 1) / kGranule;
    if (!free_[sizeClass]) {
        refill(sizeClass);
    }
    FreeBlock* block = free_[sizeClass];
    // Must come before the next line, which reads the link stored inside the block.
    GF_UNPOISON(block, (sizeClass + 1) * kGranule);
    free_[sizeClass] = block->next;
    ++inUse_;
    return block;
}

void BlockPool::deallocateSlow(void* block, std::size_t size) noexcept
{
    if (!block) {
        return;
    }
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = (size - 1) / kGranule;
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[sizeClass];
    free_[sizeClass] = freed;
    --inUse_;
    // Last, because the link above had to be written into the block first.
    GF_POISON(block, (sizeClass + 1) * kGranule);
}

void BlockPool::refill(std::size_t sizeClass)
{
    const std::size_t blockBytes = (sizeClass + 1) * kGranule;
    auto* raw = static_cast<unsigned char*>(::operator new(kChunkBytes));
    auto* chunk = reinterpret_cast<Chunk*>(raw);
    chunk->next = chunks_;
    chunks_ = chunk;
    // Linked so that the lowest block is handed out first.
    FreeBlock* head = free_[sizeClass];
    // For 48-byte blocks this is 16368 / 48 = 341; for 512-byte blocks it is 31, and the tail
    // stays unused.
    const std::size_t count = (kChunkBytes - kGranule) / blockBytes;
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(raw + kGranule + i * blockBytes);
        block->next = head;
        head = block;
        GF_POISON(block, blockBytes);
    }
    free_[sizeClass] = head;
}

} // namespace engine
