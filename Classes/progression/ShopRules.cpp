/*
 * Works out what a row costs and gives, and carries out the exchange on the game state. A caller
 * takes a Snapshot, derives an Offer from it and hands that to exchange, which checks it, spends
 * and only then pays. The overloads taking SharedData read the state and pass plain values on to
 * the others.
 */
#include "progression/ShopRules.h"

#include "city/ExpandTerrainPlist.h"
#include "state/SharedData.h"

namespace ShopRules {

namespace {

struct Row {
    int zenium;
    const char* priceText;
    long long coinsBelowScaledLevel;
};
constexpr Row kRows[ROW_COUNT] = {{5, "5u", 200000}, {25, "25u", 1100000}, {100, "100u", 5000000}};

// The scaled rows give a share of the next upgrade's cost, the cheaper rows
// at a worse rate: a twentieth less a fifth, a quarter less a tenth, all of
// it. Integer steps, as the amounts are whole coins.
long long scaledCoins(int row, long long cost)
{
    // Dividing first drops fractions at each step. A cost of 1000000 gives 40000, 225000 and
    // 1000000 for rows 0 to 2, while a cost of 19 gives row 0 nothing.
    switch (row) {
    case 0: return cost / 20 * 8 / 10;
    case 1: return cost / 4 * 9 / 10;
    default: return cost;
    }
}

} // namespace

Snapshot snapshot(int landLevel, long long nextUpgradeCost)
{
    Snapshot rates;
    rates.landLevel = landLevel;
    rates.upgradeCost = landLevel < SCALED_RATES_LEVEL ? 1 : nextUpgradeCost;
    return rates;
}

Snapshot snapshot(const SharedData& game)
{
    const ExpandTerrainPlist* land = game.getExpandTerrainPlist();
    if (!land) {
        // Without a land table the level counts as 0, so the fixed coin amounts apply.
        return snapshot(0, 1);
    }
    const int level = land->getCurrentUpgradeLevel();
    return snapshot(level, level < SCALED_RATES_LEVEL ? 1 : land->getOriginalUpgradeCost());
}

Offer offer(const Snapshot& rates, int row, bool altarBuilt)
{
    Offer result;
    if (row < 0 || row >= ROW_COUNT) {
        return result;
    }
    result.row = row;
    if (altarBuilt && row == MUZENIUM_ROW) {
        result.zenium = MUZENIUM_PRICE;
        result.muzenium = 1;
        result.priceText = std::to_string(MUZENIUM_PRICE) + "u";
        return result;
    }
    result.zenium = kRows[row].zenium;
    result.priceText = kRows[row].priceText;
    const long long coins =
        rates.landLevel < SCALED_RATES_LEVEL ? kRows[row].coinsBelowScaledLevel : scaledCoins(row, rates.upgradeCost);
    // A rate of zero or less becomes 0 coins, which makes the offer invalid, and exchange then
    // refuses it before taking Zenium.
    result.coins = coins > 0 ? coins : 0;
    return result;
}

Offer offer(const SharedData& game, const Snapshot& rates, int row)
{
    return offer(rates, row, game.isAltarBuilt());
}

bool affordable(const SharedData& game, const Offer& offer)
{
    return offer.zenium > 0 && game.enoughBux(offer.zenium);
}

Outcome exchange(SharedData& game, const Offer& offer)
{
    if (!offer.valid()) {
        return Outcome::Refused;
    }
    if (!game.enoughBux(offer.zenium)) {
        return Outcome::NotEnoughZenium;
    }
    // Nothing has been paid at this point, so a failed spend leaves nothing to undo.
    if (!game.spendBux(offer.zenium)) {
        return Outcome::Refused;
    }
    if (offer.muzenium > 0) {
        game.gainMuzenium(offer.muzenium);
    } else {
        game.gainMoney(static_cast<double>(offer.coins), true);
    }
    return Outcome::Exchanged;
}

bool closingOpensLevelUpReward(const SharedData& game)
{
    const ExpandTerrainPlist* land = game.getExpandTerrainPlist();
    return land && land->hasReward();
}

} // namespace ShopRules
