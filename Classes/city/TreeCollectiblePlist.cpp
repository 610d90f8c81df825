/*
 * Rolls the tree rewards from a table and runs the clocks around them: the daily harvest window,
 * the doubled Zenium cap and four timed events. The window and the cap count down, while the
 * events count up from 1 to a length, so a stored time above 0 marks a cap or event as running.
 * After a load, the saved times are read into an initialised object, then minusOfflineTiming
 * applies the time away and rebuilds the flags, and treeRewardTimeTick ends whatever has run out.
 * That order matters, because the flags are not among the saved fields.
 */
#include "city/TreeCollectiblePlist.h"

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "city/ExpandTerrainPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

TreeCollectiblePlist* TreeCollectiblePlist::create()
{
    auto* trees = new TreeCollectiblePlist();
    if (!trees->init()) {
        delete trees;
        return nullptr;
    }
    trees->autorelease();
    return trees;
}

TreeCollectiblePlist* TreeCollectiblePlist::createWithTable(engine::Dictionary* table)
{
    auto* trees = new TreeCollectiblePlist();
    if (!trees->initWithTable(table)) {
        delete trees;
        return nullptr;
    }
    trees->autorelease();
    return trees;
}

TreeCollectiblePlist::~TreeCollectiblePlist()
{
    engine::assignRetained(treeTable, static_cast<engine::Array*>(nullptr));
}

bool TreeCollectiblePlist::init()
{
    return initWithTable(records::readTable(TABLE_FILE));
}

bool TreeCollectiblePlist::initWithTable(engine::Dictionary* table)
{
    engine::Array* rows = table ? engine::dynamicCast<engine::Array>(table->objectForKey("Tree")) : nullptr;
    // A missing table or "Tree" list becomes an empty array, so checkTreeReward can count the rows
    // without a null check.
    engine::assignRetained(treeTable, rows ? rows : engine::Array::create());
    treeRollChance = records::tableInt(table, "TreeRollChance");
    totalZeniumLimit = records::tableInt(table, "TotalZeniumLimit");
    // Keeps the undoubled limit, which the tick puts back when the cap event ends.
    baseZeniumLimit = totalZeniumLimit;
    // A wait is never negative, and the exclusive bound of the longest one
    // must not run past the largest int.
    const int longest = std::max(0, records::tableInt(table, "TreeMaxTime"));
    // The added 1 lets the longest wait itself be drawn: times 10 and 20 give the bound 21, a span
    // of 11 and waits from 10 to 20.
    treeMaxTime = longest < std::numeric_limits<int>::max() ? longest + 1 : longest;
    treeMinTime = std::max(0, records::tableInt(table, "TreeMinTime"));
    treeRewardLifetime = records::tableFloat(table, "TreeRewardLifetime") * 60.0f;
    setTotalTimeLimit();
    firstRewardPending = true;
    doomTime = 0.0f;
    return true;
}

// Starts a window that lasts until the next local midnight; used for a fresh table and again when
// the tick finds the window run out.
void TreeCollectiblePlist::setTotalTimeLimit()
{
    totalTimeLimit = static_cast<float>(engine::Clock::instance().secondsToLocalMidnight());
}

namespace {

// The id tells listeners which event is over: 1 is the Zenium cap, 2 to 5 are the events listed in
// treeRewardTimeTick.
void postEventEnded(int eventId)
{
    engine::Dictionary* payload = engine::Dictionary::create();
    payload->setObject(engine::Integer::create(eventId), "eventID");
    engine::NotificationCenter::getInstance().postNotification("removeSpecialEventIcon", payload);
}

// A roll from 0.0 to 100.0 in steps of 0.1.
float percentRoll()
{
    return static_cast<float>((engine::Random::instance().arc4random() % 1001) / 10.0);
}

} // namespace

// The first call after initialisation returns 4 whatever the table says; later calls draw from the
// table's range.
int TreeCollectiblePlist::getTreeRewardTime()
{
    if (firstRewardPending) {
        firstRewardPending = false;
        return 4;
    }
    // A table whose longest wait is below its shortest gives the shortest.
    if (treeMaxTime <= treeMinTime) {
        return treeMinTime;
    }
    // The check above keeps span at 1 or more, so the modulo never divides by zero.
    const auto span = static_cast<std::uint32_t>(treeMaxTime - treeMinTime);
    return treeMinTime + static_cast<int>(engine::Random::instance().arc4random() % span);
}

// The roll is a whole number from 0 to 100, both included, and a roll equal to the chance wins.
bool TreeCollectiblePlist::isRollSuccess() const
{
    return static_cast<int>(engine::Random::instance().arc4random() % 101) <= treeRollChance;
}

