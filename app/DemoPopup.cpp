/*
 * Builds a popup that brings the paged card grid, the page arrows and the question banner
 * together. initPopup loads the art, lets the base class set itself up, then adds the grid, arrows
 * and labels before the first refresh, which reads them. A tapped card goes through onItem, which
 * remembers its number, drops a banner and switches the popup's controls off. The answer comes
 * back through dropdownYes or dropdownNo, which write the result and switch the controls on again
 * after a short delay.
 */
#include "DemoPopup.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/menu/Menu.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "ui/DropdownUI.h"
#include "ui/MenuItemPixelatedSprite.h"
#include "ui/PixelatedLabel.h"
#include "ui/SlidingMenuGrid.h"
#include "state/Constants.h"

namespace app {

namespace {

// The sheet of panels, banners and buttons; the city's loading screen loads
// it, the demo has to itself.
constexpr const char* kSheet = "popups.plist";
constexpr const char* kCard = "CharacterSplicebox.png";
constexpr const char* kArrow = "Gallery_Arrow_button.png";
constexpr const char* kArrowPressed = "Gallery_Arrow_pressed.png";
constexpr const char* kTapSound = "tap_03.mp3";
constexpr float kCardScale = 0.8f;
// Marks the delayed re-enable, so that DisableMenu and EnableMenu can find it and stop it.
constexpr int kEnableActionTag = 0xe4ab;

// Offsets from the popup's centre.
const engine::Point kGridOffset(-98, 125);
const engine::Point kGridSpacing(65, 57);
const engine::Point kTitleOffset(0, 170);
const engine::Point kArrowOffset(58, -152);
const engine::Point kPageLabelOffset(0, -152);
const engine::Point kAnswerOffset(0, -180);
const engine::Color3B kPressedTint(170, 170, 190);
// Dark inks: the panel is light.
const engine::Color3B kTitleColour(180, 80, 20);
const engine::Color3B kInk(60, 60, 80);

engine::Menu* arrowMenu(const engine::MenuCallback& action, const engine::Point& position, bool mirrored)
{
    MenuItemPixelatedSprite* arrow = MenuItemPixelatedSprite::create(kArrow, kArrowPressed, action);
    if (mirrored) {
        arrow->setScaleX(-1);
    }
    arrow->setPosition(position);
    engine::Menu* menu = engine::Menu::createWithItem(arrow);
    // With the menu at the origin, the arrow's position counts in the popup's own coordinates.
    menu->setPosition(0, 0);
    return menu;
}

} // namespace

DemoPopup* DemoPopup::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<DemoPopup>(type, showBack, delegate);
}

std::string DemoPopup::itemText(int item) { return "ITEM " + std::to_string(item); }
std::string DemoPopup::questionText(int item) { return "TAKE " + itemText(item) + "?"; }

bool DemoPopup::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    addGrid();
    addArrows();
    addLabels();
    updatePageNo();
    updateArrows();
    return true;
}

void DemoPopup::addGrid()
{
    engine::Array* items = engine::Array::create();
    for (int n = 1; n <= kItemCount; ++n) {
        MenuItemPixelatedSprite* card =
            MenuItemPixelatedSprite::create(kCard, kCard, engine::menuCallback(this, &DemoPopup::onItem));
        // Both pictures are the same frame, so the tint is what tells a pressed card from a
        // resting one.
        if (auto* pressed = dynamic_cast<engine::Sprite*>(card->getSelectedImage())) {
            pressed->setColor(kPressedTint);
        }
        // The tag is the item's number, which onItem and the captions read back. Counting from 1
        // keeps 0 free for no choice yet.
        card->setTag(n);
        card->setScale(kCardScale);
        items->addObject(card);
    }
    grid_ = SlidingMenuGrid::menuWithArray(items, kColumns, kRows, getCenter() + kGridOffset, kGridSpacing);
    grid_->setDelegate(this);
    addChild(grid_, 2);

    // The captions lie on the grid over their cards rather than inside them:
    // the grid keeps its items' menu away from touches, so the play scripts'
    // finder would not see a caption inside a card as something to tap,
    // while a label over the card is, and a tap on it reaches the card.
    for (engine::Ref* object : *items) {
        // This class gives the cards no position, so the captions can only be placed once
        // menuWithArray has laid them out. The cast holds because the array was filled with menu
        // items above.
        auto* card = static_cast<engine::MenuItem*>(object);
        PixelatedLabel* caption = PixelatedLabel::create(itemText(card->getTag()), constants::STD_FONT(), 10);
        caption->setColor(kInk);
        caption->setPosition(card->getPosition());
        grid_->addChild(caption, 3);
    }
}

