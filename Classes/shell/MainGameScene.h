#pragma once

#include "engine/scene/Scene.h"

class MainGameLayer;

// The scene of the city screen: it holds the one city layer.
class MainGameScene : public engine::Scene {
public:
    static MainGameScene* create();
    ~MainGameScene() override;

    MainGameLayer* getMainGameLayer() const { return mainGameLayer_; }
    // Retains the new layer and releases the old one.
    void setMainGameLayer(MainGameLayer* layer);

private:
    MainGameLayer* mainGameLayer_ = nullptr; // retained
};
