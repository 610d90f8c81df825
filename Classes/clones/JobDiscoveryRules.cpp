/*
 * Carries a splice from its countdown to a recorded discovery, and decides when special jobs are
 * handed out. countSplices advances the clones and reports each finished splice to its callback;
 * recordDiscovery and countNewJob then mark the clone and the totals, and unlockJobAndSplice
 * stores the job and adjusts how many recipes each job and category can still take part in.
 * recountDiscoveries rebuilds clone ownership and totals from the clones in the city. The state
 * lives in SharedData, where the discovered jobs are keyed by job number minus one.
 */
#include "clones/JobDiscoveryRules.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// While either of these pages is open, mayRevealNow refuses a reveal and specialJobDue gives no
// job.
constexpr int kRevealPage = 10;
constexpr int kRewardPage = 17;
// The first three slots of a building are its clones' slots.
constexpr int kSlotsChecked = 3;
// recountDiscoveries unlocks this job from a building slot but does not queue its clone for a
// reveal.
constexpr int kNeverQueuedJob = 2;

// The job table is keyed by the job number as text, without the minus one used for discovered
// jobs. Null means there is no table or no such job.
engine::Dictionary* jobEntry(int job)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

// A table value as text: tables hold texts, saves may hold numbers.
std::string textOf(engine::Dictionary* entry, const char* key)
{
    engine::Ref* value = entry ? entry->objectForKey(key) : nullptr;
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return text->getStdString();
    }
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        return std::to_string(number->getValue());
    }
    return {};
}

// A null array, an index out of range or an entry that is not an Integer reads as 0. Callers rely
// on this when they index with a job number minus one.
int intAt(engine::Array* array, int index)
{
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->count()) {
        return 0;
    }
    auto* value = engine::dynamicCast<engine::Integer>(array->objectAtIndex(static_cast<std::size_t>(index)));
    return value ? value->getValue() : 0;
}

// A write outside the array is dropped; the array never grows.
void setIntAt(engine::Array* array, int index, int value)
{
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->count()) {
        return;
    }
    array->replaceObjectAtIndex(static_cast<std::size_t>(index), engine::Integer::create(value));
}

bool knownJob(int job) { return JobDiscoveryRules::isDiscovered(SharedData::getInstance()->jobsUnlockDic, job); }

// Creates the dictionary on first use, so callers can store into it at once. Job 12 is found under
// key 11.
engine::Dictionary* discoveredJobs()
{
    SharedData* game = SharedData::getInstance();
    if (!game->jobsUnlockDic) {
        game->setJobsUnlockDic(engine::Dictionary::create());
    }
    return game->jobsUnlockDic;
}

Queue* newCloneQueue()
{
    SharedData* game = SharedData::getInstance();
    if (!game->getQueueNewHuman()) {
        game->setQueueNewHuman(Queue::create());
    }
    return game->getQueueNewHuman();
}

// Gives the clone's position in the city's list, or -1 when there is no list, no clone or no
// match. JobFound records store this position as their owner.
long indexOfClone(const Human* clone)
{
    engine::Array* all = SharedData::getInstance()->getAllHuman();
    if (!all || !clone) {
        return -1;
    }
    const std::size_t at = all->indexOfObject(clone);
    return at == engine::Array::npos ? -1 : static_cast<long>(at);
}

// The list is made when first needed, and a clone already in it is not added twice, so repeated
// recounts do not pile up entries.
void addToDuplicates(JobFound* record, Human* clone)
{
    if (!record->getDuplicatedJobArray()) {
        record->setDuplicatedJobArray(engine::Array::create());
    }
    if (!record->getDuplicatedJobArray()->containsObject(clone)) {
        record->getDuplicatedJobArray()->addObject(clone);
    }
}

void emptyDuplicates(JobFound* record)
{
    if (engine::Array* duplicates = record->getDuplicatedJobArray()) {
        duplicates->removeAllObjects();
    }
}

