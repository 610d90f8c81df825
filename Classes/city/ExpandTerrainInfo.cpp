/*
 * Shows the next land level with its reward and price, and carries the purchase from button to
 * city celebration. The offer is taken once when the popup is built and decides both the texts and
 * the layout, with one button or two. A button leads to ask, which checks the purchase and puts
 * the question; a yes leads to confirm, which buys through LandExpansionRules and closes the
 * popup. Both steps consult the live game state, not the stored offer.
 */
#include "city/ExpandTerrainInfo.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/NotificationCenter.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"

#include <cstdio>
#include <string>

namespace {

using LandExpansionRules::Currency;
using LandExpansionRules::Purchase;
using placed::label;

const engine::Color3B kPriceColour{236, 195, 0};
const engine::Color3B kRewardColour{0, 255, 0};
const engine::Color3B kPressedTint{124, 124, 124};
constexpr int kFaintOpacity = 170;
constexpr int kQuestionBackground = 1;
// The city's celebration starts once the popup has gone.
constexpr float kCelebrationDelay = 0.5f;

// The alert goes out as a notification, so this popup needs no pointer to whatever displays it.
// The text travels in the payload under "message".
void postAlert(const std::string& text)
{
    auto* payload = engine::Dictionary::create();
    payload->setObject(engine::String::create(text), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
}

std::string formattedCost(double price)
{
    engine::String* text = SharedData::FormatCost(price);
    // Without a formatted text the price is written as a plain whole number, its fraction cut off:
    // 1234.9 becomes "1234".
    return text ? text->getStdString() : std::to_string(static_cast<long long>(price));
}

// Hands back the label it was given, so that colouring can be nested inside an addChild call. The
// same holds for faint.
PixelatedLabel* coloured(PixelatedLabel* shown, const engine::Color3B& colour)
{
    shown->setColor(colour);
    return shown;
}

PixelatedLabel* faint(PixelatedLabel* shown, const engine::Color3B& colour)
{
    shown->setColor(colour);
    shown->setOpacity(kFaintOpacity);
    return shown;
}

// The picture, the same picture greyed while pressed, and "EXPAND" inside.
engine::MenuItemSprite* expandButton(const char* picture, const engine::Point& caption, const engine::MenuCallback& action)
{
    // Each state needs a sprite of its own: the tint would otherwise show on the unpressed button
    // too.
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName(picture);
    pressed->setColor(kPressedTint);
    auto* item = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(picture), pressed, action);
    // The caption belongs to the item and not to either picture, so one label serves both states.
    item->addChild(label(_("EXPAND"), 16, caption), 1);
    return item;
}

std::string discountLine(float discount)
{
    char text[64];
    // The doubled percent sign prints a single one: a discount of 12.5 reads "DISCOUNT : 12.5%"
    // when untranslated. A translation must keep the one float placeholder, since the argument is
    // passed whatever the text says.
    std::snprintf(text, sizeof text, _("DISCOUNT : %.1f%%").c_str(), discount);
    return text;
}

} // namespace

ExpandTerrainInfo* ExpandTerrainInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<ExpandTerrainInfo>(type, showBack, delegate);
}

bool ExpandTerrainInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    // The base is set up first, as the centre that all positions below are measured from is asked
    // of it afterwards.
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // "ExpandMenuShown" joins the analytics once they are built.
    SharedData* game = SharedData::getInstance();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    // Later changes to coins or discounts do not alter the figures on display, because the texts
    // below read this copy.
    offer_ = LandExpansionRules::offer(*game);
    const engine::Point c = getCenter();

    addChild(placed::picture("LandscapeMenuIcon.png", c + engine::Point(0, 90)));
    addTerrainCountHeader();

    char text[96];
    std::snprintf(text, sizeof text, _("LEVEL %d").c_str(), offer_.level);
    addChild(label(text, 16, c + engine::Point(0, 5)), 1);
    // Without a land state the quote is empty and the rest of the popup is still built from the
    // offer.
    const std::string quote = land ? land->getRandomTerrainQuote() : std::string();
    addChild(placed::boxed(_(quote), 12, engine::Size(200, 35), c + engine::Point(0, -30)), 1);
    addChild(coloured(label(_("REWARD:"), 12, c + engine::Point(0, -60)), kRewardColour), 1);
    std::snprintf(text, sizeof text, _("+%d LAND , +%d ZENIUM").c_str(), offer_.land, offer_.zenium);
    addChild(label(text, 12, c + engine::Point(-2, -72)), 1);

    menu_ = engine::Menu::create();
    // With the menu at the origin, the buttons inside it can use the same centre-based coordinates
    // as the labels outside it.
    menu_->setPosition(engine::Point(0, 0));
    addChild(menu_, 1);
    const std::string coins = formattedCost(offer_.coinPrice);
    // Coins alone: one wide button in the middle, and the method ends inside this branch. The code
    // after it lays out two narrower buttons, coins 56 to the left of the centre and Zenium 58 to
    // the right, each with its price above.
    if (!offer_.zeniumOffered) {
        std::snprintf(text, sizeof text, _("%s COINS").c_str(), coins.c_str());
        addChild(coloured(label(text, 16, c + engine::Point(-2, -95)), kPriceColour), 1);
        if (offer_.discount > 0) {
            addChild(faint(label(discountLine(offer_.discount), 10, c + engine::Point(-2, -110)), kRewardColour), 7);
        }
        engine::MenuItemSprite* expand =
            expandButton("Expand.png", engine::Point(110, 29), engine::menuCallback(this, &ExpandTerrainInfo::upgrade));
        expand->setPosition(c + engine::Point(1, -150));
        menu_->addChild(expand);
        return true;
    }
    addChild(coloured(label(coins, 16, c + engine::Point(-56, -110)), kPriceColour), 1);
    // The number is followed by a literal u, so a price of 40 is passed to the label as "40u" when
    // untranslated.
    std::snprintf(text, sizeof text, _("%iu").c_str(), offer_.zeniumPrice);
    addChild(label(text, 16, c + engine::Point(58, -110)), 1);
    if (offer_.discount > 0) {
        addChild(faint(label(discountLine(offer_.discount), 10, c + engine::Point(-56, -185)), kRewardColour), 7);
    }
    addChild(faint(label(_("LEGAL LOOPHOLE!"), 10, c + engine::Point(58, -185)), engine::Color3B(255, 255, 255)), 7);
    engine::MenuItemSprite* coin =
        expandButton("ExpandCoin.png", engine::Point(52, 29), engine::menuCallback(this, &ExpandTerrainInfo::upgrade));
    coin->setPosition(c + engine::Point(-56, -150));
    menu_->addChild(coin);
    engine::MenuItemSprite* zenium = expandButton("ExpandZenium.png", engine::Point(52, 29),
                                                  engine::menuCallback(this, &ExpandTerrainInfo::zeniumUpgrade));
    zenium->setPosition(c + engine::Point(58, -150));
    menu_->addChild(zenium);
    return true;
}

