#include "shell/AutosaveClock.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/HeartRewardSystem.h"
#include "shell/MainLoopRules.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

AutosaveClock::AutosaveClock() : AutosaveClock(Savers{[] { return Utilities::saveGame(); }, [] { return Utilities::autosaveGame(); }})
{
}

AutosaveClock::AutosaveClock(Savers s) : savers(std::move(s)) {}

void AutosaveClock::dailyCheck(bool visiting)
{
    SharedData* state = SharedData::getInstance();
    engine::Dictionary* misc = state->getMiscSaveDictionary();
    engine::Ref* stored = misc ? misc->objectForKey(MainLoopRules::LASTAUTOSAVEDATE_KEY) : nullptr;
    const double now = static_cast<double>(engine::Clock::instance().nowSeconds());
    const auto day = MainLoopRules::dailyCheck(stored, now, now - state->getTimebegin(),
                                               SharedData::getTimeToMidnightDiff());
    newDay = day.newDay;
    dayThreshold = day.threshold;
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

    if (++tickCounter < SAVE_INTERVAL) {
        return result;
    }
    tickCounter = 0;
    if (state->getTutorialBOOL()) {
        return result;
    }
    if (savers.save && savers.save()) {
        result.saved = true;
        failureShown = false;
    } else {
        // The last good file stays; the next interval tries again.
        result.saveFailed = true;
        reportSaveFailure();
    }
    if (newDay) {
        // A backup that fails stays due: the flag waits for the next save.
        if (savers.backup && savers.backup()) {
            result.backup = true;
            dailyWork(now, state->getTimeElapsed());
        }
    } else if (state->getTimeElapsed() >= dayThreshold) {
        newDay = true;
        result.dayTurned = true;
    }
    return result;
}

void AutosaveClock::dailyWork(double now, double elapsed)
{
    SharedData* state = SharedData::getInstance();
    newDay = false;
    if (engine::Dictionary* misc = state->getMiscSaveDictionary()) {
        misc->setObject(engine::Double::create(now), MainLoopRules::LASTAUTOSAVEDATE_KEY);
    }
    dayThreshold = MainLoopRules::nextThreshold(elapsed, SharedData::getTimeToMidnightDiff());
    if (HeartRewardSystem* hearts = state->getHeartReward()) {
        hearts->resetDailyHeart();
    }
}

void AutosaveClock::reportSaveFailure()
{
    std::fprintf(stderr, "AutosaveClock: the city could not be saved; trying again at the next autosave\n");
    if (failureShown) {
        return;
    }
    failureShown = true;
    engine::Dictionary* item = engine::Dictionary::create();
    item->setObject(engine::String::create(_(SAVE_FAILED_TEXT)), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
}
