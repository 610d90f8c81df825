// A workplace's slots, its income per second and its work cycles: the
// countdown, the coin every second tick and the "+n" label.

#include "city/SteppedCellSupport.h"

#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/actions/Actions.h"
#include "engine/base/Integer.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/UserDefault.h"

#include <random>
#include <vector>

namespace {

// Type 2 has three worker slots, each for a job of its own.
constexpr int CLINIC = 2;
// The building type that may start a work cycle even during the tutorial.
constexpr int MINE = 40;

// Fixture for cells whose income can be worked out by hand: the sum of the workers' levels times
// the multiplier given to clinic. Levels 1 and 2 at multiplier 3 pay (1 + 2) * 3 = 9 a second, the
// figure used in many of the tests below. Time passes only through step and stepFrame, so each
// tick can be counted.
class IncomeTest : public barecell::SteppedCellTest {
protected:
    void SetUp() override
    {
        SteppedCellTest::SetUp();
        // With hearts switched on the work animation shows a heart picture instead of a coin, and
        // newCoins would find nothing.
        game->setUseHeartForStimulate(false);
    }
    void TearDown() override
    {
        // Gives back the one reference that newCoins took for each entry. This comes before the
        // base teardown, which ends the fixture the nodes belong to.
        for (engine::Ref* coin : coinsSeen) {
            coin->release();
        }
        engine::UserDefault::getInstance().setBoolForKey("OPTIMize", false);
        SteppedCellTest::TearDown();
    }

    // A slot without an Integer entry gives 0, which is also the profession used below for a clone
    // without a job. Tests that need a real job therefore check that the result is above 0.
    int slotJob(Terrain* cell, int slot)
    {
        auto* job = engine::dynamicCast<engine::Integer>(cell->getHumanSlotJob()->objectForKey(slot));
        return job ? job->getValue() : 0;
    }

    // A clone of the job of `slot` of the cell, at `level`, not yet placed.
    Human* cloneFor(Terrain* cell, int slot, int level, const std::string& name = "Ann Example")
    {
        Human* clone = Human::createWithLocation(engine::Point(0, 0));
        // The job is read from the cell's own slot, so addWorker finds a match. A clone made for
        // one clinic fits the same slot of another.
        clone->setProfession(slotJob(cell, slot));
        clone->setLevel(level);
        clone->setName(name);
        return clone;
    }

    // A finished clinic paying `multiplier` coins per level.
    Terrain* clinic(float x, int multiplier)
    {
        Terrain* cell = commitBuilding(CLINIC, x, 0, 0);
        // Overrides the type's own income, so the expected sums do not depend on the building
        // table.
        cell->setBaseIncomeValue(multiplier);
        return cell;
    }

    // Coin sprites on the holder not counted before; each is kept so that a
    // new coin cannot take a freed one's address.
    int newCoins(Terrain* cell)
    {
        int fresh = 0;
        for (engine::Node* child : cell->getHolder()->getChildren()) {
            // rfind with start 0 is a test for the beginning of the text: it accepts coin_001.png
            // and coin_004.png but not heart_tint.png. The second condition skips coins counted on
            // an earlier call.
            if (picture(child).rfind("coin_", 0) == 0 &&
                std::find(coinsSeen.begin(), coinsSeen.end(), child) == coinsSeen.end()) {
                child->retain();
                coinsSeen.push_back(child);
                ++fresh;
            }
        }
        return fresh;
    }

    // Counts the exact picture as it is on the holder now and keeps no record. Unlike newCoins, it
    // can therefore show that something has gone.
    int countPictures(Terrain* cell, const std::string& name)
    {
        int n = 0;
        for (engine::Node* child : cell->getHolder()->getChildren()) {
            n += picture(child) == name ? 1 : 0;
        }
        return n;
    }

