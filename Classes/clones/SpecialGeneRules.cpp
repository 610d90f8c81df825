/*
 * Picks the special genes out of the jobs table, tells when one may be unlocked, and sells the
 * premium ones. The table's text fields, read through entryOf, give picture, kind and price, while
 * progress comes from the shared game data. buyPremiumGene takes the payment and returns what
 * should follow; it does not write the unlock itself.
 */
#include "clones/SpecialGeneRules.h"

#include "engine/base/Dictionary.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace SpecialGeneRules {

engine::Dictionary* entryOf(int job)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

int pictureOf(int job)
{
    const int picture = Utilities::intKey(Utilities::getValueSafely(entryOf(job), "0"));
    // Positions up to kLastGalleryPosition belong to ordinary jobs and give 0, which specialJobs
    // takes as not special.
    return picture > kLastGalleryPosition ? picture : 0;
}

std::vector<int> specialJobs()
{
    std::vector<int> jobs;
    engine::Dictionary* table = SharedData::getInstance()->getJobsDictionary();
    const int count = table ? static_cast<int>(table->count()) : 0;
    // Relies on the table's jobs being numbered from 1 without gaps, as the count serves as the
    // highest number.
    for (int job = 1; job <= count; ++job) {
        if (pictureOf(job) > 0) {
            jobs.push_back(job);
        }
    }
    return jobs;
}

bool isFound(int job)
{
    engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic.get();
    return found && found->objectForKey(job - 1);
}

bool conditionHolds(int job)
{
    SharedData* game = SharedData::getInstance();
    if (std::find(std::begin(kCensusJobs), std::end(kCensusJobs), job) != std::end(kCensusJobs)) {
        const int population = game->getTotalPopulation();
        // The population must equal one of the figures exactly; passing it is not enough.
        return std::find(std::begin(kCensusFigures), std::end(kCensusFigures), population) != std::end(kCensusFigures);
    }
    if (job == kMutantJob) {
        return game->getJobsFound() >= kMutantJobsFound && game->getUnlockMutant();
    }
    if (job >= kFirstMissionJob && job <= kLastMissionJob) {
        MissionSystem* missions = game->getMissionSys();
        engine::Dictionary* done = missions ? missions->getUniqueDoneDict() : nullptr;
        // Missions are numbered from 1, so kFirstMissionJob itself asks for mission 1 and the job
        // after it for mission 2.
        return done && done->objectForKey(job - kFirstMissionJob + 1);
    }
    return false;
}

bool unlockable(int job) { return !isFound(job) && conditionHolds(job); }

bool isPremium(int job)
{
    const std::string kind = Utilities::getValueSafely(entryOf(job), "Last Name");
    if (kind == _(kSeasonal)) {
        // Among seasonal genes the golden one is for sale at any time, the Easter one until its
        // event is on.
        return job == kGoldenJob || (job == kEasterJob && !SharedData::getInstance()->getHaveEasterEvent());
    }
    return kind == _(kPremium);
}

// A negative price becomes 0, which buyPremiumGene refuses, so such a gene is not given away.
int priceOf(int job) { return std::max(0, Utilities::intKey(Utilities::getValueSafely(entryOf(job), "Base Production Rate"))); }

Purchase buyPremiumGene(int job, int price)
{
    SharedData* game = SharedData::getInstance();
    // A second confirmation, or a gene that stopped being for sale while its
    // question was up, takes nothing.
    if (price <= 0 || isFound(job) || !isPremium(job)) {
        std::fprintf(stderr, "SpecialGeneRules: job %d is not for sale at %d\n", job, price);
        return Purchase::Refused;
    }
    // The last step that can refuse; nothing has been changed before it.
    if (!game->spendBux(price)) {
        return Purchase::NotEnoughZenium;
    }
    if (job == kEasterJob) {
        // Buys the event, not the gene. With the flag set, isPremium turns false for this job, so
        // a second purchase is refused.
        game->setHaveEasterEvent(true);
        return Purchase::EasterStarted;
    }
    if (job == kTycoonJob) {
        if (AchievementSystem* achievements = game->getAchievementSys()) {
            achievements->checkCondition(kTycoonAchievement, 1);
        }
    }
    return Purchase::Unlock;
}

} // namespace SpecialGeneRules
