// The prize wheels' rules without a screen: the rolls at their cumulative
// edges (percent chances and the casino's a:b ratios), the pending prizes a
// roll leaves, the regular spin's four-hour wait across ticks and time away,
// the gift's coins by the next land expansion, and tables that are short or
// missing. Random numbers come from the seeded source, so each roll is known
// before it is made.

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/String.h"
#include "engine/services/UserDefault.h"
#include "progression/SpinRewardSystem.h"
#include "support/GameTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

engine::Array* percentList(const std::vector<float>& chances)
{
    auto* list = engine::Array::create();
    for (float chance : chances) {
        auto* record = engine::Dictionary::create();
        record->setObject(engine::Double::create(chance), "Chance");
        record->setObject(engine::String::create("Zenium"), "Type");
        list->addObject(record);
    }
    return list;
}

engine::Array* ratioList(const std::vector<std::string>& chances)
{
    auto* list = engine::Array::create();
    for (const std::string& chance : chances) {
        auto* record = engine::Dictionary::create();
        record->setObject(engine::String::create(chance), "Chance");
        list->addObject(record);
    }
    return list;
}

engine::Dictionary* wheels(engine::Array* arcade, engine::Array* casino, engine::Array* gift1, engine::Array* gift2)
{
    auto* table = engine::Dictionary::create();
    if (arcade) table->setObject(arcade, "ArcadeReward");
    if (casino) table->setObject(casino, "CasinoReward");
    if (gift1) table->setObject(gift1, "GiftReward1");
    if (gift2) table->setObject(gift2, "GiftReward2");
    return table;
}

// The roll the next collect…SpinReward makes after seeding.
float rollAfterSeed(std::uint64_t seed)
{
    engine::Random::instance().seed(seed);
    const float roll = SpinRewardSystem::percentRoll();
    engine::Random::instance().seed(seed);
    return roll;
}

class SpinRulesTest : public gftest::FreshGameTest {};

} // namespace

TEST_F(SpinRulesTest, APercentRollPaysTheFirstRecordWhoseRunningSumReachesIt)
{
    engine::Array* list = percentList({50, 30, 20});
    const std::vector<std::pair<float, int>> edges = {
        {0.0f, 0}, {50.0f, 0}, {50.1f, 1}, {80.0f, 1}, {80.1f, 2}, {100.0f, 2}};
    for (const auto& [roll, index] : edges) {
        EXPECT_EQ(SpinRewardSystem::pickByPercent(list, roll), index) << "roll " << roll;
    }
    // A table short of 100 gives the rest to its last record; none gives none.
    EXPECT_EQ(SpinRewardSystem::pickByPercent(percentList({50, 30}), 95.0f), 1);
    EXPECT_EQ(SpinRewardSystem::pickByPercent(engine::Array::create(), 10.0f), -1);
    EXPECT_EQ(SpinRewardSystem::pickByPercent(nullptr, 10.0f), -1);
}

TEST_F(SpinRulesTest, CasinoRatiosAddUpAsPercentsAndAnUnreadableOneCountsNothing)
{
    engine::Array* list = ratioList({"1:2", "1:4", "1:4"});
    const std::vector<std::pair<float, int>> edges = {
        {0.0f, 0}, {50.0f, 0}, {50.1f, 1}, {75.0f, 1}, {75.1f, 2}, {100.0f, 2}};
    for (const auto& [roll, index] : edges) {
        EXPECT_EQ(SpinRewardSystem::pickByRatio(list, roll), index) << "roll " << roll;
    }
    const std::vector<std::pair<const char*, double>> texts = {
        {"1:2", 50.0}, {"3:20", 15.0}, {"0.5:1", 50.0}, {"1", 0.0}, {"1:0", 0.0}, {"a:b", 0.0}, {"1:2:3", 0.0}, {"", 0.0}};
    for (const auto& [text, percent] : texts) {
        bool readable = true;
        EXPECT_DOUBLE_EQ(SpinRewardSystem::ratioPercent(engine::String::create(text), &readable), percent) << text;
        EXPECT_EQ(readable, percent > 0.0) << text;
    }
    bool readable = true;
    EXPECT_EQ(SpinRewardSystem::ratioPercent(engine::Double::create(0.5), &readable), 0.0);
    EXPECT_FALSE(readable);
    // The unreadable row is skipped over: the roll of 60 passes it.
    EXPECT_EQ(SpinRewardSystem::pickByRatio(ratioList({"1:2", "x", "1:2"}), 60.0f), 2);
}

