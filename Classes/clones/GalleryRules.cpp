/*
 * Answers, from the shared game data, what a gallery shows for a job and whether a credit's gift
 * can still be taken. slotOf weighs the secret ranges, the job's record and the table's position,
 * and leans on shownCloneOf to tell a found job that still has its main clone from one that has
 * lost it. The answers are worked out at each call and not cached here; claimGift is the one
 * function here that writes.
 */
#include "clones/GalleryRules.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <string>

namespace {

// Gallery positions outside this range belong to jobs the gallery never lists.
constexpr int kLowestPosition = 0;
constexpr int kHighestPosition = 1000;

// The job's gallery position ("0"); -1 when the table does not give one.
int galleryPosition(int job)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    auto* entry = jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
    const std::string position = Utilities::getValueSafely(entry, "0");
    // The -1 lies below kLowestPosition, so slotOf gives a job without a position no place.
    return position.empty() ? -1 : Utilities::intKey(position);
}

} // namespace

namespace GalleryRules {

bool isSecretJob(int job)
{
    // Both ends belong to a range: 227 and 240 are secret, 241 is not, and 257 starts the next
    // range.
    for (const auto& range : kSecretRanges) {
        if (job >= range[0] && job <= range[1]) {
            return true;
        }
    }
    return false;
}

Slot slotOf(int job)
{
    const JobFound* record = Human::jobRecord(job);
    // Secret jobs are settled before the table is asked, so their position there never matters.
    if (isSecretJob(job)) {
        return shownCloneOf(record) ? Slot::Card : Slot::Locked;
    }
    // A record keeps the job away from the table: a found job is never shown as a locked box.
    if (record) {
        return shownCloneOf(record) ? Slot::Card : Slot::None;
    }
    const int position = galleryPosition(job);
    return position >= kLowestPosition && position <= kHighestPosition ? Slot::Locked : Slot::None;
}

Human* shownCloneOf(const JobFound* record)
{
    Human* shown = Human::mainCloneOf(record);
    // Without a main clone the duplicates are not looked at, even when there are some.
    if (!shown) {
        return nullptr;
    }
    if (engine::Array* duplicates = record->getDuplicatedJobArray()) {
        // With a main clone of level 3 and duplicates of levels 5, 5 and 4, the first level 5 is
        // returned.
        for (engine::Ref* object : *duplicates) {
            auto* clone = engine::dynamicCast<Human>(object);
            // Strictly higher: on a tie the one met first stays.
            if (clone && clone->getLevel() > shown->getLevel()) {
                shown = clone;
            }
        }
    }
    return shown;
}

int copiesOf(const JobFound* record)
{
    engine::Array* duplicates = record ? record->getDuplicatedJobArray() : nullptr;
    // The added 1 is the main clone: three duplicates give 4, and no list of duplicates gives 1.
    return (duplicates ? static_cast<int>(duplicates->count()) : 0) + 1;
}

bool isNew(int job)
{
    engine::Dictionary* fresh = SharedData::getInstance()->getJobsNewInGalleryDic();
    auto* marked = fresh ? engine::dynamicCast<engine::Integer>(fresh->objectForKey(job)) : nullptr;
    // A mark is the job's own number stored under that number; any other value does not count.
    return marked && marked->getValue() == job;
}

engine::Dictionary* creditEntry(int index)
{
    engine::Dictionary* credits = SharedData::getInstance()->getCreditsDictionary();
    return credits ? engine::dynamicCast<engine::Dictionary>(credits->objectForKey(std::to_string(index))) : nullptr;
}

bool giftOffered(int credit)
{
    engine::Dictionary* claimed = SharedData::getInstance()->getCreditsRewardDict();
    return Utilities::getValueSafely(creditEntry(credit), "Reward") == "Y" && !(claimed && claimed->objectForKey(credit));
}

bool claimGift(int credit)
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* claimed = game->getCreditsRewardDict();
    // Only the claim is checked here; whether the entry has a reward at all is giftOffered's test.
    if (!claimed || claimed->objectForKey(credit)) {
        return false;
    }
    game->gainBux(kGiftZenium, false);
    // Both checks look for the presence of this entry, not for its value.
    claimed->setObject(engine::String::create(kGiftClaimed), credit);
    return true;
}

} // namespace GalleryRules
