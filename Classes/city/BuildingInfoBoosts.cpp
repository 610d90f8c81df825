// The building popup's boost and offer pages: the workaholic boost, the
// production figures, the land bought with Zenium, the mine's daily
// Zenium, the observatory's background, the daily formula, the raised
// harvest limit and the event timer. The page asks the rules, then shows
// what they decided.

#include "city/BuildingInfo.h"

#include "city/AltarRules.h"
#include "city/BoostPageRules.h"
#include "city/ExpandTerrainPlist.h"
#include "city/LandExpansionRules.h"
#include "city/PageLabels.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"

#include <cstdio>
#include <string>

namespace {

using pagelabels::boxLabel;
using pagelabels::headline;
using pagelabels::plainLabel;

// Builds a page for a boost type by adding labels and a button to firstPageNode, offset from the
// popup's centre. The workaholic, land and harvest purchases take two steps: the button's handler
// asks the rules whether the purchase may go ahead and puts a question on the city, and the
// confirm method then asks the rules to carry it out. A refusal at that second step switches the
// menu back on, because the popup stays open. Labels that change later are found again by tag, so
// they must be on the page before a countdown or count-up first runs.
constexpr int kPriceButtonStyle = 0;
constexpr int kSpecialButtonStyle = 1;
constexpr int kHeadlineSize = 14;
constexpr int kCaptionSize = 12;
constexpr int kStatusSize = 14;
// The question banners' backgrounds.
constexpr int kPriceQuestion = 1;
// The raised harvest limit's event on the city screen (its icon and card).
constexpr int kHarvestEventId = 1;
constexpr float kLevelUpDelay = 0.5f;
// As low as a live line dims and stays readable on the harvest's green.
const engine::Color3B kBlinkingTextLow{215, 215, 215};

// Callers here use the result without a null check, so the shared data has to exist before a page
// is built.
SharedData* game()
{
    return SharedData::getInstance();
}

// The pattern must hold one string conversion and no other, in each translation too: "Cost: %su"
// with "5" gives "Cost: 5u".
std::string withText(const std::string& pattern, const std::string& value)
{
    // snprintf cuts a longer result at 511 bytes plus the terminator, so a long translation is
    // shortened and does not overrun.
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), value.c_str());
    return text;
}

// The pattern is translated before the amount goes in, so the translation key is the text with its
// placeholder. The letter or word after the placeholder tells the currency.
std::string costText(const char* pattern, double amount)
{
    engine::String* cost = SharedData::FormatCost(amount);
    // A null from FormatCost leaves the amount blank but keeps the words around it.
    return withText(_(pattern), cost ? cost->getStdString() : std::string());
}

// The button sits at the menu's origin and the menu carries the place on the page. An item added
// to the returned menu is therefore placed relative to that button. The tag is how the menu is
// found on the page later.
engine::Menu* addActionMenu(engine::Node* page, engine::MenuItem* button, const engine::Point& at, int z = 2,
                            int tag = BuildingInfo::ACTION_MENU_TAG)
{
    button->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(at);
    page->addChild(menu, z, tag);
    return menu;
}

// The number printed is the one the rules hand back, not the rate passed in, and the rules also
// decide on the "x2" ending. A shown figure of 30 reads "30 cps x2" when doubled and "30 cps"
// otherwise.
std::string productionLine(int rate, bool growthBubble)
{
    const BoostPageRules::Production figure = BoostPageRules::productionFigure(rate, growthBubble);
    char text[64];
    std::snprintf(text, sizeof text, _(figure.doubled ? "%d cps x2" : "%d cps").c_str(), figure.shown);
    return text;
}

// Without a city screen there is nowhere to show the alert, and the refusal passes silently.
void notEnough(CityScreen* city, int code)
{
    if (city) {
        city->notEnoughAlert(code);
    }
}

// A new formula is the altar's draw, which keeps it in the save.
std::function<std::string(SharedData&)> formulaDrawer()
{
    // Captures nothing and works on the SharedData it is given, so it can be called at any later
    // moment. A null formula becomes an empty string.
    return [](SharedData& game) {
        engine::String* formula = AltarRules::createNewRandomFormula(game);
        return formula ? formula->getStdString() : std::string();
    };
}

} // namespace

