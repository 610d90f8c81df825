// The arcade's and the casino's spins as rules, without a screen: a paid
// spin is charged first and rolls only once the coins are taken, its
// counters rise only after that, and a refused spin changes nothing; the
// free arcade spin is had once a local day; the casino's coin spin waits
// four hours. Then the prize card's payment of what each wheel left
// pending, paid once.

#include "support/GameTest.h"

#include "city/BuildingTypes.h"
#include "city/SpinPageRules.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/SpinPrizeRules.h"
#include "progression/SpinRewardSystem.h"
#include "state/Utilities.h"
#include "state/ValueBox.h"

#include <string>
#include <vector>

namespace {

using SpinPageRules::Spin;
using SpinPrizeRules::Kind;
using SpinPrizeRules::Wheel;

// One prize record of a wheel. `chance` is a percentage, so a list holding a single row of 100
// gives that row on every roll and the tests need no seeded random numbers.
struct Row {
    float chance;
    const char* type;
    int prize;
};

// Builds a wheel list in the form the reward system reads. The description is made from the type,
// for example "won Tree", so a test can tell that the paid prize came from this very record.
engine::Array* rows(const std::vector<Row>& list)
{
    auto* array = engine::Array::create();
    for (const Row& r : list) {
        auto* record = engine::Dictionary::create();
        record->setObject(engine::Double::create(r.chance), "Chance");
        record->setObject(engine::String::create(r.type), "Type");
        record->setObject(engine::Integer::create(r.prize), "Prize");
        record->setObject(engine::String::create(std::string("won ") + r.type), "Description");
        array->addObject(record);
    }
    return array;
}

// A ratio of 1:1 counts as 100 percent, so this one record is always rolled. It holds both
// payments, 7 Zenium and 3 for coins, and the kind of spin decides which one is paid.
engine::Array* casinoRows()
{
    auto* array = engine::Array::create();
    auto* record = engine::Dictionary::create();
    record->setObject(engine::String::create("1:1"), "Chance");
    record->setObject(engine::Integer::create(7), "Zenium");
    record->setObject(engine::Integer::create(3), "Coin");
    array->addObject(record);
    return array;
}

class SpinPageRulesTest : public gftest::FreshGameTest {
protected:
    // Fetched from the state on each call, because tests replace the reward system midway and a
    // kept pointer would still refer to the earlier one.
    SpinRewardSystem* spins() { return state->getSpinRewardSys(); }
    AchievementSystem* achievements() { return state->getAchievementSys(); }
    // Sets the balance to exactly `amount` by spending everything first. The spend is refused
    // while a free building is being placed, so call this before setting that flag, or the old
    // balance stays and is added to.
    void coins(double amount)
    {
        state->spendMoney(state->getMoney());
        state->gainMoney(amount, false);
    }
    // A system whose single-record wheels pay what a test names.
    void wheels(const Row& arcade, const Row& gift1, const Row& gift2)
    {
        auto* table = engine::Dictionary::create();
        table->setObject(rows({arcade}), "ArcadeReward");
        table->setObject(casinoRows(), "CasinoReward");
        table->setObject(rows({gift1}), "GiftReward1");
        table->setObject(rows({gift2}), "GiftReward2");
        // The new system starts with nothing pending, so call this before rolling or marking a
        // prize; whatever the previous system held is dropped.
        state->setSpinRewardSys(SpinRewardSystem::createWithTable(table));
    }
    std::string freeSpinDate()
    {
        auto* text = engine::dynamicCast<engine::String>(
            state->getMiscSaveDictionary()->objectForKey(SpinPageRules::FREE_SPIN_DATE_KEY));
        // A date that was never stored reads as an empty string, which is how a test sees that the
        // free spin was not used up.
        return text ? text->getStdString() : std::string();
    }
};

} // namespace

// ---- the arcade ----

