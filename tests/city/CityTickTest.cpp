// The city's one-second tick on the game state alone: the city clock counts
// the frames into it as the engine's timers count a timer of one second,
// and each tick runs the trees, the spins, the splices, the autosave and the
// special jobs in the order the city screen shows them, a visited city only
// its news time. No Director: the clock is stepped by hand.

#include "support/GameTest.h"

#include "clones/JobRecordSupport.h"

#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/scene/Scheduler.h"
#include "progression/HeartRewardSystem.h"
#include "progression/SpinRewardSystem.h"
#include "shell/AutosaveClock.h"
#include "shell/CityTickRules.h"
#include "shell/MainLoopRules.h"
#include "state/CityClock.h"
#include "state/SharedData.h"
#include "ui/PopupId.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Frame patterns the app meets: steady frames, a hitch, a long stall, time
// away in one frame, frames that sum to a second only within rounding.
struct FramesCase {
    const char* name;
    std::vector<float> frames;
};

std::vector<float> repeated(std::initializer_list<float> pattern, int times)
{
    std::vector<float> frames;
    for (int i = 0; i < times; ++i) {
        frames.insert(frames.end(), pattern.begin(), pattern.end());
    }
    return frames;
}

// The uneven pattern adds up to 0.399 s, so its seconds end at changing places within it. In the
// stall case 0.9 s have gone by when a frame of 3.5 s arrives, which spans several seconds at
// once.
const FramesCase kFrames[] = {
    {"sixty frames a second", repeated({1.0f / 60}, 300)},
    {"thirty frames a second", repeated({1.0f / 30}, 150)},
    {"uneven frames", repeated({0.016f, 0.017f, 0.05f, 0.0f, 0.3f, 0.016f}, 40)},
    {"a stall of several seconds", {0.5f, 0.4f, 3.5f, 0.2f, 0.8f, 0.1f, 0.99f, 0.01f}},
    {"tenths", repeated({0.1f}, 55)},
    {"a frame just short of the second", {0.9999995f, 0.0f, 0.9999f, 0.0001f, 1.0f}},
};

TEST(CitySecondTickTest, FallsOnTheFramesAndSecondsOfTheEnginesOneSecondTimer)
{
    for (const FramesCase& c : kFrames) {
        engine::Scheduler scheduler;
        // Only its address is used, as the key under which the scheduler and the clock know the
        // owner.
        int target = 0;
        // Each entry pairs the frame number with the seconds handed to the callback, so the
        // comparison covers both when a tick falls and how much time it reports.
        std::vector<std::pair<int, float>> timer;
        std::vector<std::pair<int, float>> tick;
        int frame = 0;
        scheduler.schedule([&](float seconds) { timer.emplace_back(frame, seconds); }, &target, "second", 1.0f);

        CityClock clock;
        clock.setSecondTick(&target, [&](float seconds) { tick.emplace_back(frame, seconds); });
        for (const float dt : c.frames) {
            // Raised before both are stepped, so a tick and a timer firing in the same frame
            // record the same number.
            ++frame;
            scheduler.update(dt);
            clock.countSecond(&target, dt);
        }
        // Two empty lists would be equal, so the timer must have fired at least once for the
        // comparison to count.
        ASSERT_FALSE(timer.empty()) << c.name;
        EXPECT_EQ(tick, timer) << c.name;
    }
}

TEST(CitySecondTickTest, CountsOnlyTheFramesOfItsOwnerAndStartsAgainWhenReplaced)
{
    CityClock clock;
    // Both hold 0 on purpose: the clock tells owners apart by address, not by value.
    const int screen = 0;
    const int older = 0;
    std::vector<std::string> ticks;
    clock.setSecondTick(&screen, [&](float) { ticks.push_back("first"); });
    clock.countSecond(&older, 1.0f);
    EXPECT_TRUE(ticks.empty()) << "frames of another screen";
    clock.countSecond(&screen, 0.75f);
    // A new screen's tick counts from nothing: the 0.75 s are gone.
    clock.setSecondTick(&screen, [&](float) { ticks.push_back("second"); });
    // If the earlier 0.75 s had been kept, this would make 1.25 s and the tick would fire too
    // soon.
    clock.countSecond(&screen, 0.5f);
    EXPECT_TRUE(ticks.empty());
    clock.countSecond(&screen, 0.5f);
    EXPECT_EQ(ticks, (std::vector<std::string>{"second"}));

    // Clearing is its owner's alone.
    clock.clearSecondTick(&older);
    // The clear just before came from another owner and must have changed nothing.
    EXPECT_TRUE(clock.hasSecondTick(&screen));
    clock.clearSecondTick(&screen);
    EXPECT_FALSE(clock.hasSecondTick(&screen));
    clock.countSecond(&screen, 5.0f);
    // Five seconds after the clear, the one tick from before is still the only entry.
    EXPECT_EQ(ticks.size(), 1u);
}

