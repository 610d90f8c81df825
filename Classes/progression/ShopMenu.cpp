/*
 * Builds the page that exchanges Zenium for coins or Muzenium and carries a tap through to
 * payment. Opening takes a snapshot of the rates, from which the rows are made. A tap on a row
 * checks the balance, disables the page and raises a question; No enables the page again, and Yes
 * schedules the exchange, which ShopRules carries out. The free row asks in the same way but ends
 * in the installed ad callbacks and closes the page.
 */
#include "progression/ShopMenu.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/CityScreen.h"
#include "ui/DialogBox.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"

#include <utility>

namespace {

using placed::boxed;
using placed::label;

constexpr engine::Color3B kCoinRowTint{69, 155, 212};
constexpr engine::Color3B kMuzeniumRowTint{69, 212, 75};
constexpr engine::Color3B kAmountColour{170, 180, 220};
constexpr engine::Color3B kCostColour{240, 240, 240};
constexpr float kFirstRowY = -30;
constexpr float kRowPitch = 48;
constexpr int kQuestionKind = 0;
constexpr float kAnswerDelay = 0.05f;

// The function-local static is built on first use, so the callbacks can be installed at any point
// of start-up. Both start empty, and an empty availability callback keeps the free row off the
// page.
ShopMenu::RewardedAds& rewardedAds()
{
    static ShopMenu::RewardedAds ads;
    return ads;
}

void postAlert(const std::string& message)
{
    auto* item = engine::Dictionary::create();
    item->setObject(engine::String::create(message), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
}

// The formatter takes a double, which is exact for whole coins up to 2^53. If it gives no string,
// the bare digits are shown instead.
std::string money(long long coins)
{
    engine::String* text = SharedData::FormatMoney(static_cast<double>(coins));
    return text ? text->getStdString() : std::to_string(coins);
}

// Each call makes a new sprite, because the normal and pressed states of a row need a node each.
// The pressed one is the same box at about half opacity, 128 of 255.
PixelatedSprite* rowPicture(const engine::Color3B& tint, bool pressed)
{
    PixelatedSprite* box = PixelatedSprite::createWithSpriteFrameName("CharacterJobBox.png");
    box->setColor(tint);
    if (pressed) {
        box->setOpacity(128);
    }
    return box;
}

} // namespace

ShopMenu* ShopMenu::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<ShopMenu>(type, showBack, delegate);
}

bool ShopMenu::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!ShopUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // Must come before addRow, which prices the rows from rates_. It is not taken again while the
    // page is open, so the coin amounts shown and the ones paid rest on the same land level and
    // cost.
    rates_ = ShopRules::snapshot(*SharedData::getInstance());
    // The "ShopMenuAccessed" analytics event goes here once analytics are
    // built.
    addTitles();
    for (int row = 0; row < ShopRules::ROW_COUNT; ++row) {
        addRow(row);
    }
    if (offersFreeZenium()) {
        addFreeZeniumRow();
    }
    return true;
}

void ShopMenu::addTitles()
{
    const engine::Point c = getCenter();
    addChild(label(_("SHOP"), 16, c + engine::Point(0, 174)), 2);
    addChild(label(_("EXCHANGE YER MONIES"), 12, c + engine::Point(0, 160)), 2);
}

ShopRules::Offer ShopMenu::offerOfRow(int row) const
{
    // The rates are the stored ones, but whether the altar stands is read from the game at each
    // call.
    return ShopRules::offer(*SharedData::getInstance(), rates_, row);
}