    // Owns one reference to each coin in it, released in TearDown. Clearing it earlier without a
    // release would leak the nodes.
    std::vector<engine::Node*> coinsSeen;
};

TEST_F(IncomeTest, slotJobsAreTheJobNumbersOfTheTableSlotNames)
{
    Terrain* cell = clinic(0, 1);
    ASSERT_EQ(cell->getWorkerSlot(), 3);
    const char* names[] = {"Doctor", "Veterinarian", "Herbalist"};
    for (int slot = 0; slot < 3; ++slot) {
        // Rules out 0 first, because an unknown job name and an empty slot could otherwise agree
        // with each other and pass.
        EXPECT_GT(slotJob(cell, slot), 0) << names[slot];
        EXPECT_EQ(slotJob(cell, slot), game->ReturnJobTypeNumber(names[slot])) << names[slot];
    }
}

TEST_F(IncomeTest, incomePerSecondFollowsLevelsTheBankAndTheGrowthBubble)
{
    // The two workers have levels 1 and 2, so the base is 3 * 3 = 9. The Bank doubles it to 18
    // once the third slot is filled, and the bubble doubles again to 36. In the last row the slot
    // is empty, so only the bubble counts: 9 * 2 = 18.
    struct Case {
        bool thirdFilled;
        bool bank;
        bool bubble;
        int income;
    } cases[] = {
        {false, false, false, 9}, {false, true, false, 9}, // an empty slot: no Bank doubling
        {true, false, false, 9},  {true, true, false, 18},
        // The bubble, once started, runs on for the rest.
        {true, true, true, 36}, {false, false, true, 18},
    };
    float x = 0;
    for (const Case& c : cases) {
        Terrain* cell = clinic(x, 3);
        x += 10;
        ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
        ASSERT_TRUE(cell->addWorker(cloneFor(cell, 1, 2)));
        if (c.thirdFilled) {
            // A level-0 clone fills the slot and adds nothing itself.
            ASSERT_TRUE(cell->addWorker(cloneFor(cell, 2, 0)));
        }
        // Set in both directions for each row, since the game keeps the value of the row before.
        game->setIsBankBuild(c.bank);
        if (c.bubble) {
            game->getTreeCollectiblePlist()->activateGrowthBubble(30);
        }
        // Stays at 3 in every row: the doublings belong to the income and must not change the sum
        // of levels.
        EXPECT_EQ(cell->getTotalProductionRate(), 3);
        EXPECT_EQ(cell->getIncomePerSecond(), c.income) << c.thirdFilled << c.bank << c.bubble;
    }
}

// The bank doubles a workplace's income only when every one of its slots
// holds a clone; what else a slot dictionary may hold does not count.
TEST_F(IncomeTest, allSlotsAreFilledOnlyWhenEverySlotHoldsAClone)
{
    struct Case {
        const char* what;
        int slots;
        std::vector<int> clonesAt;
        std::vector<int> othersAt; // something that is not a clone
        bool textKeys;
        bool filled;
    };
    // What counts is whether each slot from 0 to slots - 1 holds a clone, not how many entries
    // there are. With 3 slots, keys 0, 1 and 3 make three entries but leave slot 2 empty. With 2
    // slots, keys 0, 1, 2 and 5 fill both, and the rest is ignored. No slots at all counts as
    // filled.
    const Case cases[] = {
        {"no slots", 0, {}, {}, false, true},
        {"every slot", 3, {0, 1, 2}, {}, false, true},
        {"one empty", 3, {0, 2}, {}, false, false},
        {"as many entries, one past the slots", 3, {0, 1, 3}, {}, false, false},
        {"more entries than slots", 2, {0, 1, 2, 5}, {}, false, true},
        {"one slot holds no clone", 3, {0, 1}, {2}, false, false},
        {"negative key in place of a slot", 2, {-1, 1}, {}, false, false},
        {"text keys", 1, {0}, {}, true, false},
    };
    for (const Case& c : cases) {
        Terrain* cell = Terrain::create();
        cell->setWorkerSlot(c.slots);
        engine::Dictionary* slots = engine::Dictionary::create();
        for (int key : c.clonesAt) {
            Human* clone = Human::createWithLocation(engine::Point(0, 0));
            if (c.textKeys) {
                // Stores the clone under the text "0" instead of the number 0. Such an entry does
                // not stand for a slot.
                slots->setObject(clone, std::to_string(key));
            } else {
                slots->setObject(clone, key);
            }
        }
        for (int key : c.othersAt) {
            // An Integer takes the place of anything that is not a clone; the slot is occupied but
            // must not count as filled.
            slots->setObject(engine::Integer::create(1), key);
        }
        cell->setHumanSlot(slots);
        EXPECT_EQ(cell->allSlotsFilled(), c.filled) << c.what;
    }
    Terrain* none = Terrain::create();
    none->setWorkerSlot(1);
    // One slot is asked for and there is no dictionary to look in, so the answer has to be false,
    // without a crash.
    none->setHumanSlot(nullptr);
    EXPECT_FALSE(none->allSlotsFilled());
}

TEST_F(IncomeTest, aSixtySecondCycleShowsTwentyNineCoinsAndPaysEverySecond)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 1, 2)));
    ASSERT_EQ(cell->getIncomePerSecond(), 9);
    // Half a second off the activity tick, so that every tick is clearly
    // inside or outside the cycle.
    step(0.5);
    const double before = game->getMoney();
    cell->setStimulateTimer(60);
    cell->StartStimulateTimer();
    int coins = 0;
    for (int second = 1; second <= 59; ++second) {
        step(1.0);
        // Coins are collected after every second because they fade and leave the holder soon; a
        // single count at the end would miss most of them.
        coins += newCoins(cell);
        EXPECT_EQ(cell->getStimulateTimer(), 60 - second) << second;
    }
    step(1.0);
    coins += newCoins(cell);
    EXPECT_EQ(cell->getStimulateTimer(), 0);
    // A coin comes with every second tick, at 2, 4 and so on up to 58, which makes 29. The tick
    // that brings the timer to 0 adds none.
    EXPECT_EQ(coins, 29);
    // The payment does not follow the coins: all 60 seconds pay 9 each, 540 in total, including
    // the last one.
    EXPECT_DOUBLE_EQ(game->getMoney() - before, 60 * 9);
    step(5.0);
    EXPECT_EQ(newCoins(cell), 0);
    EXPECT_DOUBLE_EQ(game->getMoney() - before, 60 * 9) << "an idle workplace pays nothing";
}