TEST(CitySecondTickTest, ATickMaySetTheNextTickInItsPlace)
{
    CityClock clock;
    const int screen = 0;
    std::vector<int> ticks;
    clock.setSecondTick(&screen, [&](float) {
        ticks.push_back(1);
        // Replaces the callback while it is running. The clock has to cope with its stored
        // function changing under it, and the next full second must go to the new one.
        clock.setSecondTick(&screen, [&](float) { ticks.push_back(2); });
    });
    clock.countSecond(&screen, 1.0f);
    clock.countSecond(&screen, 1.0f);
    EXPECT_EQ(ticks, (std::vector<int>{1, 2}));
}

// What the tick asked of the screen, in order.
class RecordingScreen : public CityTick::Screen {
public:
    void showBalances() override { calls.push_back("balances"); }
    void spliceEnded(const JobDiscoveryRules::Ended& ended) override
    {
        // The job number is part of the entry, so a test can look for "splice 3" and not just for
        // some splice.
        calls.push_back("splice " + std::to_string(ended.job));
    }
    bool autosave() override
    {
        calls.push_back("autosave");
        // A fixed answer, so every autosave the tick asks for is treated alike.
        return true;
    }
    void specialJobEarned(int job) override { calls.push_back("special " + std::to_string(job)); }
    void tickDone() override { calls.push_back("done"); }

    // Kept in call order, which the tests on the order within a tick depend on.
    std::vector<std::string> calls;
};

class CityTickTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        state->setTutorialBOOL(false);
        // Today's backup is written: the day does not turn in these runs.
        state->getMiscSaveDictionary()->setObject(engine::Double::create(engine::Clock::instance().now()),
                                                  MainLoopRules::LASTAUTOSAVEDATE_KEY);
    }
    void TearDown() override
    {
        // The callback captures this fixture and reads its tick, so it must leave the game state's
        // clock before the fixture goes. The owner passed has to be the one start registered.
        state->getCityClock().clearSecondTick(this);
        FreshGameTest::TearDown();
    }
    // The tick on the game state's clock, as a city screen sets it up.
    CityTick& start(bool visiting)
    {
        // A second start destroys the tick of the first, and with it any reference start returned
        // earlier.
        tick = std::make_unique<CityTick>(screen, visiting);
        tick->dailyCheck();
        // The fixture is the owner key, so play must pass the same pointer to countSecond for its
        // frames to count.
        state->getCityClock().setSecondTick(this, [this](float seconds) { tick->run(seconds); });
        return *tick;
    }
    // Frames of 1/60 s for `seconds` seconds, the wall clock moving with them.
    void play(int seconds)
    {
        // play(5) runs 300 frames, which the tests below expect to give five ticks. In each frame
        // the wall clock moves first, so a tick already sees the new time.
        for (int i = 0; i < seconds * 60; ++i) {
            engine::Clock::instance().advance(1.0 / 60);
            state->getCityClock().countSecond(this, 1.0f / 60);
            state->getCityClock().step(1.0f / 60);
        }
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : screen.calls) {
            // Whole entries are compared, so "splice 3" does not count "splice 30".
            n += c == call ? 1 : 0;
        }
        return n;
    }

    // Declared before the tick that is built on it. Members are destroyed in reverse order, so the
    // screen outlives the tick.
    RecordingScreen screen;
    std::unique_ptr<CityTick> tick;
};

