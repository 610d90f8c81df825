// Currencies: spending, earning, counters, notifications, prices, formatting.

#include "SharedDataTestSupport.h"

#include "engine/base/String.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

using gftest::AmountRecorder;
using gftest::FreshGameTest;

// ---- Coins ----

struct CoinGainCase {
    // `purchased` picks the lifetime counter that grows, and `posted` lists the amounts observers
    // should receive, empty when no notification is due.
    double amount;
    bool purchased;
    std::vector<int> posted;
};

class CoinGain : public FreshGameTest, public ::testing::WithParamInterface<CoinGainCase> {};

TEST_P(CoinGain, ChangesBalanceAndCounterAndPostsOnlyLargeGains)
{
    const CoinGainCase c = GetParam();
    // The recorder has to exist before the gain, or the notification would pass unheard.
    AmountRecorder recorder(SharedData::MONEY_CHANGED);
    EXPECT_TRUE(state->gainMoney(c.amount, c.purchased));
    // A fresh game holds 19,500 coins. The balance takes the exact amount, while the posted value
    // is a whole number.
    EXPECT_DOUBLE_EQ(state->getMoney(), 19500.0 + c.amount);
    // A gain goes to one lifetime counter and leaves the other at zero, so bought coins do not
    // count as earned ones.
    EXPECT_DOUBLE_EQ(state->getLifeTimeMoneyPurchased(), c.purchased ? c.amount : 0.0);
    EXPECT_DOUBLE_EQ(state->getLifeTimeMoneyGain(), c.purchased ? 0.0 : c.amount);
    EXPECT_EQ(recorder.amounts, c.posted);
}

// The limit for posting is tested on the unrounded amount: 999.99 stays silent. Posted values lose
// their fraction, 1000.7 becoming 1000, and stop at INT_MAX for 5e9. A gain of 0 is accepted
// without a post.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoinGain,
    ::testing::Values(CoinGainCase{999, false, {}}, CoinGainCase{999.99, false, {}}, CoinGainCase{1000, false, {1000}},
                      CoinGainCase{1000.7, true, {1000}}, CoinGainCase{0, false, {}},
                      CoinGainCase{5e9, false, {INT_MAX}}));

struct CoinSpendCase {
    double amount;
    int freeBuilding;
    bool accepted;
    std::vector<int> posted;
};

class CoinSpend : public FreshGameTest, public ::testing::WithParamInterface<CoinSpendCase> {};

TEST_P(CoinSpend, RefusedSpendsChangeNothingAndPostNothing)
{
    const CoinSpendCase c = GetParam();
    // While this is not zero, a free building is being placed and coin spending is refused, even
    // when the balance would cover it.
    state->setFreeBuildingAtAdjustment(c.freeBuilding);
    AmountRecorder recorder(SharedData::MONEY_CHANGED);
    EXPECT_EQ(state->spendMoney(c.amount), c.accepted);
    EXPECT_DOUBLE_EQ(state->getMoney(), c.accepted ? 19500.0 - c.amount : 19500.0);
    EXPECT_DOUBLE_EQ(state->getLifeTimeMoneySpent(), c.accepted ? c.amount : 0.0);
    EXPECT_EQ(recorder.amounts, c.posted);
}

// Spending 12.7 posts -12 but takes the full 12.7. The whole balance may go, a hundredth more may
// not. Unlike a gain, an accepted spend of 0 does post.
INSTANTIATE_TEST_SUITE_P(Cases, CoinSpend,
                         ::testing::Values(CoinSpendCase{12.7, 0, true, {-12}}, CoinSpendCase{19500, 0, true, {-19500}},
                                           CoinSpendCase{19500.01, 0, false, {}}, CoinSpendCase{10, 1, false, {}},
                                           CoinSpendCase{-5, 0, false, {}}, CoinSpendCase{0, 0, true, {0}}));

TEST_F(FreshGameTest, NonFiniteCoinAmountsAreRefused)
{
    // Comparisons with NaN are false, so a test such as `amount < 0` alone would let it through
    // and turn the balance into NaN for good. Infinity would spoil it in the same way.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(state->spendMoney(nan));
    EXPECT_FALSE(state->gainMoney(nan, false));
    EXPECT_FALSE(state->gainMoney(inf, false));
    EXPECT_FALSE(state->gainMoney(-1, true));
    EXPECT_DOUBLE_EQ(state->getMoney(), 19500.0);
    EXPECT_DOUBLE_EQ(state->getLifeTimeMoneyGain(), 0.0);
}

TEST_F(FreshGameTest, CoinBalanceSaturatesInsteadOfOverflowing)
{
    const double largest = std::numeric_limits<double>::max();
    EXPECT_TRUE(state->gainMoney(largest, false));
    // The second gain is the one that would reach infinity. It still returns true, and the balance
    // and the counter stay at finite values.
    EXPECT_TRUE(state->gainMoney(largest, false));
    EXPECT_TRUE(std::isfinite(state->getMoney()));
    EXPECT_DOUBLE_EQ(state->getMoney(), largest);
    EXPECT_TRUE(std::isfinite(state->getLifeTimeMoneyGain()));
}

