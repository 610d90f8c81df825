/*
 * Shows the card of one special event, laid out by its id, and counts down where the event runs
 * out. Opening checks that the id has a card, adds the frame, picks one layout and plays a sound;
 * titles, pictures and remaining time come from SpecialEventRules. Timed events and a waiting gift
 * start a timer that rewrites one tagged label each second and closes the popup at the end. The
 * connection cards can add a button that leads to a log-in callback installed from outside.
 */
#include "progression/SpecialEventInfo.h"

#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "online/ServerSaveSystem.h"
#include "progression/SpecialEventRules.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"
#include "ui/TextColours.h"

#include <utility>

namespace {

namespace rules = SpecialEventRules;
using placed::boxed;
using placed::label;
using placed::picture;

constexpr engine::Color3B kFrameTint{124, 124, 124};
constexpr unsigned char kDimmedGlow = 124;

// The static is built on first use and stays empty until setLogIn; while it is empty, the
// connection cards have no button.
SpecialEventInfo::LogIn& logInHook()
{
    static SpecialEventInfo::LogIn logIn;
    return logIn;
}

// Returns the pointer it was given with its type unchanged, so a label can be wrapped right inside
// the addChild call.
template <typename Label>
Label* shadowed(Label* text)
{
    text->enableShadow(engine::Size(0, -2), 1.0f, 0);
    return text;
}

} // namespace

SpecialEventInfo* SpecialEventInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int eventId)
{
    return createInitialised<SpecialEventInfo>(type, showBack, delegate, eventId);
}

bool SpecialEventInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int eventId)
{
    // An id without a card opens nothing rather than an empty frame.
    if (!rules::card(eventId) || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // Set before any layout runs: the layouts and addPicture look the card up by this id and
    // dereference it without a check, relying on the test above.
    eventId_ = eventId;
    addFrame();
    // An id that has a card but no case of its own gets the timed layout, so a further timed event
    // needs no case here.
    switch (eventId) {
    case rules::ONLINE: layoutOnline(); break;
    case rules::OFFLINE:
    case rules::RECONNECT: layoutConnection(); break;
    case rules::DAILY_GIFT: layoutGift(); break;
    case rules::WINTER: layoutWinter(); break;
    default: layoutTimed(); break;
    }
    engine::AudioEngine::getInstance().playEffect("discovery_04.mp3");
    return true;
}

void SpecialEventInfo::addFrame()
{
    const engine::Point c = getCenter();
    placed::addCardFrame(this, c, kFrameTint);
}

void SpecialEventInfo::addPicture(float scale, const engine::Point& offset, int z)
{
    PixelatedSprite* art = picture(rules::card(eventId_)->picture, getCenter() + offset);
    art->setScale(scale);
    addChild(art, z);
}

// Sits at z 0, below the pictures and texts at 3. Dimmed means an opacity of 124 out of 255, a
// little under half.
void SpecialEventInfo::addGlow(bool dimmed)
{
    PixelatedSprite* glow = picture("NewJobGlow.png", getCenter() + engine::Point(0, 10));
    if (dimmed) {
        glow->setOpacity(kDimmedGlow);
    }
    addChild(glow, 0);
}

void SpecialEventInfo::layoutOnline()
{
    const engine::Point c = getCenter();
    const rules::Card& card = *rules::card(eventId_);
    addChild(label(_(card.title), 20, c + engine::Point(0, 95)), 3);
    addPicture(3, {0, 25}, 3);
    // The text is translated first and the owner's name put in afterwards, so the translation is
    // looked up by the card's fixed text and not by one that differs for each player.
    const std::string text = rules::withOwnerName(card, _(card.text), SharedData::getOwnerName());
    addChild(boxed(text, 16, {180, 160}, c - engine::Point(0, 130)), 3);
    addGlow(true);
}

// Serves both the offline and the reconnect card, which differ only in their card data and in the
// button's caption.
void SpecialEventInfo::layoutConnection()
{
    const engine::Point c = getCenter();
    const rules::Card& card = *rules::card(eventId_);
    addChild(shadowed(label(_(card.title), 20, c + engine::Point(0, 120))), 3);
    addPicture(3, {0, 77}, 3);
    addChild(shadowed(boxed(_(card.text), 16, {200, 160}, c - engine::Point(0, 30))), 3);
    addGlow(true);
    if (!offersLogIn()) {
        // No log-in in this build: the card explains, and offers nothing.
        return;
    }
    // Both states use the same frame, so the tint alone tells a pressed button from a normal one.
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("Special Building Button2.png");
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("Special Building Button2.png");
    pressed->setColor(kFrameTint);
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, &SpecialEventInfo::openLogin));
    button->setPosition(c - engine::Point(0, 172));
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(0, 0);
    addChild(menu, 9, kLogInMenuTag);
    // The caption is a child of the popup, not of the button, and needs the higher z of 10 to be
    // drawn over the menu at 9.
    addChild(shadowed(label(eventId_ == rules::OFFLINE ? _("SIGN IN") : _("RECONNECT"), 14, c - engine::Point(0, 168))),
             10);
}

