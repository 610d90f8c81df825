#pragma once

#include "engine/scene/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {

class MenuItem;

// A layer of menu items. It takes touches one at a time at the menu
// priority (-128) and swallows those it claims: a touch that starts on an
// item selects it, moving selects whatever item is under the finger, and
// releasing on an item activates it.
//
// An item can be pressed only when it and every ancestor are visible and it
// is enabled; its opacity does not matter (an opacity-0 item is a hidden
// but working button). `setEnabled` is the menu's own switch, apart from the
// layer's touch switch: a disabled menu stays registered but claims nothing.
class Menu : public Layer {
public:
    static constexpr float kDefaultPadding = 5;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The touch priority (lower answers first).
    void setHandlerPriority(int priority) { setTouchPriority(priority); }
    int getHandlerPriority() const { return getTouchPriority(); }

    // Lays the items out in a column (top to bottom) or a row (left to
    // right), centred on the menu's origin, `padding` points apart.
    void alignItemsVertically(float padding = kDefaultPadding);
    void alignItemsHorizontally(float padding = kDefaultPadding);

    // The pressable item under a point in world space, topmost first; null when none.
    MenuItem* itemAtWorldPoint(const Point& worldPoint) const;
    MenuItem* getSelectedItem() const { return selectedItem_; }
    bool isTracking() const { return tracking_; }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    // For menus with their own touch rules (one that keeps its item while
    // the finger wanders, one that does not swallow).
    MenuItem* itemForTouch(const Touch* touch) const;
    bool isShownOnScreen() const;
    void endTracking();

    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selectedItem_ = nullptr; // not retained: children are
};

} // namespace engine
