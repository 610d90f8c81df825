// The building popup's heart pages and actions: the heart press on a
// residence, the heart research, the daily bonus hearts, the daily pet, and
// the events bought with the heart stockpile, with their countdowns.

#include "city/BuildingInfo.h"

#include "city/ExpandTerrainPlist.h"
#include "city/HeartPageRules.h"
#include "city/PageLabels.h"
#include "city/Terrain.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/HeartRewardSystem.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>
#include <string>

namespace {

using HeartPageRules::HeartEvent;
using pagelabels::boxLabel;
using pagelabels::plainLabel;

// Builds the heart-related pages on firstPageNode and carries out their actions. A heart event or
// a research step is checked, confirmed by a question on the city and then decided again as it is
// carried out, while the daily bonus and the daily pet act on the tap itself. Pressing a
// residence's heart makes it grow, and letting go either shrinks it away or collects it. Collected
// hearts, a completed research set and the daily pet share one ending: a white flash, then the
// popup closes and the heart system collects. The countdown here also serves boost pages and
// depends on countdownSeconds being filled first for the types that read it.
constexpr int kPetShelter = 2;
// A building type, compared in addHeartPage like the pet shelter's.
constexpr int kHeartResearch = 54;
constexpr int kLoveButtonStyle = 1;
constexpr int kPriceButtonStyle = 0;
constexpr int kHeadlineSize = 14;
constexpr int kCaptionSize = 12;
constexpr int kStatusSize = 14;
constexpr int kReleaseTextSize = 24;
constexpr int kQuestionBackground = 0;
// Out of 255, so the flash peaks at about 85 per cent white.
constexpr int kFlashOpacity = 217;
// About a fifth of full opacity, so the outline stays a faint guide behind the growing heart.
constexpr int kOutlineOpacity = 50;
// Sent with "notifyRemoveIcon" to tell which icon goes, so it must match the number the listener
// uses.
constexpr int kDailyPetIcon = 3;
const engine::Color3B kPressedTint{124, 124, 124};
const engine::Color3B kReleaseColour{255, 255, 0};
const engine::Color3B kBlinkingTextLow{190, 190, 190};
PixelatedLabel* pageHeadline(const std::string& text, const engine::Point& at)
{
    return pagelabels::headline(text, kHeadlineSize, at);
}

SharedData* game()
{
    return SharedData::getInstance();
}

HeartRewardSystem* hearts()
{
    return game()->getHeartReward();
}

// The pattern must hold one integer conversion, in each translation too. Text beyond 511 bytes is
// cut.
std::string format(const std::string& pattern, int value)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), value);
    return text;
}

// The values are filled in by position, so a translation must keep the first number before the
// second.
std::string format(const std::string& pattern, int first, int second)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), first, second);
    return text;
}

std::string stockpileText(const char* pattern)
{
    // Without a heart system the line shows 0 and the page is still built.
    return format(_(pattern), hearts() ? hearts()->getHeartPressAmount() : 0);
}

// Tints a node white and back to `low`, for ever: an offer or a live event
// calling for the eye. A button's picture dims to its pressed grey, a line
// of text only as far as it stays readable on the page.
void makeButtonBlink(engine::Node* node, const engine::Color3B& low = kPressedTint)
{
    pagelabels::blinkForEver(node, low);
}

// The menu carries the button's place and the action tag, by which confirmHeartSystemUpgrade later
// removes the button together with its menu.
void addActionMenu(engine::Node* page, engine::MenuItem* button, const engine::Point& at)
{
    button->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(at);
    page->addChild(menu, 2, BuildingInfo::ACTION_MENU_TAG);
}

} // namespace

bool BuildingInfo::addHeartPage(int type)
{
    // A null answer means that the type is not a heart event, and the fixed types are tried next.
    // False at the end means that nothing was added.
    if (HeartPageRules::heartEventFor(type)) {
        addHeartEventPage(type);
    } else if (type == HeartPageRules::DAILY_HEARTS_TYPE) {
        addDailyHeartsPage();
    } else if (type == kHeartResearch) {
        addHeartResearchPage();
    } else if (type == kPetShelter) {
        addDailyPetPage();
    } else {
        return false;
    }
    return true;
}

