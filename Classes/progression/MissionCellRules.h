#pragma once

#include <array>
#include <string>

namespace engine {
class Dictionary;
}
class MissionSystem;
class SharedData;

// The nine requirement cells of a mission page: what each asks, whether it
// is met now, the animal chosen or reserved for it, and what completing the
// mission takes. No drawing; the page draws what a Page says.
namespace MissionCellRules {

constexpr int kCells = 9;
// A Zenium cell of the premium slot asks this many Zenium per Muzenium
// once the altar is built.
constexpr int kZeniumPerMuzenium = 25;
constexpr long long kMillion = 1000000;

enum class Kind { Job, Zenium, Muzenium, Coins, Egg, Animal, Tier, Category };

struct Cell {
    int number = 0; // 1 to 9
    Kind kind = Kind::Category;
    // The requirement text after its two-character kind.
    std::string value;
    // Met for good: the job spliced or the egg found, with what was stored.
    bool recorded = false;
    int recordedValue = 0;
    bool met = false;
    // The animal is locked into the mission for this cell.
    bool reserved = false;
    // The animal chosen (met) or reserved; 0 for none.
    int animal = 0;
    // A currency cell's amount in its currency (coins in coins); a Zenium
    // cell of the premium slot with the altar is asked in Muzenium.
    long long amount = 0;
    bool zeniumAsMuzenium = false;
    // A job cell's job: its own, or the one drawn for a cell naming none.
    int job = 0;
    // An animal cell's asked animal, tier or category.
    int tier = 0;
    std::string category;
};

struct Page {
    int slot = -1;
    int mission = -1;
    std::array<Cell, kCells> cells{};
    // The running totals the cells ask together.
    long long zenium = 0;
    long long muzenium = 0;
    long long coins = 0;
    // Reservations dropped as the page was built: their animal is no
    // longer owned spare.
    int droppedReservations = 0;

    int metCount() const;
    bool allMet() const { return metCount() == kCells; }
};

// The kind of a requirement text, tested in the order the kinds take
// precedence; anything unknown asks for a category.
Kind kindOf(const std::string& requirement);
// m million coins for a coin divisor: the undiscounted next land upgrade
// over the divisor, at least a million, cut to whole millions. A divisor
// that is not a positive number asks the minimum.
long long coinMillions(long long upgradeCost, long long divisor);
// The same against the city's next land upgrade.
long long coinMillions(long long divisor);
// A decimal integer text; false for anything else.
bool parseNumber(const std::string& text, long long& out);

// Builds the page of `mission` in `slot` from its record, against the
// player's currencies and animals now. Drops the slot's reservations whose
// animal is no longer owned spare, and draws the job of every job cell that
// names none (through the game's random source).
Page build(SharedData& game, MissionSystem& missions, int slot, int mission, const engine::Dictionary* record);

// The owned animals of `animal` not reserved by any slot nor chosen by an
// earlier cell of the page (before `cell`).
int spare(const SharedData& game, const MissionSystem& missions, const Page& page, int cell, int animal);

enum class Mark { Locked, Unlocked, NotAnimal };
// Locks the met animal of the cell into the mission, or unlocks it.
Mark toggleReservation(MissionSystem& missions, Page& page, int cell);

// The splicing lab found the cell's clone: recorded for good.
void recordClone(MissionSystem& missions, Page& page, int cell, int job);

// Whether the page can still be paid now: every cell met, the currencies
// held and every animal owned as often as the page takes it (the balance
// or the collection may have changed since the page was built).
bool payable(const SharedData& game, const MissionSystem& missions, const Page& page);
// Takes what the cells ask: the currencies and one of each chosen animal.
// Only after payable().
void consume(SharedData& game, const Page& page);

} // namespace MissionCellRules
