// The building popup's spin pages: the arcade's claw (a paid spin, or the
// daily free one) and the casino's coin spin with its four-hour wait and its
// loot table. The page asks the rules, then plays the collection and opens
// the prize's packet.

#include "city/BuildingInfo.h"

#include "city/PageLabels.h"
#include "city/SpinPageRules.h"
#include "city/Terrain.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/RecordContainers.h"
#include "progression/SpinRewardSystem.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupId.h"

#include <cstdio>
#include <string>

namespace {

using SpinPageRules::Spin;
using pagelabels::boxLabel;
using pagelabels::plainLabel;

constexpr int kSpinButtonStyle = 0;
constexpr int kHeadlineSize = 14;
constexpr int kCaptionSize = 12;
constexpr int kStatusSize = 14;
constexpr int kArcadeQuestionBackground = 1;
constexpr int kCasinoQuestionBackground = 0;
// On the 0 to 255 opacity scale this is about 85 percent, so the page stays faintly visible
// through the flash.
constexpr int kFlashOpacity = 217;
constexpr int kFlashZ = 999;
constexpr int kSpinIcon = 3;
constexpr int kCasinoPage = 17;
// Equal to the flash's own steps, 0.2 + 0.2 + 0.3 seconds, so the page closes as the flash fades
// out. Change the two together.
constexpr float kArcadeFlashSeconds = 0.7f;
const engine::Color3B kPressedTint{124, 124, 124};
const engine::Color3B kOddsColour{0, 255, 255};
const engine::Color3B kPrizeColour{255, 255, 0};

SharedData* game()
{
    return SharedData::getInstance();
}

// A column of the loot table, hung from its top centre.
PixelatedLabel* columnLabel(const std::string& text, const engine::Size& box, const engine::Point& at)
{
    PixelatedLabel* label = boxLabel(text, 13, box, at);
    // Anchored at the top centre, a column grows downwards from its point. Two columns given the
    // same height therefore start on the same line, however long their text is.
    label->setAnchorPoint(engine::Point(0.5f, 1.0f));
    return label;
}

engine::MenuItemSprite* frameButton(const char* normal, const char* pressed, const engine::MenuCallback& action)
{
    return engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(normal),
                                          PixelatedSprite::createWithSpriteFrameName(pressed), action);
}

// Posted after a free arcade spin or a casino spin has gone through. A paid arcade spin does not
// post it.
void postRemoveIcon(int type)
{
    auto* payload = engine::Dictionary::create();
    payload->setObject(engine::Integer::create(kSpinIcon), "icon");
    payload->setObject(engine::Integer::create(type), "type");
    engine::NotificationCenter::getInstance().postNotification("notifyRemoveIcon", payload);
}

// A table value may be stored as text or as a number. Text is returned unchanged; anything else, a
// null entry included, goes through tableInt and is printed as a whole number.
std::string textOf(const engine::Dictionary* entry, const char* key)
{
    auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    if (text) {
        return text->getStdString();
    }
    return std::to_string(records::tableInt(entry, key));
}

// A button's picture tinted white and grey for ever: an open offer.
void blinkOffer(engine::Node* sprite)
{
    pagelabels::blinkForEver(sprite, kPressedTint);
}

} // namespace

// The result tells the caller whether the type was a spin building. On false nothing has been
// added to the page.
bool BuildingInfo::addSpinPage(int type)
{
    if (type == SpinPageRules::ARCADE_TYPE) {
        createArcadeUI();
    } else if (type == SpinPageRules::CASINO_TYPE) {
        createCasinoUI();
    } else {
        return false;
    }
    return true;
}

// ---- the arcade ----

bool BuildingInfo::hasFreeSpin() const
{
    return SpinPageRules::freeSpinOpen(*game());
}