TEST_F(SpinRulesTest, EachWheelsRollMarksItsPrizePendingAtTheRolledRecord)
{
    SpinRewardSystem* spins = SpinRewardSystem::createWithTable(
        wheels(percentList({50, 30, 20}), ratioList({"1:2", "1:4", "1:4"}), percentList({40, 60}), percentList({100})));
    engine::UserDefault::getInstance().setIntegerForKey("shouldGiftState", 1);

    // Seeds chosen for their rolls; each expectation comes from the roll.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        const float roll = rollAfterSeed(seed);
        ASSERT_TRUE(spins->collectArcadeSpinReward());
        EXPECT_TRUE(spins->hasArcadeReward());
        EXPECT_EQ(spins->getActiveArcadeRewardIndex(), roll <= 50.0f ? 0 : roll <= 80.0f ? 1 : 2) << roll;

        rollAfterSeed(seed);
        spins->setSpinType(2);
        ASSERT_TRUE(spins->collectCasinoSpinReward());
        EXPECT_EQ(spins->getActiveCasinoRewardIndex(), roll <= 50.0f ? 0 : roll <= 75.0f ? 1 : 2) << roll;
        EXPECT_TRUE(spins->hasCasinoReward());

        rollAfterSeed(seed);
        ASSERT_TRUE(spins->collectGiftSpinReward(1));
        EXPECT_TRUE(spins->hasGiftReward());
        EXPECT_EQ(spins->getActiveGiftRewardIndex(), roll <= 40.0f ? 0 : 1) << roll;
        ASSERT_TRUE(spins->collectGiftSpinReward(2));
        EXPECT_EQ(spins->getActiveGiftRewardIndex(), 0);
    }
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("shouldGiftState"), -1);

    spins->activeArcadeRewardIndexDone();
    spins->activeCasinoRewardIndexDone();
    spins->activeGiftRewardIndexDone();
    EXPECT_FALSE(spins->hasArcadeReward());
    EXPECT_FALSE(spins->hasCasinoReward());
    EXPECT_FALSE(spins->hasGiftReward());
    EXPECT_EQ(spins->getActiveCasinoRewardIndex(), -1);
    EXPECT_EQ(spins->getArcadePrizeDict(-1), nullptr);
    EXPECT_EQ(spins->getArcadePrizeDict(3), nullptr);
    EXPECT_NE(spins->getGiftPrizeDict(0, 2), nullptr);
}

TEST_F(SpinRulesTest, MissingOrShortTablesAreLoggedAndAMissingWheelRollsNothing)
{
    testing::internal::CaptureStderr();
    SpinRewardSystem* spins = SpinRewardSystem::createWithTable(
        wheels(percentList({50, 40}), nullptr, engine::Array::create(), percentList({60, 60})));
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(spins, nullptr);
    EXPECT_NE(log.find("\"ArcadeReward\" chances add up to 90, not 100: the last prize takes the rest"), std::string::npos)
        << log;
    EXPECT_NE(log.find("no \"CasinoReward\" prizes: that wheel pays nothing"), std::string::npos) << log;
    EXPECT_NE(log.find("no \"GiftReward1\" prizes"), std::string::npos) << log;
    EXPECT_NE(log.find("\"GiftReward2\" chances add up to 120, not 100: the prizes past 100 are rarer"), std::string::npos)
        << log;

    spins->setSpinType(2);
    EXPECT_FALSE(spins->collectCasinoSpinReward());
    EXPECT_FALSE(spins->collectGiftSpinReward(1));
    EXPECT_FALSE(spins->hasGiftReward());
    EXPECT_EQ(spins->getActiveGiftRewardIndex(), -1);
    engine::Random::instance().seed(11);
    ASSERT_TRUE(spins->collectArcadeSpinReward());
    EXPECT_NE(spins->getArcadePrizeDict(spins->getActiveArcadeRewardIndex()), nullptr);

    // No table at all: four empty wheels, nothing pending.
    testing::internal::CaptureStderr();
    SpinRewardSystem* none = SpinRewardSystem::createWithTable(nullptr);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->collectArcadeSpinReward());
    EXPECT_FALSE(none->hasArcadeReward());
    EXPECT_EQ(none->getActiveArcadeRewardIndex(), -1);
}

