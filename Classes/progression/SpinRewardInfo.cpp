/*
 * Shows what a wheel spin won and, when closed, starts whatever the player still has to do for it.
 * initPopup draws the frame, lets SpinPrizeRules::pay settle the prize and keeps the result in
 * prize_, from which the casino or the record layout is drawn. The record layout also sets
 * placementKind_, and closeSelf chooses its path by that: preview a tree or decor in the city,
 * schedule a free residence, or go on to the next event. Currency is thus paid when the card
 * opens, not when it closes.
 */
#include "progression/SpinRewardInfo.h"

#include "city/Terrain.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/AudioEngine.h"
#include "progression/PrizePlacement.h"
#include "progression/RecordContainers.h"
#include "progression/SpinRewardSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"

#include <cstdio>
#include <cstring>

namespace {

using SpinPrizeRules::Kind;
using placed::label;
using placed::picture;

constexpr float kPrizeScale = 10;
constexpr int kPrizeBannerBackground = 3;
constexpr int kNameBannerType = 2;

std::string textOf(const engine::Dictionary* entry, const char* key)
{
    return records::tableText(entry, key);
}

// The tables are keyed by the id written in decimal, so id 12 is looked up as "12". A null table
// or an entry that is not a dictionary gives null.
engine::Dictionary* entryOf(engine::Dictionary* dict, int key)
{
    return dict ? engine::dynamicCast<engine::Dictionary>(dict->objectForKey(std::to_string(key))) : nullptr;
}

// The format must hold a single %i, which is why the value is cast to int before it goes through
// the variable arguments. The callers here pass int fields, so the cast loses nothing. Text beyond
// 159 characters is cut.
std::string withNumber(const std::string& format, long long value)
{
    char text[160];
    std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(value));
    return text;
}

// The counterpart for a format with a single %s, with the same limit of 159 characters.
std::string withText(const std::string& format, const std::string& value)
{
    char text[160];
    std::snprintf(text, sizeof text, format.c_str(), value.c_str());
    return text;
}

// Falls back to plain digits when no formatted string comes back: 1500.7 becomes "1500".
std::string money(double amount)
{
    engine::String* text = SharedData::FormatMoney(amount);
    return text ? text->getStdString() : std::to_string(static_cast<long long>(amount));
}

// The landscape item's record ("Decor" or "Tree") or the building's.
engine::Dictionary* itemRecord(Kind kind, int id)
{
    SharedData* game = SharedData::getInstance();
    if (kind == Kind::Residence) {
        return entryOf(game->getBuildingDictionary(), id);
    }
    engine::Dictionary* landscape = game->getLandScapeDictionary();
    auto* part = landscape ? engine::dynamicCast<engine::Dictionary>(
                                 landscape->objectForKey(kind == Kind::Tree ? "Tree" : "Decor"))
                           : nullptr;
    return entryOf(part, id);
}


} // namespace

SpinRewardInfo* SpinRewardInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<SpinRewardInfo>(type, showBack, delegate);
}

bool SpinRewardInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // -1 means nothing is left to place. It has to be set before createRecordUI, which may replace
    // it with 0, 1 or 2.
    placementKind_ = -1;
    // The random part adds 0 to 99, so green lies between 145 and 244 and fits a byte; with red at
    // 255 the tint runs from orange to yellow.
    const auto green = static_cast<unsigned char>(145 + engine::Random::instance().arc4random() % 100);
    const engine::Color3B tint{255, green, 55};
    const engine::Point c = getCenter();
    const placed::CardFrame card = placed::addCardFrame(this, c, tint);
    background_ = card.background;
    frame_ = card.frame;
    addChild(picture("NewJobGlow.png", c + engine::Point(0, 10)), 0);

    // Must come before the layouts, since they read only prize_. With no wheel pending the card
    // still opens, showing just its frame and glow.
    prize_ = SpinPrizeRules::pay(*SharedData::getInstance());
    if (prize_.wheel == SpinPrizeRules::Wheel::Casino) {
        createCasinoUI();
    } else if (prize_.wheel != SpinPrizeRules::Wheel::None) {
        createRecordUI();
    }
    engine::AudioEngine::getInstance().playEffect("discovery_04.mp3");
    return true;
}