// ---- Zenium ----

struct ZeniumCase {
    int spend;
    int freeBuilding;
    bool accepted;
};

class ZeniumSpend : public FreshGameTest, public ::testing::WithParamInterface<ZeniumCase> {};

// A fresh game holds 25 Zenium, so 25 is the largest spend accepted and 26 the first one refused.
TEST_P(ZeniumSpend, SpendsOnlyWhatIsThere)
{
    const ZeniumCase c = GetParam();
    state->setFreeBuildingAtAdjustment(c.freeBuilding);
    AmountRecorder recorder(SharedData::BUX_CHANGED);
    EXPECT_EQ(state->spendBux(c.spend), c.accepted);
    EXPECT_EQ(state->getBux(), c.accepted ? 25 - c.spend : 25);
    EXPECT_EQ(state->getLifeTimeBuxSpend(), c.accepted ? c.spend : 0);
    // The negation is evaluated for accepted spends alone. For INT_MIN it would overflow, and that
    // case is refused.
    EXPECT_EQ(recorder.amounts, c.accepted ? std::vector<int>{-c.spend} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeniumSpend,
                         ::testing::Values(ZeniumCase{4, 0, true}, ZeniumCase{25, 0, true}, ZeniumCase{26, 0, false},
                                           ZeniumCase{1, 2, false}, ZeniumCase{-3, 0, false},
                                           ZeniumCase{INT_MIN, 0, false}));

TEST_F(FreshGameTest, ZeniumGainPostsBeforeTheBalanceChanges)
{
    AmountRecorder recorder(SharedData::BUX_CHANGED);
    EXPECT_TRUE(state->gainBux(7, false));
    EXPECT_TRUE(state->gainBux(3, true));
    EXPECT_EQ(recorder.amounts, (std::vector<int>{7, 3}));
    // Observers ran while the old balance was still held.
    EXPECT_EQ(recorder.balancesSeen, (std::vector<int>{25, 32}));
    EXPECT_EQ(state->getBux(), 35);
    EXPECT_EQ(state->getLifeTimeBuxGain(), 7);
    EXPECT_EQ(state->getLifeTimeBuxPurchased(), 3);
}

TEST_F(FreshGameTest, ZeniumGainRefusesNegativeAndSaturates)
{
    AmountRecorder recorder(SharedData::BUX_CHANGED);
    EXPECT_FALSE(state->gainBux(-1, false));
    EXPECT_TRUE(recorder.amounts.empty());
    EXPECT_TRUE(state->gainBux(INT_MAX, false));
    // Each gain of INT_MAX is added to a balance that is already above zero and would wrap to a
    // negative number. It is held at INT_MAX and still reported as accepted.
    EXPECT_TRUE(state->gainBux(INT_MAX, true));
    EXPECT_EQ(state->getBux(), INT_MAX);
    EXPECT_EQ(state->getLifeTimeBuxGain(), INT_MAX);
    EXPECT_TRUE(state->gainBux(5, false));
    EXPECT_EQ(state->getLifeTimeBuxGain(), INT_MAX);
}

// ---- Muzenium ----

TEST_F(FreshGameTest, MuzeniumCountsAsTwentyFiveZenium)
{
    AmountRecorder recorder(SharedData::MUZENIUM_CHANGED);
    EXPECT_TRUE(state->spendMuzenium(2));
    EXPECT_EQ(state->getMuzenium(), 3);
    EXPECT_EQ(state->getlifeTimeMuzeniumSpent(), 2);
    // Each Muzenium is also booked as 25 Zenium in the lifetime counters: 2 spent give 50, and 4
    // gained give 100 further down.
    EXPECT_EQ(state->getLifeTimeBuxSpend(), 50);
    EXPECT_TRUE(state->gainMuzenium(4));
    EXPECT_EQ(state->getMuzenium(), 7);
    EXPECT_EQ(state->getLifeTimeMuzeniumGain(), 4);
    EXPECT_EQ(state->getLifeTimeBuxGain(), 100);
    EXPECT_EQ(recorder.amounts, (std::vector<int>{-2, 4}));
}

TEST_F(FreshGameTest, MuzeniumMaySpendWhileAFreeBuildingIsPlaced)
{
    state->setFreeBuildingAtAdjustment(1);
    // Placing a free building stops coins and Zenium but not Muzenium, so the three spend methods
    // do not share one rule.
    EXPECT_TRUE(state->spendMuzenium(1));
    EXPECT_FALSE(state->spendMoney(1));
    EXPECT_FALSE(state->spendBux(1));
}

TEST_F(FreshGameTest, MuzeniumRefusals)
{
    AmountRecorder recorder(SharedData::MUZENIUM_CHANGED);
    EXPECT_FALSE(state->spendMuzenium(6));
    EXPECT_FALSE(state->spendMuzenium(-1));
    EXPECT_FALSE(state->gainMuzenium(-1));
    EXPECT_EQ(state->getMuzenium(), 5);
    // A refused call must leave the Zenium counter alone as well, so the checks have to come
    // before any booking.
    EXPECT_EQ(state->getLifeTimeBuxSpend(), 0);
    EXPECT_TRUE(recorder.amounts.empty());
    // 25 x a huge gain must not wrap the Zenium counter.
    EXPECT_TRUE(state->gainMuzenium(INT_MAX));
    EXPECT_EQ(state->getMuzenium(), INT_MAX);
    EXPECT_EQ(state->getLifeTimeBuxGain(), INT_MAX);
}

TEST_F(FreshGameTest, EnoughChecks)
{
    // Having exactly the price is enough, in line with what the spend methods accept.
    EXPECT_TRUE(state->enoughMoney(19500));
    EXPECT_FALSE(state->enoughMoney(19500.5));
    EXPECT_TRUE(state->enoughBux(25));
    EXPECT_FALSE(state->enoughBux(26));
    EXPECT_TRUE(state->enoughMuzenium(5));
    EXPECT_FALSE(state->enoughMuzenium(6));
}

// ---- Prices and formatting ----

TEST(SharedDataPrices, FixedPrices)
{
    EXPECT_EQ(SharedData::ReturnBuxCost(), 1);
    EXPECT_EQ(SharedData::ReturnBuxCostForSplicingSpeedUp(), 1);
    EXPECT_EQ(SharedData::ReturnBuxCostForArrivalSpeedUp(), 2);
    EXPECT_EQ(SharedData::ReturnBuxCostForConstructionSpeedUp(), 4);
    EXPECT_EQ(SharedData::ReturnDuplicateBuildingCost(), 20);
    EXPECT_EQ(SharedData::SnowCost, 10000);
}

struct PriceCase {
    double base;
    double spin;
    double cap;
};

class PriceRule : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceRule, SpinAndZeniumCapPricesStayWithinTheirBounds)
{
    const PriceCase c = GetParam();
    // A tolerance is needed because the spin price passes through a single-precision factor. The
    // cap price is plain halving and compares closely.
    EXPECT_NEAR(SharedData::spinCostFor(c.base), c.spin, 0.01);
    EXPECT_DOUBLE_EQ(SharedData::increaseZeniumCapCostFor(c.base), c.cap);
}