// False means that the type has no page here and nothing was added, so the caller can tell an
// unknown type from a page that was built.
bool BuildingInfo::addBoostPage(int type)
{
    switch (type) {
    case BoostPageRules::WORKAHOLIC_TYPE:
        addWorkaholicPage();
        break;
    case BoostPageRules::PRODUCTION_TYPE:
        addProductionPage();
        break;
    case BoostPageRules::LAND_FOR_ZENIUM_TYPE:
        addLandForZeniumPage();
        break;
    case BoostPageRules::MINE_TYPE:
        addMinePage();
        break;
    case BoostPageRules::OBSERVATORY_TYPE:
        addObservatoryPage();
        break;
    case BoostPageRules::DAILY_FORMULA_TYPE:
        addDailyFormulaPage();
        break;
    case BoostPageRules::HARVEST_TYPE:
        addHarvestPage();
        break;
    case BoostPageRules::EVENT_TIMER_TYPE:
        addEventTimerPage();
        break;
    default:
        return false;
    }
    return true;
}

// ---- workaholic ----

void BuildingInfo::addWorkaholicPage()
{
    // Offsets are taken from the centre, with negative y going down the page.
    const engine::Point c = getCenter();
    firstPageNode->addChild(boxLabel(_("ALL WORKING TIMES ARE NOW TWICE AS LONG!\n\nALSO, USE THIS NEW ABILITY TO "
                                       "ACTIVATE ALL BUILDINGS AND FURTHER DOUBLE WORK TIME!"),
                                     kCaptionSize, engine::Size(210, 300), c + engine::Point(0, -165)),
                            2);
    engine::MenuItemSprite* help = engine::MenuItemSprite::create(
        PixelatedSprite::createWithSpriteFrameName("QnsButton.png"),
        PixelatedSprite::createWithSpriteFrameName("QnsButton_pressed.png"),
        engine::menuCallback(this, &BuildingInfo::shortcutToMorePage));
    engine::Menu* menu = addActionMenu(
        firstPageNode,
        BuildingInfo::specialButton(kPriceButtonStyle, engine::menuCallback(this, &BuildingInfo::activateWorkaholic)),
        c + engine::Point(-60, -117));
    // Relative to the menu, not the page: the menu is at (-60, -117) from the centre, so the help
    // button lands at (0, -113), level with the caption.
    help->setPosition(60, 4);
    menu->addChild(help);
    // One layer above the menu, because the caption is drawn over the button's face.
    firstPageNode->addChild(plainLabel(_("WORKAHOLIC"), kCaptionSize, c + engine::Point(-60, -113)), 3, CAPTION_TAG);
    // Under the button it prices.
    firstPageNode->addChild(plainLabel(_("Cost: 1u"), kStatusSize, c + engine::Point(-60, -135)), 2, PRICE_TAG);
}

// A shortage of Zenium is the one answer that stops here. Any other goes on to the question, and
// the final decision falls in confirmActivateWorkaholic.
void BuildingInfo::activateWorkaholic(engine::Ref*)
{
    if (BoostPageRules::mayWorkaholic(*game()) == BoostPageRules::Workaholic::NotEnoughZenium) {
        notEnough(getCityScreen(), CityScreen::kNotEnoughZenium);
        return;
    }
    askOnCity(_("BOOST ALL IDLE BUILDINGS?"), kPriceQuestion, &BuildingInfo::confirmActivateWorkaholic,
              CityScreen::kBannerZ);
}

void BuildingInfo::confirmActivateWorkaholic()
{
    // The rules decide again while acting, so the check made before the question is not relied on.
    // Any outcome other than Started is reported as a shortage of Zenium.
    if (BoostPageRules::workaholic(*game()).outcome != BoostPageRules::Workaholic::Started) {
        notEnough(getCityScreen(), CityScreen::kNotEnoughZenium);
        EnableMenu();
        return;
    }
    engine::AudioEngine::getInstance().playEffect("notification_01.mp3");
    showAlert("ALL BUILDINGS ARE WORKING");
    closeSelf();
}

// ---- production ----

