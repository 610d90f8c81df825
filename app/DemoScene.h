#pragma once

#include "engine/scene/Scene.h"
#include "ui/PopupUIBaseDelegate.h"

namespace engine {
class LabelTTF;
class Menu;
} // namespace engine

namespace app {

// The scene the desktop app shows until the game's own start-up takes over:
// a coloured backdrop, a few isometric tiles, a spinning glimmer, a title, a
// button that counts its taps and one that opens the widget showcase (a
// DemoPopup) over it.
class DemoScene : public engine::Scene, public PopupUIBaseDelegate {
public:
    static DemoScene* create();

    int getTapCount() const { return taps_; }

    static constexpr int kButtonTag = 10;
    static constexpr int kCounterTag = 11;
    static constexpr int kWidgetsTag = 12;
    static constexpr int kPopupTag = 13;

    void didClosePopupUI() override;

protected:
    bool init() override;

private:
    void onButton();
    void onWidgets();

    engine::LabelTTF* counter_ = nullptr; // a child; owned by the scene graph
    engine::Menu* menu_ = nullptr;        // a child
    int taps_ = 0;
};

} // namespace app
