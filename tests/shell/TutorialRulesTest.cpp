// The first-run tutorial's step machine without a screen: the boxes, their
// Next, the step shown when a target is gone, and the end.

#include "support/GameTest.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "shell/TutorialRules.h"
#include "state/SharedData.h"

#include <gtest/gtest.h>

namespace {

using namespace TutorialRules;

class TutorialRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        state->setAllTerrain(engine::Array::create());
        state->setAllHuman(engine::Array::create());
    }

    Terrain* mine()
    {
        Terrain* cell = Terrain::createWithNumber(kMineCell);
        cell->setType(building::ZENIUM_MINE);
        state->getAllTerrain()->addObject(cell);
        return cell;
    }
    Human* clone(int job)
    {
        Human* human = Human::create();
        human->setProfession(job);
        human->setWorkPlace(Human::NO_LOCATION);
        state->getAllHuman()->addObject(human);
        return human;
    }
};

TEST_F(TutorialRulesTest, EveryBoxTheStepsShowHasItsText)
{
    // The counter walks 1 to 24; 14, 17, 18 and 21 are passed by the screens
    // that move it, and the lab, the mine and the engineer have boxes of
    // their own.
    for (int step = 1; step <= kLastStep; ++step) {
        const bool silent = step == 14 || step == 17 || step == 18 || step == 21;
        EXPECT_EQ(text(step, 50).empty(), silent) << step;
    }
    for (int step : {101, 102, 103, 121, 151, 152}) {
        EXPECT_FALSE(text(step, 50).empty()) << step;
    }
    for (int step : {0, -1, 25, 100, 104, 150}) {
        EXPECT_TRUE(text(step, 50).empty()) << step;
    }
    EXPECT_EQ(text(24, 50), "THERE ARE 50 UNIQUE JOBS TO DISCOVER! OUR FUTURE DEPENDS ON IT. NO PRESSURE. BYE!");
}

TEST_F(TutorialRulesTest, BoxesTheyReadHaveNextAndEveryNextMovesOn)
{
    for (int step = 1; step <= kLastStep; ++step) {
        const Next next = nextOf(step);
        // A box with Next moves the story on; a box without waits for the
        // player's act, which another screen reports.
        EXPECT_EQ(hasNext(step), next != Next::None) << step;
    }
    EXPECT_EQ(nextOf(1), Next::Interactive);
    EXPECT_EQ(nextOf(13), Next::Interactive);
    EXPECT_EQ(nextOf(11), Next::RemoveOverlay);
    EXPECT_EQ(nextOf(24), Next::Finish);
    for (int step : {11, 12, 101, 102, 103}) {
        EXPECT_FALSE(hasNarrator(step)) << step;
    }
    EXPECT_TRUE(hasNarrator(1));
    EXPECT_TRUE(hasNarrator(121));
}

TEST_F(TutorialRulesTest, AStepThatLocksTheMapGivesItBackLater)
{
    for (int step = 1; step <= kLastStep; ++step) {
        const Entry entry = entryOf(step);
        if (entry.lockTerrain) {
            EXPECT_EQ(entry.later, Later::ShowArrivals) << step;
            EXPECT_GT(entry.delay, 0) << step;
        }
        // Shown or kept current, never both a save and no box.
        EXPECT_TRUE(entry.addedToScreen || step == 12) << step;
    }
    // The checkpoints a quit resumes at are the boxes that save.
    for (int step : {1, 5, 6, 13, 16, 20}) {
        EXPECT_TRUE(entryOf(step).save) << step;
    }
}

TEST_F(TutorialRulesTest, OtherScreensDoneShowsTheEngineersBoxesAt17And18)
{
    EXPECT_EQ(doneAt(17), Done::EngineerReady);
    EXPECT_EQ(doneAt(18), Done::MineButton);
    for (int counter : {4, 5, 9, 10, 11, 12, 13, 16, 19}) {
        EXPECT_EQ(doneAt(counter), Done::NextBox) << counter;
    }
    const engine::Point centre(160, 240);
    EXPECT_EQ(*delayedHand(5, centre), engine::Point(160, 50));
    EXPECT_EQ(*delayedHand(18, centre), engine::Point(80, 160));
    EXPECT_FALSE(delayedHand(6, centre));
    for (int counter : {5, 9, 10}) {
        EXPECT_TRUE(handFollows(counter)) << counter;
    }
    EXPECT_FALSE(handFollows(11));
}

TEST_F(TutorialRulesTest, AStepWhoseMineOrEngineerIsGoneMovesOnToTheEnd)
{
    // Before the mine, nothing is checked: the step is the counter.
    for (int counter : {1, 5, 6, 13, 14, 15}) {
        EXPECT_EQ(stepToShow(counter, *state), counter) << counter;
    }
    // No mine: nothing to put the engineer to work in, nothing to start.
    for (int counter : {16, 17, 19, 20, 21}) {
        EXPECT_EQ(stepToShow(counter, *state), kClosingStep) << counter;
    }
    Terrain* cell = mine();
    // The mine, but no engineer waiting and nobody at work there.
    EXPECT_EQ(stepToShow(16, *state), kClosingStep);
    Human* engineer = clone(3);
    for (int counter : {16, 17, 19}) {
        EXPECT_EQ(stepToShow(counter, *state), counter) << counter;
    }
    // Starting work needs the engineer in the mine.
    EXPECT_EQ(stepToShow(20, *state), kClosingStep);
    engineer->setWorkPlace(kMineCell);
    cell->getHumanSlot()->setObject(engineer, 0);
    for (int counter : {19, 20, 21}) {
        EXPECT_EQ(stepToShow(counter, *state), counter) << counter;
    }
    // The closing boxes need nothing.
    state->getAllTerrain()->removeAllObjects();
    for (int counter : {22, 23, 24}) {
        EXPECT_EQ(stepToShow(counter, *state), counter) << counter;
    }
}

TEST_F(TutorialRulesTest, FinishingSetsTheZeniumTo25AndEndsForGood)
{
    state->setTutorialBOOL(true);
    state->setTutorialCount(25);
    state->setBux(40);
    state->setEmergencyNewsTime(500);
    finish(*state);
    EXPECT_FALSE(state->getTutorialBOOL());
    EXPECT_EQ(state->getTutorialCount(), kDone);
    EXPECT_EQ(state->getBux(), 25);
    EXPECT_EQ(state->getEmergencyNewsTime(), 0);
}

} // namespace