// The work cycle's once-a-second step keeps the time of a repeated
// one-second delay and call through frames short and long: what a frame
// leaves over counts towards the next second, a long frame steps several
// times.
TEST_F(IncomeTest, theWorkCycleStepsWhenARepeatedDelayAndCallWould)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    // 171 random frames of 1.3 s on average and 29 short ones come to about 223 s, so the cycle
    // normally outlasts the 200 frames. Should it end sooner, the loop stops, because a timer at 0
    // can no longer follow the calls.
    constexpr int CYCLE = 400;
    cell->setStimulateTimer(CYCLE);
    cell->StartStimulateTimer();
    int calls = 0;
    // Started right after the cycle with no frame between them, so both count from the same
    // moment. A frame in between would shift one against the other.
    engine::Node* reference = engine::Node::create();
    world->addChild(reference);
    reference->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::CallFunc::create([&calls] { ++calls; }))));
    // A fixed seed gives the same frames on each run, so a failure at a given frame can be
    // repeated.
    std::mt19937 chance(31);
    std::uniform_real_distribution<float> frame(0.0f, 2.6f);
    for (int i = 0; i < 200 && cell->getStimulateTimer() > 0; ++i) {
        // Frames of up to 2.6 s complete no second, one or several at once. Every seventh frame is
        // an ordinary short one, which tests that small remainders add up.
        const float dt = i % 7 == 0 ? 1.0f / 60 : frame(chance);
        stepFrame(dt);
        // Compared after each frame and stopped at the first difference, so the message names the
        // frame where the two parted.
        ASSERT_EQ(CYCLE - cell->getStimulateTimer(), calls) << "frame " << i << " of " << dt << " s";
    }
    // Guards against a comparison that agrees only because neither side ever moved.
    EXPECT_GT(calls, 100);
}

