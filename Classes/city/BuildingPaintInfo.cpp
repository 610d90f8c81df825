/*
 * Shows a popup in which a residence is painted, reset or sent off to be moved, with a preview
 * made of its picture and two paint layers. The popup keeps the location and not the cell, so each
 * action looks the cell up again and copes with its absence. Painting changes the cell first and
 * then copies its colours to the preview. The buttons end either in a changed cell, in the start
 * of a move that closes the popup, or in a return to the popup underneath.
 */
#include "city/BuildingPaintInfo.h"

#include "city/BuildingActionRules.h"
#include "city/Terrain.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdint>
#include <string>

namespace {

const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kPressedTint{124, 124, 124};
const engine::Color3B kShadowColour{0, 0, 0};
const engine::Size kShadowOffset{0, -2};

using placed::label;

// Any missing step, be it the table, the entry, the key or a value that is not a string, gives an
// empty text.
std::string entryText(int type, const char* key)
{
    engine::Dictionary* table = SharedData::getInstance()->getBuildingDictionary();
    auto* entry = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(type))) : nullptr;
    auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(std::string(key))) : nullptr;
    return text ? text->getStdString() : std::string();
}

// With display true the name is used for the title, with false as the stem of the picture names.
std::string nameOf(int type, bool display)
{
    engine::String* name = SharedData::getInstance()->ReturnBuildingName(type, display);
    return name ? name->getStdString() : std::string();
}

// The residence's picture or one of its paint layers, as the cell draws
// them; a cell without a building shows none.
engine::Sprite* previewSprite(const std::string& name, const std::string& layer)
{
    // An empty sprite stands in for a missing picture, so the members are set and later calls need
    // no null checks.
    return name.empty() ? engine::Sprite::create() : PixelatedSprite::createWithSpriteFrameName(name + layer + ".png");
}

engine::MenuItemImage* tintedItem(const std::string& normal, const std::string& pressed, const engine::Color3B& colour,
                                  const engine::MenuCallback& action)
{
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, pressed, action);
    // Tints both states, since the pressed picture is a separate image; either may be absent.
    for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
        if (image) {
            image->setColor(colour);
        }
    }
    return item;
}

} // namespace

// City screen and target location come from the popup that opens this one, so both act on the same
// cell.
BuildingPaintInfo* BuildingPaintInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                  const PopupUIBase& opener)
{
    return createInitialisedFor<BuildingPaintInfo>(opener.getCityScreen(), opener.getTargetLocation(), type, showBack,
                                                   delegate);
}

// Looked up on each call and possibly null, so every handler tests the result before use.
Terrain* BuildingPaintInfo::cell() const
{
    return SharedData::getInstance()->ReturnTerrainWithLocation(location_);
}

bool BuildingPaintInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    SharedData* game = SharedData::getInstance();
    // Has to be set before cell(), which searches by it.
    location_ = getTargetLocation();
    Terrain* site = cell();
    // Taken from the cell, not from the type passed in; without a cell it is 0.
    buildingType_ = site ? site->getType() : 0;
    const engine::Point c = getCenter();
    const engine::Color3B colour = Utilities::unpackColor(game->ReturnBuildingColorCode(buildingType_));

    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName("PlainBg.png");
    background->setColor(colour);
    background->setPosition(c);
    addChild(background, -1);

    // Names from the table are shown as written, only upper-cased.
    std::string title = nameOf(buildingType_, true);
    Utilities::toUpper(title);
    PixelatedLabel* titleLabel = label(title, 16, c + engine::Point(0, 171));
    titleLabel->setShadow(kShadowOffset, kShadowColour);
    addChild(titleLabel);

    const std::string picture = nameOf(buildingType_, false);
    const std::string footprint = SharedData::getBuildingSizeForBuildingType(buildingType_);
    // Footprints "2a" and "2b" shift the preview 40 points to the right. Picture and layers share
    // this point, because the layers only fit when they lie exactly on the picture.
    const engine::Point at =
        c + (footprint == "2a" || footprint == "2b" ? engine::Point(40, 80) : engine::Point(0, 80));
    preview_ = previewSprite(picture, "");
    preview_->setPosition(at);
    addChild(preview_);
    layer1_ = previewSprite(picture, "_Layer1");
    layer1_->setPosition(at);
    addChild(layer1_, kLayerZ);
    layer2_ = previewSprite(picture, "_Layer2");
    layer2_->setPosition(at);
    addChild(layer2_, kLayerZ);
    // Needs both layer sprites to exist, as it writes the colours into them, and has to come
    // before the test below, which reads colour1_.
    showCellColours();
    // White in the first layer stands for unpainted and hides both layers, whatever the second one
    // holds.
    if (colour1_ == kWhite) {
        layer1_->setVisible(false);
        layer2_->setVisible(false);
    }

    // A long motto steps down to stay clear of the close button.
    addChild(placed::fitted(_(entryText(buildingType_, "Motto").c_str()), 12, 8, 172, c + engine::Point(0, 158)));

    engine::Sprite* pressed = PixelatedSprite::createWithSpriteFrameName("Special Building Button.png");
    pressed->setColor(kPressedTint);
    engine::MenuItemSprite* paint =
        engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("Special Building Button.png"), pressed,
                                       engine::menuCallback(this, &BuildingPaintInfo::paintButton));
    paint->setPosition(0, 0);
    paintMenu_ = engine::Menu::createWithItem(paint);
    paintMenu_->setPosition(c + engine::Point(0, -130));
    addChild(paintMenu_, kButtonMenuZ);
    addChild(label(_("PAINT"), 12, c + engine::Point(0, -126)), kLayerZ);

    createBottomMenuButton(colour);
    return true;
}

