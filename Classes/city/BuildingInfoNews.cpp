/*
 * Fills the newsroom's first page with a toggle and keeps its caption, the news feed and the
 * city's news bar in step. addNewsPage lays out the page from the feed's present state. NewsFeed
 * answers each tap by flipping that state, reading it back and passing the result on. Both work on
 * firstPageNode, which must exist before they run.
 */
#include "city/BuildingInfo.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/Sprite.h"
#include "progression/AchievementSystem.h"
#include "progression/NewsFeedSystem.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"

// The newsroom's page: the switch of the news ticker along the city's
// bottom edge.

namespace {

constexpr int kSpecialButtonStyle = 1;
constexpr int kHeadlineSize = 14;
constexpr int kCaptionSize = 12;
// The toggle's states: 0 while the ticker runs, 1 while it is off.
constexpr unsigned int kTickerOn = 0;
constexpr unsigned int kTickerOff = 1;

// The caption names what a tap will do, not the present state: a running ticker reads DISABLE.
const char* captionFor(bool enabled) { return enabled ? "DISABLE" : "ENABLE"; }

// Both toggle states use this same picture, so only the caption tells them apart. The items need
// no action because the toggle carries the callback.
engine::MenuItemSprite* switchItem()
{
    return BuildingInfo::specialButton(kSpecialButtonStyle);
}

} // namespace

// False means the type belongs to another page and nothing was added. True means the page was
// handled, even if the feed is missing and only the texts appear.
bool BuildingInfo::addNewsPage(int type)
{
    if (type != NEWS_TYPE) {
        return false;
    }
    NewsFeedSystem* news = SharedData::getInstance()->getNewsFeed();
    const bool enabled = news && news->isEnabled();
    const engine::Point c = getCenter();
    PixelatedLabel* headline = PixelatedLabel::create(_("BREAKING NEWS!"), constants::STD_FONT(), kHeadlineSize);
    headline->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    headline->setPosition(c + engine::Point(0, -25));
    firstPageNode->addChild(headline, 2);
    firstPageNode->addChild(make200x300Label(_("ENABLE OR DISABLE THE LIVE NEWSFEED FROM HERE."), c + engine::Point(0, -197)),
                            2);
    if (!news) {
        return true;
    }
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::createWithCallback(
        engine::menuCallback(this, &BuildingInfo::NewsFeed), {switchItem(), switchItem()});
    toggle->setSelectedIndex(enabled ? kTickerOn : kTickerOff);
    toggle->setPosition(c + engine::Point(0, -124));
    engine::Menu* menu = engine::Menu::createWithItem(toggle);
    menu->setPosition(0, 0);
    firstPageNode->addChild(menu, 2);
    PixelatedLabel* caption = PixelatedLabel::create(_(captionFor(enabled)), constants::STD_FONT(), kCaptionSize);
    caption->setPosition(c + engine::Point(0, -120));
    // Drawn one layer above the menu so the button does not cover it, and tagged so that NewsFeed
    // can find and rewrite it.
    firstPageNode->addChild(caption, 3, CAPTION_TAG);
    return true;
}

void BuildingInfo::NewsFeed(engine::Ref*)
{
    SharedData* game = SharedData::getInstance();
    NewsFeedSystem* news = game->getNewsFeed();
    if (!news) {
        return;
    }
    news->toogleNewsFeed();
    // Read back after the flip, so the bar and the caption follow the feed itself and not the
    // toggle's index.
    const bool enabled = news->isEnabled();
    if (CityScreen* city = getCityScreen()) {
        city->showNewsBar(enabled);
    }
    if (auto* caption = dynamic_cast<PixelatedLabel*>(firstPageNode->getChildByTag(CAPTION_TAG))) {
        caption->setString(_(captionFor(enabled)));
    }
    if (!enabled) {
        // Recorded on the first switch-off only; later ones find the mark already set.
        if (AchievementSystem* achievements = game->getAchievementSys(); achievements && !achievements->getNewsOffOnce()) {
            achievements->setNewsOffOnce();
        }
    }
}
