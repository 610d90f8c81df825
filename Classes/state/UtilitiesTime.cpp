/*
 * Reads the time from engine::Clock and compares or formats it. localDateTimeNow() writes the
 * local stamp whose form isTodayLocally() checks.
 */
#include "state/Utilities.h"

#include "engine/base/Clock.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <string>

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

// Seconds elapsed since `t`, negative when `t` lies ahead. The subtraction is done in long long,
// so it cannot overflow an int.
long long getTimeDifferenceTillNow(int t)
{
    return static_cast<long long>(engine::Clock::instance().nowSeconds()) - t;
}

// Fifteen characters, such as 20240131T235959, or an empty string if the local time cannot be
// found.
std::string localDateTimeNow()
{
    const auto now = static_cast<std::time_t>(engine::Clock::instance().nowSeconds());
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&now, &local)) {
        std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    }
    return text;
}

bool isTodayLocally(const std::string& text)
{
    if (text.size() != 15 || text[8] != 'T') {
        return false;
    }
    // With digits assured here, std::stoi below cannot throw.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    const auto now = static_cast<std::time_t>(engine::Clock::instance().nowSeconds());
    std::tm local{};
    if (!localtime_r(&now, &local)) {
        return false;
    }
    // tm_year counts from 1900 and tm_mon from 0, so "20240131" matches tm_year 124, tm_mon 0 and
    // tm_mday 31.
    return std::stoi(text.substr(0, 4)) == local.tm_year + 1900 && std::stoi(text.substr(4, 2)) == local.tm_mon + 1 &&
           std::stoi(text.substr(6, 2)) == local.tm_mday;
}

} // namespace Utilities
