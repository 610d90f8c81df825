// The city clock stepped bare, without a Director: when each kind of
// second fires, what a long frame does, and what a step may do to the
// timers around it.

#include "state/CityClock.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// An owner that records its seconds by the frame they fell in.
class Counter : public engine::Ref {
public:
    static Counter* make(std::vector<std::string>* log, std::string name)
    {
        auto* counter = new Counter();
        counter->log = log;
        counter->name = std::move(name);
        counter->autorelease();
        return counter;
    }
    static void second(engine::Ref* owner)
    {
        auto* self = static_cast<Counter*>(owner);
        ++self->seconds;
        if (self->log) {
            self->log->push_back(self->name);
        }
        if (self->onSecond) {
            self->onSecond(self);
        }
    }
    int seconds = 0;
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void(Counter*)> onSecond;
};

class CityClockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        clock.clear();
        engine::AutoreleasePool::current().drain();
    }
    // Frames of 1/60 s, as the app steps them.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.step(1.0f / 60.0f);
        }
    }
    CityClock clock;
};

} // namespace

TEST_F(CityClockTest, ASecondFiresOnTheSixtiethFrameAndRepeatsEverySixty)
{
    for (const auto seconds : {CityClock::Seconds::Repeated, CityClock::Seconds::MadeAgain}) {
        Counter* owner = Counter::make(nullptr, "a");
        clock.start(owner, 1, &Counter::second, seconds);
        frames(59);
        EXPECT_EQ(owner->seconds, 0);
        frames(1);
        EXPECT_EQ(owner->seconds, 1);
        frames(59);
        EXPECT_EQ(owner->seconds, 1);
        frames(1);
        EXPECT_EQ(owner->seconds, 2);
        clock.stopAll(owner);
    }
}

// A frame of several seconds: a repeated second steps once for each, its
// remainder counting towards the next; one made again steps once and starts
// its next second in the frame after.
TEST_F(CityClockTest, ALongFrameStepsARepeatedSecondForEachSecondAndOneMadeAgainOnce)
{
    Counter* repeated = Counter::make(nullptr, "r");
    Counter* madeAgain = Counter::make(nullptr, "m");
    clock.start(repeated, 1, &Counter::second, CityClock::Seconds::Repeated);
    clock.start(madeAgain, 1, &Counter::second, CityClock::Seconds::MadeAgain);
    clock.step(3.5f);
    EXPECT_EQ(repeated->seconds, 3);
    EXPECT_EQ(madeAgain->seconds, 1);
    clock.step(0.5f);
    EXPECT_EQ(repeated->seconds, 4) << "the half second left over counts";
    EXPECT_EQ(madeAgain->seconds, 1);
    clock.step(0.5f);
    EXPECT_EQ(madeAgain->seconds, 2);
}

// Within a frame the timers fire by their owners' first start, then each
// owner's own order; a timer a step starts counts from the next frame, and
// one a step stops does not fire.
TEST_F(CityClockTest, StepsRunInTheOrderOfStartingAndSeeWhatEarlierStepsDid)
{
    std::vector<std::string> log;
    Counter* first = Counter::make(&log, "first");
    Counter* second = Counter::make(&log, "second");
    Counter* third = Counter::make(&log, "third");
    clock.start(second, 1, &Counter::second, CityClock::Seconds::Repeated);
    clock.start(first, 1, &Counter::second, CityClock::Seconds::Repeated);
    clock.start(second, 2, &Counter::second, CityClock::Seconds::Repeated);
    clock.start(third, 1, &Counter::second, CityClock::Seconds::Repeated);
    first->onSecond = [this, third](Counter* self) {
        clock.stop(third, 1);
        clock.start(self, 9, &Counter::second, CityClock::Seconds::MadeAgain);
        self->onSecond = nullptr;
    };
    frames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "second", "first"}));
    EXPECT_FALSE(clock.has(third, 1));
    EXPECT_TRUE(clock.has(first, 9));
    log.clear();
    frames(59);
    EXPECT_TRUE(log.empty()) << "the timer the step started counts from the frame after, not from its own";
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "second", "first", "first"}));
}

TEST_F(CityClockTest, APausedTimersTimeStandsStill)
{
    Counter* owner = Counter::make(nullptr, "a");
    clock.start(owner, 1, &Counter::second, CityClock::Seconds::Repeated);
    frames(30);
    clock.pause(owner);
    frames(120);
    EXPECT_EQ(owner->seconds, 0);
    clock.resume(owner);
    frames(29);
    EXPECT_EQ(owner->seconds, 0);
    frames(1);
    EXPECT_EQ(owner->seconds, 1);

    Counter* waiting = Counter::make(nullptr, "w");
    clock.start(waiting, 1, &Counter::second, CityClock::Seconds::Repeated, false);
    frames(120);
    EXPECT_EQ(waiting->seconds, 0) << "started out of the running scene, it waits";
    clock.resume(waiting);
    frames(60);
    EXPECT_EQ(waiting->seconds, 1);
}

// A step may end its own timer, and a timer holds its owner until it ends.
TEST_F(CityClockTest, AStepEndsItsOwnTimerAndTheOwnerIsHeldUntilThen)
{
    Counter* owner = Counter::make(nullptr, "a");
    owner->retain();
    engine::AutoreleasePool::current().drain();
    clock.start(owner, 5, &Counter::second, CityClock::Seconds::Repeated);
    EXPECT_EQ(owner->getReferenceCount(), 2u);
    owner->onSecond = [this](Counter* self) {
        EXPECT_EQ(clock.callingOwner(), self);
        EXPECT_EQ(clock.callingTag(), 5);
        if (self->seconds == 2) {
            clock.stopCalling();
        }
    };
    clock.step(10.0f);
    EXPECT_EQ(owner->seconds, 2) << "a long frame stops with the timer";
    EXPECT_FALSE(clock.has(owner, 5));
    EXPECT_EQ(clock.timerCount(), 0u);
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    EXPECT_EQ(clock.callingOwner(), nullptr);
    owner->release();
}
