#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Array;
class Dictionary;
class Ref;
} // namespace engine

// The decisions of the city screen's one-second loop that need no screen:
// the money label's text, the day roll-over and the special-job ladder.
// The loop (MainGameLayerLoop.cpp) applies what these decide.
class MainLoopRules {
public:
    static constexpr const char* LASTAUTOSAVEDATE_KEY = "lastAutosaveDate";

    // The special jobs handed out by population (job numbers).
    static constexpr int JOB_FIRST_SPECIAL = 151;
    static constexpr int JOB_MUTANT = 154;
    static constexpr int JOB_LAST_SPECIAL = 161;
    // The job category that the first special job opens.
    static constexpr int SPECIAL_CATEGORY = 19;
    static constexpr int MUTANT_JOBS_FOUND = 149;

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

    // The special job the population earns on this tick, 0 for none.
    // `unlocked` is the discovered-jobs dictionary (key = job number - 1),
    // `missing` the layer's missing-special-jobs count and `population`
    // the housed clones. A draw picks only among jobs still undiscovered;
    // `openCategory` is set when the category of the first special job
    // opens with the pick.
    struct Pick {
        int job = 0;
        bool openCategory = false;
        // A draw that found every candidate discovered: the rung is used up.
        bool rungSpent = false;
    };
    static Pick pickSpecialJob(int jobsFound, engine::Dictionary* unlocked, bool unlockMutant, int missing,
                               int population);
    // How many of the special jobs 151, 152, 153 and 161 are undiscovered.
    static int countMissingSpecialJobs(engine::Dictionary* unlocked);

    static bool isDiscovered(engine::Dictionary* unlocked, int job);
};
