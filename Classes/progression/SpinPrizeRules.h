#pragma once

#include <string>
#include <vector>

namespace engine {
class Dictionary;
}
class SharedData;

// The prize card's payment: the pending prize of the gift, arcade or casino
// wheel, in that order, paid once; the card only shows what came.
namespace SpinPrizeRules {

enum class Kind {
    Nothing,   // no prize pending, a record the table lacks, or a type no rule pays
    Casino,    // the casino wheel's coins or, for a VIP spin, Zenium
    Zenium,
    Coins,     // the gift's coins
    Muzenium,
    Animals,
    Tree,      // placed by the player; the prize stays pending until then
    Decor,
    Residence, // built free later; the prize stays pending until then
};

enum class Wheel { None, Gift, Arcade, Casino };

struct Prize {
    Wheel wheel = Wheel::None;
    Kind kind = Kind::Nothing;
    // The gift list in use (1 before the altar is built, else 2).
    int giftList = 0;
    // The record's "Prize": Zenium, Muzenium, animals, an item id or a
    // building type; for the casino its "Coin" millions or its "Zenium".
    int value = 0;
    // Coins paid (gift "Coins" and the casino's coin spins).
    long long coins = 0;
    // A casino spin: VIP, and the Zenium its record would have paid as one.
    bool vip = false;
    int vipZenium = 0;
    // The record's "Description" as stored.
    std::string description;
    // The animals drawn, in order (owned by the catalogue).
    std::vector<engine::Dictionary*> animals;
};

// Tree, decor and residence as the card's placement kinds (0, 1, 2); -1 for
// a prize paid on the card.
int placementKind(Kind kind);

// Pays the pending prize. Nothing pending pays nothing, so that a card
// opened again (a second tap, a save reopened) cannot pay twice.
Prize pay(SharedData& game);

} // namespace SpinPrizeRules