void SpecialEventInfo::layoutGift()
{
    const engine::Point c = getCenter();
    const rules::Card& card = *rules::card(eventId_);
    addChild(shadowed(label(_(card.title), 20, c + engine::Point(0, 120))), 3);
    addPicture(3, {0, 77}, 3);
    addChild(shadowed(boxed(_(card.text), 16, {200, 140}, c - engine::Point(0, 30))), 3);
    addGlow(true);
    // The state is read once, as the card opens. A gift that arrives or is collected while the
    // card is up does not change its layout.
    switch (rules::giftState(*SharedData::getInstance())) {
    case rules::Gift::Waiting:
        addChild(shadowed(label(_("GIFT EXPIRES IN"), 16, c - engine::Point(0, 117))), 3);
        // Left empty here because startCountdown writes the first value at once, without waiting a
        // second.
        addChild(shadowed(label("", 20, c - engine::Point(0, 137))), 3, kCountdownTag);
        startCountdown();
        break;
    case rules::Gift::Collected:
        addChild(shadowed(label(_("GIFT COLLECTED FOR TODAY."), 12, c - engine::Point(0, 117))), 3);
        // The second line carries the countdown tag in each state, but only a waiting gift starts
        // the timer that would overwrite it.
        addChild(shadowed(label(_("COME AGAIN TOMORROW!"), 14, c - engine::Point(0, 137))), 3, kCountdownTag);
        break;
    case rules::Gift::NoneYet:
        addChild(shadowed(boxed(_("NO GIFT DEPOSITED TODAY, YET."), 12, {200, 40}, c - engine::Point(0, 110))), 3);
        addChild(boxed(_("ASK YOUR FRIEND TO ENGAGE THEIR TELEPHONE COMPANY!"), 10, {200, 40}, c - engine::Point(0, 137)),
                 3, kCountdownTag);
        break;
    }
}

void SpecialEventInfo::layoutWinter()
{
    const engine::Point c = getCenter();
    const rules::Card& card = *rules::card(eventId_);
    addChild(shadowed(label(_(card.title), 12, c + engine::Point(0, 85))), 3);
    addChild(label("", 14, c - engine::Point(0, 137)), 3, kCountdownTag);
    addPicture(6, {0, 0}, 3);
    PixelatedLabel* text = boxed(_(card.text), 12, {200, 50}, c + engine::Point(2, -179));
    // The quiet line under the card: muted, not see-through, so it reads.
    textcolour::mute(text);
    addChild(text, 3);
    addChild(label(_("SPECIAL EVENT"), 16, c + engine::Point(0, 105)), 1);
    addChild(boxed(_("CAN YOU PUT AN END TO THE ICY CHILL? A NEW MISSION AWAITS!"), 16, {200, 50},
                   c - engine::Point(0, 105)),
             3);
    addGlow(false);
}

