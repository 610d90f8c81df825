#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

AutoreleasePool& AutoreleasePool::current()
{
    // The game runs on one thread; the pool is that thread's. Never
    // destroyed: a thread's own objects go before the program's statics,
    // whose destructors (a scene or a device kept in a static) still drain.
    static thread_local AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::drain()
{
    // Objects autoreleased by destructors during the drain land in
    // objects_ and wait for the next drain. The batch reuses the spare
    // vector's storage, so a steady frame allocates nothing here; a local
    // batch keeps a drain started from a destructor safe.
    std::vector<Ref*> batch = std::move(spare_);
    batch.clear();
    batch.swap(objects_);
    // After a load the batch is tens of thousands of objects made long
    // before, out of the cache: asking for each count a few objects ahead
    // overlaps those misses instead of waiting on each in turn.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = batch.size();
    std::size_t i = 0;
    for (; i + kAhead < count; ++i) {
        __builtin_prefetch(batch[i + kAhead], 1);
        batch[i]->release();
    }
    for (; i < count; ++i) {
        batch[i]->release();
    }
    batch.clear();
    spare_ = std::move(batch);
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
