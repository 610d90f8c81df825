// The Arrival Center: its countdown and pads, housing a new clone, the
// residence slot kept for a clone that is away, the speed-up step, the
// reminder of the next arrival, and the arrivals caught up after time away.

#include "city/SteppedCellSupport.h"

#include "clones/Human.h"
#include "engine/base/Integer.h"
#include "state/QMNotification.h"
#include "state/ValueBox.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

using CellTest = barecell::SteppedCellTest;

// With two jobs found and no discount a clone comes every 60 s.
constexpr int ARRIVAL_TIME = 60;

// Holds a city with one Arrival Center at (-3, 0) and no beds. Tests add residences as they need
// them and call the centre's update directly, so the countdown moves without the engine clock.
class ArrivalTest : public CellTest {
protected:
    void SetUp() override
    {
        SteppedCellTest::SetUp();
        game->setTutorialBOOL(false);
        game->setJobsFound(2);
        game->setAllHuman(engine::Array::create());
        // The countdown numbers in the tests below rest on this value. If it fails here, the test
        // body does not run.
        ASSERT_EQ(game->ReturnArrivalTime(), ARRIVAL_TIME);
        centre = undrawnCell(60, -3, 0);
        centre->setEventTime(ARRIVAL_TIME);
    }

    // A finished residence with `slots` empty slots.
    Terrain* residence(float x, float y, int slots)
    {
        Terrain* cell = undrawnCell(1001, x, y);
        cell->setWorkerSlot(slots);
        return cell;
    }
    // Puts the clone straight into the slot, past the centre's own housing step, so a test can
    // fill a chosen bed without using a pad or the countdown.
    Human* resident(Terrain* home, int slot)
    {
        Human* clone = Human::createWithLocation(home->getLocation());
        home->getHumanSlot()->setObject(clone, slot);
        return clone;
    }
    // One call stands for one second of the countdown. The engine clock stays where it is, which
    // matters to the reminder tests.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            centre->updateArrivalCenter();
        }
    }
    // The pads are the keys 1 to 3 of the centre's own human slots, so a test can fill one by
    // setting an object under that key.
    int padsTaken() const
    {
        int taken = 0;
        for (int pad = 1; pad <= 3; ++pad) {
            taken += centre->getArrivalPadHuman(pad) ? 1 : 0;
        }
        return taken;
    }
    void mark(Terrain* home, int slot) { Terrain::markResidenceSlot(home->getLocation(), slot); }

    Terrain* centre = nullptr;
};

struct TickCase {
    int eventTime;
    int after;   // the countdown after one tick
    bool arrives;
};

// Runs one tick from a given countdown, with beds and pads free, so the countdown alone decides
// whether a clone comes.
class ArrivalTickTest : public ArrivalTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ArrivalTickTest, anExpiredCountdownStartsAFreshOneAndAnOverdueOneBringsAClone)
{
    residence(0, -2, 4);
    centre->setEventTime(GetParam().eventTime);
    tick();
    EXPECT_EQ(centre->getEventTime(), GetParam().after);
    EXPECT_EQ(centre->getArrivalPadHuman(1) != nullptr, GetParam().arrives);
}

// A normal countdown drops by one, 50 to 49. The values -3, 0, 1800 and 2000 are replaced by a
// fresh 60, and the same tick takes one off: 59, no clone. From 1 the tick reaches the end, so a
// clone comes and the new countdown stands at the full 60.
INSTANTIATE_TEST_SUITE_P(Countdowns, ArrivalTickTest,
                         ::testing::Values(TickCase{50, 49, false}, TickCase{-3, ARRIVAL_TIME - 1, false},
                                           TickCase{0, ARRIVAL_TIME - 1, false},
                                           TickCase{2000, ARRIVAL_TIME - 1, false},
                                           TickCase{1800, ARRIVAL_TIME - 1, false},
                                           // Below -5 is no expired countdown: the clone comes at once.
                                           TickCase{-6, ARRIVAL_TIME, true}, TickCase{1, ARRIVAL_TIME, true}));