// Compares the stored names, not the keys, because unlockWorkplace files each building's name
// under its number.
bool isGivenBuilding(engine::Dictionary* unlocked, const std::string& name)
{
    if (!unlocked) {
        return false;
    }
    for (const engine::Dictionary::Element& element : *unlocked) {
        auto* given = engine::dynamicCast<engine::String>(element.object);
        if (given && given->getStdString() == name) {
            return true;
        }
    }
    return false;
}

bool hasNoLocation(const engine::Point& point) { return point == Human::NO_LOCATION; }

// Recipes whose result cannot be spliced from the lab (given jobs), and the
// ones a mission opens.
bool recipeCounts(int recipe, engine::Dictionary* uniqueDone)
{
    // The argument is a position in the recipe list, and the recipe at position i makes job i + 1.
    // Positions 226 to 239 therefore stand for jobs 227 to 240.
    if ((recipe >= 226 && recipe <= 239) || (recipe >= 256 && recipe <= 263)) {
        return false;
    }
    // Without a mission record nothing counts as done, so the recipes behind missions stay closed.
    auto done = [uniqueDone](int key) { return uniqueDone && uniqueDone->objectForKey(key) != nullptr; };
    if (recipe >= 241 && recipe <= 245) {
        return done(51);
    }
    if (recipe >= 246 && recipe <= 255) {
        return done(52);
    }
    if (recipe >= 273 && recipe <= 285) {
        return done(57);
    }
    return true;
}

// One of the candidates not yet discovered, uniformly; 0 when all are.
int drawUndiscovered(engine::Dictionary* unlocked, std::initializer_list<int> candidates)
{
    // Known jobs are filtered out before the draw, so the remaining ones have equal chances, and a
    // single remaining one is certain.
    std::vector<int> open;
    for (const int job : candidates) {
        if (!JobDiscoveryRules::isDiscovered(unlocked, job)) {
            open.push_back(job);
        }
    }
    if (open.empty()) {
        return 0;
    }
    const auto n = static_cast<std::uint32_t>(open.size());
    return open[engine::Random::instance().arc4randomUniform(n)];
}

} // namespace

// One call adds one to the counter of the running splices and completes those that are due.
// Completing means clearing the splice, giving the clone its profession and name, and then calling
// `ended`; recording the discovery is left to that callback.
void JobDiscoveryRules::countSplices(const std::function<void(const Ended&)>& ended)
{
    SharedData* game = SharedData::getInstance();
    engine::Array* all = game->getAllHuman();
    // The count is read again on every step: a discovery may add clones.
    for (std::size_t i = 0; all && i < all->count(); ++i) {
        auto* clone = engine::dynamicCast<Human>(all->objectAtIndex(i));
        if (!clone) {
            break;
        }
        // A build time of 0 marks a clone with no splice running.
        if (clone->getBuildTime() == 0) {
            continue;
        }
        bool fresh = false;
        // With a build time of 600, a counter of 599 becomes 600 and the splice ends with fresh
        // set. A counter already at or past 600, as after a speed-up, skips the increment and ends
        // with fresh false.
        if (clone->getBuildTimeCounter() < clone->getBuildTime()) {
            clone->setBuildTimeCounter(clone->getBuildTimeCounter() + 1);
            if (clone->getBuildTimeCounter() < clone->getBuildTime()) {
                continue;
            }
            fresh = true;
        }
        // The callback may take the clone out of the city's list, so it is held until this pass
        // has finished with it. Both ways out below release it.
        clone->retain();
        // Cleared before the callback runs, so that the next pass cannot end the same splice
        // again.
        clone->setBuildTime(0);
        clone->setBuildTimeCounter(0);
        clone->setProfession(clone->getExpectedProfession());
        clone->setExpectedProfession(0);
        const int job = clone->getProfession();
        engine::Dictionary* entry = jobEntry(job);
        if (!entry) {
            // A save naming no job, or one the table lacks: the splice ends
            // and nothing is discovered.
            clone->release();
            continue;
        }

        // Read before the callback, which may record the job and so make it look known. The flag
        // also picks the name: a new job gives the table's priority names for the clone's sex, a
        // known one a random first name with the table's last name.
        const bool isNew = !knownJob(job);
        std::string first;
        std::string last;
        if (!isNew) {
            first = SharedData::ReturnRandomFirstName(clone->getMale());
            last = textOf(entry, "Last Name");
        } else if (clone->getMale()) {
            first = textOf(entry, "MALE PRIORITY FIRST NAME");
            last = textOf(entry, "MALE PRIORITY LAST NAME");
        } else {
            first = textOf(entry, "FEMALE PRIORITY FIRST NAME");
            last = textOf(entry, "FEMALE PRIORITY LAST NAME");
        }
        clone->setName(first + " " + last);
        // The body is replaced only for a female clone whose job entry is flagged with the text 1.
        if (!clone->getMale() && textOf(entry, "Neutral Female?") == "1") {
            clone->setBody("Neutral1.png");
        }
        if (ended) {
            ended({clone, job, isNew, fresh});
        }
        clone->release();
    }
}

