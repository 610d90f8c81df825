#pragma once

#include <string>
#include <vector>

class AchievementSystem;
class SharedData;

// What the achievements gallery and its card show and pay, apart from the
// pages that draw them: which achievements have a tile and what it shows,
// what a card offers, and the claim of a waiting reward.
namespace AchievementGalleryRules {

// Has no way to be earned: never shown.
constexpr int kNeverShown = 9;
// Kept a surprise: shown only once unlocked.
constexpr int kHiddenUntilUnlocked[] = {47, 48, 69};
// Opening the gallery counts for this one.
constexpr int kVisitAchievement = 34;

// The ids with a tile, in order.
std::vector<int> shownIds(const AchievementSystem& achievements);

struct Tile {
    int id = 0;
    // The picture's frame name, ".png" included.
    std::string picture;
    // The coin that marks a reward waiting to be collected.
    bool rewardWaits = false;
};
Tile tileOf(const AchievementSystem& achievements, int id);

// Zenium an achievement pays when collected; 0 for none, a missing entry
// or a value that is not a number.
int rewardOf(const AchievementSystem& achievements, int id);

enum class Offer {
    None,      // no reward line at all
    Locked,    // the reward line, nothing to collect yet
    Collect,   // the reward waits: the COLLECT button
    Collected, // paid already
};

struct Card {
    int id = 0;
    bool unlocked = false;
    // As the table writes them; the card translates and upper-cases.
    std::string name;
    std::string description;
    std::string picture;
    int reward = 0;
    Offer offer = Offer::None;
};
// False when the table has no entry for the id.
bool cardOf(const AchievementSystem& achievements, int id, Card& card);

// Pays a waiting reward once: only for an unlocked achievement whose reward
// still waits, and only the table's amount. Returns the Zenium paid, 0 when
// nothing was (a second tap, a locked achievement, no reward).
int claimReward(AchievementSystem& achievements, SharedData& game, int id);

// The gallery was opened: its achievement counts, once.
void noteVisit(AchievementSystem& achievements);

// The refresh button: every achievement counted again from the game state.
void recount(AchievementSystem& achievements);

} // namespace AchievementGalleryRules
