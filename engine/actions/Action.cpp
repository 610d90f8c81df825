#include "engine/actions/Action.h"

#include "engine/base/BlockPool.h"

#include <new>

namespace engine {

namespace {

#if !GF_BLOCK_POOL_POISONS
// Never destroyed: actions may still be freed while the program exits.
union ActionBlocks {
    constexpr ActionBlocks() : pool() {}
    ~ActionBlocks() {}
    BlockPool pool;
};
constinit ActionBlocks actionBlocks;
#endif

} // namespace

// The sanitizer build keeps actions on the system allocator, whose
// quarantine catches a use after free that a recycled block would hide.
void* Action::operator new(std::size_t size)
{
#if !GF_BLOCK_POOL_POISONS
    return actionBlocks.pool.allocate(size);
#else
    return ::operator new(size);
#endif
}

void Action::operator delete(void* block, std::size_t size)
{
#if !GF_BLOCK_POOL_POISONS
    actionBlocks.pool.deallocate(block, size);
#else
    (void)size;
    ::operator delete(block);
#endif
}

void Action::startWithTarget(Node* target)
{
    target_ = target;
    originalTarget_ = target;
}

void Action::stop()
{
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

void FiniteTimeAction::updateTime(double localTime)
{
    if (duration_ <= 0) {
        update(1.0f);
        return;
    }
    double t = localTime / duration_;
    update(static_cast<float>(t < 0 ? 0 : (t > 1 ? 1 : t)));
}

} // namespace engine