void DemoPopup::addArrows()
{
    nextArrow_ = arrowMenu(engine::menuCallback(this, &DemoPopup::onNextArrow), getCenter() + kArrowOffset, false);
    addChild(nextArrow_, 2);
    const engine::Point previousOffset(-kArrowOffset.x, kArrowOffset.y);
    previousArrow_ =
        arrowMenu(engine::menuCallback(this, &DemoPopup::onPreviousArrow), getCenter() + previousOffset, true);
    addChild(previousArrow_, 2);
}

void DemoPopup::addLabels()
{
    const std::string font = constants::STD_FONT();
    title_ = PixelatedLabel::create("SHOWCASE", font, 16);
    title_->setColor(kTitleColour);
    title_->setPosition(getCenter() + kTitleOffset);
    addChild(title_, 2);

    pageLabel_ = PixelatedLabel::create("", font, 16);
    pageLabel_->setColor(kInk);
    pageLabel_->setPosition(getCenter() + kPageLabelOffset);
    addChild(pageLabel_, 2);

    answerLabel_ = PixelatedLabel::create("TAP AN ITEM", font, 12);
    answerLabel_->setColor(kInk);
    answerLabel_->setPosition(getCenter() + kAnswerOffset);
    addChild(answerLabel_, 2);
}

int DemoPopup::pageTotal() const { return grid_->getPageCount() - grid_->getMarkerCount() + 1; }

void DemoPopup::updatePageNo()
{
    pageLabel_->setString(std::to_string(grid_->getCurrentPage() + 1) + "/" + std::to_string(pageTotal()));
}

void DemoPopup::updateArrows()
{
    // Pages run from 0 to pageTotal() - 1. With 2 pages, page 0 shows just the next arrow and page
    // 1 just the previous one; a single page shows neither.
    nextArrow_->setVisible(grid_->getCurrentPage() + 1 < pageTotal());
    previousArrow_->setVisible(grid_->getCurrentPage() > 0);
}

void DemoPopup::goNextPage()
{
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    // This moves the grid; the number and the arrows change when updatePageNo and updateArrows
    // run. The bound rests on updateArrows, which hides the next arrow on the last page.
    grid_->gotoPage(grid_->getCurrentPage() + 1);
}

void DemoPopup::goPreviousPage()
{
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    grid_->gotoPage(grid_->getCurrentPage() - 1);
}

void DemoPopup::onNextArrow(engine::Ref*) { goNextPage(); }
void DemoPopup::onPreviousArrow(engine::Ref*) { goPreviousPage(); }

// Looked up by tag on each call rather than kept in a field, so there is no pointer to clear once
// the banner has left the popup.
DropdownUI* DemoPopup::getBanner() const { return dynamic_cast<DropdownUI*>(getChildByTag(kBannerTag)); }

void DemoPopup::onItem(engine::Ref* sender)
{
    auto* card = dynamic_cast<engine::Node*>(sender);
    // One question at a time: a second tap while the banner is down would change chosenItem_, and
    // the answer would name the wrong card.
    if (!card || getBanner()) {
        return;
    }
    chosenItem_ = card->getTag();
    DropdownUI* banner =
        DropdownUI::createDropdownWithText(questionText(chosenItem_), DropdownUI::kQuestionType, 0, false, this);
    // Leaves before DisableMenu: without a banner no answer would come to switch the controls back
    // on.
    if (!banner) {
        return;
    }
    addChild(banner, kBannerZ, kBannerTag);
    DisableMenu();
}

void DemoPopup::showAnswer(const std::string& verb)
{
    answerLabel_->setString("YOU " + verb + " " + itemText(chosenItem_));
}

void DemoPopup::dropdownYes()
{
    showAnswer("TOOK");
    EnableMenu();
}

void DemoPopup::dropdownNo()
{
    showAnswer("LEFT");
    EnableMenu();
}

// The banner isn't among these, so it can still be answered while they are off. The close button
// may be absent.
void DemoPopup::setControlsEnabled(bool enabled)
{
    grid_->setTouchEnabled(enabled);
    nextArrow_->setTouchEnabled(enabled);
    previousArrow_->setTouchEnabled(enabled);
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(enabled);
    }
}

void DemoPopup::DisableMenu()
{
    // A pending re-enable must not undo this.
    stopActionByTag(kEnableActionTag);
    setControlsEnabled(false);
}

void DemoPopup::EnableMenu()
{
    // Two quick calls leave one pending re-enable, with its delay counted from the later call.
    stopActionByTag(kEnableActionTag);
    engine::Action* later = engine::Sequence::create(engine::DelayTime::create(kEnableDelay),
                                                     engine::CallFunc::create(this, &DemoPopup::confirmEnableMenu));
    later->setTag(kEnableActionTag);
    runAction(later);
}

// Doesn't look whether a banner is down; DisableMenu stopping the pending action is what keeps
// this from firing under a new question.
void DemoPopup::confirmEnableMenu() { setControlsEnabled(true); }

} // namespace app
