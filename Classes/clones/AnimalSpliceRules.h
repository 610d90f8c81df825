#pragma once

#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

// What the animal lab decides, apart from the lab that shows it: the
// animals a category lists, whether a picked pair is the target's formula,
// whether the splice can be paid with both parents at hand, and what the
// splice does to the collection. The catalogue, the owned counts and the
// categories are the heart system's.
namespace AnimalSpliceRules {

// The catalogue entry of an animal, normal or mutant; null when neither
// catalogue holds it.
engine::Dictionary* entryOf(int animal);
// The entry's "Display Name", as stored; empty without one.
std::string displayNameOf(int animal);
bool isMutant(int animal);
// The id of the animal whose "Display Name" is `name` (any case), normal
// animals first; 0 when none is.
int idOfName(const std::string& name);

// The owned count; 0 for an animal not held (or stored below 0).
int ownedCount(int animal);
// The collection has an entry for the animal, whatever its count.
bool isOwned(int animal);

// The category names of the category table, in ascending order.
std::vector<std::string> categories();
// A category's animals as the lab lists them, in the table's order: a
// mutant not yet owned is left out; every normal animal is listed.
std::vector<int> animalsOfCategory(const std::string& category);

// The target's formula: its parents by "Display Name" (0 where the name
// matches no animal) and its Muzenium price.
struct Formula {
    int parent1 = 0;
    int parent2 = 0;
    int muzenium = 0;
};
Formula formulaOf(int target);
// The pick is the formula, in either order; a formula with a parent of id
// 0 is never matched.
bool matches(int target, int left, int right);

// Why a matching pick cannot be spliced now, in the order it is asked.
enum class Refusal {
    None,
    NoMatch,           // the pick is not the target's formula
    NotEnoughMuzenium, // checked before the parents
    MissingParent,     // a parent is not at hand: the same animal twice needs two
};
struct Check {
    Refusal refusal = Refusal::NoMatch;
    // For MissingParent: the parent the player needs more of, 0 when both are
    // short ("MORE ANIMAL SPECIMENS NEEDED").
    int missingParent = 0;
    bool canSplice() const { return refusal == Refusal::None; }
};
Check check(int target, int left, int right);

// What a splice did.
struct Outcome {
    Check check;
    // The target was not owned before: a secret animal counted.
    bool newAnimal = false;
};
// Splices the pick into the target when it may be: the Muzenium is spent
// first and the splice goes on only when the spend succeeds; one specimen of
// each parent is used up; the target's count grows by 1 when owned, else it
// is unlocked and counted as a secret animal; it becomes the pending new
// animal its packet reveals. A refused splice changes nothing.
Outcome splice(int target, int left, int right);

} // namespace AnimalSpliceRules
