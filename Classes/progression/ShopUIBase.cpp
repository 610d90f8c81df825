/*
 * Builds the frame of the shop's pages and governs when they take touches and how they close. A
 * page calls this initPopup first, since it creates the row menu that the page then fills.
 * Disabling acts at once on the rows and the close button together, while enabling goes through a
 * timer. Closing either hands over to the reward popup or lets the next event show.
 */
#include "progression/ShopUIBase.h"

#include "engine/menu/Menu.h"
#include "progression/ShopRules.h"
#include "state/SharedData.h"
#include "ui/CityScreen.h"
#include "ui/Placed.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"

namespace {

constexpr engine::Color3B kPanelTint{51, 122, 188};
constexpr float kPanelOffset = 77;

} // namespace

bool ShopUIBase::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    game->setCurrentUIPage(ShopRules::closingOpensLevelUpReward(*game) ? toInt(UIPage::Rewards) : kShopPage);
    const engine::Point c = getCenter();
    for (float dy : {kPanelOffset, -kPanelOffset}) {
        PixelatedSprite* panel = placed::picture("BusinessdescriptionBox.png", c + engine::Point(0, dy));
        panel->setColor(kPanelTint);
        addChild(panel, 0);
    }
    rowMenu_ = engine::Menu::create();
    rowMenu_->setPosition(0, 0);
    addChild(rowMenu_, 1);
    return true;
}

void ShopUIBase::closeSelf()
{
    // One close: a second tap while it goes does nothing.
    if (closing_) {
        return;
    }
    closing_ = true;
    SharedData* game = SharedData::getInstance();
    CityScreen* city = getCityScreen();
    // Both ways out can remove the popup from its parent and drop the last reference, yet members
    // are still used afterwards. Each path therefore ends with its own release.
    retain();
    if (city && ShopRules::closingOpensLevelUpReward(*game) && PopupSwitchTable::maker(PopupId::LevelUpRewardInfo)) {
        // The switch closes the shop as it opens the reward; while it holds
        // back (just after an opening) the shop stays and may close later.
        city->switchPopupLayers(PopupId::LevelUpRewardInfo, nullptr);
        if (getParent()) {
            closing_ = false;
        }
        release();
        return;
    }
    closeSelfAndShowNextEvent();
    release();
}

void ShopUIBase::setPageTouchable(bool touchable)
{
    pageEnabled_ = touchable;
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(touchable);
    }
    if (rowMenu_) {
        rowMenu_->setTouchEnabled(touchable);
    }
}

void ShopUIBase::DisableMenu()
{
    // An enable still pending from an earlier answer would otherwise wake the page beneath a new
    // question.
    unschedule("shopEnableMenu");
    setPageTouchable(false);
}

void ShopUIBase::EnableMenu()
{
    scheduleOnce([this](float) { setPageTouchable(true); }, "shopEnableMenu", kReenableDelay);
}
