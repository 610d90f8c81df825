// The saved records where they work with the game state: new clones keep
// the genders level, and the land level-up and High Spirit bonus.

#include "SharedDataTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/base/Array.h"

namespace {

class RecordsInGameStateTest : public ::testing::Test {
protected:
    void SetUp() override { gftest::startFreshGame(); }
    void TearDown() override { gftest::endGame(); }
};

TEST_F(RecordsInGameStateTest, NewClonesKeepFemaleAndMaleCountsLevel)
{
    SharedData* state = SharedData::getInstance();
    state->setFCitizen(4);
    state->setMCitizen(4);
    const std::size_t before = state->getAllHuman()->count();

    Human* first = Human::createWithLocation(engine::Point(-3, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getMale());
    EXPECT_EQ(first->getBody(), "Male1.png");
    EXPECT_EQ(state->getMCitizen(), 5);
    EXPECT_EQ(state->getFCitizen(), 4);
    EXPECT_EQ(first->getName(), "Tabula Rasa");
    EXPECT_EQ(first->getLevel(), 1);
    EXPECT_EQ(first->getProfession(), 0);
    EXPECT_EQ(first->getResidence().x, -3.0f);
    EXPECT_EQ(first->getWorkPlace().x, Human::NO_LOCATION.x);

    Human* second = Human::createWithLocation(engine::Point(-3, 0));
    EXPECT_FALSE(second->getMale());
    EXPECT_EQ(second->getBody(), "Female1.png");
    EXPECT_EQ(state->getFCitizen(), 5);

    ASSERT_EQ(state->getAllHuman()->count(), before + 2);
    EXPECT_EQ(state->getAllHuman()->objectAtIndex(before), first);
    EXPECT_EQ(state->getAllHuman()->objectAtIndex(before + 1), second);
}

TEST_F(RecordsInGameStateTest, LandLevelUpGrantsZeniumAndAnnouncesTheLand)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    ASSERT_GT(land->getLevelCount(), 1);
    const int bux = state->getBux();
    const int reward = land->getZeniumRewardForNextLevel();
    int announced = 0;
    engine::Ref* observer = engine::Array::create();
    engine::NotificationCenter::getInstance().addObserver(observer, [&](engine::Ref*) { ++announced; },
                                                          "terrainCountChange");

    EXPECT_TRUE(land->upgradeTerrainLevel());
    EXPECT_EQ(land->getCurrentUpgradeLevel(), 1);
    EXPECT_EQ(state->getBux(), bux + reward);
    EXPECT_EQ(announced, 1);

    land->setCurrentUpgradeLevel(land->getLevelCount() - 1);
    EXPECT_FALSE(land->upgradeTerrainLevel());
    EXPECT_EQ(land->getCurrentUpgradeLevel(), land->getLevelCount() - 1);
    EXPECT_EQ(announced, 1);
    engine::NotificationCenter::getInstance().removeObserver(observer, "terrainCountChange");
}

TEST_F(RecordsInGameStateTest, HighSpiritBonusFollowsTheLevel)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    land->setCurrentUpgradeLevel(3);
    land->recountLand(engine::Array::create());
    land->activateHighSpirit(true);
    EXPECT_EQ(state->getSpecialEventDiscount(), 10);
    EXPECT_EQ(land->getSpiritBuffValue(), 5);
    EXPECT_EQ(land->getGameTotalSpirit(), 5.0f);
    // A recount adds the running bonus once.
    land->recountLand(engine::Array::create());
    EXPECT_EQ(land->getGameTotalSpirit(), 5.0f);
    land->activateHighSpirit(false);
    EXPECT_EQ(state->getSpecialEventDiscount(), 0);
    EXPECT_EQ(land->getGameTotalSpirit(), 0.0f);
}

TEST_F(RecordsInGameStateTest, LevelUpDuringHighSpiritRaisesTheBonus)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    land->setCurrentUpgradeLevel(2);
    state->getTreeCollectiblePlist()->activateHighSpirit(30);
    land->activateHighSpirit(true);
    EXPECT_EQ(land->getSpiritBuffValue(), 3);
    ASSERT_TRUE(land->upgradeTerrainLevel());
    EXPECT_EQ(land->getSpiritBuffValue(), 5);
}

TEST_F(RecordsInGameStateTest, FutureLandCountsReservedWorkplaces)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    land->setTotalLandUse(12);
    state->setPendingTerrainForFreeBuilding(4);
    EXPECT_EQ(land->getFutureUsedTerrainResourced(), 16);
}

} // namespace
