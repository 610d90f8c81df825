/*
 * Wraps a label node in a menu item that zooms while pressed and changes colour while disabled.
 * The item's content size follows the label's drawn size, so setLabel and setString both measure
 * it again. The scale and colour to return to are saved on entering a state and put back on
 * leaving it.
 */
#include "engine/menu/MenuItemLabel.h"

#include "engine/render/LabelBMFont.h"
#include "engine/render/LabelTTF.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label)
{
    return create(label, MenuCallback());
}

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback)
{
    return createWith<MenuItemLabel, Node*, const MenuCallback&>(&MenuItemLabel::initWithLabel, label, callback);
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback)
{
    if (!label || !initWithCallback(callback)) {
        return false;
    }
    originalScale_ = 1.0f;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    // A label can be replaced but not taken away: null leaves the current one in place.
    if (!label || label == label_) {
        return;
    }
    if (label_) {
        removeChild(label_, true);
    }
    label_ = label;
    label_->setAnchorPoint({0, 0});
    label_->setPosition({0, 0});
    colourBackup_ = label_->getColor();
    addChild(label_);
    setContentSize(labelSize());
}

// The label as drawn: a label drawn scaled (sharp text on large screens)
// still fills its item, so the item centres on its text.
Size MenuItemLabel::labelSize() const
{
    // A label of 80 by 20 drawn at scale 0.5 gives an item of 40 by 10.
    const Size size = label_->getContentSize();
    return {size.width * label_->getScaleX(), size.height * label_->getScaleY()};
}

void MenuItemLabel::setString(const std::string& text)
{
    if (auto* ttf = dynamic_cast<LabelTTF*>(label_)) {
        ttf->setString(text);
    } else if (auto* bm = dynamic_cast<LabelBMFont*>(label_)) {
        bm->setString(text);
    }
    if (label_) {
        setContentSize(labelSize());
    }
}

void MenuItemLabel::selected()
{
    if (!enabled_) {
        return;
    }
    // The scale is saved only on the first call of a press. Saving it again while zoomed would
    // compound the zoom, from 1.2 to 1.44, and lose the original.
    if (!isSelected()) {
        originalScale_ = getScale();
    }
    MenuItem::selected();
    setScale(originalScale_ * kSelectedZoom);
}

void MenuItemLabel::unselected()
{
    if (!enabled_) {
        return;
    }
    if (isSelected()) {
        setScale(originalScale_);
    }
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Only a real change touches the colours; disabling twice would otherwise save the disabled
    // colour as the one to restore. The base call comes last because this test needs the old
    // enabled_.
    if (enabled_ != enabled && label_) {
        if (!enabled) {
            colourBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colourBackup_);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine
