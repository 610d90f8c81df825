/*
 * Turns a picked pair of jobs into a running splice in separate steps: pick matches the pair and
 * looks up its land, refusalToStart judges those answers, reserveLand adds to the pending land,
 * and beginSplice sets the clone's expected job and timer. No state is kept here; it is read from
 * and written to SharedData and the clone. The land of a splice is not stored but worked out again
 * on release, so releaseLandOf needs the clone's expected job still set and the clone still in its
 * cell's slot. Jobs count from 1, while the found jobs and the splice availability are looked up
 * from 0.
 */
#include "clones/SpliceRules.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "clones/JobFormulaIndex.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cctype>

namespace {

SharedData* game() { return SharedData::getInstance(); }

// Building types outside 1 to this number are passed over by freeWorkplaceOf, even when their name
// matches.
constexpr int kLastWorkplace = 1000;
// Clone slots of a cell the lab looks at: the pads a blank clone waits on.
constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 3;

// The jobs table is keyed by the job number as decimal text. A missing table or job gives null.
engine::Dictionary* jobEntry(int job)
{
    engine::Dictionary* jobs = game()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

constexpr const char* kReminderSetting = "splicingCompleteNotification";

// Category names are matched on this many characters.
constexpr std::size_t kCategoryNameCharacters = 10;

// Reads 0 for a missing array, an index outside it or an element that is no integer, so callers
// can pass job - 1 or a category unchecked and get "no".
int intAt(engine::Array* values, int index)
{
    if (!values || index < 0 || static_cast<std::size_t>(index) >= values->count()) {
        return 0;
    }
    auto* value = engine::dynamicCast<engine::Integer>(values->objectAtIndex(static_cast<std::size_t>(index)));
    return value ? value->getValue() : 0;
}

std::string firstCharacters(const std::string& text, std::size_t characters)
{
    return text.size() > characters ? text.substr(0, characters) : text;
}

// Sizes are compared first because std::equal would otherwise read past the end of a shorter b.
// The casts matter too: tolower is undefined for a negative char.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Found jobs are keyed one below their number: job 5 is under key 4.
bool discovered(int job) { return job > 0 && game()->jobsUnlockDic && game()->jobsUnlockDic->objectForKey(job - 1); }

std::string freeWorkplaceName(int job) { return Utilities::getValueSafely(jobEntry(job), "Workplace 1 (Free Unlock)"); }

// Another splice at the cell already reserved the land of this workplace.
bool reservedAtCell(const Terrain* cell, int job, const std::string& workplace, const Human* exclude)
{
    engine::Dictionary* slots = cell ? cell->getHumanSlot() : nullptr;
    if (!slots || workplace.empty()) {
        return false;
    }
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        auto* other = engine::dynamicCast<Human>(slots->objectForKey(slot));
        if (!other || other == exclude) {
            continue;
        }
        // Different jobs can name the same free workplace. The first one spliced at the cell holds
        // the land, and the second then needs none. Another clone with the same expected job is
        // not counted here.
        const int spliced = other->getExpectedProfession();
        if (spliced != 0 && spliced != job && freeWorkplaceName(spliced) == workplace) {
            return true;
        }
    }
    return false;
}

} // namespace

int SpliceRules::jobForPair(int left, int right) { return JobFormulaIndex::jobForPair(left, right); }

std::string SpliceRules::previewForNewResult(int job)
{
    const JobFormulaIndex::ResultClass result = JobFormulaIndex::resultClassOf(job);
    return JobFormulaIndex::needMet(result) ? result.preview : std::string();
}

int SpliceRules::freeWorkplaceOf(int job, bool* unlocked)
{
    // Cleared before the early returns, so the caller reads false whenever no workplace is found.
    if (unlocked) {
        *unlocked = false;
    }
    const std::string workplace = freeWorkplaceName(job);
    engine::Dictionary* buildings = game()->getBuildingDictionary();
    if (workplace.empty() || !buildings) {
        return 0;
    }
    engine::Dictionary* unlockedTypes = game()->getBuildingUnlockDic();
    for (const auto& element : *buildings) {
        const int type = Utilities::intKey(element.strKey);
        auto* entry = engine::dynamicCast<engine::Dictionary>(element.object);
        // The job names its workplace by text, so the type is found by comparing names; the first
        // match in the dictionary's iteration order is taken.
        if (type < 1 || type > kLastWorkplace || Utilities::getValueSafely(entry, "Name") != workplace) {
            continue;
        }
        if (unlocked) {
            *unlocked = unlockedTypes && unlockedTypes->objectForKey(element.strKey);
        }
        return type;
    }
    return 0;
}

