#include "progression/MissionSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/Utilities.h"

namespace {

// The text under `key` of a catalogue record; empty when missing.
std::string recordText(const engine::Dictionary* record, const char* key)
{
    const auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

} // namespace

MissionSystem* MissionSystem::create()
{
    auto* missions = new MissionSystem();
    if (!missions->init()) {
        delete missions;
        return nullptr;
    }
    missions->autorelease();
    return missions;
}

MissionSystem* MissionSystem::createWithTable(engine::Dictionary* catalogue)
{
    auto* missions = new MissionSystem();
    if (!missions->initWithTable(catalogue)) {
        delete missions;
        return nullptr;
    }
    missions->autorelease();
    return missions;
}

MissionSystem::~MissionSystem()
{
    for (engine::Dictionary** dict :
         {&lockedMissionDict, &uniqueMissionDict, &coinRewardMissionDict, &zeniumRewardMissionDict,
          &muzeniumRewardMissionDict, &premiumMissionDict, &missionShownDict, &uniqueDoneDict, &missionReqDoneDict,
          &slotSkipMissionDict, &markDict}) {
        engine::assignRetained(*dict, static_cast<engine::Dictionary*>(nullptr));
    }
}

bool MissionSystem::init()
{
    return initWithTable(records::readTable(TABLE_FILE));
}

bool MissionSystem::initWithTable(engine::Dictionary* catalogue)
{
    setMissionShownDict(engine::Dictionary::create());
    setUniqueDoneDict(engine::Dictionary::create());
    setMissionReqDoneDict(engine::Dictionary::create());
    setSlotSkipMissionDict(engine::Dictionary::create());
    setLockedMissionDict(engine::Dictionary::create());
    setUniqueMissionDict(engine::Dictionary::create());
    setCoinRewardMissionDict(engine::Dictionary::create());
    setZeniumRewardMissionDict(engine::Dictionary::create());
    setMuzeniumRewardMissionDict(engine::Dictionary::create());
    setPremiumMissionDict(engine::Dictionary::create());
    setMarkDict(engine::Dictionary::create());
    actualRewardString.clear();

    if (catalogue && catalogue->getKeyType() == engine::Dictionary::KeyType::String) {
        for (const auto& element : *catalogue) {
            auto* record = engine::dynamicCast<engine::Dictionary>(element.object);
            if (!record) {
                continue;
            }
            const std::string type = recordText(record, "Type");
            const std::string reward = recordText(record, "Reward").substr(0, 2);
            engine::Dictionary* pool = nullptr;
            if (type == "Unique") {
                pool = uniqueMissionDict;
            } else if (type == "Premium") {
                pool = premiumMissionDict;
            } else if (reward == "CC") {
                pool = coinRewardMissionDict;
            } else if (reward == "UU") {
                pool = zeniumRewardMissionDict;
            } else if (reward == "MU") {
                pool = muzeniumRewardMissionDict;
            }
            if (pool) {
                pool->setObject(record, element.strKey);
            }
        }
    }
    totalMissionDone = 0;
    initialUniqueCount = static_cast<int>(uniqueMissionDict->count());
    return true;
}

int MissionSystem::getTotalMissionDone() const
{
    return totalMissionDone + static_cast<int>(uniqueDoneDict ? uniqueDoneDict->count() : 0);
}

void MissionSystem::setLockedMissionDict(engine::Dictionary* value) { engine::assignRetained(lockedMissionDict, value); }
void MissionSystem::setUniqueMissionDict(engine::Dictionary* value) { engine::assignRetained(uniqueMissionDict, value); }
void MissionSystem::setCoinRewardMissionDict(engine::Dictionary* value) { engine::assignRetained(coinRewardMissionDict, value); }
void MissionSystem::setZeniumRewardMissionDict(engine::Dictionary* value) { engine::assignRetained(zeniumRewardMissionDict, value); }
void MissionSystem::setMuzeniumRewardMissionDict(engine::Dictionary* value) { engine::assignRetained(muzeniumRewardMissionDict, value); }
void MissionSystem::setPremiumMissionDict(engine::Dictionary* value) { engine::assignRetained(premiumMissionDict, value); }
void MissionSystem::setMissionShownDict(engine::Dictionary* value) { engine::assignRetained(missionShownDict, value); }
void MissionSystem::setUniqueDoneDict(engine::Dictionary* value) { engine::assignRetained(uniqueDoneDict, value); }
void MissionSystem::setMissionReqDoneDict(engine::Dictionary* value) { engine::assignRetained(missionReqDoneDict, value); }
void MissionSystem::setSlotSkipMissionDict(engine::Dictionary* value) { engine::assignRetained(slotSkipMissionDict, value); }
void MissionSystem::setMarkDict(engine::Dictionary* value) { engine::assignRetained(markDict, value); }

// A dictionary key that is absent keeps the one the system was created
// with; one that holds anything but a dictionary fails the load. Mission ids
// become integers; the cell numbers inside "missionReqDoneDict" stay text.
struct MissionSystem::SavedTable {
    static const auto& get()
    {
        using saved::field;
        using M = MissionSystem;
        static const auto table = saved::table<M>(
            field<&M::uniqueDoneDict, saved::IntKeyMap>(UNIQUEDONEDICT_KEY).keptWhenAbsent(),
            field<&M::missionShownDict, saved::IntKeyMap>(MISSIONSHOWNDICT_KEY).keptWhenAbsent(),
            field<&M::missionReqDoneDict, saved::IntKeyMap>(MISSIONREQDONEDICT_KEY).keptWhenAbsent(),
            field<&M::slotSkipMissionDict, saved::IntKeyMap>(SLOTSKIPMISSIONDICT_KEY).keptWhenAbsent(),
            field<&M::actualRewardString>(ACTUALREWARDSTRING_KEY).whenSet().orAbsent(""),
            field<&M::markDict, saved::NestedIntKeyMap>(MARKDICT_KEY).keptWhenAbsent(),
            field<&M::totalMissionDone>(TOTALMISSIONDONE_KEY).orAbsent(0));
        return table;
    }
};

PlistDictionary MissionSystem::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> MissionSystem::savedFields()
{
    return SavedTable::get().fields();
}

void MissionSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(MissionSystem* missions)
{
    MissionSystem::SavedTable::get().read(*missions, objectMap);
}
