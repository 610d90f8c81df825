#include "progression/SpinRewardSystem.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"

namespace {

engine::Array* listOf(engine::Dictionary* table, const char* key)
{
    auto* array = table ? engine::dynamicCast<engine::Array>(table->objectForKey(key)) : nullptr;
    return array ? array : engine::Array::create();
}

} // namespace

SpinRewardSystem* SpinRewardSystem::create()
{
    auto* spins = new SpinRewardSystem();
    if (!spins->init()) {
        delete spins;
        return nullptr;
    }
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
    arcadeReward = false;
    activeArcadeRewardIndex = -1;
    activeCasinoRewardIndex = 0;
    giftReward = false;
    activeGiftRewardIndex = -1;
    spinType = 0;
    regularSpinTime = 0;
    engine::assignRetained(arcadeList, listOf(table, "ArcadeReward"));
    engine::assignRetained(casinoList, listOf(table, "CasinoReward"));
    engine::assignRetained(giftList1, listOf(table, "GiftReward1"));
    engine::assignRetained(giftList2, listOf(table, "GiftReward2"));
    return true;
}

void SpinRewardSystem::activeCasinoRewardIndexDone()
{
    activeCasinoRewardIndex = -1;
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
    if (regularSpinTime > 0) {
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
        const double waited = regularSpinTime + seconds;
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