SpliceRules::Land SpliceRules::landFor(int job, const Terrain* cell, const Human* exclude)
{
    Land land;
    bool unlocked = false;
    const int workplace = freeWorkplaceOf(job, &unlocked);
    // An unlocked workplace becomes 0 here, which also makes needed false on the next line.
    land.workplace = unlocked ? 0 : workplace;
    land.needed = land.workplace > 0 && !reservedAtCell(cell, job, freeWorkplaceName(job), exclude);
    // The tutorial's splice always shows one unit.
    land.required = game()->getTutorialBOOL() ? 1 : 0;
    if (land.needed) {
        // Only the first character of the size counts: a text starting with "3" reserves 3 units,
        // while null or a text starting with "0" or a letter reserves 1.
        const char* size = SharedData::getBuildingSizeForBuildingType(land.workplace);
        land.required = size && size[0] >= '1' && size[0] <= '9' ? size[0] - '0' : 1;
    }
    return land;
}

Terrain* SpliceRules::cellHolding(const Human* clone)
{
    engine::Array* cells = game()->getAllTerrain();
    if (!clone || !cells) {
        return nullptr;
    }
    for (engine::Ref* object : *cells) {
        // Unchecked cast: the terrain list must hold nothing but Terrain objects.
        auto* cell = static_cast<Terrain*>(object);
        engine::Dictionary* slots = cell->getHumanSlot();
        for (int slot = kFirstSlot; slots && slot <= kLastSlot; ++slot) {
            if (slots->objectForKey(slot) == clone) {
                return cell;
            }
        }
    }
    return nullptr;
}

void SpliceRules::releaseLandOf(const Human* clone)
{
    if (!clone) {
        return;
    }
    const int job = clone->getExpectedProfession();
    // An expected job equal to the current one means the splice is over, and 0 or less means there
    // was none; neither holds land back.
    if (job <= 0 || job == clone->getProfession()) {
        return;
    }
    if (game()->jobsUnlockDic && game()->jobsUnlockDic->objectForKey(job - 1)) {
        // A rediscovery reserved nothing.
        return;
    }
    const Land land = landFor(job, cellHolding(clone), clone);
    if (!land.needed) {
        return;
    }
    // Stops at zero: with 2 units pending and 3 to release, the total becomes 0 and not -1.
    const int pending = game()->getPendingTerrainForFreeBuilding() - land.required;
    game()->setPendingTerrainForFreeBuilding(pending < 0 ? 0 : pending);
}

bool SpliceRules::isBeingSpliced(int job)
{
    engine::Array* all = game()->getAllHuman();
    // Job 0 has to be turned away, since it would match clones whose expected job is still 0.
    if (!all || job <= 0) {
        return false;
    }
    for (engine::Ref* object : *all) {
        auto* clone = engine::dynamicCast<Human>(object);
        if (clone && clone->getExpectedProfession() == job) {
            return true;
        }
    }
    return false;
}

SpliceRules::Pick SpliceRules::pick(int left, int right, const Terrain* cell)
{
    Pick made;
    made.job = jobForPair(left, right);
    // A found job returns before its class condition is asked, so that condition can no longer
    // block it.
    if (made.job > 0 && discovered(made.job)) {
        made.preview = "Splice_OldCombo.png";
        made.rediscovery = true;
        return made;
    }
    const std::string preview = made.job > 0 ? previewForNewResult(made.job) : std::string();
    if (preview.empty()) {
        // No formula, or its condition does not hold: no combination yet.
        made.job = -1;
        return made;
    }
    made.preview = preview;
    // Set for every new result, even one whose workplace needs no land. That works because
    // enoughLand below is then true, so refusalToStart does not refuse it.
    made.needsLand = true;
    const Land land = landFor(made.job, cell);
    made.landNeeded = land.needed;
    made.landRequired = land.required;
    made.enoughLand = !land.needed || game()->enoughTerrainForTileSize(land.required);
    return made;
}

// The -1 of a pair without result passes the first two tests, as isBeingSpliced rejects it and
// pick leaves needsLand false, and so ends at NoResult.
SpliceRules::Refusal SpliceRules::refusalToStart(int job, bool needsLand, bool enoughLand)
{
    if (isBeingSpliced(job)) {
        return Refusal::AlreadySplicing;
    }
    if (needsLand && !enoughLand) {
        return Refusal::NotEnoughLand;
    }
    return job < 0 ? Refusal::NoResult : Refusal::None;
}

void SpliceRules::reserveLand(int land)
{
    // The new total is stored before the notification is posted, so a listener that reads it gets
    // the raised value.
    game()->setPendingTerrainForFreeBuilding(game()->getPendingTerrainForFreeBuilding() + land);
    engine::NotificationCenter::getInstance().postNotification("terrainCountChange", nullptr);
}

int SpliceRules::spliceSeconds(int job)
{
    if (discovered(job)) {
        return SharedData::ReturnOldComboSplicingTime();
    }
    engine::Dictionary* entry = jobEntry(job);
    if (!entry || !entry->objectForKey(std::string("Splice Time"))) {
        return 1;
    }
    // A splice always takes a moment: one of no length would never be
    // finished by the clone events.
    return std::max(1, spliceSecondsFor(records::tableFloat(entry, "Splice Time"), game()->getBuildingTimeDiscount()));
}