// Marks the clone as the first of its job and raises the total of jobs found. The clone must not
// be null. The gallery dictionary is keyed by the job number itself, unlike the discovered jobs.
void JobDiscoveryRules::countNewJob(Human* clone, int job)
{
    SharedData* game = SharedData::getInstance();
    clone->setJobTypeAmount(1);
    if (engine::Dictionary* unseen = game->getJobsNewInGalleryDic()) {
        unseen->setObject(engine::Integer::create(job), job);
    }
    game->setJobsFound(game->getJobsFound() + 1);
    // Posted after the total is raised, so that an observer reading it gets the new value.
    engine::NotificationCenter::getInstance().postNotification("jobsFound");
}

// Gives the clone its level and marks it 1 for a new job or 2 for a repeat. The roll depends on
// the number of jobs found, so calling countNewJob before or after this changes the result: with 2
// found the level is fixed at 1, with 3 it is rolled.
void JobDiscoveryRules::recordDiscovery(bool isNew, Human* clone)
{
    if (!clone) {
        return;
    }
    SharedData* game = SharedData::getInstance();
    // Rolled first because the achievements below read the level.
    rollLevel(clone);
    if (isNew) {
        clone->setJobTypeAmount(1);
        // The tier achievements count jobs whose best clone reached the tier.
        if (AchievementSystem* achievements = game->getAchievementSys()) {
            // The two tests are separate, so a new job at level 3 counts towards both tiers.
            if (clone->getLevel() > 1) {
                achievements->addBuiltTier2Clone();
            }
            if (clone->getLevel() > 2) {
                achievements->addBuiltTier3Clone();
            }
        }
    } else {
        clone->setJobTypeAmount(2);
    }
}

// Besides the two pages, a free building that is scheduled or being adjusted holds a reveal back.
// unlockWorkplace can set that schedule, so a reveal may have to wait for the building it caused.
bool JobDiscoveryRules::mayRevealNow()
{
    SharedData* game = SharedData::getInstance();
    const int page = game->getCurrentUIPage();
    return page != kRevealPage && page != kRewardPage && game->getScheduledFreeBuilding() <= 0 &&
           game->getFreeBuildingAtAdjustment() <= 0;
}

void JobDiscoveryRules::queueForReveal(Human* clone)
{
    newCloneQueue()->enqueue(clone);
}