// Builds the claw page. Whether the spin is free is settled once, here, and fixes the status text,
// the caption and the button's handler together; the handlers ask the rules again when tapped.
void BuildingInfo::createArcadeUI()
{
    const engine::Point c = getCenter();
    PixelatedLabel* title = PixelatedLabel::create(_("TRY YOUR LUCK AT 'THE CLAW'"), constants::STD_FONT(), kHeadlineSize);
    title->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    title->setPosition(c + engine::Point(0, -15));
    firstPageNode->addChild(title, 2);
    firstPageNode->addChild(make200x300Label(_("WIN ANIMALS, ZENIUM, HOUSES, TREES, DECOR"), c + engine::Point(0, -185)), 2);

    auto* button = specialButton(kSpinButtonStyle);
    // Only the normal picture blinks; the pressed one keeps its own look.
    blinkOffer(button->getNormalImage());
    std::string status;
    std::string caption;
    if (hasFreeSpin()) {
        status = _("FREE");
        caption = _("FREE PLAY!");
        // A free spin costs nothing, so it skips the question and goes straight to the spin. The
        // paid one goes through spinwheel, which asks first.
        button->setCallback(engine::menuCallback(this, &BuildingInfo::confirmFreeSpinwheel));
    } else {
        engine::String* cost = SharedData::FormatCost(SpinPageRules::arcadeSpinPrice(*game()));
        char text[96];
        std::snprintf(text, sizeof text, _("Cost: %s coins").c_str(), cost ? cost->getCString() : "");
        status = text;
        caption = _("PLAY");
        button->setCallback(engine::menuCallback(this, &BuildingInfo::spinwheel));
    }
    firstPageNode->addChild(plainLabel(status, kStatusSize, c + engine::Point(0, -130)), 2);
    // The button sits at the menu's origin, so the menu's position alone places it.
    button->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(c + engine::Point(0, -108));
    firstPageNode->addChild(menu, 2, ACTION_MENU_TAG);
    // One layer above the menu, so that the caption is drawn over the button rather than hidden
    // behind it.
    firstPageNode->addChild(plainLabel(caption, kCaptionSize, c + engine::Point(0, -104)), 3, CAPTION_TAG);
}

// Asks the rules whether a paid spin is possible, and puts the question only if it is. The spin
// itself is made in confirmSpinwheel, after the player agrees.
void BuildingInfo::spinwheel(engine::Ref*)
{
    const Spin may = SpinPageRules::mayArcadeSpin(*game());
    if (may == Spin::NotEnoughCoins) {
        if (CityScreen* city = getCityScreen()) {
            city->notEnoughAlert(CityScreen::kNotEnoughCoins);
        }
        return;
    }
    // Any other refusal ends quietly; only a lack of coins has a message.
    if (may != Spin::Spun) {
        return;
    }
    askOnCity(_("CONFIRM ACTION?"), kArcadeQuestionBackground, &BuildingInfo::confirmSpinwheel, CityScreen::kBannerZ);
}

void BuildingInfo::confirmSpinwheel()
{
    // The price is read again: the balance may have changed since the question.
    const Spin spun = SpinPageRules::arcadeSpin(*game());
    if (spun != Spin::Spun) {
        if (spun == Spin::NotEnoughCoins) {
            if (CityScreen* city = getCityScreen()) {
                city->notEnoughAlert(CityScreen::kNotEnoughCoins);
            }
        }
        // Every refusal has to give the menu back, with or without an alert, or the page would
        // stop answering taps.
        EnableMenu();
        return;
    }
    // "Arcade Spin" with its price joins the coin-spending analytics once
    // they are built.
    spinwheelCollectedAnimation();
}

void BuildingInfo::confirmFreeSpinwheel(engine::Ref*)
{
    // Off on the first tap: a second one inside the flash spins nothing.
    DisableMenu();
    // The rules decide again at the tap, since the page may have been built while the free spin
    // was open and stayed up after it was used.
    if (SpinPageRules::freeArcadeSpin(*game()) != Spin::Spun) {
        EnableMenu();
        return;
    }
    spinwheelCollectedAnimation();
    // Without a terrain the arcade's own type stands in, so the notification still names a
    // building type.
    postRemoveIcon(terrain ? terrain->getType() : SpinPageRules::ARCADE_TYPE);
}

