/*
 * Builds the popup's row of three button slots and drives the page changes started from it.
 * createBottomMenuButton makes the row, and the page methods then show, hide and relabel its
 * buttons, finding them by tag through bottomButton and bottomLabel. The shared state is
 * currentPage: changePage steps from the first page to stats and on to more, backToPrevScreen
 * steps back, and the two shortcut methods jump between the first page and more. The remaining
 * methods switch the popup's menus on and off, open the hint popup and make the special buttons.
 */
#include "city/BuildingInfo.h"

#include "city/BuildingActionRules.h"
#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "clones/HintsPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <cstdio>

// The bottom row of the building popup, the pages it swaps in for the first
// page, and the menus switched off around the popup's questions.

namespace {

constexpr int kArrivalCenter = 60;
constexpr int kTownHall = 67;
// Both limits are inclusive: type 1000 is still a workplace, 1001 to 1100 are residences that can
// be painted, and 1101 upward cannot.
constexpr int kLastWorkplace = 1000;
constexpr int kLastPaintableResidence = 1100;
constexpr float kRowGap = 2;
constexpr float kLabelSize = 9;
constexpr float kTimerSize = 12;
constexpr float kTimerSeconds = 1.0f;
const engine::Point kLabelAt{33, 15};
const engine::Point kMiddleLabelAt{45, 15};
const engine::Color3B kPressedTint{124, 124, 124};

// Null is accepted so that the result of a tag lookup can be passed straight in; a button or label
// that this row lacks is then skipped.
void setShown(engine::Node* node, bool shown)
{
    if (node) {
        node->setVisible(shown);
    }
}

void setTouchable(engine::Menu* menu, bool touchable)
{
    if (menu) {
        menu->setTouchEnabled(touchable);
    }
}

// Colors both pictures, because a press swaps one for the other and an untinted one would make the
// color jump. Either picture may be absent, but the button itself must not be null.
void tintImages(engine::MenuItemImage* button, const engine::Color3B& color)
{
    if (engine::Node* normal = button->getNormalImage()) {
        normal->setColor(color);
    }
    if (engine::Node* selected = button->getSelectedImage()) {
        selected->setColor(color);
    }
}

engine::MenuItemImage* rowButton(const char* normal, const char* selected, const engine::MenuCallback& action,
                                 const engine::Color3B& color, int tag)
{
    engine::MenuItemImage* button = engine::MenuItemImage::create(normal, selected, action);
    tintImages(button, color);
    button->setTag(tag);
    return button;
}

// The label is a child of the button, so it hides and moves with it, and its position is relative
// to the button. Its tag may equal the button's own tag, as with STATS_TAG, because the two are
// looked up under different parents.
PixelatedLabel* addButtonLabel(engine::Node* button, const std::string& text, int tag, const engine::Point& at)
{
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), kLabelSize);
    label->setPosition(at);
    button->addChild(label, 1, tag);
    return label;
}

} // namespace

// Gives null before the row exists, for an unknown tag, and for a child that is not a menu item,
// so callers must check the result or pass it to setShown.
engine::MenuItem* BuildingInfo::bottomButton(int tag) const
{
    return bottomMenu ? dynamic_cast<engine::MenuItem*>(bottomMenu->getChildByTag(tag)) : nullptr;
}

engine::LabelTTF* BuildingInfo::bottomLabel(int buttonTag, int labelTag) const
{
    engine::MenuItem* button = bottomButton(buttonTag);
    return button ? dynamic_cast<engine::LabelTTF*>(button->getChildByTag(labelTag)) : nullptr;
}

