#pragma once

#include <string>

class SharedData;

// The special event card's decisions: which events it explains and with
// what, how many seconds a timed card counts down, and the daily gift's
// state. The card (popup 15) only shows them.
namespace SpecialEventRules {

// The card's ids: the timed events, the connection states, the daily gift
// and winter.
enum Event : int {
    ZENIUM_CAP = 1,
    ZENIUM_LEAK = 2,
    GROWTH_BUBBLE = 3,
    HIGH_SPIRIT = 4,
    OFFLINE = 6,
    DAILY_GIFT = 7,
    RECONNECT = 8,
    ONLINE = 10,
    WINTER = 14,
};

struct Card {
    int id;
    // Untranslated; the card passes them through _().
    const char* title;
    // ONLINE's holds a %s for the owner's name.
    const char* text;
    const char* picture;
};

// Null for an id the card has no layout for.
const Card* card(int id);
// The card's text, the owner's name filled into ONLINE's.
std::string textOf(const Card& card, const std::string& ownerName);
// The same for the text as translated.
std::string withOwnerName(const Card& card, const std::string& text, const std::string& ownerName);

// The timed events 1 to 4, which count down from the moment the card opens.
bool isTimedEvent(int id);
// Seconds left of the id's event (to local midnight for the daily gift); 0
// for the ids that do not count down.
int secondsLeft(const SharedData& game, int id);
// The countdown label's text.
std::string countdownText(int seconds);
// A countdown at below one second closes the card.
inline bool countdownEnded(int seconds) { return seconds < 1; }

enum class Gift {
    // A friend's gift waits to be collected: it expires at local midnight.
    Waiting,
    Collected,
    NoneYet,
};
// From the "shouldGiftState" user default and the gift's date (0: none).
Gift giftState(int shouldGiftState, int giftDate);
Gift giftState(const SharedData& game);
inline constexpr const char* GIFT_STATE_KEY = "shouldGiftState";

} // namespace SpecialEventRules