TEST_F(ArrivalTest, clonesArriveOnePadAfterAnotherAndTheFullCentreHoldsItsCountdown)
{
    // Six beds for three pads, so it is the pads that run out and stop the arrivals.
    Terrain* home = residence(0, -2, 6);
    centre->setEventTime(2);
    // The first tick takes the countdown from 2 to 1, the second ends it and brings the clone.
    tick(2);
    Human* first = centre->getArrivalPadHuman(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getProfession(), 0);
    EXPECT_EQ(first->getResidence(), home->getLocation());
    EXPECT_EQ(home->getHumanSlot()->objectForKey(0), first);
    EXPECT_EQ(game->getAllHuman()->count(), 1u);
    EXPECT_EQ(centre->getEventTime(), ARRIVAL_TIME);
    EXPECT_EQ(timesPlayed("recharge_10.mp3"), 1);

    tick(ARRIVAL_TIME);
    EXPECT_NE(centre->getArrivalPadHuman(2), nullptr);
    tick(ARRIVAL_TIME);
    EXPECT_NE(centre->getArrivalPadHuman(3), nullptr);
    EXPECT_EQ(home->getHumanSlot()->count(), 3u);
    // Three residents of level 1 add up to 3; the rate follows the clones housed, not the number
    // of slots.
    EXPECT_EQ(home->getTotalProductionRate(), 3) << "the residents' levels";

    // The third arrival has already started a new countdown. With no pad left it must stay at that
    // value through a hundred ticks.
    const int held = centre->getEventTime();
    tick(100);
    EXPECT_EQ(centre->getEventTime(), held);
    EXPECT_EQ(game->getAllHuman()->count(), 3u);
}

TEST_F(ArrivalTest, aCountdownFarBelowZeroBringsOneCloneAndThenAFreshCountdown)
{
    residence(0, -2, 6);
    centre->setEventTime(-500);
    // The first tick brings the clone and sets 60, the other two lower it to 58. The 500 overdue
    // seconds are not carried over, or the next ticks would fill the other pads.
    tick(3);
    EXPECT_EQ(padsTaken(), 1);
    EXPECT_EQ(centre->getEventTime(), ARRIVAL_TIME - 2);
}

TEST_F(ArrivalTest, withoutAFreeBedNoCloneComesAndTheCountdownStandsStill)
{
    Terrain* home = residence(0, -2, 1);
    resident(home, 0);
    // One tick short of an arrival: without a bed the countdown must stay at 1 and neither end nor
    // restart.
    centre->setEventTime(1);
    tick(5);
    EXPECT_EQ(padsTaken(), 0);
    EXPECT_EQ(centre->getEventTime(), 1);

    // A residence still being built has no beds yet.
    Terrain* site = residence(2, -2, 4);
    // 10 of 100 seconds built. Its four slots must not count as room until construction ends.
    site->setBuildTime(100);
    site->setBuildTimeCounter(10);
    tick(5);
    EXPECT_EQ(padsTaken(), 0);
}

TEST_F(ArrivalTest, duringTheTutorialTheFirstCloneWaitsAndTheSecondStopsAtTen)
{
    residence(0, -2, 6);
    game->setTutorialBOOL(true);
    // At step 5 with pad 1 empty the countdown is held, so ten ticks leave it at 30.
    game->setTutorialCount(5);
    centre->setEventTime(30);
    tick(10);
    EXPECT_EQ(centre->getEventTime(), 30) << "the tutorial's speed-up brings the first";
    EXPECT_EQ(padsTaken(), 0);

    // With a clone on pad 1 the countdown now belongs to the second one. Five of the thirty ticks
    // take it from 15 to 10, where it stops, so no second pad fills.
    centre->getHumanSlot()->setObject(Human::createWithLocation(centre->getLocation()), 1);
    centre->setEventTime(15);
    tick(30);
    EXPECT_EQ(centre->getEventTime(), 10);
    EXPECT_EQ(padsTaken(), 1);

    game->setTutorialCount(9);
    // Pad 1 is emptied again so that the step number, and not a waiting clone, is what lets the
    // countdown run.
    centre->getHumanSlot()->removeObjectForKey(1);
    centre->setEventTime(15);
    tick(1);
    EXPECT_EQ(centre->getEventTime(), 14) << "past step 8 the first countdown runs";
}

TEST_F(ArrivalTest, aNewCloneTakesTheFirstFreeSlotOfAFinishedResidenceInCityOrder)
{
    // The order of creation is the city order here: an unfinished house, a full one, one with slot
    // 0 taken, and an empty one. The search must pass the first two and stop at slot 1 of the
    // third.
    Terrain* site = residence(0, -4, 4);
    site->setBuildTime(100);
    site->setBuildTimeCounter(50);
    Terrain* full = residence(0, -2, 1);
    resident(full, 0);
    Terrain* free = residence(2, -2, 3);
    resident(free, 0);
    Terrain* later = residence(4, -2, 3);

    // Called directly, so housing is tested apart from the countdown and the pads.
    Human* clone = centre->createAndMoveHumanIntoResidence();
    EXPECT_EQ(free->getHumanSlot()->objectForKey(1), clone);
    EXPECT_EQ(clone->getResidence(), free->getLocation());
    EXPECT_EQ(site->getHumanSlot()->count(), 0u);
    EXPECT_EQ(later->getHumanSlot()->count(), 0u);
}

