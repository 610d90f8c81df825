/*
 * Answers what a building page may offer and carries out its purchases against the shared game
 * state. Daily offers compare a date text in the misc save with today, while the workaholic boost
 * and the harvest limit pair a may-function for the question with one that spends and delivers.
 * The remaining functions turn stored state into figures for display or record a one-time event.
 */
#include "city/BoostPageRules.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

namespace BoostPageRules {

namespace {

// A missing save dictionary, a missing key and a value that is not text all give the same empty
// result.
std::string miscText(const SharedData& game, const char* key)
{
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    auto* text = misc ? engine::dynamicCast<engine::String>(misc->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

} // namespace

// ---- once a day ----

bool openToday(const SharedData& game, const char* key)
{
    // Only a well-formed date of today closes the offer.
    return !Utilities::isTodayLocally(miscText(game, key));
}

bool mineOpen(const SharedData& game)
{
    return openToday(game, MINE_DATE_KEY);
}

std::string todaysFormula(SharedData& game, const std::function<std::string(SharedData&)>& drawNew)
{
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    if (!misc) {
        return {};
    }
    // Must be read before the next line stamps the date; afterwards the test would find today's
    // date on each call and an old formula would never be replaced.
    const bool drawnToday = !openToday(game, FORMULA_DATE_KEY);
    misc->setObject(engine::String::create(Utilities::localDateTimeNow()), FORMULA_DATE_KEY);
    auto* kept = engine::dynamicCast<engine::String>(misc->objectForKey(SAVED_FORMULA_KEY));
    // Both are needed: a date of today without a stored text still leads to a draw.
    if (drawnToday && kept) {
        return kept->getStdString();
    }
    if (drawNew) {
        // The kept pointer is not used after this call, which may replace the entry it was read
        // from.
        return drawNew(game);
    }
    return kept ? kept->getStdString() : std::string();
}

// ---- workaholic ----

Workaholic mayWorkaholic(const SharedData& game)
{
    return game.enoughBux(WORKAHOLIC_PRICE) ? Workaholic::Started : Workaholic::NotEnoughZenium;
}

WorkaholicDone workaholic(SharedData& game)
{
    WorkaholicDone done;
    // The result starts out as NotEnoughZenium with 0 started, so a refused spend can return it
    // untouched.
    if (!game.spendBux(WORKAHOLIC_PRICE)) {
        return done;
    }
    done.outcome = Workaholic::Started;
    engine::Array* cells = game.getAllTerrain();
    if (!cells) {
        return done;
    }
    for (engine::Ref* object : *cells) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        // Leaves types from 1 to the last workplace, the arrival center excepted. Testing for the
        // main cell makes a building that covers several cells start and count once, and a timer
        // of 1 or more means it is already boosted and is not restarted.
        if (!cell || cell->getType() < 1 || cell->getType() > building::LAST_WORKPLACE || !cell->isMainCell() ||
            cell->getStimulateTimer() >= 1 || cell->getType() == Terrain::ARRIVAL_CENTER_TYPE) {
            continue;
        }
        // A construction site does not work yet.
        if (!cell->isBuilt()) {
            continue;
        }
        cell->startStimulateWorkaholicTimer();
        // The timer is read back, so a cell counts only if the call really set it running.
        if (cell->getStimulateTimer() > 0) {
            ++done.started;
        }
    }
    return done;
}

// ---- the raised harvest limit ----

double harvestPrice(const SharedData& game)
{
    return game.getIncreaseZeniumCapCost();
}

Harvest mayRaiseHarvest(const SharedData& game)
{
    const TreeCollectiblePlist* trees = game.getTreeCollectiblePlist();
    // A missing collectible record is answered like a raised limit. This also lets raiseHarvest
    // use the record without a null test, since it goes on only after Raised.
    if (!trees || trees->getZeniumCapActive()) {
        return Harvest::AlreadyRaised;
    }
    return game.enoughMoney(harvestPrice(game)) ? Harvest::Raised : Harvest::NotEnoughCoins;
}

Harvest raiseHarvest(SharedData& game)
{
    const Harvest may = mayRaiseHarvest(game);
    if (may != Harvest::Raised) {
        return may;
    }
    // The spend can still refuse after the check above, and the cap is touched only once it has
    // succeeded.
    if (!game.spendMoney(harvestPrice(game))) {
        return Harvest::NotEnoughCoins;
    }
    game.getTreeCollectiblePlist()->increaseZeniumCap();
    return Harvest::Raised;
}

// ---- production ----

Production productionFigure(int rate, bool growthBubble)
{
    // Integer division: with the bubble a rate of 7 shows as 3 and doubled, without it as a plain
    // 7.
    return growthBubble ? Production{rate / 2, true} : Production{rate, false};
}

// ---- the observatory and the event timer ----

bool recordBackgroundSwitch(SharedData& game)
{
    AchievementSystem* achievements = game.getAchievementSys();
    // False covers both a switch recorded earlier and a game without an achievement system.
    if (!achievements || achievements->getChangeBackgroundOnce()) {
        return false;
    }
    achievements->setChangeBackgroundOnce();
    return true;
}

int countUpSeconds(const SharedData& game, int type)
{
    const TreeCollectiblePlist* trees = game.getTreeCollectiblePlist();
    return type == EVENT_TIMER_TYPE && trees ? trees->getDoomTime() : 0;
}

} // namespace BoostPageRules
