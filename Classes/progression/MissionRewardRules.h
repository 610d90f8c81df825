#pragma once

#include <string>

namespace engine {
class Dictionary;
}
class MissionSystem;
class SharedData;

// A mission's reward text ("UU15", "CC8", "TR101", ...): what it names, what
// it pays, and how the reward popup shows it. A text that does not parse, or
// names a structure the tables lack, pays nothing.
namespace MissionRewardRules {

enum class Kind {
    Nothing,   // unknown kind, a missing or non-positive number, or a structure the tables lack
    Zenium,    // "UU": the amount
    Muzenium,  // "MU": the amount
    Coins,     // "CC": a divisor of the next land upgrade's undiscounted cost
    Decor,     // "DE": a landscape id of the "Decor" group, placed for free
    Tree,      // "TR": a landscape id of the "Tree" group, placed for free
    Residence, // "RE": a building type, placed for free (109 is a workplace)
    NewJobs,   // "NJ": the first job of a group whose recipes opened
};

// The workplace among the structure rewards.
constexpr int kAstroglassBuilding = 109;

struct Reward {
    Kind kind = Kind::Nothing;
    int number = 0;
};

// The text's kind and number, read strictly: two letters, then a positive
// decimal number and nothing else. Anything else is Kind::Nothing.
Reward parse(const std::string& text);

// Decor, tree and residence: placed on the map after the popup.
bool isStructure(Kind kind);

// The record a structure reward names: the landscape item of its group or
// the building; null for another kind or an id the tables lack.
engine::Dictionary* structureRecord(const SharedData& game, const Reward& reward);

// The text parsed and, for a structure, its record found. A text that fails
// is logged (with `where` saying who read it) and comes back as
// Kind::Nothing.
Reward checked(const SharedData& game, const std::string& text, const char* where);

// Millions of coins a "CC" reward pays: the cost divided by the divisor,
// raised to at least a million and cut to whole millions. 0 for a divisor
// below 1.
long long coinMillions(long long originalUpgradeCost, int divisor);

// What the popup shows for a kind.
struct Look {
    unsigned char tint[3] = {255, 255, 255};
    // The banner's text, through the translation; empty for Kind::Nothing.
    std::string banner;
    // The currency's or the job group's picture; empty for structures (their
    // record names it) and Kind::Nothing.
    std::string picture;
    // The large label under the picture and the faint line below it.
    std::string label;
    std::string line;
};
// `coins` is the millions paid for a "CC" reward.
Look lookOf(const Reward& reward, long long coins);

// The job group of an "NJ" reward: its picture, label and line.
struct JobGroup {
    const char* picture;
    const char* label;
    const char* line;
};
JobGroup jobGroup(int firstJob);

struct Payment {
    Reward reward;
    // Millions of coins paid for a "CC" reward.
    long long coinMillions = 0;
    // A structure now waits in the mission system for its placement.
    bool pending = false;
};

// Pays a currency reward at once, or stores a structure reward as the
// mission system's pending one. A text that does not parse pays nothing.
Payment pay(SharedData& game, MissionSystem& missions, const std::string& text);

} // namespace MissionRewardRules
