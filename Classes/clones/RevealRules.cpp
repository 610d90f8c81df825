/*
 * Keeps the counts behind a splice reveal and decides what follows the match card. For clones,
 * countOpened and countDiscovered handle the first of a job and recordDuplicate the later ones;
 * the caller picks between them. For animals, countSecretAnimal leaves a key in the misc save
 * dictionary, secretRewardWaiting looks for it, and closeCard removes it and schedules the
 * building, so the reward survives between those calls without any state in this code.
 */
#include "clones/RevealRules.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <string>

namespace {

constexpr int kFirstSecretJob = 227;
constexpr int kLastSecretJob = 240;

} // namespace

namespace RevealRules {

bool isFirstOfItsJob(const Human* clone)
{
    if (!clone) {
        return false;
    }
    JobFound* record = Human::jobRecord(clone->getProfession());
    if (!record) {
        return true;
    }
    return Human::mainCloneOf(record) == clone;
}

bool countOpened(Human* clone)
{
    // The decision rests on the clone's job amount being exactly 1, not on isFirstOfItsJob. Call
    // this once per opened packet: the gallery entry is keyed by job and would just be replaced,
    // but the jobs found would go up again.
    if (!clone || clone->getJobTypeAmount() != 1) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    const int job = clone->getProfession();
    engine::NotificationCenter::getInstance().postNotification("jobsFound");
    if (!game->getJobsNewInGalleryDic()) {
        game->setJobsNewInGalleryDic(engine::Dictionary::create());
    }
    game->getJobsNewInGalleryDic()->setObject(engine::Integer::create(job), job);
    game->setJobsFound(game->getJobsFound() + 1);
    return true;
}

void recordDuplicate(Human* clone)
{
    JobFound* record = clone ? Human::jobRecord(clone->getProfession()) : nullptr;
    if (!record) {
        return;
    }
    if (!record->getDuplicatedJobArray()) {
        record->setDuplicatedJobArray(engine::Array::create());
    }
    // The membership test makes repeated calls for the same clone harmless to the list. Whether
    // the clone is the job's main one is not checked here.
    if (!record->getDuplicatedJobArray()->containsObject(clone)) {
        record->getDuplicatedJobArray()->addObject(clone);
    }
}

void countDiscovered(int job)
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* jobs = game->getJobsDictionary();
    // Either cast gives null when the job has no entry or its "0" value is not a string, and the
    // page update then gets position 0.
    auto* entry = jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
    auto* position = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("0")) : nullptr;
    // The page's count returns with the page's achievement to check.
    engine::Array* page = game->updateJobPageAmount(position ? Utilities::intKey(position->getStdString()) : 0, job);
    AchievementSystem* achievements = game->getAchievementSys();
    // The array is read as achievement first, count second; any other size or type skips the
    // check.
    if (achievements && page && page->count() == 2) {
        const auto* achievement = engine::dynamicCast<engine::Integer>(page->objectAtIndex(0));
        const auto* count = engine::dynamicCast<engine::Integer>(page->objectAtIndex(1));
        if (achievement && count) {
            achievements->checkCondition(achievement->getValue(), count->getValue());
        }
    }
    // Both ends count: 227 and 240 add one, while 241 or the hideout's second page from 260 adds
    // nothing.
    if (achievements && job >= kFirstSecretJob && job <= kLastSecretJob) {
        achievements->addSecretJobAmountBy(1);
    }
}

void countSecretAnimal()
{
    SharedData* game = SharedData::getInstance();
    AchievementSystem* achievements = game->getAchievementSys();
    if (!achievements) {
        return;
    }
    const int before = achievements->getNumSecretAnimals();
    achievements->addSecretAnimal();
    engine::Dictionary* misc = game->getMiscSaveDictionary();
    // Fires on the crossing alone: going from 19 to 20 sets the key, going from 20 to 21 does not.
    if (misc && before < kSecretAnimalsForReward && achievements->getNumSecretAnimals() >= kSecretAnimalsForReward) {
        misc->setObject(engine::Integer::create(1), SECRET_REWARD_WAITING_KEY);
    }
}

bool secretRewardWaiting()
{
    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    return misc && misc->objectForKey(SECRET_REWARD_WAITING_KEY) != nullptr;
}

AfterCard closeCard()
{
    SharedData* game = SharedData::getInstance();
    HeartRewardSystem* hearts = game->getHeartReward();
    // Without a new animal this was a clone's card. Returning here leaves a waiting reward in
    // place for the animal's own card.
    if (!hearts || hearts->getHaveNewAnimal() < 1) {
        return AfterCard::JobAlert;
    }
    hearts->setHaveNewAnimal(0);
    if (secretRewardWaiting()) {
        // Removing the key is what makes the reward a single one. The dictionary cannot be null
        // here, since secretRewardWaiting has just found the key in it.
        game->getMiscSaveDictionary()->removeObjectForKey(SECRET_REWARD_WAITING_KEY);
        game->setScheduledAstroFree(kAstroglassBuilding);
        return AfterCard::FreeBuilding;
    }
    return AfterCard::NextQueued;
}

} // namespace RevealRules
