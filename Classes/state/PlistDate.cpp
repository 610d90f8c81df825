/*
 * Converts between calendar fields, the XML date text and the 32-bit count of seconds a PlistDate
 * holds. Text is split into fields and passed to set as UTC, so both routes share one range check.
 * The time is stored last, so a throw leaves the old value in place.
 */
#include "state/PlistDate.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

void PlistDate::set(int month, int day, int year, int hour, int minute, int second, bool utc)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    std::time_t seconds;
    if (utc) {
        fields.tm_isdst = 0;
        seconds = timegm(&fields);
    } else {
        // Minus one lets mktime work out whether daylight saving time applies on that local date.
        fields.tm_isdst = -1;
        seconds = std::mktime(&fields);
    }
    // The field is 32 bits wide: a date it cannot hold is refused, not wrapped.
    if (seconds < -1 || seconds > std::numeric_limits<int32_t>::max()) {
        throw std::runtime_error("PlistDate::set() date invalid");
    }
    _time = static_cast<int32_t>(seconds);
}

void PlistDate::setTimeFromXMLConvention(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &year, &month, &day, &hour, &minute, &second) != 6) {
        throw std::runtime_error("Plist: XML date not understood " + text);
    }
    set(month, day, year, hour, minute, second, true);
}

std::string PlistDate::timeAsXMLConvention() const
{
    // Widened first because gmtime_r takes a pointer to time_t, not to the 32-bit field.
    std::time_t seconds = _time;
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}