TEST_F(CityTickTest, EachSecondRunsTheTreesSpinsAndNewsTime)
{
    TreeCollectiblePlist* trees = state->getTreeCollectiblePlist();
    SpinRewardSystem* spins = state->getSpinRewardSys();
    ASSERT_NE(trees, nullptr);
    ASSERT_NE(spins, nullptr);
    // A known start: one is added each second, so five seconds give 6.
    spins->setRegularSpinTime(1);
    const float treeTime = trees->getTotalTimeLimit();
    const float news = state->getEmergencyNewsTime();
    start(false);

    play(5);
    EXPECT_FLOAT_EQ(state->getEmergencyNewsTime(), news + 5);
    // Compared with a tolerance, as the time left is a float that is taken down in steps.
    EXPECT_NEAR(trees->getTotalTimeLimit(), treeTime - 5, 1e-3);
    EXPECT_EQ(spins->getRegularSpinTime(), 6);
    EXPECT_EQ(count("balances"), 5);
    EXPECT_EQ(count("done"), 5);
}

TEST_F(CityTickTest, AVisitedCityCountsOnlyItsNewsTime)
{
    TreeCollectiblePlist* trees = state->getTreeCollectiblePlist();
    SpinRewardSystem* spins = state->getSpinRewardSys();
    spins->setRegularSpinTime(1);
    const float treeTime = trees->getTotalTimeLimit();
    const float news = state->getEmergencyNewsTime();
    // The splice, the jobs found and the mutant unlock give the tick work that it would act on in
    // the player's own city. Without them an idle visit would pass for the wrong reason.
    jobtest::splicingClone(3, 2, 0);
    state->setJobsFound(JobDiscoveryRules::MUTANT_JOBS_FOUND);
    state->setUnlockMutant(true);
    CityTick& visit = start(true);

    // Two seconds past the first autosave, so a visit that saved would show up in the list of
    // calls.
    play(AutosaveClock::SAVE_INTERVAL + 2);
    EXPECT_FLOAT_EQ(state->getEmergencyNewsTime(), news + AutosaveClock::SAVE_INTERVAL + 2);
    EXPECT_FLOAT_EQ(trees->getTotalTimeLimit(), treeTime);
    EXPECT_EQ(spins->getRegularSpinTime(), 1);
    EXPECT_EQ(visit.tickCounter(), 0);
    // The screen still shows each tick; nothing else reaches it.
    std::vector<std::string> shown;
    // Builds the complete list expected, one pair for each second. Comparing whole lists catches
    // any extra call as well as a missing one.
    for (int i = 0; i < AutosaveClock::SAVE_INTERVAL + 2; ++i) {
        shown.insert(shown.end(), {"balances", "done"});
    }
    EXPECT_EQ(screen.calls, shown);
}

TEST_F(CityTickTest, EachSecondRunsTheHeartTimerOfTheOwnCityOnly)
{
    HeartRewardSystem* hearts = state->getHeartReward();
    hearts->unlockHeartReward();
    Terrain* home = Terrain::create();
    home->setLocation({3, 3});
    home->setType(1001);
    home->setStatus(2);
    home->setHumanSlot(engine::Dictionary::create());
    // Two residents with different professions, 3 and 4, in slots 0 and 1.
    for (int slot = 0; slot < 2; ++slot) {
        Human* clone = Human::create();
        clone->setProfession(3 + slot);
        home->getHumanSlot()->setObject(clone, slot);
    }
    SharedData::addTerrainToAllTerrainArray(home);

    start(true);
    // Twice the five seconds after which the heart appears in the own city below.
    play(10);
    EXPECT_FALSE(hearts->isHeartActive()) << "a visited city's timer stands";
    // Takes the visiting tick off the clock before start destroys it.
    state->getCityClock().clearSecondTick(this);
    // The first second chooses the time, three seconds on.
    start(false);
    // One second to choose the time and three more make four, and the heart is not up yet. The
    // fifth second brings it.
    play(4);
    EXPECT_FALSE(hearts->isHeartActive());
    play(1);
    EXPECT_TRUE(hearts->isHeartActive());
    EXPECT_EQ(hearts->getCurrentHeartLocation(), engine::Point(3, 3));
}

TEST_F(CityTickTest, AutosavesOnEveryThirtiethSecond)
{
    CityTick& city = start(false);
    // One second short of the interval, to pin the save to the exact tick and not just to its
    // neighbourhood.
    play(AutosaveClock::SAVE_INTERVAL - 1);
    EXPECT_EQ(count("autosave"), 0);
    EXPECT_EQ(city.tickCounter(), AutosaveClock::SAVE_INTERVAL - 1);
    play(1);
    EXPECT_EQ(count("autosave"), 1);
    // Two more whole intervals bring the count from 1 to 3, so the save repeats and does not
    // drift.
    play(2 * AutosaveClock::SAVE_INTERVAL);
    EXPECT_EQ(count("autosave"), 3);
    // SetUp stored the current time as the last autosave date, so these seconds fall on the same
    // day.
    EXPECT_FALSE(city.newDay());
}

