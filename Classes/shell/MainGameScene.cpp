/*
 * Creates the city scene and manages its one counted reference to the city layer, from
 * setMainGameLayer until the destructor releases it.
 */
#include "shell/MainGameScene.h"

#include "shell/MainGameLayer.h"

MainGameScene* MainGameScene::create()
{
    auto* scene = new MainGameScene();
    if (!scene->init()) {
        // Not yet autoreleased, so a failed scene is deleted directly.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

MainGameScene::~MainGameScene()
{
    if (mainGameLayer_) {
        mainGameLayer_->release();
    }
}

void MainGameScene::setMainGameLayer(MainGameLayer* layer)
{
    if (layer == mainGameLayer_) {
        return;
    }
    if (layer) {
        layer->retain();
    }
    if (mainGameLayer_) {
        mainGameLayer_->release();
    }
    mainGameLayer_ = layer;
}