// Worked example: 10 minutes at 10 percent off gives 539 seconds and not 540, because 0.9 in
// single precision lies slightly below 0.9 and the product is cut. 0.5 minutes at 25 percent off
// is 22.5, cut to 22. A discount of 100 gives 0, which spliceSeconds raises to 1.
int SpliceRules::spliceSecondsFor(float minutes, float discountPercent)
{
    const float factor = (100.0f - discountPercent) / 100.0f;
    return static_cast<int>(static_cast<double>(minutes) * 60.0 * static_cast<double>(factor));
}

void SpliceRules::cancelReminder(int job)
{
    auto* info = engine::Dictionary::create();
    // This key must be built exactly as in remindOfSplice, or the reminder is not matched. The job
    // number is enough to tell reminders apart as long as refusalToStart keeps two clones from
    // splicing into one job.
    info->setObject(engine::String::createWithFormat("spliceHuman%i", job), "uniqueKey");
    Utilities::removeScheduleNotificationWithUserInfo(info);
}

void SpliceRules::remindOfSplice(int job, int seconds)
{
    engine::Dictionary* misc = game()->getMiscSaveDictionary();
    auto* setting = misc ? engine::dynamicCast<engine::Integer>(misc->objectForKey(std::string(kReminderSetting))) : nullptr;
    // Only a stored integer 1 counts as switched on; a missing dictionary, a missing entry or
    // another type counts as off.
    if (!setting || setting->getValue() != 1) {
        return;
    }
    auto* info = engine::Dictionary::create();
    info->setObject(engine::String::createWithFormat("spliceHuman%i", job), "uniqueKey");
    auto* request = engine::Dictionary::create();
    request->setObject(engine::Integer::create(seconds), "time");
    request->setObject(engine::String::create("Splicing Complete"), "message");
    request->setObject(info, "userinfo");
    Utilities::scheduleNotificationWithDictionary(request);
}

// Checks nothing but the clone and reserves no land: refusalToStart and reserveLand are separate
// calls for the caller to make.
bool SpliceRules::beginSplice(Human* clone, int job)
{
    if (!clone) {
        return false;
    }
    clone->setExpectedProfession(job);
    const int seconds = spliceSeconds(job);
    clone->setBuildTime(static_cast<float>(seconds));
    clone->setBuildTimeCounter(0);
    remindOfSplice(job, seconds);
    return true;
}

bool SpliceRules::isSplicing(const Human* clone)
{
    // The build time has to be above 0 to count, which is another reason why spliceSeconds returns
    // at least 1.
    return clone && clone->getProfession() == 0 && clone->getBuildTime() > 0;
}

void SpliceRules::speedUp(Human* clone, float seconds)
{
    if (!clone) {
        return;
    }
    clone->setBuildTimeCounter(clone->getBuildTimeCounter() + seconds);
    const int job = clone->getExpectedProfession();
    // The old reminder goes first, as its due time is now too late. With a length of 90, a counter
    // of 30 and 20 seconds gained, the new one is due in 40. Less than one whole second left is
    // cut to 0 and sets no reminder.
    cancelReminder(job);
    const int left = static_cast<int>(clone->getBuildTime() - clone->getBuildTimeCounter());
    if (left > 0) {
        remindOfSplice(job, left);
    }
}

void SpliceRules::finishTutorialSplice(Human* clone)
{
    if (!clone) {
        return;
    }
    clone->finishSplice(false);
    // Read after finishSplice, so a name set by that call is the one upper-cased.
    std::string name = clone->getName();
    Utilities::toUpper(name);
    clone->setName(name);
}

bool SpliceRules::categoryUnlocked(int category) { return intAt(game()->getJobsCategoryUnlockArray(), category) != 0; }

bool SpliceRules::categoryHasSplices(int category) { return intAt(game()->getJobsCategoryAvailablity(), category) != 0; }

std::vector<int> SpliceRules::foundJobsOfCategory(const std::string& name)
{
    std::vector<int> jobs;
    engine::Dictionary* table = game()->getJobsDictionary();
    engine::Dictionary* found = game()->jobsUnlockDic;
    // Both names are cut to the same length before comparing: "Agriculture Jobs" and "agriculture"
    // both shrink to "agricultur" and match.
    const std::string category = firstCharacters(name, kCategoryNameCharacters);
    const int count = table ? static_cast<int>(table->count()) : 0;
    // Walks keys 0 to count - 1, so jobs are expected to be numbered from 1 without gaps; a number
    // above the table's size is not listed.
    for (int i = 0; i < count && found; ++i) {
        if (!found->objectForKey(i)) {
            continue;
        }
        const std::string group = firstCharacters(Utilities::getValueSafely(jobEntry(i + 1), "Group"), kCategoryNameCharacters);
        if (sameIgnoringCase(group, category)) {
            jobs.push_back(i + 1);
        }
    }
    return jobs;
}

// Job 0 asks for index -1, which intAt answers with 0, hence false.
bool SpliceRules::jobHasSplices(int job) { return intAt(game()->getAllJobsSpliceAvailablity(), job - 1) > 0; }