// ---- the heart events ----

void BuildingInfo::addHeartEventPage(int type)
{
    // Used without a null check, because addHeartPage comes here only after the same lookup has
    // succeeded. Another caller must make sure of that first.
    const HeartEvent* event = HeartPageRules::heartEventFor(type);
    const engine::Point c = getCenter();
    firstPageNode->addChild(pageHeadline(_(event->headline), c + engine::Point(0, -30)), 2);
    firstPageNode->addChild(boxLabel(stockpileText(event->stockpileFormat), kHeadlineSize, engine::Size(200, 50),
                                     c + engine::Point(0, -30)),
                            2, HEART_LINE_TAG);
    // The funfair's text has a number to fill in, the spirit it adds, and gets its own wider box.
    // A missing land list shows 0.
    if (type == HeartPageRules::FUNFAIR_TYPE) {
        ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
        firstPageNode->addChild(boxLabel(format(_(event->text), land ? land->getSpiritBuff() : 0), kHeadlineSize,
                                         engine::Size(240, 300), c + engine::Point(0, -190)),
                                2);
    } else {
        firstPageNode->addChild(make200x300Label(_(event->text), c + engine::Point(0, -195)), 2);
    }

    // No callback yet: it is attached at the end, so the early return for a running event leaves a
    // button without an action.
    engine::MenuItemSprite* button = BuildingInfo::specialButton(kLoveButtonStyle, engine::MenuCallback());
    PixelatedLabel* status = plainLabel("", kStatusSize, c + engine::Point(0, -130));
    firstPageNode->addChild(status, 2);
    firstPageNode->addChild(plainLabel("", kCaptionSize, c + engine::Point(0, -104)), 3, CAPTION_TAG);
    button->setTag(ACTION_MENU_TAG);
    addActionMenu(firstPageNode, button, c + engine::Point(0, -108));
    // For a running event the caption turns into the time left and the status line blinks. The
    // caption label was added above because updateEventTime finds it by tag.
    if (HeartPageRules::eventRunning(*game(), type)) {
        pagelabels::closeOffer(button, false);
        status->setString(_("EVENT LIVE!"));
        makeButtonBlink(status, kBlinkingTextLow);
        updateEventTime();
        return;
    }
    pagelabels::setText(firstPageNode, CAPTION_TAG, _("ACTIVATE"));
    // Hearts first, then minutes, in the order the pattern expects them.
    status->setString(format(_(event->rateFormat), event->rateHearts, event->rateMinutes));
    // The default case is the fireworks. An event type added to the rules needs a case of its own,
    // or its button would start the fireworks.
    void (BuildingInfo::*start)(engine::Ref*) = nullptr;
    switch (type) {
    case HeartPageRules::BUMPER_SEASON_TYPE:
        start = &BuildingInfo::activateGrowthBubble;
        break;
    case HeartPageRules::ZENIUM_LEAK_TYPE:
        start = &BuildingInfo::activateZeniumLeak;
        break;
    case HeartPageRules::FUNFAIR_TYPE:
        start = &BuildingInfo::activateHighSpirit;
        break;
    default:
        start = &BuildingInfo::activateFirework;
        break;
    }
    button->setCallback(engine::menuCallback(this, start));
}

// Neither the menu's callback nor the question passes an event type along, so each event has a
// pair of methods that name it: this one to ask, and its confirm method to start.
void BuildingInfo::activateFirework(engine::Ref*)
{
    askToStartEvent(HeartPageRules::FIREWORKS_TYPE, &BuildingInfo::confirmActivateFirework);
}

void BuildingInfo::activateHighSpirit(engine::Ref*)
{
    askToStartEvent(HeartPageRules::FUNFAIR_TYPE, &BuildingInfo::confirmActivateHighSpirit);
}

