/*
 * Fills the first page of buildings that inform the player, switch a setting or lead to friends
 * and ads, and answers the taps on them. Each page method returns false without adding anything
 * when the type is not its own, and true once it has dealt with the type, even if little or
 * nothing is shown. Content goes under firstPageNode, which must exist beforehand. The action
 * menus carry ACTION_MENU_TAG, which is how setMenusTouchable finds them to switch them off during
 * a question.
 */
#include "city/BuildingInfo.h"

#include "city/PageLabels.h"
#include "city/SpecialPageRules.h"
#include "city/Terrain.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "online/FacebookUtil.h"
#include "progression/ShopMenu.h"
#include "progression/SpecialEventInfo.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupSwitchTable.h"

// The special pages that only tell (what a building unlocked, where to find
// support), the switches of a setting, and the telephone company's and the
// advertising building's panels.

namespace {

using SpecialPageRules::Setting;

constexpr int kSpecialButtonStyle = 1;
constexpr int kHeadlineSize = 14;
constexpr int kCaptionSize = 12;
constexpr int kPageZ = 2;
// One layer above the page, so a caption is drawn over the button it sits on.
constexpr int kCaptionZ = 3;
constexpr float kHeadlineY = -25;
constexpr float kMenuY = -121;
constexpr float kCaptionY = -117;
const engine::Color3B kPressedTint{124, 124, 124};

// Left without an action for the two halves of a toggle, where the toggle itself carries the
// callback.
engine::MenuItemSprite* specialItem(const engine::MenuCallback& action = {})
{
    return BuildingInfo::specialButton(kSpecialButtonStyle, action);
}

// The box is 300 high however short the text is, so the point given places the whole box and not
// the line of text. A change of width alters where the lines break.
PixelatedLabel* textBlock(const std::string& text, int size, float width, const engine::Point& at)
{
    PixelatedLabel* label =
        PixelatedLabel::create(text, constants::STD_FONT(), size, engine::Size(width, 300), engine::TextHAlignment::Center);
    label->setPosition(at);
    return label;
}

} // namespace

bool BuildingInfo::addAnnouncementPage(int type)
{
    const SpecialPageRules::Announcement* page = SpecialPageRules::announcementFor(type);
    if (!page) {
        return false;
    }
    const engine::Point c = getCenter();
    const engine::Point headlineAt = c + engine::Point(0, kHeadlineY);
    // A plain page gets the shadow label, and the others the headline shared with the switch,
    // telephone and advertising pages.
    engine::Node* headline = page->plain ? makeShadowLabel(_(page->headline), headlineAt)
                                         : pagelabels::headline(_(page->headline), kHeadlineSize, headlineAt);
    firstPageNode->addChild(headline, kPageZ);
    firstPageNode->addChild(textBlock(_(page->text), page->textSize, 200, c + engine::Point(0, page->textY)), kPageZ);
    return true;
}

bool BuildingInfo::addSupportPage(int type)
{
    if (type != SpecialPageRules::SUPPORT_TYPE) {
        return false;
    }
    const std::string text = SpecialPageRules::supportText(SpecialPageRules::supportAddress());
    firstPageNode->addChild(make200x300Label(text, getCenter() + engine::Point(0, -197)), kPageZ);
    return true;
}

// One layout serves every setting; SpecialPageRules supplies the texts, sizes and heights for the
// type. The toggle only starts from the stored setting, and toggleSpecialSetting does the
// changing.
bool BuildingInfo::addSwitchPage(int type)
{
    const SpecialPageRules::Switch* page = SpecialPageRules::switchFor(type);
    if (!page) {
        return false;
    }
    const engine::Point c = getCenter();
    firstPageNode->addChild(pagelabels::headline(_(page->headline), kHeadlineSize, c + engine::Point(0, kHeadlineY)),
                            kPageZ);
    firstPageNode->addChild(textBlock(_(page->text), page->textSize, page->textWidth, c + engine::Point(0, page->textY)),
                            kPageZ);
    // The spirit counter lives on the city screen: without one there is
    // nothing to switch.
    if (page->setting == Setting::SpiritWatch && !getCityScreen()) {
        return true;
    }
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::createWithCallback(
        engine::menuCallback(this, &BuildingInfo::toggleSpecialSetting), {specialItem(), specialItem()});
    // Index 1 stands for on here, the reverse of the newsroom's toggle, where 0 means the ticker
    // is running.
    toggle->setSelectedIndex(SpecialPageRules::settingOn(*SharedData::getInstance(), page->setting) ? 1 : 0);
    toggle->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::createWithItem(toggle);
    menu->setPosition(c + engine::Point(0, kMenuY));
    firstPageNode->addChild(menu, kPageZ, ACTION_MENU_TAG);
    PixelatedLabel* caption = PixelatedLabel::create(_(page->caption), constants::STD_FONT(), kCaptionSize);
    caption->setPosition(c + engine::Point(0, kCaptionY));
    firstPageNode->addChild(caption, kCaptionZ, CAPTION_TAG);
    return true;
}

// Looks the page up again from the terrain's type, since addSwitchPage keeps nothing for it. Each
// setting has its own method that does the flip, so a new Setting needs a case here as well as an
// entry in the rules.
void BuildingInfo::toggleSpecialSetting(engine::Ref*)
{
    const SpecialPageRules::Switch* page = terrain ? SpecialPageRules::switchFor(terrain->getType()) : nullptr;
    if (!page) {
        return;
    }
    switch (page->setting) {
    case Setting::SpiritWatch:
        if (CityScreen* city = getCityScreen()) {
            city->toggleSpiritWatch();
        }
        break;
    case Setting::HeartForStimulate:
        toggleStimulateIcon();
        break;
    case Setting::TruncateMoney:
        toggleTruncateMoney();
        break;
    }
}

