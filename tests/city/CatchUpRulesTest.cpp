// The catch-up of a saved city after the time away, on the game state
// alone: each cell caught up between its drawing and its holder's placing,
// a building the table lacks cleared before it is drawn, the work cycles
// paid with their timers started again on the city clock, the arrivals once
// every cell has caught up, and the trees, spins and news time moved on by
// the same seconds. No Director: the cells are drawn on a world layer no
// scene shows.

#include "BareCellSupport.h"
#include "SavedCells.h"

#include "city/CatchUpRules.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "progression/SpinRewardSystem.h"
#include "state/CityClock.h"

#include <string>
#include <vector>

namespace {

using engine::Point;
using savedcells::padsTaken;
using savedcells::savedCell;

constexpr int kClinic = 2;
constexpr int kTwinDomeDuplex = 1002;
constexpr int kNoSuchBuilding = 987654;

class CatchUpRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        game->setTutorialBOOL(false);
        game->setAllHuman(engine::Array::create());
    }

    // Saved now, caught up `away` seconds later, drawn as the world layer
    // draws a loaded city; `seen` is what the drawing found of each cell.
    double reopenAfter(double away)
    {
        game->setTimeDiff(static_cast<double>(engine::Clock::instance().nowSeconds()));
        engine::Clock::instance().advance(away);
        CatchUpRules::CellDrawing drawing;
        drawing.before = [this](Terrain* cell) {
            seen.push_back("draw " + describe(cell));
            cell->CreateTerrain(Terrain::Drawing::WHEN_SHOWN);
        };
        drawing.after = [this](Terrain* cell) {
            seen.push_back("place " + describe(cell));
            world->addChild(cell->getHolder());
        };
        return CatchUpRules::catchUpSavedCity(drawing);
    }
    static std::string describe(Terrain* cell)
    {
        return std::to_string(static_cast<int>(cell->getLocation().x)) + " type " + std::to_string(cell->getType()) +
               " built " + std::to_string(static_cast<int>(cell->getBuildTimeCounter()));
    }
    // An Arrival Center with its pads empty and, after it in the city, a
    // residence of four beds built `built` of 600 seconds.
    Terrain* arrivalCity(int countdown, float built)
    {
        Terrain* centre = savedCell({-3, 0}, Terrain::ARRIVAL_CENTER_TYPE);
        centre->setEventTime(countdown);
        Terrain* home = savedCell({0, -2}, kTwinDomeDuplex);
        home->setWorkerSlot(4);
        home->setBuildTime(600);
        home->setBuildTimeCounter(built);
        return centre;
    }

    std::vector<std::string> seen;
};

TEST_F(CatchUpRulesTest, EachCellCatchesUpBetweenItsDrawingAndItsPlacingInTheCitysOrder)
{
    Terrain* site = savedCell({1, 0}, kClinic);
    site->setBuildTime(600);
    site->setBuildTimeCounter(500);
    Terrain* unknown = savedCell({2, 0}, kNoSuchBuilding);
    unknown->setBuildTime(600);
    unknown->setBuildTimeCounter(100);
    Terrain* land = savedCell({3, 0}, 0);

    EXPECT_DOUBLE_EQ(reopenAfter(60), 60);
    // Drawing a construction site counts its first second at once; the
    // sixty seconds away come on top.
    EXPECT_EQ(seen, (std::vector<std::string>{"draw 1 type 2 built 500", "place 1 type 2 built 561",
                                              "draw 2 type 0 built 0", "place 2 type 0 built 0",
                                              "draw 3 type 0 built 0", "place 3 type 0 built 0"}));
    for (Terrain* cell : {site, unknown, land}) {
        ASSERT_NE(cell->getHolder(), nullptr);
        EXPECT_EQ(cell->getHolder()->getParent(), world);
    }
    // The construction stops at its build time however long the absence.
    reopenAfter(3600);
    EXPECT_FLOAT_EQ(site->getBuildTimeCounter(), 600);
}

