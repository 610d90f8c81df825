/*
 * Runs the heart cycle over residences, from timer to delivery, and keeps the animal collection.
 * Each update advances the timer; when a heart is due, a residence with a working pair gets it,
 * and collectHeart counts it towards a set. A full set raises the reward flag. checkHeartReward
 * then makes the roll and sets the golden flag, which the coin, Zenium and animal getters read, so
 * it has to run before them. Catalogue records are keyed by the id as text, the collection by the
 * id as an integer, and tierUnlockDict holds counts derived from both.
 */
#include "progression/HeartRewardSystem.h"

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "progression/RecordContainers.h"
#include "city/ExpandTerrainPlist.h"
#include "state/Deserializer.h"
#include "state/SharedData.h"
#include "state/SavedFields.h"
#include "state/Utilities.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <strings.h>

namespace {

// A missing table, a missing key or a value of another type gives an empty array instead of null.
// The table fields filled through this can therefore be used without null checks elsewhere in the
// class.
engine::Array* arrayOf(engine::Dictionary* table, const char* key)
{
    auto* array = table ? engine::dynamicCast<engine::Array>(table->objectForKey(key)) : nullptr;
    return array ? array : engine::Array::create();
}

engine::Dictionary* dictionaryOf(engine::Dictionary* table, const char* key)
{
    auto* dict = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(key)) : nullptr;
    return dict ? dict : engine::Dictionary::create();
}

// A missing or non-integer object reads as 0, so a count absent from a dictionary needs no seeding
// before it is first raised.
int integerValue(engine::Ref* object)
{
    auto* number = engine::dynamicCast<engine::Integer>(object);
    return number ? number->getValue() : 0;
}

constexpr int WINTER = 4;
constexpr int ROWS_PER_RESIDENCE = 3;

// A roll of 0.0 to 100.0 in steps of 0.1, as the tables' percentages are.
float percentRoll()
{
    // The modulo is 1001, not 1000, so that 100.0 itself can come up: a remainder of 1000 gives
    // 100.0, one of 537 gives 53.7.
    return static_cast<float>(engine::Random::instance().arc4random() % 1001) / 10.0f;
}

// The count must not be 0, as it is the divisor; callers test for an empty list first.
std::uint32_t randomBelow(std::size_t count)
{
    return engine::Random::instance().arc4random() % static_cast<std::uint32_t>(count);
}

// The achievement of each tier's animals found.
int tierAchievement(int tier)
{
    // Tiers 1 to 4 map to the consecutive numbers 10 to 13; tier 5 stands apart at 44.
    return tier == 5 ? 44 : 9 + tier;
}

Human* cloneIn(engine::Dictionary* slots, int key)
{
    return slots ? engine::dynamicCast<Human>(slots->objectForKey(key)) : nullptr;
}

AchievementSystem* achievements()
{
    return SharedData::getInstance()->getAchievementSys();
}

} // namespace

// Two-step construction: a failed init deletes the object and gives null. On success autorelease
// hands over the creating reference, so a caller that wants to keep the object must retain it.
HeartRewardSystem* HeartRewardSystem::create()
{
    auto* hearts = new HeartRewardSystem();
    if (!hearts->init()) {
        delete hearts;
        return nullptr;
    }
    hearts->autorelease();
    return hearts;
}

HeartRewardSystem* HeartRewardSystem::createWithTables(engine::Dictionary* heartTable, engine::Dictionary* animalTable,
                                                       engine::Dictionary* categoryTable)
{
    auto* hearts = new HeartRewardSystem();
    if (!hearts->initWithTables(heartTable, animalTable, categoryTable)) {
        delete hearts;
        return nullptr;
    }
    hearts->autorelease();
    return hearts;
}

HeartRewardSystem::~HeartRewardSystem()
{
    // Assigning null through the same helper that filled each field gives up this object's
    // reference to it.
    engine::assignRetained(animalUnlockDict, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(heartRewardTable, static_cast<engine::Array*>(nullptr));
    engine::assignRetained(heartScaleDict, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(releaseTexts, static_cast<engine::Array*>(nullptr));
    engine::assignRetained(animalTierChances, static_cast<engine::Array*>(nullptr));
    engine::assignRetained(animalDict, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(mutantAnimalDict, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(animalCategoryDict, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(tierUnlockDict, static_cast<engine::Dictionary*>(nullptr));
    for (engine::Array*& tier : tierArrays) {
        engine::assignRetained(tier, static_cast<engine::Array*>(nullptr));
    }
}

bool HeartRewardSystem::init()
{
    return initWithTables(records::readTable(HEART_TABLE_FILE), records::readTable(ANIMAL_TABLE_FILE),
                          records::readTable(ANIMAL_CATEGORY_FILE));
}

bool HeartRewardSystem::initWithTables(engine::Dictionary* heartTable, engine::Dictionary* animalTable,
                                       engine::Dictionary* categoryTable)
{
    // The heart and animal tables may be null here; the helpers below then yield empty containers.
    // The tier lists are built from animalDict, so it has to be set before the loop over its
    // records.
    initialScale = records::tableFloat(heartTable, "InitialScale");
    engine::assignRetained(heartRewardTable, arrayOf(heartTable, "Heart"));
    engine::assignRetained(heartScaleDict, dictionaryOf(heartTable, "HeartScale"));
    engine::assignRetained(releaseTexts, arrayOf(heartTable, "ReleaseText"));
    engine::assignRetained(animalTierChances, arrayOf(heartTable, "AnimalTier"));
    engine::assignRetained(animalDict, dictionaryOf(animalTable, "Normal"));
    engine::assignRetained(mutantAnimalDict, dictionaryOf(animalTable, "Mutant"));
    engine::assignRetained(animalCategoryDict, categoryTable ? categoryTable : engine::Dictionary::create());

    for (engine::Array*& tier : tierArrays) {
        // Fresh lists replace the old ones, so a second initialisation doesn't list an animal
        // twice.
        engine::assignRetained(tier, engine::Array::create());
    }
    // strKey is meaningful only in a dictionary keyed by strings, so the key type is checked
    // before the records are walked.
    if (animalDict->getKeyType() == engine::Dictionary::KeyType::String) {
        for (const auto& element : *animalDict) {
            const int tier = records::tableInt(engine::dynamicCast<engine::Dictionary>(element.object), "Tier");
            // The bounds check protects the array index below: tier 1 goes to slot 0 and tier 5 to
            // slot 4, while a record with any other tier stays in the catalogue but in no list.
            if (tier >= 1 && tier <= TIER_COUNT) {
                tierArrays[tier - 1]->addObject(engine::Integer::create(Utilities::intKey(element.strKey)));
            }
        }
    }
    setAnimalUnlockDict(engine::Dictionary::create());
    engine::assignRetained(tierUnlockDict, engine::Dictionary::create());
    currentHeartLocation = engine::Point(0.0f, 0.0f);
    // Runs last because it reads the containers assigned above without checking them for null.
    reportTableFaults();
    return true;
}

// Rows the rules cannot use are told once, at start-up; each has its
// fallback where it is read.
void HeartRewardSystem::reportTableFaults() const
{
    if (heartRewardTable->count() == 0) {
        std::fprintf(stderr, "HeartRewardSystem: %s has no \"Heart\" entries: every delivery is an adoption\n",
                     HEART_TABLE_FILE);
    } else {
        // The chances are cumulative, so looking at the last one is enough. If it ends at 95.0, a
        // roll of 97.3 matches no entry and rewardIndexForRoll falls back to the last.
        const auto* last = engine::dynamicCast<engine::Dictionary>(heartRewardTable->lastObject());
        const float chance = records::tableFloat(last, "Chance");
        if (chance < 100.0f) {
            std::fprintf(stderr,
                         "HeartRewardSystem: the \"Heart\" chances of %s end at %.1f: higher rolls pay the last entry\n",
                         HEART_TABLE_FILE, chance);
        }
    }
    if (animalTierChances->count() != TIER_COUNT) {
        std::fprintf(stderr, "HeartRewardSystem: %s has %u \"AnimalTier\" chances, not %d: the last tier takes the rest\n",
                     HEART_TABLE_FILE, static_cast<unsigned>(animalTierChances->count()), TIER_COUNT);
    }
    if (animalDict->getKeyType() == engine::Dictionary::KeyType::String) {
        for (const auto& element : *animalDict) {
            const int tier = records::tableInt(engine::dynamicCast<engine::Dictionary>(element.object), "Tier");
            if (tier < 1 || tier > TIER_COUNT) {
                std::fprintf(stderr, "HeartRewardSystem: animal %s has tier %d, outside 1 to %d: it is never delivered\n",
                             element.strKey.c_str(), tier, TIER_COUNT);
            }
        }
    }
}

void HeartRewardSystem::update(float dt)
{
    // This check comes before the early return below, which would otherwise skip it for as long as
    // the heart is active.
    if (heartActive && !heartResidenceStands()) {
        // Its home was taken down or made over: no one could collect the
        // heart, and the timer would stand for the rest of the run.
        heartActive = false;
        currentHeartLocation = engine::Point(0.0f, 0.0f);
        rememberedRow = -1;
        // Zero means that no time is set, so a new one is chosen further down in this same call.
        nextHeartTime = 0.0f;
    }
    if (!unlocked || heartActive) {
        return;
    }
    // The timer is never set back; nextHeartTime is a point on the same running clock. It stands
    // still while a heart is up or the system is locked.
    heartTimer += dt;
    if (nextHeartTime == 0.0f) {
        generateNextHeartTime();
    }
    checkHeartStatusWithTime(heartTimer);
}

bool HeartRewardSystem::heartResidenceStands() const
{
    // An active heart is known only by its location, so the cell is looked up again each time; it
    // may be gone or hold another building by now.
    const Terrain* cell = SharedData::getInstance()->ReturnTerrainWithLocation(currentHeartLocation);
    return cell && building::isResidence(cell->getType());
}

void HeartRewardSystem::generateNextHeartTime()
{
    // The first heart of a run takes precedence over the city's first heart, so a new city also
    // waits 3 s for its first one. The longer waits apply from the next choice on.
    if (firstHeartOfRun) {
        firstHeartOfRun = false;
        nextHeartTime = heartTimer + 3.0f;
    } else if (isFirstHeart) {
        nextHeartTime = heartTimer + 5.0f + static_cast<float>(engine::Random::instance().arc4random() % 5);
    } else {
        nextHeartTime = heartTimer + 25.0f + static_cast<float>(engine::Random::instance().arc4random() % 55);
    }
}

bool HeartRewardSystem::checkHeartStatusWithTime(float elapsed)
{
    // The time must be passed, not just reached. With one-second ticks, a time chosen at 1 s is 4
    // s; the tick at 4 s still returns false and the one at 5 s tries to spawn.
    if (nextHeartTime == 0.0f || elapsed <= nextHeartTime) {
        return false;
    }
    if (spawnHeart()) {
        nextHeartTime = 0.0f;
        return true;
    }
    // Only the due time moves. Leaving it non-zero keeps update from choosing a whole new wait, so
    // a city without a working pair is tried again soon.
    nextHeartTime += 3.0f;
    return false;
}

// Row n uses slots 2n-2 and 2n-1: row 1 has slots 0 and 1, row 3 has slots 4 and 5. Once a row is
// remembered, the cell passed in is not looked at, so the memory must be cleared before another
// residence is asked about. The result holds one row at most.
std::vector<int> HeartRewardSystem::checkWhichResidenceRowIsEligible(Terrain* cell)
{
    if (rememberedRow != -1) {
        return {rememberedRow};
    }
    engine::Dictionary* slots = cell ? cell->getHumanSlot() : nullptr;
    std::vector<int> rows;
    for (int row = 1; row <= ROWS_PER_RESIDENCE; ++row) {
        const Human* first = cloneIn(slots, 2 * row - 2);
        const Human* second = cloneIn(slots, 2 * row - 1);
        if (!first || !second) {
            // Rows are taken to fill in order: the first one lacking a clone ends the search, and
            // later rows are not examined.
            break;
        }
        // Profession 0 counts as not working, and one such clone rules out the whole row without
        // ending the search.
        if (first->getProfession() != 0 && second->getProfession() != 0) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return rows;
    }
    // The choice is kept so that later calls for the same heart return the same row rather than a
    // new random one.
    rememberedRow = rows.size() == 1 ? rows.front() : rows[randomBelow(rows.size())];
    return {rememberedRow};
}

Terrain* HeartRewardSystem::getEligibleResidence()
{
    // A row left from the last heart must not vouch for another residence.
    rememberedRow = -1;
    std::vector<Terrain*> candidates;
    for (Terrain* cell : SharedData::getInstance()->residenceCells()) {
        const engine::Dictionary* slots = cell->getHumanSlot();
        // With one clone or none there can be no pair, so the row search is skipped.
        if (!building::isResidence(cell->getType()) || !slots || slots->count() <= 1) {
            continue;
        }
        const bool eligible = !checkWhichResidenceRowIsEligible(cell).empty();
        // The call above has just remembered a row of this cell. Without clearing it, each
        // following cell would be answered with that row and pass as eligible.
        rememberedRow = -1;
        if (eligible) {
            candidates.push_back(cell);
        }
    }
    return candidates.empty() ? nullptr : candidates[randomBelow(candidates.size())];
}

// The location is set before the notification, so an observer can already read where the heart is.
// The row is not chosen here: getEligibleResidence leaves none remembered, and the next
// eligibility call on the cell picks it.
bool HeartRewardSystem::spawnHeart()
{
    Terrain* cell = getEligibleResidence();
    if (!cell) {
        return false;
    }
    currentHeartLocation = cell->getLocation();
    cell->addIconEvent(Terrain::HEART_ICON);
    isFirstHeart = false;
    // Posted while the heart is not yet active: the city screen plays the
    // spawn's sound only then.
    engine::NotificationCenter::getInstance().postNotification("heartSpawned");
    heartActive = true;
    return true;
}

// Looks at the cell under the current heart, so it must run before collectHeart clears the
// location. The flag it raises stays up until collectHeart uses it or setHeartNo clears it; a row
// that doesn't match leaves an earlier flag as it was.
bool HeartRewardSystem::isParentCombo(int row)
{
    if (row < 1 || row > ROWS_PER_RESIDENCE) {
        return false;
    }
    SharedData* state = SharedData::getInstance();
    Terrain* cell = state->ReturnTerrainWithLocation(currentHeartLocation);
    engine::Dictionary* slots = cell ? cell->getHumanSlot() : nullptr;
    const Human* first = cloneIn(slots, 2 * row - 2);
    const Human* second = cloneIn(slots, 2 * row - 1);
    engine::Array* parents = state->getParentNameArray();
    if (!first || !second || !parents) {
        return false;
    }
    const int a = first->getProfession();
    const int b = second->getProfession();
    for (engine::Ref* object : *parents) {
        const auto* pair = engine::dynamicCast<engine::String>(object);
        if (!pair) {
            continue;
        }
        const std::string text = pair->getStdString();
        const std::size_t comma = text.find(',');
        // Both names must be non-empty: "A,B" passes, while ",B", "A," and "A" are skipped. This
        // also keeps the two substr calls below within the text.
        if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size()) {
            // A job without two parents is no one's combo.
            continue;
        }
        // The pair of job numbers comes back as the x and y of a point, hence the casts from float
        // to int.
        const engine::Point jobs = state->Return2JobTypeNumber(text.substr(0, comma), text.substr(comma + 1));
        const int x = static_cast<int>(jobs.x);
        const int y = static_cast<int>(jobs.y);
        if ((a == x && b == y) || (a == y && b == x)) {
            comboPending = true;
            return true;
        }
    }
    return false;
}

void HeartRewardSystem::collectHeart()
{
    // Also called without a heart up, when research fills the last heart of
    // a set: then there is no icon to take down.
    if (heartActive) {
        heartActive = false;
        if (Terrain* cell = SharedData::getInstance()->ReturnTerrainWithLocation(currentHeartLocation)) {
            cell->removeIconEvent(Terrain::HEART_ICON);
        }
        currentHeartLocation = engine::Point(0.0f, 0.0f);
    }
    rememberedRow = -1;
    // The "HeartCollected" event goes with the analytics, which come later.
    heartNo += 1;
    if (comboPending || ALL_GOLDEN_HEARTS) {
        yellowHeart += 1;
        // The shown count is kept apart from yellowHeart because it returns to 0 when the set
        // fills, while yellowHeart must last until checkHeartReward works out the golden chance
        // from it.
        shownComboCount = yellowHeart;
        comboPending = false;
    }
    auto& centre = engine::NotificationCenter::getInstance();
    // With 11 hearts needed at level 0, the eleventh collected fills the set. The comparison is >=
    // because research can lower the size to or below the number already held.
    if (heartNo >= heartSetSize()) {
        _hasReward = true;
        // Posted before heartNo is cleared, while the count is still that of the full set; the
        // counter's update follows after the reset.
        centre.postNotification("runMaxHeartEvent");
        heartNo = 0;
        shownComboCount = 0;
        engine::AudioEngine::getInstance().playEffect("discovery_05.mp3");
    }
    centre.postNotification("updateHeartCounterUI");
}

int HeartRewardSystem::returnHeartUpgradeCost() const
{
    static constexpr int costs[] = {10, 20, 30, 50, 70, 90, 120};
    // Level 0 costs 10 and level 6 costs 120. A level outside the list costs 1 instead of reading
    // past the array.
    return heartLevel >= 0 && heartLevel < static_cast<int>(std::size(costs)) ? costs[heartLevel] : 1;
}

bool HeartRewardSystem::canUpgradeHeart() const
{
    // True up to level 6, which matches the seven costs above: 10 - 6 is 4, but 10 - 7 is 3. At
    // level 7 a set needs 11 - 7 = 4 hearts.
    return 10 - heartLevel > 3;
}

// Every call counts as a delivery and uses up the combo hearts, even when it ends in an adoption
// or a reindeer; those two are never golden. A free animal comes before the winter case. The
// golden flag from the previous delivery is cleared first and then holds until the next call.
int HeartRewardSystem::checkHeartReward()
{
    totalHeartPacket += 1;
    hasGoldenHeartReward = false;
    const int combo = yellowHeart;
    yellowHeart = 0;
    if (hasFreeAnimal) {
        hasFreeAnimal = false;
        return -1;
    }
    if (SharedData::getInstance()->getCurrentSeason() == WINTER) {
        return -2;
    }
    const float roll = percentRoll();
    // The size is a divisor below, so it is held at 1 or more.
    const int size = std::max(heartSetSize(), 1);
    // The golden chance grows with the share of combo hearts, up to 50 percent. With 3 of 11 the
    // limit is about 13.6, so a roll of 12.0 is golden and 20.0 is not. The same roll then picks
    // the entry, so golden deliveries fall on the entries that low rolls reach.
    if (combo > 0 && roll <= static_cast<float>(combo) / static_cast<float>(size) * 50.0f) {
        hasGoldenHeartReward = true;
    }
    return rewardIndexForRoll(roll);
}

// Entries must stand in rising order of "Chance", as the first match wins. With chances of 40, 70
// and 100, a roll of 55.0 passes over the first and returns index 1.
int HeartRewardSystem::rewardIndexForRoll(float roll) const
{
    const int count = static_cast<int>(heartRewardTable->count());
    for (int i = 0; i < count; ++i) {
        const auto* entry = engine::dynamicCast<engine::Dictionary>(heartRewardTable->objectAtIndex(i));
        if (records::tableFloat(entry, "Chance") >= roll) {
            return i;
        }
    }
    // For an empty table this is -1, the same value as the free adoption, so getHeartRewardType
    // reads it as "ADOPT".
    return count - 1;
}

int HeartRewardSystem::animalTierForRoll(float roll) const
{
    // Extra chances in the table are ignored; a sixth could otherwise yield tier 6, beyond the end
    // of tierArrays.
    const int chances = static_cast<int>(std::min<std::size_t>(animalTierChances->count(), TIER_COUNT));
    for (int i = 0; i < chances; ++i) {
        if (records::realValue(animalTierChances->objectAtIndex(i)) >= roll) {
            return i + 1;
        }
    }
    return TIER_COUNT;
}

// The negative indices are the special results of checkHeartReward and have no table entry. An
// index outside the table, or an entry without a text type, gives an empty string.
std::string HeartRewardSystem::getHeartRewardType(int index) const
{
    if (index == -1) {
        return "ADOPT";
    }
    if (index == -2) {
        return "REINDEER";
    }
    const auto* entry = heartEntry(index);
    const auto* type = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("Reward Type")) : nullptr;
    return type ? type->getStdString() : std::string();
}

engine::Dictionary* HeartRewardSystem::heartEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(heartRewardTable->count())) {
        return nullptr;
    }
    return engine::dynamicCast<engine::Dictionary>(heartRewardTable->objectAtIndex(index));
}

int HeartRewardSystem::getCoinReward(int index) const
{
    const ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    const long long level = land ? land->getCurrentUpgradeLevel() : 0;
    // Entry 0 earns 4000 for each land level plus one, the others 20000. At level 2, entry 0 pays
    // its "Coin" plus 12000.
    long long coins = records::tableInt(heartEntry(index), "Coin") + (level + 1) * (index == 0 ? 4000 : 20000);
    if (hasGoldenHeartReward) {
        coins *= 2;
    }
    // The cap comes after the doubling, so a golden reward can't exceed it either: 60000 doubled
    // for entry 0 pays 100000. The sum is kept in long long until it is known to fit an int.
    return static_cast<int>(std::min(coins, index == 0 ? 100000LL : 500000LL));
}

int HeartRewardSystem::getZeniumReward(int index) const
{
    const int zenium = records::tableInt(heartEntry(index), "Zenium");
    return hasGoldenHeartReward ? zenium * 2 : zenium;
}

// The normal table is asked first, so an id present in both gives the normal record.
engine::Dictionary* HeartRewardSystem::animalRecord(int id) const
{
    auto* record = engine::dynamicCast<engine::Dictionary>(animalDict->objectForKey(std::to_string(id)));
    return record ? record : engine::dynamicCast<engine::Dictionary>(mutantAnimalDict->objectForKey(std::to_string(id)));
}

// Reads the golden flag, so it belongs after checkHeartReward for the same delivery. The tier gets
// a roll of its own, separate from the one that chose the reward.
engine::Dictionary* HeartRewardSystem::getAnimalReward()
{
    const int tier = animalTierForRoll(percentRoll());
    // A tier without animals gives the nearest lower one that has some,
    // then the nearest higher.
    int drawn = tier;
    // If tier 3 is drawn but empty, tiers 2 and 1 are tried, then 4 and 5. Passing TIER_COUNT
    // means that every list is empty, which the check below catches before anything is indexed.
    while (drawn >= 1 && tierArrays[drawn - 1]->count() == 0) {
        --drawn;
    }
    if (drawn < 1) {
        drawn = tier;
        while (drawn <= TIER_COUNT && tierArrays[drawn - 1]->count() == 0) {
            ++drawn;
        }
    }
    if (drawn > TIER_COUNT) {
        std::fprintf(stderr, "HeartRewardSystem: %s has no animal of tier 1 to %d: no animal is delivered\n",
                     ANIMAL_TABLE_FILE, TIER_COUNT);
        return nullptr;
    }
    if (drawn != tier) {
        std::fprintf(stderr, "HeartRewardSystem: no animal of tier %d: one of tier %d is delivered\n", tier, drawn);
    }
    engine::Array* list = tierArrays[drawn - 1];
    const int id = integerValue(list->objectAtIndex(randomBelow(list->count())));
    const int gain = hasGoldenHeartReward ? 2 : 1;
    // Must be asked before the quantity is raised, because that call creates the entry and the
    // animal would no longer look new.
    const bool isNew = !animalUnlockDict || !animalUnlockDict->objectForKey(id);
    setAnimalQuantityBy(gain, id);
    totalAnimalFound += gain;
    if (isNew) {
        // A new animal raises its tier's count by one even when two are delivered;
        // totalAnimalFound above grows by the full gain.
        const int found = getCurrentTierUnlock(drawn) + 1;
        tierUnlockDict->setObject(engine::Integer::create(found), drawn);
        if (AchievementSystem* progress = achievements()) {
            progress->checkCondition(tierAchievement(drawn), found);
        }
    }
    return engine::dynamicCast<engine::Dictionary>(animalDict->objectForKey(std::to_string(id)));
}

void HeartRewardSystem::addAnimalWithAchievementCheck(int id)
{
    // An animal no table knows would stand in the collection without a
    // picture or a name.
    if (!animalRecord(id)) {
        std::fprintf(stderr, "HeartRewardSystem: animal %d has no record in %s: not added\n", id, ANIMAL_TABLE_FILE);
        return;
    }
    setAnimalQuantityBy(1, id);
    // The counts are rebuilt from the whole collection, so there is no need to know whether the
    // animal was new. A mutant is in no tier list, so it gets tier 0 below and no achievement
    // check.
    updateTierUnlockAmount();
    const int tier = getAnimalTierFromID(id);
    if (tier == 0) {
        return;
    }
    if (AchievementSystem* progress = achievements()) {
        progress->checkCondition(tierAchievement(tier), getCurrentTierUnlock(tier));
    }
}

bool HeartRewardSystem::isHeartStockMax(int kind) const
{
    if (heartPressAmount > 999) {
        return true;
    }
    switch (kind) {
    case 0: return heartPressAmount > 950;
    case 1: return heartPressAmount > 800;
    case 2: return heartPressAmount > 600;
    default: return false;
    }
}

// Forty taps of 10 reach the daily 400. The day's count and the achievement advance by the full 10
// even when the stockpile is at its cap and can't take them all.
bool HeartRewardSystem::collectDailyHeart()
{
    if (dailyHeartCollected > MAX_HEART_DAILY_COLLECT - 1) {
        return false;
    }
    dailyHeartCollected += HEART_DAILY_PER_TAP;
    gainHeartPress(HEART_DAILY_PER_TAP);
    if (AchievementSystem* progress = achievements()) {
        progress->addHeartStockpileAmountBy(HEART_DAILY_PER_TAP);
    }
    return true;
}

void HeartRewardSystem::setHeartNo(int n)
{
    heartNo = n;
    comboPending = false;
}

void HeartRewardSystem::gainHeartPress(int n)
{
    heartPressAmount = std::min(heartPressAmount + n, HEART_STOCKPILE_MAX);
}

void HeartRewardSystem::spendHeartPress(int)
{
    heartPressAmount = 0;
}

int HeartRewardSystem::dailyHeartLeft()
{
    // The stored count is itself brought down to the maximum, so a larger value set or loaded
    // earlier can't make the remainder negative.
    dailyHeartCollected = std::min(dailyHeartCollected, MAX_HEART_DAILY_COLLECT);
    return MAX_HEART_DAILY_COLLECT - dailyHeartCollected;
}

engine::Array* HeartRewardSystem::getAnimalTierArray(int tier) const
{
    return tier >= 1 && tier <= TIER_COUNT ? tierArrays[tier - 1] : nullptr;
}

int HeartRewardSystem::getAnimalTierCount(int tier) const
{
    return tier >= 1 && tier <= TIER_COUNT ? static_cast<int>(tierArrays[tier - 1]->count()) : 1;
}

int HeartRewardSystem::getAnimalTierFromID(int id) const
{
    for (int tier = 1; tier <= TIER_COUNT; ++tier) {
        for (engine::Ref* object : *tierArrays[tier - 1]) {
            if (integerValue(object) == id) {
                return tier;
            }
        }
    }
    return 0;
}

int HeartRewardSystem::getCurrentTierUnlock(int tier) const
{
    return integerValue(tierUnlockDict->objectForKey(tier));
}

void HeartRewardSystem::updateTierUnlockAmount()
{
    // Emptied first because the loop adds one per animal to whatever is there. A collection not
    // keyed by integers leaves every count at 0.
    tierUnlockDict->removeAllObjects();
    if (!animalUnlockDict || animalUnlockDict->getKeyType() != engine::Dictionary::KeyType::Int) {
        return;
    }
    for (const auto& element : *animalUnlockDict) {
        // The integer id is turned into text to match the catalogue's keys. Only normal animals
        // are looked up, so mutants add to no tier.
        const auto* record =
            engine::dynamicCast<engine::Dictionary>(animalDict->objectForKey(std::to_string(element.intKey)));
        if (!record) {
            continue;
        }
        const int tier = records::tableInt(record, "Tier");
        tierUnlockDict->setObject(engine::Integer::create(getCurrentTierUnlock(tier) + 1), tier);
    }
}

void HeartRewardSystem::setAnimalUnlockDict(engine::Dictionary* value)
{
    // The tier counts are not touched here; after replacing the collection, updateTierUnlockAmount
    // brings them in line.
    engine::assignRetained(animalUnlockDict, value);
}

int HeartRewardSystem::getAnimalQuantity() const
{
    int total = 0;
    if (animalUnlockDict) {
        for (const auto& element : *animalUnlockDict) {
            total += integerValue(element.object);
        }
    }
    return total;
}

int HeartRewardSystem::animalUnlockDictCount() const
{
    return animalUnlockDict ? static_cast<int>(animalUnlockDict->count()) : 0;
}

void HeartRewardSystem::setAnimalQuantityBy(int delta, int id)
{
    if (!animalUnlockDict) {
        setAnimalUnlockDict(engine::Dictionary::create());
    }
    // No count drops below 0: what is taken beyond what is held is not taken.
    const long long wanted = static_cast<long long>(integerValue(animalUnlockDict->objectForKey(id))) + delta;
    if (wanted < 0) {
        std::fprintf(stderr, "HeartRewardSystem: animal %d would drop to %lld; kept at 0\n", id, wanted);
    }
    const long long kept = std::clamp<long long>(wanted, 0, std::numeric_limits<int>::max());
    animalUnlockDict->setObject(engine::Integer::create(static_cast<int>(kept)), id);
}

void HeartRewardSystem::unlockAnimal(int id)
{
    if (!animalUnlockDict) {
        setAnimalUnlockDict(engine::Dictionary::create());
    }
    // Sets the quantity to 1 rather than adding to it, whatever was held before.
    animalUnlockDict->setObject(engine::Integer::create(1), id);
}

void HeartRewardSystem::removeAnimalFromUnlockDict(int id)
{
    if (animalUnlockDict) {
        animalUnlockDict->removeObjectForKey(id);
    }
}

void HeartRewardSystem::clearAnimals()
{
    if (animalUnlockDict) {
        animalUnlockDict->removeAllObjects();
    }
}

engine::Color3B HeartRewardSystem::getTierColor(int tier)
{
    switch (tier) {
    case 1: return engine::Color3B(0, 246, 255);
    case 2: return engine::Color3B(255, 246, 0);
    case 3: return engine::Color3B(192, 255, 0);
    case 4: return engine::Color3B(255, 0, 115);
    default: return engine::Color3B(255, 156, 0);
    }
}

std::string HeartRewardSystem::getAnimalIDFromDispName(const std::string& name) const
{
    // Ids are tried by number, as many as the table has records, so they must run without gaps
    // from firstId. A mutant table of 20 records is searched from 81 to 100.
    auto search = [&](engine::Dictionary* animals, int firstId) -> std::string {
        const int count = static_cast<int>(animals->count());
        for (int id = firstId; id < firstId + count; ++id) {
            const auto* record = engine::dynamicCast<engine::Dictionary>(animals->objectForKey(std::to_string(id)));
            const auto* display = record ? engine::dynamicCast<engine::String>(record->objectForKey("Display Name")) : nullptr;
            // Comparing lengths first skips most records cheaply and keeps an empty display name
            // from matching an empty search.
            if (!display || display->length() == 0 || display->length() != name.size()) {
                continue;
            }
            if (strcasecmp(display->getCString(), name.c_str()) == 0) {
                const auto* idText = engine::dynamicCast<engine::String>(record->objectForKey("ID"));
                return idText ? idText->getStdString() : std::to_string(id);
            }
        }
        return std::string();
    };
    std::string found = search(animalDict, 1);
    if (found.empty()) {
        found = search(mutantAnimalDict, 81);
    }
    return found.empty() ? "-1" : found;
}

void HeartRewardSystem::setHeartScalingParams()
{
    // The entries are numbered from 1: with no heart collected yet, entry "1" is read. A "Scale"
    // of 2.7 becomes 2.
    const auto* entry = engine::dynamicCast<engine::Dictionary>(heartScaleDict->objectForKey(std::to_string(heartNo + 1)));
    heartScale = std::floor(records::tableFloat(entry, "Scale"));
}

std::string HeartRewardSystem::getRandomReleaseText() const
{
    // Returning here also keeps the count from being 0 as the divisor below.
    if (releaseTexts->count() == 0) {
        return std::string();
    }
    const auto pick = engine::Random::instance().arc4random() % static_cast<std::uint32_t>(releaseTexts->count());
    const auto* text = engine::dynamicCast<engine::String>(releaseTexts->objectAtIndex(pick));
    return text ? text->getStdString() : std::string();
}

// Every key is required, and read in this order.
struct HeartRewardSystem::SavedTable {
    // Stands right after the collection in the table because it counts what that field has just
    // loaded.
    static void countTierUnlocks(HeartRewardSystem& hearts, const PlistDictionary&) { hearts.updateTierUnlockAmount(); }
    // A total of 0 is recounted from the collection.
    static int zeroIsRecounted(const HeartRewardSystem& hearts, int total)
    {
        // This relies on the collection having been read earlier, which the order of the table
        // ensures.
        return total == 0 ? hearts.getAnimalQuantity() : total;
    }

    // One table serves writing, reading and the list of fields, so the three can't disagree on
    // keys or order. It is built on the first call and then shared. heartNo is loaded through
    // setHeartNo, so loading also clears a pending combo.
    static const auto& get()
    {
        using saved::field;
        using H = HeartRewardSystem;
        static const auto table = saved::table<H>(
            field<&H::animalUnlockDict, saved::IntKeyMap>(ANIMALUNLOCKDICT_KEY),
            saved::step(countTierUnlocks),
            field<&H::unlocked>(UNLOCKED_KEY),
            field<&H::heartLevel>(HEARTLEVEL_KEY),
            saved::accessed<H, saved::Int>(
                HEARTNO_KEY, [](const H& hearts) { return hearts.heartNo; },
                [](H& hearts, int heartNo) { hearts.setHeartNo(heartNo); }),
            // The combo shown starts at the saved one.
            saved::accessed<H, saved::Int>(
                YELLOWHEART_KEY, [](const H& hearts) { return hearts.yellowHeart; },
                [](H& hearts, int yellow) {
                    hearts.yellowHeart = yellow;
                    hearts.shownComboCount = yellow;
                }),
            field<&H::isFirstHeart>(ISFIRSTHEART_KEY),
            field<&H::_hasReward>(HASREWARD_KEY),
            field<&H::totalAnimalFound>(TOTALANIMALFOUND_KEY).repairedBy(zeroIsRecounted),
            field<&H::totalHeartPacket>(TOTALHEARTPACKET_KEY),
            field<&H::heartPressAmount>(HEARTPRESSAMOUNT_KEY),
            field<&H::dailyHeartCollected>(DAILYHEARTCOLLECTED_KEY),
            field<&H::haveNewAnimal>(HAVENEWANIMAL_KEY),
            field<&H::hasFreeAnimal>(HASFREEANIMAL_KEY));
        return table;
    }
};

PlistDictionary HeartRewardSystem::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> HeartRewardSystem::savedFields()
{
    return SavedTable::get().fields();
}

void HeartRewardSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

// Defined here because SavedTable is complete only in this source file. acceptVisitor leads to it,
// and it fills the object from the deserializer's current map.
void Deserializer::visit(HeartRewardSystem* hearts)
{
    HeartRewardSystem::SavedTable::get().read(*hearts, objectMap);
}
