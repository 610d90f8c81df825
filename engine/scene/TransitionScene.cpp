/*
 * Runs a timed change between two scenes that it retains until it is destroyed. prepare supplies
 * the outgoing scene and has to come before onEnter, which starts the incoming scene and the
 * per-frame update. update turns elapsed time into a 0..1 value that the fades store in progress
 * and read back in draw. finish asks the Director to take over, and onExit and cleanup use the
 * answer in handedOver_ to keep or shut down the incoming scene.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* incoming)
{
    if (!incoming || !Scene::init()) {
        return false;
    }
    // A negative duration becomes 0, which makes the first update finish the transition.
    duration_ = std::max(0.0f, duration);
    assignRetained(in_, incoming);
    return true;
}

TransitionScene::~TransitionScene()
{
    if (in_) {
        in_->release();
    }
    if (out_) {
        out_->release();
    }
}

void TransitionScene::prepare(Scene* outgoing, bool cleanupOutgoing)
{
    // When both scenes are the same, out_ stays null, so that scene is not exited and cleaned up
    // while it is also taking over.
    assignRetained(out_, outgoing == in_ ? nullptr : outgoing);
    cleanupOut_ = cleanupOutgoing;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher().setDispatchEvents(false);
    if (out_) {
        out_->onExitTransitionDidStart();
    }
    in_->onEnter();
    elapsed_ = 0;
    progress(0);
    scheduleUpdate();
}

void TransitionScene::update(float dt)
{
    if (finished_) {
        return;
    }
    elapsed_ += dt;
    // Same rounding allowance as the actions, so the end lands on the frame
    // where the duration is reached.
    bool done = duration_ <= 0 || elapsed_ + 1e-6 >= duration_;
    // The last step passes exactly 1, and a zero duration never reaches the division.
    progress(done ? 1.0f : static_cast<float>(elapsed_ / duration_));
    if (done) {
        finish();
    }
}

void TransitionScene::finish()
{
    if (finished_) {
        return;
    }
    // Set before the Director is called, so a repeated finish or a later update returns at once.
    finished_ = true;
    unscheduleUpdate();
    handedOver_ = Director::getInstance()->transitionFinished(in_);
}

void TransitionScene::onExit()
{
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher().setDispatchEvents(true);
    if (out_) {
        out_->onExit();
        if (cleanupOut_) {
            out_->cleanup();
        }
    }
    if (handedOver_) {
        in_->onEnterTransitionDidFinish();
    } else {
        // Replaced before it finished: the incoming scene never takes over.
        in_->onExitTransitionDidStart();
        in_->onExit();
    }
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    // After a handover the incoming scene lives on, so only one that never took over is cleaned up
    // here.
    if (!handedOver_) {
        in_->cleanup();
    }
}

void TransitionScene::drawScene(Scene* scene, Renderer& renderer, float alpha)
{
    if (!scene || alpha <= 0) {
        return;
    }
    renderer.pushAlpha(alpha);
    scene->visit(renderer);
    renderer.popAlpha();
}

void TransitionScene::draw(Renderer& renderer)
{
    drawScene(in_, renderer, 1.0f);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B::black());
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    color_ = color;
    return TransitionScene::initWithDuration(duration, scene);
}

void TransitionFade::progress(float t)
{
    t_ = t;
}

void TransitionFade::draw(Renderer& renderer)
{
    // First half: the outgoing scene under a rising veil; second half: the
    // incoming scene under a falling one.
    float veil;
    if (t_ < 0.5f) {
        drawScene(out_, renderer, 1.0f);
        veil = t_ * 2;
    } else {
        drawScene(in_, renderer, 1.0f);
        veil = (1.0f - t_) * 2;
    }
    // At t_ 0.25 or 0.75 the veil is 0.5 and alpha 128; at 0.5 it is 255, so the switch of scenes
    // is hidden.
    auto alpha = static_cast<unsigned char>(std::clamp(veil, 0.0f, 1.0f) * 255 + 0.5f);
    const Size size = getContentSize();
    renderer.drawSolidRect(Rect(0, 0, size.width, size.height), Color4B(color_, alpha));
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene)
{
    auto* t = new TransitionCrossFade();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

void TransitionCrossFade::draw(Renderer& renderer)
{
    drawScene(in_, renderer, 1.0f);
    // Drawn over the opaque incoming scene: at t_ 0.25 its alpha is 0.75, and at 1 drawScene skips
    // it.
    drawScene(out_, renderer, 1.0f - t_);
}

} // namespace engine
