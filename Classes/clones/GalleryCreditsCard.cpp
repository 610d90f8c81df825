/*
 * Shows the card of one person of the credits: picture, texts and a random tint, with a gift
 * button when one is offered and an egg button when the Easter event hides one there. The tapped
 * tile's tag is the entry number; it is kept as creditIndex and put on both buttons, whose
 * handlers read it back from the sender. The close button can be switched off at once, while
 * switching it on waits for a short tagged action, so that a newer call can cancel an older one.
 */
#include "clones/GalleryCreditsCard.h"

#include "clones/GalleryMenu.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Finds the delayed switching-on among the card's actions. No other action run on the card may use
// this number, or DisableMenu and EnableMenu would stop it too.
constexpr int kEnableActionTag = 0x6c0d;
constexpr float kEnableDelay = 0.05f;

engine::Menu* buttonMenu(engine::MenuItem* item)
{
    engine::Menu* menu = engine::Menu::createWithItem(item);
    // With the menu at the origin, the position of its item counts directly in the card's
    // coordinates, which is how the gift and the egg are placed.
    menu->setPosition(engine::Point());
    return menu;
}

// The table's texts are shown as written, in capitals.
std::string shownText(engine::Dictionary* entry, const char* key)
{
    return Utilities::toUpperCopy(Utilities::getValueSafely(entry, key));
}

} // namespace

GalleryCreditsCard* GalleryCreditsCard::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                    engine::Node* item)
{
    return createInitialised<GalleryCreditsCard>(type, showBack, delegate, item);
}

engine::Dictionary* GalleryCreditsCard::creditEntry(int index) { return GalleryRules::creditEntry(index); }

