#pragma once

#include "engine/menu/MenuItemSprite.h"

#include <string>

namespace engine {

class SpriteFrame;

// A sprite menu item made from image files; an empty name gives no image
// for that state. A missing file shows the placeholder.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback = MenuCallback());
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback = MenuCallback());
    bool init() override;
    virtual bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

} // namespace engine
