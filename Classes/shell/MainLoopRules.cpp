#include "shell/MainLoopRules.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "state/SharedData.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;

// One of the candidates not yet discovered, uniformly; 0 when all are.
int drawUndiscovered(engine::Dictionary* unlocked, std::initializer_list<int> candidates)
{
    std::vector<int> open;
    for (const int job : candidates) {
        if (!MainLoopRules::isDiscovered(unlocked, job)) {
            open.push_back(job);
        }
    }
    if (open.empty()) {
        return 0;
    }
    const auto n = static_cast<std::uint32_t>(open.size());
    return open[engine::Random::instance().arc4randomUniform(n)];
}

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

bool MainLoopRules::isDiscovered(engine::Dictionary* unlocked, int job)
{
    return unlocked && unlocked->objectForKey(job - 1) != nullptr;
}

int MainLoopRules::countMissingSpecialJobs(engine::Dictionary* unlocked)
{
    int missing = 0;
    for (const int job : {151, 152, 153, 161}) {
        missing += isDiscovered(unlocked, job) ? 0 : 1;
    }
    return missing;
}

MainLoopRules::Pick MainLoopRules::pickSpecialJob(int jobsFound, engine::Dictionary* unlocked, bool unlockMutant,
                                                  int missing, int population)
{
    Pick pick;
    if (jobsFound >= MUTANT_JOBS_FOUND && !isDiscovered(unlocked, JOB_MUTANT) && unlockMutant) {
        pick.job = JOB_MUTANT;
    } else if (missing == 1 && population > 59) {
        pick.job = isDiscovered(unlocked, JOB_LAST_SPECIAL) ? drawUndiscovered(unlocked, {151, 152, 153})
                                                            : JOB_LAST_SPECIAL;
        pick.rungSpent = pick.job == 0;
    } else if (missing == 2 && population > 44) {
        pick.job = JOB_LAST_SPECIAL;
    } else if (missing == 3 && population > 29) {
        pick.job = 152;
    } else if (missing == 4 && population > 9) {
        pick.job = drawUndiscovered(unlocked, {151, 153});
        pick.openCategory = pick.job != 0;
        pick.rungSpent = pick.job == 0;
    }
    return pick;
}