// Chooses the middle button by type, and the order of the tests matters: 60 is also below 1000, so
// the arrival center has to be caught before the workplaces. A missing terrain or an empty
// building is settled first, so the later branches can use terrain freely.
engine::MenuItem* BuildingInfo::createMiddleButton(const engine::Color3B& color)
{
    const int type = terrain ? terrain->getType() : 0;
    const char* normal = "Customizebtn_pressed.png";
    const char* selected = "Customizebtn.png";
    engine::MenuItemImage* button = nullptr;
    if (!terrain || terrain->isEmptyBuilding()) {
        // Nobody to put to work: the place stays, the button does nothing.
        button = rowButton(normal, selected, engine::MenuCallback(), color, WORK_TAG);
        button->setEnabled(false);
    } else if (type == kArrivalCenter) {
        button = rowButton(normal, selected, engine::menuCallback(this, &BuildingInfo::debugButton), color,
                           MAINTENANCE_TAG);
        addButtonLabel(button, _("MAINTENANCE"), MAINTENANCE_TAG, kMiddleLabelAt);
    } else if (type <= kLastWorkplace) {
        button = rowButton(normal, selected, engine::menuCallback(this, &BuildingInfo::stimulateButton), color, WORK_TAG);
        // The WORK caption and the progress bar take turns: a timer of 0 shows the caption and
        // switches the bar off, while a timer of 1 or more does the reverse.
        addButtonLabel(button, _("WORK"), WORK_TAG, kMiddleLabelAt)->setVisible(terrain->getStimulateTimer() < 1);
        updateStimulateBar(terrain->getStimulateTimer() > 0);
    } else if (type <= kLastPaintableResidence) {
        button = rowButton(normal, selected, engine::menuCallback(this, &BuildingInfo::paintButton), color,
                           engine::kInvalidTag);
        addButtonLabel(button, _("PAINT"), engine::kInvalidTag, kMiddleLabelAt);
    } else {
        // These residences cannot be painted: the blank keeps the row's
        // place and takes no taps.
        button = rowButton(normal, selected, engine::MenuCallback(), color, engine::kInvalidTag);
        addButtonLabel(button, " ", engine::kInvalidTag, kMiddleLabelAt);
        button->setEnabled(false);
    }
    return button;
}

