#pragma once

#include "engine/menu/MenuItem.h"

#include <initializer_list>
#include <vector>

namespace engine {

// A menu item that cycles through sub-items (on/off, a choice of several).
// Activation moves to the next sub-item first and then runs the callback,
// so the callback reads the new index.
class MenuItemToggle : public MenuItem {
public:
    ~MenuItemToggle() override;

    static MenuItemToggle* createWithCallback(const MenuCallback& callback, std::initializer_list<MenuItem*> items);
    static MenuItemToggle* createWithItems(const MenuCallback& callback, const std::vector<MenuItem*>& items);
    bool initWithItems(const MenuCallback& callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return subItems_; }
    // Out-of-range indexes are ignored.
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return selectedIndex_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    static constexpr int kCurrentItemTag = 0x0c0c5001;
    std::vector<MenuItem*> subItems_; // retained
    unsigned int selectedIndex_ = 0;
    MenuItem* shown_ = nullptr;
};

} // namespace engine
