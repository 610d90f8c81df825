// The time helpers read the engine's clock, so they follow virtual time.

#include "state/Utilities.h"

#include "UtilitiesTestSupport.h"

namespace {

struct TimeCase {
    double wall;          // the clock's wall time
    int since;            // the time asked about in getTimeDifferenceTillNow
    double wholeSeconds;  // timeSince1970
    double microseconds;  // getTimeOfDay
    long long difference; // getTimeDifferenceTillNow(since)
};

class TimeHelpersTest : public UtilitiesTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeHelpersTest, ReadTheClock)
{
    engine::Clock::instance().useVirtualTime(GetParam().wall);
    EXPECT_EQ(Utilities::timeSince1970(), GetParam().wholeSeconds);
    EXPECT_EQ(Utilities::getTimeOfDay(), GetParam().microseconds);
    EXPECT_EQ(Utilities::getTimeDifferenceTillNow(GetParam().since), GetParam().difference);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeHelpersTest,
    ::testing::Values(
        // A whole second: all three agree.
        TimeCase{1700000000.0, 1700000000, 1700000000.0, 1700000000.0, 0},
        // Within a second: only getTimeOfDay sees the fraction.
        TimeCase{1700000000.75, 1699999910, 1700000000.0, 1700000000.75, 90},
        // Below a microsecond is cut, not rounded.
        TimeCase{86400.2500009, 86400, 86400.0, 86400.0 + 250000 / 1000000.0, 0},
        TimeCase{86400.9999996, 0, 86400.0, 86400.0 + 999999 / 1000000.0, 86400},
        // A time after now gives a negative difference.
        TimeCase{1000.0, 1060, 1000.0, 1000.0, -60},
        // The far ends of t do not overflow.
        TimeCase{2000000000.0, -2147483647 - 1, 2000000000.0, 2000000000.0, 4147483648LL},
        TimeCase{0.0, 2147483647, 0.0, 0.0, -2147483647LL}));

using TimeTest = UtilitiesTest;

TEST_F(TimeTest, HelpersFollowTheClockForward)
{
    engine::Clock::instance().useVirtualTime(1700000000.0);
    const double start = Utilities::timeSince1970();
    engine::Clock::instance().advance(3600.5);
    EXPECT_EQ(Utilities::timeSince1970() - start, 3600.0);
    EXPECT_EQ(Utilities::getTimeOfDay() - start, 3600.5);
    EXPECT_EQ(Utilities::getTimeDifferenceTillNow(static_cast<int>(start)), 3600);
}

} // namespace
