#pragma once

class SharedData;

// The land expansion as its popup takes it: what the next level costs and
// brings, when a purchase is refused, and the purchase itself. A purchase
// first checks that the next level exists, then takes the price, and raises
// the level only once the price is taken: a refused one changes nothing.
namespace LandExpansionRules {

enum class Currency { Coins, Zenium };

enum class Purchase {
    Bought,
    NotEnoughCoins,  // the not-enough banner of coins
    NotEnoughZenium, // the not-enough banner of Zenium
    AtMaximum,       // the land is at its last level: nothing to sell
};

// What the popup shows of the next level.
struct Offer {
    // The level as the player counts it: the one being bought.
    int level = 1;
    int land = 0;
    int zenium = 0;
    // The coin price after the land-expansion discount, cut to four digits.
    double coinPrice = 0;
    int zeniumPrice = 0;
    // The discount in percent; 0 shows no discount line.
    float discount = 0;
    // The Law Firm's Zenium purchase is offered beside the coins.
    bool zeniumOffered = false;
};

Offer offer(const SharedData& game);

// Whether the question may go up: the price is checked before the level,
// so a short player hears of the price first.
Purchase mayBuy(const SharedData& game, Currency currency);

struct Bought {
    Purchase outcome = Purchase::AtMaximum;
    // The price taken (0 when refused).
    double price = 0;
};
// The confirmed purchase: the price read again now, the last level refused
// before anything is spent, the price spent, then the level raised (which
// grants the level's Zenium).
Bought buy(SharedData& game, Currency currency);

} // namespace LandExpansionRules
