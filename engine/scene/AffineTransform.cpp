/*
 * Maps rectangles through an affine transform and inverts such transforms.
 */
#include "engine/scene/AffineTransform.h"

#include <algorithm>

namespace engine {

// Gives the upright box around the four mapped corners, so a unit square turned 45 degrees comes
// out about 1.41 wide.
Rect AffineTransform::apply(const Rect& r) const
{
    Point p[4] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                  apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const
{
    float det = a * d - b * c;
    // A transform that flattens an axis has no inverse; identity is returned rather than dividing
    // by zero.
    if (det == 0) {
        return identity();
    }
    float inv = 1.0f / det;
    AffineTransform t;
    t.a = d * inv;
    t.b = -b * inv;
    t.c = -c * inv;
    t.d = a * inv;
    t.tx = (c * ty - d * tx) * inv;
    t.ty = (b * tx - a * ty) * inv;
    return t;
}

} // namespace engine
