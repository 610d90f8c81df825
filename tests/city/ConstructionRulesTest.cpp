// A construction's rules apart from its page: which sites' page may open,
// and the paid finish, which ends the work on the site's next second and
// takes back only this building's reminder. No screen is built: cells on a
// world layer, the city clock stepped by hand and a scripted phone.

#include "BareCellSupport.h"

#include "city/BuildingTypes.h"
#include "city/ConstructionRules.h"
#include "platform/testing/ScriptedHost.h"
#include "state/QMNotification.h"

#include <string>

namespace {

class ConstructionRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        platform::Host::setCurrent(&phone);
        game->setTutorialBOOL(false);
        // The world layer stands in the running scene: the cells' timers run
        // on the clock as the city's do.
        world->onEnter();
    }
    void TearDown() override
    {
        world->onExit();
        CellTest::TearDown();
        platform::Host::setCurrent(nullptr);
    }
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            game->getCityClock().step(1.0f);
        }
    }

    platform::ScriptedHost phone;
};

TEST_F(ConstructionRulesTest, TheNetworkBuildingsPagesWaitForTheirTutorials)
{
    Terrain* phones = Terrain::create();
    phones->setType(building::TELEPHONE_COMPANY);
    Terrain* pets = Terrain::create();
    pets->setType(building::PET_SHOP);
    Terrain* house = Terrain::create();
    house->setType(1001);

    game->setVisitTutorialState(0);
    game->setTradeTutorialState(0);
    EXPECT_FALSE(ConstructionRules::pageMayOpen(*game, phones));
    EXPECT_FALSE(ConstructionRules::pageMayOpen(*game, pets));
    EXPECT_TRUE(ConstructionRules::pageMayOpen(*game, house));
    EXPECT_TRUE(ConstructionRules::pageMayOpen(*game, nullptr));

    game->setVisitTutorialState(1);
    EXPECT_TRUE(ConstructionRules::pageMayOpen(*game, phones));
    EXPECT_FALSE(ConstructionRules::pageMayOpen(*game, pets)) << "each waits for its own tutorial";
    game->setTradeTutorialState(1);
    EXPECT_TRUE(ConstructionRules::pageMayOpen(*game, pets));
}

TEST_F(ConstructionRulesTest, TheFinishEndsTheWorkOnTheNextSecondAndCancelsOnlyThisReminder)
{
    QMNotification::create("600", "done", "construct1001");
    QMNotification::create("600", "done", "construct1002");
    Terrain* house = commitBuilding(1001, 20, 20, 600);
    seconds(2);
    ASSERT_FALSE(house->isBuilt());
    phone.clearRecords();

    EXPECT_TRUE(ConstructionRules::finishNow(house));
    EXPECT_GE(house->getBuildTimeCounter(), house->getBuildTime());
    const auto removed = phone.messagesNamed("removeNotification");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_NE(removed[0].paramsJson.find(std::to_string(QMNotification::getHash("construct1001"))), std::string::npos);
    EXPECT_EQ(removed[0].paramsJson.find(std::to_string(QMNotification::getHash("construct1002"))), std::string::npos);

    seconds(1);
    EXPECT_TRUE(house->isBuilt());
}

TEST_F(ConstructionRulesTest, WithoutASiteNothingIsFinishedNorCancelled)
{
    QMNotification::create("600", "done", "construct1001");
    phone.clearRecords();
    EXPECT_FALSE(ConstructionRules::finishNow(nullptr));
    EXPECT_TRUE(phone.messagesNamed("removeNotification").empty());
}

} // namespace
