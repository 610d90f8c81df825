#pragma once

#include "engine/menu/MenuItemImage.h"

#include <string>

// An image button that keeps itself alive while its callback runs, so the
// callback may take it out of its menu (the trade screen rebuilds its
// category buttons from inside their own callback).
class MenuItemImageRetainActivate : public engine::MenuItemImage {
public:
    static MenuItemImageRetainActivate* create();
    // No pictures.
    static MenuItemImageRetainActivate* create(const engine::MenuCallback& callback);
    template <typename T>
    static MenuItemImageRetainActivate* create(T* target, void (T::*selector)(engine::Ref*))
    {
        return create(engine::menuCallback(target, selector));
    }
    // No disabled picture.
    static MenuItemImageRetainActivate* create(const std::string& normalImage, const std::string& selectedImage,
                                               const engine::MenuCallback& callback);
    template <typename T>
    static MenuItemImageRetainActivate* create(const std::string& normalImage, const std::string& selectedImage,
                                               T* target, void (T::*selector)(engine::Ref*))
    {
        return create(normalImage, selectedImage, engine::menuCallback(target, selector));
    }

    void activate() override;
};