void BuildingInfo::addProductionPage()
{
    const engine::Point c = getCenter();
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    // Without the tree list the bubble counts as inactive. Both figures below use this one answer,
    // so they are doubled or left plain by the same flag.
    const bool bubble = trees && trees->getGrowthBubbleActive();
    firstPageNode->addChild(headline(_("MAXIMUM PRODUCTION:"), kHeadlineSize, c + engine::Point(0, -25)), 2);
    firstPageNode->addChild(
        headline(productionLine(game()->getTotalCoinProductionRate(), bubble), kStatusSize, c + engine::Point(0, -40)), 2);
    firstPageNode->addChild(headline(_("CURRENT PRODUCTION:"), kHeadlineSize, c + engine::Point(0, -85)), 2);
    firstPageNode->addChild(
        headline(productionLine(game()->getCurrentCoinProductionRate(), bubble), kStatusSize, c + engine::Point(0, -100)),
        2);
}

// ---- land for Zenium ----

void BuildingInfo::addLandForZeniumPage()
{
    const engine::Point c = getCenter();
    // A missing land list still gives a complete page, with a price of 0.
    ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
    firstPageNode->addChild(headline(_("BEAT THE SYSTEM"), kHeadlineSize, c + engine::Point(0, -15)), 2);
    firstPageNode->addChild(
        make200x300Label(_("LEGAL LOOPHOLES CREATE AN ALTERNATE WAY TO LEVEL UP AND EXPAND."), c + engine::Point(0, -185)),
        2);
    addActionMenu(firstPageNode, BuildingInfo::specialButton(kPriceButtonStyle, engine::menuCallback(this, &BuildingInfo::expandTerrain)),
                  c + engine::Point(0, -115));
    // After the button, so that the price stays drawn over its lower edge.
    firstPageNode->addChild(
        plainLabel(costText("Cost: %su", land ? land->getUpgradeZeniumCost() : 0), kStatusSize, c + engine::Point(0, -133)),
        2, PRICE_TAG);
    firstPageNode->addChild(plainLabel(_("EXPAND"), kCaptionSize, c + engine::Point(0, -111)), 3, CAPTION_TAG);
}

void BuildingInfo::expandTerrain(engine::Ref*)
{
    using LandExpansionRules::Purchase;
    // mayBuy answers with the same codes as the purchase, so Bought is the go-ahead here and the
    // buying itself waits for confirmExpandTerrain. Either shortage shows the Zenium alert, since
    // this page pays in Zenium.
    switch (LandExpansionRules::mayBuy(*game(), LandExpansionRules::Currency::Zenium)) {
    case Purchase::NotEnoughCoins:
    case Purchase::NotEnoughZenium:
        notEnough(getCityScreen(), CityScreen::kNotEnoughZenium);
        return;
    case Purchase::AtMaximum:
        showAlert("NO MORE LAND AVAILABLE!");
        return;
    case Purchase::Bought:
        break;
    }
    askOnCity(_("CONFIRM LAND EXPANSION?"), kPriceQuestion, &BuildingInfo::confirmExpandTerrain, CityScreen::kBannerZ);
}

void BuildingInfo::confirmExpandTerrain()
{
    using LandExpansionRules::Purchase;
    // Bought for Zenium, the same currency that mayBuy was asked about. The two calls must agree,
    // or the question would be put for one price and another one charged.
    const LandExpansionRules::Bought bought = LandExpansionRules::buy(*game(), LandExpansionRules::Currency::Zenium);
    CityScreen* city = getCityScreen();
    if (bought.outcome != Purchase::Bought) {
        if (bought.outcome == Purchase::AtMaximum) {
            showAlert("NO MORE LAND AVAILABLE!");
        } else {
            notEnough(city, CityScreen::kNotEnoughZenium);
        }
        // The popup stays open after a refusal, so its buttons have to work again.
        EnableMenu();
        return;
    }
    if (city) {
        // The animation runs on the city screen, not on this popup, which closes straight
        // afterwards.
        city->runLevelUpAnimation(kLevelUpDelay);
    }
    closeSelf();
}

// ---- the mine ----

bool BuildingInfo::shouldEnableZeniumMineButton() const
{
    // Decides between the two forms of the mine's page: a button that can be pressed, or a closed
    // one with a countdown to midnight.
    return BoostPageRules::mineOpen(*game());
}