// Plays the flash for paid and free spins alike, then closes the page and opens the packet. It is
// called only after the rules have answered Spun.
void BuildingInfo::spinwheelCollectedAnimation()
{
    // The paid path has not switched the menu off in this file before this point, so it is done
    // here for both; for the free path it is a repeat.
    DisableMenu();
    engine::AudioEngine::getInstance().playEffect("extra_02.mp3");
    // Starts fully transparent, so that the first fade brings it in from nothing. RemoveSelf takes
    // the layer away at the end of the sequence.
    engine::LayerColor* flash = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0));
    flash->setAnchorPoint(engine::Point(0, 0));
    flash->setPosition(engine::Point(0, 0));
    flash->runAction(engine::Sequence::create(engine::FadeTo::create(0.2f, kFlashOpacity), engine::DelayTime::create(0.2f),
                                              engine::FadeTo::create(0.3f, 0), engine::RemoveSelf::create()));
    addChild(flash, kFlashZ);
    scheduleOnce(
        [this](float) {
            // Fetched before closeSelf and handed on as an argument, so that opening the packet
            // does not depend on asking a closed page for its city.
            CityScreen* city = getCityScreen();
            closeSelf();
            callBlockForCollectArcadeSpinReward(city);
        },
        "callBlockForCollectArcadeSpinReward", kArcadeFlashSeconds);
}

void BuildingInfo::callBlockForCollectArcadeSpinReward(CityScreen* city)
{
    // The prize was rolled when the spin was paid; its packet leads to it.
    if (city) {
        city->switchPopupLayers(PopupId::ArcadePacket, nullptr);
    }
}

// ---- the casino ----

void BuildingInfo::createCasinoUI()
{
    const engine::Point c = getCenter();
    SpinRewardSystem* spins = game()->getSpinRewardSys();
    // Without a spin system the page is built as if no wait were running; startCasionSpin still
    // asks the rules.
    const bool coolingDown = spins && spins->getRegularSpinTime() > 0;

    auto* box = frameButton("BusinessCharacterbox.png", "BusinessCharacterbox.png",
                            engine::menuCallback(this, &BuildingInfo::selectCasinoSpinType));
    box->setTag(COIN_SPIN_BOX_TAG);
    box->setPosition(engine::Point(75, -40));
    PixelatedSprite* marker = PixelatedSprite::createWithSpriteFrameName("CharacterSpliceboxBlink.png");
    marker->setPosition(engine::Point(35, 35));
    // The marker's visibility is the only record of the player's choice. It starts hidden, so a
    // spin type must be picked each time the page is built.
    marker->setVisible(false);
    box->addChild(marker, 2, SPIN_MARKER_TAG);
    PixelatedSprite* coin = PixelatedSprite::createWithSpriteFrameName("Coin.png");
    coin->setPosition(engine::Point(35, 35));
    coin->setScale(3);
    box->addChild(coin, 3);
    // Kept so that casinoSpinCollectedAnimation can turn the coin once a spin is paid.
    coinSpinIcon = coin;

    auto* spin = frameButton("Casino_Spin.png", "Casino_Spin_Pressed.png",
                             engine::menuCallback(this, &BuildingInfo::startCasionSpin));
    spin->setPosition(engine::Point(0, -45));
    auto* loot = frameButton("QnsButton.png", "QnsButton_pressed.png", engine::menuCallback(this, &BuildingInfo::showLootTable));
    loot->setPosition(engine::Point(0, -80));
    engine::Menu* menu = engine::Menu::create();
    menu->addChild(box);
    menu->addChild(spin);
    menu->addChild(loot);
    // The three buttons are placed relative to the menu, so putting the menu at the centre makes
    // their positions offsets from it. The labels below are not in the menu and add the centre
    // themselves.
    menu->setPosition(c);
    firstPageNode->addChild(menu, 2, ACTION_MENU_TAG);

    firstPageNode->addChild(plainLabel(coolingDown ? "" : _("NORMAL SPIN"), 13, c + engine::Point(78, -85)), 2,
                            CAPTION_TAG);
    // Empty until a spin type is picked; selectCasinoSpinType swaps it for the price by its tag.
    firstPageNode->addChild(plainLabel("", kStatusSize, c + engine::Point(0, -10)), 2, COST_LABEL_TAG);
    firstPageNode->addChild(
        boxLabel(_("1. SELECT YOUR SPIN TYPE\n2. HIT THE SPIN BUTTON\n3. WIN EVERY SINGLE TIME!"), 10,
                 engine::Size(220, 300), c + engine::Point(0, -250)),
        2);
    if (coolingDown) {
        // Called last, when every label of the page has been added.
        updateEventTime();
    }
}

