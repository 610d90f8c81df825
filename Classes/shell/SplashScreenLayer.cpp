/*
 * Plays the logos by giving each sprite its own timed sequence when the layer enters the scene.
 * Images must therefore be added, and the scene's callback stored, before onEnter.
 */
#include "shell/SplashScreenLayer.h"

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "shell/SplashScreenScene.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

SplashScreenLayer* SplashScreenLayer::create(const engine::Color4B& colour)
{
    auto* layer = new SplashScreenLayer();
    if (!layer->initWithColor(colour)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SplashScreenLayer::initWithColor(const engine::Color4B& colour)
{
    if (!LayerColor::initWithColor(colour)) {
        return false;
    }
    setTouchEnabled(false);
    return true;
}

void SplashScreenLayer::onEnter()
{
    LayerColor::onEnter();
    for (std::size_t i = 0; i < images_.size(); ++i) {
        engine::Sprite* logo = engine::Sprite::create(images_[i]);
        // An empty sprite stands in for a picture that cannot be loaded, so its sequence, and the
        // callback if it is the last, still runs.
        if (!logo) {
            logo = engine::Sprite::create();
        }
        logo->setPosition(Utilities::getCenterScreenPoint());
        logo->setOpacity(0);
        Utilities::setScaleAboveScreenHeight(logo, 900, 0.5f);
        addChild(logo);

        // Image 1 waits 3 s, is full at 3.5, starts fading at 5.5 and is gone at 6, just as image
        // 2 begins.
        std::vector<engine::FiniteTimeAction*> steps{
            engine::DelayTime::create(3.0f * static_cast<float>(i)), engine::FadeIn::create(0.5f),
            engine::DelayTime::create(2.0f), engine::FadeOut::create(0.5f)};
        // Compared by name, as the images are: a repeated last name ends
        // the splash at its first showing too.
        if (images_[i] == images_.back() && SplashScreenScene::getFinishedCallback()) {
            steps.push_back(SplashScreenScene::getFinishedCallback());
        }
        logo->runAction(engine::Sequence::create(steps));
    }
}
