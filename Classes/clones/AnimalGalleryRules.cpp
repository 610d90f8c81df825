/*
 * Works out which animals get a gallery tile, in what order, and what state each tile is in. The
 * two list functions choose the ids, tileOf classifies one id, and settledCount supplies the
 * number for a collected one. Nothing is cached: each call reads the shared state again, so a
 * mutant list taken before the altar is built has to be asked for again afterwards. Only
 * settledCount writes to the collection.
 */
#include "clones/AnimalGalleryRules.h"

#include "clones/AnimalSpliceRules.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/HeartRewardSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdio>

namespace AnimalGalleryRules {

namespace {

HeartRewardSystem* hearts() { return SharedData::getInstance()->getHeartReward(); }

// Integer keys are turned into text, so a table of either key type gives the same kind of list; a
// null table gives an empty one.
std::vector<std::string> keysOf(engine::Dictionary* dictionary)
{
    std::vector<std::string> keys;
    if (!dictionary) {
        return keys;
    }
    for (const auto& element : *dictionary) {
        keys.push_back(dictionary->getKeyType() == engine::Dictionary::KeyType::Int ? std::to_string(element.intKey)
                                                                                      : element.strKey);
    }
    return keys;
}

} // namespace

std::vector<int> normalAnimals()
{
    std::vector<int> animals;
    HeartRewardSystem* system = hearts();
    engine::Dictionary* normal = system ? system->getAnimalDict() : nullptr;
    const int count = normal ? static_cast<int>(normal->count()) : 0;
    // Ids are tried from 1 to the entry count, so the numbering has to be free of gaps: with three
    // entries only 1, 2 and 3 are looked at.
    for (int id = 1; id <= count; ++id) {
        if (!AnimalSpliceRules::entryOf(id) || AnimalSpliceRules::isMutant(id)) {
            std::fprintf(stderr, "AnimalGalleryRules: no normal animal %d in the catalogue; no tile\n", id);
            continue;
        }
        animals.push_back(id);
    }
    return animals;
}

bool hasFormula(int animal)
{
    engine::Dictionary* entry = AnimalSpliceRules::entryOf(animal);
    return entry && entry->objectForKey("Parent 1") && entry->objectForKey("Parent 2");
}

std::vector<int> mutantAnimals()
{
    HeartRewardSystem* system = hearts();
    std::vector<std::string> keys = keysOf(system ? system->getMutantAnimalDict() : nullptr);
    sortStringsNumerically(keys);
    const bool altar = SharedData::getInstance()->isAltarBuilt();
    std::vector<int> animals;
    for (const std::string& key : keys) {
        const int id = Utilities::intKey(key);
        // A mutant lacking either parent does not wait for the altar, because only those with a
        // full formula are held back.
        if (id <= 0 || (hasFormula(id) && !altar)) {
            continue;
        }
        animals.push_back(id);
    }
    return animals;
}

Tile tileOf(int animal)
{
    // Ownership is asked first, so an owned mutant stays Collected whether or not the altar
    // stands. An entry with a count of 0 is enough.
    if (AnimalSpliceRules::isOwned(animal)) {
        return Tile::Collected;
    }
    if (AnimalSpliceRules::isMutant(animal) && hasFormula(animal) && SharedData::getInstance()->isAltarBuilt()) {
        return Tile::Spliceable;
    }
    return Tile::Silhouette;
}

int settledCount(int animal)
{
    HeartRewardSystem* system = hearts();
    engine::Dictionary* owned = system ? system->getAnimalUnlockDict() : nullptr;
    if (!owned || !AnimalSpliceRules::isOwned(animal)) {
        return 0;
    }
    auto* stored = engine::dynamicCast<engine::Integer>(owned->objectForKey(animal));
    if (stored && stored->getValue() < 0) {
        // The change is relative: a stored -3 is raised by 3.
        system->setAnimalQuantityBy(-stored->getValue(), animal);
    }
    return AnimalSpliceRules::ownedCount(animal);
}

void sortStringsNumerically(std::vector<std::string>& numbers)
{
    // Compares values rather than text, so "9" comes before "10"; entries of equal value keep
    // their order.
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const std::string& a, const std::string& b) { return Utilities::intKey(a) < Utilities::intKey(b); });
}

} // namespace AnimalGalleryRules