void SpecialEventInfo::layoutTimed()
{
    const engine::Point c = getCenter();
    const rules::Card& card = *rules::card(eventId_);
    addChild(shadowed(label(_("SPECIAL EVENT"), 16, c + engine::Point(0, 105))), 1);
    addChild(shadowed(label(_(card.title), 20, c + engine::Point(0, 85))), 3);
    addPicture(6, {0, 0}, 3);
    addChild(shadowed(label(_("TIME REMAINING"), 16, c - engine::Point(0, 105))), 3);
    addChild(label("", 20, c - engine::Point(0, 125)), 3, kCountdownTag);
    // Comes after the tagged label has been added, as the first update looks that label up to fill
    // it. For an event that is already over, this same call schedules the close.
    startCountdown();
    PixelatedLabel* text = boxed(_(card.text), 12, {200, 50}, c + engine::Point(2, -179));
    // The quiet line under the card: muted, not see-through, so it reads.
    textcolour::mute(text);
    addChild(text, 3);
    addGlow(false);
}

// Looked up by tag on each call, so no pointer has to be kept in step with the children; without
// such a label the result is null.
PixelatedLabel* SpecialEventInfo::getCountdownLabel() const
{
    return dynamic_cast<PixelatedLabel*>(getChildByTag(kCountdownTag));
}

void SpecialEventInfo::startCountdown() { updateEventTime(); }

// Called directly by startCountdown, then once a second by its own timer. The remaining time is
// read from the rules on each call and not counted down here, so late ticks do not add up to an
// error.
void SpecialEventInfo::updateEventTime(float)
{
    // Once the end has been seen, a further call must neither rewrite the label nor schedule a
    // second close.
    if (closing_) {
        return;
    }
    secondsLeft_ = rules::secondsLeft(*SharedData::getInstance(), eventId_);
    if (PixelatedLabel* countdown = getCountdownLabel()) {
        countdown->setString(rules::countdownText(secondsLeft_));
    }
    if (rules::countdownEnded(secondsLeft_)) {
        closing_ = true;
        // Closed from its own timer: the close runs after this call returns.
        scheduleOnce([this](float) { closeSelf(); }, "specialEventClose", 0);
        return;
    }
    // Each call schedules just one successor, and only while time remains, so the chain stops by
    // itself at the end.
    scheduleOnce([this](float dt) { updateEventTime(dt); }, "specialEventTime", 1.0f);
}

void SpecialEventInfo::openLogin(engine::Ref*) { logIn(this); }

// Static, so a log-in can be started without this popup, for any receiver. The order of the two
// tests matters: with no callback installed the connection is not checked, and no message appears
// for a log-in that is not offered.
void SpecialEventInfo::logIn(fbDelegate* receiver)
{
    // The check shows the weak-connection message itself when it fails.
    if (!offersLogIn() || !ServerSaveSystem::hasConnectivityWithFailDisplay()) {
        return;
    }
    logInHook()(receiver);
}

// A card reads this while it is being laid out, so installing a callback later adds no button to
// one already open.
void SpecialEventInfo::setLogIn(LogIn logIn) { logInHook() = std::move(logIn); }

bool SpecialEventInfo::offersLogIn() { return static_cast<bool>(logInHook()); }

void SpecialEventInfo::registerInSwitch()
{
    PopupSwitchTable::setMaker(PopupId::SpecialEventInfo,
                               PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                          const PopupOpening& opening) -> engine::Node* {
                                   // The opening must carry the event id as an Integer; without it
                                   // no card is made. An Integer whose value has no card gets past
                                   // this test and is turned away in initPopup.
                                   auto* id = engine::dynamicCast<engine::Integer>(opening.object);
                                   if (!id) {
                                       return nullptr;
                                   }
                                   return createInitialisedFor<SpecialEventInfo>(opening.city, opening.location,
                                                                                 row.type, row.showBack,
                                                                                 opening.delegate, id->getValue());
                               }));
}
