/*
 * Sorts the mission catalogue into pools by type and reward, keeps the player's mission progress,
 * and maps that progress to and from the save. initWithTable fills the pools and also empties the
 * progress, so saved progress has to be read after it. removeDoneMission then brings the pools in
 * line with that progress and with the conditions of the moment. The number of missions done is
 * held in two parts, a counter and the size of uniqueDoneDict, and achievements are given the sum.
 * Saving, loading and listing the saved fields all go through one SavedTable, so a key is declared
 * once.
 */
#include "progression/MissionSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SharedData.h"
#include "state/SavedFields.h"
#include "state/Utilities.h"

namespace {

// The text under `key` of a catalogue record; empty when missing.
std::string recordText(const engine::Dictionary* record, const char* key)
{
    // A null record, a missing key and a value that is not a String all come back as the empty
    // text, so callers compare the result without further checks.
    const auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

// Moves the record of `id` between two pools; nothing when `from` lacks it.
void moveMission(engine::Dictionary* from, engine::Dictionary* to, int id)
{
    const std::string key = std::to_string(id);
    engine::Ref* record = from ? from->objectForKey(key) : nullptr;
    // Checked before either pool changes, so a missing target leaves the record where it was.
    if (!record || !to) {
        return;
    }
    // The extra reference keeps the record alive through both pool changes; the release below
    // pairs with it.
    record->retain();
    to->setObject(record, key);
    from->removeObjectForKey(key);
    record->release();
}

// These missions have a condition: 8 needs the Easter event, 9 and 10 one secret job found, 53 two
// of them.
constexpr int kEasterMission = 8;
constexpr int kFirstSecretMissions[] = {9, 10};
constexpr int kSecondSecretMission = 53;
// Keys of the discovered-jobs dictionary (job number - 1) of the secret
// jobs 227 to 240.
constexpr int kFirstSecretJobKey = 226;
// The range includes both ends: job 227 is stored under 226 and job 240 under 239, fourteen keys
// in all.
constexpr int kLastSecretJobKey = 239;

} // namespace

MissionSystem* MissionSystem::create()
{
    auto* missions = new MissionSystem();
    if (!missions->init()) {
        delete missions;
        return nullptr;
    }
    // The caller receives an autoreleased object and must retain it to keep it.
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
    // Drops the reference held in each dictionary field. A dictionary field added to the class has
    // to join this list as well.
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
    // Every dictionary is replaced by an empty one, progress included, so running this on a loaded
    // system would wipe what was read. The fresh ones also serve as the values kept when a saved
    // key is absent.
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

    // The pools are keyed by the mission id as text, taken from strKey below, so a catalogue with
    // another key type is passed over and the pools stay empty.
    if (catalogue && catalogue->getKeyType() == engine::Dictionary::KeyType::String) {
        for (const auto& element : *catalogue) {
            auto* record = engine::dynamicCast<engine::Dictionary>(element.object);
            if (!record) {
                continue;
            }
            const std::string type = recordText(record, "Type");
            // Only the two leading letters choose the pool: "CC50" is cut to "CC". A shorter or
            // empty text passes through substr unchanged.
            const std::string reward = recordText(record, "Reward").substr(0, 2);
            engine::Dictionary* pool = nullptr;
            // The type is tested before the reward, so a "Unique" mission paying "CC" goes to the
            // unique pool and not to the coin pool. A record that matches no branch is in no pool.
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
    // Counted before removeDoneMission locks or removes anything, so it covers gated and finished
    // unique missions too.
    initialUniqueCount = static_cast<int>(uniqueMissionDict->count());
    return true;
}

int MissionSystem::getTotalMissionDone() const
{
    return totalMissionDone + static_cast<int>(uniqueDoneDict ? uniqueDoneDict->count() : 0);
}

void MissionSystem::addTotalMissionDoneBy(int n)
{
    // Unique missions must not be passed in here, since uniqueDoneDict already counts them. With
    // 10 others and 4 unique missions done, n = 1 makes the counter 11 and both checks see 15.
    totalMissionDone += n;
    const int total = getTotalMissionDone();
    if (AchievementSystem* achievements = SharedData::getInstance()->getAchievementSys()) {
        achievements->checkCondition(55, total);
        achievements->checkCondition(56, total);
    }
}

int MissionSystem::secretJobsFound()
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* found = game->jobsUnlockDic.get();
    // Jobs already found count for nothing until the hideout stands, which keeps the missions that
    // depend on them locked.
    if (!game->getIsSecretHideoutBuilt() || !found) {
        return 0;
    }
    int count = 0;
    for (int key = kFirstSecretJobKey; key <= kLastSecretJobKey; ++key) {
        if (found->objectForKey(key)) {
            ++count;
        }
    }
    return count;
}

void MissionSystem::removeDoneMission()
{
    removeDoneMission(SharedData::getInstance()->getHaveEasterEvent(), secretJobsFound());
}

void MissionSystem::removeDoneMission(bool easterOn, int secretJobs)
{
    // Each gated mission moves on its own: one done and gone from the pools
    // must not keep its partner locked.
    auto gate = [this](int id, bool open) {
        // The move depends on where the record is now, so repeated runs change nothing more. A
        // finished mission that has left both pools counts as not locked; if its gate is closed,
        // moveMission finds no record and does nothing.
        const bool locked = lockedMissionDict->objectForKey(std::to_string(id)) != nullptr;
        if (open && locked) {
            moveMission(lockedMissionDict, uniqueMissionDict, id);
        } else if (!open && !locked) {
            moveMission(uniqueMissionDict, lockedMissionDict, id);
        }
    };
    gate(kEasterMission, easterOn);
    for (int id : kFirstSecretMissions) {
        gate(id, secretJobs >= 1);
    }
    // With one secret job found, 9 and 10 are open while 53 stays locked; with two, all three are
    // open.
    gate(kSecondSecretMission, secretJobs >= 2);

    // Finished missions are taken out after the gates have run. A finished mission 8 waiting in
    // the locked pool returns to the unique pool when Easter starts and is removed here in the
    // same call; the other order would offer it again.
    std::vector<int> done;
    for (const auto& element : *uniqueDoneDict) {
        // The done ids may be keyed by integer or by text; both become an int here and then the
        // text key the pool uses.
        done.push_back(uniqueDoneDict->getKeyType() == engine::Dictionary::KeyType::Int
                           ? element.intKey
                           : Utilities::intKey(element.strKey));
    }
    for (int id : done) {
        uniqueMissionDict->removeObjectForKey(std::to_string(id));
    }
}

// The locked, unique and unique-done dictionaries must not be left null, because removeDoneMission
// uses them unchecked.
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
    // The return type is deduced, so this struct has to be defined above the functions that call
    // get(). The pools and initialUniqueCount have no entry because initWithTable works them out
    // again from the catalogue.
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
    // The static type of `this` selects the Deserializer overload for MissionSystem, defined
    // below.
    deserializer.visit(this);
}

void Deserializer::visit(MissionSystem* missions)
{
    // SavedTable is nested in MissionSystem and so may name its protected fields; the Deserializer
    // only supplies the map to read from.
    MissionSystem::SavedTable::get().read(*missions, objectMap);
}
