// Time rules, always on the virtual clock.

#include "SharedDataTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/String.h"

#include <cmath>
#include <ctime>

namespace {

using gftest::FreshGameTest;

// Serves both the countdown and the count-up suite, pairing a number of seconds with the exact
// text expected.
struct CountdownCase {
    int seconds;
    const char* text;
};

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(Countdown, DropsZeroParts)
{
    EXPECT_EQ(SharedData::ConvertTimeToString(GetParam().seconds)->getStdString(), GetParam().text);
    // This suite has no game fixture behind it, so the test empties the autorelease pool itself,
    // after the last use of the returned string.
    engine::AutoreleasePool::current().drain();
}

// Below one day, zero parts vanish, so 3601 reads "1h 1s", though a plain 0 still gives "0s". From
// one day on, hours and minutes stay even when zero and seconds are dropped: 90061 = 86400 + 3600
// + 60 + 1 reads "1d 1h 1m". The pair 86399 and 86400 pins that switch.
INSTANTIATE_TEST_SUITE_P(Cases, Countdown,
                         ::testing::Values(CountdownCase{3600, "1h"}, CountdownCase{3661, "1h 1m 1s"},
                                           CountdownCase{3601, "1h 1s"}, CountdownCase{3660, "1h 1m"},
                                           CountdownCase{90061, "1d 1h 1m"}, CountdownCase{86400, "1d 0h 0m"},
                                           CountdownCase{86399, "23h 59m 59s"}, CountdownCase{0, "0s"},
                                           CountdownCase{-5, "-5s"}, CountdownCase{59, "59s"},
                                           CountdownCase{60, "1m"}, CountdownCase{61, "1m 1s"},
                                           CountdownCase{3599, "59m 59s"}));

class CountUp : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountUp, PadsMissingUnits)
{
    EXPECT_EQ(SharedData::ConvertTimeToStringCountUp(GetParam().seconds)->getStdString(), GetParam().text);
    engine::AutoreleasePool::current().drain();
}

// Units above the largest one present appear as "00", while zeros below it are a single digit:
// 3600 gives "00d 1h 0m 0s". Seconds are not padded, so 0 ends in "0s".
INSTANTIATE_TEST_SUITE_P(Cases, CountUp,
                         ::testing::Values(CountdownCase{59, "00d 00h 00m 59s"}, CountdownCase{3600, "00d 1h 0m 0s"},
                                           CountdownCase{60, "00d 00h 1m 0s"}, CountdownCase{90061, "1d 1h 1m 1s"},
                                           CountdownCase{0, "00d 00h 00m 0s"}));

TEST_F(FreshGameTest, SaveTimeFollowsTheClock)
{
    state->actualTimeDiffSet(1234);
    EXPECT_DOUBLE_EQ(state->getTimeDiff(), 1234);
    // Moving the clock after storing 1234 shows that setTimeDiffWhenInactive replaces the saved
    // value with the present moment and does not add to it.
    engine::Clock::instance().advance(90);
    state->setTimeDiffWhenInactive();
    EXPECT_DOUBLE_EQ(state->getTimeDiff(), gftest::kStartTime + 90);
}

// Records the general alerts posted.
class AlertRecorder : public engine::Ref {
public:
    // The callback captures this, so the destructor has to unregister it before the recorder's
    // memory goes away.
    AlertRecorder()
    {
        engine::NotificationCenter::getInstance().addObserver(
            this,
            [this](engine::Ref* payload) {
                auto* dict = engine::dynamicCast<engine::Dictionary>(payload);
                auto* text = dict ? engine::dynamicCast<engine::String>(dict->objectForKey("message")) : nullptr;
                // An alert without readable text is kept as an empty string, so the size of the
                // list still equals the number of alerts posted.
                messages.push_back(text ? text->getStdString() : "");
            },
            "addGeneralAlertWithMessage");
    }
    ~AlertRecorder() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }
    std::vector<std::string> messages;
};

struct AwayCase {
    double clockOffset; // now minus the save time
    double away;
    bool punished;
};

// FreshGameTest already brings the Test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class AwayTime : public FreshGameTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(AwayTime, NeverNegativeAndPunishedOnlyBeyondTwoHours)
{
    const AwayCase c = GetParam();
    state->setTimeDiffWhenInactive();
    // The save is made first and the clock moved afterwards, so the offset is exactly now minus
    // save time. Setting the wall time also allows the negative offsets.
    engine::Clock::instance().setWallTime(gftest::kStartTime + c.clockOffset);
    AlertRecorder alerts;
    std::vector<std::string> events;
    SharedData::setAnalyticsSink([&](const std::string& event) { events.push_back(event); });
    const int freeLand = state->getExpandTerrainPlist()->getExtraFreeLand();

    state->GetDateTimeDifferent();
    EXPECT_DOUBLE_EQ(state->getDifferentInSecond(), c.away);
    EXPECT_EQ(state->getExpandTerrainPlist()->getExtraFreeLand(), freeLand - (c.punished ? 2 : 0));
    EXPECT_EQ(alerts.messages.size(), c.punished ? 1u : 0u);
    EXPECT_EQ(events, c.punished ? std::vector<std::string>{"CheatPunish"} : std::vector<std::string>{});
}

