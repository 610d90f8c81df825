/*
 * Checks how a PointArray treats indexes and storage. Edits outside the range are dropped, except
 * an insert, which appends; reads outside it give the nearest end. Points are compared as whole
 * lists, so order and count are checked together. The arrays are never released by the tests, and
 * the fixture drains the pool after each one.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PointArray.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class PointArrayTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::current().drain(); }
};

// Returns a copy, which later edits to the array do not change.
std::vector<Point> pointsOf(const PointArray* array)
{
    return array->getControlPoints();
}

TEST_F(PointArrayTest, KeepsPointsInOrderWithEditsAtAnyIndex)
{
    PointArray* array = PointArray::create(4);
    ASSERT_NE(array, nullptr);
    EXPECT_GE(array->capacity(), 4u);
    array->addControlPoint({1, 1});
    array->addControlPoint({3, 3});
    array->insertControlPoint({2, 2}, 1);
    array->insertControlPoint({9, 9}, 100); // past the end appends
    EXPECT_EQ(pointsOf(array), (std::vector<Point>{{1, 1}, {2, 2}, {3, 3}, {9, 9}}));

    array->replaceControlPoint({4, 4}, 3);
    array->replaceControlPoint({7, 7}, 4); // out of range: nothing
    array->removeControlPointAtIndex(0);
    array->removeControlPointAtIndex(10);
    EXPECT_EQ(pointsOf(array), (std::vector<Point>{{2, 2}, {3, 3}, {4, 4}}));
}

TEST_F(PointArrayTest, ReadsOutsideTheRangeClampToTheEnds)
{
    PointArray* array = PointArray::create(0);
    // With no end to clamp to, an empty array gives a default Point.
    EXPECT_EQ(array->getControlPointAtIndex(0), Point());
    array->addControlPoint({1, 2});
    array->addControlPoint({3, 4});
    EXPECT_EQ(array->getControlPointAtIndex(-1), (Point{1, 2}));
    EXPECT_EQ(array->getControlPointAtIndex(1), (Point{3, 4}));
    EXPECT_EQ(array->getControlPointAtIndex(5), (Point{3, 4}));
}

TEST_F(PointArrayTest, RemovingPointsKeepsTheCapacity)
{
    PointArray* array = PointArray::create(8);
    // Read back instead of taken as 8, since create may reserve more than it was asked for.
    const std::size_t capacity = array->capacity();
    for (int i = 0; i < 8; ++i) {
        array->addControlPoint({static_cast<float>(i), 0});
    }
    EXPECT_EQ(array->capacity(), capacity);
    while (array->count() > 0) {
        array->removeControlPointAtIndex(array->count() - 1);
    }
    EXPECT_EQ(array->capacity(), capacity);
}

} // namespace
