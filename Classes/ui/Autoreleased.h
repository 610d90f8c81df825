#pragma once

namespace shell {

// Two-phase construction where the initialisation is inherited (so it has
// the base's member type): allocate a T, run `init` on it, hand back the
// object autoreleased, or null when `init` refused.
template <typename T, typename Init>
T* autoreleased(Init init)
{
    T* object = new T();
    if (init(*object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace shell
