/*
 * Shows one of up to three child nodes according to whether the item is enabled and pressed. The
 * image setters go through replaceImage, which swaps the child and its slot, and state changes go
 * through the base class first. Both paths finish in updateImagesVisibility, which works out the
 * visible image afresh from the current state and slots.
 */
#include "engine/menu/MenuItemSprite.h"

namespace engine {

namespace {
constexpr int kNormalTag = 0x1;
constexpr int kSelectedTag = 0x2;
constexpr int kDisabledTag = 0x3;
} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback)
{
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback)
{
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback)
{
    // This sets the enabled and unselected state that the image setters below read when they
    // choose what to show.
    if (!initWithCallback(callback)) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag)
{
    // Without this return, an image set twice would be added again and then removed as the old
    // one.
    if (image == slot) {
        return;
    }
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint({0, 0});
    }
    if (slot) {
        removeChild(slot, true);
    }
    // slot refers to the member itself, so it must be updated before the visibility pass, which
    // reads the members. A null image simply empties the slot.
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    replaceImage(normal_, image, kNormalTag);
    // Only the normal image sets the item's size, and clearing it keeps the last size.
    if (normal_) {
        setContentSize(normal_->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    replaceImage(selectedImage_, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    replaceImage(disabled_, image, kDisabledTag);
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (enabled_ != enabled) {
        MenuItem::setEnabled(enabled);
        updateImagesVisibility();
    }
}

void MenuItemSprite::updateImagesVisibility()
{
    bool showNormal = true;
    bool showSelected = false;
    bool showDisabled = false;
    // Being disabled outranks being pressed: a selected item that is disabled shows its disabled
    // image, or the normal one if it has none.
    if (!enabled_) {
        if (disabled_) {
            showNormal = false;
            showDisabled = true;
        }
    } else if (isSelected() && selectedImage_) {
        showNormal = false;
        showSelected = true;
    }
    if (normal_) {
        normal_->setVisible(showNormal);
    }
    if (selectedImage_) {
        selectedImage_->setVisible(showSelected);
    }
    if (disabled_) {
        disabled_->setVisible(showDisabled);
    }
}

} // namespace engine
