#pragma once

#include <optional>
#include <string>

class SharedData;
class Terrain;

// The building page's actions as rules of the city, apart from the page:
// the upgrade, the removal, the move, putting a workplace to work, the
// reserved bed, the event's item and the Arrival Center's paid hurry. The
// page asks these, then shows what they decided.
namespace BuildingActionRules {

// ---- upgrade ----

enum class Upgrade {
    // Asked, or paid and raised.
    Done,
    // No cell, or the building is at the top level: nothing happens.
    Nothing,
    // Not enough Zenium (or a spend refused): nothing is paid or raised.
    NotEnoughZenium,
};

// Whether the upgrade question may go up: the cell's next level exists and
// the balance covers its price.
Upgrade mayAskUpgrade(const SharedData& game, const Terrain* cell);
// The answer's Yes: pays the price, raises the level by one and counts the
// upgrade for the achievements.
Upgrade upgrade(SharedData& game, Terrain* cell);

// ---- removal ----

enum class Removal {
    // The question may go up.
    Ask,
    // No cell: nothing happens.
    Nothing,
    // A building every city keeps.
    Original,
    // Clones live or work in it.
    NotEmpty,
    // The last workplace of its type.
    OnlyOneLeft,
};

// A cell without building that has a page of its own: a tree, decor, road,
// waterway or ground tiles.
bool holdsGroundContent(const Terrain* cell);
// Main cells of a workplace type the city counts as standing.
int standingCount(const SharedData& game, int type);
// Whether the page offers the removal at all: a workplace of which another
// stands, any residence, and ground content.
bool removable(const SharedData& game, const Terrain* cell);
// Whether the removal question may go up, and why not, for a cell whose
// page offered the removal or not (as `removable` said when it opened).
Removal mayRemove(const Terrain* cell, bool offered);
// The alert of a refusal (untranslated); empty for Ask and Nothing.
std::string refusalMessage(Removal refusal);
// The answer's Yes: the cell and its footprint are cleared, a workplace's
// type counted once less. Nothing is refunded.
void remove(Terrain* cell);

// ---- move ----

// Marks what stands on the cell as the thing to move, puts the map in its
// move mode and chooses the cell's place for the preview and as the move's
// origin. Snow moves only when asked. The mode set, or 0 when nothing on the
// cell moves (the place is still chosen).
int beginMove(SharedData& game, Terrain* cell, bool snowMoves);

// ---- work ----

// A workplace may be put to work while it is idle.
bool mayStimulate(const Terrain* cell);
// Starts the work cycle when idle (the tutorial allows only its mine); true
// when the cell works afterwards.
bool stimulate(Terrain* cell);

// ---- the reserved bed ----

// The bed of the house kept for a clone returning from vacation, or -1.
int markedBed(const Terrain* house);

struct BedTap {
    // The tapped bed is kept now; false when the tap took its mark away.
    bool marked = false;
    // The bed of this house whose mark went, or -1.
    int unmarkedHere = -1;
};
// A free bed tapped: the city's one mark moves to it, or goes when it was on
// it already. Nothing without a house.
BedTap tapFreeBed(const Terrain* house, int bed);

// ---- the event's item ----

enum class EventItem {
    // No cell, or its type has no table entry.
    Nothing,
    // The entry names no mission event: nothing is recorded.
    NotAnEvent,
    // Recorded for its mission, and the finding announced.
    Found,
};

// The picture number of the item a building's "Event" value ("mission-key-
// picture") shows, or nothing: a value without mission or picture, or a
// mission done or a key already found.
std::optional<int> eventItemToShow(const SharedData& game, const std::string& event);
// The item tapped: recorded for the mission its building's entry names.
EventItem collectEventItem(SharedData& game, const Terrain* cell);

// ---- the Arrival Center's hurry ----

// Taken off the arrival countdown by the paid hurry.
constexpr int HURRY_ARRIVAL = 99999999;

// Whether the paid hurry would do anything now: only while the centre's
// countdown runs, and not at the tutorial steps that ignore it.
bool arrivalHurryOffered(const SharedData& game, const Terrain* centre);
// The hurry paid for: the next clone arrives now, even if the countdown ran
// out while the question was up; the countdown is left at zero or more.
void hurryArrival(Terrain* centre);

} // namespace BuildingActionRules
