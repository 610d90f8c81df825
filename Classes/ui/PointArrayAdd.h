#pragma once

#include "engine/base/PointArray.h"

#include <cstddef>

// The engine's point array with a way to empty it, for screens that lay
// their buttons out again from a fresh set of positions.
class PointArrayAdd : public engine::PointArray {
public:
    // Autoreleased; null when initialisation fails.
    static PointArrayAdd* create(std::size_t capacity);

    // Keeps the capacity.
    void removeAllObjects();
};
