#pragma once

#include "engine/scene/LayerColor.h"

#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
} // namespace engine

// The logos shown one after the other at launch: each fades in over 0.5 s,
// holds 2 s and fades out over 0.5 s, image i starting at 3 x i seconds; the
// scene's finished callback follows the last one.
class SplashScreenLayer : public engine::LayerColor {
public:
    static SplashScreenLayer* create(const engine::Color4B& colour);
    using engine::LayerColor::initWithColor;
    bool initWithColor(const engine::Color4B& colour);
    void addSplashImage(const std::string& name) { images_.push_back(name); }
    const std::vector<std::string>& getSplashImages() const { return images_; }

    void onEnter() override;

private:
    SplashScreenLayer() = default;
    std::vector<std::string> images_;
};
