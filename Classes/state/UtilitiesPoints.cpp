/*
 * Compares points within a small tolerance and finds the middle of the window.
 */
#include "state/Utilities.h"

#include "engine/scene/Director.h"

#include <cmath>

namespace Utilities {

// The tolerance is absolute: above 2, neighbouring floats lie further apart than this, so
// coordinates there must be identical.
bool pointEqualToPoint(const engine::Point& a, const engine::Point& b)
{
    constexpr float epsilon = 1.1920929e-7f;
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon;
}

engine::Point getCenterScreenPoint()
{
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

} // namespace Utilities
