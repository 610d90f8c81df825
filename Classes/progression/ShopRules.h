#pragma once

#include <string>

class SharedData;

// The shop's exchange page as rules: what each row offers for the land
// level and upgrade cost the page opened with, and the exchange itself,
// which takes the Zenium first and pays only what was paid for.
namespace ShopRules {

inline constexpr int ROW_COUNT = 3;
// With the altar standing, the middle row sells Muzenium instead of coins.
inline constexpr int MUZENIUM_ROW = 1;
inline constexpr int MUZENIUM_PRICE = 25;
// From this land level on, the coin rows follow the next land upgrade's cost.
inline constexpr int SCALED_RATES_LEVEL = 10;

// What the rates are read from, taken once as the page opens.
struct Snapshot {
    int landLevel = 0;
    // The undiscounted cost of the next land upgrade; 1 below the scaled
    // rates' level, where it is not used.
    long long upgradeCost = 1;
};

struct Offer {
    int row = -1;
    int zenium = 0;
    // Coins bought; 0 on the Muzenium row, and on a coin row whose rate came
    // out at nothing (a land table without costs), which sells nothing.
    long long coins = 0;
    int muzenium = 0;
    // "5u", "25u", "100u".
    std::string priceText;
    bool valid() const { return zenium > 0 && (coins > 0 || muzenium > 0); }
};

enum class Outcome {
    Exchanged,
    NotEnoughZenium,
    // The Zenium could not be taken (a free building is being placed), or
    // the row sells nothing: nothing changed.
    Refused,
};

Snapshot snapshot(const SharedData& game);
Snapshot snapshot(int landLevel, long long nextUpgradeCost);
// The row's offer; an invalid offer for a row the page does not have.
Offer offer(const Snapshot& rates, int row, bool altarBuilt);
Offer offer(const SharedData& game, const Snapshot& rates, int row);

// Whether the balance covers the row, checked before the question is asked.
bool affordable(const SharedData& game, const Offer& offer);
// Takes the Zenium, then pays the coins (counted as bought) or the Muzenium.
Outcome exchange(SharedData& game, const Offer& offer);

// Closing the shop while a land level-up reward waits opens the reward.
bool closingOpensLevelUpReward(const SharedData& game);

} // namespace ShopRules