void ExpandTerrainInfo::upgrade(engine::Ref*) { ask(Currency::Coins); }

void ExpandTerrainInfo::zeniumUpgrade(engine::Ref*) { ask(Currency::Zenium); }

// Goes straight to the purchase without asking; the question belongs to upgrade.
void ExpandTerrainInfo::confirmUpgrade() { confirm(Currency::Coins); }

void ExpandTerrainInfo::confirmZeniumUpgrade() { confirm(Currency::Zenium); }

void ExpandTerrainInfo::ask(Currency currency)
{
    CityScreen* city = getCityScreen();
    // Checked before the question, so the player is not asked to confirm something that would be
    // refused. Nothing is bought here: the Bought result only means that the purchase may go
    // ahead.
    switch (LandExpansionRules::mayBuy(*SharedData::getInstance(), currency)) {
    case Purchase::NotEnoughCoins:
        if (city) {
            city->notEnoughAlert(CityScreen::kNotEnoughCoins);
        }
        return;
    case Purchase::NotEnoughZenium:
        if (city) {
            city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        return;
    case Purchase::AtMaximum:
        postAlert(_("MAX AMOUNT OF LAND REACHED"));
        return;
    case Purchase::Bought:
        break;
    }
    const std::string question = currency == Currency::Coins ? _("INCREASE LAND LIMIT?") : _("EXPAND USING ZENIUM?");
    // The currency is captured by value because the answer runs after this method's own variables
    // may be gone. The cast is unchecked and relies on the popup handed to the answer being this
    // type.
    askOnCity(question, kQuestionBackground,
              [currency](QuestionPopup& popup) { static_cast<ExpandTerrainInfo&>(popup).confirm(currency); });
}

void ExpandTerrainInfo::confirm(Currency currency)
{
    // A second yes after a completed purchase stops here, before it could buy another level.
    if (isConfirmed()) {
        return;
    }
    // The purchase reports its own outcome, since the balance or the level may have changed while
    // the question was open.
    const LandExpansionRules::Bought bought = LandExpansionRules::buy(*SharedData::getInstance(), currency);
    CityScreen* city = getCityScreen();
    switch (bought.outcome) {
    case Purchase::NotEnoughCoins:
    case Purchase::NotEnoughZenium:
        if (city) {
            city->notEnoughAlert(bought.outcome == Purchase::NotEnoughCoins ? CityScreen::kNotEnoughCoins
                                                                            : CityScreen::kNotEnoughZenium);
        }
        // A refusal leaves the popup open and unconfirmed, so its menu is enabled again for
        // another try.
        EnableMenu();
        return;
    case Purchase::AtMaximum:
        postAlert(_("MAX AMOUNT OF LAND REACHED"));
        EnableMenu();
        return;
    case Purchase::Bought:
        break;
    }
    // Marked only once the purchase has succeeded; marking earlier would make a refused attempt
    // block all later ones.
    markConfirmed();
    // "Upgrade Terrain Level" with its price joins the spending analytics
    // once they are built.
    if (city) {
        city->runLevelUpAnimation(kCelebrationDelay);
    }
    // Closing comes last, after the city has been told to celebrate; the delay gives the popup
    // time to leave.
    closeSelf();
}

void ExpandTerrainInfo::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::BuildMenu, nullptr);
    }
}

void ExpandTerrainInfo::registerInSwitch()
{
    registerForCity<ExpandTerrainInfo>(PopupId::ExpandTerrainInfo);
}
