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

void AutoreleasePool::addObject(Ref* object)
{
    objects_.push_back(object);
}

void AutoreleasePool::drain()
{
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* object : draining) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