TEST_F(ArrivalTest, theMarkedSlotIsLeftForTheCloneAwayAndCountsNoRoom)
{
    Terrain* home = residence(0, -2, 2);
    // Slot 0 is empty but kept for the clone that is away. Of two slots one counts as vacant, and
    // the new clone goes to slot 1 although slot 0 comes first.
    mark(home, 0);
    EXPECT_EQ(game->checkResidenceVacancy(), 1);
    Human* clone = centre->createAndMoveHumanIntoResidence();
    EXPECT_EQ(home->getHumanSlot()->objectForKey(0), nullptr);
    EXPECT_EQ(home->getHumanSlot()->objectForKey(1), clone);

    // Only the marked slot is free: no room, no arrival.
    centre->setEventTime(1);
    tick(3);
    EXPECT_EQ(padsTaken(), 0);
}

TEST_F(ArrivalTest, aMarkCountsOnlyWhileItNamesAFinishedResidencesEmptySlot)
{
    Terrain* home = residence(0, -2, 2);
    // Filled by getMarkedResidenceSlot when the mark is valid; its return value says whether they
    // may be used.
    engine::Point where;
    int slot = -1;
    struct Case {
        const char* what;
        engine::Point residence;
        int slot;
        bool valid;
    } cases[] = {
        {"an empty slot", {0, -2}, 1, true},
        {"a slot out of range", {0, -2}, 2, false},
        {"a negative slot", {0, -2}, -1, false},
        {"no residence there", {9, 9}, 0, false},
        {"the arrival centre", {-3, 0}, 1, false},
    };
    for (const Case& c : cases) {
        // Whether a mark holds is asked when it is read back. With two slots the valid numbers are
        // 0 and 1, so 2 is already out of range.
        Terrain::markResidenceSlot(c.residence, c.slot);
        EXPECT_EQ(Terrain::getMarkedResidenceSlot(where, slot), c.valid) << c.what;
    }
    mark(home, 1);
    ASSERT_TRUE(Terrain::getMarkedResidenceSlot(where, slot));
    EXPECT_EQ(where, home->getLocation());
    EXPECT_EQ(slot, 1);
    // Nothing clears the mark here; the slot's new resident alone makes it invalid.
    resident(home, 1);
    EXPECT_FALSE(Terrain::getMarkedResidenceSlot(where, slot)) << "taken meanwhile";

    // A new mark replaces the old one: the array never grows.
    for (int i = 0; i < 5; ++i) {
        mark(home, i % 2);
    }
    // One mark takes two entries in the array, so five marks in a row still leave two.
    EXPECT_EQ(game->getMarkResidenceSlotArray()->count(), 2u);
}

TEST_F(ArrivalTest, deletingOrMovingTheMarkedResidenceClearsTheMark)
{
    Terrain* home = residence(0, -2, 2);
    Terrain* other = residence(4, -2, 2);
    mark(home, 0);
    // The mark goes with its own house only: deleting the neighbour must leave both entries in
    // place.
    other->DeleteTerrain();
    EXPECT_EQ(game->getMarkResidenceSlotArray()->count(), 2u) << "another house leaves it";
    home->DeleteTerrain();
    EXPECT_EQ(game->getMarkResidenceSlotArray()->count(), 0u);

    Terrain* moved = residence(0, -6, 2);
    mark(moved, 1);
    // The mark names a location, and after the move the house is no longer there, so the mark must
    // go too.
    moved->moveBuildingToNewLocation({6, -6});
    EXPECT_EQ(game->getMarkResidenceSlotArray()->count(), 0u);
}

TEST_F(ArrivalTest, theSpeedUpStepBringsTheNextCloneAtOnce)
{
    residence(0, -2, 6);
    // As the building popup's paid speed-up runs it.
    auto speedUp = [this] {
        // Pushes the countdown far below zero, whatever was left: from 40 it becomes -99999959,
        // which the status update takes as overdue.
        centre->setEventTime(centre->getEventTime() - 99999999);
        centre->updateArrivalCenterHumanStatus();
        // The update leaves the countdown negative, so the step sets it to 0 afterwards. The next
        // tick then starts a fresh countdown; left far below zero, it would bring another clone.
        if (centre->getEventTime() < 0) {
            centre->setEventTime(0);
        }
    };
    speedUp();
    EXPECT_NE(centre->getArrivalPadHuman(1), nullptr);
    EXPECT_EQ(centre->getEventTime(), 0);
    centre->setEventTime(40);
    speedUp();
    EXPECT_NE(centre->getArrivalPadHuman(2), nullptr);
    speedUp();
    EXPECT_EQ(padsTaken(), 3);
    // The three pads are taken by now, so the fourth speed-up must leave the number of clones as
    // it is.
    const std::size_t clones = game->getAllHuman()->count();
    speedUp();
    EXPECT_EQ(game->getAllHuman()->count(), clones) << "a full centre takes no clone";
}

