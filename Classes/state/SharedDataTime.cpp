// Time: the save time, the away time at load, and countdown texts. Every
// reading of the clock goes through engine::Clock.

#include "state/SharedData.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/SaveSystem.h"
#include "state/Translation.h"

#include <cmath>
#include <ctime>

namespace {

// The clock may be set back by up to this much without a penalty.
constexpr double TOLERATED_CLOCK_SETBACK = 7200;
// Seconds since 1970 of the year 9999: no save was made later.
constexpr double MAX_SAVE_TIME = 253402300799.0;

} // namespace

void SharedData::actualTimeDiffSet(int t)
{
    timeDiff = t == -1 ? static_cast<double>(engine::Clock::instance().nowSeconds()) : static_cast<double>(t);
}

void SharedData::GetDateTimeDifferent()
{
    long long now = engine::Clock::instance().nowSeconds();
    const engine::UserDefault& defaults = engine::UserDefault::getInstance();
    if (defaults.getBoolForKey("isLoggedIn") && !defaults.getBoolForKey("isTempOfflineMode") && serverTimeSource()) {
        const long long serverTime = serverTimeSource()();
        if (serverTime != -1) {
            now = serverTime;
        }
    }
    // A save time that is no moment at all (not a number, or beyond any
    // clock) reads as unused: nothing to catch up, and no penalty.
    if (!std::isfinite(timeDiff) || std::fabs(timeDiff) > MAX_SAVE_TIME) {
        differentInSecond = 0;
        return;
    }
    const double away = static_cast<double>(now) - static_cast<double>(static_cast<long long>(timeDiff));
    if (away < -TOLERATED_CLOCK_SETBACK) {
        if (expandTerrainPlist) {
            expandTerrainPlist->increaseFreeLandCountBy(-2);
        }
        sendTimeDistortedMessage();
    }
    // A clock set back gives no time to catch up: every timer would run
    // backwards by a negative away time.
    differentInSecond = away < 0 ? 0 : away;
}

void SharedData::sendTimeDistortedMessage()
{
    // In a friend's city the land is taken all the same, silently.
    if (engine::UserDefault::getInstance().getBoolForKey("isVisiting")) {
        return;
    }
    if (analyticsSink()) {
        analyticsSink()("CheatPunish");
    }
    // Found by the load, often before the city screen is up to show it.
    SaveSystem::instance()->tellPlayer(_("2 LAND REDUCED DUE TO TIME DILATION!"));
}

int SharedData::getTimeToMidnightDiff()
{
    return static_cast<int>(engine::Clock::instance().secondsToLocalMidnight());
}

bool SharedData::isCurrentMonth(int month)
{
    const std::time_t now = static_cast<std::time_t>(engine::Clock::instance().nowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mon + 1 == month;
}

engine::String* SharedData::ConvertTimeToString(int s)
{
    if (s >= 86400) {
        return engine::String::createWithFormat("%id %ih %im", s / 86400, s % 86400 / 3600, s % 3600 / 60);
    }
    if (s >= 3600) {
        const int h = s / 3600;
        const int m = s % 3600 / 60;
        const int sec = s % 60;
        if (m > 0 && sec > 0) {
            return engine::String::createWithFormat("%ih %im %is", h, m, sec);
        }
        if (sec > 0) {
            return engine::String::createWithFormat("%ih %is", h, sec);
        }
        if (m > 0) {
            return engine::String::createWithFormat("%ih %im", h, m);
        }
        return engine::String::createWithFormat("%ih", h);
    }
    if (s >= 60) {
        if (s % 60 > 0) {
            return engine::String::createWithFormat("%im %is", s / 60, s % 60);
        }
        return engine::String::createWithFormat("%im", s / 60);
    }
    return engine::String::createWithFormat("%is", s);
}

engine::String* SharedData::ConvertTimeToStringCountUp(int s)
{
    if (s >= 86400) {
        return engine::String::createWithFormat("%id %ih %im %is", s / 86400, s % 86400 / 3600, s % 3600 / 60, s % 60);
    }
    if (s >= 3600) {
        return engine::String::createWithFormat("00d %ih %im %is", s / 3600, s % 3600 / 60, s % 60);
    }
    if (s >= 60) {
        return engine::String::createWithFormat("00d 00h %im %is", s / 60, s % 60);
    }
    return engine::String::createWithFormat("00d 00h 00m %is", s);
}
