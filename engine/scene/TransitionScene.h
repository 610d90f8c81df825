#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class LayerColor;

// A scene that shows the change from the running scene (outgoing) to a new
// one (incoming) over a duration, then hands over to the incoming scene.
// Use it in place of the scene: replaceScene(TransitionFade::create(1, next)).
//
// Order of the lifecycle calls:
//   at the start: outgoing onExitTransitionDidStart, then incoming onEnter;
//   at the end:   outgoing onExit (and cleanup, unless the transition was
//                 pushed), then incoming onEnterTransitionDidFinish.
// Touches are off while it runs. Both scenes keep their timers and actions
// running during the transition.
class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* incoming);
    ~TransitionScene() override;

    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }

    // Called by the Director when the transition becomes the running scene.
    void prepare(Scene* outgoing, bool cleanupOutgoing);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer& renderer) override;

protected:
    // Progress 0..1 of the transition; subclasses show it.
    virtual void progress(float t) = 0;
    // Scenes are drawn by the transition, not as its children.
    void drawScene(Scene* scene, Renderer& renderer, float alpha);
    // Hands over to the incoming scene.
    void finish();

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;
    bool cleanupOut_ = true;
    bool finished_ = false;
    // Finished and taken over by the Director; a transition replaced while
    // it ran may still finish (it keeps running as the outgoing scene of the
    // next one), but its incoming scene then never takes over.
    bool handedOver_ = false;
};

// The outgoing scene fades into a colour over the first half, the incoming
// scene fades out of it over the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void draw(Renderer& renderer) override;

protected:
    void progress(float t) override;

private:
    Color3B color_;
    float t_ = 0;
};

// The incoming scene appears while the outgoing one fades away.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

    void draw(Renderer& renderer) override;

protected:
    void progress(float t) override { t_ = t; }

private:
    float t_ = 0;
};

} // namespace engine
