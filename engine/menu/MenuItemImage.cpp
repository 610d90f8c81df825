/*
 * Makes sprite menu items out of image files or sprite frames. The create overloads all end in the
 * one taking three names, whose init turns them into sprites and hands these to MenuItemSprite,
 * which looks after sizes and visibility. The frame setters wrap a frame in a new sprite and use
 * the same base setters.
 */
#include "engine/menu/MenuItemImage.h"

#include "engine/render/Sprite.h"

namespace engine {

namespace {
Node* spriteOf(const std::string& file)
{
    // Null is how the base class is told that a state has no image.
    return file.empty() ? nullptr : Sprite::create(file);
}
} // namespace

MenuItemImage* MenuItemImage::create()
{
    return create(std::string(), std::string(), std::string(), MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback)
{
    return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback)
{
    auto* item = new MenuItemImage();
    if (item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback)) {
        // Only an item whose init succeeded reaches the autorelease pool; a failed one is deleted
        // directly below.
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::init()
{
    return initWithNormalImage(std::string(), std::string(), std::string(), MenuCallback());
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const MenuCallback& callback)
{
    return initWithNormalSprite(spriteOf(normalImage), spriteOf(selectedImage), spriteOf(disabledImage), callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame)
{
    // Besides swapping the sprite, this resizes the item to the new one; the selected and disabled
    // setters leave the size alone.
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

} // namespace engine
