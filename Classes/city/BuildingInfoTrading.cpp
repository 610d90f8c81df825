// The trading post's page, the mine's daily find, the Financial Center's
// visit, the guest list's shortcut and the tree page's harvest countdown.

#include "city/BuildingInfo.h"
#include "online/FacebookUtil.h"
#include "progression/SpecialEventInfo.h"

#include "city/PageLabels.h"
#include "city/Terrain.h"
#include "city/TradingPageRules.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <utility>

namespace {

using TradingPageRules::TradeButton;

constexpr int kSpecialButtonStyle = 1;
constexpr int kHeadlineSize = 14;
constexpr int kCaptionSize = 12;
constexpr int kActionZ = 3;
constexpr int kHandTag = 20003;
constexpr int kHandZ = 9999;
const engine::Color3B kPressedTint{124, 124, 124};
// Each timer has its own key, so one can be stopped without touching the other.
constexpr const char* kVisitKey = "financialCenterVisit";
constexpr const char* kHarvestKey = "updateTreeTime";

} // namespace

// Returns whether it filled the page, so the caller can tell if this type was dealt with. The
// trading post has the page unconditionally, the pet shop only while Facebook is enabled.
bool BuildingInfo::addTradingPage(int type)
{
    const bool trades = type == TradingPageRules::TRADING_POST_TYPE ||
                        (type == TradingPageRules::PET_SHOP_TYPE && FacebookUtil::isFacebookEnabled());
    if (!trades) {
        return false;
    }
    initPetStore();
    return true;
}

void BuildingInfo::initPetStore()
{
    const engine::Point c = getCenter();
    PixelatedLabel* headline = PixelatedLabel::create(_("BULL MARKET"), constants::STD_FONT(), kHeadlineSize);
    headline->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    headline->setPosition(c + engine::Point(0, -15));
    firstPageNode->addChild(headline, 2);
    PixelatedLabel* text =
        PixelatedLabel::create(_("EXCHANGE ZENIUM AND ANIMALS WITH FRIENDS. REQUIRES ONLINE SIGN-IN."),
                               constants::STD_FONT(), kHeadlineSize, engine::Size(200, 307),
                               engine::TextHAlignment::Center);
    text->setPosition(c + engine::Point(0, -181));
    firstPageNode->addChild(text, 2);

    // The trades and the log-in are screens of their own: without them the
    // page explains and offers nothing.
    const TradeButton offer = TradingPageRules::tradeButtonNow();
    const bool trades = offer == TradeButton::Trade;
    // The condition depends on the offer: a trade needs the friend list popup to be available,
    // anything else needs a log-in to be on offer. Leaving here keeps the headline and the text,
    // without button, hand or caption.
    if (trades ? !PopupSwitchTable::maker(PopupId::FriendListTrade) : !SpecialEventInfo::offersLogIn()) {
        return;
    }
    engine::MenuItemSprite* button =
        specialButton(kSpecialButtonStyle, trades ? engine::menuCallback(this, &BuildingInfo::showTradePopup)
                                                  : engine::menuCallback(this, &BuildingInfo::openLogin));
    // Only the trade button blinks, and only through its resting picture; the log-in button stays
    // still.
    if (trades) {
        pagelabels::blinkForEver(button->getNormalImage(), kPressedTint);
    }
    if (TradingPageRules::tradeTutorialRunning(*SharedData::getInstance())) {
        // The world's own hand is switched off so that it does not point elsewhere while this one
        // points at the button.
        if (CityScreen* city = getCityScreen()) {
            city->disableWorldHand();
        }
        if (engine::Sprite* hand = PixelatedSprite::createWithSpriteFrameName("Cursor.png")) {
            hand->setPosition(56, 2);
            button->addChild(hand, kHandZ, kHandTag);
            // Down 5 and up 5, half a second each, adds up to no movement, so the hand does not
            // drift however long it repeats. As a child of the button it keeps its place on it.
            hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveBy::create(0.5f, {0, -5}), engine::MoveBy::create(0.5f, {0, 5}))));
        }
    }
    button->setPosition(0, 3);
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(c + engine::Point(0, -98));
    firstPageNode->addChild(menu, kActionZ, ACTION_MENU_TAG);
    PixelatedLabel* caption =
        PixelatedLabel::create(_(TradingPageRules::captionOf(offer)), constants::STD_FONT(), kCaptionSize);
    caption->setPosition(c + engine::Point(0, -91));
    firstPageNode->addChild(caption, kActionZ, CAPTION_TAG);
}

// Checks for the friend list again at the press, so without a city screen or that popup nothing
// happens.
void BuildingInfo::showTradePopup(engine::Ref*)
{
    if (CityScreen* city = getCityScreen(); city && PopupSwitchTable::maker(PopupId::FriendListTrade)) {
        city->switchPopupLayers(PopupId::FriendListTrade, nullptr);
    }
}

void BuildingInfo::Mine(engine::Ref* sender)
{
    if (auto* button = dynamic_cast<engine::Node*>(sender)) {
        button->setVisible(false);
    }
    // The caption is a sibling of the button's menu, so hiding the button does not hide it.
    firstPageNode->removeChildByTag(CAPTION_TAG);
    // Collected before the city screen is looked up, so the result does not depend on there being
    // a screen to show it. The message appears only for a find, but the page is rebuilt either
    // way.
    const bool found = TradingPageRules::collectMine(*SharedData::getInstance()) == TradingPageRules::MineFind::Found;
    if (CityScreen* city = getCityScreen()) {
        if (found) {
            city->addZeniumGainMessage(TradingPageRules::MINE_ZENIUM);
        }
        // Built again for the same cell: the page now counts to midnight.
        city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    }
}

// Counts a visit only after the popup has run for VISIT_SECONDS; other building types start no
// timer.
void BuildingInfo::startFinancialCenterVisit(int type)
{
    if (type != TradingPageRules::FINANCIAL_CENTER_TYPE) {
        return;
    }
    scheduleOnce([this](float dt) { timerUpdate(dt); }, kVisitKey, TradingPageRules::VISIT_SECONDS);
}

// Records the visit under the type the terrain has at this moment, or 0 without a terrain.
void BuildingInfo::timerUpdate(float)
{
    unschedule(kVisitKey);
    TradingPageRules::recordVisit(*SharedData::getInstance(), terrain ? terrain->getType() : 0);
}

void BuildingInfo::startTreeTime()
{
    // Has to be set before the first update, which compares it with a fresh reading; a leftover
    // value could pass for a restarted window and close the page at once.
    harvestSecondsShown = TradingPageRules::harvestSecondsLeft(SharedData::getInstance()->getTreeCollectiblePlist());
    updateTreeTime();
    schedule([this](float) { updateTreeTime(); }, kHarvestKey, EVENT_TICK_SECONDS);
}

void BuildingInfo::updateTreeTime()
{
    const int left = TradingPageRules::harvestSecondsLeft(SharedData::getInstance()->getTreeCollectiblePlist());
    // Compares the previous reading with the present one to notice a new harvest window. The check
    // for a parent keeps a popup that is not attached yet from closing itself.
    if (TradingPageRules::harvestWindowRestarted(harvestSecondsShown, left) && getParent()) {
        // Today's harvest on the page is over: opened again, it is read afresh.
        unschedule(kHarvestKey);
        closeSelf();
        return;
    }
    harvestSecondsShown = left;
    // Searched among the popup's direct children; a caption with this tag under firstPageNode, as
    // initPetStore adds, would not be found.
    if (auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(CAPTION_TAG))) {
        label->setString(TradingPageRules::harvestResetText(left));
    }
}
