// A city saved, the clock moved on, the city loaded and its screen built:
// every cell catches up on the time away once, the arrivals after every
// other cell.

#include "shell/MainGameLayerTestSupport.h"
#include "city/SavedCells.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

namespace {

using engine::Point;

class LoadCatchUpTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        game()->setTutorialBOOL(false);
        game()->setJobsFound(2);
    }
    static SharedData* game() { return SharedData::getInstance(); }

    static Terrain* savedCell(const Point& location, int type) { return savedcells::savedCell(location, type); }
    // The city as it stands saved now, loaded `away` seconds later.
    void reopenAfter(double away)
    {
        ASSERT_TRUE(Utilities::saveGame());
        engine::Clock::instance().advance(away);
        rebuildCity([] {
            ASSERT_TRUE(Utilities::loadGame(""));
            Utilities::setFirstRun(true);
            SharedData::getInstance()->setTutorialBOOL(false);
        });
    }
    static Terrain* at(float x, float y) { return game()->ReturnTerrainWithLocation(Point(x, y)); }
    static int padsTaken(Terrain* centre) { return savedcells::padsTaken(centre); }
    // A city of an Arrival Center with its pads empty and, after it in the
    // city, a residence of four beds (a Twin Dome Duplex) that finishes
    // while away.
    void saveArrivalCity(int countdown)
    {
        game()->setAllTerrain(engine::Array::create());
        game()->setAllHuman(engine::Array::create());
        Terrain* centre = savedCell({-3, 0}, Terrain::ARRIVAL_CENTER_TYPE);
        centre->setEventTime(countdown);
        Terrain* home = savedCell({0, -2}, 1002);
        home->setWorkerSlot(4);
        home->setBuildTime(600);
        home->setBuildTimeCounter(500);
    }
};

TEST_F(LoadCatchUpTest, anAbsenceFillsThePadsWithClonesHousedInAResidenceFinishedMeanwhile)
{
    saveArrivalCity(30);
    reopenAfter(3600);
    Terrain* centre = at(-3, 0);
    Terrain* home = at(0, -2);
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(padsTaken(centre), 3);
    EXPECT_EQ(home->getHumanSlot()->count(), 3u);
    for (int pad = Terrain::FIRST_ARRIVAL_PAD; pad <= Terrain::LAST_ARRIVAL_PAD; ++pad) {
        Human* clone = centre->getArrivalPadHuman(pad);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getResidence(), home->getLocation());
        EXPECT_EQ(clone->getProfession(), 0);
    }
    EXPECT_EQ(game()->getAllHuman()->count(), 3u);

    // Caught up once: the full centre holds, and a second load adds none.
    step(5);
    reopenAfter(3600);
    EXPECT_EQ(game()->getAllHuman()->count(), 3u);
}

TEST_F(LoadCatchUpTest, aShortAbsenceShortensTheCountdownWhichThenRunsOn)
{
    saveArrivalCity(500);
    reopenAfter(60);
    Terrain* centre = at(-3, 0);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(padsTaken(centre), 0) << "the residence is not finished yet";
    EXPECT_EQ(centre->getEventTime(), 500);

    saveArrivalCity(500);
    at(0, -2)->setBuildTimeCounter(601);
    reopenAfter(120);
    EXPECT_EQ(at(-3, 0)->getEventTime(), 380);
    EXPECT_EQ(padsTaken(at(-3, 0)), 0);
}

TEST_F(LoadCatchUpTest, aClockSetBackBringsNoClone)
{
    saveArrivalCity(30);
    at(0, -2)->setBuildTimeCounter(601);
    ASSERT_TRUE(Utilities::saveGame());
    engine::Clock::instance().setWallTime(engine::Clock::instance().now() - 86400);
    rebuildCity([] {
        ASSERT_TRUE(Utilities::loadGame(""));
        Utilities::setFirstRun(true);
        SharedData::getInstance()->setTutorialBOOL(false);
    });
    EXPECT_EQ(padsTaken(at(-3, 0)), 0);
    EXPECT_EQ(at(-3, 0)->getEventTime(), 30);
}

TEST_F(LoadCatchUpTest, onTheCityScreenTheCentreBringsTheNextCloneWhenItsCountdownEnds)
{
    saveArrivalCity(4);
    at(0, -2)->setBuildTimeCounter(601);
    reopenAfter(0);
    Terrain* centre = at(-3, 0);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(padsTaken(centre), 0);
    step(6.1);
    EXPECT_EQ(padsTaken(centre), 1);
    Human* clone = centre->getArrivalPadHuman(1);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getResidence(), Point(0, -2));
    EXPECT_TRUE(centre->isShowingIcon(Terrain::CLONE_ICON)) << "a clone waits for a job";
    // A fresh countdown for the next pad, a second or two under way.
    EXPECT_GE(centre->getEventTime(), game()->ReturnArrivalTime() - 3);
    EXPECT_LT(centre->getEventTime(), game()->ReturnArrivalTime());
}

} // namespace
