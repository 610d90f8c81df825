/*
 * Builds the page that shows one chosen item and, on BUILD, hands it to the selected cell.
 * initPopup resolves the item into an offer first, and the texts, picture, button and prices are
 * then laid out from that offer, with positions relative to the page's centre. A tap goes through
 * buildStructure, which stops on a shortfall, to startPlacement, which sets up the cell and the
 * shared placement mode and closes the page. Buildings take their own branch throughout: details,
 * tutorial hand, and placement through the cell's building time.
 */
#include "city/BuildConfirmation.h"

#include "city/LandscapeCatalogue.h"
#include "city/Terrain.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

namespace {

// Drawing order within the page: the tinted background lies lowest, the texts, picture and button
// above it, and the title over them all.
constexpr int kBackgroundZ = 0;
constexpr int kContentZ = 1;
constexpr int kTitleZ = 8;
const engine::Color3B kPriceColour(236, 195, 0);
// Half the title's height, the top of the name below the picture (above the
// centre) and the room kept between them and the picture.
constexpr float kTitleHalfHeight = 8;
constexpr float kNameTop = 36;
constexpr float kPictureGap = 4;
const engine::Color3B kPressedTint(124, 124, 124);
const engine::Color3B kTreeTint(255, 213, 0);
const engine::Color3B kDecorTint(255, 77, 6);
const engine::Color3B kPathTint(85, 161, 245);

// Where a building's picture sits above the centre, by its footprint.
engine::Point buildingPictureOffset(const std::string& size)
{
    // Each footprint has its own offset because the pictures differ in shape: "2a" moves 40 to the
    // right and "2b" 20 to the left. The height is only a wish, as addPicture may still lower it.
    // An unknown size lands on the centre before that adjustment.
    if (size == "1") {
        return {0, 145};
    }
    if (size == "2a") {
        return {40, 130};
    }
    if (size == "2b") {
        return {-20, 130};
    }
    if (size == "3a" || size == "3b" || size == "4") {
        return {0, 130};
    }
    return {0, 0};
}

// The format is translated before the value goes in, so the lookup key stays the same for each
// value.
std::string formatted(const char* format, const std::string& value)
{
    return Utilities::fillFormat(_(format), {value});
}

void playTap() { engine::AudioEngine::getInstance().playEffect("tap_03.mp3"); }

// The count alone is not enough: the tutorial must also be running.
bool inTutorialStep(int step)
{
    SharedData* game = SharedData::getInstance();
    return game->getTutorialBOOL() && game->getTutorialCount() == step;
}

} // namespace

BuildConfirmation* BuildConfirmation::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                  int itemType, int itemKind)
{
    return createInitialised<BuildConfirmation>(type, showBack, delegate, itemType, itemKind);
}

// The result goes into the shared building adjustment. Buildings fall to the default, since
// startPlacement never asks for their mode.
int BuildConfirmation::placementModeForKind(int kind)
{
    switch (kind) {
    case LandscapeCatalogue::KIND_TREE:
        return TREE_MODE;
    case LandscapeCatalogue::KIND_DECOR:
        return DECOR_MODE;
    case LandscapeCatalogue::KIND_RIVER:
        return RIVER_MODE;
    case LandscapeCatalogue::KIND_ROAD:
        return ROAD_MODE;
    case LandscapeCatalogue::KIND_GRASS:
        return GRASS_MODE;
    case LandscapeCatalogue::KIND_WATER:
        return WATER_MODE;
    case LandscapeCatalogue::KIND_SNOW:
        return SNOW_MODE;
    default:
        return 0;
    }
}

