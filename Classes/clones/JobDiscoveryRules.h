#pragma once

#include <functional>
#include <string>

namespace engine {
class Dictionary;
} // namespace engine

class Human;

// What the city decides when clones are spliced and jobs found, apart from
// the screen that shows it: the splices' seconds, the discovered-job records
// and the recipes they open, the level a new clone rolls, the free
// workplace a job unlocks, and the special jobs handed out as the city
// grows. The city screen shows the packets, cards and banners these lead
// to.
class JobDiscoveryRules {
public:
    // A splice ended on this second: the clone has its job and name.
    struct Ended {
        Human* clone = nullptr;
        int job = 0;
        bool isNew = false; // its job was not discovered before
        bool fresh = false; // it counted its last second now (not loaded ended)
    };
    // One second of every splice in progress. Each clone whose splice ends
    // goes to `ended` (held for the call) before the next is looked at; the
    // clone list is read again after each, a discovery may add clones. A
    // splice whose job the table lacks ends with nothing found.
    static void countSplices(const std::function<void(const Ended&)>& ended);

    // A discovery counted: shown new in the gallery, one more job found.
    static void countNewJob(Human* clone, int job);

    // The clone's level and whether it is the first of its job, with the
    // counters the tier achievements read.
    static void recordDiscovery(bool isNew, Human* clone);
    // Whether a new clone's packet may open now: no reveal or reward page
    // up, no free building waiting. Otherwise it waits in the queue.
    static bool mayRevealNow();
    static void queueForReveal(Human* clone);

    // The level of a roll under "Level Roll Chance" weights ("70,20,10"):
    // the first position whose running sum exceeds roll mod their sum.
    // Missing, unreadable or zero-sum weights give level 1.
    static int levelForRoll(const std::string& weights, long roll);
    // Level 1 while two jobs or fewer are found; else a roll of the job's
    // weights.
    static void rollLevel(Human* clone);

    // The job's free workplace: shown in the build menu (its category
    // opened), or, with `schedule`, kept as the pending free building. The
    // building type to announce, or 0.
    static int unlockWorkplace(int job, bool schedule);

    // Records a discovery (owned by `clone`, or by nobody when null) and
    // moves the splice-availability counts of the recipes it opens and
    // closes.
    static void unlockJobAndSplice(int job, Human* clone);

    // Rebuilds the discovered-job records from the clones themselves,
    // queueing the clones whose discovery had been lost.
    static void recountDiscoveries();

    // The special jobs handed out by population (job numbers).
    static constexpr int JOB_FIRST_SPECIAL = 151;
    static constexpr int JOB_MUTANT = 154;
    static constexpr int JOB_LAST_SPECIAL = 161;
    // The job category that the first special job opens.
    static constexpr int SPECIAL_CATEGORY = 19;
    static constexpr int MUTANT_JOBS_FOUND = 149;

    // The special job the population earns on this tick, 0 for none.
    // `unlocked` is the discovered-jobs dictionary (key = job number - 1),
    // `missing` the count of special jobs still to hand out and
    // `population` the housed clones. A draw picks only among jobs still
    // undiscovered; `openCategory` is set when the category of the first
    // special job opens with the pick.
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

    // The loop's special-job step: the job the population earns on this
    // second (0 for none), at most one a second. `missing` is the city
    // screen's count of special jobs still to hand out, stepped here.
    static int specialJobDue(int& missing);
};
