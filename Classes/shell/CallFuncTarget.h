#pragma once

#include "engine/base/Ref.h"

namespace engine {
class Integer;
} // namespace engine

// The target of the call actions the application delegate schedules.
class CallFuncTarget : public engine::Ref {
public:
    static CallFuncTarget* create();
    bool init() { return true; }

    void startLoading();
    // Replaces the running scene by a new loading screen (no transition),
    // or runs it as the first scene.
    void runStartLoadingLayerScene();
    // A rewarded ad's Zenium, granted as earned and announced.
    void redeemZenium(engine::Integer* amount);
};
