#pragma once

#include <cstdint>
#include <string>

// A date in a property list: whole seconds since 1970-01-01 00:00:00 UTC,
// held in 32 bits as the save format has always done.
class PlistDate {
public:
    PlistDate() = default;
    explicit PlistDate(int32_t secondsSince1970) : _time(secondsSince1970) {}

    // Hour runs 0 to 23. With utc false the fields are local time.
    void set(int month, int day, int year, int hour, int minute, int second, bool utc);
    // Reads "YYYY-MM-DDTHH:MM:SSZ".
    void setTimeFromXMLConvention(const std::string& text);
    // Writes "YYYY-MM-DDTHH:MM:SSZ" in UTC.
    std::string timeAsXMLConvention() const;

    int32_t timeAsEpoch() const { return _time; }
    void setTimeAsEpoch(int32_t seconds) { _time = seconds; }

    bool operator==(const PlistDate& other) const { return _time == other._time; }
    bool operator!=(const PlistDate& other) const { return _time != other._time; }

private:
    int32_t _time = 0;
};
