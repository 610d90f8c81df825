/*
 * Builds the menu layer and turns one touch at a time into selected, unselected and activate calls
 * on its items. A touch is claimed in ccTouchBegan only when it lands on a pressable item; from
 * then on tracking_ and selectedItem_ carry the press through the moved, ended and cancelled
 * calls. Because selectedItem_ is a bare pointer, removeChild and onExit drop it before the base
 * class acts.
 */
#include "engine/menu/Menu.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menu/MenuItem.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create()
{
    return createWithItems({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items)
{
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item)
{
    return createWithItems(item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items)
{
    return createWith<Menu, const std::vector<MenuItem*>&>(&Menu::initWithItems, items);
}

bool Menu::init()
{
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items)
{
    if (!Layer::init()) {
        return false;
    }
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    enabled_ = true;
    // The menu's origin sits at the centre of the screen, as items are
    // usually laid out around it.
    Size win = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position places the origin itself: in a 960 by 640 window it
    // lands at (480, 320), and an item at {0, 0} appears there.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(win);
    setPosition({win.width / 2, win.height / 2});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z value: {a, null, b} puts a at 0 and b at
        // 1.
        if (item) {
            addChild(item, z++);
        }
    }
    return true;
}

void Menu::alignItemsVertically(float padding)
{
    // Starting at minus one padding leaves gaps only between items. Heights 40, 40 and 20 with
    // padding 5 total 110, so y starts at 55 and the centres come out at 35, -10 and -45.
    float height = -padding;
    for (Node* child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition({0, y - h / 2});
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding)
{
    float width = -padding;
    for (Node* child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition({x + w / 2, 0});
        x += w + padding;
    }
}

bool Menu::isShownOnScreen() const
{
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemAtWorldPoint(const Point& worldPoint) const
{
    const auto& children = getChildren();
    // Topmost (last drawn) first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Skipped children do not block the point, so an item beneath a hidden or disabled one can
        // still be hit.
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        Point local = item->convertToNodeSpace(worldPoint);
        Rect r(Point(), item->getContentSize());
        if (r.containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const
{
    return touch ? itemAtWorldPoint(touch->getLocation()) : nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event*)
{
    // The tracking_ test turns away a second finger while a press is in progress.
    if (tracking_ || !enabled_ || !isRunning() || !isShownOnScreen()) {
        return false;
    }
    selectedItem_ = itemAtWorldPoint(touch->getLocation());
    if (!selectedItem_) {
        return false;
    }
    tracking_ = true;
    selectedItem_->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*)
{
    if (!tracking_) {
        return;
    }
    MenuItem* current = itemAtWorldPoint(touch->getLocation());
    // The item under the finger can be null: the press then selects nothing but goes on, and
    // sliding back onto an item selects it.
    if (current != selectedItem_) {
        if (selectedItem_) {
            selectedItem_->unselected();
        }
        selectedItem_ = current;
        if (selectedItem_) {
            selectedItem_->selected();
        }
    }
}

void Menu::ccTouchEnded(Touch*, Event*)
{
    if (!tracking_) {
        return;
    }
    // The state is cleared before the callback runs, so a callback that takes the menu off the
    // scene finds no press left to end.
    tracking_ = false;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) {
        // Both stay alive through the callback, whatever it removes.
        retain();
        item->retain();
        // This must come before activate: a toggle passes it to the sub-item it is showing, and
        // activate moves on to another one.
        item->unselected();
        item->activate();
        item->release();
        release();
    }
}

void Menu::ccTouchCancelled(Touch*, Event*)
{
    endTracking();
}

void Menu::endTracking()
{
    if (tracking_ && selectedItem_) {
        selectedItem_->unselected();
    }
    tracking_ = false;
    selectedItem_ = nullptr;
}

void Menu::onExit()
{
    // A press in progress ends here without activating its item, so none is carried into a later
    // entry.
    endTracking();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup)
{
    if (child && child == selectedItem_) {
        // The touch goes on, but on nothing.
        selectedItem_ = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

} // namespace engine