TEST_F(SpinPageRulesTest, APaidArcadeSpinIsChargedFirstAndARefusedOneChangesNothing)
{
    const double price = SpinPageRules::arcadeSpinPrice(*state);
    ASSERT_GE(price, 500000.0);
    // One coin short is the tightest refusal. The query and the spin itself must give the same
    // answer, and the balance, the pending prize and both counters must stay as they were.
    coins(price - 1);
    EXPECT_EQ(SpinPageRules::mayArcadeSpin(*state), Spin::NotEnoughCoins);
    EXPECT_EQ(SpinPageRules::arcadeSpin(*state), Spin::NotEnoughCoins);
    EXPECT_DOUBLE_EQ(state->getMoney(), price - 1);
    EXPECT_FALSE(spins()->hasArcadeReward());
    EXPECT_EQ(achievements()->getArcadeSpinAmount(), 0);
    EXPECT_EQ(state->getTotalArcadeSpin(), 0);

    // Affordable, but the spend is refused while a free building is placed.
    coins(price);
    state->setFreeBuildingAtAdjustment(1);
    EXPECT_EQ(SpinPageRules::arcadeSpin(*state), Spin::NotEnoughCoins);
    EXPECT_DOUBLE_EQ(state->getMoney(), price);
    EXPECT_FALSE(spins()->hasArcadeReward());
    EXPECT_EQ(achievements()->getArcadeSpinAmount(), 0);
    // Clearing the flag is the only change before the next spin, so its success shows that the
    // flag alone had blocked the spend. The full price is still there, and paying it once leaves
    // exactly zero.
    state->setFreeBuildingAtAdjustment(0);

    EXPECT_EQ(SpinPageRules::arcadeSpin(*state), Spin::Spun);
    EXPECT_DOUBLE_EQ(state->getMoney(), 0.0);
    EXPECT_TRUE(spins()->hasArcadeReward());
    // The rolled index must lead to a real record, since the card looks the prize up by it later.
    EXPECT_NE(spins()->getArcadePrizeDict(spins()->getActiveArcadeRewardIndex()), nullptr);
    EXPECT_EQ(achievements()->getArcadeSpinAmount(), 1);
    EXPECT_EQ(state->getTotalArcadeSpin(), 1);
}

TEST_F(SpinPageRulesTest, TheFreeArcadeSpinIsHadOnceALocalDay)
{
    // With no coins at all, a spin that succeeds cannot have gone through the paid path.
    coins(0);
    ASSERT_TRUE(SpinPageRules::freeSpinOpen(*state));
    EXPECT_EQ(SpinPageRules::freeArcadeSpin(*state), Spin::Spun);
    EXPECT_EQ(freeSpinDate(), Utilities::localDateTimeNow());
    EXPECT_TRUE(spins()->hasArcadeReward());
    EXPECT_EQ(achievements()->getArcadeSpinAmount(), 1);
    EXPECT_EQ(state->getTotalArcadeSpin(), 1);

    // Ends the first prize by hand, so that a pending prize after the refused spin could only come
    // from a second roll.
    spins()->activeArcadeRewardIndexDone();
    EXPECT_FALSE(SpinPageRules::freeSpinOpen(*state));
    EXPECT_EQ(SpinPageRules::freeArcadeSpin(*state), Spin::UsedToday);
    EXPECT_FALSE(spins()->hasArcadeReward());
    EXPECT_EQ(achievements()->getArcadeSpinAmount(), 1);

    // Read once, before the clock moves. Advancing by this less one second stops a second short of
    // midnight, still the same day; two more seconds land one second into the next. The limit
    // follows the calendar day, not 24 hours from the spin.
    const auto midnight = static_cast<double>(engine::Clock::instance().secondsToLocalMidnight());
    engine::Clock::instance().advance(midnight - 1);
    EXPECT_FALSE(SpinPageRules::freeSpinOpen(*state));
    engine::Clock::instance().advance(2);
    EXPECT_TRUE(SpinPageRules::freeSpinOpen(*state));
}

TEST_F(SpinPageRulesTest, AWheelWithoutPrizesChargesNothing)
{
    // A missing table is logged for each wheel; the capture keeps those expected messages out of
    // the test output.
    testing::internal::CaptureStderr();
    state->setSpinRewardSys(SpinRewardSystem::createWithTable(nullptr));
    testing::internal::GetCapturedStderr();
    // A large balance, so the refusals come from the empty wheels and any charge would show.
    coins(50000000.0);
    EXPECT_EQ(SpinPageRules::arcadeSpin(*state), Spin::NoPrizes);
    EXPECT_EQ(SpinPageRules::freeArcadeSpin(*state), Spin::NoPrizes);
    EXPECT_EQ(SpinPageRules::casinoSpin(*state), Spin::NoPrizes);
    EXPECT_DOUBLE_EQ(state->getMoney(), 50000000.0);
    EXPECT_EQ(freeSpinDate(), "");
    EXPECT_EQ(achievements()->getArcadeSpinAmount(), 0);
    EXPECT_EQ(achievements()->getCasinoSpinCount(), 0);
}

// ---- the casino ----