// Lines up stats, the middle button and delete, then lays move over the delete slot. Later steps
// depend on this order: positions are read only after the alignment, and the tutorial dimming
// comes last, when all the labels exist.
void BuildingInfo::createBottomMenuButton(const engine::Color3B& color)
{
    const engine::Point c = getCenter();
    const int type = terrain ? terrain->getType() : 0;

    engine::MenuItemImage* stats =
        rowButton("Movebtn_pressed.png", "Movebtn.png", engine::menuCallback(this, &BuildingInfo::changePage), color,
                  STATS_TAG);
    addButtonLabel(stats, _("STATS"), STATS_TAG, kLabelAt);
    addButtonLabel(stats, _("MORE"), MORE_LABEL_TAG, kLabelAt)->setVisible(false);

    engine::MenuItem* middle = createMiddleButton(color);
    const int timer = terrain ? terrain->getStimulateTimer() : 0;
    if (timer > 0) {
        // Has to follow createMiddleButton, which has already tinted the pictures with the row's
        // color; the darker tint replaces that while the countdown runs.
        if (auto* image = dynamic_cast<engine::MenuItemImage*>(middle)) {
            tintImages(image, kPressedTint);
        }
        schedule([this](float) { updateStimulateLabelTimer(); }, "updateStimulateLabelTimer", kTimerSeconds);
    }
    // With no countdown the label is still created, holding a single space, so stimulateTimerLabel
    // is set in both cases.
    engine::String* time = timer > 0 ? SharedData::ConvertTimeToString(timer) : nullptr;
    PixelatedLabel* timerLabel =
        PixelatedLabel::create(time ? time->getStdString() : std::string(" "), constants::STD_FONT(), kTimerSize);
    timerLabel->setPosition(c + engine::Point(0, -176));
    // Over the row it stands on: under it the pressed button's picture
    // hid the countdown.
    addChild(timerLabel, PANEL_Z + 1);
    stimulateTimerLabel = timerLabel;

    engine::MenuItemImage* remove =
        rowButton("Deletebtn_pressed.png", "Deletebtn.png", engine::menuCallback(this, &BuildingInfo::deleteButton), color,
                  DELETE_TAG);
    PixelatedLabel* deleteLabel = addButtonLabel(remove, _("DELETE"), DELETE_TAG, kLabelAt);
    bottomMenu = engine::Menu::create({stats, middle, remove});
    bottomMenu->alignItemsHorizontally(kRowGap);
    bottomMenu->setPosition(c + engine::Point(0, -175));
    bottomMenu->setOpacity(ROW_OPACITY);
    addChild(bottomMenu, PANEL_Z);

    // Move is added after alignItemsHorizontally and copies the position of delete, so both share
    // the third slot. Passed to Menu::create with the others, it would have been given a fourth
    // slot of its own. Delete is hidden at first, and changePage swaps the two.
    engine::MenuItemImage* move =
        rowButton("Deletebtn_pressed.png", "Deletebtn.png", engine::menuCallback(this, &BuildingInfo::moveButton), color,
                  MOVE_TAG);
    addButtonLabel(move, _("MOVE"), MOVE_TAG, kLabelAt);
    move->setPosition(remove->getPosition());
    bottomMenu->addChild(move);
    remove->setVisible(false);

    SharedData* game = SharedData::getInstance();
    // Dims the DELETE caption where removal is restricted. For a workplace that means fewer than
    // two of its type are standing: a count of 1 dims it, a count of 2 does not. A residence is
    // dimmed as long as it is not empty.
    if (terrain && type > 0) {
        if (type <= kLastWorkplace) {
            if (BuildingActionRules::standingCount(*game, type) < 2) {
                deleteLabel->setOpacity(DIMMED_OPACITY);
            }
        } else if (!terrain->isEmptyBuilding()) {
            deleteLabel->setOpacity(DIMMED_OPACITY);
        }
    }
    // The dimming above only changes the look and leaves the button able to take taps; the answer
    // kept in deletable comes from removable.
    deletable = BuildingActionRules::removable(*game, terrain);
    // Residences and terrain with ground content get no stats button here. Delete moves into that
    // first slot and takes over its pictures, so move and delete are both visible on the first
    // page.
    if (type > kLastWorkplace || (terrain && holdsGroundContent(terrain))) {
        stats->setVisible(false);
        remove->setVisible(true);
        remove->setNormalImage(PixelatedSprite::createWithSpriteFrameName("Movebtn_pressed.png"));
        remove->setSelectedImage(PixelatedSprite::createWithSpriteFrameName("Movebtn.png"));
        // Needed again because the two new pictures have not been through rowButton and would
        // otherwise lack the row's color.
        tintImages(remove, color);
        remove->setPosition(stats->getPosition() + engine::Point(3, 0));
    }
    // Every row carries this hidden caption, but changePage shows it only for the town hall, in
    // place of DELETE.
    addButtonLabel(remove, _("ABOUT"), ABOUT_LABEL_TAG, kLabelAt)->setVisible(false);

    // During the tutorial the row stays visible but dead. Hidden captions are dimmed too, so they
    // look the same if shown later, and setMenusTouchable keeps the row off even when it turns the
    // other menus back on.
    if (game->getTutorialBOOL()) {
        for (engine::MenuItem* button : {static_cast<engine::MenuItem*>(stats), middle,
                                         static_cast<engine::MenuItem*>(remove), static_cast<engine::MenuItem*>(move)}) {
            for (engine::Node* child : button->getChildren()) {
                if (dynamic_cast<engine::LabelTTF*>(child)) {
                    child->setOpacity(DIMMED_OPACITY);
                }
            }
        }
        bottomMenu->setTouchEnabled(false);
    }
}

// Clears each pointer right after its removal, so a second call does nothing and no page method
// can reach a removed panel.
void BuildingInfo::removePanels()
{
    if (pagePanel) {
        pagePanel->removeFromParentAndCleanup(true);
        pagePanel = nullptr;
    }
    if (upgradeBlock) {
        upgradeBlock->removeFromParentAndCleanup(true);
        upgradeBlock = nullptr;
    }
}

