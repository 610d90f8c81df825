/*
 * Builds the menu from which the player goes on to buildings, landscape or land expansion.
 * initPopup lays out one of two versions: a single BUILD button with a delayed hand at the
 * tutorial's building step, or the full menu with entries that depend on the game's progress. The
 * button handlers do no building themselves; they ask the city screen to switch to the next popup,
 * except that expansion at its maximum level posts an alert instead.
 */
#include "city/BuildMenu.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"

namespace {

constexpr int kTutorialBuildStep = 3;
constexpr float kTutorialHandDelay = 5;
const engine::Color3B kPressedTint{124, 124, 124};

// A big button: the picture, the same picture greyed while pressed, and its
// caption inside it.
engine::MenuItemSprite* bigButton(const char* picture, const std::string& caption, const engine::Point& at,
                                  const engine::MenuCallback& action)
{
    // Two sprites from the same frame, because the tint belongs to the sprite and must show in the
    // pressed state alone. The caption is a child of the item, so its position counts from the
    // item and it moves along when the menu is aligned.
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName(picture);
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName(picture);
    pressed->setColor(kPressedTint);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed, action);
    PixelatedLabel* label = PixelatedLabel::create(caption, constants::STD_FONT(), 24);
    label->setPosition(at);
    item->addChild(label, 1);
    return item;
}

// bigButton returns the item without its label, so the label is found again among the children by
// its type; the sprites there are passed over.
void withShadow(engine::MenuItem* item)
{
    // The caption is the item's only label.
    for (engine::Node* child : item->getChildren()) {
        if (auto* label = dynamic_cast<PixelatedLabel*>(child)) {
            label->setShadow(engine::Size(0, -2), engine::Color3B{0, 0, 0});
        }
    }
}


} // namespace

BuildMenu* BuildMenu::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<BuildMenu>(type, showBack, delegate);
}

bool BuildMenu::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    const engine::Point c = getCenter();
    PixelatedSprite* icon = PixelatedSprite::createWithSpriteFrameName("LandscapeMenuIcon.png");
    icon->setPosition(c + engine::Point(0, 80));
    addChild(icon);
    addTerrainCountHeader();

    SharedData* game = SharedData::getInstance();
    // This version returns early, so during the step neither LANDSCAPE nor EXPAND exists and the
    // player can only go on to the buildings.
    if (game->getTutorialCount() == kTutorialBuildStep) {
        engine::MenuItemImage* build = engine::MenuItemImage::create(
            "AddTerrainbtn_Normal.png", "AddTerrainbtn_Pressed.png", engine::menuCallback(this, &BuildMenu::AddBuildingButton));
        PixelatedLabel* label = PixelatedLabel::create(_("BUILD"), constants::STD_FONT(), 24);
        label->setPosition(105, 30);
        build->addChild(label, 1);
        menu_ = engine::Menu::createWithItem(build);
        // The menu is moved rather than its single button, which keeps its own place inside the
        // menu.
        menu_->setPosition(c + engine::Point(0, -40));
        addChild(menu_);
        // The hand runs on the popup, so it goes with it; the city stops
        // its own tutorial timer as the step moves on.
        if (CityScreen* layer = getCityScreen()) {
            // The city and this popup use the same tag on different nodes. Stopping it on the city
            // layer therefore leaves the action started below untouched.
            layer->cityLayer()->stopActionByTag(CityScreen::kTutorialActionTag);
        }
        engine::Action* hand = engine::Sequence::create(engine::DelayTime::create(kTutorialHandDelay),
                                                        engine::CallFunc::create(this, &BuildMenu::DelayTutorialAction));
        hand->setTag(CityScreen::kTutorialActionTag);
        runAction(hand);
        return true;
    }

    menu_ = engine::Menu::create();
    engine::MenuItemSprite* build =
        bigButton("Build.png", _("BUILD"), {110, 29}, engine::menuCallback(this, &BuildMenu::AddBuildingButton));
    withShadow(build);
    menu_->addChild(build);
    // Either of the two buildings is enough to bring up LANDSCAPE; without both, the menu has just
    // BUILD and EXPAND.
    if (game->isConstructionYardBuilt() || game->getIsNurseryBuilt()) {
        engine::MenuItemSprite* landscape = bigButton("Landscape.png", _("LANDSCAPE"), {110, 29},
                                                      engine::menuCallback(this, &BuildMenu::AddLandScapeButton));
        withShadow(landscape);
        menu_->addChild(landscape);
    }
    engine::MenuItemSprite* expand =
        bigButton("Expand.png", _("EXPAND"), {110, 29}, engine::menuCallback(this, &BuildMenu::expandTerrain));
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    // At the highest level the caption is drawn at about half opacity (128 of 255) while the
    // picture stays as it is. The item is not disabled, because a tap on it still has to reach
    // expandTerrain and its message.
    if (land && land->isAtMaxedUpgradeLevel()) {
        for (engine::Node* child : expand->getChildren()) {
            if (dynamic_cast<PixelatedLabel*>(child)) {
                child->setOpacity(128);
            }
        }
    }
    menu_->addChild(expand);
    // Alignment works on the items already in the menu, so it has to follow the last addChild.
    // This way two or three buttons are spaced alike, 7 apart, without fixed positions.
    menu_->alignItemsVertically(7);
    menu_->setPosition(c + engine::Point(1, -80));
    addChild(menu_);
    return true;
}

void BuildMenu::AddBuildingButton(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    // Without a city screen the tap makes its sound and nothing else happens.
    if (CityScreen* layer = getCityScreen()) {
        layer->switchPopupLayers(PopupId::BuildingSelectionMenu, nullptr);
    }
}

void BuildMenu::AddLandScapeButton(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    if (CityScreen* layer = getCityScreen()) {
        layer->switchPopupLayers(PopupId::LandScapeSelectionMenu, nullptr);
    }
}

void BuildMenu::expandTerrain(engine::Ref*)
{
    // The level is tested at the tap as well, since the dimmed caption does not block the button.
    // A missing land record counts as not yet at the maximum, here as in initPopup.
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    if (land && land->isAtMaxedUpgradeLevel()) {
        // The alert travels as a notification with its text under "message", so this menu needs no
        // link to whatever shows it. The return comes before the tap sound and the popup switch,
        // so neither happens.
        auto* item = engine::Dictionary::create();
        item->setObject(engine::String::create(_("NO MORE LAND AVAILABLE!")), "message");
        engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
        return;
    }
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    if (CityScreen* layer = getCityScreen()) {
        layer->switchPopupLayers(PopupId::ExpandTerrainInfo, nullptr);
    }
}

// Runs once the hand's delay of 5 seconds is over. The action belongs to this popup, so leaving
// the menu earlier means no hand is added.
void BuildMenu::DelayTutorialAction() { AddHandForTutorialNum(kTutorialBuildStep, 1); }
