#pragma once

#include <functional>
#include <memory>

// The city screen's save rhythm and day roll-over: a local save every 30
// ticks of the one-second loop (none while the first-run tutorial runs),
// the daily backup at the first save of a new day, and the daily resets.
// It works on the tick counter, day threshold and new-day flag that the
// city's tick keeps (CityTick), so the tick of a new city screen starts
// them again through dailyCheck.
class AutosaveClock {
public:
    static constexpr int SAVE_INTERVAL = 30;

    // The counters it steps, held by the city screen.
    struct Counters {
        int& tickCounter;
        int& dayThreshold;
        bool& newDay;
    };
    // Where the saves go; each says whether its file was written. The
    // saver reports a failure to the player; the clock tries again at the
    // next interval and keeps the backup due until one is written.
    struct Savers {
        std::function<bool()> save;
        std::function<bool()> backup;
        // In place of `backup`: the backup written off this thread, whose
        // result `done` gets when it arrives (the day's work waits for a
        // written one); false when it could not be started.
        std::function<bool(std::function<void(bool written)> done)> backupInBackground = {};
        // A result arriving after the tick reaches the counters only while
        // this lives.
        std::weak_ptr<void> countersAlive = {};
    };

    // What a tick did.
    struct Tick {
        bool saveTried = false;
        bool saved = false;
        bool backup = false; // written, or started in the background
        bool dayTurned = false; // the new-day flag was set on this tick
    };

    AutosaveClock(Counters counters, Savers savers) : counters(counters), savers(std::move(savers)) {}

    // Decides at the set-up whether the day has already turned since the
    // last daily backup; clears the visit records when that is a day old.
    void dailyCheck(bool visiting);
    // The elapsed time, the count and the saves of one tick.
    Tick tick();

private:
    // The counters' part is left out when they are gone.
    static void dailyWork(Counters* counters, double now, int threshold);

    Counters counters;
    Savers savers;
};