// Moves one page forward according to currentPage. The repair page ignores the tap, and from the
// more page there is nowhere further to go. backToPrevScreen also calls it, to rebuild the stats
// page.
void BuildingInfo::changePage(engine::Ref*)
{
    if (currentPage == REPAIR_PAGE) {
        return;
    }
    const int type = terrain ? terrain->getType() : 0;
    if (type == kArrivalCenter) {
        setShown(bottomLabel(MAINTENANCE_TAG, MAINTENANCE_TAG), false);
    }
    switch (currentPage) {
    case FIRST_PAGE:
        showBackBtn();
        setShown(flipMenu, false);
        removePanels();
        setShown(bottomLabel(STATS_TAG, STATS_TAG), false);
        setShown(bottomLabel(STATS_TAG, MORE_LABEL_TAG), true);
        // Move and delete share the third slot, so one must be hidden whenever the other is shown;
        // the first page has move, the later ones have delete.
        setShown(bottomButton(MOVE_TAG), false);
        setShown(firstPageNode, false);
        setShown(backgroundBox, false);
        setShown(bottomButton(DELETE_TAG), true);
        if (type == kTownHall) {
            setShown(bottomLabel(DELETE_TAG, DELETE_TAG), false);
            setShown(bottomLabel(DELETE_TAG, ABOUT_LABEL_TAG), true);
        }
        currentPage = STATS_PAGE;
        createStatsInfoPanel();
        break;
    case STATS_PAGE:
        setShown(bottomLabel(STATS_TAG, MORE_LABEL_TAG), false);
        removePanels();
        currentPage = MORE_PAGE;
        createMoreInfoPanel();
        break;
    default:
        break;
    }
}

// Goes back one page. From more or about it sets currentPage to the first page and lets changePage
// step forward, which removes the old panel and builds the stats page. From stats or repair it
// restores the first page itself.
void BuildingInfo::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    // Shown for every back step, but on the way from more to stats the call to changePage hides it
    // again, so it stays visible only on the first page.
    if (terrain && terrain->getType() == kArrivalCenter) {
        setShown(bottomLabel(MAINTENANCE_TAG, MAINTENANCE_TAG), true);
    }
    switch (currentPage) {
    case MORE_PAGE:
    case ABOUT_PAGE:
        currentPage = FIRST_PAGE;
        changePage();
        break;
    case STATS_PAGE:
    case REPAIR_PAGE:
        currentPage = FIRST_PAGE;
        hideBackBtn();
        setShown(flipMenu, true);
        removePanels();
        setShown(bottomLabel(STATS_TAG, STATS_TAG), true);
        setShown(bottomLabel(STATS_TAG, MORE_LABEL_TAG), false);
        setShown(bottomButton(MOVE_TAG), true);
        setShown(bottomLabel(MOVE_TAG, MOVE_TAG), true);
        setShown(firstPageNode, true);
        setShown(backgroundBox, true);
        setShown(bottomButton(DELETE_TAG), false);
        // Both captions are reset for every type, undoing the town hall's change to ABOUT, so the
        // button reads DELETE the next time it appears.
        setShown(bottomLabel(DELETE_TAG, DELETE_TAG), true);
        setShown(bottomLabel(DELETE_TAG, ABOUT_LABEL_TAG), false);
        break;
    default:
        break;
    }
}

// Opens the more page directly from the first page, without building the stats page between them.
// It therefore makes the same visibility changes that changePage makes when leaving the first
// page, but hides both captions of the stats button.
void BuildingInfo::shortcutToMorePage(engine::Ref*)
{
    currentPage = MORE_PAGE;
    setShown(bottomLabel(STATS_TAG, MORE_LABEL_TAG), false);
    setShown(bottomLabel(STATS_TAG, STATS_TAG), false);
    showBackBtn();
    setShown(flipMenu, false);
    setShown(firstPageNode, false);
    setShown(backgroundBox, false);
    setShown(bottomButton(DELETE_TAG), true);
    setShown(bottomButton(MOVE_TAG), false);
    createMoreInfoPanel();
    // One step back must now lead to the first page. With the usual callback, backToPrevScreen
    // would see MORE_PAGE and open the stats page, which the player never visited.
    if (engine::Menu* back = getBackBtn()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(back->getChildByTag(kBackItemTag))) {
            item->setCallback(engine::menuCallback(this, &BuildingInfo::shortcutToFirstPage));
        }
    }
}

