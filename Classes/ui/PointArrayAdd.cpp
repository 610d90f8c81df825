/*
 * Creates an autoreleased point array and empties it by removing the first point until none is
 * left.
 */
#include "ui/PointArrayAdd.h"

#include "ui/Autoreleased.h"

PointArrayAdd* PointArrayAdd::create(std::size_t capacity)
{
    return shell::autoreleased<PointArrayAdd>([&](PointArrayAdd& a) { return a.initWithCapacity(capacity); });
}

void PointArrayAdd::removeAllObjects()
{
    while (count() > 0) {
        removeControlPointAtIndex(0);
    }
}
