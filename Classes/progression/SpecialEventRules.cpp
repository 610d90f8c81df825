/*
 * Decides what the special event card shows. A fixed table gives each card id its title, text and
 * picture, and small functions work out the seconds left, the countdown's text and the gift's
 * state. A caller looks the card up by id first and hands it to textOf or withOwnerName to have
 * the name filled in. Nothing is cached here: the times and the gift date are read from
 * SharedData, and the gift state from the user defaults, on each call.
 */
#include "progression/SpecialEventRules.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/String.h"
#include "engine/services/UserDefault.h"
#include "state/SharedData.h"


namespace SpecialEventRules {

namespace {

// The ids have gaps (there is no 5 or 9), so the table is searched by id and must not be indexed
// by it.
constexpr Card kCards[] = {
    {ZENIUM_CAP, "OVER LOGGING!\t", "ZENIUM HARVEST LIMIT INCREASED TO 50 PER DAY", "SE_Harvest_noframe.png"},
    {ZENIUM_LEAK, "ZENIUM LEAK!", "OUTPUT FROM TREES TEMPORARILY DOUBLED", "SE_ZeniumLeak_noframe.png"},
    {GROWTH_BUBBLE, "BUMPER SEASON!", "ALL BUILDING PRODUCTION MULTIPLIERS DOUBLED", "SE_GrowthBubble_noframe.png"},
    {HIGH_SPIRIT, "FUNFAIR!", "TOWN SPIRIT TEMPORARILY INCREASED. BUILD BUILD BUILD!", "SE_HighSpirit_noframe.png"},
    {OFFLINE, "GET CONNECTED!",
     "YOU ARE PLAYING IN OFFLINE MODE. SWITCH TO ONLINE MODE TO ENABLE CROSS-DEVICE CLOUD BACKUP, CITY VISITING "
     "(WITH REWARDS), AND ANIMAL TRADING (WITH FRIENDS).",
     "SE_Offline_noframe.png"},
    {DAILY_GIFT, "DAILY GIFT",
     "ONCE PER DAY, YOU CAN COLLECT A GIFT FROM EACH FRIEND'S TOWN. HOWEVER, YOUR FRIEND NEEDS TO 'ENGAGE' THEIR "
     "TELEPHONE COMPANY TO LEAVE A GIFT FOR YOU!",
     "SE_Gifting_noframe.png"},
    {RECONNECT, "GET RECONNECTED!",
     "YOU HAVE SIGNED IN, BUT ARE CURRENTLY OFFLINE BY CHOICE OR DUE TO POOR CONNECTIVITY. PLEASE RECONNECT IN ORDER "
     "TO RESUME FULL MOTHERSHIP SUPPORT SERVICES.",
     "SE_Reconnect_noframe.png"},
    {ONLINE, "YOU ARE CONNECTED!", "YOU ARE NOW LOGGED IN AS %s", "SE_Online_noframe.png"},
    {WINTER, "WINTER IS PRESENT", "COLLECT ALL THE REINDEER!", "SE_WinterMode_noframe.png"},
};

} // namespace

// The result points into the static table, so it stays valid for the whole run and is not the
// caller's to free.
const Card* card(int id)
{
    for (const Card& c : kCards) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

std::string withOwnerName(const Card& card, const std::string& text, const std::string& ownerName)
{
    if (card.id != ONLINE) {
        return text;
    }
    // Filled by hand: a translation must not be taken as a format.
    const std::size_t at = text.find("%s");
    // Only the first %s is replaced, and the 2 skips its two characters. A % inside the owner's
    // name is copied as it stands.
    return at == std::string::npos ? text : text.substr(0, at) + ownerName + text.substr(at + 2);
}

std::string textOf(const Card& card, const std::string& ownerName)
{
    return withOwnerName(card, card.text, ownerName);
}

// Relies on the timed ids being the unbroken run 1 to 4. The daily gift has seconds left too, but
// is not a timed event here.
bool isTimedEvent(int id) { return id >= ZENIUM_CAP && id <= HIGH_SPIRIT; }

int secondsLeft(const SharedData& game, int id)
{
    // Answered before the tree list is fetched, so the gift's countdown works without one.
    if (id == DAILY_GIFT) {
        return SharedData::getTimeToMidnightDiff();
    }
    const TreeCollectiblePlist* trees = game.getTreeCollectiblePlist();
    if (!trees) {
        // countdownEnded(0) is true, so without a list an event counts as over.
        return 0;
    }
    switch (id) {
    case ZENIUM_CAP: return trees->getZeniumCapTimeLeft();
    case ZENIUM_LEAK: return trees->getZeniumLeakTimeLeft();
    case GROWTH_BUBBLE: return trees->getGrowthBubbleTimeLeft();
    case HIGH_SPIRIT: return trees->getHighSpiritTimeLeft();
    default: return 0;
    }
}

std::string countdownText(int seconds)
{
    engine::String* text = SharedData::ConvertTimeToString(seconds);
    return text ? text->getStdString() : std::string();
}

Gift giftState(int shouldGiftState, int giftDate)
{
    // The date is tested first: (0, 0) is NoneYet, although state 0 with a date means Waiting.
    if (giftDate == 0) {
        return Gift::NoneYet;
    }
    if (shouldGiftState == 0) {
        return Gift::Waiting;
    }
    if (shouldGiftState == 1 || shouldGiftState == -1) {
        return Gift::Collected;
    }
    return Gift::NoneYet;
}

Gift giftState(const SharedData& game)
{
    return giftState(engine::UserDefault::getInstance().getIntegerForKey(GIFT_STATE_KEY), game.getDateGiftSet());
}

} // namespace SpecialEventRules