TEST_F(ArrivalTest, theSpeedUpStepDoesNothingWithoutAFreeBed)
{
    Terrain* home = residence(0, -2, 1);
    resident(home, 0);
    centre->setEventTime(-99999999);
    centre->updateArrivalCenterHumanStatus();
    EXPECT_EQ(padsTaken(), 0);
}

// Switches the reminder on in the saved settings and counts the messages sent to the host. The
// messages add up over a test, so removals are compared with a count taken just before.
class ArrivalReminderTest : public ArrivalTest {
protected:
    void SetUp() override
    {
        ArrivalTest::SetUp();
        game->getMiscSaveDictionary()->setObject(engine::Integer::create(1), "splicingCompleteNotification");
    }
    std::size_t scheduled() const { return host.messagesNamed("setNotification").size(); }
    std::size_t removed() const { return host.messagesNamed("removeNotification").size(); }
};

TEST_F(ArrivalReminderTest, theReminderFollowsTheCountdownAndGoesWhenNoCloneCanCome)
{
    Terrain* home = residence(0, -2, 2);
    centre->setEventTime(30);
    tick();
    ASSERT_EQ(scheduled(), 1u);
    const auto request = host.messagesNamed("setNotification")[0];
    EXPECT_NE(request.paramsJson.find("A New Clone has Arrived"), std::string::npos);
    EXPECT_NE(request.paramsJson.find(std::to_string(QMNotification::getHash("newClone"))), std::string::npos);

    // The countdown falls with the clock: the same moment needs no new request.
    for (int i = 0; i < 5; ++i) {
        // The clock goes forward one second while the countdown falls by one, so the moment of
        // arrival stays the same. A tick without this step would move that moment a second
        // earlier.
        engine::Clock::instance().advance(1);
        tick();
    }
    EXPECT_EQ(scheduled(), 1u);
    // A countdown that jumps is asked for again.
    centre->setEventTime(10);
    tick();
    EXPECT_EQ(scheduled(), 2u);

    // The last bed taken: the reminder is removed, once.
    const std::size_t before = removed();
    // Two beds, both filled by hand. The first of the three ticks finds no room and removes the
    // reminder; the other two must not ask for the removal again.
    resident(home, 0);
    resident(home, 1);
    tick(3);
    EXPECT_EQ(removed(), before + 1);
    EXPECT_EQ(scheduled(), 2u);
}

TEST_F(ArrivalReminderTest, theReminderGoesWhenTheLastPadFills)
{
    residence(0, -2, 6);
    // Pads 1 and 2 are filled beforehand, so the next arrival takes the last one.
    for (int pad = 1; pad <= 2; ++pad) {
        centre->getHumanSlot()->setObject(Human::createWithLocation(centre->getLocation()), pad);
    }
    centre->setEventTime(2);
    tick();
    ASSERT_EQ(scheduled(), 1u);
    const std::size_t before = removed();
    // The tick that fills pad 3 must also remove the reminder, since no further clone can come
    // while the centre is full.
    tick();
    ASSERT_EQ(padsTaken(), 3);
    EXPECT_EQ(removed(), before + 1);
    tick(5);
    EXPECT_EQ(scheduled(), 1u);
    EXPECT_EQ(removed(), before + 1);
}

TEST_F(ArrivalReminderTest, noReminderWhileSwitchedOffOrDuringTheTutorial)
{
    residence(0, -2, 6);
    // The value -1 switches the reminder off, 1 switches it on. The setting is turned back on
    // before the second half, so there the tutorial alone has to keep the reminder away.
    game->getMiscSaveDictionary()->setObject(engine::Integer::create(-1), "splicingCompleteNotification");
    tick(3);
    game->getMiscSaveDictionary()->setObject(engine::Integer::create(1), "splicingCompleteNotification");
    game->setTutorialBOOL(true);
    game->setTutorialCount(12);
    tick(3);
    EXPECT_EQ(scheduled(), 0u);
}

// ---- Catch-up ----