TEST_F(SpinPageRulesTest, TheCoinSpinIsRefusedUnselectedUnpaidAndWhileItCoolsDown)
{
    coins(SpinPageRules::CASINO_SPIN_PRICE - 1);
    // The coins are short here too, yet the answer is NotSelected: selection is checked before the
    // price.
    EXPECT_EQ(SpinPageRules::mayCasinoSpin(*state, false), Spin::NotSelected);
    EXPECT_EQ(SpinPageRules::mayCasinoSpin(*state, true), Spin::NotEnoughCoins);
    EXPECT_EQ(SpinPageRules::casinoSpin(*state), Spin::NotEnoughCoins);
    EXPECT_EQ(spins()->getSpinType(), 0);
    EXPECT_EQ(spins()->getRegularSpinTime(), 0);
    EXPECT_EQ(achievements()->getCasinoSpinCount(), 0);

    // Enough for two spins, so the later refusal can only come from the wait and not from a lack
    // of coins.
    coins(2 * SpinPageRules::CASINO_SPIN_PRICE);
    EXPECT_EQ(SpinPageRules::casinoSpin(*state), Spin::Spun);
    EXPECT_DOUBLE_EQ(state->getMoney(), SpinPageRules::CASINO_SPIN_PRICE);
    EXPECT_EQ(spins()->getSpinType(), 2);
    EXPECT_TRUE(spins()->hasCasinoReward());
    // The timer starts at 1 because 0 means that no wait is running.
    EXPECT_EQ(spins()->getRegularSpinTime(), 1);
    EXPECT_EQ(achievements()->getCasinoSpinCount(), 1);

    // A second spin waits the four hours; the coins are not touched.
    for (int second = 0; second < SpinRewardSystem::REGULAR_SPIN_WAIT - 1; ++second) {
        // From 1, these 14,399 ticks bring the timer to 14,400, which still counts as waiting. The
        // single tick after the checks takes it past the wait and back to 0, and the spin is open
        // again.
        spins()->timeTick(1.0f);
    }
    EXPECT_EQ(SpinPageRules::mayCasinoSpin(*state, true), Spin::CoolingDown);
    EXPECT_EQ(SpinPageRules::casinoSpin(*state), Spin::CoolingDown);
    EXPECT_DOUBLE_EQ(state->getMoney(), SpinPageRules::CASINO_SPIN_PRICE);
    spins()->timeTick(1.0f);
    EXPECT_EQ(SpinPageRules::mayCasinoSpin(*state, true), Spin::Spun);
}

// ---- the prize card's payment ----

TEST_F(SpinPageRulesTest, TheCardPaysTheCasinoPrizeOnceAsCoinsOrAsZeniumForAVipSpin)
{
    // Only the casino wheel matters here, and its record is fixed by `casinoRows`; these rows just
    // fill the other wheels.
    wheels({100, "Zenium", 1}, {100, "Zenium", 1}, {100, "Zenium", 1});
    coins(SpinPageRules::CASINO_SPIN_PRICE);
    ASSERT_EQ(SpinPageRules::casinoSpin(*state), Spin::Spun);
    const int zenium = state->getBux();
    SpinPrizeRules::Prize paid = SpinPrizeRules::pay(*state);
    EXPECT_EQ(paid.wheel, Wheel::Casino);
    EXPECT_EQ(paid.kind, Kind::Casino);
    EXPECT_FALSE(paid.vip);
    EXPECT_EQ(paid.value, 3);
    EXPECT_EQ(paid.vipZenium, 7);
    // The spin used up the whole balance, so this is the prize alone: a coin value of 3 pays
    // 3,000,000. The 7 Zenium are reported in `vipZenium` but not paid.
    EXPECT_DOUBLE_EQ(state->getMoney(), 3000000.0);
    EXPECT_EQ(state->getBux(), zenium);
    EXPECT_FALSE(spins()->hasCasinoReward());

    // Opened again, the card finds nothing pending and pays nothing.
    paid = SpinPrizeRules::pay(*state);
    EXPECT_EQ(paid.wheel, Wheel::None);
    EXPECT_DOUBLE_EQ(state->getMoney(), 3000000.0);

    // Type 1 is the VIP spin. Setting the type and the index by hand leaves the same record
    // pending without a charge or a roll, and now its Zenium is paid while the coins stay put.
    spins()->setSpinType(1);
    spins()->setActiveCasinoRewardIndex(0);
    paid = SpinPrizeRules::pay(*state);
    EXPECT_TRUE(paid.vip);
    EXPECT_EQ(paid.value, 7);
    EXPECT_EQ(state->getBux(), zenium + 7);
    EXPECT_DOUBLE_EQ(state->getMoney(), 3000000.0);
}

