// The level-up reward's page and offers as rules, without a screen: the
// page each land level shows with the reward that level brought, and the
// three one-time offers, each taking its Zenium first and delivering only
// once it is taken, so that a refused one changes nothing.

#include "support/GameTest.h"

#include "city/ExpandTerrainPlist.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/LevelUpRewardRules.h"

namespace {

using LevelUpRewardRules::Outcome;
using LevelUpRewardRules::Page;

// Drives the level-up reward rules directly on a fresh game state and reads the effects back from
// that same state. A test sets the land level, which decides the page shown, and where a price
// matters the Zenium, then asks mayAccept or calls accept. The first only answers; the second also
// spends and delivers, so the tests compare the balance, coins, research level or land level
// around it. accept is told the page by the caller, and the level must be set first to match it.
class LevelUpRewardRulesTest : public gftest::FreshGameTest {
protected:
    ExpandTerrainPlist* land() { return state->getExpandTerrainPlist(); }
    HeartRewardSystem* hearts() { return state->getHeartReward(); }
    void atLevel(int level) { land()->setCurrentUpgradeLevel(level); }
    // Sets the balance outright instead of gaining or spending, so it also works in the test where
    // spending is refused.
    void zenium(int amount) { state->setBux(amount); }
};

} // namespace

TEST_F(LevelUpRewardRulesTest, EachLevelShowsItsPageWithWhatThatLevelBrought)
{
    // One row per land level. The land and zenium members are what reaching that level brought,
    // not running totals, so neighbouring rows may repeat the same numbers.
    struct Case {
        int level;
        Page page;
        int land;
        int zenium;
    };
    // The land and Zenium of the level reached ("TerrainUpgrade.plist").
    const Case cases[] = {
        {1, Page::General, 6, 1},        {4, Page::Residences, 6, 2},    {8, Page::MoreResidences, 8, 3},
        {9, Page::General, 8, 3},        {10, Page::Research, 8, 3},     {11, Page::General, 8, 3},
        {20, Page::Exchange, 10, 6},     {30, Page::Expansion, 12, 8},   {31, Page::General, 12, 8},
    };
    for (const Case& c : cases) {
        atLevel(c.level);
        EXPECT_EQ(LevelUpRewardRules::currentPage(*state), c.page) << "level " << c.level;
        const LevelUpRewardRules::Reward brought = LevelUpRewardRules::reward(*state);
        EXPECT_EQ(brought.land, c.land) << "level " << c.level;
        EXPECT_EQ(brought.zenium, c.zenium) << "level " << c.level;
        // Compares two truth values: Closed must be reported exactly for the three pages without
        // an offer. No Zenium is set here, so on an offer page both Accepted and NotEnoughZenium
        // satisfy the check.
        EXPECT_EQ(LevelUpRewardRules::mayAccept(*state, c.page) == Outcome::Closed,
                  c.page == Page::General || c.page == Page::Residences || c.page == Page::MoreResidences)
            << "only the offer pages accept anything; level " << c.level;
    }
}

TEST_F(LevelUpRewardRulesTest, TheResearchOfferAtHalfCostIsRefusedOneZeniumShort)
{
    atLevel(10);
    // Two research levels done: the next costs 30, offered at 15.
    hearts()->setHeartLevelBy(2);
    // Guards the numbers below: if the cost table changes, the test stops here instead of failing
    // on a half price of 15 that no longer follows from 30.
    ASSERT_EQ(hearts()->returnHeartUpgradeCost(), 30);
    EXPECT_EQ(LevelUpRewardRules::offerPrice(*state, Page::Research), 15);

    // One below the price. The refusal must leave the balance, the research level and the
    // achievement count as they were, since the second attempt continues from them.
    zenium(14);
    EXPECT_EQ(LevelUpRewardRules::mayAccept(*state, Page::Research), Outcome::NotEnoughZenium);
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Research).outcome, Outcome::NotEnoughZenium);
    EXPECT_EQ(state->getBux(), 14);
    EXPECT_EQ(hearts()->HeartLevel(), 2);
    EXPECT_EQ(state->getAchievementSys()->getUpgradeHeartSystemAmount(), 0);

    zenium(15);
    const LevelUpRewardRules::Accepted done = LevelUpRewardRules::accept(*state, Page::Research);
    EXPECT_EQ(done.outcome, Outcome::Accepted);
    EXPECT_EQ(done.price, 15) << "the price before the research raised the next one";
    EXPECT_EQ(state->getBux(), 0);
    EXPECT_EQ(hearts()->HeartLevel(), 3);
    EXPECT_EQ(state->getAchievementSys()->getUpgradeHeartSystemAmount(), 1);
    EXPECT_FALSE(done.completesSet);
}