void BuildingInfo::activateGrowthBubble(engine::Ref*)
{
    askToStartEvent(HeartPageRules::BUMPER_SEASON_TYPE, &BuildingInfo::confirmActivateGrowthBubble);
}

void BuildingInfo::activateZeniumLeak(engine::Ref*)
{
    askToStartEvent(HeartPageRules::ZENIUM_LEAK_TYPE, &BuildingInfo::confirmActivateZeniumLeak);
}

// Called without arguments once the question is answered, so the type is named again here and must
// match the one asked about.
void BuildingInfo::confirmActivateFirework()
{
    confirmStartEvent(HeartPageRules::FIREWORKS_TYPE);
}

void BuildingInfo::confirmActivateHighSpirit()
{
    confirmStartEvent(HeartPageRules::FUNFAIR_TYPE);
}

void BuildingInfo::confirmActivateGrowthBubble()
{
    confirmStartEvent(HeartPageRules::BUMPER_SEASON_TYPE);
}

void BuildingInfo::confirmActivateZeniumLeak()
{
    confirmStartEvent(HeartPageRules::ZENIUM_LEAK_TYPE);
}

void BuildingInfo::askToStartEvent(int type, void (BuildingInfo::*confirm)())
{
    using HeartPageRules::Boost;
    // mayStartEvent shares its codes with startEvent, so Started means that the event could start.
    // Nothing is spent before the confirmation.
    const Boost may = HeartPageRules::mayStartEvent(*game(), type);
    if (may == Boost::NotEnoughHearts) {
        showAlert("INSUFFICIENT HEARTS. COLLECT MORE!");
        return;
    }
    // Refusals other than a shortage of hearts end the press without an alert.
    if (may != Boost::Started) {
        return;
    }
    askOnCity(_("SPEND STOCKPILE?"), kQuestionBackground, confirm, CityScreen::kBannerZ);
}

void BuildingInfo::confirmStartEvent(int type)
{
    using HeartPageRules::Boost;
    // Decides afresh, since the stockpile or the event may have changed while the question was up.
    const HeartPageRules::Started started = HeartPageRules::startEvent(*game(), type);
    if (started.outcome != Boost::Started) {
        if (started.outcome == Boost::NotEnoughHearts) {
            showAlert("INSUFFICIENT HEARTS. COLLECT MORE!");
        }
        // The popup stays open after a refusal, so its buttons must work again.
        EnableMenu();
        return;
    }
    // Not checked for null: the confirm methods pass four fixed types, and startEvent has just
    // accepted this one.
    const HeartEvent* event = HeartPageRules::heartEventFor(type);
    if (type == HeartPageRules::FIREWORKS_TYPE) {
        engine::AudioEngine::getInstance().playEffect("discovery_04.mp3");
    }
    showAlert(event->startedAlert);
    if (type == HeartPageRules::FUNFAIR_TYPE) {
        // Posted after the event has started, so a listener that reads the spirit now finds the
        // new state.
        engine::NotificationCenter::getInstance().postNotification("updateSpiritWatchDisplay");
    }
    CityScreen* city = getCityScreen();
    if (city) {
        city->createSpecialEventIcon(event->eventId);
    }
    // The fireworks show no card and simply close the popup. The other events do the same when
    // there is no city screen or the card cannot be built.
    if (type != HeartPageRules::FIREWORKS_TYPE && city && PopupSwitchTable::maker(PopupId::SpecialEventInfo)) {
        // The event's card takes this popup's place.
        city->switchPopupLayers(PopupId::SpecialEventInfo, engine::Integer::create(event->eventId));
        // Leaves before closeSelf, since the switch has already replaced this popup.
        return;
    }
    closeSelf();
}

// ---- countdowns ----

