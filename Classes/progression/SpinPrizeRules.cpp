/*
 * Pays the pending prize of a wheel into the player's game and returns a Prize that tells the
 * caller what came. pay() asks the gift, arcade and casino wheels in turn and handles at most one
 * reward per call. Gift and arcade records share payRecord, while the casino's coins or Zenium are
 * paid in pay() itself. A handled reward is then marked done in SpinRewardSystem, except an arcade
 * tree, decor or residence, which is left active for later placement.
 */
#include "progression/SpinPrizeRules.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/HeartRewardSystem.h"
#include "progression/RecordContainers.h"
#include "progression/SpinRewardSystem.h"
#include "state/SharedData.h"

#include <cstdio>

namespace SpinPrizeRules {

namespace {

constexpr int MAX_ANIMALS = 4;
constexpr double MILLION = 1000000.0;

std::string textOf(const engine::Dictionary* record, const char* key)
{
    return records::tableText(record, key);
}

// Each wheel has its own types besides Zenium and Animal: "Coins" in an arcade record gives
// Nothing, and so does "Tree" in a gift. The match is case-sensitive.
Kind kindOf(const std::string& type, bool gift)
{
    if (type == "Zenium") return Kind::Zenium;
    if (type == "Animal") return Kind::Animals;
    if (gift) {
        if (type == "Coins") return Kind::Coins;
        if (type == "Muzenium") return Kind::Muzenium;
    } else {
        if (type == "Decor") return Kind::Decor;
        if (type == "Tree") return Kind::Tree;
        if (type == "Residence") return Kind::Residence;
    }
    return Kind::Nothing;
}

// The record's value is clamped for the draw only: 0 draws one animal, 9 draws four, and
// prize.value keeps the original. A draw that returns null is skipped, so the list may be shorter
// or empty.
void drawAnimals(SharedData& game, Prize& prize)
{
    HeartRewardSystem* hearts = game.getHeartReward();
    // The layouts hold one to four animals.
    const int count = prize.value < 1 ? 1 : prize.value > MAX_ANIMALS ? MAX_ANIMALS : prize.value;
    for (int i = 0; hearts && i < count; ++i) {
        if (engine::Dictionary* animal = hearts->getAnimalReward()) {
            prize.animals.push_back(animal);
        }
    }
}

// The arcade or gift record paid by its type; false when it stays pending.
bool payRecord(SharedData& game, engine::Dictionary* record, bool gift, Prize& prize)
{
    prize.value = records::tableInt(record, "Prize");
    prize.description = textOf(record, "Description");
    prize.kind = record ? kindOf(textOf(record, "Type"), gift) : Kind::Nothing;
    switch (prize.kind) {
    case Kind::Zenium:
        game.gainBux(prize.value, false);
        return true;
    case Kind::Muzenium:
        game.gainMuzenium(prize.value);
        return true;
    case Kind::Coins:
        // The amount depends on the next upgrade's cost as well as the record, so prize.coins
        // holds what was paid and prize.value does not.
        prize.coins = SpinRewardSystem::giftCoins(prize.value, game.getNextUpgradeCost());
        game.gainMoney(static_cast<double>(prize.coins), false);
        return true;
    case Kind::Animals:
        drawAnimals(game, prize);
        return true;
    case Kind::Tree:
    case Kind::Decor:
    case Kind::Residence:
        return false;
    // An unknown type or a missing record still returns true, so the arcade reward is marked done.
    // With false it would stay active and keep the casino's reward behind it from being reached.
    default:
        if (record) {
            std::fprintf(stderr, "SpinPrizeRules: a prize of type \"%s\" pays nothing\n", textOf(record, "Type").c_str());
        }
        return true;
    }
}

} // namespace

int placementKind(Kind kind)
{
    switch (kind) {
    case Kind::Tree: return 0;
    case Kind::Decor: return 1;
    case Kind::Residence: return 2;
    default: return -1;
    }
}

Prize pay(SharedData& game)
{
    Prize prize;
    SpinRewardSystem* spins = game.getSpinRewardSys();
    if (!spins) {
        return prize;
    }
    if (spins->hasGiftReward()) {
        prize.wheel = Wheel::Gift;
        prize.giftList = game.isAltarBuilt() ? 2 : 1;
        spins->collectGiftSpinReward(prize.giftList);
        // The result is not needed: with gift set, kindOf never yields a tree, decor or residence,
        // the kinds that return false.
        payRecord(game, spins->getGiftPrizeDict(spins->getActiveGiftRewardIndex(), prize.giftList), true, prize);
        spins->activeGiftRewardIndexDone();
        return prize;
    }
    if (spins->hasArcadeReward()) {
        prize.wheel = Wheel::Arcade;
        if (payRecord(game, spins->getArcadePrizeDict(spins->getActiveArcadeRewardIndex()), false, prize)) {
            spins->activeArcadeRewardIndexDone();
        }
        return prize;
    }
    if (spins->hasCasinoReward()) {
        prize.wheel = Wheel::Casino;
        engine::Dictionary* record = spins->getCasinoPrizeDict(spins->getActiveCasinoRewardIndex());
        // Without a record the kind stays Nothing and no money moves, but the reward is still
        // marked done below.
        if (record) {
            prize.kind = Kind::Casino;
            prize.vip = spins->getSpinType() == 1;
            prize.vipZenium = records::tableInt(record, "Zenium");
            if (prize.vip) {
                prize.value = prize.vipZenium;
                game.gainBux(prize.value, false);
            } else {
                prize.value = records::tableInt(record, "Coin");
                // The product is taken in double, so 3000 gives 3,000,000,000, which a 32-bit int
                // could not hold.
                prize.coins = static_cast<long long>(prize.value * MILLION);
                game.gainMoney(prize.value * MILLION, false);
            }
        }
        spins->activeCasinoRewardIndexDone();
    }
    return prize;
}

} // namespace SpinPrizeRules
