/*
 * Keeps an ordered vector of points inside a reference-counted object, where index-based edits
 * clamp or check their index before touching the vector.
 */
#include "engine/base/PointArray.h"

#include <algorithm>

namespace engine {

PointArray* PointArray::create(std::size_t capacity)
{
    return createWith<PointArray, std::size_t>(&PointArray::initWithCapacity, capacity);
}

bool PointArray::initWithCapacity(std::size_t capacity)
{
    points_.clear();
    points_.reserve(capacity);
    return true;
}

void PointArray::addControlPoint(const Point& point)
{
    points_.push_back(point);
}

void PointArray::insertControlPoint(const Point& point, std::size_t index)
{
    // With three points, index 9 becomes 3, the end position, where insert appends.
    index = std::min(index, points_.size());
    points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(index), point);
}

void PointArray::replaceControlPoint(const Point& point, std::size_t index)
{
    if (index < points_.size()) {
        points_[index] = point;
    }
}

void PointArray::removeControlPointAtIndex(std::size_t index)
{
    if (index < points_.size()) {
        points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

Point PointArray::getControlPointAtIndex(std::ptrdiff_t index) const
{
    if (points_.empty()) {
        return Point();
    }
    // Signed, so that a negative index clamps to 0 instead of wrapping to a huge unsigned value:
    // with three points, -2 reads point 0 and 7 reads point 2.
    const auto last = static_cast<std::ptrdiff_t>(points_.size()) - 1;
    return points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, last))];
}

} // namespace engine