// The limit is 2 * 3600 = 7200 seconds. A clock set back by exactly that much gives zero time away
// and no penalty; 7201 costs two pieces of free land and brings one alert and one event. Thirty
// days forward count in full.
INSTANTIATE_TEST_SUITE_P(Cases, AwayTime,
                         ::testing::Values(AwayCase{0, 0, false}, AwayCase{3600, 3600, false},
                                           AwayCase{86400 * 30.0, 86400 * 30.0, false}, AwayCase{-1, 0, false},
                                           AwayCase{-7200, 0, false}, AwayCase{-7201, 0, true},
                                           AwayCase{-86400 * 365.0, 0, true}));

TEST_F(FreshGameTest, ASaveTimeThatIsNoMomentReadsAsUnused)
{
    const int freeLand = state->getExpandTerrainPlist()->getExtraFreeLand();
    AlertRecorder alerts;
    // Besides NaN and the infinities, 1e300 and -1e19 are finite but lie outside the range of a
    // 64-bit integer. Taken at face value, 1e300 would look like a clock set far back and earn the
    // penalty.
    for (double saved : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e19}) {
        // A leftover 99 would reveal a call that returned early without writing the result.
        state->setDifferentInSecond(99);
        state->setTimeDiff(saved);
        state->GetDateTimeDifferent();
        EXPECT_DOUBLE_EQ(state->getDifferentInSecond(), 0) << saved;
    }
    EXPECT_EQ(state->getExpandTerrainPlist()->getExtraFreeLand(), freeLand) << "no penalty";
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(FreshGameTest, VisitingTakesLandSilently)
{
    engine::UserDefault::getInstance().setBoolForKey("isVisiting", true);
    state->setTimeDiffWhenInactive();
    // 10000 seconds back is beyond the 7200 limit, so the land is still taken; visiting suppresses
    // just the alert.
    engine::Clock::instance().setWallTime(gftest::kStartTime - 10000);
    AlertRecorder alerts;
    const int freeLand = state->getExpandTerrainPlist()->getExtraFreeLand();
    state->GetDateTimeDifferent();
    EXPECT_TRUE(alerts.messages.empty());
    EXPECT_EQ(state->getExpandTerrainPlist()->getExtraFreeLand(), freeLand - 2);
    EXPECT_DOUBLE_EQ(state->getDifferentInSecond(), 0);
}

TEST_F(FreshGameTest, ServerTimeIsUsedOnlyWhenLoggedInAndOnline)
{
    state->actualTimeDiffSet(static_cast<int>(gftest::kStartTime));
    // The server runs 500 seconds ahead of a device clock that still stands at the save time, so
    // the result tells which clock was used: 0 for the device, 500 for the server.
    SharedData::setServerTimeSource([] { return static_cast<long long>(gftest::kStartTime) + 500; });
    state->GetDateTimeDifferent();
    EXPECT_DOUBLE_EQ(state->getDifferentInSecond(), 0);

    engine::UserDefault::getInstance().setBoolForKey("isLoggedIn", true);
    state->GetDateTimeDifferent();
    EXPECT_DOUBLE_EQ(state->getDifferentInSecond(), 500);

    // Offline mode outranks the login, which is still set, so the device clock decides again.
    engine::UserDefault::getInstance().setBoolForKey("isTempOfflineMode", true);
    state->GetDateTimeDifferent();
    EXPECT_DOUBLE_EQ(state->getDifferentInSecond(), 0);

    // A server that cannot tell falls back to the device clock.
    engine::UserDefault::getInstance().setBoolForKey("isTempOfflineMode", false);
    SharedData::setServerTimeSource([] { return -1LL; });
    // The device clock moves by 42 so that the fallback can be told from a result of 0.
    engine::Clock::instance().advance(42);
    state->GetDateTimeDifferent();
    EXPECT_DOUBLE_EQ(state->getDifferentInSecond(), 42);
}

TEST_F(FreshGameTest, MidnightAndMonth)
{
    const std::time_t now = static_cast<std::time_t>(gftest::kStartTime);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    // The day's end is computed in local time and converted back to seconds, because midnight here
    // is the device's own.
    const double lastSecond = static_cast<double>(std::mktime(&local));
    engine::Clock::instance().setWallTime(lastSecond);
    EXPECT_EQ(SharedData::getTimeToMidnightDiff(), 1);
    engine::Clock::instance().advance(1);
    // At midnight itself the answer is a full day, 86400, and not 0.
    EXPECT_EQ(SharedData::getTimeToMidnightDiff(), 86400);

    // tm_mon counts from 0 while isCurrentMonth expects 1 to 12, hence the added one.
    EXPECT_TRUE(SharedData::isCurrentMonth(local.tm_mon + 1));
    // Picks the following month, wrapping December (11) to 1; May (4) would give 6.
    EXPECT_FALSE(SharedData::isCurrentMonth(local.tm_mon == 11 ? 1 : local.tm_mon + 2));
    EXPECT_FALSE(SharedData::isCurrentMonth(0));
}

} // namespace