struct AwayCase {
    const char* what;
    // Seconds away; a negative value stands for a clock that was set back.
    float away;
    std::vector<int> padsTakenBefore;
    int rooms;
    // The pads newly filled by the catch-up, without those taken before.
    std::vector<int> padsFilled;
    int countdownAfter;
};

// Each case starts with 30 s on the countdown and gives the absence, the pads already taken and
// the beds; the result is the pads filled and the countdown left.
class ArrivalCatchUpTest : public ArrivalTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(ArrivalCatchUpTest, thePadsFillInOrderEachArrivalUsingUpItsCountdown)
{
    const AwayCase& c = GetParam();
    residence(0, -2, c.rooms);
    for (int pad : c.padsTakenBefore) {
        centre->getHumanSlot()->setObject(Human::createWithLocation(centre->getLocation()), pad);
    }
    centre->setEventTime(30);
    centre->minusOfflineTiming(c.away, true);
    std::vector<int> filled;
    for (int pad = 1; pad <= 3; ++pad) {
        // Pads that were occupied before the absence are left out, so the list holds just the new
        // arrivals in pad order.
        bool takenBefore = false;
        for (int taken : c.padsTakenBefore) {
            takenBefore = takenBefore || taken == pad;
        }
        if (centre->getArrivalPadHuman(pad) && !takenBefore) {
            filled.push_back(pad);
        }
    }
    EXPECT_EQ(filled, c.padsFilled) << c.what;
    EXPECT_EQ(centre->getEventTime(), c.countdownAfter) << c.what;
}

// Away 100 s: the first 30 end the countdown and fill pad 1, the next 60 fill pad 2, and the last
// 10 leave 60 - 10 = 50. When the pads or the beds run out after an arrival, the rest of the time
// is dropped and the countdown stands at the full 60. When no clone could come from the start, it
// stays at 30. With pad 1 taken, 40 s fill pad 2 and leave 50.
INSTANTIATE_TEST_SUITE_P(
    Absences, ArrivalCatchUpTest,
    ::testing::Values(AwayCase{"shorter than the countdown", 20, {}, 6, {}, 10},
                      AwayCase{"a clock set back", -500, {}, 6, {}, 30},
                      AwayCase{"the countdown exactly", 30, {}, 6, {1}, ARRIVAL_TIME},
                      AwayCase{"countdown + one arrival + 10 s", 30 + ARRIVAL_TIME + 10, {}, 6, {1, 2}, ARRIVAL_TIME - 10},
                      AwayCase{"a day", 86400, {}, 6, {1, 2, 3}, ARRIVAL_TIME},
                      AwayCase{"a day with one bed", 86400, {}, 1, {1}, ARRIVAL_TIME},
                      AwayCase{"a day with no bed", 86400, {}, 0, {}, 30},
                      AwayCase{"pads 1 and 3 taken", 86400, {1, 3}, 6, {2}, ARRIVAL_TIME},
                      AwayCase{"pad 1 taken", 40, {1}, 6, {2}, ARRIVAL_TIME - 10},
                      AwayCase{"every pad taken", 86400, {1, 2, 3}, 6, {}, 30}));

TEST_F(ArrivalTest, anOverdueCountdownBringsOneCloneWithoutTimeGainedFromIt)
{
    residence(0, -2, 6);
    // The 400 overdue seconds bring one clone at once but count for no more. The 10 s away come
    // off the new countdown, 60 - 10 = 50; counted as 410 s they would have filled more pads.
    centre->setEventTime(-400);
    centre->minusOfflineTiming(10, true);
    EXPECT_EQ(padsTaken(), 1);
    EXPECT_EQ(centre->getEventTime(), ARRIVAL_TIME - 10);
}

TEST_F(ArrivalTest, theCatchUpAdvancesSplicesOnThePadsButNotDuringTheTutorial)
{
    residence(0, -2, 6);
    Human* splicing = Human::createWithLocation(centre->getLocation());
    // A profession still expected and a build time make this a splice in progress, 100 of 600 s
    // done. The 200 s away take it to 300.
    splicing->setExpectedProfession(7);
    splicing->setBuildTime(600);
    splicing->setBuildTimeCounter(100);
    centre->getHumanSlot()->setObject(splicing, 1);
    centre->minusOfflineTiming(200, true);
    EXPECT_EQ(splicing->getBuildTimeCounter(), 300);
    centre->minusOfflineTiming(-50, true);
    EXPECT_EQ(splicing->getBuildTimeCounter(), 300) << "a clock set back";

    game->setTutorialBOOL(true);
    // Counted here because the 200 s above also brought clones to the free pads.
    const std::size_t clones = game->getAllHuman()->count();
    centre->minusOfflineTiming(86400, true);
    EXPECT_EQ(splicing->getBuildTimeCounter(), 300);
    EXPECT_EQ(game->getAllHuman()->count(), clones);
}

