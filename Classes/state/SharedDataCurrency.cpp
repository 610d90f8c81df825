// Coins, Zenium and Muzenium: spending, earning, lifetime counters, fixed
// prices and the formatting of amounts; the flags of waiting rewards.

#include "state/SharedData.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/HeartRewardSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// Thousands separated by ',' in groups of three.
class comma_numpunct : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\03"; }
};

// An amount for the change notifications: truncated toward zero, held
// within int instead of wrapping for huge coin amounts.
int notifiedAmount(double x)
{
    if (x >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (x <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(x);
}

void postChange(const char* name, int amount)
{
    engine::Dictionary* payload = engine::Dictionary::create();
    payload->setObject(engine::Integer::create(amount), SharedData::AMOUNT_KEY);
    engine::NotificationCenter::getInstance().postNotification(name, payload);
}

// Gains stop at the largest value instead of wrapping.
int saturatingAdd(int value, long long n)
{
    const long long sum = static_cast<long long>(value) + n;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

double saturatingAdd(double value, double x)
{
    const double sum = value + x;
    return std::isfinite(sum) ? sum : std::numeric_limits<double>::max();
}

bool acceptableAmount(double x)
{
    return std::isfinite(x) && x >= 0;
}

} // namespace

bool SharedData::spendMoney(double x)
{
    // Written so that a balance that is not a number refuses too.
    if (!acceptableAmount(x) || freeBuildingAtAdjustment > 0 || !(money >= x)) {
        return false;
    }
    money -= x;
    lifeTimeMoneySpent = saturatingAdd(lifeTimeMoneySpent, x);
    postChange(MONEY_CHANGED, -notifiedAmount(x));
    return true;
}

bool SharedData::gainMoney(double x, bool purchased)
{
    if (!acceptableAmount(x)) {
        return false;
    }
    money = saturatingAdd(money, x);
    if (purchased) {
        lifeTimeMoneyPurchased = saturatingAdd(lifeTimeMoneyPurchased, x);
    } else {
        lifeTimeMoneyGain = saturatingAdd(lifeTimeMoneyGain, x);
    }
    // Small incomes tick all the time; only sizeable ones are animated.
    if (x >= 1000) {
        postChange(MONEY_CHANGED, notifiedAmount(x));
    }
    return true;
}

bool SharedData::spendBux(int n)
{
    if (n < 0 || freeBuildingAtAdjustment > 0 || bux < n) {
        return false;
    }
    setBux(bux - n);
    lifeTimeBuxSpend = saturatingAdd(lifeTimeBuxSpend, n);
    postChange(BUX_CHANGED, -n);
    return true;
}

bool SharedData::gainBux(int n, bool purchased)
{
    if (n < 0) {
        return false;
    }
    // Observers see the old balance, as they always have.
    postChange(BUX_CHANGED, n);
    if (purchased) {
        lifeTimeBuxPurchased = saturatingAdd(lifeTimeBuxPurchased, n);
    } else {
        lifeTimeBuxGain = saturatingAdd(lifeTimeBuxGain, n);
    }
    setBux(saturatingAdd(bux, n));
    return true;
}

bool SharedData::spendMuzenium(int n)
{
    // No free-building check: Muzenium may be spent while one is placed.
    if (n < 0 || muzenium < n) {
        return false;
    }
    muzenium -= n;
    lifeTimeMuzeniumSpent = saturatingAdd(lifeTimeMuzeniumSpent, n);
    // A Muzenium counts as 25 Zenium.
    lifeTimeBuxSpend = saturatingAdd(lifeTimeBuxSpend, 25LL * n);
    postChange(MUZENIUM_CHANGED, -n);
    return true;
}

bool SharedData::gainMuzenium(int n)
{
    if (n < 0) {
        return false;
    }
    postChange(MUZENIUM_CHANGED, n);
    lifeTimeMuzeniumGain = saturatingAdd(lifeTimeMuzeniumGain, n);
    muzenium = saturatingAdd(muzenium, n);
    lifeTimeBuxGain = saturatingAdd(lifeTimeBuxGain, 25LL * n);
    return true;
}

std::string SharedData::formatThousands(double x)
{
    std::uint32_t whole = 0;
    if (x >= 4294967295.0) {
        whole = 4294967295u;
    } else if (x > 0) {
        whole = static_cast<std::uint32_t>(x);
    }
    std::ostringstream stream;
    stream.imbue(std::locale(std::locale(), new comma_numpunct()));
    stream << std::fixed << whole;
    return stream.str();
}

engine::String* SharedData::FormatCost(double x)
{
    return engine::String::create(formatThousands(x));
}

engine::String* SharedData::FormatMoney(double x)
{
    return engine::String::create(formatThousands(x));
}

double SharedData::getNextUpgradeCost() const
{
    return expandTerrainPlist ? static_cast<double>(expandTerrainPlist->getOriginalUpgradeCost()) : 0.0;
}

double SharedData::spinCostFor(double baseUpgradeCost)
{
    // The factor is the single-precision 0.08, so a base of 10000000 gives
    // 849999.998..., shown as 849,999.
    const double cost = 50000.0 + static_cast<double>(0.08f) * baseUpgradeCost;
    return std::min(std::max(cost, 500000.0), 10000000.0);
}

double SharedData::increaseZeniumCapCostFor(double baseUpgradeCost)
{
    return std::min(std::max(0.5 * baseUpgradeCost, 500000.0), 75000000.0);
}

double SharedData::getSpinCost() const
{
    return spinCostFor(getNextUpgradeCost());
}

double SharedData::getIncreaseZeniumCapCost() const
{
    return increaseZeniumCapCostFor(getNextUpgradeCost());
}

void SharedData::setHeartRewardWaiting(bool waiting)
{
    if (heartReward) {
        heartReward->setHasReward(waiting);
    }
}

void SharedData::setLandLevelRewardWaiting(bool waiting)
{
    if (expandTerrainPlist) {
        expandTerrainPlist->setHasReward(waiting);
    }
}
