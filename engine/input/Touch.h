#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) on the screen. Locations are design points,
// origin at the bottom left, as nodes use them.
class Touch : public Ref {
public:
    Touch() = default;
    explicit Touch(int id) : id_(id) {}

    int getID() const { return id_; }
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    // Location minus previous location.
    Point getDelta() const { return location_ - previous_; }

    // The same points in view coordinates: design points with the origin at
    // the top left, y down (Director::convertToGL turns them back).
    Point getLocationInView() const;
    Point getPreviousLocationInView() const;
    Point getStartLocationInView() const;

    // The first point: location, previous and start all become `p`.
    void setTouchInfo(int id, const Point& p)
    {
        id_ = id;
        location_ = previous_ = start_ = p;
    }
    // A move: the old location becomes the previous one.
    void moveTo(const Point& p)
    {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_ = 0;
    Point location_;
    Point previous_;
    Point start_;
};

} // namespace engine