void BuildingInfo::shortcutToFirstPage(engine::Ref*)
{
    currentPage = FIRST_PAGE;
    if (pagePanel) {
        pagePanel->removeFromParentAndCleanup(true);
        pagePanel = nullptr;
    }
    setShown(bottomButton(DELETE_TAG), false);
    setShown(bottomButton(MOVE_TAG), true);
    setShown(firstPageNode, true);
    setShown(backgroundBox, true);
    setShown(flipMenu, true);
    setShown(bottomLabel(STATS_TAG, STATS_TAG), true);
    hideBackBtn();
    // Gives the back button its usual callback again. Otherwise the next return from the stats
    // page would come through here, and since this method does not hide the MORE caption, it would
    // stay on top of STATS.
    if (engine::Menu* back = getBackBtn()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(back->getChildByTag(kBackItemTag))) {
            item->setCallback([this](engine::Ref*) { backToPrevScreen(); });
        }
    }
}

// Switches the popup's menus together. Parts the current building lacks are null and skipped, and
// menus inside the first page or the upgrade block are found only if they carry ACTION_MENU_TAG.
void BuildingInfo::setMenusTouchable(bool touchable)
{
    setTouchable(speedUpMenu, touchable);
    setTouchable(residentMenu, touchable);
    setTouchable(bottomMenu, touchable && !(SharedData::getInstance()->getTutorialBOOL()));
    setTouchable(getCloseBtn(), touchable);
    if (upgradeBlock) {
        setTouchable(dynamic_cast<engine::Menu*>(upgradeBlock->getChildByTag(ACTION_MENU_TAG)), touchable);
    }
    if (firstPageNode) {
        setTouchable(dynamic_cast<engine::Menu*>(firstPageNode->getChildByTag(ACTION_MENU_TAG)), touchable);
    }
    setTouchable(getBackBtn(), touchable);
    setTouchable(flipMenu, touchable);
}

void BuildingInfo::DisableMenu()
{
    // Cancels a pending EnableMenu. If another question opens within REENABLE_SECONDS of the last
    // answer, the old timer would otherwise turn the menus on beneath it. The key must match the
    // one EnableMenu schedules with.
    unschedule("callBlockForEnableMenu");
    setMenusTouchable(false);
}

void BuildingInfo::EnableMenu()
{
    // Later, so the touch that answered the question does not reach them.
    scheduleOnce([this](float) { callBlockForEnableMenu(); }, "callBlockForEnableMenu", REENABLE_SECONDS);
}

void BuildingInfo::callBlockForEnableMenu()
{
    setMenusTouchable(true);
}

void BuildingInfo::delayInitCall()
{
    if (CityScreen* layer = getCityScreen()) {
        layer->doTutorial();
    }
}

// Opens the hint popup at the page due for the land in use. An index of -1 means that none is due
// or the lists are missing; page 0 then opens and the icon stays as it was.
void BuildingInfo::showHelp(engine::Ref*)
{
    SharedData* game = SharedData::getInstance();
    int index = -1;
    HintsPlist* hints = game->getHintsPlist();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    if (hints && land) {
        index = hints->checkHintIndexToShowWithLandCount(land->getTotalLandUse());
    }
    if (index == -1) {
        index = 0;
    } else if (terrain) {
        // The due page is about to be read: the hall stops calling for it.
        terrain->removeIconEvent(Terrain::HINT_ICON);
    }
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::CityHintInfo, engine::Integer::create(index));
    }
}

// Creates a new sprite on each call, which specialButton needs because its normal and pressed
// pictures must be separate nodes. Any style other than 0 and 2 gets the default picture.
engine::Sprite* BuildingInfo::returnSpecialBtnSprite(int style)
{
    switch (style) {
    case 0:
        return PixelatedSprite::createWithSpriteFrameName("SpeedUpbtn.png");
    case 2:
        return PixelatedSprite::createWithSpriteFrameName("Special Building Button2.png");
    default:
        return PixelatedSprite::createWithSpriteFrameName("Special Building Button.png");
    }
}

engine::MenuItemSprite* BuildingInfo::specialButton(int style, const std::function<void(engine::Ref*)>& action)
{
    engine::Sprite* pressed = returnSpecialBtnSprite(style);
    pressed->setColor(kPressedTint);
    return engine::MenuItemSprite::create(returnSpecialBtnSprite(style), pressed, action);
}
