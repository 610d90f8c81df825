/*
 * Rolls the prizes of the arcade, casino and gift wheels against lists of chances and remembers
 * which prize waits to be paid. A collect call draws a roll, walks one list and stores the index
 * of the record it stops on; the matching PrizeDict getter turns that index back into its record,
 * and the matching Done call clears it. The flags, indexes and timer are saved but the lists are
 * not, so a saved index means a row of the table as it is next loaded: reordering rows changes
 * what a waiting prize is.
 */
#include "progression/SpinRewardSystem.h"

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* WIN_SOUND = "discovery_05.mp3";

// An index of -1, the mark for no prize, gives null here, as does a row past the end or one that
// is not a dictionary.
engine::Dictionary* recordAt(engine::Array* list, int i)
{
    if (!list || i < 0 || static_cast<unsigned>(i) >= list->count()) {
        return nullptr;
    }
    return engine::dynamicCast<engine::Dictionary>(list->objectAtIndex(static_cast<unsigned>(i)));
}

// A wheel's list as the table gives it. A missing list, or one whose chances
// do not add up to 100, is logged: a missing wheel pays nothing, and a short
// one gives what is left to its last record (the roll's own rule).
engine::Array* listOf(engine::Dictionary* table, const char* key, bool ratios)
{
    auto* array = engine::dynamicCast<engine::Array>(table->objectForKey(key));
    if (!array || array->count() == 0) {
        std::fprintf(stderr, "SpinRewardSystem: %s has no \"%s\" prizes: that wheel pays nothing\n",
                     SpinRewardSystem::TABLE_FILE, key);
        // An empty list in place of null lets the rolls and getters run unchanged. It is not
        // retained here; initWithTable does that.
        return engine::Array::create();
    }
    double total = 0.0;
    for (unsigned i = 0; i < array->count(); ++i) {
        auto* record = engine::dynamicCast<engine::Dictionary>(array->objectAtIndex(i));
        bool readable = true;
        // A casino chance is a text such as "1:4", which counts 25 here; the other wheels hold the
        // percent itself. Only the ratio branch can clear readable.
        total += ratios ? SpinRewardSystem::ratioPercent(record ? record->objectForKey("Chance") : nullptr, &readable)
                        : records::tableFloat(record, "Chance");
        if (!readable) {
            std::fprintf(stderr, "SpinRewardSystem: %s \"%s\" row %u has no \"a:b\" chance: it counts 0\n",
                         SpinRewardSystem::TABLE_FILE, key, i + 1);
        }
    }
    // The margin allows for rounding, as in three chances of 1:3. The list is returned as it
    // stands either way.
    if (std::fabs(total - 100.0) > 0.01) {
        std::fprintf(stderr, "SpinRewardSystem: %s \"%s\" chances add up to %g, not 100: %s\n",
                     SpinRewardSystem::TABLE_FILE, key, total,
                     total < 100.0 ? "the last prize takes the rest" : "the prizes past 100 are rarer");
    }
    return array;
}

} // namespace

SpinRewardSystem* SpinRewardSystem::create()
{
    auto* spins = new SpinRewardSystem();
    if (!spins->init()) {
        delete spins;
        return nullptr;
    }
    // Autoreleased, so a caller that keeps the object must retain it.
    spins->autorelease();
    return spins;
}

SpinRewardSystem* SpinRewardSystem::createWithTable(engine::Dictionary* table)
{
    auto* spins = new SpinRewardSystem();
    if (!spins->initWithTable(table)) {
        delete spins;
        return nullptr;
    }
    spins->autorelease();
    return spins;
}

SpinRewardSystem::~SpinRewardSystem()
{
    // Gives up the references taken in initWithTable.
    for (engine::Array** list : {&arcadeList, &casinoList, &giftList1, &giftList2}) {
        engine::assignRetained(*list, static_cast<engine::Array*>(nullptr));
    }
}

bool SpinRewardSystem::init()
{
    return initWithTable(records::readTable(TABLE_FILE));
}

