#pragma once

class Human;

// Where the clone page's relocate menu may send a clone and what each
// move changes: a paid stay at the hotel, the altar for free, and back to
// the mothership, which deletes the clone for good. The page asks its
// question and shows the outcome.
namespace RelocateRules {

constexpr int kHotelPrice = 1;
constexpr int kMothershipPrice = 1;

// The page the menu is on: a clone of the city, the hotel's guest or the
// altar's clone.
enum class From { City, Hotel, Altar };

struct Offers {
    bool hotelBuilt = false;
    bool altarBuilt = false;
    // Rows that act: never back to the place the page was opened from.
    bool hotel = false;
    bool altar = false;
    bool mothership = true;
};
Offers offersFor(From from);

bool hotelHasRoom();
bool altarTaken();

enum class Outcome {
    Done,
    HotelFull,
    NotEnoughZenium,
    AltarTaken,
    NotInCity, // the clone is not among the city's clones
};

// A free room first, then the price; only a paid stay checks in. The
// altar's clone leaves the altar; the guest leaves its home and job.
Outcome checkIn(Human* clone, From from);
// Free; a guest leaves its own room, not another's of the same name.
Outcome sendToAltar(Human* clone, From from);
// Found first, then paid: a clone that is not there costs nothing. The
// city's population figure follows.
Outcome sendToMothership(Human* clone);

} // namespace RelocateRules