// Picks a level by weight from a comma-separated list. With weights 70,20,10 the sum is 100: a
// roll of 69 gives level 1, 70 gives level 2, and 95 gives level 3, since the running sum must
// reach the roll plus one.
int JobDiscoveryRules::levelForRoll(const std::string& weights, long roll)
{
    std::vector<long> parts;
    long sum = 0;
    for (const std::string& piece : Utilities::split(weights, std::string(","))) {
        // A negative weight counts as 0, so it can't lower the sum, and its level is not drawn.
        const long weight = std::max(0, Utilities::intKey(piece));
        parts.push_back(weight);
        sum += weight;
    }
    // Returning here also keeps the remainder below from dividing by zero.
    if (sum <= 0) {
        return 1;
    }
    // The second remainder brings a negative roll into range: -5 with a sum of 100 becomes 95.
    const long r = ((roll % sum) + sum) % sum;
    long running = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        running += parts[i];
        if (running >= r + 1) {
            return static_cast<int>(i) + 1;
        }
    }
    return 1;
}

void JobDiscoveryRules::rollLevel(Human* clone)
{
    if (!clone) {
        return;
    }
    // While no more than two jobs have been found, the level is 1 whatever the table says.
    if (SharedData::getInstance()->getJobsFound() <= 2) {
        clone->setLevel(1);
        return;
    }
    const std::string weights = textOf(jobEntry(clone->getProfession()), "Level Roll Chance");
    clone->setLevel(levelForRoll(weights, engine::Random::instance().lrand48()));
}

// Finds the building that a job unlocks for free. With `schedule` set it books the building as the
// next free one and returns 0; otherwise it opens the building's category and returns the
// building's type. A result of 0 can therefore mean either not found or scheduled.
int JobDiscoveryRules::unlockWorkplace(int job, bool schedule)
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* buildings = game->getBuildingDictionary();
    if (!buildings) {
        return 0;
    }
    const std::string workplace = textOf(jobEntry(job), "Workplace 1 (Free Unlock)");
    std::string key;
    engine::Dictionary* entry = nullptr;
    // The table is searched by the keys 1 up to its size, as text, and the first matching name
    // wins. A building filed under a higher number would not be found, so the numbering must have
    // no gaps.
    for (std::size_t n = 1; n <= buildings->count(); ++n) {
        auto* candidate = engine::dynamicCast<engine::Dictionary>(buildings->objectForKey(std::to_string(n)));
        if (textOf(candidate, "Name") == workplace) {
            key = std::to_string(n);
            entry = candidate;
            break;
        }
    }
    if (key.empty()) {
        return 0;
    }
    if (schedule) {
        engine::Dictionary* unlocked = game->getBuildingUnlockDic();
        if (!unlocked) {
            game->setBuildingUnlockDic(engine::Dictionary::create());
            unlocked = game->getBuildingUnlockDic();
        }
        // A building already in the unlock dictionary is not scheduled again, so two jobs sharing
        // a workplace give it once.
        if (!unlocked->objectForKey(key)) {
            game->setScheduledFreeBuilding(Utilities::intKey(key));
            unlocked->setObject(engine::String::create(workplace), key);
        }
        return 0;
    }
    // The type comes from the entry's own number field, not from the key it was found under.
    const int type = Utilities::intKey(textOf(entry, "No"));
    const int category = SharedData::ReturnBuildingCategoryInt(textOf(entry, "Category"));
    if (intAt(game->getBuildingInCategory(), category) != 1) {
        setIntAt(game->getBuildingInCategory(), category, 1);
    }
    return type;
}

