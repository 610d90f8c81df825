/*
 * Creates the button and guards its activation with a reference of its own. The two shorter
 * factories pass empty picture names to the three-argument one.
 */
#include "ui/MenuItemImageRetainActivate.h"

#include "ui/Autoreleased.h"

MenuItemImageRetainActivate* MenuItemImageRetainActivate::create()
{
    return create(std::string(), std::string(), engine::MenuCallback());
}

MenuItemImageRetainActivate* MenuItemImageRetainActivate::create(const engine::MenuCallback& callback)
{
    return create(std::string(), std::string(), callback);
}

MenuItemImageRetainActivate* MenuItemImageRetainActivate::create(const std::string& normalImage,
                                                                 const std::string& selectedImage,
                                                                 const engine::MenuCallback& callback)
{
    return shell::autoreleased<MenuItemImageRetainActivate>([&](MenuItemImageRetainActivate& o) { return o.initWithNormalImage(normalImage, selectedImage, std::string(), callback); });
}

void MenuItemImageRetainActivate::activate()
{
    // Without this reference, a callback that removes the item could destroy it while the base's
    // activate is still running.
    retain();
    engine::MenuItemImage::activate();
    // This may destroy the item, so nothing may touch a member after it.
    release();
}
