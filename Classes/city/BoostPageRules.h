#pragma once

#include <functional>
#include <string>

class SharedData;

// The building page's boosts and offers as rules of the city, apart from
// the page: the workaholic boost, the raised harvest limit, the land bought
// with Zenium, the mine's and the formula's once-a-day tests, the
// production figures, the observatory's first switch and the event timer.
// Every purchase first checks that what it buys can still be delivered,
// then spends, and delivers only once the spend succeeded; a refusal
// changes nothing.
namespace BoostPageRules {

inline constexpr int WORKAHOLIC_TYPE = 22;
inline constexpr int PRODUCTION_TYPE = 27;
inline constexpr int LAND_FOR_ZENIUM_TYPE = 37;
inline constexpr int MINE_TYPE = 40;
inline constexpr int OBSERVATORY_TYPE = 45;
inline constexpr int DAILY_FORMULA_TYPE = 74;
inline constexpr int HARVEST_TYPE = 91;
inline constexpr int EVENT_TIMER_TYPE = 107;

// The misc save entries, the dates as "YYYYMMDDTHHMMSS" of local time.
inline constexpr const char* MINE_DATE_KEY = "lastZeniumDate";
inline constexpr const char* FORMULA_DATE_KEY = "lastRandomFormulaDate";
inline constexpr const char* SAVED_FORMULA_KEY = "savedRandomFormula";

inline constexpr int WORKAHOLIC_PRICE = 1;

// ---- once a day ----

// Whether the offer whose last use is kept under `key` is open: never
// used, or used on another local calendar day. A date that does not read
// (a save from elsewhere, a number instead of text) counts as never used.
bool openToday(const SharedData& game, const char* key);
bool mineOpen(const SharedData& game);

// Today's gene formula. The date is written first, each time; the formula
// kept from earlier today is returned, and otherwise `drawNew` makes (and
// stores) a new one. Without a drawer a missing formula reads as empty.
std::string todaysFormula(SharedData& game, const std::function<std::string(SharedData&)>& drawNew);

// ---- workaholic ----

enum class Workaholic {
    Started,
    // Less than its 1 Zenium: nothing changes.
    NotEnoughZenium,
};
// Whether the question may go up.
Workaholic mayWorkaholic(const SharedData& game);
struct WorkaholicDone {
    Workaholic outcome = Workaholic::NotEnoughZenium;
    // The workplaces set to work.
    int started = 0;
};
// The Yes: the Zenium is spent, then every finished, idle workplace (its
// main cell only, never a residence) starts its doubled working time.
WorkaholicDone workaholic(SharedData& game);

// ---- the raised harvest limit ----

enum class Harvest {
    Raised,
    NotEnoughCoins,
    // Raised already until midnight: a second raise would buy nothing.
    AlreadyRaised,
};
double harvestPrice(const SharedData& game);
Harvest mayRaiseHarvest(const SharedData& game);
// The Yes: checked again, the coins spent, then the daily limit doubled
// until local midnight.
Harvest raiseHarvest(SharedData& game);

// ---- production ----

// A production line's figure: while the growth bubble runs the rate counts
// twice, so the line shows half of it (rounded down) with "x2".
struct Production {
    int shown = 0;
    bool doubled = false;
};
Production productionFigure(int rate, bool growthBubble);

// ---- the observatory and the event timer ----

// Records the first background switch for the achievements; true when this
// was the first.
bool recordBackgroundSwitch(SharedData& game);
// The seconds a page's count-up shows for the type: the time since the
// event began for the event timer, 0 for any other.
int countUpSeconds(const SharedData& game, int type);

} // namespace BoostPageRules
