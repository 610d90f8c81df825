#pragma once

#include "engine/menu/MenuItem.h"

#include <string>

namespace engine {

// A menu item showing a label (any node; a TTF or bitmap-font label
// usually). Pressing zooms it to 1.2 times its size; disabled it turns grey.
class MenuItemLabel : public MenuItem {
public:
    static constexpr float kSelectedZoom = 1.2f;

    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, const MenuCallback& callback);
    bool initWithLabel(Node* label, const MenuCallback& callback);

    Node* getLabel() const { return label_; }
    void setLabel(Node* label);
    // Sets the text when the label is a TTF or bitmap-font label.
    void setString(const std::string& text);

    void setDisabledColor(const Color3B& colour) { disabledColor_ = colour; }
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    Size labelSize() const;

    Node* label_ = nullptr; // a child
    Color3B colourBackup_ = Color3B::white();
    Color3B disabledColor_{126, 126, 126};
    float originalScale_ = 1.0f;
};

} // namespace engine