void ShopMenu::addRow(int row)
{
    // The offer decides the whole look of the row as well as its callback: a Muzenium amount above
    // zero selects the green tint, the other picture and the other handler.
    const ShopRules::Offer offer = offerOfRow(row);
    const bool muzenium = offer.muzenium > 0;
    const engine::Color3B tint = muzenium ? kMuzeniumRowTint : kCoinRowTint;
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        rowPicture(tint, false), rowPicture(tint, true),
        muzenium ? engine::menuCallback(this, &ShopMenu::convertZeniumToMuzenium)
                 : engine::menuCallback(this, &ShopMenu::convertZeniumToCoins));
    // The tag is the row number: rowItem finds the item by it, and convertZeniumToCoins reads it
    // back to learn which row was tapped.
    item->setTag(row);
    // Rows run downwards from the centre: 0, 1 and 2 sit at -30, -78 and -126.
    item->setPosition(getCenter() + engine::Point(0, kFirstRowY - kRowPitch * static_cast<float>(row)));

    item->addChild(placed::picture(muzenium ? "Muzenium.png" : "Coin.png", {20, 22}), 1);
    PixelatedLabel* amount = boxed(muzenium ? std::string("x1") : money(offer.coins), 16, {130, 21}, {95, 20},
                                   engine::TextHAlignment::Left);
    // The pale blue of the amounts does not read on the Muzenium row's green.
    amount->setColor(muzenium ? kCostColour : kAmountColour);
    item->addChild(amount, 1);
    PixelatedLabel* cost = boxed(_("cost"), 11, {50, 21}, {180, 30}, engine::TextHAlignment::Right);
    cost->setColor(kCostColour);
    item->addChild(cost, 1);
    item->addChild(boxed(offer.priceText, 17, {50, 21}, {180, 21}, engine::TextHAlignment::Right), 1);
    getRowMenu()->addChild(item);
}

engine::MenuItem* ShopMenu::rowItem(int row) const
{
    return getRowMenu() ? dynamic_cast<engine::MenuItem*>(getRowMenu()->getChildByTag(row)) : nullptr;
}

void ShopMenu::addFreeZeniumRow()
{
    const engine::Point c = getCenter();
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("VacationBtn.png");
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("VacationBtn_pressed.png");
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, &ShopMenu::viewBurstlyAd));
    // Tag 10 lies clear of the row tags 0 to 2, so looking up a row does not return this item.
    item->setTag(kFreeZeniumTag);
    item->setPosition(c + engine::Point(0, -174));
    // A slow glow draws the eye to the free offer.
    normal->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::TintTo::create(0.3f, 255, 225, 225), engine::DelayTime::create(0.3f),
                                 engine::TintTo::create(0.3f, 124, 124, 124), engine::DelayTime::create(0.3f))));
    getRowMenu()->addChild(item, 1);
    addChild(label(_("FREE ZENIUM"), 12, c + engine::Point(0, -170)), 2);
}

// Raises a question with its No already wired; the caller adds the Yes. A null result means that
// no question is up, and the page is then still enabled, since it is disabled only once the banner
// exists.
DropdownUI* ShopMenu::ask(const std::string& text, int tag)
{
    CityScreen* city = getCityScreen();
    if (!city) {
        return nullptr;
    }
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kQuestionType, kQuestionKind, false, nullptr);
    if (!banner) {
        return nullptr;
    }
    DisableMenu();
    // The question is the page's: it goes with the page and never answers
    // into one that has gone.
    adoptBanner(banner);
    banner->updateNoSelector(engine::CallFuncO::create([this](engine::Node*, engine::Ref*) { dropdownNO(); }, nullptr));
    city->cityLayer()->addChild(banner, kQuestionZ, tag);
    return banner;
}

void ShopMenu::askExchange(int row, int tag)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    const ShopRules::Offer offer = offerOfRow(row);
    CityScreen* city = getCityScreen();
    // Too low a balance ends here, before the page is disabled, so nothing has to be enabled
    // again.
    if (!ShopRules::affordable(*SharedData::getInstance(), offer)) {
        if (city) {
            city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        return;
    }
    if (city) {
        if (auto* old = dynamic_cast<DropdownUI*>(city->cityLayer()->getChildByTag(CityScreen::kQuestionTag))) {
            // The tag goes first, so a lookup by kQuestionTag no longer finds the old banner while
            // it closes.
            old->setTag(engine::kInvalidTag);
            old->closeSelf();
        }
    }
    engine::String* question = Utilities::getZeniumText(3, offer.zenium);
    DropdownUI* banner = ask(question ? question->getStdString() : std::string(), tag);
    if (!banner) {
        return;
    }
    banner->updateYesSelector(engine::CallFuncO::create(
        [this, row](engine::Node*, engine::Ref*) {
            if (exchangePending_) {
                return;
            }
            exchangePending_ = true;
            // The exchange runs from the page's own timer 0.05 seconds later, not inside the
            // banner's callback. Only the row is carried over; the offer is worked out afresh when
            // the timer fires.
            scheduleOnce([this, row](float) { confirmExchange(row); }, "shopConfirmExchange", kAnswerDelay);
        },
        nullptr));
}

