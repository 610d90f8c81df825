#pragma once

#include "progression/MissionCellRules.h"

#include <string>
#include <vector>

namespace engine {
class Dictionary;
}
class MissionSystem;
class SharedData;

// Mission control's decisions without a screen: which mission each of the
// six slots offers, the skip and its draw, the buyout's price, completing
// a mission and the reward it gives. Draws go through the game's random
// source and never loop: a pool without a mission to draw leaves the slot
// empty ("build more houses") and its SKIP off.
namespace MissionSlotRules {

constexpr int kSlots = 6;
constexpr int kNoMission = -1;
constexpr int kSkipMark = 2929;
// Missions with rules of their own.
constexpr int kFirstMission = 5;
constexpr int kEasterMission = 8;
constexpr int kTycoonMission = 58;
constexpr int kWinterMission = 68;
// The discovered-jobs key (job number - 1) of the job that ends mission 58.
constexpr int kTycoonJobKey = 168;

// What the slot rules read of the city, gathered once per opening.
struct Season {
    bool easter = false;
    // The winter event is on or it is December.
    bool winter = false;
    bool altar = false;
    bool tycoonJobFound = false;
    static Season now(const SharedData& game);
};

// The pool serving a slot (1, 2 unique; 3 coin; 4 Zenium; 5 Muzenium;
// 6 premium); null for another number.
engine::Dictionary* poolOf(const MissionSystem& missions, int slot);
engine::Dictionary* recordOf(const MissionSystem& missions, int slot, int mission);
// The mission the slot shows; kNoMission without an entry.
int shownMission(const MissionSystem& missions, int slot);
bool isDone(const MissionSystem& missions, int mission);
// The pool's mission ids in its order.
std::vector<int> idsOf(const engine::Dictionary* pool);

enum class Card {
    Mission, // the slot offers `mission`
    Empty,   // the "build more houses" card
    None,    // no card this time (the slot was reset; ask again)
};
struct Decision {
    Card card = Card::None;
    int mission = kNoMission;
};
// One asking of the slot; it may draw and reset the slot's records.
Decision decide(MissionSystem& missions, int slot, const Season& season);
// The slot list's asking: once more when the first gave no card.
Decision decideForList(MissionSystem& missions, int slot, const Season& season);

// SKIP is offered for the slot's mission: not for the fixed missions, and
// only when its pool has another mission to draw.
bool canSkip(const MissionSystem& missions, int slot, int mission);
// Skips the slot's mission: marks the slot, drops its reservations and
// shows another of its pool. The new mission; kNoMission (and nothing
// changed) when the skip is not offered.
int skip(MissionSystem& missions, int slot);

enum class Currency { None, Zenium, Muzenium };
struct Buyout {
    Currency currency = Currency::None;
    int price = 0;
    // The button has its labels: a price, or a Muzenium price without the
    // altar, which shows nothing.
    bool labelled = false;
    bool enabled() const { return currency != Currency::None; }
};
// The record's "Buyout" in Zenium, else its "Buyout(Mu)" once the altar is
// built; a price that is not a positive number offers none.
Buyout buyoutOf(const engine::Dictionary* record, bool altar);

enum class RewardKind {
    None,       // a reward text that does not parse: nothing given
    SpecialJob, // the special job `job` is unlocked (no reward popup)
    Popup,      // the reward popup opens with `text`
};
struct Reward {
    RewardKind kind = RewardKind::None;
    int job = 0;
    std::string text;
    // Splice recipes made available (missions 51, 52, 57); 0 for none.
    int firstRecipe = 0;
    int lastRecipe = 0;
};
// Records the mission done and gives what does not need a screen.
Reward giveReward(SharedData& game, MissionSystem& missions, int slot, int mission);

enum class Result { Done, NotMet, NotEnoughZenium, NotEnoughMuzenium, NoBuyout };
struct Outcome {
    Result result = Result::NotMet;
    Reward reward;
};
// COMPLETE: checks the page again against the city now, then takes what
// the cells ask, clears the slot and gives the reward. Refused (nothing
// changed) when a cell is no longer met.
Outcome complete(SharedData& game, MissionSystem& missions, const MissionCellRules::Page& page);
// BUYOUT: spends the price first and gives the reward only when the spend
// went through; consumes no cell.
Outcome buyout(SharedData& game, MissionSystem& missions, int slot, int mission, bool altar);

} // namespace MissionSlotRules