TEST_F(CatchUpRulesTest, AWorkCyclePaysForTheTimeAwayAndGoesOnOnTheCityClock)
{
    Terrain* clinic = savedCell({0, 0}, kClinic);
    clinic->setBuildTime(600);
    clinic->setBuildTimeCounter(601);
    clinic->setStimulateTimer(100);
    CityClock& clock = game->getCityClock();
    ASSERT_FALSE(clock.has(clinic, Terrain::STIMULATE_ACTION_TAG));

    reopenAfter(30);
    EXPECT_EQ(clinic->getStimulateTimer(), 70);
    ASSERT_TRUE(clock.has(clinic, Terrain::STIMULATE_ACTION_TAG));
    // Its holder is in no running scene: the countdown waits for it.
    clock.step(1.05f);
    EXPECT_EQ(clinic->getStimulateTimer(), 70);
    clock.resume(clinic);
    clock.step(1.05f);
    EXPECT_EQ(clinic->getStimulateTimer(), 69);
}

TEST_F(CatchUpRulesTest, AnAbsenceFillsThePadsWithClonesHousedInAResidenceFinishedMeanwhile)
{
    Terrain* centre = arrivalCity(30, 500);
    reopenAfter(3600);
    Terrain* home = game->ReturnTerrainWithLocation(Point(0, -2));
    EXPECT_EQ(padsTaken(centre), 3);
    EXPECT_EQ(home->getHumanSlot()->count(), 3u);
    for (int pad = Terrain::FIRST_ARRIVAL_PAD; pad <= Terrain::LAST_ARRIVAL_PAD; ++pad) {
        Human* clone = centre->getArrivalPadHuman(pad);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getResidence(), home->getLocation());
        EXPECT_EQ(clone->getProfession(), 0);
    }
    EXPECT_EQ(game->getAllHuman()->count(), 3u);
}

TEST_F(CatchUpRulesTest, AShortAbsenceShortensTheArrivalCountdown)
{
    struct Case {
        double away;
        float built;
        int countdown;
        int pads;
    } cases[] = {
        {60, 500, 500, 0},   // the residence is not finished: nobody to house
        {120, 601, 380, 0},  // the countdown runs on from where the absence left it
        {530, 601, 0, 1},    // one clone, the next countdown fresh less the time left
        {-86400, 601, 500, 0}, // a clock set back is no time away
    };
    for (const Case& c : cases) {
        game->setAllTerrain(engine::Array::create());
        game->setAllHuman(engine::Array::create());
        Terrain* centre = arrivalCity(500, c.built);
        reopenAfter(c.away);
        EXPECT_EQ(padsTaken(centre), c.pads) << c.away;
        if (c.pads == 0) {
            EXPECT_EQ(centre->getEventTime(), c.countdown) << c.away;
        } else {
            EXPECT_EQ(centre->getEventTime(), game->ReturnArrivalTime() - 30) << c.away;
        }
    }
}

TEST_F(CatchUpRulesTest, TheTreesSpinsAndNewsTimeMoveOnByTheSameSeconds)
{
    TreeCollectiblePlist* trees = game->getTreeCollectiblePlist();
    SpinRewardSystem* spins = game->getSpinRewardSys();
    ASSERT_NE(trees, nullptr);
    ASSERT_NE(spins, nullptr);
    trees->activateGrowthBubble(30);
    const int bubble = trees->getGrowthBubbleTimeLeft();
    const float treeTime = trees->getTotalTimeLimit();
    ASSERT_GT(treeTime, 200);
    spins->setRegularSpinTime(1);
    const float news = game->getEmergencyNewsTime();

    reopenAfter(120);
    EXPECT_EQ(trees->getGrowthBubbleTimeLeft(), bubble - 120);
    EXPECT_FLOAT_EQ(trees->getTotalTimeLimit(), treeTime - 120);
    EXPECT_EQ(spins->getRegularSpinTime(), 121);
    EXPECT_FLOAT_EQ(game->getEmergencyNewsTime(), news + 120);
    EXPECT_FALSE(game->getLoadGame()) << "the load's flag is down again";
}

} // namespace
