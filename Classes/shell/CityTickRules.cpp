/*
 * Runs one tick of the city in a fixed order: timers, balances, splices, autosave, special jobs,
 * then the end-of-tick call. It holds the counters itself and lends them to a short-lived
 * AutosaveClock, while everything visible goes through the Screen. dailyCheck must come before the
 * first run.
 */
#include "shell/CityTickRules.h"

#include "city/TreeCollectiblePlist.h"
#include "progression/HeartRewardSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "shell/AutosaveClock.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

void CityTick::dailyCheck()
{
    // No savers are needed, since dailyCheck writes no file.
    AutosaveClock clock({tickCounter_, dayThreshold_, newDay_}, {});
    clock.dailyCheck(visiting_);
}

void CityTick::run(float seconds)
{
    SharedData* game = SharedData::getInstance();
    // Counts ticks, not the seconds passed in.
    game->setEmergencyNewsTime(game->getEmergencyNewsTime() + 1);
    if (!visiting_) {
        if (TreeCollectiblePlist* trees = game->getTreeCollectiblePlist()) {
            trees->treeRewardTimeTick(seconds);
        }
        if (SpinRewardSystem* spins = game->getSpinRewardSys()) {
            spins->timeTick(seconds);
        }
        if (HeartRewardSystem* hearts = game->getHeartReward()) {
            hearts->update(seconds);
        }
        if (NewsFeedSystem* news = game->getNewsFeed(); news && news->isEnabled()) {
            screen_.showNextNews(*news);
        }
    }
    // The counters show the balances before the clones' events change them.
    screen_.showBalances();
    if (!visiting_) {
        countSplices();
        // Placed after the splices, so an autosave on this tick follows the ones that ended on it.
        autosaveTick();
        unlockSpecialJobsByPopulation();
    }
    screen_.tickDone();
}

void CityTick::countSplices()
{
    JobDiscoveryRules::countSplices([this](const JobDiscoveryRules::Ended& ended) {
        screen_.spliceEnded(ended);
    });
}

void CityTick::autosaveTick()
{
    // The backup follows the autosave on its worker, from the state it took.
    AutosaveClock clock({tickCounter_, dayThreshold_, newDay_},
                        {[this] { return screen_.autosave(); },
                         {},
                         [](std::function<void(bool)> done) {
                             return Utilities::autosaveGameInBackground(std::move(done));
                         },
                         alive_});
    // The clock dies here, but a late backup result still reaches the counters through its
    // references, guarded by alive_.
    clock.tick();
}

void CityTick::unlockSpecialJobsByPopulation()
{
    // A job of 0 means none is due.
    if (const int job = JobDiscoveryRules::specialJobDue(missingSpecialJobs_)) {
        screen_.specialJobEarned(job);
    }
}