// Builds the row from a small table, one line per button, all tinted in the building's colour.
// Adding a button means adding a line; the alignment spreads them out.
void BuildingPaintInfo::createBottomMenuButton(const engine::Color3B& colour)
{
    struct Button {
        const char* normal;
        const char* pressed;
        const char* text;
        engine::Point textAt;
        void (BuildingPaintInfo::*action)(engine::Ref*);
    };
    // The pictures are swapped on purpose: the row shows the darker art
    // until pressed.
    const Button buttons[] = {
        {"Movebtn_pressed.png", "Movebtn.png", "BACK", {33, 15}, nullptr},
        {"Customizebtn_pressed.png", "Customizebtn.png", "RESET", {45, 15}, &BuildingPaintInfo::resetPaintButton},
        {"Deletebtn_pressed.png", "Deletebtn.png", "MOVE", {33, 15}, &BuildingPaintInfo::moveButton},
    };
    std::vector<engine::MenuItem*> items;
    for (const Button& button : buttons) {
        // A null action stands for BACK: backToPrevScreen takes no sender and so does not fit the
        // member pointer type of the table.
        engine::MenuCallback action = button.action ? engine::menuCallback(this, button.action)
                                                    : engine::MenuCallback([this](engine::Ref*) { backToPrevScreen(); });
        engine::MenuItemImage* item = tintedItem(button.normal, button.pressed, colour, action);
        PixelatedLabel* text = label(_(button.text), 12, button.textAt);
        text->setShadow(kShadowOffset, kShadowColour);
        item->addChild(text);
        items.push_back(item);
    }
    bottomMenu_ = engine::Menu::createWithItems(items);
    bottomMenu_->alignItemsHorizontally(2);
    bottomMenu_->setOpacity(kBottomMenuOpacity);
    bottomMenu_->setPosition(getCenter() + engine::Point(0, -175));
    addChild(bottomMenu_, kButtonMenuZ);
}

// Copies the cell's two colours into the members and onto the layers. Without a cell both are left
// as they are.
void BuildingPaintInfo::showCellColours()
{
    Terrain* site = cell();
    if (!site) {
        return;
    }
    // The drawn overlays carry the colours; a cell not drawn has only its record.
    engine::Sprite* overlay1 = site->getBuildingOverlay1();
    engine::Sprite* overlay2 = site->getBuildingOverlay2();
    colour1_ = overlay1 ? overlay1->getColor() : site->getOverlay1Color();
    colour2_ = overlay2 ? overlay2->getColor() : site->getOverlay2Color();
    layer1_->setColor(colour1_);
    layer2_->setColor(colour2_);
}

void BuildingPaintInfo::paintButton(engine::Ref*)
{
    Terrain* site = cell();
    if (!site) {
        return;
    }
    // Painted first and read afterwards, since the cell decides the new colours and this method
    // only shows them.
    site->paintResidence();
    // The record holds the new colours even when the cell is not drawn.
    colour1_ = site->getOverlay1Color();
    colour2_ = site->getOverlay2Color();
    layer1_->setColor(colour1_);
    layer2_->setColor(colour2_);
    // The layers may be hidden, either because the residence opened unpainted or after a reset, so
    // painting has to bring them back.
    layer1_->setVisible(true);
    layer2_->setVisible(true);
}

void BuildingPaintInfo::resetPaintButton(engine::Ref*)
{
    if (Terrain* site = cell()) {
        site->resetResidencePaint();
    }
    // Hiding is enough for the preview: the old tints stay on the sprites, but paintButton
    // replaces them before it shows the layers again.
    layer1_->setVisible(false);
    layer2_->setVisible(false);
}

// Begins a move and makes sure its question banner stands with the Yes button disabled. It uses no
// member of the popup, so everything it needs is passed in. Without a cell nothing starts; without
// a city the move begins but no banner is touched.
void BuildingPaintInfo::startMove(Terrain* site, bool snowMoves, CityScreen* city)
{
    if (!site) {
        return;
    }
    BuildingActionRules::beginMove(*SharedData::getInstance(), site, snowMoves);
    site->addShadow(city);
    // The preview brought its banner up; one more would slide in over it.
    if (city && !city->cityLayer()->getChildByTag(CityScreen::kQuestionTag)) {
        city->AddBuildingConfirmation(1);
    }
    // Looked up again by tag, because the banner may come from the preview or from the call just
    // above.
    if (auto* banner = city ? engine::dynamicCast<DropdownUI>(city->cityLayer()->getChildByTag(CityScreen::kQuestionTag)) : nullptr) {
        banner->DisableYesButton();
    }
}

void BuildingPaintInfo::moveButton(engine::Ref*)
{
    // The move starts before the popup closes, because both the cell and the city screen are
    // reached through the popup.
    startMove(cell(), false, getCityScreen());
    closeSelf();
}

void BuildingPaintInfo::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    // Kept alive until this call ends: the menu that called it is a child.
    retain();
    // The parent has to be read before the removal below, which detaches this popup from it. Only
    // a parent that is itself a popup is shown and gets its menu back.
    if (auto* parent = engine::dynamicCast<PopupUIBase>(getParent())) {
        parent->showLayer();
        parent->EnableMenu();
    }
    removeFromParentAndCleanup(true);
    // Gives back the reference taken by retain() above, but later than this call, so the object is
    // still whole when control returns to the menu.
    autorelease();
}