bool BuildConfirmation::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int itemType,
                                  int itemKind)
{
    // An item without a table entry has nothing to show and no price: refuse
    // it before the page takes the screen.
    std::optional<BuildOffer> made = BuildOffer::make(itemKind, itemType);
    if (!made) {
        return false;
    }
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    SharedData::getInstance()->setCurrentUIPage(kUIPage);
    offer = *made;

    // The defaults serve the path tiles; the branches below override just what differs. Trees and
    // decor change the tint and keep the title and the button picture.
    std::string title = _("LANDSCAPE");
    std::string buttonPicture = "Landscape.png";
    engine::Color3B tint = kPathTint;
    if (offer.kind == LandscapeCatalogue::KIND_BUILDING) {
        SharedData* game = SharedData::getInstance();
        tint = Utilities::unpackColor(game->ReturnBuildingColorCode(offer.type));
        title = Utilities::toUpperCopy(_(game->ReturnBuildingCategoryName(offer.type)));
        buttonPicture = "Build.png";
    } else if (offer.kind == LandscapeCatalogue::KIND_TREE) {
        tint = kTreeTint;
    } else if (offer.kind == LandscapeCatalogue::KIND_DECOR) {
        tint = kDecorTint;
    }
    background = PixelatedSprite::createWithSpriteFrameName("TerrainBG.png");
    // Without the frame the page simply has no background; the rest of the layout does not depend
    // on it.
    if (background) {
        background->setColor(tint);
        background->setPosition(getCenter());
        addChild(background, kBackgroundZ);
    }
    addTexts(title, buttonPicture);
    return true;
}

// A box with a width centres the text inside it; an empty box, passed as {}, gives a label sized
// by its text. The offset counts from the page's centre, with positive y upwards.
PixelatedLabel* BuildConfirmation::addLabel(const std::string& text, float size, const engine::Point& offset,
                                            const engine::Size& box)
{
    PixelatedLabel* label =
        box.width > 0 ? PixelatedLabel::create(text, constants::STD_FONT(), size, box, engine::TextHAlignment::Center)
                      : PixelatedLabel::create(text, constants::STD_FONT(), size);
    label->setPosition(getCenter() + offset);
    addChild(label, kContentZ);
    return label;
}

void BuildConfirmation::addTexts(const std::string& title, const std::string& buttonPicture)
{
    if (offer.kind == LandscapeCatalogue::KIND_BUILDING) {
        addBuildingDetails();
    } else if (offer.kind == LandscapeCatalogue::KIND_DECOR) {
        addLabel(Utilities::fillFormat(_("GIVES %i SPIRIT"), {std::to_string(offer.spirit)}), 16, {0, -90}, {});
    }
    // The title has to exist before addPicture runs, because the picture's upper limit is taken
    // from the title's position.
    titleLabel = PixelatedLabel::create(title, constants::STD_FONT(), 16);
    textcolour::mute(titleLabel);
    titleLabel->setPosition(getCenter() + engine::Point(0, 180));
    addChild(titleLabel, kTitleZ);

    addPicture();
    nameLabel = addLabel(Utilities::toUpperCopy(_(offer.name)), 16, {0, -14}, {250, 100});
    addBuildButton(buttonPicture);
    addPrices();
    addLabel(_(offer.description), 12, {0, -50}, {240, 100});
}

void BuildConfirmation::addBuildingDetails()
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* table = game->getBuildingDictionary();
    auto* entry =
        table ? dynamic_cast<engine::Dictionary*>(table->objectForKey(std::to_string(offer.type))) : nullptr;
    // Both sides are translated before the comparison, so they are in the same language whichever
    // one is set.
    if (_(LandscapeCatalogue::recordText(entry, "Category")) == _("Residential")) {
        addLabel(formatted("CAPACITY: %s", LandscapeCatalogue::recordText(entry, "Maximum Occupancy")), 12,
                 {0, -110}, {200, 100});
        const engine::String* time = SharedData::ConvertTimeToString(game->ReturnBuildingTime(offer.type));
        addLabel(formatted("BUILD TIME: %s", time->getStdString()), 12, {0, -95}, {200, 100});
    }
    if (inTutorialStep(kTutorialStep)) {
        // The hand comes after a delay and runs as a tagged action on this page, so startPlacement
        // can cancel it if the player taps BUILD first.
        engine::Action* hand = engine::Sequence::create(
            engine::DelayTime::create(kTutorialHandDelay),
            engine::CallFunc::create(this, &BuildConfirmation::DelayActionForCusor));
        hand->setTag(kTutorialActionTag);
        runAction(hand);
    }
}

