#pragma once

#include "engine/menu/MenuItemImage.h"

#include <string>

// An image button whose pictures are pixel-sharp (`PixelatedSprite`s made
// from image files); an empty name gives no picture for that state. The
// buttons of the alert views.
class MenuItemPixelatedSprite : public engine::MenuItemImage {
public:
    // No disabled picture.
    static MenuItemPixelatedSprite* create(const std::string& normalImage, const std::string& selectedImage,
                                           const engine::MenuCallback& callback);
    static MenuItemPixelatedSprite* create(const std::string& normalImage, const std::string& selectedImage,
                                           const std::string& disabledImage, const engine::MenuCallback& callback);
    template <typename T>
    static MenuItemPixelatedSprite* create(const std::string& normalImage, const std::string& selectedImage,
                                           T* target, void (T::*selector)(engine::Ref*))
    {
        return create(normalImage, selectedImage, engine::menuCallback(target, selector));
    }

    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const engine::MenuCallback& callback) override;
};