void BuildingInfo::updateEventTime()
{
    // Two types run on countdownSeconds, the time to midnight read when the page was built. The
    // others ask the rules for the time left at each tick. Without a terrain the type is 0.
    const int type = terrain ? terrain->getType() : 0;
    const int left = (type == kPetShelter || type == 40) ? countdownSeconds
                                                         : HeartPageRules::eventSecondsLeft(*game(), type);
    // A value below zero is shown as zero, and a null text leaves the caption as it was.
    if (engine::String* text = SharedData::ConvertTimeToString(left > 0 ? left : 0)) {
        pagelabels::setText(firstPageNode, CAPTION_TAG, text->getStdString());
    }
    // A page under construction may have no parent yet, and then there is nothing to close. With 0
    // left the tick is started below all the same, and the first tick after the popup is shown
    // closes it.
    if (left <= 0 && getParent()) {
        // Opened again, the page is built afresh.
        unschedule(EVENT_TICK_KEY);
        closeSelf();
        return;
    }
    // The tick calls this method again, so without the test it would be scheduled anew at each
    // tick.
    if (!isScheduled(EVENT_TICK_KEY)) {
        schedule(
            [this](float) {
                // Lowered for each type, though just the two midnight types read it: from 90 the
                // next caption shows 89.
                --countdownSeconds;
                updateEventTime();
            },
            EVENT_TICK_KEY, EVENT_TICK_SECONDS);
    }
}

// Reads the clock once and keeps the result. After that updateEventTime lowers it tick by tick, so
// this has to run before the first countdown call.
int BuildingInfo::getTimeToMidnightDiff()
{
    countdownSeconds = SharedData::getTimeToMidnightDiff();
    return countdownSeconds;
}

// ---- the daily hearts ----

void BuildingInfo::addDailyHeartsPage()
{
    const engine::Point c = getCenter();
    // The table is keyed by the type number written as text. A missing table, entry or name each
    // ends in a null name.
    engine::Dictionary* table = game()->getBuildingDictionary();
    auto* entry = table ? engine::dynamicCast<engine::Dictionary>(
                              table->objectForKey(std::to_string(HeartPageRules::DAILY_HEARTS_TYPE)))
                        : nullptr;
    auto* name = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("Name")) : nullptr;
    // A table entry without a name shows the page without its picture.
    if (name && !name->getStdString().empty()) {
        PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(name->getStdString() + ".png");
        picture->setPosition(c + engine::Point(0, 110));
        firstPageNode->addChild(picture);
    }
    HeartRewardSystem* stock = hearts();
    // The bonus and stockpile lines are tagged because collectDailyHeart rewrites them in place.
    // Without a heart system both show 0.
    firstPageNode->addChild(pageHeadline(format(_("DAILY BONUS LEFT: %i"), stock ? stock->dailyHeartLeft() : 0),
                                     c + engine::Point(0, -30)),
                            2, DAILY_BONUS_TAG);
    firstPageNode->addChild(boxLabel(stockpileText("HEARTS STOCKPILED: %d"), kHeadlineSize, engine::Size(200, 50),
                                     c + engine::Point(0, -30)),
                            2, HEART_LINE_TAG);
    // The 10 and the 40 are part of the text, as is the 10 in the button's caption. They are not
    // read from the rules, so a change there must be repeated here.
    firstPageNode->addChild(
        make200x300Label(_("ADD 10 HEARTS TO YOUR STOCKPILE. USE UP TO 40 TIMES PER DAY."), c + engine::Point(0, -195)),
        2);
    addActionMenu(firstPageNode,
                  BuildingInfo::specialButton(kLoveButtonStyle, engine::menuCallback(this, &BuildingInfo::collectDailyHeart)),
                  c + engine::Point(0, -121));
    firstPageNode->addChild(plainLabel(_("+10 HEARTS"), kCaptionSize, c + engine::Point(0, -117)), 3, CAPTION_TAG);
}

