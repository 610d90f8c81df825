/*
 * Decides whether an arcade or casino spin may happen and carries it out. The may functions only
 * ask and change nothing; the functions that spin repeat the check, pay with coins or the day's
 * free use, update the counts and then have the reward system collect the prize. A refused spin
 * returns its reason before anything is counted.
 */
#include "city/SpinPageRules.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

namespace SpinPageRules {

namespace {

bool hasPrizes(engine::Array* list)
{
    return list && list->count() > 0;
}

void countArcadeSpin(SharedData& game)
{
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        achievements->addArcadeSpinAmountBy(1);
    }
    game.setTotalArcadeSpin(game.getTotalArcadeSpin() + 1);
}

} // namespace

// With no stored date, or no dictionary to hold one, the spin counts as open; freeArcadeSpin
// therefore checks the dictionary itself.
bool freeSpinOpen(const SharedData& game)
{
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    auto* text = misc ? engine::dynamicCast<engine::String>(misc->objectForKey(FREE_SPIN_DATE_KEY)) : nullptr;
    return !text || !Utilities::isTodayLocally(text->getStdString());
}

double arcadeSpinPrice(const SharedData& game)
{
    return game.getSpinCost();
}

// Spun here means only that a spin would be allowed. Missing prizes are reported before missing
// coins.
Spin mayArcadeSpin(const SharedData& game)
{
    SpinRewardSystem* spins = game.getSpinRewardSys();
    if (!spins || !hasPrizes(spins->getArcadeRewardArray())) {
        return Spin::NoPrizes;
    }
    return game.enoughMoney(arcadeSpinPrice(game)) ? Spin::Spun : Spin::NotEnoughCoins;
}

Spin arcadeSpin(SharedData& game)
{
    if (const Spin may = mayArcadeSpin(game); may != Spin::Spun) {
        return may;
    }
    // Charged first: the balance may have changed since the question.
    if (!game.spendMoney(arcadeSpinPrice(game))) {
        return Spin::NotEnoughCoins;
    }
    countArcadeSpin(game);
    // The reward system is used without a null check because mayArcadeSpin has already refused
    // when there is none.
    game.getSpinRewardSys()->collectArcadeSpinReward();
    return Spin::Spun;
}

Spin freeArcadeSpin(SharedData& game)
{
    SpinRewardSystem* spins = game.getSpinRewardSys();
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    if (!spins || !hasPrizes(spins->getArcadeRewardArray())) {
        return Spin::NoPrizes;
    }
    if (!misc || !freeSpinOpen(game)) {
        return Spin::UsedToday;
    }
    // The day's use is taken before the spin is rolled.
    misc->setObject(engine::String::create(Utilities::localDateTimeNow()), FREE_SPIN_DATE_KEY);
    // Free spins add to the same achievement and total as paid ones.
    countArcadeSpin(game);
    spins->collectArcadeSpinReward();
    return Spin::Spun;
}

// The first obstacle decides the answer: selection, prizes, cooling down, then coins.
Spin mayCasinoSpin(const SharedData& game, bool selected)
{
    SpinRewardSystem* spins = game.getSpinRewardSys();
    if (!selected) {
        return Spin::NotSelected;
    }
    if (!spins || !hasPrizes(spins->getCasinoRewardArray())) {
        return Spin::NoPrizes;
    }
    if (spins->getRegularSpinTime() >= 1) {
        return Spin::CoolingDown;
    }
    return game.enoughMoney(CASINO_SPIN_PRICE) ? Spin::Spun : Spin::NotEnoughCoins;
}

Spin casinoSpin(SharedData& game)
{
    // Selection is passed as true, so a caller that depends on it must ask mayCasinoSpin first.
    if (const Spin may = mayCasinoSpin(game, true); may != Spin::Spun) {
        return may;
    }
    if (!game.spendMoney(CASINO_SPIN_PRICE)) {
        return Spin::NotEnoughCoins;
    }
    SpinRewardSystem* spins = game.getSpinRewardSys();
    spins->setSpinType(2);
    // Raising this count is what makes mayCasinoSpin answer CoolingDown until it falls below 1
    // again.
    spins->addRegularSpinTimeBy(1);
    spins->collectCasinoSpinReward();
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        achievements->addCasinoSpin();
    }
    return Spin::Spun;
}

} // namespace SpinPageRules
