#pragma once

class SharedData;

// The level-up reward after a land level-up: which page the new level
// shows, and its one-time offers (a heart research at half price, Zenium
// exchanged for coins, one more land level). An accepted offer takes its
// Zenium first and pays only once the Zenium is taken, so a refused one
// changes nothing.
namespace LevelUpRewardRules {

enum class Page {
    General,
    Residences,     // level 4
    MoreResidences, // level 8
    Research,       // level 10
    Exchange,       // level 20
    Expansion,      // level 30
};

inline constexpr int EXCHANGE_PRICE = 50;
inline constexpr double EXCHANGE_COINS = 160000000.0;
inline constexpr int EXPANSION_PRICE = 20;

// The page of a land level.
Page pageFor(int level);
// The page of the game's current land level.
Page currentPage(const SharedData& game);

// What the level just reached brought.
struct Reward {
    int land = 0;
    int zenium = 0;
};
Reward reward(const SharedData& game);

// The research offer's price: half the next heart research, rounded down.
int researchPrice(const SharedData& game);
// Whether a heart research is left to offer.
bool researchOpen(const SharedData& game);
// The Zenium an offer page asks; 0 for a page without an offer.
int offerPrice(const SharedData& game, Page page);

enum class Outcome {
    Accepted,
    NotEnoughZenium, // the not-enough banner, whose Yes opens the shop
    Closed,          // nothing to deliver: no research left, no land level left, no offer
};

// Whether the question may go up.
Outcome mayAccept(const SharedData& game, Page page);

struct Accepted {
    Outcome outcome = Outcome::Closed;
    int price = 0;
    // The research filled the last heart the current set lacked.
    bool completesSet = false;
};
// The confirmed offer: the price (read now, before the research raises the
// next one) spent, then the offer delivered.
Accepted accept(SharedData& game, Page page);

} // namespace LevelUpRewardRules