TEST_F(ArrivalTest, whileTheCityLoadsTheCentreWaitsForEveryCellToCatchUp)
{
    centre->setEventTime(30);
    // A residence after the centre in the city, finished while away.
    Terrain* home = residence(0, -2, 2);
    // Half built when the city was saved, so its beds exist only after its own catch-up below.
    home->setBuildTime(100);
    home->setBuildTimeCounter(50);
    game->setLoadGame(true);
    // The centre comes first in the city and finds no finished bed yet. While loading it must
    // leave its arrivals for later, or the time away would bring no one.
    centre->minusOfflineTiming(3600, true);
    home->minusOfflineTiming(3600, true);
    EXPECT_EQ(padsTaken(), 0);
    // Run after the cells have caught up. The hour would be enough for three pads, but the house
    // offers two beds.
    centre->catchUpArrivals(3600);
    game->setLoadGame(false);
    EXPECT_EQ(padsTaken(), 2) << "two beds";
}

} // namespace

namespace {

// Covers a save made when the counter had reached the build time but the completion was not yet
// announced. It must be announced once, whether no time or an hour has passed.
TEST_F(CellTest, aBuildingSavedInItsLastSecondOfConstructionCompletesOnceAfterLoading)
{
    for (float away : {0.0f, 3600.0f}) {
        alerts->messages.clear();
        game->setIsBankBuild(false);
        game->setAllTerrain(engine::Array::create());
        // The load flag stays set while the cell is made, caught up and put on the world layer,
        // and is cleared before the clock moves.
        game->setLoadGame(true);
        Terrain* bank = Terrain::create();
        bank->setLocation({0, 0});
        bank->setType(building::BANK);
        bank->setStatus(2);
        bank->setBuildTime(100);
        bank->setBuildTimeCounter(100);
        SharedData::addTerrainToAllTerrainArray(bank);
        bank->CreateTerrain();
        bank->minusOfflineTiming(away, true);
        world->addChild(bank->getHolder(), SharedData::calculateTerrainZIndex(bank));
        game->setLoadGame(false);
        // The bank counts as built right after loading, before any step. The message comes with
        // the first second on the clock, and five more seconds must not repeat it.
        EXPECT_TRUE(bank->isBuilt()) << away;
        EXPECT_TRUE(game->getIsBankBuild()) << away;
        step(1);
        ASSERT_EQ(alerts->messages.size(), 1u) << away;
        EXPECT_EQ(alerts->messages[0].rfind("BUILDING COMPLETED: ", 0), 0u);
        step(5);
        EXPECT_EQ(alerts->messages.size(), 1u) << "once";
        // Takes this bank off the world layer before the next pass makes its own on the same
        // location.
        bank->getHolder()->removeFromParentAndCleanup(true);
    }
}

} // namespace

