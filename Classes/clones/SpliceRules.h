#pragma once

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

class Human;
class Terrain;

// What two picked genes make and what splicing it takes, apart from the
// lab that shows it: the formula match, the result's class and condition,
// the land its free workplace reserves, and starting the splice on a blank
// clone. The city releases that land through here when a clone in a splice
// is deleted.
class SpliceRules {
public:
    // The job whose formula is the pair, in either order; the lowest job
    // number wins. -1 for a pair that is no formula.
    static int jobForPair(int left, int right);

    // The preview of an undiscovered result, by its class; empty when the
    // class's condition (a mission done, the hideout built) does not hold.
    static std::string previewForNewResult(int job);

    struct Land {
        // The result's free workplace, by building type; 0 when it has
        // none, or it is already unlocked.
        int workplace = 0;
        // A splice needs land for it: the workplace is neither unlocked nor
        // already reserved by another splice at the same cell.
        bool needed = false;
        // Land units the splice reserves.
        int required = 0;
    };
    // The land of a new result spliced at `cell` (null: no other clone
    // shares it). `exclude`, when given, is not counted as another splice.
    static Land landFor(int job, const Terrain* cell, const Human* exclude = nullptr);

    // The building type of the workplace a job unlocks for free when it is
    // first discovered, with whether it is unlocked already; 0 when the
    // table names none.
    static int freeWorkplaceOf(int job, bool* unlocked = nullptr);

    // The clone leaves the city while being spliced: the land its splice
    // reserved goes back, unless another splice at its cell still needs it.
    static void releaseLandOf(const Human* clone);

    // The cell whose clone slots 1 to 3 hold the clone; null when none.
    static Terrain* cellHolding(const Human* clone);

    // A job that is being spliced into by any clone.
    static bool isBeingSpliced(int job);

    // The genes the lab offers. A job category is listed once unlocked, and
    // among the first while any of its jobs still makes something new.
    static bool categoryUnlocked(int category);
    static bool categoryHasSplices(int category);
    // The found jobs of a category by its name (the first ten characters of
    // the jobs table's "Group", in any case), in job order.
    static std::vector<int> foundJobsOfCategory(const std::string& name);
    // The job is a parent of a formula whose result is still to be found.
    static bool jobHasSplices(int job);

    // What the lab makes of a picked pair for a clone at `cell`.
    struct Pick {
        // The result; -1 for no combination, also while a new result's
        // condition does not hold.
        int job = -1;
        // The splice button's picture.
        std::string preview = "Splice_NoCombo.png";
        // The result is discovered already: it needs no land.
        bool rediscovery = false;
        // A new result: its land is checked before it may start.
        bool needsLand = false;
        // Its free workplace needs land reserved (Land::needed).
        bool landNeeded = false;
        int landRequired = 0;
        // Meaningful only with needsLand.
        bool enoughLand = false;
    };
    static Pick pick(int left, int right, const Terrain* cell);

    // Why the splice button starts nothing, in the order it asks.
    enum class Refusal {
        None,
        AlreadySplicing, // another clone is being spliced into the job
        NotEnoughLand,
        NoResult, // the pair is no combination
    };
    static Refusal refusalToStart(int job, bool needsLand, bool enoughLand);

    // The land a splice's free workplace will take is held back from now
    // on; the land counters are told.
    static void reserveLand(int land);

    // Seconds a splice into `job` takes now.
    static int spliceSeconds(int job);
    // The length of an undiscovered job's splice for its table minutes and
    // the construction discount in percent: the factor is kept in single
    // precision, the product in double, cut to whole seconds.
    static int spliceSecondsFor(float minutes, float discountPercent);

    // The clone starts splicing into `job`: its expected job, the splice's
    // length from nothing, and the "Splicing Complete" reminder when the
    // player has them switched on. False for no clone.
    static bool beginSplice(Human* clone, int job);

    // A blank clone whose splice has started and is not finished.
    static bool isSplicing(const Human* clone);
    // The splice is `seconds` further on, and its reminder follows the time
    // left: gone when nothing is left.
    static void speedUp(Human* clone, float seconds);
    // The tutorial's splice ends at once, its job's name upper-cased on the
    // clone for the card that shows it.
    static void finishTutorialSplice(Human* clone);

    // The "Splicing Complete" reminder of a splice into `job`, due in
    // `seconds`; only when the player has reminders switched on.
    static void remindOfSplice(int job, int seconds);
    static void cancelReminder(int job);
};