void BuildingInfo::collectDailyHeart(engine::Ref*)
{
    using HeartPageRules::DailyBonus;
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // One call both decides and collects, without a question. The popup stays open in each case,
    // so the button can be tapped repeatedly.
    switch (HeartPageRules::collectDailyBonus(*game())) {
    case DailyBonus::StockpileFull:
        showAlert(format(_("HEART STOCKPILE WILL EXCEED LIMIT (%d)"), HeartRewardSystem::HEART_STOCKPILE_MAX));
        break;
    case DailyBonus::Added:
        // Read again after the bonus went in, so both lines show the new totals.
        pagelabels::setText(firstPageNode, HEART_LINE_TAG, stockpileText("HEARTS STOCKPILED: %d"));
        pagelabels::setText(firstPageNode, DAILY_BONUS_TAG, format(_("DAILY BONUS LEFT: %i"), hearts()->dailyHeartLeft()));
        break;
    case DailyBonus::AllTaken:
        showAlert("ALL HEARTS COLLECTED FOR TODAY!");
        break;
    }
}

// ---- the heart research ----

void BuildingInfo::addHeartResearchPage()
{
    const engine::Point c = getCenter();
    firstPageNode->addChild(pageHeadline(_("SPEED UP THAT LOVE!"), c + engine::Point(0, -25)), 2);
    // Stands when no further research is offered. The page then has this line and its headline,
    // but no button, caption or price.
    std::string text = _("NEXT LEVEL: MAXIMUM");
    if (HeartPageRules::researchOffered(*game())) {
        text = format(_("WITH THIS RESEARCH, WE ONLY WILL NEED %i HEARTS FOR EACH SPECIAL DELIVERY!"),
                      HeartPageRules::heartsAfterNextResearch(*game()));
        addActionMenu(firstPageNode,
                      BuildingInfo::specialButton(kPriceButtonStyle, engine::menuCallback(this, &BuildingInfo::permReduceHeartAmount)),
                      c + engine::Point(0, -117));
        firstPageNode->addChild(plainLabel(_("RESEARCH"), kCaptionSize, c + engine::Point(0, -113)), 3, CAPTION_TAG);
        // Tagged so that confirmHeartSystemUpgrade can put in the next price or take the line
        // away.
        firstPageNode->addChild(
            plainLabel(format(_("Cost: %iu"), hearts()->returnHeartUpgradeCost()), kStatusSize, c + engine::Point(0, -135)),
            2, PRICE_TAG);
    }
    // Added in both cases under the one tag, so the text can be replaced after a research step
    // without knowing which version was shown.
    firstPageNode->addChild(boxLabel(text, 12, engine::Size(200, 300), c + engine::Point(0, -200)), 2, HEART_LINE_TAG);
}

