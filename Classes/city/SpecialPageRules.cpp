/*
 * Answers what a special building's page shows, from constant tables keyed by building type and
 * from the player's state. A caller first asks formOf for the kind of page, then fetches the
 * matching announcement or switch row; settingOn reads the current state of a switch from the
 * game. The support text and the telephone page are worked out separately. Nothing here draws or
 * changes the game's state.
 */
#include "city/SpecialPageRules.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "state/Constants.h"
#include "state/SharedData.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace SpecialPageRules {

namespace {

struct IndexRow {
    int type;
    Form form;
};

// Kept in ascending type order, which indexedTypes hands on to its callers. Types marked
// Announcement each need a row in kAnnouncements, or announcementFor returns null for them. Type
// 42 is a Switch without a row in kSwitches, so a caller must handle null from switchFor.
constexpr IndexRow kIndex[] = {
    {2, Form::Offer},          {4, Form::Offer},          {8, Form::Announcement},   {11, Form::Announcement},
    {13, Form::None},          {16, Form::Announcement},  {17, Form::Shortcut},      {22, Form::Offer},
    {23, Form::HeartEvent},    {27, Form::Offer},         {28, Form::Announcement},  {30, Form::Switch},
    {31, Form::Shortcut},      {32, Form::Announcement},  {34, Form::Shortcut},      {35, Form::Announcement},
    {36, Form::Announcement},  {37, Form::Offer},         {38, Form::Announcement},  {40, Form::Offer},
    {41, Form::Announcement},  {42, Form::Switch},        {44, Form::Announcement},  {45, Form::Shortcut},
    {47, Form::Announcement},  {50, Form::Shortcut},      {51, Form::TextOnly},      {54, Form::Offer},
    {56, Form::Shortcut},      {57, Form::Announcement},  {60, Form::Built},         {67, Form::Panel},
    {68, Form::Panel},         {72, Form::Announcement},  {74, Form::Offer},         {75, Form::Built},
    {76, Form::Switch},        {77, Form::Shortcut},      {79, Form::Built},         {80, Form::Announcement},
    {85, Form::Switch},        {90, Form::Announcement},  {91, Form::Offer},         {92, Form::HeartEvent},
    {93, Form::Announcement},  {94, Form::HeartEvent},    {95, Form::Shortcut},      {96, Form::HeartEvent},
    {97, Form::HeartEvent},    {99, Form::Panel},         {100, Form::Built},        {102, Form::Announcement},
    {103, Form::Announcement}, {107, Form::TimerLine},    {112, Form::Announcement}, {114, Form::Announcement},
    {115, Form::Built},        {122, Form::None},         {123, Form::Announcement}, {124, Form::Announcement},
    {125, Form::Announcement},
};

// Text blocks stand 8 points higher on some pages, smaller on one.
constexpr float kHigherText = -197;

// Rows that stop early take the struct's defaults: y -205, size 14, headline with shadow. The
// fields are positional, so a row that only wants the plain headline, such as 123, must spell out
// the default y and size before it.
constexpr Announcement kAnnouncements[] = {
    {8, "STIMULUS PACKAGE!", "FULLY OCCUPIED BUILDINGS NOW PRODUCE TWICE AS MANY COINS!"},
    {11, "DUPLICATE BUILDINGS AVAILABLE!", "NOTE: ONLY EMPTY DUPLICATE BUILDINGS CAN BE DELETED"},
    {16, "BUILD BUILD BUILD!", "ROADS AVAILABLE FOR CONSTRUCTION"},
    {28, "SAFETY WARNING", "TO AVOID ANY PENALTIES, MAKE SURE YOUR DEVICE CLOCK IS SET TO AUTOMATIC."},
    {32, "PARTY IN THE PARK", "OPEN GRASS TERRAIN CONSTRUCTION UNLOCKED."},
    {35, "PRODUCTIVE TECHNOLOGIES", "ALL BUILDINGS CAN NOW BE FURTHER UPGRADED TO EXTEND WORKING HOURS!"},
    {36, "OPEN THE FLOODGATES!", "YOU MAY NOW BUILD WATERWAYS IN YOUR TOWN FROM THE LANDSCAPE MENU"},
    {38, "RESEARCH TOPIC:", "SO MANY HEARTS, YET NO CHILDREN IN SIGHT. WHEN WILL WE PRODUCE THE PROGENY WE WERE PROMISED?"},
    {41, "UNDER RENOVATION",
     "ARCHAELOGIST'S GRANT PROPOSAL APPROVED. NEW EXHIBIT BEING PREPARED IN ANTICIPATION."},
    {44, "LET THERE BE TREES!", "DECORATIVE TREES SHALL SPROUT BESIDE YOUR ROADS, WHILE OTHERS CAN NOW BE PLANTED."},
    {47, "LET'S DECORATE!", "DECOR CONSTRUCTION IS NOW AVAILABLE IN THE LANDSCAPE MENU."},
    {57, "FLOWER POWER!", "TREES ADDED TO WATERWAYS, MAKING THEM MORE PEACEFUL THAN BEFORE.", kHigherText},
    {72, "OPTICAL ILLUSIONS AT WORK",
     "MOST BUILDINGS, TREES, AND DECOR CAN NOW BE FLIPPED. TEXT INVERSION MAY OCCUR UNTIL SPELLS BECOME STRONGER.", -205,
     12},
    {80, "COMPOSE YOURSELF", "A NEW SCORE HAS BEEN UNLOCKED! KEEP YOUR EARS PEELED."},
    {90, "GROWING PAINS", "A BIG DEAL IS CURRENTLY IN THE WORKS."},
    {93, "COASTAL SERVICE", "SHORELINE DECOR UNLOCKED. GOES WELL WITH WATER."},
    {102, "ANCHORS AWEIGH", "OPEN WATER TERRAIN CONSTRUCTION UNLOCKED."},
    {103, "OH BUOY!", "WATCH THIS SPACE. SOMETHING COOL IS ON THE HORIZON."},
    {112, "NOW YOU SEA ME", "OFFSHORE DECOR UNLOCKED. JUST ADD WATER."},
    {114, "COMING SOON", "IMMIGRATION CONTROL FOR LITTLE GREEN ROBOTS"},
    {123, "MORE COOL STUFF", "FROZEN SHORELINE NOW AVAILABLE FOR LANDSCAPING", -205, 14, true},
    {124, "SNOW WORRIES", "SNOW TERRAIN NOW AVAILABLE!", -205, 14, true},
    {125, "NAUGHTY OR ICE", "ICE DECOR UNLOCKED IN THE LANDSCAPE MENU!", -205, 14, true},
};

// Here kHigherText equals the struct's default y, so row 30 names it only to reach the smaller
// size 12 and the wider 240 text that follow.
constexpr Switch kSwitches[] = {
    {30, "SPIRITS BE WITH US", "TURN YOUR SPIRIT COUNTER ON FROM HERE. BUILD DECOR TO GAIN TOWN SPIRIT.", "TOGGLE",
     Setting::SpiritWatch, kHigherText, 12, 240},
    {76, "HEART AT WORK", "TAKE YOUR MIND OFF THE MONEY. FLIP THE SWITCH, FILL ZENARA WITH LOVE.", "SWITCH",
     Setting::HeartForStimulate},
    {85, "ROUGH ESTIMATES", "ROUND YOUR CASH TO THE NEAREST THOUSAND OR MILLION.", "SWITCH", Setting::TruncateMoney},
};

constexpr const char* kSupportKey = "supportContact";
// Used when the build names no address.
constexpr const char* kFallbackSupport = "help@glimmerfolk.example";

// Works for any table whose rows have a type member. The search is linear and the first match
// wins, so a second row for the same type would never be found. The result points into the
// constant table: it stays valid and must not be deleted.
template <typename Row, std::size_t N>
const Row* rowFor(const Row (&rows)[N], int type)
{
    const Row* found = std::find_if(std::begin(rows), std::end(rows), [type](const Row& row) { return row.type == type; });
    return found == std::end(rows) ? nullptr : found;
}

// The result is built in a second string, so the inserted text is not itself searched for the
// character.
void replaceAll(std::string& text, char what, const char* with)
{
    std::string out;
    for (char c : text) {
        if (c == what) {
            out += with;
        } else {
            out += c;
        }
    }
    text = std::move(out);
}

} // namespace