bool GalleryCreditsCard::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item)
{
    // A missing tile or a number without an entry is refused below, before the base class sets
    // anything up.
    engine::Dictionary* entry = item ? creditEntry(item->getTag()) : nullptr;
    if (!entry || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // Must be set before addGift and addEasterEgg run, as both work from it.
    creditIndex = item->getTag();
    const engine::Point c = getCenter();
    auto place = [this, &c](engine::Node* node, const engine::Point& offset, int z) {
        node->setPosition(c + offset);
        addChild(node, z);
        return node;
    };

    PixelatedSprite* picture =
        PixelatedSprite::createWithSpriteFrameName(Utilities::getValueSafely(entry, "Image") + ".png");
    picture->setScale(kPictureScale);
    place(picture, {0, 10}, 3);
    place(PixelatedSprite::createWithSpriteFrameName("NewJobGlow.png"), {0, 10}, 0);

    engine::Random& random = engine::Random::instance();
    const auto red = static_cast<std::uint8_t>(random.arc4random() % 256);
    const auto green = static_cast<std::uint8_t>(random.arc4random() % 256);
    const auto blue = static_cast<std::uint8_t>(random.arc4random() % 256);
    // One draw serves both the background and the frame, so the two match. Each channel may take
    // any value from 0 to 255, and each opening draws anew.
    const engine::Color3B tint{red, green, blue};
    place(PixelatedSprite::createWithSpriteFrameName("CharacterSplicingBG2.png"), {0, 0}, -1)->setColor(tint);
    place(PixelatedSprite::createWithSpriteFrameName("CharacterSplicingFrame.png"), {0, 0}, 1)->setColor(tint);
    place(PixelatedSprite::createWithSpriteFrameName("ZenaraCorp.png"), {2, 165}, 2);

    const std::string font = constants::STD_FONT();
    place(PixelatedLabel::create(shownText(entry, "Affiliation"), font, 14), {0, 118}, 3);
    place(PixelatedLabel::create(shownText(entry, "Title"), font, 24), {0, -110}, 0);
    PixelatedLabel* name = PixelatedLabel::create(shownText(entry, "Name"), font, 16);
    name->setColor({255, 255, 255});
    place(name, {0, -125}, 0);
    quoteLabel = PixelatedLabel::create(shownText(entry, "Quote"), font, 12, engine::Size(200, 50),
                                        engine::TextHAlignment::Center);
    place(quoteLabel, {2, -179}, 3);

    addGift();
    addEasterEgg();
    return true;
}

void GalleryCreditsCard::addGift()
{
    // Asked once while the card is built; the tap goes through claimGift, which decides again
    // whether anything is given.
    if (!GalleryRules::giftOffered(creditIndex)) {
        return;
    }
    auto* gift = engine::MenuItemImage::create("FB_PlusZenium.png", "FB_PlusZenium.png",
                                               [this](engine::Ref* sender) { giveReward(sender); });
    gift->setTag(creditIndex);
    gift->setPosition(getCenter() + engine::Point(-70, 160));
    giftMenu = buttonMenu(gift);
    addChild(giftMenu, 2);
}

void GalleryCreditsCard::addEasterEgg()
{
    SharedData* game = SharedData::getInstance();
    if (!game->getHaveEasterEvent()) {
        return;
    }
    const int egg = Utilities::hiddenEasterEgg(Utilities::getValueSafely(creditEntry(creditIndex), "Event"),
                                               game->getMissionSys());
    // Zero or less means that this person hides no egg, and the card then stays without the button
    // and its sheet.
    if (egg <= 0) {
        return;
    }
    // Loaded only when there is an egg to show, and before the button asks for its frame by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("EasterEgg.plist", "EasterEgg.pvr.ccz");
    char frame[32];
    // Egg 3 gives "Egg_3.png". Even a ten-digit number needs only 4 + 10 + 4 characters and the
    // closing zero, 19 in all, so the 32 bytes are enough.
    std::snprintf(frame, sizeof frame, "Egg_%i.png", egg);
    auto* button =
        engine::MenuItemImage::create(frame, frame, [this](engine::Ref* sender) { collectEventItem(sender); });
    button->setTag(creditIndex);
    button->setScale(2);
    button->setPosition(getCenter() + engine::Point(-50, 160));
    eggMenu = buttonMenu(button);
    addChild(eggMenu, 2);
    // Set last, so the flag is true only once the egg button stands on the card.
    hasEventItem = true;
}

void GalleryCreditsCard::giveReward(engine::Ref* button)
{
    auto* item = engine::dynamicCast<engine::Node>(button);
    // A second tap before the button hides gives nothing more.
    if (!item || !GalleryRules::claimGift(item->getTag())) {
        return;
    }
    if (giftMenu) {
        // Hidden and not removed: the button whose handler is running stays alive, and giftMenu
        // stays valid.
        giftMenu->setVisible(false);
    }
    auto* alert = engine::Dictionary::create();
    alert->setObject(engine::String::create(_("REWARD CLAIMED: 1 LOVELY ZENIUM")), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", alert);
}

void GalleryCreditsCard::collectEventItem(engine::Ref* button)
{
    auto* item = engine::dynamicCast<engine::Node>(button);
    engine::Dictionary* entry = item ? creditEntry(item->getTag()) : nullptr;
    if (entry) {
        // A copy: the finding writes its message into the entry it is given.
        Utilities::foundEasterEgg(entry->copy(), eggMenu);
    }
}

void GalleryCreditsCard::DisableMenu()
{
    // Without this, an EnableMenu called less than 0.05 seconds earlier would still fire and
    // switch the close button on again after it was switched off here.
    stopActionByTag(kEnableActionTag);
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(false);
    }
}

void GalleryCreditsCard::EnableMenu()
{
    // Dropping the pending action first means at most one is waiting; a repeated call starts the
    // delay afresh.
    stopActionByTag(kEnableActionTag);
    engine::Action* later = engine::Sequence::createWithTwoActions(engine::DelayTime::create(kEnableDelay),
                                                                   engine::CallFunc::create([this] { replacement(); }));
    later->setTag(kEnableActionTag);
    // The action runs on the card itself, so it ends with the card and its callback does not
    // outlive the pointer it captured.
    runAction(later);
}

void GalleryCreditsCard::replacement()
{
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(true);
    }
}

// Closing goes through the gallery's shared routine and not through the base popup's own.
void GalleryCreditsCard::closeSelf() { GalleryMenu::closeCard(this); }
