/*
 * Counts ticks towards the next autosave and carries the city over into a new day. dailyCheck must
 * run first, as it sets the day threshold and the new-day flag that tick then reads. The counters
 * are references to the owner's variables, so a clock can be built afresh for each call and still
 * go on counting. The daily work runs only once a backup is written, and its stored date is what
 * the next dailyCheck starts from.
 */
#include "shell/AutosaveClock.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "progression/HeartRewardSystem.h"
#include "shell/MainLoopRules.h"
#include "state/SharedData.h"

void AutosaveClock::dailyCheck(bool visiting)
{
    SharedData* state = SharedData::getInstance();
    engine::Dictionary* misc = state->getMiscSaveDictionary();
    engine::Ref* stored = misc ? misc->objectForKey(MainLoopRules::LASTAUTOSAVEDATE_KEY) : nullptr;
    const double now = static_cast<double>(engine::Clock::instance().nowSeconds());
    const auto day = MainLoopRules::dailyCheck(stored, now, now - state->getTimebegin(),
                                               SharedData::getTimeToMidnightDiff());
    counters.newDay = day.newDay;
    counters.dayThreshold = day.threshold;
    if (day.resetVisits) {
        state->clearVisitedFriendList();
        state->setDateGiftSet(0);
        // The tree bonus is reset only in the player's own city.
        if (!visiting) {
            state->resetVisitTreeBonus();
        }
    }
}

AutosaveClock::Tick AutosaveClock::tick()
{
    Tick result;
    SharedData* state = SharedData::getInstance();
    const double now = static_cast<double>(engine::Clock::instance().nowSeconds());
    state->setTimeElapsed(now - state->getTimebegin());

    if (++counters.tickCounter < SAVE_INTERVAL) {
        return result;
    }
    // Reset before the tutorial test, so an interval that ends during the tutorial is skipped, not
    // put off to the next tick.
    counters.tickCounter = 0;
    if (state->getTutorialBOOL()) {
        return result;
    }
    // A failed save leaves the last good file; the next interval tries again.
    result.saveTried = true;
    result.saved = savers.save && savers.save();
    // The flag is tested before it can be set below, so a turned day is noticed at one interval
    // and its backup first tried at the next, 30 ticks later.
    if (counters.newDay) {
        // A backup that fails stays due until one is written. The day's
        // work counts from this tick, whenever the result comes.
        const int threshold =
            MainLoopRules::nextThreshold(state->getTimeElapsed(), SharedData::getTimeToMidnightDiff());
        if (savers.backupInBackground) {
            result.backup = savers.backupInBackground(
                [counters = counters, alive = savers.countersAlive, now, threshold](bool written) mutable {
                    // The captured counters are a copy of references, so they may be touched only
                    // while countersAlive holds; now and threshold keep the values of the tick
                    // that began the backup.
                    if (written) {
                        // The state's part is done even when the screen that
                        // counted the ticks is gone.
                        dailyWork(alive.expired() ? nullptr : &counters, now, threshold);
                    }
                });
        } else if (savers.backup && savers.backup()) {
            result.backup = true;
            dailyWork(&counters, now, threshold);
        }
    } else if (state->getTimeElapsed() >= counters.dayThreshold) {
        counters.newDay = true;
        result.dayTurned = true;
    }
    return result;
}

// Null counters skip the flag and threshold, while the stored date and the daily hearts are still
// brought up to date.
void AutosaveClock::dailyWork(Counters* counters, double now, int threshold)
{
    SharedData* state = SharedData::getInstance();
    if (counters) {
        counters->newDay = false;
    }
    if (engine::Dictionary* misc = state->getMiscSaveDictionary()) {
        misc->setObject(engine::Double::create(now), MainLoopRules::LASTAUTOSAVEDATE_KEY);
    }
    if (counters) {
        counters->dayThreshold = threshold;
    }
    if (HeartRewardSystem* hearts = state->getHeartReward()) {
        hearts->resetDailyHeart();
    }
}
