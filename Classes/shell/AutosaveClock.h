#pragma once

#include <functional>
#include <string>

// The city screen's save rhythm and day roll-over: a local save every 30
// ticks of the one-second loop (none while the first-run tutorial runs),
// the daily backup at the first save of a new day, and the daily resets.
// The city screen holds one and drives it from its loop; a new city screen
// starts a new one through dailyCheck.
class AutosaveClock {
public:
    static constexpr int SAVE_INTERVAL = 30;

    // What a tick did.
    struct Tick {
        bool saved = false;      // a local save was written
        bool saveFailed = false; // a local save was tried and failed
        bool backup = false;     // the daily backup was written
        bool dayTurned = false;  // the new-day flag was set on this tick
    };

    // Where the saves go; the game's own saves unless a test puts others.
    struct Savers {
        std::function<bool()> save;
        std::function<bool()> backup;
    };
    AutosaveClock();
    explicit AutosaveClock(Savers savers);

    // Decides at the set-up whether the day has already turned since the
    // last daily backup; clears the visit records when that is a day old.
    void dailyCheck(bool visiting);
    // Steps 5.2 and 5.3 of a tick: the elapsed time, the count and the saves.
    Tick tick();

    int getTickCounter() const { return tickCounter; }
    int getDayThreshold() const { return dayThreshold; }
    bool isNewDay() const { return newDay; }

    // Posts the general alert that a save failed; once until a save works.
    static constexpr const char* SAVE_FAILED_TEXT = "YOUR CITY COULD NOT BE SAVED. IT WILL BE TRIED AGAIN SHORTLY.";

private:
    void dailyWork(double now, double elapsed);
    void reportSaveFailure();

    Savers savers;
    int tickCounter = 0;
    int dayThreshold = 0;
    bool newDay = false;
    bool failureShown = false;
};
