#pragma once

#include <string>
#include <vector>

namespace engine {
class Dictionary;
}
class SharedData;

// The special delivery of a full heart set: rolled once, paid at once; the
// delivery popup only shows what came.
namespace HeartDeliveryRules {

enum class Kind {
    Nothing, // a type no rule pays, or a catalogue without the animal
    Coins,
    Zenium,
    Animal,   // "Animal" and "Job"
    Adoption, // nine animals
    Reindeer, // one of the winter's mutant animals
};

struct Delivery {
    // The rolled entry's type ("Coin", "Zenium", "Animal", "Job", "ADOPT",
    // "REINDEER", or whatever the table holds).
    std::string type;
    Kind kind = Kind::Nothing;
    // Coins or Zenium paid.
    int amount = 0;
    // The records of the animals delivered, in the order drawn (owned by the
    // catalogue).
    std::vector<engine::Dictionary*> animals;
};

inline constexpr int ADOPTION_SIZE = 9;
inline constexpr int FIRST_REINDEER = 101;
inline constexpr int REINDEER_COUNT = 9;

// Rolls the delivery (HeartRewardSystem::checkHeartReward) and pays it.
Delivery deliver(SharedData& game);

} // namespace HeartDeliveryRules
