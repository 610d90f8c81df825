#pragma once

#include "clones/JobDiscoveryRules.h"

#include <memory>

// The model's half of the city's one-second loop, run by the game state's
// city clock (CityClock::setSecondTick): the emergency news time, the
// trees' and the spins' timers, the splices, the autosave and its day
// roll-over, the special jobs the population earns. A visited city only
// counts the news time. What the screen does with a tick (the head-up
// display, the packets and banners of a discovery, the autosave with its
// failure banner) it is asked through `Screen`.
class NewsFeedSystem;

class CityTick {
public:
    // What a tick asks of the screen that shows the city.
    class Screen {
    public:
        virtual ~Screen() = default;
        // The balances and the jobs counter, after the timers and before
        // the clones' events of the tick.
        virtual void showBalances() = 0;
        // A splice ended on this tick.
        virtual void spliceEnded(const JobDiscoveryRules::Ended& ended) = 0;
        // Writes the autosave; whether the file was written.
        virtual bool autosave() = 0;
        // The population has earned a special job on this tick.
        virtual void specialJobEarned(int job) = 0;
        // The tick is over (the touch state follows it).
        virtual void tickDone() = 0;
        // The news ticker is on: the screen starts its next story, if any.
        virtual void showNextNews(NewsFeedSystem& news) { (void)news; }
    };

    CityTick(Screen& screen, bool visiting) : screen_(screen), visiting_(visiting) {}

    // Decides at the set-up whether the day has turned since the last
    // daily backup (the autosave clock's start).
    void dailyCheck();
    // One tick; `seconds` is the time counted since the last.
    void run(float seconds);

    // The tick's steps, also called on their own.
    void countSplices();
    void autosaveTick();
    void unlockSpecialJobsByPopulation();

    // The special jobs still to hand out by population, counted by the
    // screen's set-up.
    void setMissingSpecialJobs(int missing) { missingSpecialJobs_ = missing; }
    // The ticks counted towards the next autosave, and whether the day has
    // turned since the last daily backup.
    int tickCounter() const { return tickCounter_; }
    bool newDay() const { return newDay_; }

private:
    Screen& screen_;
    bool visiting_;
    int tickCounter_ = 0;
    int dayThreshold_ = 0;
    bool newDay_ = false;
    int missingSpecialJobs_ = 0;
    // The daily backup's result comes after the tick; it finds the counters
    // only while this tick lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