void BuildConfirmation::addPicture()
{
    picture = PixelatedSprite::createWithSpriteFrameName(offer.picture);
    if (!picture) {
        return;
    }
    engine::Point offset(0, 150);
    if (offer.kind == LandscapeCatalogue::KIND_ROAD) {
        offset = {0, 95};
    } else if (offer.kind == LandscapeCatalogue::KIND_BUILDING) {
        // The size text is used twice: it selects the picture's offset and is printed as the land
        // cost.
        const std::string size = SharedData::getBuildingSizeForBuildingType(offer.type);
        offset = buildingPictureOffset(size);
        addLabel(formatted("LAND COST: %s", size), 12, {0, -125}, {200, 100});
    }
    // Tall pictures come down (and are made smaller when they must) so
    // they stand between the title and the name rather than over either.
    const float ceiling = titleLabel ? titleLabel->getPositionY() - kTitleHalfHeight - kPictureGap - getCenter().y
                                     : offset.y;
    const float floor = kNameTop + kPictureGap;
    const float height = picture->getContentSize().height;
    // The height is that of the unscaled content. A picture 160 high at scale 1 gets 128 / 160 =
    // 0.8 and fills the room exactly; one of 128 or less keeps its scale. Testing for a positive
    // height also keeps the division valid.
    if (height > 0 && height > ceiling - floor) {
        picture->setScale(picture->getScale() * (ceiling - floor) / height);
    }
    const float half = height * picture->getScaleY() / 2;
    // Keeps the whole picture inside the room, not just its middle. A picture 100 high wished at
    // 150 may go no higher than 168 - 50 = 118 and no lower than 40 + 50 = 90, so it stands at
    // 118. One 40 high wished at 145 stays there, as its limit is 148.
    offset.y = std::max(floor + half, std::min(offset.y, ceiling - half));
    picture->setPosition(getCenter() + offset);
    addChild(picture, kContentZ);
}

void BuildConfirmation::addBuildButton(const std::string& buttonPicture)
{
    // The pressed look needs a sprite of its own: tinting a shared one would grey the normal state
    // as well.
    engine::Sprite* pressed = PixelatedSprite::createWithSpriteFrameName(buttonPicture);
    if (pressed) {
        pressed->setColor(kPressedTint);
    }
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(buttonPicture), pressed,
                                       engine::menuCallback(this, &BuildConfirmation::buildStructure));
    button->setPosition(getCenter() + engine::Point(1, -150));
    PixelatedLabel* label = PixelatedLabel::create(_("BUILD"), constants::STD_FONT(), 16);
    label->setPosition(106, 30);
    button->addChild(label, 1);
    buildMenu = engine::Menu::createWithItem(button);
    // With the menu at the origin, the button's position counts directly in page coordinates.
    buildMenu->setPosition(0, 0);
    addChild(buildMenu, kContentZ);
}

// A price of 500 coins and 2 Zenium gives two lines, Zenium at -95 above coins at -110. Without a
// coin price the Zenium takes the lower line itself and zeniumLabel stays null. Both branches set
// priceLabel, which the last line relies on.
void BuildConfirmation::addPrices()
{
    const std::string zenium = formatted("%su", SharedData::FormatCost(offer.zenium)->getStdString());
    if (offer.coins > 0) {
        priceLabel = addLabel(formatted("%s COINS", SharedData::FormatCost(offer.coins)->getStdString()), 16,
                              {0, -110}, {});
        if (offer.zenium >= 1) {
            zeniumLabel = addLabel(zenium, 16, {0, -95}, {});
            zeniumLabel->setColor(kPriceColour);
        }
    } else {
        priceLabel = addLabel(zenium, 16, {0, -110}, {});
    }
    priceLabel->setColor(kPriceColour);
}

// A shortfall code other than 0 is passed on to the city's alert and the page stays open, so the
// player can try again.
void BuildConfirmation::buildStructure(engine::Ref*)
{
    playTap();
    CityScreen* city = getCityScreen();
    // The price is read again: the balance may have changed since the page opened.
    if (const int code = offer.shortfall()) {
        if (city) {
            city->notEnoughAlert(code);
        }
        return;
    }
    startPlacement();
}