void ShopMenu::convertZeniumToCoins(engine::Ref* rowItem)
{
    auto* item = dynamic_cast<engine::Node*>(rowItem);
    if (!item || !isPageEnabled()) {
        return;
    }
    askExchange(item->getTag(), CityScreen::kQuestionTag);
}

void ShopMenu::convertZeniumToMuzenium(engine::Ref*)
{
    if (!isPageEnabled()) {
        return;
    }
    askExchange(ShopRules::MUZENIUM_ROW, CityScreen::kNotEnoughZenium);
}

void ShopMenu::confirmExchange(int row)
{
    // Read again: the balance may have moved while the question was up.
    const ShopRules::Offer offer = offerOfRow(row);
    // The "CurrencyExchange" analytics event goes here once analytics are
    // built.
    switch (ShopRules::exchange(*SharedData::getInstance(), offer)) {
    case ShopRules::Outcome::Exchanged:
        postAlert(_("CONVERSION SUCCESSFUL!"));
        break;
    case ShopRules::Outcome::NotEnoughZenium:
        if (CityScreen* city = getCityScreen()) {
            city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        break;
    // Nothing was taken or paid, so the page simply becomes usable again.
    case ShopRules::Outcome::Refused:
        break;
    }
    // Reached after each outcome. Without these two steps a later Yes would be ignored and the
    // rows would stay disabled.
    exchangePending_ = false;
    EnableMenu();
}

void ShopMenu::dropdownNO() { EnableMenu(); }

void ShopMenu::viewBurstlyAd(engine::Ref*)
{
    // The offer is checked again on the tap, because the callbacks can be replaced after the row
    // was built.
    if (!isPageEnabled() || !offersFreeZenium()) {
        return;
    }
    DropdownUI* banner = ask(_("VIEW ADS FOR ZENIUM?"), CityScreen::kQuestionTag);
    if (!banner) {
        return;
    }
    // The "Free Zenium tapped" analytics event goes here.
    banner->updateYesSelector(
        engine::CallFuncO::create([this](engine::Node*, engine::Ref*) { confirmViewAd(); }, nullptr));
}

// Static, so it needs no open shop. The "No ads" box covers both cases: no callbacks installed,
// and callbacks that report nothing available.
void ShopMenu::showRewardedAd()
{
    const RewardedAds& ads = rewardedAds();
    if (ads.available && ads.available()) {
        if (ads.show) {
            ads.show();
        }
    } else if (DialogBox* box = DialogBox::create(_("No ads"), _("Sorry, no ads available at this moment."), _("OK"),
                                                  "", nullptr)) {
        box->show();
    }
}

void ShopMenu::confirmViewAd()
{
    showRewardedAd();
    // Either way the shop goes: the ad's Zenium is paid on the way back.
    closeSelf();
}

// Both callbacks are replaced together. Passing an empty pair withdraws the offer, and a page
// opened afterwards has no free row.
void ShopMenu::setRewardedAds(RewardedAds ads) { rewardedAds() = std::move(ads); }

// Tests only that a callback is installed, not that an ad is ready; that is asked in
// showRewardedAd, once the player has said Yes.
bool ShopMenu::offersFreeZenium()
{
    return rewardedAds().available && !Utilities::isTavoroBuild();
}

// Has to run before the switch is asked for this popup. The type and back button come from the
// table's row, while the city, location and delegate come from the opening itself.
void ShopMenu::registerInSwitch()
{
    PopupSwitchTable::setMaker(PopupId::ShopMenu,
                               PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                          const PopupOpening& opening) -> engine::Node* {
                                   return createInitialisedFor<ShopMenu>(opening.city, opening.location, row.type,
                                                                         row.showBack, opening.delegate);
                               }));
}
