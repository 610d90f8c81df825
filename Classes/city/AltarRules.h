#pragma once

#include "city/BuildingTypes.h"

#include <optional>
#include <string>
#include <vector>

class Human;
class SharedData;

namespace engine {
class Dictionary;
class Random;
class String;
} // namespace engine

// The altar's mutation and the daily gene formula as rules. A mutation
// raises the clone at the altar one level for Muzenium; it is checked again
// when the question is answered (the clone may have left, the balance
// changed), the price is spent first and the level rises only once it is
// taken, so a refused mutation changes nothing.
namespace AltarRules {

inline constexpr int ALTAR_TYPE = building::ALTAR;
inline constexpr int MAX_LEVEL = 3;
// The misc save entry of the formula of the day.
inline constexpr const char* RANDOM_FORMULA_KEY = "savedRandomFormula";

// Muzenium for raising a clone from `level`: 1 from level 1, 2 from level
// 2, nothing for any other level (which cannot be raised).
int mutationPrice(int level);

enum class Mutation {
    Mutated,
    NoSubject,         // nobody at the altar, or not the clone that was asked about
    MaxLevel,          // at level 3, or at a level the altar cannot raise
    NotEnoughMuzenium, // the not-enough banner of Muzenium
};

// Whether the MUTATE question may be asked for the altar's clone now.
Mutation mayMutate(const SharedData& game);
// The answered question for `asked`: it must still be the altar's clone and
// below level 3; the price is spent, then the level rises and the tier and
// altar counters of the achievements count it.
Mutation mutate(SharedData& game, const Human* asked);

// ---- the daily gene formula ----

// Job numbers the formula never names: the first two and the city's
// special jobs.
bool formulaMayName(int job);
// The job numbers a formula may name, from the first to the table's count,
// each with its entry, both parents and its job name.
std::vector<int> formulaJobs(const engine::Dictionary* jobs);

struct Formula {
    int job = 0;
    std::string parent1;
    std::string parent2;
    std::string result;
    // "PARENT 1\n+\nPARENT 2\n=\nJOB", translated and in capitals.
    std::string text() const;
};

// One of the acceptable jobs, drawn from `random`; none without one.
std::optional<Formula> drawFormula(const engine::Dictionary* jobs, engine::Random& random);
// Draws the formula of the day from the game's random source and stores it
// under "savedRandomFormula"; null, and nothing stored, when the jobs table
// offers none.
engine::String* createNewRandomFormula(SharedData& game);

} // namespace AltarRules
