/*
 * Runs an optional press callback before the base's own selected handling. The factories set only
 * the release callback; the press callback starts empty and is installed separately.
 */
#include "ui/MenuItemSpriteWithFeedback.h"

#include "ui/Autoreleased.h"

MenuItemSpriteWithFeedback* MenuItemSpriteWithFeedback::create(const std::string& normalImage,
                                                               const std::string& selectedImage,
                                                               const engine::MenuCallback& callback)
{
    return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemSpriteWithFeedback* MenuItemSpriteWithFeedback::create(const std::string& normalImage,
                                                               const std::string& selectedImage,
                                                               const std::string& disabledImage,
                                                               const engine::MenuCallback& callback)
{
    return shell::autoreleased<MenuItemSpriteWithFeedback>([&](MenuItemSpriteWithFeedback& o) { return o.initWithNormalImage(normalImage, selectedImage, disabledImage, callback); });
}

void MenuItemSpriteWithFeedback::selected()
{
    // The press callback may take the item out of its menu or replace itself.
    retain();
    if (pressCallback_) {
        // The call goes through a copy because the callback may install or clear pressCallback_,
        // which would otherwise destroy the function object while it is running.
        engine::MenuCallback callback = pressCallback_;
        callback(this);
    }
    // Runs with or without a press callback, and relies on the reference taken above.
    engine::MenuItemImage::selected();
    // Must stay last, since it may free the item.
    release();
}