// The spin values fit 0.08f x base + 50,000, held between 500,000 and 10,000,000: a base of
// 10,000,000 gives 799,999.982 + 50,000. The cap price is half the base, held between 500,000 and
// 75,000,000.
INSTANTIATE_TEST_SUITE_P(Cases, PriceRule,
                         ::testing::Values(PriceCase{0, 500000, 500000}, PriceCase{5625000, 500000, 2812500},
                                           PriceCase{5625001, 500000.07, 2812500.5},
                                           PriceCase{10000000, 849999.982, 5000000},
                                           PriceCase{124375002, 9999999.94, 62187501},
                                           PriceCase{124375003, 10000000, 62187501.5},
                                           PriceCase{1e12, 10000000, 75000000}));

TEST(SharedDataPrices, SpinPriceKeepsTheSinglePrecisionFactor)
{
    EXPECT_LT(SharedData::spinCostFor(10000000), 850000.0);
    // The small shortfall becomes visible because formatting cuts off the fraction: a
    // double-precision factor would show 850,000 here.
    EXPECT_EQ(SharedData::formatThousands(SharedData::spinCostFor(10000000)), "849,999");
    EXPECT_GT(SharedData::spinCostFor(5625001), 500000.0);
}

struct FormatCase {
    double value;
    const char* text;
};

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, ThousandsSeparatedUnsigned)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(SharedData::FormatMoney(c.value)->getStdString(), c.text);
    EXPECT_EQ(SharedData::FormatCost(c.value)->getStdString(), c.text);
    // The pool is drained after both strings have been compared, since it may hold the last
    // reference to them.
    engine::AutoreleasePool::current().drain();
}

// Values are cut to whole numbers and held to the unsigned 32-bit range: below zero and NaN print
// "0", and 1e12 prints the largest value, 4,294,967,295.
INSTANTIATE_TEST_SUITE_P(Cases, Formatting,
                         ::testing::Values(FormatCase{0, "0"}, FormatCase{999.99, "999"}, FormatCase{1000, "1,000"},
                                           FormatCase{-5, "0"}, FormatCase{1234567, "1,234,567"},
                                           FormatCase{4294967295.0, "4,294,967,295"},
                                           FormatCase{1e12, "4,294,967,295"},
                                           FormatCase{std::numeric_limits<double>::quiet_NaN(), "0"}));

} // namespace
