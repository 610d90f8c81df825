/*
 * Builds the card of one special job and runs its two ways to unlock it: a check of the job's
 * condition and a purchase with Zenium. The job number comes from the tag of the item the card is
 * given, and the price travels from the unlock button's tag through the question banner to the
 * purchase. The buttons are held while a question is up or an unlock is under way, and they come
 * back through a delayed action that a later hold can cancel. Calls that may close the gallery are
 * wrapped in retain and release, so the card outlives them.
 */
#include "clones/GallerySpecialJobCard.h"

#include "clones/GalleryMenu.h"
#include "clones/SpecialGeneRules.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <string>

namespace {

// DisableMenu and EnableMenu find the waiting re-enable action by this tag.
constexpr int kEnableActionTag = 0x5bec;
constexpr int kConfirmationKind = 0; // the green question bar
const engine::Color3B kFoundTint{224, 124, 124};
const engine::Color3B kLockedTint{80, 80, 80};
const engine::Color3B kPressedTint{124, 124, 124};

// With the menu at the origin, an item's position can be given in the card's own coordinates.
engine::Menu* buttonMenu(engine::MenuItem* item)
{
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(engine::Point());
    return menu;
}

// A found card has neither the check nor the unlock menu, and a locked one has the unlock menu for
// a premium gene only, so null is passed over.
void setTouch(engine::Menu* menu, bool enabled)
{
    if (menu) {
        menu->setTouchEnabled(enabled);
    }
}

// The table's texts are shown translated, in capitals.
std::string shownText(engine::Dictionary* entry, const char* key)
{
    return Utilities::toUpperCopy(_(Utilities::getValueSafely(entry, key)));
}

} // namespace

GallerySpecialJobCard* GallerySpecialJobCard::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                          engine::Node* item)
{
    return createInitialised<GallerySpecialJobCard>(type, showBack, delegate, item);
}

bool GallerySpecialJobCard::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item)
{
    // The entry is looked up before the base is set up, so a card without an item or a table entry
    // fails before anything is built or played.
    engine::Dictionary* entry = item ? SpecialGeneRules::entryOf(item->getTag()) : nullptr;
    if (!entry || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // Set before the lookups and addLockedButtons below, which read job.
    job = item->getTag();
    const engine::Point c = getCenter();
    // Offsets count from the card's centre. The node is handed back so that the caller can scale
    // it in the same statement.
    auto place = [this, &c](engine::Node* node, const engine::Point& offset, int z) {
        node->setPosition(c + offset);
        addChild(node, z);
        return node;
    };

    engine::Node* background = place(PixelatedSprite::createWithSpriteFrameName("CharacterSplicingBG2.png"), {0, 0}, -1);
    engine::Node* frame = place(PixelatedSprite::createWithSpriteFrameName("CharacterSplicingFrame.png"), {0, 0}, 1);
    place(PixelatedSprite::createWithSpriteFrameName("ZenaraCorp.png"), {2, 165}, 2);

    const std::string font = constants::STD_FONT();
    place(PixelatedLabel::create(shownText(entry, "Job Type"), font, 24), {0, -110}, 0);

    const bool found = SpecialGeneRules::isFound(job);
    if (found) {
        const std::string special = std::to_string(SpecialGeneRules::pictureOf(job)) + ".png";
        // Both pictures take the same place, scale and layer, so Male1.png is added first and the
        // job's own picture after it.
        for (const std::string& picture : {std::string("Male1.png"), special}) {
            place(PixelatedSprite::createWithSpriteFrameName(picture), {0, 10}, 1)->setScale(kPictureScale);
        }
    } else {
        addLockedButtons();
        place(PixelatedSprite::createWithSpriteFrameName("BuildingJobCloneLocked.png"), {0, 10}, 1)
            ->setScale(kLockedScale);
    }
    const engine::Color3B tint = found ? kFoundTint : kLockedTint;
    background->setColor(tint);
    frame->setColor(tint);

    PixelatedLabel* status = PixelatedLabel::create(found ? _("UNLOCKED") : _("LOCKED"), font, 16);
    status->setColor({255, 255, 255});
    place(status, {0, -125}, 0);
    place(PixelatedLabel::create(shownText(entry, "Quote on Discovery"), font, 12, engine::Size(200, 50),
                                 engine::TextHAlignment::Center),
          {2, -179}, 3);
    place(PixelatedSprite::createWithSpriteFrameName("NewJobGlow.png"), {0, 10}, 0);
    return true;
}

void GallerySpecialJobCard::addLockedButtons()
{
    const engine::Point c = getCenter();
    auto* check = engine::MenuItemImage::create("Gallery_Refresh_Button.png", "Gallery_Refresh_Pressed.png",
                                                [this](engine::Ref*) { checkIfUnlock(); });
    check->setScale(kCheckScale);
    check->setPosition(c + engine::Point(-90, 170));
    checkMenu = buttonMenu(check);
    addChild(checkMenu, 2);

    // Other genes stop here with the check button alone: they are unlocked by their condition and
    // cannot be bought.
    if (!SpecialGeneRules::isPremium(job)) {
        return;
    }
    PixelatedLabel* caption = PixelatedLabel::create(_("UNLOCK"), constants::STD_FONT(), 12);
    caption->setPosition(c + engine::Point(0, 104));
    addChild(caption, 3);
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("SpeedUpbtn.png");
    pressed->setColor(kPressedTint);
    auto* unlock = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("SpeedUpbtn.png"), pressed,
                                                  [this](engine::Ref* sender) { buyPremiumGene(sender); });
    // buyPremiumGene reads the price back from this tag, so the tag cannot serve any other
    // purpose.
    unlock->setTag(SpecialGeneRules::priceOf(job));
    unlock->setPosition(c + engine::Point(0, 100));
    unlockMenu = buttonMenu(unlock);
    addChild(unlockMenu, 2);
}

