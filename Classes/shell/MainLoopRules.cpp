#include "shell/MainLoopRules.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "state/SharedData.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;

} // namespace

std::string MainLoopRules::truncatedMoneyText(double money)
{
    // Whole coins as a 64-bit number: balances pass the int range long
    // before the double runs out.
    const double clamped = std::isfinite(money) ? std::trunc(money) : 0.0;
    const long long coins =
        clamped >= 9.2e18 ? 9200000000000000000LL : (clamped <= -9.2e18 ? -9200000000000000000LL
                                                                          : static_cast<long long>(clamped));
    std::string text = std::to_string(coins);
    if (coins > 999999) {
        text.replace(text.size() - 6, 6, "m");
    } else if (coins >= 1000) {
        text.replace(text.size() - 3, 3, "k");
    }
    return text;
}

std::string MainLoopRules::moneyLabelText(double money, bool truncate)
{
    return truncate ? truncatedMoneyText(money) : SharedData::formatThousands(money);
}

double MainLoopRules::secondsOf(engine::Ref* value)
{
    if (auto* d = dynamic_cast<engine::Double*>(value)) {
        return d->getValue();
    }
    if (auto* f = dynamic_cast<engine::Float*>(value)) {
        return f->getValue();
    }
    if (auto* i = dynamic_cast<engine::Integer*>(value)) {
        return i->getValue();
    }
    return 0;
}

int MainLoopRules::nextThreshold(double elapsed, int toMidnight)
{
    return static_cast<int>(toMidnight + elapsed);
}

MainLoopRules::Day MainLoopRules::dailyCheck(engine::Ref* stored, double now, double elapsed, int toMidnight)
{
    Day day;
    const double last = secondsOf(stored);
    if (last == 0) {
        day.newDay = true;
        return day;
    }
    if (now - last >= SECONDS_PER_DAY) {
        day.newDay = true;
        day.resetVisits = true;
        return day;
    }
    // Measured on the elapsed time, as the loop compares it; the bare time
    // to midnight would turn the day early in a city rebuilt after a visit.
    day.threshold = nextThreshold(elapsed, toMidnight);
    return day;
}

