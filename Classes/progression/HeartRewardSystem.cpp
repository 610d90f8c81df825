#include "progression/HeartRewardSystem.h"

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <strings.h>

namespace {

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

int integerValue(engine::Ref* object)
{
    auto* number = engine::dynamicCast<engine::Integer>(object);
    return number ? number->getValue() : 0;
}

} // namespace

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
    initialScale = records::tableFloat(heartTable, "InitialScale");
    engine::assignRetained(heartRewardTable, arrayOf(heartTable, "Heart"));
    engine::assignRetained(heartScaleDict, dictionaryOf(heartTable, "HeartScale"));
    engine::assignRetained(releaseTexts, arrayOf(heartTable, "ReleaseText"));
    engine::assignRetained(animalTierChances, arrayOf(heartTable, "AnimalTier"));
    engine::assignRetained(animalDict, dictionaryOf(animalTable, "Normal"));
    engine::assignRetained(mutantAnimalDict, dictionaryOf(animalTable, "Mutant"));
    engine::assignRetained(animalCategoryDict, categoryTable ? categoryTable : engine::Dictionary::create());

    for (engine::Array*& tier : tierArrays) {
        engine::assignRetained(tier, engine::Array::create());
    }
    if (animalDict->getKeyType() == engine::Dictionary::KeyType::String) {
        for (const auto& element : *animalDict) {
            const int tier = records::tableInt(engine::dynamicCast<engine::Dictionary>(element.object), "Tier");
            if (tier >= 1 && tier <= TIER_COUNT) {
                tierArrays[tier - 1]->addObject(engine::Integer::create(Utilities::intKey(element.strKey)));
            }
        }
    }
    setAnimalUnlockDict(engine::Dictionary::create());
    engine::assignRetained(tierUnlockDict, engine::Dictionary::create());
    currentHeartLocation = engine::Point(0.0f, 0.0f);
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
    tierUnlockDict->removeAllObjects();
    if (!animalUnlockDict || animalUnlockDict->getKeyType() != engine::Dictionary::KeyType::Int) {
        return;
    }
    for (const auto& element : *animalUnlockDict) {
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
    auto search = [&](engine::Dictionary* animals, int firstId) -> std::string {
        const int count = static_cast<int>(animals->count());
        for (int id = firstId; id < firstId + count; ++id) {
            const auto* record = engine::dynamicCast<engine::Dictionary>(animals->objectForKey(std::to_string(id)));
            const auto* display = record ? engine::dynamicCast<engine::String>(record->objectForKey("Display Name")) : nullptr;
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
    const auto* entry = engine::dynamicCast<engine::Dictionary>(heartScaleDict->objectForKey(std::to_string(heartNo + 1)));
    heartScale = std::floor(records::tableFloat(entry, "Scale"));
}

std::string HeartRewardSystem::getRandomReleaseText() const
{
    if (releaseTexts->count() == 0) {
        return std::string();
    }
    const auto pick = engine::Random::instance().arc4random() % static_cast<std::uint32_t>(releaseTexts->count());
    const auto* text = engine::dynamicCast<engine::String>(releaseTexts->objectAtIndex(pick));
    return text ? text->getStdString() : std::string();
}

// Every key is required, and read in this order.
struct HeartRewardSystem::SavedTable {
    static void countTierUnlocks(HeartRewardSystem& hearts, const PlistDictionary&) { hearts.updateTierUnlockAmount(); }
    // A total of 0 is recounted from the collection.
    static int zeroIsRecounted(const HeartRewardSystem& hearts, int total)
    {
        return total == 0 ? hearts.getAnimalQuantity() : total;
    }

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

void Deserializer::visit(HeartRewardSystem* hearts)
{
    HeartRewardSystem::SavedTable::get().read(*hearts, objectMap);
}
