#pragma once

#include "engine/menu/MenuItem.h"

namespace engine {

// A menu item of up to three images (any nodes): normal, selected and
// disabled. The one for the current state shows; without a selected image
// the normal one stays while pressed, and without a disabled image the
// normal one shows when disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback = MenuCallback());
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const MenuCallback& callback = MenuCallback());
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image, int tag);

    Node* normal_ = nullptr; // children
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace engine