void SpinRewardInfo::createCasinoUI()
{
    const engine::Point c = getCenter();
    // The wheel can be Casino while the kind is Nothing, when the spin's record was not found;
    // there is then no amount to show.
    if (prize_.kind != Kind::Casino) {
        return;
    }
    PixelatedSprite* prize = picture(prize_.vip ? "Zenium.png" : "Coin.png", c);
    prize->setScale(kPrizeScale);
    addChild(prize, 3);
    const std::string text = prize_.vip ? withNumber(_("%i ZENIUM!"), prize_.value)
                                        : withNumber(_("%i MILLION \nCOINS!"), prize_.value);
    addChild(placed::boxed(text, 24, engine::Size(210, 50), c + engine::Point(0, 106)), 3);
    if (!prize_.vip) {
        addChild(placed::boxed(withNumber(_("WITH THIS LUCK, A VIP SPIN WOULD HAVE WON YOU %i ZENIUM!"), prize_.vipZenium),
                               12, engine::Size(210, 70), c - engine::Point(0, 120)),
                 3);
    }
}

// Draws a gift or arcade prize and announces it with a drop-down banner. It is also where
// placementKind_ gets its value, so a new placeable kind needs a case here as well as a branch in
// closeSelf.
void SpinRewardInfo::createRecordUI()
{
    const engine::Point c = getCenter();
    const bool gift = prize_.wheel == SpinPrizeRules::Wheel::Gift;
    addChild(placed::boxed(_("SPECIAL\nDELIVERY"), 24, engine::Size(270, 50), c + engine::Point(0, 106)), 2);
    // A prize counted in a currency says its amount in its own line just
    // above, which is also what was paid (a gift's coins go by the next
    // expansion, not by the table's text): the record's description would
    // say it again, on top of it.
    const bool amountLine = prize_.kind == Kind::Zenium || prize_.kind == Kind::Coins || prize_.kind == Kind::Muzenium;
    if (!amountLine) {
        addChild(label(Utilities::toUpperCopy(prize_.description), 16, c - engine::Point(0, 125)), 6);
    }
    switch (prize_.kind) {
    case Kind::Zenium:
        createAmountUI("Zenium.png", withNumber(_("+%i ZENIUM"), prize_.value));
        bannerText_ = withText(gift ? _("COOL! YOU GOT %s ZENIUM!") : _("AWESOME! %s ZENIUM WON!"), money(prize_.value));
        break;
    case Kind::Coins:
        createAmountUI("Coin.png", withText(_("+%s COINS"), money(static_cast<double>(prize_.coins))));
        bannerText_ = _("SCORE! YOU GOT SOME COINS!");
        break;
    case Kind::Muzenium:
        createAmountUI("Muzenium.png", withNumber(_("+%i MUZENIUM"), prize_.value));
        bannerText_ = _("WHOA! YOU GOT MUZENIUM!!");
        break;
    case Kind::Animals:
        createAnimalUI();
        bannerText_ = gift ? _("NEAT! YOU GOT SOME ANIMALS!") : _("MORE ANIMALS FOR YOUR MISSIONS!");
        break;
    case Kind::Tree:
        // The three numbers match SpinPrizeRules::placementKind: 0 and 1 make closeSelf start a
        // placement, and 2 makes it schedule a residence.
        placementKind_ = 0;
        createItemUI();
        bannerText_ = _("YOU'VE WON AN ASTROGLASS TREE!");
        break;
    case Kind::Decor:
        placementKind_ = 1;
        createItemUI();
        bannerText_ = _("YOU'VE WON AN ASTROGLASS DECOR!");
        break;
    case Kind::Residence:
        placementKind_ = 2;
        createItemUI();
        bannerText_ = _("YOU'VE WON AN ASTROGLASS RESIDENCE!");
        break;
    default:
        break;
    }
    // A prize of kind Nothing sets no text and so gets no banner.
    if (bannerText_.empty()) {
        return;
    }
    if (DropdownUI* banner = DropdownUI::createDropdownWithText(bannerText_, DropdownUI::kJobFoundType,
                                                                kPrizeBannerBackground, true, nullptr)) {
        // On the city's layer the banner is not a child of this card and can outlast it. Without a
        // city screen the card takes it over through adoptBanner.
        if (CityScreen* city = getCityScreen()) {
            city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
        } else {
            adoptBanner(banner);
        }
    }
}

void SpinRewardInfo::createAmountUI(const char* frame, const std::string& text)
{
    const engine::Point c = getCenter();
    PixelatedSprite* prize = picture(frame, c);
    prize->setScale(kPrizeScale);
    addChild(prize, 3);
    addChild(label(text, 24, c - engine::Point(0, 110)), 6);
}