TEST_F(SpinPageRulesTest, ArcadePrizesPayOnTheCardOrStayPendingUntilPlaced)
{
    struct Case {
        Row row;
        Kind kind;
        bool staysPending;
        // What `placementKind` returns for the prize, with -1 for a kind that is not placed on the
        // map.
        int placement;
    };
    // Decor, trees and residences stay pending after the card. An arcade row of type Coins is a
    // kind the card does not pay: it comes back as Nothing, still reports its value of 10, and is
    // cleared.
    const std::vector<Case> cases = {
        {{100, "Zenium", 3}, Kind::Zenium, false, -1},   {{100, "Animal", 2}, Kind::Animals, false, -1},
        {{100, "Decor", 1101}, Kind::Decor, true, 1},    {{100, "Tree", 101}, Kind::Tree, true, 0},
        {{100, "Residence", 1101}, Kind::Residence, true, 2}, {{100, "Coins", 10}, Kind::Nothing, false, -1},
    };
    for (const Case& c : cases) {
        // A fresh system for each case, so a prize left pending by the one before cannot be paid
        // in its place.
        wheels(c.row, {100, "Zenium", 1}, {100, "Zenium", 1});
        const int zenium = state->getBux();
        const int animals = state->getHeartReward()->getAnimalQuantity();
        // Rolls directly, without the price or the counters, since only the payment is tested
        // here.
        ASSERT_TRUE(spins()->collectArcadeSpinReward());
        const SpinPrizeRules::Prize paid = SpinPrizeRules::pay(*state);
        EXPECT_EQ(paid.wheel, Wheel::Arcade) << c.row.type;
        EXPECT_EQ(paid.kind, c.kind) << c.row.type;
        EXPECT_EQ(paid.value, c.row.prize) << c.row.type;
        EXPECT_EQ(paid.description, std::string("won ") + c.row.type);
        EXPECT_EQ(SpinPrizeRules::placementKind(paid.kind), c.placement) << c.row.type;
        EXPECT_EQ(spins()->hasArcadeReward(), c.staysPending) << c.row.type;
        EXPECT_EQ(state->getBux(), zenium + (c.kind == Kind::Zenium ? 3 : 0)) << c.row.type;
        EXPECT_EQ(paid.animals.size(), c.kind == Kind::Animals ? 2u : 0u) << c.row.type;
        // The animal count rises by as many as the card lists: 2 for the Animal row, none for the
        // others.
        EXPECT_EQ(state->getHeartReward()->getAnimalQuantity(), animals + static_cast<int>(paid.animals.size()));
    }
}

TEST_F(SpinPageRulesTest, TheGiftIsRolledOnTheCardFromTheListTheAltarChooses)
{
    // Each list pays a different type, so the kind that comes back shows which list was rolled.
    wheels({100, "Zenium", 1}, {100, "Coins", 10}, {100, "Muzenium", 2});
    // Read before the payment, because the gift's coins are a share of this cost: a prize of 10
    // gives a tenth of it, with a floor of 100,000. A cost of 2,000,000 would give 200,000.
    const double cost = state->getNextUpgradeCost();
    const double before = state->getMoney();
    // This only marks a gift as waiting. The list is chosen and rolled inside `pay`, so the altar
    // counts as it stands when the card opens.
    spins()->prepGiftReward();
    SpinPrizeRules::Prize paid = SpinPrizeRules::pay(*state);
    EXPECT_EQ(paid.wheel, Wheel::Gift);
    EXPECT_EQ(paid.giftList, 1);
    EXPECT_EQ(paid.kind, Kind::Coins);
    EXPECT_EQ(paid.coins, SpinRewardSystem::giftCoins(10, cost));
    EXPECT_DOUBLE_EQ(state->getMoney(), before + static_cast<double>(paid.coins));
    EXPECT_FALSE(spins()->hasGiftReward());
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("shouldGiftState"), -1);
    EXPECT_EQ(SpinPrizeRules::pay(*state).wheel, Wheel::None);

    // Once the altar stands, the second list; the gift goes before a waiting
    // arcade prize, which waits its turn.
    state->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR);
    // An arcade prize is left waiting by hand beside the gift, to show the order: the first `pay`
    // takes the gift and leaves this one untouched, and the next call pays and clears it.
    spins()->setArcadeReward(true);
    spins()->setActiveArcadeRewardIndex(0);
    spins()->prepGiftReward();
    const int muzenium = state->getMuzenium();
    paid = SpinPrizeRules::pay(*state);
    EXPECT_EQ(paid.wheel, Wheel::Gift);
    EXPECT_EQ(paid.giftList, 2);
    EXPECT_EQ(paid.kind, Kind::Muzenium);
    EXPECT_EQ(state->getMuzenium(), muzenium + 2);
    EXPECT_TRUE(spins()->hasArcadeReward());
    EXPECT_EQ(SpinPrizeRules::pay(*state).wheel, Wheel::Arcade);
    EXPECT_FALSE(spins()->hasArcadeReward());
}