void BuildingInfo::permReduceHeartAmount(engine::Ref*)
{
    using HeartPageRules::Research;
    // Done is the go-ahead here, not a finished research. A shortage of Zenium gets an alert, and
    // any other refusal ends the press silently.
    const Research may = HeartPageRules::mayResearch(*game());
    if (may == Research::NotEnoughZenium) {
        if (CityScreen* city = getCityScreen()) {
            city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        return;
    }
    if (may != Research::Done) {
        return;
    }
    // The current price goes into the question, so the player sees what will be spent before
    // agreeing.
    askOnCity(format(_("SPEND %du TO UPGRADE?"), hearts()->returnHeartUpgradeCost()), kQuestionBackground,
              &BuildingInfo::confirmHeartSystemUpgrade, CityScreen::kBannerZ);
}

void BuildingInfo::confirmHeartSystemUpgrade()
{
    using HeartPageRules::Research;
    // Decides again while acting. The answer also brings what the page needs next: whether the set
    // is complete, whether the top level is reached, and the next price and heart count.
    const HeartPageRules::Researched done = HeartPageRules::research(*game());
    if (done.outcome != Research::Done) {
        if (done.outcome == Research::NotEnoughZenium) {
            if (CityScreen* city = getCityScreen()) {
                city->notEnoughAlert(CityScreen::kNotEnoughZenium);
            }
        }
        EnableMenu();
        return;
    }
    showAlert("ONE HEART PERMANENTLY FILLED");
    // Filling this heart completes the set, so it is collected as a pressed heart would be. The
    // menu stays off, because the flash ends with the popup closing.
    if (done.completesSet) {
        heartCollectedAnimation();
        return;
    }
    engine::AudioEngine::getInstance().playEffect("notification_01.mp3");
    auto& centre = engine::NotificationCenter::getInstance();
    centre.postNotification("updateHeartCounterUI");
    // The popup stays open for the next level, so its menu is switched on again.
    EnableMenu();
    if (hearts()->isHeartActive()) {
        centre.postNotification("heartSpawned");
    }
    // At the top level the price, the caption and the button all go, which leaves the page as
    // addHeartResearchPage builds it when nothing is offered.
    if (done.maximum) {
        pagelabels::setText(firstPageNode, HEART_LINE_TAG, _("NEXT LEVEL: MAXIMUM"));
        firstPageNode->removeChildByTag(PRICE_TAG, true);
        firstPageNode->removeChildByTag(CAPTION_TAG, true);
        firstPageNode->removeChildByTag(ACTION_MENU_TAG, true);
        return;
    }
    // Below the top level the button stays and the texts change, so the next step can be bought
    // without reopening the popup.
    pagelabels::setText(firstPageNode, PRICE_TAG, format(_("Cost: %iu"), done.nextPrice));
    pagelabels::setText(firstPageNode, HEART_LINE_TAG,
            format(_("AFTER THIS RESEARCH, ONLY %i HEARTS WILL BE NEEDED EACH TIME"), done.heartsAfterNext));
}

// ---- the daily pet ----

bool BuildingInfo::hasFreeAllHeartCollected() const
{
    return HeartPageRules::dailyPetOpen(*game());
}

void BuildingInfo::addDailyPetPage()
{
    const engine::Point c = getCenter();
    firstPageNode->addChild(pageHeadline(_("I CAN HAZ MORE?"), c + engine::Point(0, -15)), 2);
    firstPageNode->addChild(boxLabel(_("ADOPTING A PET INSTANTLY, DAILY, FOR FREE!"), kHeadlineSize,
                                     engine::Size(240, 300), c + engine::Point(0, -180)),
                            2);
    // Given its callback just in the open case, so the closed button has nothing to run.
    engine::MenuItemSprite* button = BuildingInfo::specialButton(kLoveButtonStyle, engine::MenuCallback());
    // Added before the branch, because both the "DAILY PET" text and the countdown look it up by
    // tag.
    firstPageNode->addChild(plainLabel("", kCaptionSize, c + engine::Point(0, -110)), 3, CAPTION_TAG);
    // Stays empty when the pet has been taken, so the line below the button shows nothing.
    std::string status;
    if (hasFreeAllHeartCollected()) {
        status = _("FREE");
        pagelabels::setText(firstPageNode, CAPTION_TAG, _("DAILY PET"));
        button->setCallback(engine::menuCallback(this, &BuildingInfo::confirmAllHeartCollected));
        // confirmAllHeartCollected checks this tag to know that the tap came from the daily offer.
        button->setTag(DAILY_PET_TAG);
        // A grey offer that blinks would read as open: only the open one does.
        makeButtonBlink(button->getNormalImage());
    } else {
        pagelabels::closeOffer(button, true);
        // Must run before updateEventTime, which counts from this value for the pet shelter. An
        // old value would show the wrong time, and one of 0 or less could close the popup.
        getTimeToMidnightDiff();
        updateEventTime();
    }
    // Below the button's art, which stands lower than the line's place on
    // the other offers.
    firstPageNode->addChild(plainLabel(status, kStatusSize, c + engine::Point(0, -140)), 2);
    addActionMenu(firstPageNode, button, c + engine::Point(0, -114));
}

void BuildingInfo::confirmAllHeartCollected(engine::Ref* sender)
{
    // Off on the first tap: a second one inside the closing flash does
    // nothing, and the day's use is taken before the pet is given.
    DisableMenu();
    // A refusal means that the day's pet was not available. The menu comes back and nothing is
    // given.
    if (!HeartPageRules::takeDailyPet(*game())) {
        EnableMenu();
        return;
    }
    auto* item = dynamic_cast<engine::Node*>(sender);
    CityScreen* city = getCityScreen();
    // Set before the flash begins, because collectHeart runs at its end and the city must know by
    // then that a daily pet is being opened.
    if (item && item->getTag() == DAILY_PET_TAG && city) {
        city->setOpeningDailyPetPacket(true);
    }
    heartCollectedAnimation();
    auto* payload = engine::Dictionary::create();
    payload->setObject(engine::Integer::create(kDailyPetIcon), "icon");
    // Without a terrain the pet shelter's type is sent, as this action belongs to its page.
    payload->setObject(engine::Integer::create(terrain ? terrain->getType() : kPetShelter), "type");
    // Sent at once, without waiting for the flash to finish.
    engine::NotificationCenter::getInstance().postNotification("notifyRemoveIcon", payload);
}

// ---- the heart press ----

void BuildingInfo::startHeartSystem(engine::Ref*)
{
    // Without a heart system the press does nothing, and the menu has not been switched off yet.
    HeartRewardSystem* stock = hearts();
    if (!stock) {
        return;
    }
    // Off while the heart grows. endHeartSystem switches it on again as its first step, whatever
    // the result.
    DisableMenu();
    auto* heart = dynamic_cast<engine::Sprite*>(getChildByTag(HEART_SPRITE_TAG));
    // A heart still on the popup under this tag is used again and goes on growing from its present
    // size. Otherwise the heart and its outline are made here.
    if (!heart) {
        // Called before either scale is read, so the heart and the outline are built from the same
        // settings.
        stock->setHeartScalingParams();
        heart = PixelatedSprite::createWithSpriteFrameName("notif-heart.png");
        heart->setPosition(getCenter());
        heart->setScale(stock->getInitialScale());
        addChild(heart, HEART_Z, HEART_SPRITE_TAG);
        PixelatedSprite* outline = PixelatedSprite::createWithSpriteFrameName("notif-heart.png");
        outline->setPosition(getCenter());
        // Drawn at the full size and one layer behind, so it shows how far the heart has to grow.
        outline->setScale(stock->getHeartScale());
        outline->setOpacity(kOutlineOpacity);
        addChild(outline, HEART_Z - 1, HEART_OUTLINE_TAG);
    }
    auto& audio = engine::AudioEngine::getInstance();
    // An id of 0 means that no loop is playing. An earlier loop is stopped first, because its id
    // is overwritten below and it could not be stopped afterwards.
    if (heartLoopSoundId != 0) {
        audio.stopEffect(heartLoopSoundId);
    }
    heartLoopSoundId = audio.playEffect("recharge_06.mp3", true);
    // The remainder is 0, 1 or 2, so the heart takes 2, 3 or 4 seconds to fill.
    const float seconds = static_cast<float>(engine::Random::instance().lrand48() % 3 + 2);
    // Ends an earlier growth, which would otherwise go on alongside the new one and show the
    // release text at its own time.
    heart->stopAllActions();
    heart->runAction(engine::Sequence::create(engine::ScaleTo::create(seconds, stock->getHeartScale()),
                                              engine::CallFunc::create([this] { callBlockForHeartAnimation(); })));
}

void BuildingInfo::callBlockForHeartAnimation()
{
    HeartRewardSystem* stock = hearts();
    // Translated before it is put in capitals, so the lookup uses the text as the heart system
    // gives it.
    std::string text = stock ? _(stock->getRandomReleaseText().c_str()) : std::string();
    Utilities::toUpper(text);
    // Takes away the line of an earlier press, so that two do not lie on top of each other.
    removeChildByTag(RELEASE_TEXT_TAG, true);
    // Wrapped inside the popup: a long line at this size is wider than the
    // screen.
    PixelatedLabel* release =
        PixelatedLabel::create(text, constants::STD_FONT(), kReleaseTextSize, engine::Size(260, 64),
                               engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    release->setPosition(getCenter() + engine::Point(0, 10));
    release->setColor(kReleaseColour);
    // Half a second down to 76 of 255, about 30 per cent, half a second held and half a second
    // back: a cycle of 1.5 seconds until the label is removed.
    release->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeTo::create(0.5f, 76), engine::DelayTime::create(0.5f), engine::FadeTo::create(0.5f, 255))));
    addChild(release, HEART_Z + 1, RELEASE_TEXT_TAG);
    engine::AudioEngine::getInstance().playEffect("discovery_05.mp3");
}

