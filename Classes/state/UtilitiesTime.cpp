#include "state/Utilities.h"

#include "engine/base/Clock.h"

#include <cmath>

namespace Utilities {

double timeSince1970()
{
    return static_cast<double>(engine::Clock::instance().nowSeconds());
}

double getTimeOfDay()
{
    // Cut to whole microseconds, as the system's time-of-day call gives them.
    const double now = engine::Clock::instance().now();
    const double seconds = std::floor(now);
    const double microseconds = std::floor((now - seconds) * 1000000.0);
    return seconds + microseconds / 1000000.0;
}

long long getTimeDifferenceTillNow(int t)
{
    return static_cast<long long>(engine::Clock::instance().nowSeconds()) - t;
}

} // namespace Utilities