// Takes the first row whose Chance reaches the roll, so the values work as rising upper bounds,
// not separate shares. With 50, 80 and 100, a roll of 63.4 passes row 0 and picks row 1. A roll
// above them all falls to the last row, and an empty table gives -1.
int TreeCollectiblePlist::checkTreeReward() const
{
    const int rows = static_cast<int>(treeTable->count());
    if (rows == 0) {
        return -1;
    }
    const float roll = percentRoll();
    for (int row = 0; row < rows; ++row) {
        const auto* entry = engine::dynamicCast<engine::Dictionary>(treeTable->objectAtIndex(row));
        if (records::tableFloat(entry, "Chance") >= roll) {
            return row;
        }
    }
    return rows - 1;
}

int TreeCollectiblePlist::getTreeRewardCoin(int row) const
{
    // The -1 that checkTreeReward gives for an empty table must not reach objectAtIndex.
    const auto* entry = row >= 0 ? engine::dynamicCast<engine::Dictionary>(treeTable->objectAtIndex(row)) : nullptr;
    // The Zenium leak doubles coins as well as Zenium.
    return records::tableInt(entry, "Coin") * (zeniumLeakActive ? 2 : 1);
}

int TreeCollectiblePlist::getTreeRewardZenium(int row) const
{
    const auto* entry = row >= 0 ? engine::dynamicCast<engine::Dictionary>(treeTable->objectAtIndex(row)) : nullptr;
    return records::tableInt(entry, "Zenium") * (zeniumLeakActive ? 2 : 1);
}

// Doubles the limit until midnight: a base of 50 becomes 100, and the tick sets it back to 50 when
// the countdown reaches 0.
void TreeCollectiblePlist::increaseZeniumCap()
{
    increaseZeniumCapTime = static_cast<float>(SharedData::getTimeToMidnightDiff());
    zeniumCapActive = true;
    totalZeniumLimit *= 2;
}

void TreeCollectiblePlist::treeRewardTimeTick(float dt)
{
    totalTimeLimit -= dt;
    if (totalTimeLimit <= 0.0f) {
        setTotalTimeLimit();
        // Goes back to 0 together with the new window, so the count covers one window at a time.
        zeniumRewardLimit = 0;
    }
    if (zeniumCapActive) {
        increaseZeniumCapTime -= dt;
        if (increaseZeniumCapTime <= 0.0f) {
            zeniumCapActive = false;
            totalZeniumLimit = baseZeniumLimit;
            postEventEnded(1);
        }
    }
    // Elapsed time, length, flag and event id of the four timed events.
    struct Event {
        float& elapsed;
        float& length;
        bool& active;
        int id;
    };
    // Each Event is a copy, but its members are references, so the writes in the loop reach the
    // object's own fields.
    for (Event event : {Event{zeniumLeakTime, zeniumLeakTimeLimit, zeniumLeakActive, 2},
                        Event{growthBubbleTime, growthBubbleTimeLimit, growthBubbleActive, 3},
                        Event{highSpiritTime, highSpiritTimeLimit, highSpiritActive, 4},
                        Event{fireworkTime, fireworkTimeLimit, fireworkActive, 5}}) {
        if (!event.active) {
            continue;
        }
        event.elapsed += dt;
        // An event ends once its time passes its length, not on reaching it. One minute gives
        // length 60 and a start of 1, so with one-second ticks the 60th makes 61 and ends it.
        if (event.elapsed <= event.length) {
            continue;
        }
        event.active = false;
        // Zero means not running; a time left above it would make minusOfflineTiming start the
        // event again after a load.
        event.elapsed = 0.0f;
        event.length = 0.0f;
        if (event.id == 4) {
            if (ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist()) {
                // High spirit also holds a bonus on the land, which has to be withdrawn along with
                // the timer.
                land->activateHighSpirit(false);
            }
            engine::NotificationCenter::getInstance().postNotification("updateSpiritWatchDisplay");
        }
        postEventEnded(event.id);
    }
    doomTime += 1.0f;
}

