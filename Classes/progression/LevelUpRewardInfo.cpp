/*
 * Draws the level-up reward popup and carries its one-time offers from tap to purchase. Opening it
 * fixes the page and the reward amounts, and the later steps work from that stored page. An ACCEPT
 * tap only checks the offer and asks a question on the city; the question's Yes leads to confirm,
 * where LevelUpRewardRules takes the payment and delivers. What follows depends on the page: an
 * alert, the city's celebration, or a flash before the last heart of a set is collected. Closing
 * and leaving for the shop both clear the pending reward.
 */
#include "progression/LevelUpRewardInfo.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Director.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/HeartRewardSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"

#include <cstdio>

namespace {

using LevelUpRewardRules::Outcome;
using LevelUpRewardRules::Page;
using placed::boxed;
using placed::label;
using placed::picture;

const engine::Color3B kFrameTint{100, 100, 200};
const engine::Color3B kPressedTint{124, 124, 124};
constexpr int kQuestionBackground = 1;
constexpr int kNotEnoughBackground = 1;
// Differs from OFFER_MENU_TAG, so looking up the menu by its tag can't find this label instead.
constexpr int kAcceptLabelTag = 1;
// The city's celebration starts once the popup has gone.
constexpr float kCelebrationDelay = 0.5f;
// The sum of the flash's steps in heartCollectedAnimation, 0.2 + 0.2 + 0.3 s. Change them
// together, or the popup closes during the flash or lingers after it.
constexpr float kHeartFlashSeconds = 0.7f;
// Above the popup's own parts, which are added at 2 and 3, so the flash covers them.
constexpr int kFlashZ = 999;
// The tallest an offer's picture may be drawn.
constexpr float kOfferPictureRoom = 96;
// Less than a lone offer picture gets, since two pictures and the "=" share a row only 116 from
// centre to centre.
constexpr float kExchangePictureRoom = 72;

SharedData* game()
{
    return SharedData::getInstance();
}

void postAlert(const std::string& text)
{
    auto* payload = engine::Dictionary::create();
    payload->setObject(engine::String::create(text), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
}

// The format may use up to two integers; a second one it doesn't name is ignored. A translated
// format has to keep the same number placeholders in the same order. Results longer than 199 bytes
// are cut to fit the buffer.
std::string formatted(const std::string& format, int first, int second = 0)
{
    char text[200];
    std::snprintf(text, sizeof text, format.c_str(), first, second);
    return text;
}

// Hands the same sprite back so that scaling can be written inside an addChild call.
PixelatedSprite* scaled(PixelatedSprite* sprite, float scale)
{
    sprite->setScale(scale);
    return sprite;
}

} // namespace

LevelUpRewardInfo* LevelUpRewardInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<LevelUpRewardInfo>(type, showBack, delegate);
}

bool LevelUpRewardInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // Read once, when the popup opens. accept and confirm use this stored page, so the offer that
    // is charged is the one on show even if the land level changes in the meantime.
    page_ = LevelUpRewardRules::currentPage(*game());
    reward_ = LevelUpRewardRules::reward(*game());
    const engine::Point c = getCenter();
    placed::addCardFrame(this, c, kFrameTint);

    switch (page_) {
    case Page::General:
        createGeneralReward();
        break;
    case Page::Residences:
        createResidenceReward(1);
        break;
    case Page::MoreResidences:
        createResidenceReward(2);
        break;
    case Page::Research:
        createResearchOffer();
        break;
    case Page::Exchange:
        createExchangeRateOffer();
        break;
    case Page::Expansion:
        createExpansionOffer();
        break;
    }
    return true;
}

// Land takes the upper half, 45 to 80 above the centre, and Zenium the lower, 70 to 105 below it.
// The number and the picture swap sides between the two.
void LevelUpRewardInfo::createGeneralReward()
{
    const engine::Point c = getCenter();
    addChild(picture("LandscapeMenuIcon.png", c + engine::Point(-35, 65)), 2);
    addChild(label(formatted("+%d", reward_.land), 60, c + engine::Point(45, 80)), 2);
    addChild(label(_("LAND"), 22, c + engine::Point(55, 45)), 2);
    addChild(scaled(picture("Zenium.png", c + engine::Point(35, -70)), 6), 2);
    addChild(label(formatted("+%d", reward_.zenium), 60, c + engine::Point(-40, -70)), 2);
    addChild(label(_("ZENIUM"), 22, c + engine::Point(-35, -105)), 2);
    addChild(boxed(_("TREASURE YOUR LAND. YOU ONLY KNOW WHAT YOU GOT TILL IT'S GONE."), 12, engine::Size(250, 50),
                   c + engine::Point(2, -179)),
             3);
}

