#pragma once

#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
} // namespace engine

// The launch splash: a colour layer playing the logos in order. The finished
// callback is one for every splash scene; the last one stored wins.
class SplashScreenScene : public engine::Scene {
public:
    static SplashScreenScene* sceneWithSplashes(const std::vector<std::string>& images, const engine::Color4B& colour,
                                                engine::FiniteTimeAction* callback);
    // Retained while stored; null when none.
    static engine::FiniteTimeAction* getFinishedCallback();
    static void setFinishedCallback(engine::FiniteTimeAction* callback);

private:
    SplashScreenScene() = default;
};
