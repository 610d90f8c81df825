/*
 * Boxes a point, changes the original afterwards and reads the box both directly and through an
 * array, so a box that shared the caller's point would fail.
 */
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "state/ValueBox.h"

#include <gtest/gtest.h>

TEST(ValueBoxTest, HoldsACopyThatContainersCanKeep)
{
    engine::Point p(3.5f, -65535.0f);
    ValueBox* box = ValueBox::valueWithValue(p);
    p.x = 0;
    EXPECT_EQ(box->getValue(), engine::Point(3.5f, -65535.0f));
    engine::Array* array = engine::Array::createWithObject(box);
    EXPECT_EQ(dynamic_cast<ValueBox*>(array->objectAtIndex(0))->getValue().y, -65535.0f);
    engine::AutoreleasePool::current().drain();
}