// None can mean two things: the type is listed with that form, as 13 and 122 are, or it is not in
// the index. indexedTypes tells them apart, since it includes the listed ones.
Form formOf(int type)
{
    const IndexRow* row = rowFor(kIndex, type);
    return row ? row->form : Form::None;
}

const std::vector<int>& indexedTypes()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<int> types = [] {
        std::vector<int> all;
        for (const IndexRow& row : kIndex) {
            all.push_back(row.type);
        }
        return all;
    }();
    return types;
}

const Announcement* announcementFor(int type) { return rowFor(kAnnouncements, type); }

const Switch* switchFor(int type) { return rowFor(kSwitches, type); }

bool settingOn(const SharedData& game, Setting setting)
{
    switch (setting) {
    case Setting::SpiritWatch: {
        // The land data may be absent; the setting then reads as off.
        const ExpandTerrainPlist* land = game.getExpandTerrainPlist();
        return land && land->isSpiritWatchEnabled();
    }
    case Setting::HeartForStimulate:
        return game.getUseHeartForStimulate();
    case Setting::TruncateMoney:
        return game.getTruncateMoney();
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn when a new Setting is not handled above.
    return false;
}

std::string supportText(const std::string& address)
{
    std::string words = address;
    replaceAll(words, '@', " (at) ");
    replaceAll(words, '.', " (dot) ");
    return "GLIMMERFOLK SUPPORT:\n\n" + words;
}

std::string supportAddress()
{
    engine::Dictionary* info = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(constants::APP_INFO_FILE);
    auto* value = info ? engine::dynamicCast<engine::String>(info->objectForKey(kSupportKey)) : nullptr;
    // A missing file, a missing key, a value that is not a string and an empty string all lead to
    // the fallback, so the caller always has an address to show.
    return value && !value->getStdString().empty() ? value->getStdString() : std::string(kFallbackSupport);
}

TelephonePage telephonePage(const TelephoneState& state)
{
    TelephonePage page;
    // The page goes back with its defaults, so callers must look at shown before using the other
    // fields.
    if (!state.facebookEnabled) {
        return page;
    }
    page.shown = true;
    // Being logged in is not enough: a temporary loss of connection counts as offline and turns
    // the caption into RECONNECT instead of SIGN IN.
    page.online = state.loggedIn && !state.tempOffline;
    if (page.online) {
        page.visitCaption = "VISIT";
        page.visitBlinks = true;
    } else {
        page.visitCaption = state.loggedIn ? "RECONNECT" : "SIGN IN";
    }
    // A gift needs both a connection and no wait running. Online with giftSetAt 0 gives an
    // enabled, blinking gift at opacity 255; online with giftSetAt 500 gives a disabled one at 124
    // and shows the wait.
    page.giftEnabled = page.online && state.giftSetAt == 0;
    page.giftBlinks = page.giftEnabled;
    page.engageOpacity = page.giftEnabled ? 255 : 124;
    // Does not depend on the connection, so a player who is offline still sees the wait of a gift
    // already deposited.
    page.giftWaitShown = state.giftSetAt != 0;
    return page;
}

} // namespace SpecialPageRules
