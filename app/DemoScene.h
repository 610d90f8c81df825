#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class LabelTTF;
}

namespace app {

// The scene the desktop app shows until the game's own start-up takes over:
// a coloured backdrop, a few isometric tiles, a spinning glimmer, a title and
// a button that counts its taps.
class DemoScene : public engine::Scene {
public:
    static DemoScene* create();

    int getTapCount() const { return taps_; }

    static constexpr int kButtonTag = 10;
    static constexpr int kCounterTag = 11;

protected:
    bool init() override;

private:
    void onButton();

    engine::LabelTTF* counter_ = nullptr; // a child; owned by the scene graph
    int taps_ = 0;
};

} // namespace app