TEST_F(SpinRulesTest, TheShippedWheelsLoadWithoutAComplaint)
{
    testing::internal::CaptureStderr();
    SpinRewardSystem* spins = SpinRewardSystem::create();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(spins, nullptr);
    EXPECT_EQ(log.find("SpinRewardSystem"), std::string::npos) << log;
    EXPECT_GT(spins->getArcadeRewardArray()->count(), 0u);
    EXPECT_GT(spins->getCasinoRewardArray()->count(), 0u);
}

TEST_F(SpinRulesTest, TheRegularSpinWaitsFourHoursOfCityTicks)
{
    SpinRewardSystem* spins = state->getSpinRewardSys();
    ASSERT_NE(spins, nullptr);
    // No wait running: ticks leave it available.
    for (int i = 0; i < 10; ++i) {
        spins->timeTick(1.0f);
    }
    EXPECT_EQ(spins->getRegularSpinTime(), 0);

    spins->addRegularSpinTimeBy(1);
    EXPECT_EQ(spins->getRegularSpinTime(), 1);
    EXPECT_EQ(spins->getRegularSpinTimeLeft(), 14399);
    for (int second = 2; second <= 14400; ++second) {
        spins->timeTick(1.0f);
        ASSERT_EQ(spins->getRegularSpinTime(), second);
    }
    EXPECT_EQ(spins->getRegularSpinTimeLeft(), 0);
    // The tick that takes it past the wait makes the spin available again.
    spins->timeTick(1.0f);
    EXPECT_EQ(spins->getRegularSpinTime(), 0);
    EXPECT_EQ(spins->getRegularSpinTimeLeft(), 14400);
}

TEST_F(SpinRulesTest, TimeAwayCountsAgainstTheWait)
{
    struct Case {
        int timer;
        double away;
        int after;
    };
    const std::vector<Case> cases = {
        {100, 5 * 3600.0, 0},     // back after five hours: 18,100, past the wait
        {100, 3600.0, 3700},      // an hour
        {100, 14300.0, 14400},    // exactly at the wait: still waiting
        {100, 14300.5, 14400},    // whole seconds only
        {100, 14301.0, 0},        // one past it
        {0, 3600.0, 0},           // no wait running
        {100, -50.0, 100},        // a clock set back counts as no time away
        {100, 1e18, 0},           // a wild clock does not overflow the timer
    };
    for (const Case& c : cases) {
        SpinRewardSystem* spins = SpinRewardSystem::createWithTable(nullptr);
        spins->setRegularSpinTime(c.timer);
        spins->minusOfflineTiming(c.away);
        EXPECT_EQ(spins->getRegularSpinTime(), c.after) << c.timer << " + " << c.away;
    }
}

TEST_F(SpinRulesTest, TheGiftsCoinsAreHundredthsOfTheNextExpansionWithAFloor)
{
    struct Case {
        int prize;
        double cost;
        long long coins;
    };
    const std::vector<Case> cases = {
        {10, 2000000.0, 200000},
        {1, 2000000.0, 100000},  // 0.01 in single precision makes 19,999.9…
        {1, 20000000.0, 199999}, // … and truncates
        {50, 10000000.0, 5000000},
        {0, 2000000.0, 100000},
        {10, 0.0, 100000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinRewardSystem::giftCoins(c.prize, c.cost), c.coins) << c.prize << " of " << c.cost;
    }
}
