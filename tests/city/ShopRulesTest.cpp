// The shop's exchange rows as rules, without a screen: the rates by land
// level and upgrade cost, the altar's Muzenium row, and the exchange, which
// takes the Zenium before it pays and pays nothing when the Zenium was not
// taken.

#include "support/GameTest.h"

#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "progression/ShopRules.h"
#include "state/ValueBox.h"

namespace {

using ShopRules::Offer;
using ShopRules::Outcome;

class ShopRulesTest : public gftest::FreshGameTest {
protected:
    void zenium(int amount) { state->setBux(amount); }
    void buildAltar() { state->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR); }
};

struct RateCase {
    int landLevel;
    long long upgradeCost;
    long long coins[ShopRules::ROW_COUNT];
};
constexpr int kPrices[ShopRules::ROW_COUNT] = {5, 25, 100};
constexpr const char* kPriceTexts[ShopRules::ROW_COUNT] = {"5u", "25u", "100u"};

} // namespace

TEST_F(ShopRulesTest, TheCoinRowsFollowTheLandLevelAndTheNextUpgradesCost)
{
    const RateCase cases[] = {
        // Below level 10 the rows are fixed, whatever the land costs.
        {0, 1, {200000, 1100000, 5000000}},
        {9, 999999999, {200000, 1100000, 5000000}},
        // From level 10 a twentieth less a fifth, a quarter less a tenth,
        // the whole cost; the divisions are whole coins.
        {10, 1000000, {40000, 225000, 1000000}},
        {12, 12345678, {493826, 2777777, 12345678}},
        // A land table without a cost sells no coins at all.
        {15, 0, {0, 0, 0}},
    };
    for (const RateCase& c : cases) {
        const ShopRules::Snapshot rates = ShopRules::snapshot(c.landLevel, c.upgradeCost);
        for (int row = 0; row < ShopRules::ROW_COUNT; ++row) {
            const Offer offer = ShopRules::offer(rates, row, false);
            SCOPED_TRACE("level " + std::to_string(c.landLevel) + " row " + std::to_string(row));
            EXPECT_EQ(offer.coins, c.coins[row]);
            EXPECT_EQ(offer.muzenium, 0);
            EXPECT_EQ(offer.zenium, kPrices[row]);
            EXPECT_EQ(offer.priceText, kPriceTexts[row]);
            EXPECT_EQ(offer.valid(), c.coins[row] > 0);
        }
    }
    EXPECT_FALSE(ShopRules::offer(ShopRules::snapshot(0, 1), 3, false).valid());
    EXPECT_FALSE(ShopRules::offer(ShopRules::snapshot(0, 1), -1, false).valid());
}

TEST_F(ShopRulesTest, TheSnapshotReadsTheLandAsThePageOpensAndNotLater)
{
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    land->setCurrentUpgradeLevel(9);
    EXPECT_EQ(ShopRules::snapshot(*state).upgradeCost, 1);
    land->setCurrentUpgradeLevel(12);
    const ShopRules::Snapshot rates = ShopRules::snapshot(*state);
    EXPECT_EQ(rates.landLevel, 12);
    EXPECT_EQ(rates.upgradeCost, land->getOriginalUpgradeCost());
    ASSERT_GT(rates.upgradeCost, 0);
    land->setCurrentUpgradeLevel(13);
    EXPECT_EQ(ShopRules::offer(rates, 2, false).coins, rates.upgradeCost);
}

TEST_F(ShopRulesTest, WithTheAltarTheMiddleRowSellsOneMuzeniumForTwentyFive)
{
    const ShopRules::Snapshot rates = ShopRules::snapshot(12, 12345678);
    EXPECT_EQ(ShopRules::offer(*state, rates, ShopRules::MUZENIUM_ROW).coins, 2777777);
    buildAltar();
    const Offer muzenium = ShopRules::offer(*state, rates, ShopRules::MUZENIUM_ROW);
    EXPECT_EQ(muzenium.muzenium, 1);
    EXPECT_EQ(muzenium.coins, 0);
    EXPECT_EQ(muzenium.zenium, 25);
    EXPECT_EQ(muzenium.priceText, "25u");
    EXPECT_TRUE(muzenium.valid());
    // The other rows still sell coins.
    EXPECT_EQ(ShopRules::offer(*state, rates, 0).coins, 493826);
    EXPECT_EQ(ShopRules::offer(*state, rates, 2).coins, 12345678);

    zenium(30);
    const int before = state->getMuzenium();
    const double money = state->getMoney();
    EXPECT_EQ(ShopRules::exchange(*state, muzenium), Outcome::Exchanged);
    EXPECT_EQ(state->getBux(), 5);
    EXPECT_EQ(state->getMuzenium(), before + 1);
    EXPECT_DOUBLE_EQ(state->getMoney(), money);
}

TEST_F(ShopRulesTest, AnExchangeTakesTheZeniumFirstAndPaysOnlyWhatWasPaidFor)
{
    const Offer five = ShopRules::offer(ShopRules::snapshot(9, 1), 0, false);
    const double money = state->getMoney();
    const double bought = state->getLifeTimeMoneyPurchased();

    // Four Zenium for the five-Zenium row: nothing changes.
    zenium(4);
    EXPECT_FALSE(ShopRules::affordable(*state, five));
    EXPECT_EQ(ShopRules::exchange(*state, five), Outcome::NotEnoughZenium);
    EXPECT_EQ(state->getBux(), 4);
    EXPECT_DOUBLE_EQ(state->getMoney(), money);

    // Enough Zenium, but none may be spent while a free building is being
    // placed: no coins either.
    zenium(5);
    EXPECT_TRUE(ShopRules::affordable(*state, five));
    state->setFreeBuildingAtAdjustment(1);
    EXPECT_EQ(ShopRules::exchange(*state, five), Outcome::Refused);
    EXPECT_EQ(state->getBux(), 5);
    EXPECT_DOUBLE_EQ(state->getMoney(), money);
    state->setFreeBuildingAtAdjustment(0);

    EXPECT_EQ(ShopRules::exchange(*state, five), Outcome::Exchanged);
    EXPECT_EQ(state->getBux(), 0);
    EXPECT_DOUBLE_EQ(state->getMoney(), money + 200000);
    EXPECT_DOUBLE_EQ(state->getLifeTimeMoneyPurchased(), bought + 200000);

    // Done again with nothing left: refused, nothing paid twice.
    EXPECT_EQ(ShopRules::exchange(*state, five), Outcome::NotEnoughZenium);
    EXPECT_DOUBLE_EQ(state->getMoney(), money + 200000);

    // A row that sells nothing takes nothing.
    zenium(100);
    EXPECT_EQ(ShopRules::exchange(*state, ShopRules::offer(ShopRules::snapshot(15, 0), 2, false)), Outcome::Refused);
    EXPECT_EQ(state->getBux(), 100);
}

TEST_F(ShopRulesTest, ClosingOpensTheLevelUpRewardOnlyWhileOneWaits)
{
    EXPECT_FALSE(ShopRules::closingOpensLevelUpReward(*state));
    state->getExpandTerrainPlist()->setHasReward(true);
    EXPECT_TRUE(ShopRules::closingOpensLevelUpReward(*state));
}
