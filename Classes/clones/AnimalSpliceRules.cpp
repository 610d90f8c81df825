/*
 * Decides whether two picked animals make a target and whether the player can pay for it, and
 * carries the splice out on the heart system's records. The functions build on each other: splice
 * calls check, check calls matches, and matches calls formulaOf, which turns the parents' names
 * into ids. A refusal comes back inside Check so that the caller can word it. No result is kept
 * between calls, so an answer holds only until the counts or the Muzenium change.
 */
#include "clones/AnimalSpliceRules.h"

#include "clones/RevealRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/HeartRewardSystem.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>

namespace AnimalSpliceRules {

namespace {

HeartRewardSystem* hearts() { return SharedData::getInstance()->getHeartReward(); }

// Tables keyed by number and by text are both accepted, the id being converted to suit. An entry
// that is not a dictionary counts as absent.
engine::Dictionary* entryIn(engine::Dictionary* catalogue, int animal)
{
    if (!catalogue) {
        return nullptr;
    }
    engine::Ref* entry = catalogue->getKeyType() == engine::Dictionary::KeyType::Int
                             ? catalogue->objectForKey(animal)
                             : catalogue->objectForKey(std::to_string(animal));
    return engine::dynamicCast<engine::Dictionary>(entry);
}

// Specimens of `animal` the formula uses up.
int neededOf(const Formula& formula, int animal)
{
    // Parents 4 and 7 need one specimen each; parents 4 and 4 need two of animal 4.
    return (formula.parent1 == animal ? 1 : 0) + (formula.parent2 == animal ? 1 : 0);
}

} // namespace

engine::Dictionary* entryOf(int animal)
{
    HeartRewardSystem* system = hearts();
    if (!system) {
        return nullptr;
    }
    // The normal catalogue wins when both hold the id, which agrees with isMutant.
    engine::Dictionary* entry = entryIn(system->getAnimalDict(), animal);
    return entry ? entry : entryIn(system->getMutantAnimalDict(), animal);
}

int idOfName(const std::string& name)
{
    HeartRewardSystem* system = hearts();
    if (!system || name.empty()) {
        return 0;
    }
    // The id comes back as text, and anything that does not give a positive number becomes 0, the
    // mark for no animal.
    const int id = Utilities::intKey(system->getAnimalIDFromDispName(name));
    return id > 0 ? id : 0;
}

std::string displayNameOf(int animal) { return Utilities::getValueSafely(entryOf(animal), "Display Name"); }

bool isMutant(int animal)
{
    HeartRewardSystem* system = hearts();
    return system && !entryIn(system->getAnimalDict(), animal) && entryIn(system->getMutantAnimalDict(), animal);
}

int ownedCount(int animal)
{
    HeartRewardSystem* system = hearts();
    engine::Dictionary* owned = system ? system->getAnimalUnlockDict() : nullptr;
    if (!owned) {
        return 0;
    }
    engine::Ref* count = owned->getKeyType() == engine::Dictionary::KeyType::String
                             ? owned->objectForKey(std::to_string(animal))
                             : owned->objectForKey(animal);
    auto* number = engine::dynamicCast<engine::Integer>(count);
    // A stored -2 reads as 0, and so does a value that is not an Integer, so callers can compare
    // without a sign check.
    return number ? std::max(0, number->getValue()) : 0;
}

// Presence alone decides: an animal with a stored count of 0 is owned although ownedCount gives 0.
bool isOwned(int animal)
{
    HeartRewardSystem* system = hearts();
    engine::Dictionary* owned = system ? system->getAnimalUnlockDict() : nullptr;
    if (!owned) {
        return false;
    }
    return owned->getKeyType() == engine::Dictionary::KeyType::String
               ? owned->objectForKey(std::to_string(animal)) != nullptr
               : owned->objectForKey(animal) != nullptr;
}

std::vector<std::string> categories()
{
    std::vector<std::string> names;
    HeartRewardSystem* system = hearts();
    engine::Dictionary* table = system ? system->getAnimalCategoryDict() : nullptr;
    if (!table) {
        return names;
    }
    for (const auto& element : *table) {
        names.push_back(element.strKey);
    }
    // Sorting gives each name a fixed position while the table is unchanged, which the lab relies
    // on when it uses positions as row indexes.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int> animalsOfCategory(const std::string& category)
{
    std::vector<int> animals;
    HeartRewardSystem* system = hearts();
    engine::Dictionary* table = system ? system->getAnimalCategoryDict() : nullptr;
    auto* members = table ? engine::dynamicCast<engine::Array>(table->objectForKey(category)) : nullptr;
    if (!members) {
        return animals;
    }
    for (engine::Ref* member : *members) {
        auto* id = engine::dynamicCast<engine::String>(member);
        const int animal = id ? Utilities::intKey(id->getStdString()) : 0;
        // A row the catalogue does not know would be a row of nothing.
        if (animal <= 0 || !entryOf(animal)) {
            continue;
        }
        // An unowned normal animal passes this test, so a pick can match the formula and still be
        // refused for want of specimens.
        if (isMutant(animal) && !isOwned(animal)) {
            continue;
        }
        animals.push_back(animal);
    }
    return animals;
}

Formula formulaOf(int target)
{
    Formula formula;
    engine::Dictionary* entry = entryOf(target);
    if (!entry) {
        return formula;
    }
    formula.parent1 = idOfName(Utilities::getValueSafely(entry, "Parent 1"));
    formula.parent2 = idOfName(Utilities::getValueSafely(entry, "Parent 2"));
    // A negative price is raised to 0, so a splice can never add Muzenium.
    formula.muzenium = std::max(0, records::tableInt(entry, "Muzenium"));
    return formula;
}

bool matches(int target, int left, int right)
{
    const Formula formula = formulaOf(target);
    // Without this test a parent whose name was not found, id 0, would match a side on which
    // nothing is picked.
    if (formula.parent1 <= 0 || formula.parent2 <= 0) {
        return false;
    }
    // With parents 3 and 8 the picks 3, 8 and 8, 3 match, while 3, 3 does not.
    return (left == formula.parent1 && right == formula.parent2) || (left == formula.parent2 && right == formula.parent1);
}

Check check(int target, int left, int right)
{
    // Starts out as NoMatch, so the early return below is already a refusal.
    Check result;
    if (!matches(target, left, right)) {
        return result;
    }
    const Formula formula = formulaOf(target);
    if (!SharedData::getInstance()->enoughMuzenium(formula.muzenium)) {
        result.refusal = Refusal::NotEnoughMuzenium;
        return result;
    }
    // Counts are compared with the need, not with 1: for parents 5 and 5 with one specimen held,
    // both tests fail because two are needed, and animal 5 is then named as missing.
    const bool first = ownedCount(formula.parent1) >= neededOf(formula, formula.parent1);
    const bool second = ownedCount(formula.parent2) >= neededOf(formula, formula.parent2);
    if (first && second) {
        result.refusal = Refusal::None;
        return result;
    }
    result.refusal = Refusal::MissingParent;
    // Named after the parent still short once the other is at hand; the same
    // animal twice is short of itself.
    if (ownedCount(formula.parent1) > 0) {
        result.missingParent = formula.parent2;
    } else if (ownedCount(formula.parent2) > 0) {
        // With none of parent 3 and two of parent 8, parent 3 is named. When both counts are 0
        // neither branch runs and missingParent stays 0.
        result.missingParent = formula.parent1;
    }
    return result;
}

Outcome splice(int target, int left, int right)
{
    Outcome outcome;
    outcome.check = check(target, left, right);
    HeartRewardSystem* system = hearts();
    if (!outcome.check.canSplice() || !system) {
        return outcome;
    }
    const Formula formula = formulaOf(target);
    // The spend comes before any count is touched, so a failure here leaves the collection as it
    // was.
    if (!SharedData::getInstance()->spendMuzenium(formula.muzenium)) {
        outcome.check.refusal = Refusal::NotEnoughMuzenium;
        return outcome;
    }
    // Two separate steps, so a formula with the same animal twice loses two specimens.
    system->setAnimalQuantityBy(-1, formula.parent1);
    system->setAnimalQuantityBy(-1, formula.parent2);
    system->setHaveNewAnimal(target);
    // Ownership has to be asked before unlockAnimal, which would otherwise hide whether the target
    // is new.
    if (isOwned(target)) {
        system->setAnimalQuantityBy(1, target);
    } else {
        outcome.newAnimal = true;
        RevealRules::countSecretAnimal();
        system->unlockAnimal(target);
    }
    return outcome;
}

} // namespace AnimalSpliceRules
