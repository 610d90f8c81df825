/*
 * Turns raw touch coordinates into decisions for the city view: tap or drag, how a pinch changes
 * the scale, where the layer must then sit, and which cell was hit. Nothing is remembered between
 * calls, so the caller holds the scale and the finger distance and passes back what the last pinch
 * step returned. Picking has two routes that must agree: a walk over the cells, and a lookup that
 * inverts the grid projection and tests the same diamonds nearby.
 */
#include "shell/TouchRules.h"

#include "state/SharedData.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/scene/Node.h"

#include <cmath>

bool TouchRules::isTap(const engine::Point& began, const engine::Point& released)
{
    // Strict on both axes: a move of (0.5, 0.9) is a tap, a move of exactly 1 in x is not.
    return std::fabs(released.x - began.x) < TAP_TOLERANCE && std::fabs(released.y - began.y) < TAP_TOLERANCE;
}

bool TouchRules::isInTapBand(float y, float screenHeight)
{
    // On a screen 320 high, taps count between 27 and 240, both excluded.
    return y > TAP_BAND_BOTTOM && y < screenHeight - TAP_BAND_TOP_MARGIN;
}

TouchRules::PinchStep TouchRules::pinchStep(float scale, double distance, float lastDistance)
{
    if (lastDistance == 0) {
        return {scale, static_cast<float>(distance), false};
    }
    const double change = distance - lastDistance;
    if (change > PINCH_STEP_DISTANCE) {
        // The step is taken from the distance even at the limit, so the
        // fingers must spread again before the next one.
        const bool zoom = scale < MAX_ZOOM;
        // The limit is tested before the step, so a step can pass it: 3.9 becomes 4.29.
        return {zoom ? scale + ZOOM_STEP * scale : scale, static_cast<float>(distance), zoom};
    }
    if (change < -PINCH_STEP_DISTANCE) {
        const bool zoom = scale > MIN_ZOOM;
        return {zoom ? scale - ZOOM_STEP * scale : scale, static_cast<float>(distance), zoom};
    }
    // The old distance is kept so that slow movement adds up: from 100, a move to 115 does
    // nothing, and going on to 122 makes a step.
    return {scale, lastDistance, false};
}

float TouchRules::snapLevel(float scale)
{
    // The tests must run from the largest down, as each relies on those above having failed: 1.6
    // gives 2, 1.4 gives 1.
    if (scale >= 4.0f) {
        return scale;
    }
    if (scale >= 3.0f) {
        return 4.0f;
    }
    if (scale >= 1.5f) {
        return 2.0f;
    }
    if (scale >= 0.75f) {
        return 1.0f;
    }
    return 0.5f;
}

engine::Point TouchRules::zoomAbout(const engine::Point& position, const engine::Point& focus, float ratio)
{
    // With focus (100, 100), position (40, 100) and ratio 1.1, the layer goes to (34, 100).
    return focus + (position - focus) * ratio;
}

bool TouchRules::diamondContains(const engine::Point& holder, const engine::Point& point)
{
    // Cheap reject first: picking runs over every cell of the city.
    if (std::fabs(point.x - holder.x) > DIAMOND_HALF_WIDTH || std::fabs(point.y - holder.y) > DIAMOND_HALF_HEIGHT) {
        return false;
    }
    const engine::Point corners[4] = {{holder.x, holder.y + DIAMOND_HALF_HEIGHT},
                                      {holder.x + DIAMOND_HALF_WIDTH, holder.y},
                                      {holder.x, holder.y - DIAMOND_HALF_HEIGHT},
                                      {holder.x - DIAMOND_HALF_WIDTH, holder.y}};
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const engine::Point& a = corners[i];
        const engine::Point& b = corners[j];
        // The half-open ranges count a side corner for one of its two edges only, and they rule
        // out a.y == b.y before the division below.
        if ((a.y < point.y && point.y <= b.y) || (b.y < point.y && point.y <= a.y)) {
            if (a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x) < point.x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

Terrain* TouchRules::pickTerrain(const engine::Array* cells, const engine::Point& worldPoint)
{
    if (!cells) {
        return nullptr;
    }
    for (engine::Ref* object : *cells) {
        auto* cell = static_cast<Terrain*>(object);
        const engine::Node* holder = cell->getHolder();
        if (holder && diamondContains(holder->getPosition(), worldPoint)) {
            return cell;
        }
    }
    return nullptr;
}

Terrain* TouchRules::pickTerrain(const SharedData& game, const engine::Point& worldPoint)
{
    const engine::Array* cells = game.getAllTerrain();
    if (!cells) {
        return nullptr;
    }
    // Holder (60x - 60y, 30x + 30y) back to the grid.
    const float across = worldPoint.x / (2.0f * DIAMOND_HALF_WIDTH);
    const float up = worldPoint.y / (2.0f * DIAMOND_HALF_HEIGHT);
    // Holder (120, 120) gives across 1 and up 2, hence grid point (3, 1).
    const float gx = across + up;
    const float gy = up - across;
    // Must come before lround, whose result is unspecified for values that do not fit a long.
    if (!std::isfinite(gx) || !std::isfinite(gy) || std::fabs(gx) > 1e6f || std::fabs(gy) > 1e6f) {
        return nullptr;
    }
    // The nearest grid point and its ring, so that rounding at an edge
    // never loses the cell the walk would find.
    const long cx = std::lround(gx);
    const long cy = std::lround(gy);
    long best = -1;
    for (long x = cx - 1; x <= cx + 1; ++x) {
        for (long y = cy - 1; y <= cy + 1; ++y) {
            const long at = game.indexOfTerrainWithLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
            if (at < 0) {
                continue;
            }
            auto* cell = static_cast<Terrain*>(cells->objectAtIndex(static_cast<std::size_t>(at)));
            const engine::Node* holder = cell->getHolder();
            if (!holder) {
                return pickTerrain(cells, worldPoint);
            }
            // The lowest index wins, which matches the walk's first hit whatever order the ring is
            // visited in.
            if ((best < 0 || at < best) && diamondContains(holder->getPosition(), worldPoint)) {
                best = at;
            }
        }
    }
    return best < 0 ? nullptr : static_cast<Terrain*>(cells->objectAtIndex(static_cast<std::size_t>(best)));
}