namespace {

using CellTest = barecell::SteppedCellTest;

// Sets up a mine with a work cycle under way. A drawn cell has its holder on the world layer and
// can count on the clock; an undrawn one is enough where just the catch-up sums are checked.
class WorkCycleCatchUpTest : public CellTest {
protected:
    // A working mine paying 9 coins a second (multiplier 3, levels 1 and 2).
    Terrain* workplace(int workLeft, bool drawn)
    {
        // The undrawn cell is put into the city array by hand further down; cellAt needs no such
        // step.
        Terrain* cell = drawn ? cellAt(0, 0) : Terrain::create();
        cell->setLocation({0, 0});
        cell->setType(40);
        cell->setStatus(2);
        if (!drawn) {
            SharedData::addTerrainToAllTerrainArray(cell);
        }
        cell->setBaseIncomeValue(3);
        cell->setTotalProductionRate(3);
        cell->setStimulateTimer(workLeft);
        // Set so that the tests can see whether the effect ends together with the cycle.
        cell->setWorkaholicEffect(true);
        return cell;
    }
};

TEST_F(WorkCycleCatchUpTest, theTimeAwayIsPaidUpToTheWorkLeft)
{
    game->setIsBankBuild(false);
    // With 100 s of work left at 9 coins a second, 30 s away pay 270 and leave 70. 300 s pay no
    // more than the 100 s of work, 900, and end the workaholic effect. The fraction of 30.7 s is
    // dropped, and a negative absence changes nothing.
    struct Case {
        float away;
        double paid;
        int left;
        bool workaholic;
    } cases[] = {{30, 270, 70, true}, {300, 900, 0, false}, {100, 900, 0, false}, {30.7f, 270, 70, true},
                 {-30, 0, 100, true}, {0, 0, 100, true}};
    for (const Case& c : cases) {
        Terrain* cell = workplace(100, false);
        // Money carries over from case to case, so the pay is measured as a difference.
        const double before = game->getMoney();
        cell->minusOfflineTiming(c.away, true);
        EXPECT_DOUBLE_EQ(game->getMoney() - before, c.paid) << c.away;
        EXPECT_EQ(cell->getStimulateTimer(), c.left) << c.away;
        EXPECT_EQ(cell->getWorkaholicEffect(), c.workaholic) << c.away;
    }
    // With no work left, ten minutes away earn nothing, and an effect left over from an earlier
    // cycle is cleared.
    Terrain* idle = workplace(0, false);
    const double before = game->getMoney();
    idle->minusOfflineTiming(600, true);
    EXPECT_DOUBLE_EQ(game->getMoney(), before);
    EXPECT_FALSE(idle->getWorkaholicEffect()) << "no cycle runs";
}

TEST_F(WorkCycleCatchUpTest, workLeftAfterTheAbsenceCountsDownAgainASecondLater)
{
    Terrain* cell = workplace(100, true);
    cell->minusOfflineTiming(30, true);
    EXPECT_EQ(cell->getStimulateTimer(), 70);
    // Slightly more than a second, so that the first count has surely fallen; the next full second
    // takes one more.
    step(1.05);
    EXPECT_EQ(cell->getStimulateTimer(), 69);
    step(1.0);
    EXPECT_EQ(cell->getStimulateTimer(), 68);

    game->setAllTerrain(engine::Array::create());
    Terrain* held = workplace(100, true);
    // With false the time away is still taken off, 100 to 70, but the countdown is not started
    // again, so three seconds on the clock change nothing.
    held->minusOfflineTiming(30, false);
    step(3);
    EXPECT_EQ(held->getStimulateTimer(), 70) << "without the restart nothing counts";
}

TEST_F(WorkCycleCatchUpTest, aSecondaryCellCatchesUpOnlyItsConstruction)
{
    Terrain* part = workplace(100, false);
    // Naming a paired cell makes this one a secondary cell. Construction goes on, 10 + 30 = 40,
    // but it gets no pay and its work timer stays; otherwise a building of several cells would be
    // paid more than once.
    part->setPairedTerrain({5, 5});
    part->setBuildTime(100);
    part->setBuildTimeCounter(10);
    const double before = game->getMoney();
    part->minusOfflineTiming(30, true);
    EXPECT_EQ(part->getBuildTimeCounter(), 40);
    EXPECT_DOUBLE_EQ(game->getMoney(), before);
    EXPECT_EQ(part->getStimulateTimer(), 100);
}

// Uses a drawn centre, because icons and the light show need its holder. The countdown of 500
// keeps arrivals out of the way until a test sets its own.
class ArrivalIconsTest : public CellTest {
protected:
    void SetUp() override
    {
        SteppedCellTest::SetUp();
        game->setTutorialBOOL(false);
        game->setJobsFound(2);
        centre = cellAt(-3, 0);
        centre->setType(Terrain::ARRIVAL_CENTER_TYPE);
        centre->setEventTime(500);
    }
    Terrain* centre = nullptr;
};

TEST_F(ArrivalIconsTest, theCentreCallsForHousesForTheWaitingCloneAndForTheOneWithAJob)
{
    centre->updateArrivalCenter();
    EXPECT_TRUE(centre->isShowingIcon(Terrain::HOUSE_ICON)) << "no bed in the city";
    EXPECT_FALSE(centre->isShowingIcon(Terrain::CLONE_ICON));

    Terrain* home = Terrain::create();
    home->setLocation({0, -2});
    home->setType(1001);
    home->setWorkerSlot(2);
    SharedData::addTerrainToAllTerrainArray(home);
    centre->updateArrivalCenter();
    EXPECT_FALSE(centre->isShowingIcon(Terrain::HOUSE_ICON));

    Human* blank = Human::createWithLocation(centre->getLocation());
    // The clone waits on pad 2 with pad 1 empty, so the icon must not depend on the first pad.
    centre->getHumanSlot()->setObject(blank, 2);
    centre->updateArrivalCenter();
    EXPECT_TRUE(centre->isShowingIcon(Terrain::CLONE_ICON));
    EXPECT_FALSE(centre->isShowingIcon(Terrain::NEW_JOB_ICON));

    // Splicing: neither waiting blank nor working yet.
    blank->setExpectedProfession(5);
    centre->updateArrivalCenter();
    EXPECT_FALSE(centre->isShowingIcon(Terrain::CLONE_ICON));
    EXPECT_FALSE(centre->isShowingIcon(Terrain::NEW_JOB_ICON));

    // With the profession now set the clone has a job but still stands on the pad. The job icon
    // stays until the pad is emptied.
    blank->setProfession(5);
    centre->updateArrivalCenter();
    EXPECT_TRUE(centre->isShowingIcon(Terrain::NEW_JOB_ICON));
    centre->getHumanSlot()->removeObjectForKey(2);
    centre->updateArrivalCenter();
    EXPECT_FALSE(centre->isShowingIcon(Terrain::NEW_JOB_ICON));
}

TEST_F(ArrivalIconsTest, anArrivalPlaysTheLightShowOnTheCentre)
{
    Terrain* home = Terrain::create();
    home->setLocation({0, -2});
    home->setType(1001);
    home->setWorkerSlot(2);
    SharedData::addTerrainToAllTerrainArray(home);
    centre->setIsFlipped(true);
    // One tick from the end, so the single update below brings the clone and starts the show.
    centre->setEventTime(1);
    centre->updateArrivalCenter();
    ASSERT_NE(centre->getArrivalPadHuman(1), nullptr);
    // The clone may be of either gender, so the expected pictures are chosen from the one that
    // came.
    const bool male = centre->getArrivalPadHuman(1)->getMale();
    const std::string figure = male ? "CloneMale.png" : "FemaleClone.png";
    // Counts the holder's children by picture, since the beams and lights come in several copies.
    std::map<std::string, int> shown;
    for (engine::Node* child : centre->getHolder()->getChildren()) {
        ++shown[picture(child)];
    }
    EXPECT_EQ(shown["blue_beam.png"], 2);
    EXPECT_EQ(shown["white_beam.png"], 1);
    EXPECT_EQ(shown["laser_beam.png"], 2);
    EXPECT_EQ(shown[figure], 1);
    int lights = 0;
    for (const auto& [name, count] : shown) {
        lights += name.rfind("arrival_lights_", 0) == 0 ? count : 0;
    }
    EXPECT_EQ(lights, 8);

    // Mirrored, the figure stands at (25, 41) and walks off by (-25, 21).
    engine::Node* walker = nullptr;
    for (engine::Node* child : centre->getHolder()->getChildren()) {
        walker = picture(child) == figure ? child : walker;
    }
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->getPosition(), engine::Point(25, 41));
    // The figure is in place from the start but hidden; the show reveals it within the first 1.4
    // s.
    EXPECT_FALSE(walker->isVisible());
    step(1.4);
    EXPECT_TRUE(walker->isVisible());

