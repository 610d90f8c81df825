/*
 * Prices the next land level in coins or Zenium and sells it. Both the offer and the purchase take
 * the coin price from coinPriceOf, so the discount enters in one place. The offer and mayBuy only
 * read the game; buy spends and raises the level, and it repeats the level check itself without
 * relying on an earlier mayBuy.
 */
#include "city/LandExpansionRules.h"

#include "city/ExpandTerrainPlist.h"
#include "state/SharedData.h"

namespace LandExpansionRules {

namespace {

double coinPriceOf(const SharedData& game, const ExpandTerrainPlist& land)
{
    return land.getUpgradeCostWithDiscount(game.getLandExpansionDiscount());
}

Purchase shortOf(Currency currency)
{
    return currency == Currency::Coins ? Purchase::NotEnoughCoins : Purchase::NotEnoughZenium;
}

bool affords(const SharedData& game, Currency currency, const ExpandTerrainPlist& land)
{
    return currency == Currency::Coins ? game.enoughMoney(coinPriceOf(game, land))
                                       : game.enoughBux(land.getUpgradeZeniumCost());
}

} // namespace

Offer offer(const SharedData& game)
{
    // Without land data the offer keeps its defaults, level 1 and prices of 0, but still carries
    // the discount and the Law Firm flag.
    Offer shown;
    const ExpandTerrainPlist* land = game.getExpandTerrainPlist();
    shown.zeniumOffered = game.isLawFirmBuilt();
    shown.discount = game.getLandExpansionDiscount();
    if (!land) {
        return shown;
    }
    // The stored level is the one reached, so a stored 3 is shown as 4.
    shown.level = land->getCurrentUpgradeLevel() + 1;
    shown.land = land->getAmountOfLandIncreaseForNextLevel();
    shown.zenium = land->getZeniumRewardForNextLevel();
    shown.coinPrice = coinPriceOf(game, *land);
    shown.zeniumPrice = land->getUpgradeZeniumCost();
    return shown;
}

Purchase mayBuy(const SharedData& game, Currency currency)
{
    const ExpandTerrainPlist* land = game.getExpandTerrainPlist();
    if (!land) {
        return Purchase::AtMaximum;
    }
    if (!affords(game, currency, *land)) {
        return shortOf(currency);
    }
    // Bought here only means that the purchase may be asked for; nothing has been spent.
    return land->isAtMaxedUpgradeLevel() ? Purchase::AtMaximum : Purchase::Bought;
}

Bought buy(SharedData& game, Currency currency)
{
    Bought done;
    ExpandTerrainPlist* land = game.getExpandTerrainPlist();
    // The last level has no next one to deliver: refused before the price
    // is taken.
    if (!land || land->isAtMaxedUpgradeLevel()) {
        return done;
    }
    // Read before the level rises, because afterwards the land data would quote the following
    // level. The double holds either currency, and the cast below turns a Zenium price back into a
    // whole number.
    const double price = currency == Currency::Coins ? coinPriceOf(game, *land) : land->getUpgradeZeniumCost();
    const bool spent = currency == Currency::Coins ? game.spendMoney(price) : game.spendBux(static_cast<int>(price));
    if (!spent) {
        done.outcome = shortOf(currency);
        return done;
    }
    land->upgradeTerrainLevel();
    done.outcome = Purchase::Bought;
    done.price = price;
    return done;
}

} // namespace LandExpansionRules
