#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Array;
}
class SharedData;
class Terrain;

// The city screen's touch decisions that need no screen: what counts as a
// tap, where taps count, the pinch steps, the zoom snap and which cell lies
// under a point. MainGameLayerTouch.cpp applies them to the world layer.
class TouchRules {
public:
    // A release within this many points of the touch-down, in x and in y.
    static constexpr float TAP_TOLERANCE = 1.0f;
    // No taps over the news bar at the bottom nor under the top bar.
    static constexpr float TAP_BAND_BOTTOM = 27.0f;
    static constexpr float TAP_BAND_TOP_MARGIN = 80.0f;
    // A pinch zooms one step each time the fingers' distance has changed
    // by more than this since the last step.
    static constexpr double PINCH_STEP_DISTANCE = 21.0;
    static constexpr float ZOOM_STEP = 0.1f;
    static constexpr float MIN_ZOOM = 0.5f;
    static constexpr float MAX_ZOOM = 4.0f;
    // The cells' diamonds, in world-layer points.
    static constexpr float DIAMOND_HALF_WIDTH = 60.0f;
    static constexpr float DIAMOND_HALF_HEIGHT = 30.0f;

    // True when the release is a tap: it moved less than the tolerance in
    // x and in y. (Either one alone would make a long level pan a tap.)
    static bool isTap(const engine::Point& began, const engine::Point& released);
    // True inside 27 < y < screenHeight - 80.
    static bool isInTapBand(float y, float screenHeight);

    struct PinchStep {
        float scale;        // the new scale (unchanged when no step)
        float lastDistance; // the distance the next step measures from
        bool zoomed;        // the scale changed
    };
    // One pinch move at `distance` between the fingers; `lastDistance` 0
    // means the pinch starts measuring here.
    static PinchStep pinchStep(float scale, double distance, float lastDistance);

    // The level a released zoom settles on: 4 or more stays; then 4, 2, 1
    // or 0.5, each taking the scales from the midpoint below it up.
    static float snapLevel(float scale);
    // Where a layer at `position` goes when its scale changes by `ratio`
    // so that the screen point `focus` stays over the same city point.
    static engine::Point zoomAbout(const engine::Point& position, const engine::Point& focus, float ratio);

    // True when the point lies in the diamond of a holder at `holder`, by
    // the even-odd rule of SharedData::pointInPolygon on its four corners
    // (top, right, bottom, left), without building the polygon.
    static bool diamondContains(const engine::Point& holder, const engine::Point& point);
    // The first cell of `cells` (Terrain objects, in order) whose holder's
    // diamond contains the world-layer point; null when none does or a
    // cell has no holder yet.
    static Terrain* pickTerrain(const engine::Array* cells, const engine::Point& worldPoint);
    // The same pick for the city's cells, found from the grid points around
    // the world point instead of a walk: a diamond is the unit square
    // around its grid point, and every holder stands on its cell's grid
    // point. Falls back to the walk when a nearby cell has no holder.
    static Terrain* pickTerrain(const SharedData& game, const engine::Point& worldPoint);
};