// Variant 1 shows two residences with the amounts at the lower left; any other value shows a
// single residence with the amounts below it.
void LevelUpRewardInfo::createResidenceReward(int variant)
{
    const engine::Point c = getCenter();
    addChild(boxed(_("NEW RESIDENCES UNLOCKED"), 16, engine::Size(150, 50), c + engine::Point(0, 105)), 2);
    const std::string brought = formatted(_("+%d LAND\n+%d ZENIUM"), reward_.land, reward_.zenium);
    if (variant == 1) {
        addChild(picture("Residence3.png", c + engine::Point(0, 100)), 2);
        addChild(picture("Residence6.png", c + engine::Point(30, -25)), 2);
        addChild(boxed(brought, 16, engine::Size(100, 100), c + engine::Point(-50, -150), engine::TextHAlignment::Left), 3);
        return;
    }
    addChild(picture("Residence2.png", c + engine::Point(0, 75)), 2);
    addChild(boxed(brought, 16, engine::Size(100, 100), c + engine::Point(0, -100), engine::TextHAlignment::Left), 3);
}

// The part common to the three offer pages. It reads reward_, so initPopup must have filled that
// first.
void LevelUpRewardInfo::createOfferText(const std::string& title)
{
    const engine::Point c = getCenter();
    addChild(boxed(formatted(_("+%d LAND +%d ZENIUM"), reward_.land, reward_.zenium), 16, engine::Size(200, 30),
                   c + engine::Point(0, 120)),
             3);
    addChild(boxed(title, 16, engine::Size(200, 50), c + engine::Point(0, 85)), 3);
    addChild(boxed(_("ONE TIME OFFER!"), 18, engine::Size(150, 50), c + engine::Point(0, -150)), 3);
    addChild(scaled(picture("OfferBar.png", c + engine::Point(0, -130)), 2), 2);
}

// The label is a child of the popup at z 3, above the menu at z 2, so the pressed tint darkens the
// button's picture and not the word. The menu's tag is how questionMenus finds it again.
void LevelUpRewardInfo::addOfferButton(void (LevelUpRewardInfo::*action)(engine::Ref*))
{
    const engine::Point c = getCenter();
    addChild(label(_("ACCEPT"), 12, c + engine::Point(0, -171)), 3, kAcceptLabelTag);
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("Special Building Button.png");
    pressed->setColor(kPressedTint);
    auto* button = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("Special Building Button.png"),
                                                  pressed, engine::menuCallback(this, action));
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(c + engine::Point(0, -175));
    addChild(menu, 2, OFFER_MENU_TAG);
}

void LevelUpRewardInfo::createResearchOffer()
{
    const engine::Point c = getCenter();
    createOfferText(_("RAPID RESEARCH POTENTIAL"));
    // Kept clear of the header above and the text below.
    addChild(scaled(picture("HUDHeartupgrade.png", c + engine::Point(0, 20)),
                    placed::scaleWithin("HUDHeartupgrade.png", 8, kOfferPictureRoom)),
             2);
    // The price shown comes from the same researchPrice that the purchase charges. When no upgrade
    // is open the page still appears, with the second text, and a tap on ACCEPT then ends in
    // accept without a question.
    const std::string text =
        LevelUpRewardRules::researchOpen(*game())
            ? formatted(_("PERMANENTLY FILL ONE OF YOUR HEARTS AT HALF COST\n\nDISCOUNTED COST: %iu"),
                        LevelUpRewardRules::researchPrice(*game()))
            : _("PERMANENTLY FILL ONE OF YOUR HEARTS AT HALF COST\n\nALREADY AT MAX UPGRADE");
    addChild(boxed(text, 13, engine::Size(200, 200), c + engine::Point(0, -140)), 3);
    addOfferButton(&LevelUpRewardInfo::acceptResearchOffer);
}

