#include "engine/menu/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create()
{
    return create(MenuCallback());
}

MenuItem* MenuItem::create(const MenuCallback& callback)
{
    return createWith<MenuItem, const MenuCallback&>(&MenuItem::initWithCallback, callback);
}

bool MenuItem::init()
{
    return initWithCallback(MenuCallback());
}

bool MenuItem::initWithCallback(const MenuCallback& callback)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate()
{
    if (!enabled_ || !callback_) {
        return;
    }
    // The callback may remove this item (and its menu) from the scene; keep
    // both alive, and keep a copy of the callback in case it replaces itself.
    Node* menu = getParent();
    retain();
    if (menu) {
        menu->retain();
    }
    MenuCallback callback = callback_;
    callback(this);
    if (menu) {
        menu->release();
    }
    release();
}

} // namespace engine
