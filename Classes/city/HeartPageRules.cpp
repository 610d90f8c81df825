/*
 * Decides what the heart pages may do and carries it out: timed events paid with stockpiled
 * hearts, research that lowers the hearts needed, the daily bonus, the daily pet and the release
 * of a pressed heart. It keeps no state of its own; everything is read from and written to the
 * systems held by SharedData, and a missing system gives a refusal or a neutral value. Events and
 * research come in pairs, a check that changes nothing (mayStartEvent, mayResearch) and an action
 * that runs the same check first, so a page can use the check for display and still call the
 * action directly.
 */
#include "city/HeartPageRules.h"

#include "city/ExpandTerrainPlist.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <iterator>

namespace HeartPageRules {

namespace {

constexpr int kPetShelter = 2;
constexpr int kZeniumMine = 40;
constexpr int kCasino = 79;
constexpr int kHarvestCap = 91;

// The two numbers after the rate text fill its placeholders and set the price: Fireworks gives 1
// minute for 10 hearts, Funfair 20 minutes for 1. A type added here also needs its case in
// eventRunning, eventSecondsLeft and startEvent, or its hearts would be spent with nothing
// started.
constexpr HeartEvent kEvents[] = {
    {BUMPER_SEASON_TYPE, "EVENT: BUMPER SEASON", "HEARTS STOCKPILED: %i",
     "DOUBLE ALL BUILDING MULTIPLIERS FOR AN OVERALL DOUBLE IN CPS", "%i HEART = %i MINUTES", 1, 5, 3,
     "BUMPER SEASON! TIME TO FARM!"},
    {ZENIUM_LEAK_TYPE, "EVENT: ZENIUM LEAK", "HEARTS STOCKPILED: %d",
     "THIS EVENT WILL DOUBLE ALL OUTPUT FROM TREES FOR A LIMITED TIME", "%i HEART = %i MINUTE", 1, 1, 2,
     "LEAK DETECTED! WATCH YOUR TREES!"},
    {FUNFAIR_TYPE, "EVENT: FUNFAIR", "HEARTS STOCKPILED: %d", "USE YOUR HEARTS TO INCREASE YOUR TOWN SPIRIT BY %i",
     "%i HEART = %i MINUTES", 1, 20, 4, "SPIRITS ARE HIGH AT THE FUNFAIR!"},
    {FIREWORKS_TYPE, "EVENT: FIREWORKS", "HEARTS STOCKPILED: %d",
     "SPEND YOUR LOVE AND LIGHT UP THE SKY, LIKE IT'S THE 4TH OF JULY", "%i HEARTS = %i MINUTE", 10, 1, 5,
     "LOOK TO THE SKIES"},
};

} // namespace

// The result points into the constant table, so it stays valid and must not be freed. Types
// without a heart event give null.
const HeartEvent* heartEventFor(int type)
{
    const auto* found =
        std::find_if(std::begin(kEvents), std::end(kEvents), [type](const HeartEvent& e) { return e.type == type; });
    return found == std::end(kEvents) ? nullptr : found;
}

bool eventRunning(const SharedData& game, int type)
{
    const TreeCollectiblePlist* trees = game.getTreeCollectiblePlist();
    if (!trees) {
        return false;
    }
    switch (type) {
    case BUMPER_SEASON_TYPE:
        return trees->getGrowthBubbleActive();
    case ZENIUM_LEAK_TYPE:
        return trees->getZeniumLeakActive();
    case FUNFAIR_TYPE:
        return trees->getHighSpiritActive();
    case FIREWORKS_TYPE:
        return trees->getFireworkActive();
    default:
        return false;
    }
}

int eventSecondsLeft(const SharedData& game, int type)
{
    const TreeCollectiblePlist* trees = game.getTreeCollectiblePlist();
    // Handled before the check for the tree state, because the casino's wait comes from the spin
    // system and does not need it.
    if (type == kCasino) {
        const SpinRewardSystem* spins = game.getSpinRewardSys();
        // Nothing is left once the wait is over (the timer back at 0).
        return spins && spins->getRegularSpinTime() > 0 ? spins->getRegularSpinTimeLeft() : 0;
    }
    if (!trees) {
        return 0;
    }
    switch (type) {
    case BUMPER_SEASON_TYPE:
        return trees->getGrowthBubbleTimeLeft();
    // This type has a countdown but no entry in kEvents, so mayStartEvent answers Nothing for it.
    case kHarvestCap:
        return trees->getZeniumCapTimeLeft();
    case ZENIUM_LEAK_TYPE:
        return trees->getZeniumLeakTimeLeft();
    case FUNFAIR_TYPE:
        return trees->getHighSpiritTimeLeft();
    case FIREWORKS_TYPE:
        return trees->getFireworkTimeLeft();
    case kPetShelter:
    case kZeniumMine:
        // These pages count their own seconds.
    default:
        return 0;
    }
}

// Started here means that the event could start; nothing is changed. The stock must cover at least
// one unit of the rate, so Fireworks needs 10 hearts and the other events 1.
Boost mayStartEvent(const SharedData& game, int type)
{
    const HeartEvent* event = heartEventFor(type);
    const HeartRewardSystem* hearts = game.getHeartReward();
    if (!event || !hearts || !game.getTreeCollectiblePlist() || eventRunning(game, type)) {
        return Boost::Nothing;
    }
    return hearts->enoughHeartPress(event->rateHearts) ? Boost::Started : Boost::NotEnoughHearts;
}

Started startEvent(SharedData& game, int type)
{
    Started started;
    started.outcome = mayStartEvent(game, type);
    if (started.outcome != Boost::Started) {
        return started;
    }
    // The check above has already ruled out a missing event, heart system or tree state, so these
    // three are used without further tests.
    const HeartEvent* event = heartEventFor(type);
    HeartRewardSystem* hearts = game.getHeartReward();
    TreeCollectiblePlist* trees = game.getTreeCollectiblePlist();
    const int stock = hearts->getHeartPressAmount();
    // Divides first, so only full units of the rate count: 25 hearts at Fireworks give 25 / 10 = 2
    // units and 2 minutes, and 7 hearts at Bumper Season give 7 x 5 = 35 minutes.
    started.minutes = stock / event->rateHearts * event->rateMinutes;
    switch (type) {
    case BUMPER_SEASON_TYPE:
        trees->activateGrowthBubble(started.minutes);
        break;
    case ZENIUM_LEAK_TYPE:
        trees->activateZeniumLeak(started.minutes);
        break;
    case FUNFAIR_TYPE:
        trees->activateHighSpirit(started.minutes);
        if (ExpandTerrainPlist* land = game.getExpandTerrainPlist()) {
            // The Funfair has two halves: the timer in the tree state and the spirit bonus and
            // discount in the land state. Both have to be switched on together.
            land->activateHighSpirit(true);
        }
        break;
    case FIREWORKS_TYPE:
        trees->activateFirework(started.minutes);
        if (AchievementSystem* achievements = game.getAchievementSys()) {
            // The achievement is counted in seconds, so 2 minutes add 120.
            achievements->addSkyFireworkTimeBy(started.minutes * 60);
        }
        break;
    default:
        break;
    }
    // The whole stock is spent, including hearts that did not fill a unit: all 25 in the Fireworks
    // example.
    hearts->spendHeartPress(stock);
    return started;
}

// ---- research ----

int heartsAfterNextResearch(const SharedData& game)
{
    const HeartRewardSystem* hearts = game.getHeartReward();
    // Each research level takes one heart off the full set, and the last 1 stands for the level
    // not yet bought. With a MAX_HEART of 10, level 3 would give 10 - 3 - 1 = 6.
    return HeartRewardSystem::MAX_HEART - (hearts ? hearts->HeartLevel() : 0) - 1;
}

bool researchOffered(const SharedData& game)
{
    // The heart system is tested here because heartsAfterNextResearch treats a missing one as
    // level 0 and would still return a number.
    return game.getHeartReward() && heartsAfterNextResearch(game) >= HeartRewardSystem::MIN_HEART_LEVEL;
}

// Changes nothing; Done means that the research can be bought now. The price is looked at last, so
// NotEnoughZenium is given only when the research itself is open.
Research mayResearch(const SharedData& game)
{
    const HeartRewardSystem* hearts = game.getHeartReward();
    if (!hearts || !researchOffered(game) || !hearts->canUpgradeHeart()) {
        return Research::Nothing;
    }
    return game.enoughBux(hearts->returnHeartUpgradeCost()) ? Research::Done : Research::NotEnoughZenium;
}

Researched research(SharedData& game)
{
    Researched done;
    done.outcome = mayResearch(game);
    if (done.outcome != Research::Done) {
        return done;
    }
    HeartRewardSystem* hearts = game.getHeartReward();
    // Paid first: a refused spend (a free building being placed) leaves the
    // level as it was.
    if (!game.spendBux(hearts->returnHeartUpgradeCost())) {
        done.outcome = Research::NotEnoughZenium;
        return done;
    }
    hearts->setHeartLevelBy(1);
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        achievements->addUpgradeHeartSystemAmountBy(1);
    }
    // Read after the level went up, since the raise alone can complete the set: with a MAX_HEART
    // of 10 and 6 hearts filled, going from level 3 to 4 makes 6 + 4 = 10.
    done.completesSet = hearts->HeartNo() + hearts->HeartLevel() >= HeartRewardSystem::MAX_HEART;
    done.heartsAfterNext = heartsAfterNextResearch(game);
    // The opposite of the test in researchOffered, at the new level. The price below is therefore
    // that of the following level, or 0 when none is left.
    done.maximum = done.heartsAfterNext < HeartRewardSystem::MIN_HEART_LEVEL;
    done.nextPrice = done.maximum ? 0 : hearts->returnHeartUpgradeCost();
    return done;
}

