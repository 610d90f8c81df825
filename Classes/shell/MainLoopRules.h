#pragma once

#include "clones/JobDiscoveryRules.h"

#include <cstdint>
#include <string>

namespace engine {
class Array;
class Dictionary;
class Ref;
} // namespace engine

// The decisions of the city screen's one-second loop that need no screen:
// the money label's text and the day roll-over; the special-job ladder is
// job discovery's, read here.
// The city's tick (CityTickRules) and the screen apply what these decide.
class MainLoopRules {
public:
    static constexpr const char* LASTAUTOSAVEDATE_KEY = "lastAutosaveDate";

    // The special-job ladder is job discovery's; the loop reads it here.
    static constexpr int JOB_FIRST_SPECIAL = JobDiscoveryRules::JOB_FIRST_SPECIAL;
    static constexpr int JOB_MUTANT = JobDiscoveryRules::JOB_MUTANT;
    static constexpr int JOB_LAST_SPECIAL = JobDiscoveryRules::JOB_LAST_SPECIAL;
    static constexpr int SPECIAL_CATEGORY = JobDiscoveryRules::SPECIAL_CATEGORY;
    static constexpr int MUTANT_JOBS_FOUND = JobDiscoveryRules::MUTANT_JOBS_FOUND;

    // Whole coins, with the last six digits shown as "m" above 999999 and
    // the last three as "k" from 1000; e.g. 1999999 -> "1m", 12345 -> "12k".
    static std::string truncatedMoneyText(double money);
    // The label's text: truncated when the setting says so, else
    // thousands separated by commas.
    static std::string moneyLabelText(double money, bool truncate);

    // The day state the set-up starts from.
    struct Day {
        int threshold = 0;
        bool newDay = false;
        // The old backup is more than a day old: the daily resets are due.
        bool resetVisits = false;
    };
    // `stored` is the misc save entry of the last daily backup (null when
    // missing); `elapsed` the seconds since the game state began, `now` the
    // wall-clock second, `toMidnight` the seconds to the next local midnight.
    static Day dailyCheck(engine::Ref* stored, double now, double elapsed, int toMidnight);
    // The threshold measured on the game state's elapsed time.
    static int nextThreshold(double elapsed, int toMidnight);

    // The wall-clock second a misc entry holds (a Double, Float or Integer
    // object), 0 for anything else.
    static double secondsOf(engine::Ref* value);

    using Pick = JobDiscoveryRules::Pick;
    static Pick pickSpecialJob(int jobsFound, engine::Dictionary* unlocked, bool unlockMutant, int missing,
                               int population)
    {
        return JobDiscoveryRules::pickSpecialJob(jobsFound, unlocked, unlockMutant, missing, population);
    }
    static int countMissingSpecialJobs(engine::Dictionary* unlocked)
    {
        return JobDiscoveryRules::countMissingSpecialJobs(unlocked);
    }
    static bool isDiscovered(engine::Dictionary* unlocked, int job)
    {
        return JobDiscoveryRules::isDiscovered(unlocked, job);
    }
};
