/*
 * Builds a panel of a body, a title and a menu of buttons, lays the buttons out and passes taps
 * on. The init variants all end in initWithMenuItems, which creates the children, adds the buttons
 * and then arranges them. Buttons made by makeButton call didButtonTap, which hands the button's
 * tag to the delegate. Adding a button later does not lay it out, so arrangeButtons must be called
 * again afterwards.
 */
#include "ui/ActionSheet.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "ui/ActionSheetDelegate.h"

#include <algorithm>
#include <limits>

namespace {

// The gap between rows, and the least gap between columns.
constexpr float kColumnPadding = 5;

// The items of a menu in rows, `columns` to a row: each row spread evenly
// across the window's width, or wider apart where the items would touch,
// the rows stacked top to bottom and centred on the menu's origin.
void alignInColumns(engine::Menu* menu, int columns)
{
    const std::vector<engine::Node*>& items = menu->getChildren();
    auto itemHeight = [](const engine::Node* item) { return item->getContentSize().height * item->getScaleY(); };

    // Starts one gap below zero because each row adds a gap and there is one fewer between rows:
    // two rows of 40 give -5 + 45 + 45 = 85.
    float height = -kColumnPadding;
    float rowHeight = 0;
    int inRow = 0;
    for (engine::Node* item : items) {
        rowHeight = std::max(rowHeight, itemHeight(item));
        if (++inRow >= columns) {
            height += rowHeight + kColumnPadding;
            inRow = 0;
            rowHeight = 0;
        }
    }
    // Counts a last row that is not full.
    if (inRow > 0) {
        height += rowHeight + kColumnPadding;
    }

    float widest = 0;
    for (engine::Node* item : items) {
        widest = std::max(widest, item->getContentSize().width * item->getScaleX());
    }
    const float winWidth = engine::Director::getInstance()->getWinSize().width;
    // For two columns in a window 480 wide the step is 160, unless the widest item plus the gap
    // needs more. The columns then stand at -80 and 80.
    const float step = std::max(winWidth / static_cast<float>(1 + columns), widest + kColumnPadding);
    const float first = -step * static_cast<float>(columns - 1) / 2;
    float x = first;
    float y = height / 2;
    rowHeight = 0;
    inRow = 0;
    for (engine::Node* item : items) {
        const float h = itemHeight(item);
        rowHeight = std::max(rowHeight, h);
        // `y` is the top edge of the row and the item is placed by its middle. With two rows of
        // 40, `y` starts at 42.5, giving middles at 22.5 and -22.5.
        item->setPosition({x, y - h / 2});
        x += step;
        if (++inRow >= columns) {
            y -= rowHeight + kColumnPadding;
            x = first;
            inRow = 0;
            rowHeight = 0;
        }
    }
}

} // namespace

ActionSheet* ActionSheet::create(const std::string& font, float size)
{
    auto* sheet = new ActionSheet();
    if (!sheet->initWithFont(font, size)) {
        // Not yet autoreleased at this point, so a sheet that failed to initialise is deleted
        // directly.
        delete sheet;
        return nullptr;
    }
    sheet->autorelease();
    return sheet;
}

ActionSheet* ActionSheet::createWithTitles(const std::vector<std::string>& titles, const std::string& title,
                                           const std::string& font, float size)
{
    auto* sheet = new ActionSheet();
    if (!sheet->initWithTitles(titles, title, font, size)) {
        delete sheet;
        return nullptr;
    }
    sheet->autorelease();
    return sheet;
}

bool ActionSheet::init()
{
    return initWithFont("Helvetica", 12);
}

bool ActionSheet::initWithFont(const std::string& font, float size)
{
    return initWithMenuItems({}, "", font, size);
}

bool ActionSheet::initWithTitle(const std::string& title, const std::string& font, float size)
{
    return initWithMenuItems({}, title, font, size);
}

bool ActionSheet::initWithTitles(const std::vector<std::string>& titles, const std::string& title,
                                 const std::string& font, float size)
{
    std::vector<engine::MenuItem*> items;
    items.reserve(titles.size());
    for (const std::string& text : titles) {
        // makeButton gives null when the button image cannot be loaded. addButtons stops at the
        // first null, so the titles after it get no button either.
        items.push_back(makeButton(text, font, size));
    }
    return initWithMenuItems(items, title, font, size);
}