// Records a discovery and updates the recipe counts. These counts are changed by adding and
// subtracting, so a second run for the same job would spoil them; the early return for a known job
// prevents that.
void JobDiscoveryRules::unlockJobAndSplice(int job, Human* clone)
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* found = discoveredJobs();
    if (job <= 0 || found->objectForKey(job - 1)) {
        return;
    }
    // The discovering clone owns the record; without one in the city, the
    // first clone of the job; with none at all, nobody (-1).
    long owner = -1;
    // With a null clone the owner stays -1, which recountDiscoveries reads as a job that was
    // given. A clone missing from the city's list falls back to the first one with the same
    // profession.
    if (clone) {
        owner = indexOfClone(clone);
        engine::Array* all = game->getAllHuman();
        for (std::size_t i = 0; owner < 0 && all && i < all->count(); ++i) {
            auto* other = engine::dynamicCast<Human>(all->objectAtIndex(i));
            if (other && other->getProfession() == job) {
                owner = static_cast<long>(i);
            }
        }
    }
    // Stored before the recipe loop, because that loop looks up both parents here and one of them
    // may be this job. The owner is a list position, so it goes stale when the list changes, until
    // recountDiscoveries runs.
    found->setObject(JobFound::createWithJobFound(job, static_cast<int>(owner)), job - 1);

    engine::String* category = game->ReturnJobCategory(job);
    setIntAt(game->getJobsCategoryUnlockArray(),
             SharedData::ReturnCategoryInt(category ? category->getStdString() : std::string()), 1);

    // The recipe at position i holds the two parent names of job i + 1. `splices` counts open uses
    // for each job and `byCategory` for each category, while `categories` maps a job to its
    // category; both job arrays use the job number minus one.
    engine::Array* recipes = game->getParentNameArray();
    engine::Array* splices = game->getAllJobsSpliceAvailablity();
    engine::Array* byCategory = game->getJobsCategoryAvailablity();
    engine::Array* categories = game->getJobCategoryArray();
    MissionSystem* missions = game->getMissionSys();
    engine::Dictionary* uniqueDone = missions ? missions->getUniqueDoneDict() : nullptr;
    const int count = recipes ? static_cast<int>(recipes->count()) : 0;
    for (int i = 0; i < count; ++i) {
        if (!recipeCounts(i, uniqueDone)) {
            continue;
        }
        auto* text = engine::dynamicCast<engine::String>(recipes->objectAtIndex(static_cast<std::size_t>(i)));
        const std::string recipe = text ? text->getStdString() : std::string();
        const std::size_t comma = recipe.find(',');
        // A recipe needs text on both sides of its first comma; others are skipped.
        if (comma == std::string::npos || comma == 0 || comma + 1 == recipe.size()) {
            continue;
        }
        const engine::Point parents = game->Return2JobTypeNumber(recipe.substr(0, comma), recipe.substr(comma + 1));
        const int a = static_cast<int>(parents.x);
        const int b = static_cast<int>(parents.y);
        // A parent that comes back as 0 has no job number to count against.
        if (a == 0 || b == 0) {
            continue;
        }
        const int catA = intAt(categories, a - 1);
        const int catB = intAt(categories, b - 1);
        // Both category values are read before any write. When the parents share a category, two
        // separate writes from these copies would lose one change, so the branches below write a
        // single step of two.
        const int availA = intAt(byCategory, catA);
        const int availB = intAt(byCategory, catB);
        if (i == job - 1) {
            // The recipe that makes this job is used up.
            if (a == b) {
                // A job paired with itself fills both parent places, so it loses two uses at once.
                setIntAt(splices, b - 1, intAt(splices, b - 1) - 2);
                setIntAt(byCategory, catB, availB - 2);
            } else {
                setIntAt(splices, a - 1, intAt(splices, a - 1) - 1);
                setIntAt(splices, b - 1, intAt(splices, b - 1) - 1);
                if (catA == catB) {
                    setIntAt(byCategory, catA, availA - 2);
                } else {
                    setIntAt(byCategory, catA, availA - 1);
                    setIntAt(byCategory, catB, availB - 1);
                }
            }
        } else if ((job == a || job == b) && found->objectForKey(a - 1) && found->objectForKey(b - 1)) {
            // Both parents are known now: the recipe opens.
            setIntAt(splices, a - 1, intAt(splices, a - 1) + 1);
            // Read from the array again, not from a copy, so a recipe with the same parent twice
            // gains two here, matching the two taken away when it is used up.
            setIntAt(splices, b - 1, intAt(splices, b - 1) + 1);
            if (catA == catB) {
                setIntAt(byCategory, catA, availA + 2);
            } else {
                setIntAt(byCategory, catA, availA + 1);
                setIntAt(byCategory, catB, availB + 1);
            }
        }
    }
}