void LevelUpRewardInfo::createExchangeRateOffer()
{
    const engine::Point c = getCenter();
    createOfferText(_("ARBITRARY ARBITRAGE OPPORTUNITY!"));
    // Far enough apart for the "=" between them to read.
    addChild(scaled(picture("Zenium.png", c + engine::Point(-58, 10)),
                    placed::scaleWithin("Zenium.png", 5, kExchangePictureRoom)),
             2);
    addChild(scaled(picture("Coin.png", c + engine::Point(58, 10)), placed::scaleWithin("Coin.png", 5, kExchangePictureRoom)),
             2);
    addChild(label("=", 30, c + engine::Point(0, 10)), 2);
    // The amounts are written into the text, while the deal itself uses EXCHANGE_PRICE and
    // EXCHANGE_COINS from the rules. A change to either has to be made in both places,
    // translations included.
    addChild(boxed(_("CONVERT ZENIUM TO COINS AND GET 2x RETURNS\n\nPAY 50u FOR 160Million COINS"), 13,
                   engine::Size(200, 200), c + engine::Point(0, -140)),
             3);
    addOfferButton(&LevelUpRewardInfo::acceptExchangeRateOffer);
}

void LevelUpRewardInfo::createExpansionOffer()
{
    const engine::Point c = getCenter();
    createOfferText(_("LEGAL LOOPHOLE LOLLAPALOOZA!"));
    addChild(picture("LandscapeMenuIcon.png", c + engine::Point(0, 15)), 2);
    // The price here is plain text too; the charge comes from EXPANSION_PRICE.
    addChild(boxed(_("THE SYSTEM IS EVEN MORE BROKEN! LEVEL UP AGAIN FOR JUST 20u!"), 13, engine::Size(200, 200),
                   c + engine::Point(0, -145)),
             3);
    addOfferButton(&LevelUpRewardInfo::acceptExpansionOffer);
}

// The three handlers can share one path because page_ already tells which offer is open.
void LevelUpRewardInfo::acceptResearchOffer(engine::Ref*) { accept(); }

void LevelUpRewardInfo::acceptExchangeRateOffer(engine::Ref*) { accept(); }

void LevelUpRewardInfo::acceptExpansionOffer(engine::Ref*) { accept(); }

void LevelUpRewardInfo::confirmAcceptResearchOffer() { confirm(); }

void LevelUpRewardInfo::confirmAcceptExchangeRateOffer() { confirm(); }

void LevelUpRewardInfo::confirmAcceptExpansionOffer() { confirm(); }

// Nothing is charged here. Checking before asking means a player who can't pay gets the banner
// straight away instead of a question that would fail.
void LevelUpRewardInfo::accept()
{
    const Outcome may = LevelUpRewardRules::mayAccept(*game(), page_);
    if (may == Outcome::NotEnoughZenium) {
        customNotEnoughAlert(CityScreen::kNotEnoughZenium);
        return;
    }
    // A closed offer, such as hearts already at their top level, ends quietly with no message.
    if (may != Outcome::Accepted) {
        return;
    }
    // The cast relies on askOnCity handing back the popup that asked; the callback captures
    // nothing and knows it only by that reference.
    askOnCity(_("ACCEPT OFFER?"), kQuestionBackground,
              [](QuestionPopup& popup) { static_cast<LevelUpRewardInfo&>(popup).confirm(); });
}

