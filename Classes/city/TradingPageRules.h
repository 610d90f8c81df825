#pragma once

#include <string>

class SharedData;
class TreeCollectiblePlist;

// The trading post's, the mine's and the Financial Center's pages as rules,
// and the tree page's harvest-reset line: what the trading button offers,
// the mine's daily find, the visit that looking at the Financial Center
// counts as, and when the day's harvest starts again.
namespace TradingPageRules {

inline constexpr int PET_SHOP_TYPE = 100;
// The trading post proper: its page is the pet shop's, whether or not the
// social features are on.
inline constexpr int TRADING_POST_TYPE = 115;
inline constexpr int MINE_TYPE = 40;
inline constexpr int FINANCIAL_CENTER_TYPE = 27;
// The mine's find, once a local day.
inline constexpr int MINE_ZENIUM = 10;
// The misc save entry of the mine's last find, as "YYYYMMDDTHHMMSS".
inline constexpr const char* MINE_DATE_KEY = "lastZeniumDate";
// Seconds on the Financial Center's page that count as a visit.
inline constexpr float VISIT_SECONDS = 10.0f;

// The trading post's one button, from the user defaults "isLoggedIn" and
// "isTempOfflineMode".
enum class TradeButton {
    Trade,     // logged in and online: the trades with friends
    SignIn,    // never logged in
    Reconnect, // logged in, but playing offline for now
};
TradeButton tradeButton(bool loggedIn, bool tempOffline);
// The same from the user defaults.
TradeButton tradeButtonNow();
// The button's caption, untranslated.
const char* captionOf(TradeButton button);
// The trade tutorial runs (its steps 1 to 7): the button gets the hand.
bool tradeTutorialRunning(const SharedData& game);

// Whether today's find of the mine is still to be had: no date, an empty or
// unreadable one, or one of another local day.
bool mineOpen(const SharedData& game);
enum class MineFind {
    Found,     // the day's use written, the Zenium paid and counted
    UsedToday, // taken already today: nothing changes
};
// The mine's daily find. Checked again here: a second tap before the page
// is rebuilt must not pay twice.
MineFind collectMine(SharedData& game);

// The Financial Center's page was looked at for its ten seconds: the visit
// is recorded for a cell of that type, once.
bool recordVisit(SharedData& game, int type);

// The tree page's countdown line. The seconds left of today's harvest
// window; without one (no tree table), to the next local midnight, where a
// window would restart.
int harvestSecondsLeft(const TreeCollectiblePlist* trees);
std::string harvestResetText(int secondsLeft);
// The window ran out since the last look: it restarted (more time left than
// before) or reached 0. The page's harvest line is then out of date.
bool harvestWindowRestarted(int before, int now);

} // namespace TradingPageRules