TEST_F(CityTickTest, ASpliceEndsOnItsLastSecondBetweenTheBalancesAndTheTicksEnd)
{
    Human* clone = jobtest::splicingClone(3, 3, 0);
    start(false);
    // After two ticks the splice is still running; the third is its last.
    play(2);
    EXPECT_EQ(count("splice 3"), 0);
    play(1);
    ASSERT_EQ(count("splice 3"), 1);
    EXPECT_EQ(clone->getProfession(), 3);
    // The third tick: the balances shown before the splice's end, the
    // touch state after it.
    const std::vector<std::string> third(screen.calls.end() - 3, screen.calls.end());
    // The last three calls are the whole of the third tick, so nothing else may come between them.
    EXPECT_EQ(third, (std::vector<std::string>{"balances", "splice 3", "done"}));
    // Three further seconds show that a finished splice is not reported again.
    play(3);
    EXPECT_EQ(count("splice 3"), 1);
}

TEST_F(CityTickTest, TheMutantJobIsHandedOutOnceOnTheFirstSecondItIsDue)
{
    CityTick& city = start(false);
    // The mutant job still arrives with this at 0, so its hand-out does not depend on the number
    // set here.
    city.setMissingSpecialJobs(0);
    play(2);
    // Two ticks without the conditions give nothing; they are met only between this check and the
    // next tick.
    EXPECT_EQ(count("special " + std::to_string(JobDiscoveryRules::JOB_MUTANT)), 0);

    state->setJobsFound(JobDiscoveryRules::MUTANT_JOBS_FOUND);
    state->setUnlockMutant(true);
    play(1);
    EXPECT_EQ(count("special " + std::to_string(JobDiscoveryRules::JOB_MUTANT)), 1);
    EXPECT_EQ(screen.calls.back(), "done");
}

TEST_F(CityTickTest, TheFirstSpecialJobComesOnTheSecondTheTenthResidentMovesIn)
{
    // Starts from a city without cells, so all the residents counted live in the one home added
    // below.
    state->setAllTerrain(engine::Array::create());
    Terrain* home = Terrain::create();
    home->setLocation(engine::Point(0, 0));
    home->setType(1002);
    home->setHumanSlot(engine::Dictionary::create());
    SharedData::addTerrainToAllTerrainArray(home);
    // Slots 0 to 8 make nine residents, one short of the ten needed.
    for (int slot = 0; slot < 9; ++slot) {
        home->getHumanSlot()->setObject(Human::create(), slot);
    }
    CityTick& city = start(false);
    city.setMissingSpecialJobs(4);
    play(3);
    // Either 151 or 153 may come first, so the two counts are added and the test does not depend
    // on which it is.
    EXPECT_EQ(count("special 151") + count("special 153"), 0) << "nine residents";

    // The tenth resident goes into slot 9, and the very next tick must hand out the job.
    home->getHumanSlot()->setObject(Human::create(), 9);
    play(1);
    EXPECT_EQ(count("special 151") + count("special 153"), 1);
    EXPECT_EQ(screen.calls.back(), "done");
    play(3);
    // Now 152 is counted too: the sum stays at 1 over three more seconds, so neither a repeat nor
    // another of these jobs has come.
    EXPECT_EQ(count("special 151") + count("special 153") + count("special 152"), 1) << "the next rung needs thirty";
}

TEST_F(CityTickTest, NoSpecialJobWhileARevealOrRewardPageIsUp)
{
    CityTick& city = start(false);
    city.setMissingSpecialJobs(0);
    state->setJobsFound(JobDiscoveryRules::MUTANT_JOBS_FOUND);
    state->setUnlockMutant(true);
    // Everything the mutant job needs is already in place, so the open page is the only thing
    // holding it back.
    state->setCurrentUIPage(toInt(UIPage::Rewards));
    play(3);
    EXPECT_EQ(count("special " + std::to_string(JobDiscoveryRules::JOB_MUTANT)), 0);
    state->setCurrentUIPage(0);
    // The job was held back and not lost: one second after the page number returns to 0 it is
    // handed out.
    play(1);
    EXPECT_EQ(count("special " + std::to_string(JobDiscoveryRules::JOB_MUTANT)), 1);
}

} // namespace
