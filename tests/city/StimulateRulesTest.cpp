// Putting a workplace to work, as the building page's WORK asks it: only an
// idle workplace starts, a second tap starts nothing more, the tutorial
// lets only its mine work, and the cycle runs out on the city clock. No
// screen is built: cells on a world layer and the clock stepped by hand.

#include "BareCellSupport.h"

#include "city/BuildingActionRules.h"
#include "clones/Human.h"

namespace {

constexpr int kQuillStamp = 5; // a workplace of one cell, 4 slots
constexpr int kMine = 40;

class StimulateRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        game->setTutorialBOOL(false);
        // The world layer stands in the running scene: the cells' timers run
        // on the clock as the city's do.
        world->onEnter();
    }
    void TearDown() override
    {
        world->onExit();
        CellTest::TearDown();
    }
    // A finished workplace of the type with one worker.
    Terrain* workplace(int type, float x)
    {
        Terrain* office = commitBuilding(type, x, 20, 0);
        office->setStatus(2);
        Human* worker = Human::create();
        worker->setLevel(1);
        worker->setProfession(5);
        office->getHumanSlot()->setObject(worker, 0);
        office->setTotalProductionRate(1);
        return office;
    }
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            game->getCityClock().step(1.0f);
        }
    }
};

TEST_F(StimulateRulesTest, AnIdleWorkplaceStartsItsFullCycleAndASecondTapStartsNothingMore)
{
    Terrain* office = workplace(kQuillStamp, 20);
    ASSERT_TRUE(BuildingActionRules::mayStimulate(office));
    const int full = game->ReturnStimulateTimerForTerrain(office);
    ASSERT_GT(full, 3);

    EXPECT_TRUE(BuildingActionRules::stimulate(office));
    EXPECT_EQ(office->getStimulateTimer(), full);
    EXPECT_FALSE(BuildingActionRules::mayStimulate(office));

    seconds(2);
    ASSERT_EQ(office->getStimulateTimer(), full - 2);
    EXPECT_FALSE(BuildingActionRules::stimulate(office)) << "a second tap while it works";
    EXPECT_EQ(office->getStimulateTimer(), full - 2);
}

TEST_F(StimulateRulesTest, TheCycleRunsOutOnTheClockAndTheWorkplaceMayWorkAgain)
{
    Terrain* office = workplace(kQuillStamp, 20);
    ASSERT_TRUE(BuildingActionRules::stimulate(office));
    office->setStimulateTimer(3);
    seconds(2);
    EXPECT_EQ(office->getStimulateTimer(), 1);
    EXPECT_FALSE(BuildingActionRules::mayStimulate(office));
    seconds(1);
    EXPECT_EQ(office->getStimulateTimer(), 0);
    seconds(3);
    EXPECT_EQ(office->getStimulateTimer(), 0) << "an idle workplace counts nothing";
    EXPECT_TRUE(BuildingActionRules::mayStimulate(office));
    EXPECT_TRUE(BuildingActionRules::stimulate(office));
    EXPECT_EQ(office->getStimulateTimer(), game->ReturnStimulateTimerForTerrain(office));
}

TEST_F(StimulateRulesTest, ATimerThatIsNotZeroBlocksWork)
{
    Terrain* office = workplace(kQuillStamp, 20);
    for (int timer : {-4, 7}) {
        office->setStimulateTimer(timer);
        EXPECT_FALSE(BuildingActionRules::mayStimulate(office)) << timer;
        EXPECT_FALSE(BuildingActionRules::stimulate(office)) << timer;
        EXPECT_EQ(office->getStimulateTimer(), timer);
    }
    EXPECT_FALSE(BuildingActionRules::mayStimulate(nullptr));
    EXPECT_FALSE(BuildingActionRules::stimulate(nullptr));
}

TEST_F(StimulateRulesTest, DuringTheTutorialOnlyTheMineWorks)
{
    Terrain* office = workplace(kQuillStamp, 20);
    Terrain* mine = workplace(kMine, 30);
    game->setTutorialBOOL(true);

    EXPECT_TRUE(BuildingActionRules::mayStimulate(office)) << "the tap is taken";
    EXPECT_FALSE(BuildingActionRules::stimulate(office)) << "but nothing starts";
    EXPECT_EQ(office->getStimulateTimer(), 0);

    EXPECT_TRUE(BuildingActionRules::stimulate(mine));
    EXPECT_EQ(mine->getStimulateTimer(), game->ReturnStimulateTimerForTerrain(mine));
}

} // namespace
