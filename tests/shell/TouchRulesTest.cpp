/*
 * Checks the touch arithmetic on plain numbers, with no scene or city. Most tests run a table of
 * values lying just on either side of a limit. pinchStep() is fed its own results: the returned
 * scale and lastDistance go into the next call, and a distance of 0 means nothing has been
 * measured yet. The diamond test is compared with the general polygon test in SharedData.
 */
#include "shell/TouchRules.h"

#include "state/SharedData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Point;

struct TapCase {
    Point began;
    Point released;
    bool tap;
    const char* what;
};

TEST(TouchRules, ATapMovesLessThanOnePointInXAndInY)
{
    const TapCase cases[] = {
        {{100, 200}, {100, 200}, true, "no move"},
        {{100, 200}, {100.9f, 199.1f}, true, "under a point both ways"},
        {{100, 200}, {101, 200}, false, "a whole point in x"},
        {{100, 200}, {100, 199}, false, "a whole point in y"},
        // The long level pan that an "either" rule would take for a tap.
        {{100, 200}, {150, 200.5f}, false, "50 points right, half a point up"},
        {{100, 200}, {100.5f, 260}, false, "a vertical pan"},
    };
    for (const TapCase& c : cases) {
        EXPECT_EQ(TouchRules::isTap(c.began, c.released), c.tap) << c.what;
    }
}

TEST(TouchRules, TapsCountOnlyBetweenTheNewsBarAndTheTopBar)
{
    const struct {
        float y;
        bool counts;
    } cases[] = {{27, false}, {27.5f, true}, {28, true}, {240, true}, {399, true}, {399.5f, true}, {400, false},
                 {0, false},  {470, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(TouchRules::isInTapBand(c.y, 480), c.counts) << "y " << c.y;
    }
}

TEST(TouchRules, PinchStepsAtTwentyOnePointsAndStopsOneStepPastTheLimits)
{
    // The first move only starts the measuring.
    TouchRules::PinchStep step = TouchRules::pinchStep(1.0f, 100, 0);
    EXPECT_FLOAT_EQ(step.scale, 1.0f);
    EXPECT_FLOAT_EQ(step.lastDistance, 100);
    EXPECT_FALSE(step.zoomed);

    // 122 - 100 = 22 is over the threshold of 21, so the scale is multiplied by 1.1 and 122
    // becomes the new measure.
    step = TouchRules::pinchStep(1.0f, 122, 100);
    EXPECT_FLOAT_EQ(step.scale, 1.1f) << "22 points apart zoom in by 10%";
    EXPECT_FLOAT_EQ(step.lastDistance, 122);

    // Because the measure stays at 122, small moves of a slow pinch add up until they pass the
    // threshold.
    step = TouchRules::pinchStep(1.1f, 132, 122);
    EXPECT_FLOAT_EQ(step.scale, 1.1f) << "a further 10 points do nothing";
    EXPECT_FLOAT_EQ(step.lastDistance, 122) << "and the measure stays";

    step = TouchRules::pinchStep(1.0f, 121, 100);
    EXPECT_FALSE(step.zoomed) << "exactly 21 points is not enough";

    // The limit is checked on the scale before the step: 3.9 is below 4, so 3.9 * 1.1 = 4.29 is
    // let through. From 4.29 the next step is blocked, though the fingers moved 30 points.
    step = TouchRules::pinchStep(3.9f, 200, 170);
    EXPECT_FLOAT_EQ(step.scale, 4.29f) << "one step past the maximum";
    step = TouchRules::pinchStep(step.scale, 230, step.lastDistance);
    EXPECT_FLOAT_EQ(step.scale, 4.29f) << "and none after it";
    EXPECT_FLOAT_EQ(step.lastDistance, 230) << "the blocked step still moves the measure";

    step = TouchRules::pinchStep(1.0f, 70, 100);
    EXPECT_FLOAT_EQ(step.scale, 0.9f) << "closing in zooms out";
    step = TouchRules::pinchStep(0.5f, 40, 70);
    EXPECT_FALSE(step.zoomed) << "not below the minimum";
    EXPECT_FLOAT_EQ(step.lastDistance, 40);
}

TEST(TouchRules, ReleasedZoomSnapsToTheNearestLevelFromTheMidpointsUp)
{
    const struct {
        float scale;
        // The levels are 0.5, 1, 2 and 4, and the midpoints 0.75, 1.5 and 3 go to the upper one.
        // Above 4 the scale is kept, so 4.29 stays 4.29, while 0.45 is raised to 0.5.
        float level;
    } cases[] = {{4.29f, 4.29f}, {4.0f, 4.0f}, {3.99f, 4.0f}, {3.0f, 4.0f}, {2.9f, 2.0f}, {1.5f, 2.0f},
                 {1.49f, 1.0f},  {1.1f, 1.0f}, {0.75f, 1.0f}, {0.74f, 0.5f}, {0.5f, 0.5f}, {0.45f, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(TouchRules::snapLevel(c.scale), c.level) << "scale " << c.scale;
    }
}

TEST(TouchRules, ZoomAboutKeepsTheFocusOverTheSameCityPoint)
{
    // A layer at (100, 50) scaled 1 -> 2 about the screen point (160, 240):
    // the city point under (160, 240) was (60, 190); it must stay there.
    const Point position = TouchRules::zoomAbout({100, 50}, {160, 240}, 2.0f);
    EXPECT_EQ(position, Point(40, -140));
    EXPECT_EQ(position + Point(60, 190) * 2.0f, Point(160, 240));
}

TEST(TouchRules, DiamondAgreesWithThePolygonTestEverywhereAroundIt)
{
    // Every point of a grid over and around the diamond, its corners and
    // edges included, at half-point steps and at an odd holder position.
    for (const Point holder : {Point(0, 0), Point(-180, 90), Point(37.5f, -12.25f)}) {
        const std::vector<Point> polygon = {holder + Point(0, 30), holder + Point(60, 0), holder + Point(0, -30),
                                            holder + Point(-60, 0)};
        for (float dx = -64; dx <= 64; dx += 0.5f) {
            for (float dy = -34; dy <= 34; dy += 0.5f) {
                const Point p = holder + Point(dx, dy);
                // ASSERT stops at the first mismatch; the grid has over 100,000 points and could
                // flood the log.
                ASSERT_EQ(TouchRules::diamondContains(holder, p), SharedData::pointInPolygon(polygon, p))
                    << "holder (" << holder.x << ", " << holder.y << ") offset (" << dx << ", " << dy << ")";
            }
        }
    }
    // A point is inside while |dx| / 60 + |dy| / 30 stays within 1: (31, 15) gives about 1.02 and
    // (29, 15) about 0.98.
    EXPECT_TRUE(TouchRules::diamondContains({0, 0}, {59, 0}));
    EXPECT_FALSE(TouchRules::diamondContains({0, 0}, {31, 15})) << "outside the slanted edge";
    EXPECT_TRUE(TouchRules::diamondContains({0, 0}, {29, 15}));
}

} // namespace
