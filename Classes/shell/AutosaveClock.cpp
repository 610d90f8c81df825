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
    counters.tickCounter = 0;
    if (state->getTutorialBOOL()) {
        return result;
    }
    // A failed save leaves the last good file; the next interval tries again.
    result.saveTried = true;
    result.saved = savers.save && savers.save();
    if (counters.newDay) {
        // A backup that fails stays due until one is written.
        if (savers.backup && savers.backup()) {
            result.backup = true;
            dailyWork(now, state->getTimeElapsed());
        }
    } else if (state->getTimeElapsed() >= counters.dayThreshold) {
        counters.newDay = true;
        result.dayTurned = true;
    }
    return result;
}

void AutosaveClock::dailyWork(double now, double elapsed)
{
    SharedData* state = SharedData::getInstance();
    counters.newDay = false;
    if (engine::Dictionary* misc = state->getMiscSaveDictionary()) {
        misc->setObject(engine::Double::create(now), MainLoopRules::LASTAUTOSAVEDATE_KEY);
    }
    counters.dayThreshold = MainLoopRules::nextThreshold(elapsed, SharedData::getTimeToMidnightDiff());
    if (HeartRewardSystem* hearts = state->getHeartReward()) {
        hearts->resetDailyHeart();
    }
}
