/*
 * Builds the splash scene and keeps the one finished callback in a static pointer that the layer
 * reads on entering. Storing a callback replaces the previous one for all splash scenes.
 */
#include "shell/SplashScreenScene.h"

#include "engine/actions/Action.h"
#include "shell/SplashScreenLayer.h"

namespace {

engine::FiniteTimeAction*& finishedCallback()
{
    static engine::FiniteTimeAction* callback = nullptr;
    return callback;
}

} // namespace

engine::FiniteTimeAction* SplashScreenScene::getFinishedCallback()
{
    return finishedCallback();
}

void SplashScreenScene::setFinishedCallback(engine::FiniteTimeAction* callback)
{
    // Retain comes before release, so storing the callback already held cannot free it in between.
    // Null just clears the slot.
    if (callback) {
        callback->retain();
    }
    if (finishedCallback()) {
        finishedCallback()->release();
    }
    finishedCallback() = callback;
}

SplashScreenScene* SplashScreenScene::sceneWithSplashes(const std::vector<std::string>& images,
                                                        const engine::Color4B& colour, engine::FiniteTimeAction* callback)
{
    // Stored before the layer exists, since its onEnter looks the callback up.
    setFinishedCallback(callback);
    auto* scene = new SplashScreenScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    if (SplashScreenLayer* layer = SplashScreenLayer::create(colour)) {
        for (const std::string& image : images) {
            layer->addSplashImage(image);
        }
        scene->addChild(layer);
    }
    return scene;
}
