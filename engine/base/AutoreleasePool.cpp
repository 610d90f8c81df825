#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

AutoreleasePool& AutoreleasePool::current()
{
    // The game runs on one thread; the pool is that thread's.
    static thread_local AutoreleasePool pool;
    return pool;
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
    for (Ref* object : batch) {
        object->release();
    }
    batch.clear();
    spare_ = std::move(batch);
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