// Gathers the sign-in facts into a TelephoneState and lets telephonePage decide what they mean for
// the page. The page can end up empty, as text alone, or as text with one button.
bool BuildingInfo::addTelephonePage(int type)
{
    if (type != SpecialPageRules::TELEPHONE_TYPE) {
        return false;
    }
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    SpecialPageRules::TelephoneState state;
    state.facebookEnabled = FacebookUtil::isFacebookEnabled();
    state.loggedIn = defaults.getBoolForKey("isLoggedIn");
    state.tempOffline = defaults.getBoolForKey("isTempOfflineMode");
    const SpecialPageRules::TelephonePage page = SpecialPageRules::telephonePage(state);
    if (!page.shown) {
        return true;
    }
    const engine::Point c = getCenter();
    firstPageNode->addChild(pagelabels::headline(_("WE ARE NOT ALONE"), kHeadlineSize, c + engine::Point(0, -10)), kPageZ);
    firstPageNode->addChild(textBlock(_("SAY HELLO TO FRIENDS IN OTHER CITIES. REQUIRES ONLINE SIGN-IN."), 12, 200,
                                      c + engine::Point(0, -175)),
                            kPageZ);
    // Visits, their help texts and the daily gift join the page with the
    // friend list; the sign-in is offered only once a log-in is installed.
    if (!PopupSwitchTable::maker(PopupId::FriendListVisit) || (!page.online && !SpecialEventInfo::offersLogIn())) {
        // Headline and text are already in place, so the page just lacks its button. A player who
        // is online gets past this test whenever the friend list popup has a maker; one who is
        // offline also needs offersLogIn to be true.
        return true;
    }
    // The same button serves both cases: online it opens the friend list, otherwise it starts the
    // log-in. The caption comes from the same page data, so the two agree.
    engine::MenuItemSprite* visit = specialItem(
        page.online ? engine::menuCallback(this, &BuildingInfo::showFriendListForVisit)
                    : engine::menuCallback(this, &BuildingInfo::openLogin));
    visit->setPosition(0, 8);
    if (page.visitBlinks) {
        // Only the normal picture blinks; the pressed one keeps its fixed tint.
        pagelabels::blinkForEver(visit->getNormalImage(), kPressedTint);
    }
    engine::Menu* menu = engine::Menu::createWithItem(visit);
    menu->setPosition(c + engine::Point(0, -102));
    firstPageNode->addChild(menu, kCaptionZ, ACTION_MENU_TAG);
    PixelatedLabel* caption = PixelatedLabel::create(_(page.visitCaption), constants::STD_FONT(), kCaptionSize);
    caption->setPosition(c + engine::Point(0, -90));
    firstPageNode->addChild(caption, kCaptionZ, CAPTION_TAG);
    return true;
}

// Without a city screen there is nothing to switch popups on, and the tap does nothing.
void BuildingInfo::showFriendListForVisit(engine::Ref*)
{
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::FriendListVisit, nullptr);
    }
}

void BuildingInfo::openLogin(engine::Ref*) { SpecialEventInfo::logIn(this); }

// Has three outcomes, all returning true for this type: an empty page in the partner build,
// headline and text when no free zenium is offered, and otherwise the blinking button as well.
bool BuildingInfo::addAdvertisingPage(int type)
{
    if (type != SpecialPageRules::ADVERTISING_TYPE) {
        return false;
    }
    if (Utilities::isTavoroBuild()) {
        // The partner build has no ad offer.
        return true;
    }
    const engine::Point c = getCenter();
    firstPageNode->addChild(pagelabels::headline(_("FOCUS GROUP"), kHeadlineSize, c + engine::Point(0, kHeadlineY)),
                            kPageZ);
    firstPageNode->addChild(make200x300Label(_("PARTICIPATE IN THIS ADVERTISING EXPERIMENT AND EARN ZENIUM!"),
                                             c + engine::Point(0, -197)),
                            kPageZ);
    if (!ShopMenu::offersFreeZenium()) {
        // No rewarded ads in this build: the page only tells.
        return true;
    }
    engine::MenuItemSprite* button = specialItem(engine::menuCallback(this, &BuildingInfo::viewBurstlyAd));
    button->setPosition(0, 0);
    pagelabels::blinkForEver(button->getNormalImage(), kPressedTint);
    // The menu sits at the target point and the button at its origin, so moving the menu moves the
    // button but not the caption, which is placed separately.
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(c + engine::Point(0, kMenuY));
    firstPageNode->addChild(menu, kPageZ, ACTION_MENU_TAG);
    PixelatedLabel* caption = PixelatedLabel::create(_("ENTER"), constants::STD_FONT(), kCaptionSize);
    caption->setPosition(c + engine::Point(0, kCaptionY));
    firstPageNode->addChild(caption, kCaptionZ, CAPTION_TAG);
    return true;
}

// The tap only asks. The ad itself starts in confirmViewBurstlyAd, which is handed over as the
// action for the answer.
void BuildingInfo::viewBurstlyAd(engine::Ref*)
{
    askOnCity(_("CHECK OUT COMMERCIALS?"), 0, &BuildingInfo::confirmViewBurstlyAd, CityScreen::kBannerZ);
}

void BuildingInfo::confirmViewBurstlyAd()
{
    ShopMenu::showRewardedAd();
    // Closing comes last, because nothing should use the popup's members once it is on its way
    // out.
    closeSelf();
}
