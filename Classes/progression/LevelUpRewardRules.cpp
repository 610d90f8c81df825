/*
 * Decides what a land level-up brings and runs the purchase of its one-time offers, without
 * drawing anything. It keeps no state of its own: each answer is worked out from the SharedData
 * passed in. mayAccept only looks, so it can be called freely before asking the player; accept
 * repeats that check, then pays and delivers.
 */
#include "progression/LevelUpRewardRules.h"

#include "city/ExpandTerrainPlist.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "state/SharedData.h"

namespace LevelUpRewardRules {

// Only the exact level counts: 10 gives Research, while 9 and 11 give General.
Page pageFor(int level)
{
    switch (level) {
    case 4:
        return Page::Residences;
    case 8:
        return Page::MoreResidences;
    case 10:
        return Page::Research;
    case 20:
        return Page::Exchange;
    case 30:
        return Page::Expansion;
    default:
        return Page::General;
    }
}

Page currentPage(const SharedData& game)
{
    const ExpandTerrainPlist* land = game.getExpandTerrainPlist();
    // Without land data the level counts as 0, which leads to the General page.
    return pageFor(land ? land->getCurrentUpgradeLevel() : 0);
}

Reward reward(const SharedData& game)
{
    Reward brought;
    if (const ExpandTerrainPlist* land = game.getExpandTerrainPlist()) {
        brought.land = land->getAmountOfLandIncreaseForCurrentLevel();
        brought.zenium = land->getZeniumRewardForCurrentLevel();
    }
    return brought;
}

int researchPrice(const SharedData& game)
{
    const HeartRewardSystem* hearts = game.getHeartReward();
    // Half the normal cost with the fraction dropped: 25 becomes 12.
    return hearts ? static_cast<int>(hearts->returnHeartUpgradeCost() * 0.5) : 0;
}

bool researchOpen(const SharedData& game)
{
    const HeartRewardSystem* hearts = game.getHeartReward();
    return hearts && hearts->canUpgradeHeart();
}

int offerPrice(const SharedData& game, Page page)
{
    switch (page) {
    case Page::Research:
        return researchPrice(game);
    case Page::Exchange:
        return EXCHANGE_PRICE;
    case Page::Expansion:
        return EXPANSION_PRICE;
    // Pages without an offer cost 0, but mayAccept closes them before a price is asked for, so
    // nothing is sold for free this way.
    default:
        return 0;
    }
}

// Whether the offer is open is settled before the money, so a player with nothing left to upgrade
// gets Closed and not a call to buy Zenium.
Outcome mayAccept(const SharedData& game, Page page)
{
    const ExpandTerrainPlist* land = game.getExpandTerrainPlist();
    switch (page) {
    case Page::Research:
        if (!researchOpen(game)) {
            return Outcome::Closed;
        }
        break;
    case Page::Exchange:
        break;
    case Page::Expansion:
        // One more level must exist to be sold.
        if (!land || land->isAtMaxedUpgradeLevel()) {
            return Outcome::Closed;
        }
        break;
    default:
        return Outcome::Closed;
    }
    return game.enoughBux(offerPrice(game, page)) ? Outcome::Accepted : Outcome::NotEnoughZenium;
}

// The price in the result is what was really spent, and goes back to 0 if the spend is refused.
Accepted accept(SharedData& game, Page page)
{
    Accepted done;
    done.outcome = mayAccept(game, page);
    if (done.outcome != Outcome::Accepted) {
        return done;
    }
    done.price = offerPrice(game, page);
    // Paid first: a refused spend (a free building being placed) delivers
    // nothing.
    if (!game.spendBux(done.price)) {
        done.outcome = Outcome::NotEnoughZenium;
        done.price = 0;
        return done;
    }
    switch (page) {
    case Page::Research: {
        // Not null here: mayAccept lets Research through only when the heart system exists. The
        // Expansion case below leans on the same check for its land pointer.
        HeartRewardSystem* hearts = game.getHeartReward();
        if (AchievementSystem* achievements = game.getAchievementSys()) {
            achievements->addUpgradeHeartSystemAmountBy(1);
        }
        hearts->setHeartLevelBy(1);
        // Counted after the new level is in, so the heart just bought is included: 3 collected and
        // a level raised from 1 to 2 make 5 to hold against MAX_HEART.
        done.completesSet = hearts->HeartNo() + hearts->HeartLevel() >= HeartRewardSystem::MAX_HEART;
        break;
    }
    case Page::Exchange:
        // Counted as bought coins.
        game.gainMoney(EXCHANGE_COINS, true);
        break;
    case Page::Expansion:
        game.getExpandTerrainPlist()->upgradeTerrainLevel();
        break;
    default:
        break;
    }
    return done;
}

} // namespace LevelUpRewardRules