// Rebuilds ownership, duplicates and the total of jobs found in two passes: first over the city's
// clones, then over the first slots of the cell at the current location. Clones whose job has no
// record are queued for a reveal and their job is unlocked on the way.
void JobDiscoveryRules::recountDiscoveries()
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* found = discoveredJobs();
    Queue* queue = newCloneQueue();
    std::map<int, int> counts;
    int jobsFound = 0;

    engine::Array* all = game->getAllHuman();
    for (std::size_t i = 0; all && i < all->count(); ++i) {
        auto* clone = engine::dynamicCast<Human>(all->objectAtIndex(i));
        const int job = clone ? clone->getProfession() : 0;
        if (job == 0) {
            continue;
        }
        ++counts[job];
        auto* record = engine::dynamicCast<JobFound>(found->objectForKey(job - 1));
        if (!record) {
            // Removes an entry that is not a JobFound. Left in place, it would make
            // unlockJobAndSplice take the job as known and return early.
            found->removeObjectForKey(job - 1);
            // A clone with a residence but no workplace is left alone: its job is neither queued
            // nor unlocked in this pass.
            if (!(hasNoLocation(clone->getWorkPlace()) && !hasNoLocation(clone->getResidence()))) {
                clone->setJobTypeAmount(1);
                queue->enqueue(clone);
                unlockJobAndSplice(job, clone);
            }
            continue;
        }
        if (record->getHumanIndex() < 0) {
            continue; // given, not spliced: no clone owns it
        }
        // The first clone of a job in the list becomes its owner. If the record says 5 and clones
        // of the job stand at 2 and 5, the one at 2 takes the record over, and the one at 5 then
        // fails both tests and becomes a duplicate.
        if (record->getHumanIndex() == static_cast<int>(i) || counts[job] == 1) {
            record->setHumanIndex(static_cast<int>(i));
            clone->setJobTypeAmount(1);
            ++jobsFound;
            // The owner is met before its duplicates, so emptying here drops only old entries;
            // later clones fill the list again.
            emptyDuplicates(record);
        } else {
            clone->setJobTypeAmount(2);
            addToDuplicates(record, clone);
        }
    }
    game->setJobsFound(jobsFound);

    // Holds the workplaces already met in this pass, so that several clones sharing one do not
    // each go on to the queue.
    std::set<std::string> seen;
    engine::Dictionary* unlockedBuildings = game->getBuildingUnlockDic();
    Terrain* cell = game->ReturnTerrainWithLocation(game->getLocation());
    engine::Dictionary* slots = cell ? cell->getHumanSlot() : nullptr;
    for (int slot = 0; slots && slot < kSlotsChecked; ++slot) {
        auto* clone = engine::dynamicCast<Human>(slots->objectForKey(slot));
        const int job = clone ? clone->getProfession() : 0;
        if (job == 0) {
            continue;
        }
        if (auto* record = engine::dynamicCast<JobFound>(found->objectForKey(job - 1))) {
            // The counts come from the first pass, so that pass must be complete before this one
            // can tell a lone clone from a duplicate.
            if (counts[job] > 1) {
                clone->setJobTypeAmount(2);
                addToDuplicates(record, clone);
                continue;
            }
            const std::string workplace = textOf(jobEntry(job), "Workplace 1 (Free Unlock)");
            // A clone with a recorded job stops here if its workplace is already given, or if an
            // earlier slot named the same one. The name is added to the set only when the building
            // is not given.
            if (isGivenBuilding(unlockedBuildings, workplace) || !seen.insert(workplace).second) {
                continue;
            }
        }
        clone->setJobTypeAmount(1);
        if (job != kNeverQueuedJob) {
            queue->enqueue(clone);
        }
        // Does nothing for a job that already has an entry, so for those clones only the mark and
        // the queue above matter.
        unlockJobAndSplice(job, clone);
    }
}