void GallerySpecialJobCard::checkIfUnlock()
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    CityScreen* city = getCityScreen();
    // When the condition does not hold yet, the buttons stay enabled and the player can check
    // again later.
    if (!city || !SpecialGeneRules::unlockable(job)) {
        return;
    }
    // Once: the unlock closes the gallery, and a second tap before it has
    // must not announce the job again.
    DisableMenu();
    // Holds the card through unlockSpecialJob, which closes the gallery while this method is still
    // running.
    retain();
    city->unlockSpecialJob(job);
    release();
}

void GallerySpecialJobCard::buyPremiumGene(engine::Ref* button)
{
    auto* item = engine::dynamicCast<engine::Node>(button);
    CityScreen* city = getCityScreen();
    if (!item || !city) {
        return;
    }
    const int price = item->getTag();
    // A first look at the balance, to spare the player a question that cannot be paid for. The
    // purchase itself checks again after the Yes.
    if (!SharedData::getInstance()->enoughBux(price)) {
        city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        return;
    }
    const std::string question = Utilities::fillFormat(_("SPEND %iu TO UNLOCK"), {std::to_string(price)});
    DropdownUI* banner =
        DropdownUI::createDropdownWithText(question, DropdownUI::kQuestionType, kConfirmationKind, false, this);
    if (!banner) {
        return;
    }
    // The price is captured when the question is asked, so the Yes pays the amount the banner
    // showed.
    banner->updateYesSelector(engine::CallFuncO::create(
        [this, price](engine::Node*, engine::Ref*) { confirmBuyPremiumGene(price); }, nullptr));
    addChild(banner, kBannerZ, kBannerTag);
    // Comes last because only a banner's answer brings the buttons back: the returns above put up
    // no banner and must leave them working.
    DisableMenu();
}

void GallerySpecialJobCard::confirmBuyPremiumGene(int price)
{
    using SpecialGeneRules::Purchase;
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    CityScreen* city = getCityScreen();
    // The unlock below closes the gallery, this card with it.
    retain();
    // The buttons are still held from the question. The two outcomes that keep the card up give
    // them back; the other two do not.
    switch (SpecialGeneRules::buyPremiumGene(job, price)) {
    case Purchase::Refused:
        EnableMenu();
        break;
    case Purchase::NotEnoughZenium:
        // The balance fell while the question was up.
        if (city) {
            city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        EnableMenu();
        break;
    // Nothing is unlocked from here: the player is told to collect the eggs, and the card closes
    // without a call to unlockSpecialJob.
    case Purchase::EasterStarted: {
        auto* alert = engine::Dictionary::create();
        alert->setObject(engine::String::create(_("COLLECT THE EGGS. UNLOCK THE BUNNY!")), "message");
        engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", alert);
        closeSelf();
        break;
    }
    case Purchase::Unlock:
        if (city) {
            city->unlockSpecialJob(job);
        }
        break;
    }
    // Must stay the last statement, since the card may be destroyed by it and no member can be
    // used afterwards.
    release();
}

// Undoes the DisableMenu made when the question went up; nothing has been spent yet.
void GallerySpecialJobCard::dropdownNo() { EnableMenu(); }

void GallerySpecialJobCard::DisableMenu()
{
    // A re-enable still waiting from an earlier answer would otherwise switch the buttons on under
    // the new question.
    stopActionByTag(kEnableActionTag);
    setTouch(unlockMenu, false);
    setTouch(checkMenu, false);
    setTouch(getCloseBtn(), false);
}

void GallerySpecialJobCard::EnableMenu()
{
    // Two calls in a row leave one waiting action, and the delay counts from the later call.
    stopActionByTag(kEnableActionTag);
    engine::Action* later = engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kEnableDelay), engine::CallFunc::create([this] { replacementMethod(); }));
    later->setTag(kEnableActionTag);
    runAction(later);
}

void GallerySpecialJobCard::replacementMethod()
{
    setTouch(unlockMenu, true);
    setTouch(checkMenu, true);
    setTouch(getCloseBtn(), true);
}

// Goes through GalleryMenu because the gallery under the card has to take taps again.
void GallerySpecialJobCard::closeSelf() { GalleryMenu::closeCard(this); }
