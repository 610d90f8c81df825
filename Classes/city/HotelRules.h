#pragma once

#include <vector>

class Human;
class Terrain;

// The hotel's guests and the way back to work for a clone that is away, a
// hotel guest or the altar's clone. The clone returns only when the
// workplace it picked still has an empty slot of its job and it finds a
// home; until then nothing of the city changes. A returning guest may get
// some Zenium back. The guest list and the clone page ask here and show
// what happened.
namespace HotelRules {

// Where the clone comes back from.
enum class Away { Hotel, Altar };

enum class Outcome {
    Done,
    // Not a finished workplace, or no empty slot of the clone's job.
    WorkplaceFull,
    // No home found; the "NOT ENOUGH HOUSES" alert has been posted.
    NotEnoughHouses,
    // Not a clone of the city, or not the hotel's guest (the altar's clone).
    NotAway,
};

struct Returned {
    Outcome outcome = Outcome::NotAway;
    // Zenium given back to a returning guest.
    int rebate = 0;
};

// The rebate is drawn from 1 to this.
constexpr int kRebateDraws = 100;

// Zenium back for a draw of 1 to 100: none up to 54, 1 up to 88, else 2.
int rebateFor(int draw);
// A draw of 1 to 100 from the game's random source.
int drawRebate();

// Room 1 to the unlocked amount -> its guest, null for a free room.
std::vector<Human*> guestsByRoom();

// Brings `clone` back from the hotel or the altar to work at `workplace`:
// a home (Human::moveToResidence: its old one, the marked bed while it is still
// free, the first free bed), the job's empty slot, out of its room or the
// altar. A guest is given rebateFor(draw) through the game state's Zenium,
// and the first six-slot workplace filled by a guest counts for its
// achievement.
Returned returnToWork(Human* clone, Terrain* workplace, Away from, int draw);

} // namespace HotelRules
