#pragma once

#include "engine/menu/MenuItemImage.h"

#include <string>

// An image button that answers the touch-down too: its press callback runs
// when a finger lands on it (or moves onto it), before the release decides
// whether the item's own callback runs. The building popup starts a hold
// effect with it and ends it in the release.
class MenuItemSpriteWithFeedback : public engine::MenuItemImage {
public:
    // No disabled picture.
    static MenuItemSpriteWithFeedback* create(const std::string& normalImage, const std::string& selectedImage,
                                              const engine::MenuCallback& callback);
    static MenuItemSpriteWithFeedback* create(const std::string& normalImage, const std::string& selectedImage,
                                              const std::string& disabledImage,
                                              const engine::MenuCallback& callback);
    template <typename T>
    static MenuItemSpriteWithFeedback* create(const std::string& normalImage, const std::string& selectedImage,
                                              T* target, void (T::*selector)(engine::Ref*))
    {
        return create(normalImage, selectedImage, engine::menuCallback(target, selector));
    }

    // The press callback, called with the item; an empty one clears it.
    void updateTouchBeginTarget(const engine::MenuCallback& callback) { pressCallback_ = callback; }
    template <typename T>
    void updateTouchBeginTarget(T* target, void (T::*selector)(engine::Ref*))
    {
        updateTouchBeginTarget(engine::menuCallback(target, selector));
    }
    bool hasTouchBeginTarget() const { return static_cast<bool>(pressCallback_); }

    void selected() override;

private:
    engine::MenuCallback pressCallback_;
};