// Returns the special job to hand out now, or 0. `missing` is the caller's place on the ladder and
// is lowered here, so the same variable must be passed from call to call.
int JobDiscoveryRules::specialJobDue(int& missing)
{
    SharedData* game = SharedData::getInstance();
    const int page = game->getCurrentUIPage();
    if (page == kRewardPage || page == kRevealPage) {
        return 0;
    }
    // Counting the population walks every cell: skip it once the ladder is
    // climbed and the mutant is not due.
    const bool mutantDue = game->getJobsFound() >= JobDiscoveryRules::MUTANT_JOBS_FOUND && game->getUnlockMutant() &&
                           !JobDiscoveryRules::isDiscovered(game->jobsUnlockDic, JobDiscoveryRules::JOB_MUTANT);
    // An early way out that avoids the population count. The mutant has its own condition because
    // it can fall due after the ladder is finished.
    if (missing <= 0 && !mutantDue) {
        return 0;
    }
    const JobDiscoveryRules::Pick pick =
        JobDiscoveryRules::pickSpecialJob(game->getJobsFound(), game->jobsUnlockDic, game->getUnlockMutant(),
                                      missing, game->getTotalPopulation());
    if (pick.rungSpent) {
        // Every candidate of this rung is known already: move to the next.
        --missing;
        return 0;
    }
    if (pick.job == 0) {
        return 0;
    }
    --missing;
    // Set only by the first rung, so the category opens together with the first special job drawn
    // there.
    if (pick.openCategory) {
        setIntAt(game->getJobsCategoryUnlockArray(), JobDiscoveryRules::SPECIAL_CATEGORY, 1);
    }
    return pick.job;
}

// A missing dictionary means nothing has been discovered. Any object under the key counts,
// whatever its type.
bool JobDiscoveryRules::isDiscovered(engine::Dictionary* unlocked, int job)
{
    return unlocked && unlocked->objectForKey(job - 1) != nullptr;
}

// Gives 4 when none of the four jobs is known and 0 when all are. pickSpecialJob uses such a count
// to choose its rung.
int JobDiscoveryRules::countMissingSpecialJobs(engine::Dictionary* unlocked)
{
    int missing = 0;
    for (const int job : {151, 152, 153, 161}) {
        missing += isDiscovered(unlocked, job) ? 0 : 1;
    }
    return missing;
}

// Chooses without changing any game state; specialJobDue applies the result. The mutant goes
// first, then the rung given by `missing`: 4 needs a population of at least 10, 3 needs 30, 2
// needs 45 and 1 needs 60. With 4 missing, a population of 12 and job 151 known, the pick is 153
// and the category is opened.
JobDiscoveryRules::Pick JobDiscoveryRules::pickSpecialJob(int jobsFound, engine::Dictionary* unlocked, bool unlockMutant,
                                                          int missing, int population)
{
    Pick pick;
    if (jobsFound >= MUTANT_JOBS_FOUND && !isDiscovered(unlocked, JOB_MUTANT) && unlockMutant) {
        pick.job = JOB_MUTANT;
    } else if (missing == 1 && population > 59) {
        // If the last special job is already known, the final rung falls back to whichever of the
        // other three is still open.
        pick.job = isDiscovered(unlocked, JOB_LAST_SPECIAL) ? drawUndiscovered(unlocked, {151, 152, 153})
                                                            : JOB_LAST_SPECIAL;
        pick.rungSpent = pick.job == 0;
    } else if (missing == 2 && population > 44) {
        pick.job = JOB_LAST_SPECIAL;
    } else if (missing == 3 && population > 29) {
        pick.job = 152;
    } else if (missing == 4 && population > 9) {
        pick.job = drawUndiscovered(unlocked, {151, 153});
        pick.openCategory = pick.job != 0;
        // With both candidates known there is nothing to give. The flag tells specialJobDue to
        // step down a rung, as otherwise the ladder would stay here for good.
        pick.rungSpent = pick.job == 0;
    }
    return pick;
}