// Walks down by tags from page to menu to coin box to marker, and gives null if any link is
// missing. The tags must match those set in createCasinoUI.
engine::Node* BuildingInfo::coinSpinMarker() const
{
    auto* menu = firstPageNode ? firstPageNode->getChildByTag(ACTION_MENU_TAG) : nullptr;
    auto* box = menu ? menu->getChildByTag(COIN_SPIN_BOX_TAG) : nullptr;
    return box ? box->getChildByTag(SPIN_MARKER_TAG) : nullptr;
}

void BuildingInfo::selectCasinoSpinType(engine::Ref*)
{
    engine::Node* marker = coinSpinMarker();
    // A second tap on the box changes nothing: once made, the choice cannot be taken back by
    // tapping.
    if (!marker || marker->isVisible()) {
        return;
    }
    marker->setVisible(true);
    // The old label goes first, so that a single child carries this tag. The price is fixed text,
    // like the one in the loot table; a change of price in the rules must be carried over to both
    // by hand.
    firstPageNode->removeChildByTag(COST_LABEL_TAG, true);
    firstPageNode->addChild(plainLabel(_("COST: 2mil"), kCaptionSize, getCenter() + engine::Point(0, -10)), 2,
                            COST_LABEL_TAG);
}

void BuildingInfo::startCasionSpin(engine::Ref*)
{
    engine::Node* marker = coinSpinMarker();
    // A missing marker counts as nothing selected. The rules give one answer, and each case below
    // turns it into an alert, the question or nothing.
    switch (SpinPageRules::mayCasinoSpin(*game(), marker && marker->isVisible())) {
    case Spin::NotSelected:
        showAlert("PLEASE SELECT SPIN TYPE");
        return;
    case Spin::CoolingDown:
        showAlert("COIN SPIN IS COOLING DOWN");
        return;
    case Spin::NotEnoughCoins:
        if (CityScreen* city = getCityScreen()) {
            city->notEnoughAlert(CityScreen::kNotEnoughCoins);
        }
        return;
    // Here the answer means that a spin would be allowed, not that one was made.
    // confirmRegularSpin makes it after the question.
    case Spin::Spun:
        askOnCity(_("USE COINS TO SPIN?"), kCasinoQuestionBackground, &BuildingInfo::confirmRegularSpin,
                  CityScreen::kBannerZ);
        return;
    default:
        return;
    }
}

void BuildingInfo::confirmRegularSpin()
{
    // Asked afresh, because coins or the cooling time may have changed while the question was
    // open. The marker is not looked at again.
    const Spin spun = SpinPageRules::casinoSpin(*game());
    if (spun != Spin::Spun) {
        if (spun == Spin::NotEnoughCoins) {
            if (CityScreen* city = getCityScreen()) {
                city->notEnoughAlert(CityScreen::kNotEnoughCoins);
            }
        } else if (spun == Spin::CoolingDown) {
            showAlert("COIN SPIN IS COOLING DOWN");
        }
        // Runs for every refusal, also those without a message, so that the page can be used
        // again.
        EnableMenu();
        return;
    }
    casinoSpinCollectedAnimation();
    postRemoveIcon(terrain ? terrain->getType() : SpinPageRules::CASINO_TYPE);
}