bool SpinRewardSystem::initWithTable(engine::Dictionary* table)
{
    if (!table) {
        std::fprintf(stderr, "SpinRewardSystem: no %s: the wheels pay nothing\n", TABLE_FILE);
        // With an empty table each listOf call below logs its own wheel and returns an empty list,
        // so the four list fields are not null after this.
        table = engine::Dictionary::create();
    }
    arcadeReward = false;
    activeArcadeRewardIndex = -1;
    // Starts at 0, unlike the other two indexes: whether a casino prize waits is told by spinType,
    // not by this index.
    activeCasinoRewardIndex = 0;
    giftReward = false;
    activeGiftRewardIndex = -1;
    spinType = 0;
    regularSpinTime = 0;
    engine::assignRetained(arcadeList, listOf(table, "ArcadeReward", false));
    engine::assignRetained(casinoList, listOf(table, "CasinoReward", true));
    engine::assignRetained(giftList1, listOf(table, "GiftReward1", false));
    engine::assignRetained(giftList2, listOf(table, "GiftReward2", false));
    return true;
}

float SpinRewardSystem::percentRoll()
{
    // The remainder runs from 0 to 1000, so both ends can come up: 457 gives 45.7 and 1000 gives
    // 100.0.
    return static_cast<float>(engine::Random::instance().arc4random() % 1001) / 10.0f;
}

int SpinRewardSystem::pickByPercent(engine::Array* list, float roll)
{
    int index = -1;
    float sum = 0.0f;
    const int count = list ? static_cast<int>(list->count()) : 0;
    for (int i = 0; i < count; ++i) {
        index = i;
        // With chances 50, 30 and 20, a roll of 65.0 passes the sum 50 and stops at 80, giving
        // index 1; a roll of exactly 50.0 still belongs to index 0.
        sum += records::tableFloat(recordAt(list, i), "Chance");
        if (roll <= sum) {
            break;
        }
    }
    return index;
}

// "3:8" gives 37.5. Both sides must be numbers up to their last character and the second must not
// be zero, or the result is 0 and readable is set to false.
double SpinRewardSystem::ratioPercent(engine::Ref* chance, bool* readable)
{
    auto* text = engine::dynamicCast<engine::String>(chance);
    const std::string value = text ? text->getCString() : "";
    const auto colon = value.find(':');
    char* end = nullptr;
    double a = 0.0;
    double b = 0.0;
    bool ok = colon != std::string::npos;
    if (ok) {
        const std::string first = value.substr(0, colon);
        const std::string second = value.substr(colon + 1);
        a = std::strtod(first.c_str(), &end);
        // strtod leaves end at the first character it did not use: at the start there was no
        // number, before the terminator there is trailing text. This test must come before the
        // next strtod, which reuses end.
        ok = end != first.c_str() && *end == '\0';
        b = std::strtod(second.c_str(), &end);
        ok = ok && end != second.c_str() && *end == '\0' && b != 0.0;
    }
    if (readable) {
        *readable = ok;
    }
    return ok ? a / b * 100.0 : 0.0;
}

int SpinRewardSystem::pickByRatio(engine::Array* list, float roll)
{
    int index = -1;
    float sum = 0.0f;
    const int count = list ? static_cast<int>(list->count()) : 0;
    for (int i = 0; i < count; ++i) {
        index = i;
        engine::Dictionary* record = recordAt(list, i);
        // An unreadable chance adds 0, so the walk can stop on it only as the last record, or as
        // the first one on a roll of 0.0.
        sum += static_cast<float>(ratioPercent(record ? record->objectForKey("Chance") : nullptr));
        if (roll <= sum) {
            break;
        }
    }
    return index;
}

bool SpinRewardSystem::collectArcadeSpinReward()
{
    const int index = pickByPercent(arcadeList, percentRoll());
    if (index < 0) {
        // Leaving before any field changes keeps a prize that is already waiting.
        return false;
    }
    engine::AudioEngine::getInstance().playEffect(WIN_SOUND);
    arcadeReward = true;
    activeArcadeRewardIndex = index;
    return true;
}

// Only the index is stored, not the list it came from, so the caller must pass the same list
// number to getGiftPrizeDict to find the prize again.
bool SpinRewardSystem::collectGiftSpinReward(int list)
{
    const int index = pickByPercent(getGiftRewardArray(list), percentRoll());
    if (index < 0) {
        return false;
    }
    engine::AudioEngine::getInstance().playEffect(WIN_SOUND);
    giftReward = true;
    activeGiftRewardIndex = index;
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    defaults.setIntegerForKey("shouldGiftState", -1);
    defaults.flush();
    return true;
}

