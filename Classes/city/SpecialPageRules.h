#pragma once

#include <string>
#include <vector>

class SharedData;

// What the special buildings' first pages say and offer, without drawing:
// which page each special type carries, the texts of the announcement and
// switch pages, the setting each switch shows, the support address and
// what the telephone company offers a player in each state.
namespace SpecialPageRules {

// The page a special type carries below its worker rows.
enum class Form {
    None,         // no special content
    Announcement, // a headline and a text
    TextOnly,     // the support address
    Shortcut,     // one button to another screen
    Switch,       // one toggle of a setting
    Panel,        // the town hall, telephone company and advertising panels
    Offer,        // a reward, price or boost offer
    HeartEvent,   // the heart pages
    Built,        // a page another operation builds (altar, casino, trading)
    TimerLine,    // the event timer's line
};

// The form of a type's page; None for a type without special content.
Form formOf(int type);
// Every type with an entry in the index, in order.
const std::vector<int>& indexedTypes();

inline constexpr int SUPPORT_TYPE = 51;
inline constexpr int TELEPHONE_TYPE = 99;
inline constexpr int ADVERTISING_TYPE = 68;

struct Announcement {
    int type;
    const char* headline;
    const char* text;
    float textY = -205;
    int textSize = 14;
    // Drawn plainly: the headline without its shadow.
    bool plain = false;
};
// The announcement of a type; null when it has none.
const Announcement* announcementFor(int type);

// The settings the switch pages flip.
enum class Setting { SpiritWatch, HeartForStimulate, TruncateMoney };

struct Switch {
    int type;
    const char* headline;
    const char* text;
    const char* caption;
    Setting setting;
    float textY = -197;
    int textSize = 14;
    float textWidth = 200;
};
// The switch page of a type; null when it has none (the news page has its
// own, since its caption follows the state).
const Switch* switchFor(int type);
// Whether the setting is on: the toggle stands in its second state then.
bool settingOn(const SharedData& game, Setting setting);

// The support page's text: the address written out in words, so that no
// text scanner takes it for a link.
std::string supportText(const std::string& address);
// The support address as the build sets it; a fallback when it is unset.
std::string supportAddress();

// The telephone company's page for the player's state.
struct TelephoneState {
    bool facebookEnabled = false;
    bool loggedIn = false;
    bool tempOffline = false;
    // Non-zero once a gift has been deposited and its wait runs.
    long long giftSetAt = 0;
};
struct TelephonePage {
    bool shown = false; // without Facebook the page has only its frame
    bool online = false;
    // VISIT online; RECONNECT for a logged-in player offline; else SIGN IN.
    const char* visitCaption = "";
    bool visitBlinks = false;
    bool giftEnabled = false;
    bool giftBlinks = false;
    // The gift caption's opacity: full while the gift can be deposited.
    int engageOpacity = 255;
    bool giftWaitShown = false;
};
TelephonePage telephonePage(const TelephoneState& state);

} // namespace SpecialPageRules
