#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine {

// The callback of a menu item; `sender` is the item.
using MenuCallback = std::function<void(Ref* sender)>;

// A member function of `target` as a menu callback. The target is not
// retained: it is the screen that owns the menu.
template <typename T>
MenuCallback menuCallback(T* target, void (T::*selector)(Ref*))
{
    return [target, selector](Ref* sender) { (target->*selector)(sender); };
}

// Something in a menu that can be pressed: selected while a touch is on it,
// activated when the touch is released on it.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);
    bool init() override;
    virtual bool initWithCallback(const MenuCallback& callback);

    void setCallback(const MenuCallback& callback) { callback_ = callback; }
    const MenuCallback& getCallback() const { return callback_; }

    // Runs the callback when enabled. The item, and the menu holding it,
    // stay alive while the callback runs, so a callback may remove the item
    // or its whole screen.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool isEnabled() const { return enabled_; }

    // The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace engine
