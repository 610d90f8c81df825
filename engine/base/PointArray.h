#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <vector>

namespace engine {

// An ordered list of points kept as an engine object, for screens that keep
// a set of positions (button slots, a path) alongside their other objects.
// The capacity given at creation is reserved up front; removing points
// never gives it back.
class PointArray : public Ref {
public:
    // Autoreleased; null when initialisation fails.
    static PointArray* create(std::size_t capacity);
    virtual bool initWithCapacity(std::size_t capacity);

    std::size_t count() const { return points_.size(); }
    std::size_t capacity() const { return points_.capacity(); }

    void addControlPoint(const Point& point);
    // An index past the end appends.
    void insertControlPoint(const Point& point, std::size_t index);
    // Out of range: nothing happens.
    void replaceControlPoint(const Point& point, std::size_t index);
    void removeControlPointAtIndex(std::size_t index);
    // Out of range: clamped to the nearest end; (0, 0) when empty.
    Point getControlPointAtIndex(std::ptrdiff_t index) const;

    const std::vector<Point>& getControlPoints() const { return points_; }

private:
    std::vector<Point> points_;
};

} // namespace engine