TEST_F(IncomeTest, theIncomeLabelSitsBesideTheCoinAndTakesTheBankColour)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 1, 2)));
    const engine::Point coin = Terrain::coinPositionForSize(SharedData::getBuildingSizeForBuildingType(CLINIC));
    cell->addCoinsAnimation();
    ASSERT_NE(cell->getIncomeLabel(), nullptr);
    EXPECT_EQ(cell->getIncomeLabel()->getString(), "+9");
    // The label is placed relative to the coin, 22 to the right for "+9" and 32 for "+18" further
    // down, each time 6 higher.
    EXPECT_EQ(cell->getIncomeLabel()->getPosition(), coin + engine::Point(22, 6));
    EXPECT_EQ(cell->getIncomeLabel()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(countPictures(cell, "coin_001.png"), 1);

    game->setIsBankBuild(true);
    // The level-0 clone adds no income but fills the last slot, and only then does the Bank double
    // 9 to 18.
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 2, 0)));
    cell->addCoinsAnimation();
    EXPECT_EQ(cell->getIncomeLabel()->getString(), "+18");
    EXPECT_EQ(cell->getIncomeLabelValue(), 18);
    EXPECT_EQ(cell->getIncomeLabel()->getPosition(), coin + engine::Point(32, 6));
    EXPECT_EQ(cell->getIncomeLabel()->getColor(), engine::Color3B(0, 255, 0));
    step(2.0);
    // Both pictures are looked for because a coin left behind could be showing either of them.
    EXPECT_EQ(countPictures(cell, "coin_001.png") + countPictures(cell, "coin_004.png"), 0)
        << "each coin is removed when it has faded";
}

TEST_F(IncomeTest, reducedAnimationsShowOnlyTheLabelAndHeartsReplaceTheCoin)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", true);
    cell->addCoinsAnimation();
    EXPECT_EQ(newCoins(cell), 0);
    ASSERT_NE(cell->getIncomeLabel(), nullptr);
    // No step has run, so the label must be fully opaque from the start and cannot depend on a
    // fade.
    EXPECT_EQ(cell->getIncomeLabel()->getOpacity(), 255);

    game->setUseHeartForStimulate(true);
    cell->addCoinsAnimation();
    // Reduced animations are still on at this point. They leave out the coin but not the heart.
    EXPECT_EQ(countPictures(cell, "heart_tint.png"), 1);
    step(2.0);
    EXPECT_EQ(countPictures(cell, "heart_tint.png"), 0);
}

TEST_F(IncomeTest, aWorkplaceWhoseWorkersLeftStopsAtTheNextCoinTick)
{
    Terrain* cell = clinic(0, 3);
    Human* worker = cloneFor(cell, 0, 2);
    ASSERT_TRUE(cell->addWorker(worker));
    cell->setStimulateTimer(100);
    cell->setWorkaholicEffect(true);
    cell->StartStimulateTimer();
    // Taking the worker out brings the rate to 0 but does not end the cycle; the countdown notices
    // it on its own.
    ASSERT_TRUE(cell->removeHumanFromSlot(worker));
    EXPECT_EQ(cell->getTotalProductionRate(), 0);
    // 1.1 s leaves a margin past the full second. The first tick only counts, and the second, at
    // 2.2 s in total, is a coin tick: it finds no income, sets the timer to 0 and ends the doubled
    // effect.
    step(1.1);
    EXPECT_EQ(cell->getCoinTick(), 1);
    EXPECT_EQ(cell->getIncomePerSecond(), 0);
    step(1.1);
    EXPECT_EQ(cell->getStimulateTimer(), 0);
    EXPECT_FALSE(cell->getWorkaholicEffect());
    EXPECT_EQ(newCoins(cell), 0);
}

TEST_F(IncomeTest, startingACycleSetsItsLengthOnceAndPlaysItsFeedback)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    cell->setBuildingLevel(2);
    const int length = game->ReturnStimulateTimerForTerrain(cell);
    ASSERT_GT(length, 0);
    // The timer is 0 here, so the start fills in the full length. Where a test has set a timer
    // beforehand, as with the 60 seconds above, the start keeps that value.
    cell->StartStimulateTimer();
    EXPECT_EQ(cell->getStimulateTimer(), length);
    EXPECT_EQ(timesPlayed("notification_01.mp3"), 1);
    step(1.05);
    EXPECT_EQ(cell->getStimulateTimer(), length - 1);
    // A second start keeps one countdown running.
    cell->StartStimulateTimer();
    // 1.05 s and 3 s make four ticks, hence length - 4. A second countdown running beside the
    // first would take off three more.
    step(3.0);
    EXPECT_EQ(cell->getStimulateTimer(), length - 4);
    EXPECT_EQ(timesPlayed("notification_01.mp3"), 1);
    // From level 2 the next level is 3, so the time is three times the base value and the cost is
    // 3.
    EXPECT_EQ(cell->getNextBuildingUpgradeLevelStimulateTime(),
              game->ReturnBaseStimulateTimerForBuildingType(CLINIC) * 3);
    EXPECT_EQ(cell->getNextBuildingUpgradeLevelCost(), 3);
}

