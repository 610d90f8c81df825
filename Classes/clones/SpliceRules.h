#pragma once

#include "engine/base/Geometry.h"

#include <string>

class Human;
class Terrain;

// What two picked genes make and what splicing it takes, apart from the
// lab that shows it: the formula match, the result's class and condition,
// and the land its free workplace reserves. The city releases that land
// through here when a clone in a splice is deleted.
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
};