void BuildConfirmation::startPlacement()
{
    SharedData* game = SharedData::getInstance();
    // The place is read at the tap: the player may have chosen another
    // since the page opened.
    CityScreen* city = getCityScreen();
    // Without a city screen the page falls back on the target location it holds itself.
    Terrain* cell = game->ReturnTerrainWithLocation(city ? city->chosenLocation() : getTargetLocation());
    if (!cell) {
        // No cell selected to place on: nothing starts and the page stays.
        return;
    }
    if (offer.kind == LandscapeCatalogue::KIND_BUILDING) {
        // The tap can come before or after the hand appears, so both the waiting action and a hand
        // already shown are removed. Touches on the terrain are then disabled for this tutorial
        // step.
        if (inTutorialStep(kTutorialStep)) {
            stopActionByTag(kTutorialActionTag);
            removeChildByTag(kTutorialHandTag);
            if (city) {
                city->setDisableTouchForTerrain(true);
            }
        }
        // A building goes straight to its cell: this branch raises no banner, sets no placement
        // mode and leaves the shadow list alone.
        cell->setBuildingTime(offer.type, city);
    } else {
        // The placement banner goes up before the preview, which sets its Yes
        // for a blocked or a free cell; a banner already up stays as it is.
        if (city && !city->cityLayer()->getChildByTag(CityScreen::kQuestionTag)) {
            city->AddBuildingConfirmation(1);
        }
        // The cell is told what to expect before its shadow is added. Rivers and roads have shadow
        // calls of their own and pass no item type.
        switch (offer.kind) {
        case LandscapeCatalogue::KIND_TREE:
            cell->setExpectedTree(offer.type);
            cell->addShadow(city);
            break;
        case LandscapeCatalogue::KIND_DECOR:
            cell->setExpectedLandscape(offer.type);
            cell->addShadow(city);
            break;
        case LandscapeCatalogue::KIND_RIVER:
            cell->AddRiverShadow(false);
            break;
        case LandscapeCatalogue::KIND_ROAD:
            cell->AddRoadShadow(false);
            break;
        case LandscapeCatalogue::KIND_GRASS:
            cell->setExpectedGrass(1);
            cell->addShadow(city);
            break;
        case LandscapeCatalogue::KIND_WATER:
            cell->setExpectedWater(1);
            cell->addShadow(city);
            break;
        case LandscapeCatalogue::KIND_SNOW:
            cell->setExpectedSnow(offer.type);
            cell->addShadow(city);
            // Snow types share one placement mode, so the chosen type is also kept in the shared
            // state.
            game->setSnowTileType(offer.type);
            break;
        default:
            break;
        }
        game->setBuildingAdjustment(placementModeForKind(offer.kind));
        // Despite the array's name, the cell is added for each kind handled in this branch, not
        // for roads alone.
        if (engine::Array* shadows = game->getRoadShadowArray()) {
            shadows->addObject(cell);
        }
    }
    // Reached only once a cell has been set up; the early return for a missing cell leaves the
    // page open.
    closeSelf();
}

// Besides the base class's handling, this restores what opening the page changed: the opener's
// visibility and the current page number. The page then takes itself off the screen.
void BuildConfirmation::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    if (CityScreen* city = getCityScreen()) {
        if (engine::Node* opener = city->getPopupLayer()) {
            opener->setVisible(true);
        }
    }
    // The page number follows the kind of item: buildings return to their catalogue, other kinds
    // above 1000 to the path menu, and the rest to the landscape menu. The building test comes
    // first, so a building never reaches the numeric one.
    UIPage page = UIPage::LandscapeMenu;
    if (offer.kind == LandscapeCatalogue::KIND_BUILDING) {
        page = UIPage::BuildingCatalogue;
    } else if (offer.kind > 1000) {
        page = UIPage::PathMenu;
    }
    SharedData::getInstance()->setCurrentUIPage(toInt(page));
    // Removed during its own button's call: kept alive to the end of the frame.
    retain();
    autorelease();
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

// Called by the delayed tutorial sequence from addBuildingDetails; the first 3 is the same step
// that sequence was started for.
void BuildConfirmation::DelayActionForCusor() { AddHandForTutorialNum(3, 3); }
