#include "progression/HeartRewardSystem.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/Utilities.h"

#include <algorithm>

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
                tierArrays[tier - 1]->addObject(engine::Integer::create(records::intKey(element.strKey)));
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
