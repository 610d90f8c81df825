#pragma once

#include <string>

class SharedData;

// The building page's heart actions as rules of the city, apart from the
// page: the heart events bought with the stockpile, the heart research, the
// daily bonus hearts, the daily pet and a held heart that reached its size.
// Every payment is taken before what it buys and only when it succeeds; a
// refusal changes nothing. The page asks these, then shows what they
// decided.
namespace HeartPageRules {

// ---- heart events (bumper season, Zenium leak, funfair, fireworks) ----

// What differs between the event pages and their boosts.
struct HeartEvent {
    int type;
    const char* headline;
    const char* stockpileFormat;
    const char* text;
    // The rate line: `rateFormat` with `rateHearts` and `rateMinutes`.
    const char* rateFormat;
    int rateHearts;
    int rateMinutes;
    // The event's id on the city screen (its icon and card).
    int eventId;
    // The alert once started (untranslated).
    const char* startedAlert;
};

constexpr int BUMPER_SEASON_TYPE = 23;
constexpr int ZENIUM_LEAK_TYPE = 92;
constexpr int FUNFAIR_TYPE = 94;
constexpr int DAILY_HEARTS_TYPE = 96;
constexpr int FIREWORKS_TYPE = 97;

// The event of a building type; null for a type without one.
const HeartEvent* heartEventFor(int type);
// Whether the type's event runs now; false for a type without one.
bool eventRunning(const SharedData& game, int type);
// Seconds left of the event a page's countdown shows for the type (events,
// the raised harvest limit, the arcade's next spin); 0 for any other type.
int eventSecondsLeft(const SharedData& game, int type);

enum class Boost {
    // Asked, or bought and started.
    Started,
    // Fewer hearts stockpiled than the event needs: nothing changes.
    NotEnoughHearts,
    // No event of this type, or no heart or event state.
    Nothing,
};

// Whether the "SPEND STOCKPILE?" question may go up.
Boost mayStartEvent(const SharedData& game, int type);
// The Yes: the whole stockpile buys the event, `minutes` long (the hearts
// spent times the event's rate, whole minutes), and is emptied. The funfair
// also raises the town spirit, the fireworks count for their achievement.
struct Started {
    Boost outcome = Boost::Nothing;
    int minutes = 0;
};
Started startEvent(SharedData& game, int type);

// ---- heart research ----

enum class Research {
    // Asked, or paid and one heart of every set filled for good.
    Done,
    // The balance does not cover the price, or the spend was refused:
    // nothing is paid or raised.
    NotEnoughZenium,
    // No research level is left, or no heart state: nothing happens.
    Nothing,
};

// Whether the research question may go up.
Research mayResearch(const SharedData& game);
struct Researched {
    Research outcome = Research::Nothing;
    // The research filled the last heart the current set lacked.
    bool completesSet = false;
    // After this step no further one is offered.
    bool maximum = false;
    // The next step's price and the hearts a set will need after it.
    int nextPrice = 0;
    int heartsAfterNext = 0;
};
// The Yes: the price taken before the level changes is spent first; only
// then the level rises and the research is counted for its achievement.
Researched research(SharedData& game);
// The hearts a set will need after one more research step.
int heartsAfterNextResearch(const SharedData& game);
// Whether the page still offers a research step.
bool researchOffered(const SharedData& game);

// ---- daily bonus hearts ----

enum class DailyBonus {
    Added,
    // The stockpile would pass its cap: nothing changes.
    StockpileFull,
    // Today's bonus hearts are all taken: nothing changes.
    AllTaken,
};
DailyBonus collectDailyBonus(SharedData& game);

// ---- the daily pet ----

// The misc save entry of the last daily pet, as "YYYYMMDDTHHMMSS".
constexpr const char* DAILY_PET_DATE_KEY = "lastFreeAllHeartCollectedDate";

// Whether today's daily pet is still to be had: never taken, or taken on
// another local calendar day.
bool dailyPetOpen(const SharedData& game);
// The daily pet: the day's use is written first, then the current set is
// completed and a free animal marked for its delivery. False, with nothing
// changed, when today's was taken already, so a second tap delivers
// nothing.
bool takeDailyPet(SharedData& game);

// ---- the heart press ----

// Whether a held heart drawn at `scale` has reached the full scale, with
// the screen's content scale taken out.
bool reachedFullScale(float scale, float contentScale, float fullScale);
// A full heart released over residence row `row`: a stored press goes to
// the stockpile (and its achievement), and a row of splice parents makes
// the next heart golden. The heart itself is counted by the collection
// after the flash.
void heartReleased(SharedData& game, int row);

} // namespace HeartPageRules
