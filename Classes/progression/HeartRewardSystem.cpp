#include "progression/HeartRewardSystem.h"

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    animalUnlockDict->setObject(engine::Integer::create(integerValue(animalUnlockDict->objectForKey(id)) + delta), id);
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

PlistDictionary HeartRewardSystem::toMap()
{
    PlistDictionary map = Serializable::toMap();
    map[ANIMALUNLOCKDICT_KEY] = Utilities::toStdContainer(animalUnlockDict);
    map[HEARTLEVEL_KEY] = heartLevel;
    map[UNLOCKED_KEY] = unlocked;
    map[HEARTNO_KEY] = heartNo;
    map[YELLOWHEART_KEY] = yellowHeart;
    map[ISFIRSTHEART_KEY] = isFirstHeart;
    map[HASREWARD_KEY] = _hasReward;
    map[TOTALHEARTPACKET_KEY] = totalHeartPacket;
    map[HEARTPRESSAMOUNT_KEY] = heartPressAmount;
    map[DAILYHEARTCOLLECTED_KEY] = dailyHeartCollected;
    map[TOTALANIMALFOUND_KEY] = totalAnimalFound;
    map[HAVENEWANIMAL_KEY] = haveNewAnimal;
    map[HASFREEANIMAL_KEY] = hasFreeAnimal;
    return map;
}

void HeartRewardSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

// Every key is required.
void Deserializer::visit(HeartRewardSystem* hearts)
{
    hearts->setAnimalUnlockDict(Utilities::toIntDict(records::requiredMap(objectMap, HeartRewardSystem::ANIMALUNLOCKDICT_KEY)));
    hearts->updateTierUnlockAmount();
    hearts->unlocked = records::requiredBool(objectMap, HeartRewardSystem::UNLOCKED_KEY);
    hearts->heartLevel = records::requiredInt(objectMap, HeartRewardSystem::HEARTLEVEL_KEY);
    hearts->setHeartNo(records::requiredInt(objectMap, HeartRewardSystem::HEARTNO_KEY));
    hearts->yellowHeart = records::requiredInt(objectMap, HeartRewardSystem::YELLOWHEART_KEY);
    hearts->shownComboCount = hearts->yellowHeart;
    hearts->isFirstHeart = records::requiredBool(objectMap, HeartRewardSystem::ISFIRSTHEART_KEY);
    hearts->setHasReward(records::requiredBool(objectMap, HeartRewardSystem::HASREWARD_KEY));
    hearts->setTotalAnimalFound(records::requiredInt(objectMap, HeartRewardSystem::TOTALANIMALFOUND_KEY));
    // A total of 0 is recounted from the collection.
    if (hearts->getTotalAnimalFound() == 0) {
        hearts->setTotalAnimalFound(hearts->getAnimalQuantity());
    }
    hearts->setTotalHeartPacket(records::requiredInt(objectMap, HeartRewardSystem::TOTALHEARTPACKET_KEY));
    hearts->setHeartPressAmount(records::requiredInt(objectMap, HeartRewardSystem::HEARTPRESSAMOUNT_KEY));
    hearts->setDailyHeartCollected(records::requiredInt(objectMap, HeartRewardSystem::DAILYHEARTCOLLECTED_KEY));
    hearts->setHaveNewAnimal(records::requiredInt(objectMap, HeartRewardSystem::HAVENEWANIMAL_KEY));
    hearts->hasFreeAnimal = records::requiredBool(objectMap, HeartRewardSystem::HASFREEANIMAL_KEY);
}
