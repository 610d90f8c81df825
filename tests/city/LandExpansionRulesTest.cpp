// The land expansion's purchase as rules, without a screen: what the next
// level shows and costs, the price asked before the last level is named,
// and the confirmed purchase that refuses the last level before it spends
// and raises the level only once the price is taken.

#include "support/GameTest.h"

#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "city/LandExpansionRules.h"
#include "engine/base/Dictionary.h"
#include "state/ValueBox.h"

namespace {

using LandExpansionRules::Currency;
using LandExpansionRules::Purchase;

class LandExpansionRulesTest : public gftest::FreshGameTest {
protected:
    ExpandTerrainPlist* land() { return state->getExpandTerrainPlist(); }
    void wallet(double coins, int zenium)
    {
        state->spendMoney(state->getMoney());
        state->gainMoney(coins, false);
        state->setBux(zenium);
    }
    void buildLawFirm() { state->getBuiltDict()->setObject(ValueBox::valueWithValue({3, 3}), building::LAW_FIRM); }
};

} // namespace

TEST_F(LandExpansionRulesTest, TheOfferShowsTheNextLevelItsRewardAndItsPrices)
{
    // A new city (level 0) is shown level 1 with level 1's reward.
    LandExpansionRules::Offer shown = LandExpansionRules::offer(*state);
    EXPECT_EQ(shown.level, 1);
    EXPECT_EQ(shown.land, 6);
    EXPECT_EQ(shown.zenium, 1);
    EXPECT_DOUBLE_EQ(shown.coinPrice, 15000);
    EXPECT_EQ(shown.zeniumPrice, 10);
    EXPECT_FALSE(shown.zeniumOffered);

    land()->setCurrentUpgradeLevel(9);
    buildLawFirm();
    shown = LandExpansionRules::offer(*state);
    EXPECT_EQ(shown.level, 10);
    EXPECT_EQ(shown.land, 8);
    EXPECT_EQ(shown.zenium, 3);
    EXPECT_DOUBLE_EQ(shown.coinPrice, 159000);
    EXPECT_EQ(shown.zeniumPrice, 55);
    EXPECT_TRUE(shown.zeniumOffered);
}

TEST_F(LandExpansionRulesTest, ADiscountLowersTheCoinPriceCutToFourDigitsButNotTheZeniumPrice)
{
    land()->setCurrentUpgradeLevel(29);
    // The High Spirit event: the city's spirit, and the discount with it.
    land()->activateHighSpirit(true);
    const LandExpansionRules::Offer shown = LandExpansionRules::offer(*state);
    ASSERT_GT(shown.discount, 0.0f);
    // 30,200,000 less the discount, four leading digits kept.
    const double discounted = 30200000.0 * (100.0 - shown.discount) / 100.0;
    EXPECT_LT(shown.coinPrice, 30200000.0);
    EXPECT_LE(shown.coinPrice, discounted);
    EXPECT_GT(shown.coinPrice, discounted - 10000);
    EXPECT_EQ(static_cast<long long>(shown.coinPrice) % 10000, 0);
    EXPECT_EQ(shown.zeniumPrice, 155);
}

TEST_F(LandExpansionRulesTest, ThePriceIsAskedBeforeTheLastLevelIsNamed)
{
    struct Case {
        int level;
        double coins;
        int zenium;
        Currency currency;
        Purchase expected;
    };
    const int last = land()->getLevelCount() - 1;
    const Case cases[] = {
        {0, 14999, 0, Currency::Coins, Purchase::NotEnoughCoins},
        {0, 15000, 0, Currency::Coins, Purchase::Bought},
        {0, 0, 9, Currency::Zenium, Purchase::NotEnoughZenium},
        {0, 0, 10, Currency::Zenium, Purchase::Bought},
        // At the last level its own price is asked; a short player hears
        // of the price, one who could pay of the land.
        {last, 0, 0, Currency::Coins, Purchase::NotEnoughCoins},
        {last, 1e12, 0, Currency::Coins, Purchase::AtMaximum},
        {last, 0, 100000, Currency::Zenium, Purchase::AtMaximum},
    };
    for (const Case& c : cases) {
        land()->setCurrentUpgradeLevel(c.level);
        wallet(c.coins, c.zenium);
        EXPECT_EQ(LandExpansionRules::mayBuy(*state, c.currency), c.expected)
            << "level " << c.level << ", " << c.coins << " coins, " << c.zenium << " Zenium";
    }
}

TEST_F(LandExpansionRulesTest, ABoughtLevelIsPaidFirstThenRaisedWithItsZenium)
{
    wallet(20000, 0);
    const LandExpansionRules::Bought coins = LandExpansionRules::buy(*state, Currency::Coins);
    EXPECT_EQ(coins.outcome, Purchase::Bought);
    EXPECT_DOUBLE_EQ(coins.price, 15000);
    EXPECT_DOUBLE_EQ(state->getMoney(), 5000);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 1);
    EXPECT_EQ(state->getBux(), 1) << "level 1 grants its Zenium";
    EXPECT_EQ(land()->getMaxNumberOfTerrainAllowed(), 26);

    wallet(0, 16);
    const LandExpansionRules::Bought zenium = LandExpansionRules::buy(*state, Currency::Zenium);
    EXPECT_EQ(zenium.outcome, Purchase::Bought);
    EXPECT_DOUBLE_EQ(zenium.price, 15);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 2);
    EXPECT_EQ(state->getBux(), 2) << "16 - 15 paid + 1 granted";
}

TEST_F(LandExpansionRulesTest, ARefusedPurchaseChangesNothing)
{
    // Too few coins; then enough, but the spend refused while a free
    // building is being placed.
    wallet(14999, 0);
    EXPECT_EQ(LandExpansionRules::buy(*state, Currency::Coins).outcome, Purchase::NotEnoughCoins);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 0);
    EXPECT_DOUBLE_EQ(state->getMoney(), 14999);
    wallet(15000, 10);
    state->setFreeBuildingAtAdjustment(1);
    EXPECT_EQ(LandExpansionRules::buy(*state, Currency::Coins).outcome, Purchase::NotEnoughCoins);
    EXPECT_EQ(LandExpansionRules::buy(*state, Currency::Zenium).outcome, Purchase::NotEnoughZenium);
    state->setFreeBuildingAtAdjustment(0);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 0);
    EXPECT_DOUBLE_EQ(state->getMoney(), 15000);
    EXPECT_EQ(state->getBux(), 10);

    // The last level: refused before anything is spent.
    const int last = land()->getLevelCount() - 1;
    land()->setCurrentUpgradeLevel(last);
    wallet(1e12, 100000);
    const LandExpansionRules::Bought refused = LandExpansionRules::buy(*state, Currency::Coins);
    EXPECT_EQ(refused.outcome, Purchase::AtMaximum);
    EXPECT_DOUBLE_EQ(refused.price, 0);
    EXPECT_EQ(LandExpansionRules::buy(*state, Currency::Zenium).outcome, Purchase::AtMaximum);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), last);
    EXPECT_DOUBLE_EQ(state->getMoney(), 1e12);
    EXPECT_EQ(state->getBux(), 100000);
}