void SpinRewardInfo::createAnimalUI()
{
    struct Layout {
        engine::Point at[4];
        float scale;
    };
    // One row for each number of animals, as offsets from the centre and a shared scale. Three
    // animals use the third row: two on top, one at the lower left, at scale 4. The rows end at
    // four, which holds because drawAnimals draws no more than MAX_ANIMALS; raising that limit
    // needs more rows and more points here.
    static const Layout layouts[] = {
        {{{0, 10}}, 9},
        {{{-50, 10}, {50, 10}}, 5},
        {{{-50, 50}, {50, 50}, {-50, -55}}, 4},
        {{{-50, 50}, {50, 50}, {-50, -55}, {50, -55}}, 4},
    };
    // Needed before the index below: size() is unsigned, so 0 - 1 would wrap to a huge number. The
    // list is empty when no draw gave an animal.
    if (prize_.animals.empty()) {
        return;
    }
    const engine::Point c = getCenter();
    const Layout& layout = layouts[prize_.animals.size() - 1];
    for (std::size_t i = 0; i < prize_.animals.size(); ++i) {
        PixelatedSprite* animal = picture(textOf(prize_.animals[i], "Filename") + ".png", c + layout.at[i]);
        animal->setScale(layout.scale);
        addChild(animal, 3);
    }
}

void SpinRewardInfo::createItemUI()
{
    engine::Dictionary* record = itemRecord(prize_.kind, prize_.value);
    const std::string name = textOf(record, "Name");
    // The record's name is also the picture's file name, so without one no picture is added; the
    // heading and banner still appear.
    if (name.empty()) {
        return;
    }
    // Each residence gets its own offset by building id, while trees and decor sit 50 above the
    // centre.
    const engine::Point offset =
        prize_.kind == Kind::Residence ? prizeplacement::residencePictureOffset(prize_.value) : engine::Point(0, 50);
    addChild(picture(name + ".png", getCenter() + offset), 3);
}

void SpinRewardInfo::closeSelf()
{
    // The first tap pays nothing more and turns the menus off, so a second
    // one inside the closing animation does nothing.
    if (closing_) {
        return;
    }
    closing_ = true;
    setUIEnabled(false);
    CityScreen* city = getCityScreen();
    // Closing may drop the last reference to this card while the method is still running. Holding
    // one until the end keeps the members valid, so nothing may use them after release().
    retain();
    if (placementKind_ == 0 || placementKind_ == 1) {
        // Runs before the close, because it reads prize_, placementKind_ and possibly the target
        // location from this card.
        startPlacement();
        closeSelfWithoutResetUIPage();
    } else if (placementKind_ == 2) {
        SharedData* game = SharedData::getInstance();
        // The residence is scheduled whether or not the name banner below can be shown; the banner
        // needs both a city screen and a name.
        game->setScheduledAstroFree(prize_.value);
        const std::string name = Utilities::toUpperCopy(_(textOf(itemRecord(Kind::Residence, prize_.value), "Name")));
        if (city && !name.empty()) {
            if (DropdownUI* banner = DropdownUI::createDropdownWithText(name, kNameBannerType,
                                                                        kPrizeBannerBackground, true, nullptr)) {
                city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kQuestionTag);
            }
        }
        closeSelfWithoutResetUIPage();
    } else {
        // Reached with placementKind_ at -1: the prize was paid in full when the card opened, or
        // there was none.
        closeSelfAndShowNextEvent();
    }
    release();
}

void SpinRewardInfo::startPlacement()
{
    SharedData* game = SharedData::getInstance();
    CityScreen* city = getCityScreen();
    // The location chosen in the city comes first; the card's own target location serves when
    // there is no city screen.
    Terrain* cell = game->ReturnTerrainWithLocation(city ? city->chosenLocation() : getTargetLocation());
    if (!cell) {
        // No place to preview on: the prize stays pending for the next start.
        return;
    }
    // The third argument tells the two kinds apart: true for a tree, false for decor. prize_.value
    // is the item's id.
    prizeplacement::previewItem(city, *cell, placementKind_ == 0, prize_.value);
}

// Has to run before the popup switch is asked for this card. The maker takes the type and back
// button from the table's row, but the city, location and delegate from the single opening.
void SpinRewardInfo::registerInSwitch()
{
    // Built for the city screen it opens over: its banners and the prize's
    // placement go on the city.
    PopupSwitchTable::setMaker(PopupId::SpinRewardInfo,
                               PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                          const PopupOpening& opening) -> engine::Node* {
                                   return createInitialisedFor<SpinRewardInfo>(opening.city, opening.location, row.type,
                                                                                row.showBack, opening.delegate);
                               }));
}