TEST_F(IncomeTest, aWorkaholicCycleIsTwiceAsLongAndEndsItsEffect)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    const int length = game->ReturnStimulateTimerForTerrain(cell);
    cell->startStimulateWorkaholicTimer();
    EXPECT_EQ(cell->getStimulateTimer(), 2 * length);
    EXPECT_TRUE(cell->getWorkaholicEffect());
    // Runs a second and a half past the doubled length, so that the last tick has surely happened.
    step(2.0 * length + 1.5);
    EXPECT_EQ(cell->getStimulateTimer(), 0);
    EXPECT_FALSE(cell->getWorkaholicEffect());
}

TEST_F(IncomeTest, theArrivalCenterNeverWorksAndTheTutorialAllowsOnlyTheMine)
{
    Terrain* centre = commitBuilding(Terrain::ARRIVAL_CENTER_TYPE, 0, 0, 0);
    // Neither way of starting sets a timer on this type, and it earns nothing.
    centre->StartStimulateTimer();
    centre->startStimulateWorkaholicTimer();
    EXPECT_EQ(centre->getStimulateTimer(), 0);
    EXPECT_EQ(centre->getIncomePerSecond(), 0);

    game->setTutorialBOOL(true);
    Terrain* cell = clinic(10, 3);
    cell->StartStimulateTimer();
    EXPECT_EQ(cell->getStimulateTimer(), 0);
    Terrain* mine = commitBuilding(MINE, 20, 0, 0);
    // Nobody works in the mine or in the clinic above, so the building type alone decides which of
    // them may start.
    mine->StartStimulateTimer();
    EXPECT_EQ(mine->getStimulateTimer(), game->ReturnStimulateTimerForTerrain(mine));
}

TEST_F(IncomeTest, theStimulateTutorialStepMovesOn)
{
    game->setTutorialBOOL(true);
    game->setTutorialCount(21);
    Terrain* mine = commitBuilding(MINE, 0, 0, 0);
    mine->StartStimulateTimer();
    // Starting the mine is what moves the tutorial from 21 to 22; no step has to run for it.
    EXPECT_EQ(game->getTutorialCount(), 22);
}

TEST_F(IncomeTest, workersTakeOnlyAFreeSlotOfTheirJob)
{
    Terrain* cell = clinic(0, 3);
    Human* doctor = cloneFor(cell, 0, 2);
    ASSERT_TRUE(cell->addWorker(doctor));
    EXPECT_EQ(cell->slotOfHuman(doctor), 0);
    EXPECT_EQ(doctor->getWorkPlace(), cell->getLocation());

    struct Case {
        const char* what;
        // Three ways to be refused: a matching slot that is occupied, a job that no slot asks for,
        // and no job at all.
        int job;
    } refused[] = {{"the only slot of the job is taken", slotJob(cell, 0)}, {"no slot asks for the job", 9999},
                   {"a clone without a job", 0}};
    for (const Case& c : refused) {
        Human* other = Human::createWithLocation(engine::Point(0, 0));
        other->setProfession(c.job);
        EXPECT_FALSE(cell->addWorker(other)) << c.what;
        // A refusal must leave the clone as it was. A workplace set too early would tie it to a
        // cell that does not hold it.
        EXPECT_EQ(other->getWorkPlace(), Human::NO_LOCATION) << c.what;
    }
    EXPECT_EQ(cell->getHumanSlot()->count(), 1u);
    EXPECT_EQ(cell->getTotalProductionRate(), 2);

    // A workplace without slots takes nobody.
    Terrain* slotless = clinic(10, 3);
    slotless->setWorkerSlot(0);
    // The clone has a job that this building type asks for, so only the slot number of 0 can be
    // the reason for the refusal.
    Human* vet = cloneFor(cell, 1, 1);
    EXPECT_FALSE(slotless->addWorker(vet));
    EXPECT_EQ(slotless->getHumanSlot()->count(), 0u);
    EXPECT_EQ(slotless->getTotalProductionRate(), 0);
}