void BuildingInfo::addMinePage()
{
    const engine::Point c = getCenter();
    firstPageNode->addChild(headline(_("WE'VE STRUCK GOLD!"), kHeadlineSize, c + engine::Point(0, -15)), 2);
    firstPageNode->addChild(
        make200x300Label(_("COME BACK DAILY TO COLLECT OUR ZENIUM FINDINGS!"), c + engine::Point(0, -175)), 2);
    // Added empty and tagged first because both branches fill it: the open one with its text, the
    // closed one through updateEventTime, which looks it up by CAPTION_TAG.
    auto* caption = plainLabel("", kStatusSize, c + engine::Point(0, -120));
    firstPageNode->addChild(caption, 3, CAPTION_TAG);
    if (shouldEnableZeniumMineButton()) {
        caption->setString(_("IT'S MINE"));
        engine::MenuItemSprite* open = BuildingInfo::specialButton(kPriceButtonStyle, engine::menuCallback(this, &BuildingInfo::Mine));
        // The menu gets this tag as well. The two have different parents, so a search among the
        // page's own children finds the menu.
        open->setTag(ACTION_MENU_TAG);
        // Layer 0 keeps the button under the caption, which is on layer 3.
        addActionMenu(firstPageNode, open, c + engine::Point(0, -123), 0);
        return;
    }
    // Created with an empty callback, so the closed button has no action behind it.
    engine::MenuItemSprite* button = BuildingInfo::specialButton(kPriceButtonStyle, engine::MenuCallback());
    button->setTag(ACTION_MENU_TAG);
    pagelabels::closeOffer(button);
    addActionMenu(firstPageNode, button, c + engine::Point(0, -123), 0);
    // Must come before updateEventTime, which can count from countdownSeconds. With the order
    // reversed the first caption would show whatever was left in that field.
    getTimeToMidnightDiff();
    updateEventTime();
}

// ---- the observatory ----

void BuildingInfo::addObservatoryPage()
{
    const engine::Point c = getCenter();
    firstPageNode->addChild(headline(_("TO INFINITY AND BEYOND!"), kHeadlineSize, c + engine::Point(0, -25)), 2);
    firstPageNode->addChild(make200x300Label(_("LOCATE YOUR TOWN IN A DIFFERENT PART OF SPACE!"), c + engine::Point(0, -205)),
                            2);
    // The layer is spelled out just to reach the last argument: with the invalid tag this menu
    // cannot be looked up as the page's action menu.
    addActionMenu(firstPageNode, BuildingInfo::specialButton(kSpecialButtonStyle, engine::menuCallback(this, &BuildingInfo::observatory)),
                  c + engine::Point(0, -124), 2, engine::kInvalidTag);
    firstPageNode->addChild(plainLabel(_("CHANGE"), kCaptionSize, c + engine::Point(0, -120)), 3, CAPTION_TAG);
}

// Switching asks no question and checks no price, and the popup stays open, so the button can be
// pressed again at once.
void BuildingInfo::observatory(engine::Ref*)
{
    if (CityScreen* city = getCityScreen()) {
        city->toggleBackground();
    }
    // Recorded even when there was no city screen to change.
    BoostPageRules::recordBackgroundSwitch(*game());
}

// ---- the daily formula ----

std::string BuildingInfo::getRandomFormula()
{
    // The drawer is handed over uncalled, so the rule decides whether a new formula has to be
    // drawn.
    return BoostPageRules::todaysFormula(*game(), formulaDrawer());
}

void BuildingInfo::addDailyFormulaPage()
{
    const engine::Point c = getCenter();
    firstPageNode->addChild(headline(_("DAILY DIVINATION"), kHeadlineSize, c + engine::Point(0, -25)), 2);
    // The formula is shown as it comes, without a lookup in the translations.
    firstPageNode->addChild(make200x300Label(getRandomFormula(), c + engine::Point(0, -200)), 2);
}

// ---- the raised harvest limit ----