TEST_F(LevelUpRewardRulesTest, AResearchThatFillsTheSetSaysSoAndNoResearchLeftOffersNothing)
{
    atLevel(10);
    // One heart short of MAX_HEART, so the single research bought here is the one that fills the
    // set. In the test before, the same purchase starts lower and completesSet stays false.
    hearts()->setHeartNo(HeartRewardSystem::MAX_HEART - 1);
    zenium(100);
    EXPECT_TRUE(LevelUpRewardRules::accept(*state, Page::Research).completesSet);

    // At the highest research level the page offers nothing, whatever the
    // Zenium.
    hearts()->setHeartLevelBy(10);
    // Without this the Closed results below could have some other cause than research being
    // exhausted.
    ASSERT_FALSE(hearts()->canUpgradeHeart());
    EXPECT_FALSE(LevelUpRewardRules::researchOpen(*state));
    const int before = state->getBux();
    EXPECT_EQ(LevelUpRewardRules::mayAccept(*state, Page::Research), Outcome::Closed);
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Research).outcome, Outcome::Closed);
    EXPECT_EQ(state->getBux(), before);
}

TEST_F(LevelUpRewardRulesTest, TheExchangeWithExactlyFiftyZeniumLeavesNoneAndPaysTheCoinsAsBought)
{
    atLevel(20);
    zenium(50);
    // Both money figures are taken before the exchange, because the coins must show in the purse
    // and also in the lifetime total of purchased money.
    const double coins = state->getMoney();
    const double bought = state->getLifeTimeMoneyPurchased();
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Exchange).outcome, Outcome::Accepted);
    EXPECT_EQ(state->getBux(), 0);
    EXPECT_DOUBLE_EQ(state->getMoney(), coins + 160000000.0);
    EXPECT_DOUBLE_EQ(state->getLifeTimeMoneyPurchased(), bought + 160000000.0);

    // A second time with nothing left: refused, nothing paid.
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Exchange).outcome, Outcome::NotEnoughZenium);
    EXPECT_DOUBLE_EQ(state->getMoney(), coins + 160000000.0);
}

TEST_F(LevelUpRewardRulesTest, TheExpansionOfferRaisesTheLandOnceMoreForTwentyZenium)
{
    atLevel(30);
    zenium(20);
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Expansion).outcome, Outcome::Accepted);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 31);
    // 20 spent, then level 31's 8 Zenium granted.
    EXPECT_EQ(state->getBux(), 8);
}

TEST_F(LevelUpRewardRulesTest, ARefusedSpendDeliversNoOffer)
{
    // Enough Zenium, but spending is refused while a free building is placed.
    state->setFreeBuildingAtAdjustment(1);
    zenium(100);
    const double coins = state->getMoney();
    atLevel(20);
    // A spend that the state refuses is reported with the same outcome as a short balance,
    // although 100 Zenium would cover the price of 50.
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Exchange).outcome, Outcome::NotEnoughZenium);
    EXPECT_DOUBLE_EQ(state->getMoney(), coins);
    atLevel(30);
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Expansion).outcome, Outcome::NotEnoughZenium);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 30);
    atLevel(10);
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Research).outcome, Outcome::NotEnoughZenium);
    EXPECT_EQ(hearts()->HeartLevel(), 0);
    // Checked once after all three attempts: no level change or refused offer in between may have
    // moved the balance from 100.
    EXPECT_EQ(state->getBux(), 100);
}

TEST_F(LevelUpRewardRulesTest, TheExpansionOfferAtTheLastLevelIsClosedBeforeAnythingIsSpent)
{
    atLevel(land()->getLevelCount() - 1);
    // More than the 20 the expansion costs, so Closed can only come from there being no further
    // level, not from the price.
    zenium(100);
    EXPECT_EQ(LevelUpRewardRules::mayAccept(*state, Page::Expansion), Outcome::Closed);
    EXPECT_EQ(LevelUpRewardRules::accept(*state, Page::Expansion).outcome, Outcome::Closed);
    EXPECT_EQ(state->getBux(), 100);
}
