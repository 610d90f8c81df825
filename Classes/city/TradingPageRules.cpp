/*
 * Answers what the city pages ask from the user defaults, the misc save dictionary, the
 * achievements and the tree timers. No state is kept here between calls: collectMine and
 * recordVisit write their marks into the game and look them up before acting again. For the
 * harvest line, harvestSecondsLeft supplies the number, harvestResetText words it, and
 * harvestWindowRestarted compares two such readings.
 */
#include "city/TradingPageRules.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/UserDefault.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace TradingPageRules {

namespace {

constexpr int kFirstTutorialStep = 1;
constexpr int kLastTutorialStep = 7;

} // namespace

// tempOffline matters only together with loggedIn: a player who is not logged in gets SignIn
// whatever it holds.
TradeButton tradeButton(bool loggedIn, bool tempOffline)
{
    if (loggedIn && !tempOffline) {
        return TradeButton::Trade;
    }
    return loggedIn ? TradeButton::Reconnect : TradeButton::SignIn;
}

TradeButton tradeButtonNow()
{
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    return tradeButton(defaults.getBoolForKey("isLoggedIn"), defaults.getBoolForKey("isTempOfflineMode"));
}

const char* captionOf(TradeButton button)
{
    switch (button) {
    case TradeButton::Trade:
        return "TRADE";
    case TradeButton::Reconnect:
        return "RECONNECT";
    case TradeButton::SignIn:
        break;
    }
    return "SIGN IN";
}

bool tradeTutorialRunning(const SharedData& game)
{
    const int step = game.getTradeTutorialState();
    return step >= kFirstTutorialStep && step <= kLastTutorialStep;
}

bool mineOpen(const SharedData& game)
{
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    // A missing dictionary, a missing entry and an entry that is not a String all end as null
    // here, which leaves the mine open.
    auto* text = misc ? engine::dynamicCast<engine::String>(misc->objectForKey(MINE_DATE_KEY)) : nullptr;
    return !text || !Utilities::isTodayLocally(text->getStdString());
}

MineFind collectMine(SharedData& game)
{
    if (!mineOpen(game)) {
        return MineFind::UsedToday;
    }
    engine::Dictionary* misc = game.getMiscSaveDictionary();
    if (!misc) {
        // mineOpen also passes without a dictionary, so one is made and handed to the game first;
        // otherwise the day's mark would have nowhere to go.
        misc = engine::Dictionary::create();
        game.setMiscSaveDictionary(misc);
    }
    // The day's use is written before the find is paid.
    misc->setObject(engine::String::create(Utilities::localDateTimeNow()), MINE_DATE_KEY);
    game.gainBux(MINE_ZENIUM, false);
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        // Adds 1 per find, not the 10 Zenium paid.
        achievements->addMineZeniumAmountBy(1);
    }
    return MineFind::Found;
}

// True just for the call that records the visit; another type, no achievements or a visit already
// recorded gives false.
bool recordVisit(SharedData& game, int type)
{
    AchievementSystem* achievements = game.getAchievementSys();
    if (type != FINANCIAL_CENTER_TYPE || !achievements || achievements->getVisitBizCenter()) {
        return false;
    }
    achievements->setVisitBizCenter();
    return true;
}

int harvestSecondsLeft(const TreeCollectiblePlist* trees)
{
    const float left = trees ? trees->getTotalTimeLimit() : 0.0f;
    if (left > 0.0f) {
        // The cast drops the fraction: 0.6 seconds left gives 0, which harvestWindowRestarted
        // takes as run out.
        return static_cast<int>(left);
    }
    return static_cast<int>(engine::Clock::instance().secondsToLocalMidnight());
}

std::string harvestResetText(int secondsLeft)
{
    engine::String* time = SharedData::ConvertTimeToString(secondsLeft > 0 ? secondsLeft : 0);
    char text[128];
    std::snprintf(text, sizeof text, _("Harvest Resets In: %s").c_str(), time ? time->getCString() : "");
    return text;
}

// Time left normally falls, so a rise means a new window: 120 then 119 is false, 5 then 86000 is
// true.
bool harvestWindowRestarted(int before, int now)
{
    return now <= 0 || now > before;
}

} // namespace TradingPageRules