    // Standing on the pad it plays its idle loop: the picture changes over
    // time, through the still, the blink, the bob and the wave of its own
    // gender, while the show keeps its course.
    const std::string pose = male ? "CloneMale_%d.png" : "FemaleClone_%d.png";
    // The four poses of the loop, CloneMale_1.png to CloneMale_4.png for a male clone.
    std::set<std::string> expected;
    for (int n = 1; n <= 4; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, pose.c_str(), n);
        expected.insert(name);
    }
    // The picture at 1.4 s counts too. It must already be one of the four poses, or the sets could
    // not be equal at the end.
    std::set<std::string> seen{picture(walker)};
    const std::string first = picture(walker);
    step(0.3);
    EXPECT_NE(picture(walker), first) << "the figure stands still";
    // Looks every tenth of a second for two seconds, so that a short pose such as the blink is not
    // missed.
    for (int i = 0; i < 20; ++i) {
        step(0.1);
        seen.insert(picture(walker));
    }
    EXPECT_EQ(seen, expected);
    // Now 1.4 + 0.3 + 2.0 + 0.4 = 4.1 s into the show. The walk from (25, 41) by (-25, 21) must
    // have ended at (0, 62), not delayed by the idle loop.
    step(0.4);
    EXPECT_NEAR(walker->getPosition().x, 0, 0.01) << "the show's step off the pad keeps its time";
    EXPECT_NEAR(walker->getPosition().y, 62, 0.01);

    // Everything of the show is gone afterwards.
    step(6);
    // Searches by picture and no longer uses the walker pointer, as the figure has been removed by
    // now. The poses are checked as well, since the figure could be left in any of them.
    for (engine::Node* child : centre->getHolder()->getChildren()) {
        const std::string name = picture(child);
        EXPECT_TRUE(name != figure && !expected.count(name) && name != "blue_beam.png" && name != "laser_beam.png" &&
                    name.rfind("arrival_lights_", 0) != 0)
            << name;
    }
}

} // namespace
