// The building page's upgrade as a rule of the city: asked only below the
// top level and with the price at hand, paid before the level rises, and
// counted for the achievements. No screen is built: only the game state.

#include "../state/SharedDataTestSupport.h"

#include "city/BuildingActionRules.h"
#include "city/Terrain.h"
#include "engine/base/AutoreleasePool.h"
#include "progression/AchievementSystem.h"

namespace {

using BuildingActionRules::Upgrade;

class BuildingActionRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gftest::startFreshGame();
        game = SharedData::getInstance();
        cell = Terrain::create();
        cell->retain();
        cell->setBuildingLevel(1);
    }
    void TearDown() override
    {
        cell->release();
        gftest::endGame();
    }
    // The balance made exactly `amount`.
    void haveZenium(int amount)
    {
        game->spendBux(game->getBux());
        game->gainBux(amount, false);
        ASSERT_EQ(game->getBux(), amount);
    }
    int upgradesCounted() const
    {
        AchievementSystem* achievements = game->getAchievementSys();
        return achievements ? achievements->getUpgradeBuildingAmount() : -1;
    }

    SharedData* game = nullptr;
    Terrain* cell = nullptr;
};

TEST_F(BuildingActionRulesTest, TheQuestionGoesUpOnlyBelowTheTopWithThePriceAtHand)
{
    const int price = cell->getNextBuildingUpgradeLevelCost();
    struct Case {
        int level;
        int zenium;
        Upgrade expected;
    };
    const Case cases[] = {
        {1, price, Upgrade::Done},
        {1, price - 1, Upgrade::NotEnoughZenium},
        {Terrain::MAX_BUILDING_LEVEL - 1, price, Upgrade::Done},
        {Terrain::MAX_BUILDING_LEVEL, price * 10, Upgrade::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        cell->setBuildingLevel(c.level);
        haveZenium(c.zenium);
        EXPECT_EQ(BuildingActionRules::mayAskUpgrade(*game, cell), c.expected);
        // Asking pays nothing.
        EXPECT_EQ(game->getBux(), c.zenium);
    }
    EXPECT_EQ(BuildingActionRules::mayAskUpgrade(*game, nullptr), Upgrade::Nothing);
}

TEST_F(BuildingActionRulesTest, YesPaysRaisesTheLevelAndCountsTheUpgrade)
{
    const int price = cell->getNextBuildingUpgradeLevelCost();
    haveZenium(price + 2);
    const int counted = upgradesCounted();
    EXPECT_EQ(BuildingActionRules::upgrade(*game, cell), Upgrade::Done);
    EXPECT_EQ(cell->getBuildingLevel(), 2);
    EXPECT_EQ(game->getBux(), 2);
    if (counted >= 0) {
        EXPECT_EQ(upgradesCounted(), counted + 1);
    }
}

TEST_F(BuildingActionRulesTest, ASpendRefusedOrTheTopLevelChangesNothing)
{
    const int price = cell->getNextBuildingUpgradeLevelCost();
    // The balance fell below the price while the question was up.
    haveZenium(price - 1);
    const int counted = upgradesCounted();
    EXPECT_EQ(BuildingActionRules::upgrade(*game, cell), Upgrade::NotEnoughZenium);
    EXPECT_EQ(cell->getBuildingLevel(), 1);
    EXPECT_EQ(game->getBux(), price - 1);

    // At the top nothing is paid, even with the price at hand.
    cell->setBuildingLevel(Terrain::MAX_BUILDING_LEVEL);
    haveZenium(price);
    EXPECT_EQ(BuildingActionRules::upgrade(*game, cell), Upgrade::Nothing);
    EXPECT_EQ(cell->getBuildingLevel(), Terrain::MAX_BUILDING_LEVEL);
    EXPECT_EQ(game->getBux(), price);
    EXPECT_EQ(BuildingActionRules::upgrade(*game, nullptr), Upgrade::Nothing);
    EXPECT_EQ(upgradesCounted(), counted);
}

} // namespace