// Cleans up first, in an order that suits both results: the menu, the sound, the release text and
// the outline. Only then does it look at how far the heart has grown.
void BuildingInfo::endHeartSystem(engine::Ref* item)
{
    EnableMenu();
    if (heartLoopSoundId != 0) {
        engine::AudioEngine::getInstance().stopEffect(heartLoopSoundId);
        // Back to 0, the mark for no loop, so the next press does not stop a sound that has
        // already ended.
        heartLoopSoundId = 0;
    }
    removeChildByTag(RELEASE_TEXT_TAG, true);
    removeChildByTag(HEART_OUTLINE_TAG, true);
    auto* heart = getChildByTag(HEART_SPRITE_TAG);
    HeartRewardSystem* stock = hearts();
    if (!heart || !stock) {
        return;
    }
    heart->stopAllActions();
    const float contentScale = engine::Director::getInstance()->getContentScaleFactor();
    // The rule gets the content scale factor along with both scales, so reaching full size is
    // judged in one place.
    if (!HeartPageRules::reachedFullScale(heart->getScale(), contentScale, stock->getHeartScale())) {
        // Let go too soon: the heart shrinks away and nothing is collected.
        heart->setTag(engine::kInvalidTag);
        heart->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.0f), engine::RemoveSelf::create()));
        return;
    }
    auto* pressed = dynamic_cast<engine::Node*>(item);
    // The tag of the pressed item tells the rules which heart was released. A sender that is not a
    // node counts as 0.
    HeartPageRules::heartReleased(*game(), pressed ? pressed->getTag() : 0);
    // Off again after the first line switched it on: the popup is about to close and takes no more
    // presses during the flash.
    DisableMenu();
    heartCollectedAnimation();
    firstPageNode->removeChildByTag(HEART_MENU_TAG, true);
    // The offsets are 10, 20 and 30 in one line and 20, 40 and 60 in the other, so the tag at 20
    // is asked for twice.
    for (int row = 1; row <= 3; ++row) {
        firstPageNode->removeChildByTag(HEART_MENU_TAG + 10 * row, true);
        firstPageNode->removeChildByTag(HEART_MENU_TAG + 20 * row, true);
    }
    heart->removeFromParentAndCleanup(true);
}