// ---- daily bonus ----

DailyBonus collectDailyBonus(SharedData& game)
{
    HeartRewardSystem* hearts = game.getHeartReward();
    if (!hearts) {
        return DailyBonus::AllTaken;
    }
    // Tested before collectDailyHeart so that a full stockpile does not use up one of the day's
    // taps. A bonus that lands exactly on the maximum is still accepted.
    if (hearts->getHeartPressAmount() + HeartRewardSystem::HEART_DAILY_PER_TAP > HeartRewardSystem::HEART_STOCKPILE_MAX) {
        return DailyBonus::StockpileFull;
    }
    return hearts->collectDailyHeart() ? DailyBonus::Added : DailyBonus::AllTaken;
}

// ---- daily pet ----

bool dailyPetOpen(const SharedData& game)
{
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    auto* text = misc ? engine::dynamicCast<engine::String>(misc->objectForKey(DAILY_PET_DATE_KEY)) : nullptr;
    // Open when no date is stored, when the stored value is not a string, or when the date is not
    // today in local time. It is also true without a save dictionary, though takeDailyPet then
    // refuses.
    return !text || !Utilities::isTodayLocally(text->getStdString());
}

bool takeDailyPet(SharedData& game)
{
    HeartRewardSystem* hearts = game.getHeartReward();
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    if (!hearts || !misc || !dailyPetOpen(game)) {
        return false;
    }
    // The day's use is taken before the pet is given.
    misc->setObject(engine::String::create(Utilities::localDateTimeNow()), DAILY_PET_DATE_KEY);
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        achievements->addAccelResearchAmountBy(1);
    }
    game.setTotalHeartPacketBoost(game.getTotalHeartPacketBoost() + 1);
    // Fills the heart count to the full set at once, whatever the research level, and then marks
    // the pet as free.
    hearts->setHeartNo(HeartRewardSystem::MAX_HEART);
    hearts->setHasFreeAnimal();
    return true;
}

// ---- heart press ----

bool reachedFullScale(float scale, float contentScale, float fullScale)
{
    // A zero or negative content scale counts as 1, which avoids a division by zero. Otherwise the
    // scale is measured relative to the content scale: 3 at a content scale of 2 is 1.5, which
    // reaches a full scale of 1.5.
    if (contentScale <= 0) {
        contentScale = 1;
    }
    return scale / contentScale >= fullScale;
}

void heartReleased(SharedData& game, int row)
{
    HeartRewardSystem* hearts = game.getHeartReward();
    if (!hearts) {
        return;
    }
    if (game.getStoreHeartPress()) {
        hearts->gainHeartPress(1);
        if (AchievementSystem* achievements = game.getAchievementSys()) {
            achievements->addHeartStockpileAmountBy(1);
        }
    }
    // Runs whether or not the heart was stored; the setting above affects only the stockpile and
    // its achievement.
    hearts->isParentCombo(row);
}

} // namespace HeartPageRules