bool ActionSheet::initWithMenuItems(const std::vector<engine::MenuItem*>& items, const std::string& title,
                                    const std::string& font, float size)
{
    // A sheet that already has its menu refuses a second initialisation.
    if (!engine::Node::init() || menu_) {
        return false;
    }
    body_ = engine::Scale9Sprite::create(BODY_IMAGE);
    titleLabel_ = engine::LabelTTF::create(title, font, size);
    menu_ = engine::Menu::create();
    if (!body_ || !titleLabel_ || !menu_) {
        return false;
    }
    addChild(body_);
    addChild(titleLabel_);
    menu_->setPosition({0, 0});
    addChild(menu_);
    // The buttons must be in the menu before arrangeButtons, which picks the layout by their
    // number.
    addButtons(items);
    arrangeButtons();
    return true;
}

// The same image serves both states, darkened by a grey tint while pressed. The callback holds the
// sheet by plain pointer and does not keep it alive, so a button must not be tapped once its sheet
// is gone.
engine::MenuItem* ActionSheet::makeButton(const std::string& text, const std::string& font, float size)
{
    engine::Sprite* normal = engine::Sprite::create(BUTTON_IMAGE);
    engine::Sprite* pressed = engine::Sprite::create(BUTTON_IMAGE);
    if (!normal || !pressed) {
        return nullptr;
    }
    pressed->setColor({124, 124, 124});
    auto* item = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { didButtonTap(sender); });
    engine::LabelTTF* label = engine::LabelTTF::create(text, font, size);
    const engine::Size box = item->getContentSize();
    label->setPosition({box.width / 2, box.height / 2});
    item->addChild(label);
    return item;
}

// The counter runs on for the sheet's whole life, so tags go 0, 1, 2 across separate calls. A
// ready-made item gets a tag but keeps its own callback, and reaches the delegate only if that
// callback calls didButtonTap.
void ActionSheet::addButton(engine::MenuItem* item)
{
    if (!item || !menu_) {
        return;
    }
    item->setTag(buttonCounter_++);
    menu_->addChild(item);
}

void ActionSheet::addButton(const std::string& text)
{
    addButton(makeButton(text, "Helvetica", 12));
}

void ActionSheet::addButtons(const std::vector<engine::MenuItem*>& items)
{
    for (engine::MenuItem* item : items) {
        if (!item) {
            break;
        }
        addButton(item);
    }
}

void ActionSheet::addButtons(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        addButton(text);
    }
}

// Without a delegate, or with a sender that is not a node, the tap is dropped.
void ActionSheet::didButtonTap(engine::Ref* item)
{
    auto* node = dynamic_cast<engine::Node*>(item);
    if (delegate_ && node) {
        delegate_->clickedButton(this, node->getTag());
    }
}

void ActionSheet::setBackgroundSpriteColor(const engine::Color3B& colour)
{
    if (body_) {
        body_->setColor(colour);
    }
}

// Up to SINGLE_COLUMN_MAX buttons only the menu is laid out, and body and title stay as they are.
// Beyond that, six unscaled buttons of 100 by 40 in a window 480 wide stand at x -80 and 80, y 45,
// 0 and -45.
void ActionSheet::arrangeButtons()
{
    if (!menu_) {
        return;
    }
    const std::vector<engine::Node*>& buttons = menu_->getChildren();
    const int n = static_cast<int>(buttons.size());
    if (n <= SINGLE_COLUMN_MAX) {
        menu_->alignItemsVertically(0);
        menu_->setPosition({0, 0});
        return;
    }
    alignInColumns(menu_, 2);
    float minX = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float minY = minX;
    float maxY = maxX;
    for (engine::Node* button : buttons) {
        const engine::Point p = button->getPosition();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const engine::Size last = buttons.back()->getContentSize();
    // The positions are middles, so one button's size is added to reach the outer edges: 160 + 100
    // by 90 + 40 in the example. The last button stands for the rest, which fits buttons of equal
    // size.
    const engine::Size content(maxX - minX + last.width, maxY - minY + last.height);
    // Centres the block 10 below the origin, leaving more room above for the title: 45, 0 and -45
    // become 35, -10 and -55.
    const float shift = (minY + maxY) / 2 + 10;
    for (engine::Node* button : buttons) {
        button->setPosition({button->getPosition().x, button->getPosition().y - shift});
    }
    // Leaves a margin of 25 on each side, so the example's body is 310 by 180 and its title stands
    // at 90 - 20 = 70.
    body_->setPreferredSize({content.width + 50, content.height + 50});
    titleLabel_->setPosition({0, body_->getPreferredSize().height / 2 - 20});
    menu_->setPosition({0, 0});
}
