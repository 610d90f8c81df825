#include "shell/MainGameScene.h"

#include "shell/MainGameLayer.h"

MainGameScene* MainGameScene::create()
{
    auto* scene = new MainGameScene();
    if (!scene->init()) {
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

void MainGameScene::setMainGameLayer(MainGameLayer* layer) { engine::assignRetained(mainGameLayer_, layer); }