// The balance may have changed while the question was open, so the rules check everything again
// before paying. The isConfirmed test keeps a repeated Yes from buying twice.
void LevelUpRewardInfo::confirm()
{
    if (isConfirmed()) {
        return;
    }
    const LevelUpRewardRules::Accepted done = LevelUpRewardRules::accept(*game(), page_);
    if (done.outcome != Outcome::Accepted) {
        if (done.outcome == Outcome::NotEnoughZenium) {
            customNotEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        // The purchase was refused, so the popup stays open and unmarked, and the player can try
        // ACCEPT again.
        EnableMenu();
        return;
    }
    // Set only after the payment went through; set any earlier, a refused attempt would block the
    // next one.
    markConfirmed();
    switch (page_) {
    case Page::Research: {
        postAlert(_("ONE HEART PERMANENTLY FILLED"));
        // A full set leaves here without reaching closeSelf below, because the animation closes
        // the popup itself after its flash.
        if (done.completesSet) {
            heartCollectedAnimation();
            return;
        }
        engine::AudioEngine::getInstance().playEffect("notification_01.mp3");
        auto& centre = engine::NotificationCenter::getInstance();
        centre.postNotification("updateHeartCounterUI");
        HeartRewardSystem* hearts = game()->getHeartReward();
        if (hearts && hearts->isHeartActive()) {
            centre.postNotification("heartSpawned");
        }
        break;
    }
    case Page::Exchange:
        postAlert(_("CONVERSION SUCCESSFUL!"));
        break;
    case Page::Expansion:
        // With no city screen the celebration is skipped, but the level is already bought and the
        // popup still closes.
        if (CityScreen* city = getCityScreen()) {
            city->runLevelUpAnimation(kCelebrationDelay);
        }
        break;
    default:
        break;
    }
    closeSelf();
}

// Starts fully white, eases to 217 of 255, holds, then fades out. Closing and collecting wait for
// the timer, so the flash plays out while its parent still exists.
void LevelUpRewardInfo::heartCollectedAnimation()
{
    engine::AudioEngine::getInstance().playEffect("extra_02.mp3");
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    engine::LayerColor* flash =
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), window.width, window.height);
    flash->setPosition(engine::Point(0, 0));
    flash->runAction(engine::Sequence::create(engine::FadeTo::create(0.2f, 217), engine::DelayTime::create(0.2f),
                                              engine::FadeTo::create(0.3f, 0), engine::RemoveSelf::create()));
    addChild(flash, kFlashZ);
    scheduleOnce(
        [this](float) {
            // The popup goes with its close: held until the heart is in.
            retain();
            closeSelf();
            callBlockForCollectHeart();
            release();
        },
        "callBlockForCollectHeart", kHeartFlashSeconds);
}

void LevelUpRewardInfo::callBlockForCollectHeart()
{
    if (HeartRewardSystem* hearts = game()->getHeartReward()) {
        hearts->collectHeart();
    }
}

// The code serves twice: it picks the error text and tags the banner on the city layer, which lets
// the next call find an earlier banner for the same error.
void LevelUpRewardInfo::customNotEnoughAlert(int code)
{
    CityScreen* city = getCityScreen();
    if (!city) {
        return;
    }
    engine::String* text = Utilities::getErrorText(code);
    // A code without a text gives an empty message instead of reading through a null pointer.
    DropdownUI* banner = DropdownUI::createDropdownWithText(text ? text->getStdString() : std::string(),
                                                            DropdownUI::kNotEnoughZeniumType, kNotEnoughBackground,
                                                            true, nullptr);
    if (!banner) {
        return;
    }
    if (auto* old = engine::dynamicCast<DropdownUI>(city->cityLayer()->getChildByTag(code))) {
        // The tag is taken off before closing, so a lookup by code finds the new banner even if
        // the old one takes time to go.
        old->setTag(engine::kInvalidTag);
        old->closeSelf();
    }
    // The popup travels as the action's object and is checked by type on arrival, so the callback
    // needs no capture.
    banner->updateYesSelector(engine::CallFuncO::create(
        [](engine::Node*, engine::Ref* popup) {
            if (auto* info = engine::dynamicCast<LevelUpRewardInfo>(popup)) {
                info->notEnoughGetMore();
            }
        },
        this));
    adoptBanner(banner);
    city->cityLayer()->addChild(banner, CityScreen::kBannerZ, code);
}

// This way out doesn't pass through closeSelf, so it has to clear the pending reward itself;
// otherwise the reward would still count as waiting.
void LevelUpRewardInfo::notEnoughGetMore()
{
    // The shop takes the screen's place: the reward has been seen.
    if (ExpandTerrainPlist* land = game()->getExpandTerrainPlist()) {
        land->setHasReward(false);
    }
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::ShopMenu, nullptr);
    }
}

// Pages without an offer have no menu under this tag, and the list then holds a single null entry.
std::vector<engine::Menu*> LevelUpRewardInfo::questionMenus()
{
    return {dynamic_cast<engine::Menu*>(getChildByTag(OFFER_MENU_TAG))};
}

void LevelUpRewardInfo::closeSelf()
{
    // A second tap while the popup goes does nothing more.
    if (closing_) {
        return;
    }
    // Set before the remaining steps, so a call that comes back in while closing returns at once
    // and the next event isn't started twice.
    closing_ = true;
    if (ExpandTerrainPlist* land = game()->getExpandTerrainPlist()) {
        land->setHasReward(false);
    }
    closeSelfAndShowNextEvent();
}

void LevelUpRewardInfo::registerInSwitch()
{
    registerForCity<LevelUpRewardInfo>(PopupId::LevelUpRewardInfo);
}