void BuildingInfo::casinoSpinCollectedAnimation()
{
    DisableMenu();
    game()->setCurrentUIPage(kCasinoPage);
    // The two sounds start together, a twentieth of a second after the page has been locked.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.05f), engine::CallFunc::create([] {
                                           auto& audio = engine::AudioEngine::getInstance();
                                           audio.playEffect("extra_02.mp3");
                                           audio.playEffect("discovery_05.mp3");
                                       })));
    if (coinSpinIcon) {
        // One full turn per second with no end of its own; the coin keeps turning until the page
        // closes.
        coinSpinIcon->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
    }
    // The remainder is 0, 1 or 2, so the wait is 3, 4 or 5 seconds: a draw of 7 leaves 1 and gives
    // 4. The spin has already been made by now, so the wait only sets how long the coin turns.
    const float seconds = static_cast<float>(engine::Random::instance().arc4random() % 3 + 3);
    scheduleOnce(
        [this](float) {
            // Read while the page is still open; after closeSelf the packet is opened through this
            // pointer alone.
            CityScreen* city = getCityScreen();
            closeSelf();
            callBlockForCollectCasinoSpinReward(city);
        },
        "callBlockForCollectCasinoSpinReward", seconds);
}

void BuildingInfo::callBlockForCollectCasinoSpinReward(CityScreen* city)
{
    // Without a city there is nowhere to show the packet, so the call does nothing.
    if (city) {
        city->switchPopupLayers(PopupId::CasinoPacket, nullptr);
    }
}

// Replaces the page with the table of odds and prizes. The old panels go before the new one is
// made, and everything after that is added to pagePanel.
void BuildingInfo::showLootTable(engine::Ref*)
{
    shortcutToMorePage();
    removePanels();
    newPagePanel();
    const engine::Point c = getCenter();
    addPanelBackground("BusinessBg.png", c);
    pagePanel->addChild(boxLabel(_("EVERY SPIN WINS! THE ODDS OF EACH PRIZE ARE BELOW. A REGULAR SPIN COSTS 2 MILLION "
                                   "COINS, AND THE WHEEL NEEDS 4 HOURS TO COOL DOWN BEFORE THE NEXT ONE."),
                                 12, engine::Size(220, 250), c + engine::Point(0, 15)),
                        1);
    // Our table has seven prizes: the columns stand higher and apart, so
    // that every line stays on the panel.
    PixelatedLabel* odds = columnLabel(_("ODDS"), engine::Size(100, 30), c + engine::Point(-45, 60));
    odds->setColor(kOddsColour);
    pagePanel->addChild(odds, 1);
    PixelatedLabel* coins = columnLabel(_("REGULAR\n2 Million"), engine::Size(100, 30), c + engine::Point(45, 60));
    coins->setColor(kPrizeColour);
    pagePanel->addChild(coins, 1);

    std::string chances;
    std::string prizes;
    SpinRewardSystem* spins = game()->getSpinRewardSys();
    engine::Array* list = spins ? spins->getCasinoRewardArray() : nullptr;
    // A missing list ends the loop before its first step and leaves both columns empty under their
    // headings. Each record adds one line to chances and one to prizes, which keeps the two
    // columns in step.
    for (unsigned i = 0; list && i < list->count(); ++i) {
        auto* record = engine::dynamicCast<engine::Dictionary>(list->objectAtIndex(i));
        chances += textOf(record, "Chance") + "\n";
        char line[64];
        // The line break is part of the translated format, so a translation must keep it or the
        // prizes run together. A Coin of 5 gives "5 Million" in the untranslated text.
        std::snprintf(line, sizeof line, _("%s Million\n").c_str(), textOf(record, "Coin").c_str());
        prizes += line;
    }
    // Both columns share the same height, box and font size, so each chance stands beside its
    // prize. Moving one means moving the other.
    pagePanel->addChild(columnLabel(chances, engine::Size(100, 200), c + engine::Point(-45, 25)), 1);
    pagePanel->addChild(columnLabel(prizes, engine::Size(100, 200), c + engine::Point(45, 25)), 1);
}
