/*
 * Holds a list of menu items and shows one at a time as its child, moving to the next on each
 * enabled activation. The list retains its items, since those not showing have no place among the
 * children. Pressing is passed on to the shown item, while enabling and disabling go to the whole
 * list.
 */
#include "engine/menu/MenuItemToggle.h"

namespace engine {

MenuItemToggle::~MenuItemToggle()
{
    // Balances the retain made for each entry in addSubItem.
    for (MenuItem* item : subItems_) {
        item->release();
    }
}

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback, std::initializer_list<MenuItem*> items)
{
    return createWithItems(callback, std::vector<MenuItem*>(items));
}

MenuItemToggle* MenuItemToggle::createWithItems(const MenuCallback& callback, const std::vector<MenuItem*>& items)
{
    auto* toggle = new MenuItemToggle();
    if (toggle->initWithItems(callback, items)) {
        toggle->autorelease();
        return toggle;
    }
    delete toggle;
    return nullptr;
}

bool MenuItemToggle::initWithItems(const MenuCallback& callback, const std::vector<MenuItem*>& items)
{
    if (!initWithCallback(callback)) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    // The largest unsigned value stands for no selection. With an empty list it stays, and
    // getSelectedItem then returns null through its range check.
    selectedIndex_ = static_cast<unsigned int>(-1);
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (item) {
        item->retain();
        subItems_.push_back(item);
        if (subItems_.size() == 1) {
            selectedIndex_ = static_cast<unsigned int>(-1);
            setSelectedIndex(0);
        }
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const
{
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index)
{
    // An index out of range is ignored, not clamped.
    if (index >= subItems_.size() || (index == selectedIndex_ && shown_)) {
        return;
    }
    selectedIndex_ = index;
    if (shown_) {
        // Removed without cleanup, as the item stays in the list and may be shown again.
        removeChild(shown_, false);
    }
    shown_ = subItems_[index];
    addChild(shown_, 0, kCurrentItemTag);
    Size size = shown_->getContentSize();
    setContentSize(size);
    shown_->setPosition({size.width / 2, size.height / 2});
}

void MenuItemToggle::activate()
{
    if (enabled_ && !subItems_.empty()) {
        // The step comes before the callback, which therefore sees the new selection. With three
        // items, index 2 goes to (2 + 1) % 3 = 0; with one item, the index stays 0.
        setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned int>(subItems_.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    // Items not showing are updated too, so whichever is shown next already has the right state.
    for (MenuItem* item : subItems_) {
        item->setEnabled(enabled);
    }
}

} // namespace engine