void TreeCollectiblePlist::minusOfflineTiming(double seconds)
{
    // A clock set back must not wind the timers back.
    if (seconds < 0.0) {
        seconds = 0.0;
    }
    if (increaseZeniumCapTime > 0.0f) {
        // Time left above 0 shows the cap event was running, so its flag and doubling are rebuilt
        // on the table's limit. The result may go below 0: 600 left and 900 away gives -300, and
        // the closing tick then restores the base limit and posts event 1.
        increaseZeniumCapTime = static_cast<float>(increaseZeniumCapTime - seconds);
        zeniumCapActive = true;
        totalZeniumLimit *= 2;
    }
    // A window already at 0 is left alone; the closing tick starts a new one.
    if (totalTimeLimit > 0.0f) {
        totalTimeLimit = static_cast<float>(totalTimeLimit - seconds);
    }
    // The spirit bonus is not saved with the land: a high spirit still
    // running gives it back (and the tick below takes it again should the
    // event have run out while the game was closed).
    const bool highSpiritWasActive = highSpiritActive;
    for (auto [elapsed, active] : {std::pair<float*, bool*>{&zeniumLeakTime, &zeniumLeakActive},
                                   std::pair<float*, bool*>{&growthBubbleTime, &growthBubbleActive},
                                   std::pair<float*, bool*>{&highSpiritTime, &highSpiritActive},
                                   std::pair<float*, bool*>{&fireworkTime, &fireworkActive}}) {
        // Time away is added because these count up; an event at 0 was not running and stays off.
        if (*elapsed > 0.0f) {
            *elapsed = static_cast<float>(*elapsed + seconds);
            *active = true;
        }
    }
    // Given just when this call turned the flag on, so a bonus already in force is not applied a
    // second time.
    if (highSpiritActive && !highSpiritWasActive) {
        if (ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist()) {
            land->activateHighSpirit(true);
        }
    }
    // The season is left as it is during a visit. Otherwise 4 needs no entry 311 in jobsUnlockDic,
    // at least 50 jobs found, and either month 12 or the winter event; anything else sets 3.
    if (!engine::UserDefault::getInstance().getBoolForKey("isVisiting")) {
        SharedData* state = SharedData::getInstance();
        const bool job312Found = state->jobsUnlockDic && state->jobsUnlockDic->objectForKey(311);
        const bool winter = !job312Found && state->getJobsFound() >= 50 &&
                            (SharedData::isCurrentMonth(12) || state->getHaveWinterEvent());
        state->setCurrentSeason(winter ? 4 : 3);
    }
    // A tick of no length settles what ran out while away: it renews the window, ends the cap and
    // events, and posts their ids.
    treeRewardTimeTick(0.0f);
}

void TreeCollectiblePlist::activateZeniumLeak(int minutes)
{
    zeniumLeakTimeLimit = minutes * 60.0f;
    // Starts at 1 rather than 0, since minusOfflineTiming reads 0 as not running. Calling again
    // during a leak restarts it with the new length.
    zeniumLeakTime = 1.0f;
    zeniumLeakActive = true;
}

void TreeCollectiblePlist::activateGrowthBubble(int minutes)
{
    growthBubbleTimeLimit = minutes * 60.0f;
    growthBubbleTime = 1.0f;
    growthBubbleActive = true;
}

// Sets the timer alone; the land's bonus is not switched on here.
void TreeCollectiblePlist::activateHighSpirit(int minutes)
{
    highSpiritTimeLimit = minutes * 60.0f;
    highSpiritTime = 1.0f;
    highSpiritActive = true;
}

void TreeCollectiblePlist::activateFirework(int minutes)
{
    fireworkTimeLimit = minutes * 60.0f;
    fireworkTime = 1.0f;
    fireworkActive = true;
}

// Every key is optional. The active flags and today's limit are settled by
// the load catch-up (minusOfflineTiming), not here.
struct TreeCollectiblePlist::SavedTable {
    static const auto& get()
    {
        using saved::field;
        using T = TreeCollectiblePlist;
        // Built on the first call and then shared by toMap, savedFields and the Deserializer, so
        // saving and loading work from one list of fields.
        static const auto table = saved::table<T>(
            field<&T::totalTimeLimit>(TOTALTIMELIMIT_KEY).orAbsent(0.0f),
            field<&T::zeniumRewardLimit>(ZENIUMREWARDLIMIT_KEY).orAbsent(0),
            field<&T::increaseZeniumCapTime>(INCREASEZENIUMCAPTIME_KEY).orAbsent(0.0f),
            field<&T::zeniumLeakTime>(ZENIUMLEAKTIME_KEY).orAbsent(0.0f),
            field<&T::zeniumLeakTimeLimit>(ZENIUMLEAKTIMELIMIT_KEY).orAbsent(0.0f),
            field<&T::growthBubbleTime>(GROWTHBUBBLETIME_KEY).orAbsent(0.0f),
            field<&T::growthBubbleTimeLimit>(GROWTHBUBBLETIMELIMIT_KEY).orAbsent(0.0f),
            field<&T::highSpiritTime>(HIGHSPIRITTIME_KEY).orAbsent(0.0f),
            field<&T::highSpiritTimeLimit>(HIGHSPIRITTIMELIMIT_KEY).orAbsent(0.0f),
            field<&T::fireworkTime>(FIREWORKTIME_KEY).orAbsent(0.0f),
            field<&T::fireworkTimeLimit>(FIREWORKTIMELIMIT_KEY).orAbsent(0.0f),
            // Read when a save holds it; the black market's time is not written.
            field<&T::blackMarketTime>(BLACKMARKETTIME_KEY).readOnly().orAbsent(0.0f));
        return table;
    }
};

PlistDictionary TreeCollectiblePlist::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> TreeCollectiblePlist::savedFields()
{
    return SavedTable::get().fields();
}

void TreeCollectiblePlist::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

// Fills in the saved fields of an existing object; the reward rows, chances and waits stay as
// initWithTable set them.
void Deserializer::visit(TreeCollectiblePlist* trees)
{
    TreeCollectiblePlist::SavedTable::get().read(*trees, objectMap);
}