void BuildingInfo::addHarvestPage()
{
    const engine::Point c = getCenter();
    firstPageNode->addChild(headline(_("U CAN DO BETTER"), kHeadlineSize, c + engine::Point(0, -25)), 2);
    firstPageNode->addChild(make200x300Label(_("DAILY HARVEST LIMIT CAN BE RAISED TO 50u. EFFECT LASTS UNTIL MIDNIGHT."),
                                             c + engine::Point(0, -195)),
                            2);
    // Starts without a callback. The last line of this method supplies it, so the early return for
    // a running event leaves the button without an action.
    engine::MenuItemSprite* button = BuildingInfo::specialButton(kPriceButtonStyle, engine::MenuCallback());
    addActionMenu(firstPageNode, button, c + engine::Point(0, -108));
    // After the button, so that the status stays drawn over its lower edge.
    PixelatedLabel* status = plainLabel("", kStatusSize, c + engine::Point(0, -130));
    firstPageNode->addChild(status, 2);
    firstPageNode->addChild(plainLabel("", kCaptionSize, c + engine::Point(0, -104)), 3, CAPTION_TAG);
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    // While the limit is raised, the status line blinks and the caption becomes the countdown. A
    // missing tree list counts as not raised and shows the offer.
    if (trees && trees->getZeniumCapActive()) {
        pagelabels::closeOffer(button);
        status->setString(_("EVENT LIVE!"));
        pagelabels::blinkForEver(status, kBlinkingTextLow);
        updateEventTime();
        return;
    }
    pagelabels::setText(firstPageNode, CAPTION_TAG, _("HARVEST"));
    // The price is worked out when the page is built and the line is not refreshed while the page
    // stays open.
    status->setString(costText("Cost: %s coins", BoostPageRules::harvestPrice(*game())));
    button->setCallback(engine::menuCallback(this, &BuildingInfo::increaseTreeZeniumCap));
}

void BuildingInfo::increaseTreeZeniumCap(engine::Ref*)
{
    using BoostPageRules::Harvest;
    // A limit that is already raised ends the press without an alert. Raised is the go-ahead here,
    // and nothing is paid before the confirmation.
    switch (BoostPageRules::mayRaiseHarvest(*game())) {
    case Harvest::NotEnoughCoins:
        notEnough(getCityScreen(), CityScreen::kNotEnoughCoins);
        return;
    case Harvest::AlreadyRaised:
        return;
    case Harvest::Raised:
        break;
    }
    askOnCity(_("CONFIRM HARVEST?"), kPriceQuestion, &BuildingInfo::confirmIncreaseTreeZeniumCap, CityScreen::kBannerZ);
}

void BuildingInfo::confirmIncreaseTreeZeniumCap()
{
    using BoostPageRules::Harvest;
    const Harvest done = BoostPageRules::raiseHarvest(*game());
    CityScreen* city = getCityScreen();
    if (done != Harvest::Raised) {
        // A shortage of coins is the one refusal that gets an alert. With AlreadyRaised the menu
        // simply comes back.
        if (done == Harvest::NotEnoughCoins) {
            notEnough(city, CityScreen::kNotEnoughCoins);
        }
        EnableMenu();
        return;
    }
    showAlert("ZENIUM HARVEST LIMIT INCREASED");
    if (city) {
        city->createSpecialEventIcon(kHarvestEventId);
        // The switch is made if the card's popup can be built. Otherwise the method falls through
        // and closes this popup.
        if (PopupSwitchTable::maker(PopupId::SpecialEventInfo)) {
            // The event's card takes this popup's place.
            city->switchPopupLayers(PopupId::SpecialEventInfo, engine::Integer::create(kHarvestEventId));
            // Leaves before closeSelf, since the switch has already replaced the popup.
            return;
        }
    }
    closeSelf();
}

// ---- the event timer ----

void BuildingInfo::addEventTimerPage()
{
    // Empty at first: countUpEventTime looks the label up by its tag, so it has to be on the page
    // before that call.
    firstPageNode->addChild(plainLabel("", kCaptionSize, getCenter() + engine::Point(0, -104)), 3, CAPTION_TAG);
    countUpEventTime();
}

void BuildingInfo::countUpEventTime()
{
    // Without a terrain the type is 0, and the rules are asked about that.
    const int type = terrain ? terrain->getType() : 0;
    // The elapsed time is asked of the rules at each tick, so this method keeps no count of its
    // own that could drift. A null text leaves the last caption standing.
    if (engine::String* text = SharedData::ConvertTimeToStringCountUp(BoostPageRules::countUpSeconds(*game(), type))) {
        pagelabels::setText(firstPageNode, CAPTION_TAG, text->getStdString());
    }
    // This method is also its own tick. The first call starts the schedule, and later ones find
    // the key and merely rewrite the caption. Nothing here stops it, as a count-up has no end.
    if (!isScheduled(COUNT_UP_TICK_KEY)) {
        schedule([this](float) { countUpEventTime(); }, COUNT_UP_TICK_KEY, EVENT_TICK_SECONDS);
    }
}