TEST_F(IncomeTest, leavingASlotGoesByTheCloneItselfNotItsName)
{
    Terrain* cell = clinic(0, 1);
    Human* first = cloneFor(cell, 0, 1, "Same Name");
    Human* second = cloneFor(cell, 1, 3, "Same Name");
    ASSERT_TRUE(cell->addWorker(first));
    ASSERT_TRUE(cell->addWorker(second));
    EXPECT_EQ(cell->getTotalProductionRate(), 4);
    // The levels 1 and 3 tell the two apart: with the second gone the rate is 1. A search by name
    // would have met the first clone and left a rate of 3.
    EXPECT_TRUE(cell->removeHumanFromSlot(second));
    EXPECT_EQ(cell->slotOfHuman(first), 0);
    EXPECT_EQ(cell->slotOfHuman(second), Terrain::NO_SLOT);
    EXPECT_EQ(cell->getTotalProductionRate(), 1);
    // Removing the same clone twice must not take its level off again, so the rate stays at 1.
    EXPECT_FALSE(cell->removeHumanFromSlot(second)) << "not there any more";
    EXPECT_EQ(cell->getTotalProductionRate(), 1);
}

TEST_F(IncomeTest, residentsTakeAnEmptySlotOfAFinishedHouse)
{
    Terrain* house = commitBuilding(1001, 0, 0, 0);
    // More than one slot is needed, or there would be no slot 1 to be free once slot 0 is taken.
    ASSERT_GT(house->getWorkerSlot(), 1);
    Human* a = Human::createWithLocation(engine::Point(0, 0));
    EXPECT_EQ(house->freeResidentSlot(), 0);
    ASSERT_TRUE(house->addResident(a, 0));
    EXPECT_EQ(a->getResidence(), house->getLocation());
    EXPECT_FALSE(house->addResident(Human::createWithLocation(engine::Point(0, 0)), 0)) << "taken";
    // Slots count from 0, so the slot number itself is one past the last and must be refused.
    EXPECT_FALSE(house->addResident(Human::createWithLocation(engine::Point(0, 0)), house->getWorkerSlot()));
    EXPECT_EQ(house->freeResidentSlot(), 1);

    Terrain* building = commitBuilding(1001, 10, 0, 50);
    EXPECT_EQ(building->freeResidentSlot(), Terrain::NO_SLOT) << "still under construction";
}

TEST_F(IncomeTest, smallPaymentsPostNoMoneyChange)
{
    // Counts the notices. The callback holds a plain pointer to it, so the observer has to be
    // removed before the recorder is released.
    struct Recorder : engine::Ref {
        int posts = 0;
    };
    auto* recorder = new Recorder();
    engine::NotificationCenter::getInstance().addObserver(
        recorder, [recorder](engine::Ref*) { ++recorder->posts; }, "moneyChanged");
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 3)));
    // The cell earns 3 * 3 = 9 a second, so the argument makes the difference: 1 gives a small
    // payment without a notice, 200 a large one with exactly one.
    cell->calculateIncome(1);
    EXPECT_EQ(recorder->posts, 0);
    cell->calculateIncome(200);
    EXPECT_EQ(recorder->posts, 1);
    engine::NotificationCenter::getInstance().removeObserver(recorder, "moneyChanged");
    recorder->release();
}