// Stores the index alone: hasCasinoReward stays false until setSpinType is given a value above 0,
// and no sound is played here.
bool SpinRewardSystem::collectCasinoSpinReward()
{
    const int index = pickByRatio(casinoList, percentRoll());
    if (index < 0) {
        return false;
    }
    activeCasinoRewardIndex = index;
    return true;
}

// Prize 5 at a cost of 10,000,000 gives 500,000; at 1,000,000 it would give 50,000 and is raised
// to the minimum. The share is narrowed to float before the multiplication, so computing it in
// double can shift large payouts by some coins.
long long SpinRewardSystem::giftCoins(int prize, double nextUpgradeCost)
{
    const float share = static_cast<float>(prize * 0.01);
    const double coins = std::floor(static_cast<double>(share) * nextUpgradeCost);
    return coins < static_cast<double>(GIFT_COINS_MINIMUM) ? GIFT_COINS_MINIMUM : static_cast<long long>(coins);
}

engine::Dictionary* SpinRewardSystem::getArcadePrizeDict(int i) const
{
    return recordAt(arcadeList, i);
}

engine::Dictionary* SpinRewardSystem::getCasinoPrizeDict(int i) const
{
    return recordAt(casinoList, i);
}

engine::Dictionary* SpinRewardSystem::getGiftPrizeDict(int i, int list) const
{
    return recordAt(getGiftRewardArray(list), i);
}

void SpinRewardSystem::activeCasinoRewardIndexDone()
{
    activeCasinoRewardIndex = -1;
    // Zero makes hasCasinoReward false; the index alone would not.
    spinType = 0;
}

void SpinRewardSystem::activeArcadeRewardIndexDone()
{
    activeArcadeRewardIndex = -1;
    arcadeReward = false;
}

void SpinRewardSystem::activeGiftRewardIndexDone()
{
    activeGiftRewardIndex = -1;
    giftReward = false;
}

void SpinRewardSystem::timeTick(float dt)
{
    // 0 means no wait is running, so the timer stays there until addRegularSpinTimeBy starts it.
    if (regularSpinTime > 0) {
        // The sum is cut to whole seconds: 100 with a dt of 1.5 becomes 101. A count of exactly
        // 14400 still waits; 14401 resets to 0.
        regularSpinTime = static_cast<int>(regularSpinTime + dt);
        if (regularSpinTime > REGULAR_SPIN_WAIT) {
            regularSpinTime = 0;
        }
    }
}

void SpinRewardSystem::minusOfflineTiming(double seconds)
{
    if (regularSpinTime > 0 && seconds > 0.0) {
        // Past the wait is past it, however long the game was closed.
        const double waited = std::floor(regularSpinTime + seconds);
        // Capping at one past the wait keeps a very long absence within int and is still enough
        // for the reset: 10000 with 5000 seconds away becomes 14401, which the timeTick below
        // turns into 0.
        regularSpinTime = waited > REGULAR_SPIN_WAIT ? REGULAR_SPIN_WAIT + 1 : static_cast<int>(waited);
    }
    timeTick(0.0f);
}

// Every key is optional: an absent flag reads false and an absent number 0.
struct SpinRewardSystem::SavedTable {
    static const auto& get()
    {
        using saved::field;
        using S = SpinRewardSystem;
        // Saving, loading and the field listing share this one table, so a field added here joins
        // all three. An absent index reads as 0, the first row, so the flags and spinType must be
        // used to tell whether a prize waits.
        static const auto table = saved::table<S>(
            field<&S::giftReward>(HASGIFTREWARD_KEY).whenSet().orAbsent(false),
            field<&S::arcadeReward>(HASARCADEREWARD_KEY).whenSet().orAbsent(false),
            field<&S::activeArcadeRewardIndex>(ACTIVEREWARDINDEX_KEY).orAbsent(0),
            field<&S::activeGiftRewardIndex>(ACTIVEGIFTREWARDINDEX_KEY).orAbsent(0),
            field<&S::activeCasinoRewardIndex>(ACTIVECASINOREWARDINDEX_KEY).orAbsent(0),
            field<&S::spinType>(SPINTYPE_KEY).orAbsent(0),
            field<&S::regularSpinTime>(REGULARSPINTIME_KEY).orAbsent(0));
        return table;
    }
};

PlistDictionary SpinRewardSystem::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> SpinRewardSystem::savedFields()
{
    return SavedTable::get().fields();
}

void SpinRewardSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(SpinRewardSystem* spins)
{
    SpinRewardSystem::SavedTable::get().read(*spins, objectMap);
}
