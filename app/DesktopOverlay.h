#pragma once

#include "engine/base/Geometry.h"
#include "engine/menu/MenuItem.h"
#include "engine/scene/Layer.h"

#include <string>

namespace engine {
class LabelTTF;
class LayerColor;
class Menu;
} // namespace engine

namespace app {

// A modal screen the desktop draws in the game window for what a phone's
// own system would show (dialogs, the publisher's terms): a dimmed
// backdrop and a centred panel. While it is on the stage it takes every
// touch before anything else (its buttons first) and every key.
class DesktopOverlay : public engine::Layer {
public:
    // Above anything the game puts on a scene.
    static constexpr int Z_ORDER = 1'000'000;
    static constexpr const char* FONT = "Helvetica";

    bool initWithPanel(const engine::Size& panelSize);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Adds the overlay to the running scene; false when there is none.
    bool present();
    // Hides it and lets go of the keys and touches now; it leaves the stage
    // at the next frame (it may be inside its own button's callback).
    void dismiss();
    bool isDismissed() const { return dismissed_; }

    engine::LayerColor* getPanel() const { return panel_; }
    engine::Menu* getMenu() const { return menu_; }

protected:
    // A label centred at `y` (panel coordinates) and wrapped to the panel.
    engine::LabelTTF* addText(const std::string& text, float size, float y, const engine::Color3B& colour);
    // A filled button with a caption, centred at `centre` (panel coordinates).
    engine::MenuItem* addButton(const std::string& caption, const engine::Point& centre, const engine::MenuCallback& callback);
    static void setButtonColour(engine::MenuItem* button, const engine::Color3B& colour);

    static const engine::Color3B BUTTON_COLOUR;
    static const engine::Color3B BUTTON_PRESSED_COLOUR;

private:
    engine::LayerColor* panel_ = nullptr; // children
    engine::Menu* menu_ = nullptr;
    bool dismissed_ = false;
};

} // namespace app