void BuildingInfo::playHeartSfx()
{
    engine::AudioEngine::getInstance().playEffect("extra_02.mp3");
}

// The shared ending for a released heart, a completed research set and the daily pet. Callers
// leave the menu off, since the popup closes when the flash is over.
void BuildingInfo::heartCollectedAnimation()
{
    playHeartSfx();
    engine::LayerColor* flash = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0));
    flash->setAnchorPoint(engine::Point(0, 0));
    flash->setPosition(engine::Point(0, 0));
    // Up in 0.2 seconds, held for 0.2 and down in 0.3: the flash lasts 0.7 seconds and then
    // removes itself.
    flash->runAction(engine::Sequence::create(engine::FadeTo::create(0.2f, kFlashOpacity), engine::DelayTime::create(0.2f),
                                              engine::FadeTo::create(0.3f, 0), engine::RemoveSelf::create()));
    addChild(flash, HEART_Z);
    // Closing and collecting wait for HEART_FLASH_SECONDS, so the popup goes behind the flash. If
    // the fade times above change, this delay has to be looked at with them.
    scheduleOnce(
        [this](float) {
            closeSelf();
            callBlockForCollectHeart();
        },
        "callBlockForCollectHeart", HEART_FLASH_SECONDS);
}

void BuildingInfo::callBlockForCollectHeart()
{
    // Works on the shared heart system and uses no field of the popup, which has already been told
    // to close. Without a heart system nothing is collected.
    if (HeartRewardSystem* stock = hearts()) {
        stock->collectHeart();
    }
}
