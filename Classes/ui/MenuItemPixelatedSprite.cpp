/*
 * Builds a menu button from image files by turning each name into a PixelatedSprite. The factories
 * lead to initWithNormalImage, which makes the sprites and leaves the rest to the base's
 * initWithNormalSprite.
 */
#include "ui/MenuItemPixelatedSprite.h"

#include "ui/Autoreleased.h"

#include "ui/PixelatedSprite.h"

namespace {
// Maps an empty name to a null node instead of trying to load a file. With the three-argument
// create, for example, the disabled name is empty, so the third node is null.
engine::Node* pixelatedSpriteOf(const std::string& file)
{
    return file.empty() ? nullptr : PixelatedSprite::create(file);
}
} // namespace

MenuItemPixelatedSprite* MenuItemPixelatedSprite::create(const std::string& normalImage,
                                                         const std::string& selectedImage,
                                                         const engine::MenuCallback& callback)
{
    return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemPixelatedSprite* MenuItemPixelatedSprite::create(const std::string& normalImage,
                                                         const std::string& selectedImage,
                                                         const std::string& disabledImage,
                                                         const engine::MenuCallback& callback)
{
    return shell::autoreleased<MenuItemPixelatedSprite>([&](MenuItemPixelatedSprite& o) {
        return o.initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemPixelatedSprite::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                  const std::string& disabledImage,
                                                  const engine::MenuCallback& callback)
{
    // Being an override, this replaces the base's handling of image names, and a subclass that
    // calls it gets PixelatedSprites too.
    return initWithNormalSprite(pixelatedSpriteOf(normalImage), pixelatedSpriteOf(selectedImage),
                                pixelatedSpriteOf(disabledImage), callback);
}