TEST_F(IncomeTest, theStimulateIconGoesWhileTheCellWorksAndComesBackAfter)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    // Long enough for one activity tick, which is what puts the icon up.
    step(1.1);
    EXPECT_TRUE(cell->isShowingIcon(Terrain::STIMULATE_ICON)) << "an idle workplace with a worker calls";
    cell->StartStimulateTimer();
    // No step lies between the start and this check, so the start itself removes the icon and does
    // not wait for the next tick.
    EXPECT_FALSE(cell->isShowingIcon(Terrain::STIMULATE_ICON));
    // Shortens the running countdown: after 2 s one second is left and the icon stays away, after
    // 4 s the timer is at 0 and the icon is back.
    cell->setStimulateTimer(3);
    step(2.0);
    EXPECT_FALSE(cell->isShowingIcon(Terrain::STIMULATE_ICON)) << "still working";
    step(2.0);
    EXPECT_EQ(cell->getStimulateTimer(), 0);
    EXPECT_TRUE(cell->isShowingIcon(Terrain::STIMULATE_ICON));
}

TEST_F(IncomeTest, tappingTheArrivalCenterPlaysItsLightShow)
{
    Terrain* centre = commitBuilding(Terrain::ARRIVAL_CENTER_TYPE, 0, 0, 0);
    EXPECT_EQ(countPictures(centre, "white_beam.png"), 0);
    // On this type the call only plays the beam and leaves the timer at 0.
    centre->StartStimulateTimer();
    EXPECT_EQ(countPictures(centre, "white_beam.png"), 1);
    EXPECT_EQ(centre->getStimulateTimer(), 0);
}

TEST_F(IncomeTest, timeAwayPaysForTheWorkDoneAndTheCountdownGoesOn)
{
    // Each cell earns 3 * 3 = 9 a second with 100 seconds of work left. 30.7 s away pays 30 whole
    // seconds, 270 coins, and leaves 70. 300 s pays no more than the 100 that were left. A
    // negative time counts as none.
    struct Case {
        float away;
        int workLeft;
        int secondsPaid;
    } cases[] = {{30.0f, 70, 30}, {30.7f, 70, 30}, {300.0f, 0, 100}, {0.0f, 100, 0}, {-5.0f, 100, 0}};
    float x = 0;
    for (const Case& c : cases) {
        Terrain* cell = clinic(x, 3);
        x += 10;
        ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 3)));
        cell->setStimulateTimer(100);
        cell->setWorkaholicEffect(true);
        const double before = game->getMoney();
        cell->minusOfflineTiming(c.away, true);
        EXPECT_EQ(cell->getStimulateTimer(), c.workLeft) << c.away;
        EXPECT_DOUBLE_EQ(game->getMoney() - before, 9.0 * c.secondsPaid) << c.away;
        EXPECT_EQ(cell->getWorkaholicEffect(), c.workLeft > 0) << c.away;
        // No start is called here: the rest of the cycle must run on by itself, from 70 to 69
        // within this one tick.
        step(1.05);
        EXPECT_EQ(cell->getStimulateTimer(), c.workLeft > 0 ? c.workLeft - 1 : 0) << "the countdown goes on " << c.away;
        // Stops this cell, so it does not go on working while later rows advance the time.
        cell->setStimulateTimer(0);
    }
    // Without a running cycle nothing is paid and the doubled effect ends.
    Terrain* idle = clinic(x, 3);
    idle->setWorkaholicEffect(true);
    idle->minusOfflineTiming(60, false);
    EXPECT_FALSE(idle->getWorkaholicEffect());
}

TEST_F(IncomeTest, aCellOutOfViewPaysWithoutItsCoin)
{
    Terrain* cell = clinic(0, 3);
    ASSERT_TRUE(cell->addWorker(cloneFor(cell, 0, 1)));
    cell->setVisibility(false);
    // Moves the start half a second away from the tick, so that four seconds contain exactly four
    // payments.
    step(0.5);
    const double before = game->getMoney();
    cell->setStimulateTimer(10);
    cell->StartStimulateTimer();
    step(4.0);
    EXPECT_EQ(newCoins(cell), 0);
    EXPECT_EQ(cell->getIncomeLabel(), nullptr);
    // Four payments of 1 * 3 make 12, although neither coin nor label was made while the cell was
    // out of view.
    EXPECT_DOUBLE_EQ(game->getMoney() - before, 4 * 3);
    cell->setVisibility(true);
    step(2.0);
    // Two further ticks contain one coin tick. Coins left out while hidden are not made up for.
    EXPECT_EQ(newCoins(cell), 1);
}

} // namespace
