/*
 * Keeps a stack of scenes and advances the game one frame at a time. The scene calls only edit
 * stack_ and set nextScene_; the hooks that bring one scene on and take the other off run later,
 * when step reaches setNextScene. Until then runningScene_ can differ from the top of the stack.
 * stack_, nextScene_ and runningScene_ each hold their own reference, and sendCleanupToScene_
 * carries the choice between cleaning and keeping the outgoing scene from the call to the switch.
 */
#include "engine/scene/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include <algorithm>

namespace engine {

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director() = default;

// --- Scenes -----------------------------------------------------------------

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    if (stack_.empty()) {
        pushScene(scene);
    } else {
        replaceScene(scene);
    }
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    sendCleanupToScene_ = true;
    // Retained before the old top is released, because the two may be the same scene.
    scene->retain();
    Scene* old = stack_.back();
    // A covered scene (popped to, or never shown) is off the stage already;
    // the running one is cleaned when it leaves in setNextScene.
    if (old != runningScene_ && old != scene) {
        old->cleanup();
    }
    old->release();
    stack_.back() = scene;
    assignRetained(nextScene_, scene);
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    // The covered scene stays in stack_ and will be shown again, so setNextScene must send it the
    // exit hooks without cleanup.
    sendCleanupToScene_ = false;
    scene->retain();
    stack_.push_back(scene);
    assignRetained(nextScene_, scene);
}

void Director::popScene()
{
    if (stack_.empty()) {
        return;
    }
    // The last scene stays on the stack here; endRun takes it down in the next step.
    if (stack_.size() == 1) {
        end();
        return;
    }
    Scene* popped = stack_.back();
    stack_.pop_back();
    if (popped != runningScene_) {
        popped->cleanup(); // pushed and popped before it was shown
    }
    // A popped scene that is running survives this release through the reference runningScene_
    // holds, so it can still exit in setNextScene.
    popped->release();
    sendCleanupToScene_ = true;
    assignRetained(nextScene_, stack_.back());
}

void Director::popToRootScene()
{
    // With stack A, B, C and C running, B is cleaned at once and A becomes the next scene. With
    // one scene or none nothing happens; unlike popScene, this never ends the run.
    if (stack_.size() <= 1) {
        return;
    }
    // Scenes between the root and the top already left the stage when they
    // were covered; they only need cleaning up. The top leaves in setNextScene.
    while (stack_.size() > 1) {
        Scene* scene = stack_.back();
        stack_.pop_back();
        if (scene != runningScene_ && scene != nextScene_) {
            scene->cleanup();
        }
        scene->release();
    }
    sendCleanupToScene_ = true;
    assignRetained(nextScene_, stack_.back());
}

bool Director::transitionFinished(Scene* incoming)
{
    if (!incoming || stack_.empty()) {
        return false;
    }
    auto* transition = dynamic_cast<TransitionScene*>(stack_.back());
    if (!transition || transition->getInScene() != incoming) {
        return false; // replaced meanwhile
    }
    // The incoming scene takes over the transition's slot, so the stack keeps its depth but needs
    // a reference of its own to the scene.
    incoming->retain();
    stack_.back()->release();
    stack_.back() = incoming;
    sendCleanupToScene_ = true;
    assignRetained(nextScene_, incoming);
    return true;
}

void Director::setNextScene()
{
    Scene* next = nextScene_;
    nextScene_ = nullptr; // our reference moves to runningScene_
    // Pushing B over the running A and popping it within one frame leaves A as the next scene. It
    // never left, so no hooks run and only the extra reference goes.
    if (next == runningScene_) {
        next->release();
        return;
    }
    // Going from A to B through transition T takes two switches. First T becomes the running scene
    // and is handed A; later B replaces T and skips the enter hooks, which it has already had.
    bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_) != nullptr;
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);

    Scene* old = runningScene_;
    if (nextTransition) {
        // The transition takes over the outgoing scene's exit.
        nextTransition->prepare(old, sendCleanupToScene_);
    } else if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (sendCleanupToScene_) {
            old->cleanup();
        }
    }
    // Set before the enter hooks, so code in them that asks for the running scene gets the new
    // one.
    runningScene_ = next;
    // A scene that a transition brought in has already entered.
    if (!(runningIsTransition && !nextTransition && old &&
          static_cast<TransitionScene*>(old)->getInScene() == next)) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    if (old) {
        // Autoreleased: the old scene may be what ran this frame's callbacks.
        old->autorelease();
    }
}

void Director::purge()
{
    endRun();
    renderer_ = nullptr;
    application_ = nullptr;
    frameSize_ = Size(320, 480);
    designSize_ = Size(320, 480);
    contentScaleFactor_ = 1.0f;
}

void Director::endRun()
{
    // Kept for the comparison in the loop below, after runningScene_ is cleared, so the running
    // scene is not cleaned twice.
    Scene* running = runningScene_;
    if (runningScene_) {
        if (runningScene_->isRunning()) {
            runningScene_->onExitTransitionDidStart();
            runningScene_->onExit();
        }
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    for (Scene* scene : stack_) {
        // Covered scenes already left the stage; they only need cleaning.
        if (scene != running) {
            scene->cleanup();
        }
        scene->release();
    }
    stack_.clear();
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    touchDispatcher_.cancelAllTouches();
    touchDispatcher_.removeAllDelegates();
    touchDispatcher_.setDispatchEvents(true);
    keypadDispatcher_.removeAllDelegates();
    scheduler_.unscheduleAll();
    scheduler_.setTimeScale(1.0f);
    actionManager_.removeAllActions();
    // purge can run outside step, so what the hooks above autoreleased is let go here instead of
    // waiting for a frame to end.
    AutoreleasePool::current().drain();

    // Reset after the hooks and the drain, so an end() or pause() called from one of them does not
    // leak into the next run.
    sendCleanupToScene_ = false;
    endRequested_ = false;
    ended_ = false;
    paused_ = false;
    animationInterval_ = 1.0 / 60.0;
    frames_ = 0;
    clearColor_ = Color4B(0, 0, 0, 255);
}

// --- Frame ------------------------------------------------------------------

void Director::step(double dt)
{
    // Written as a negation because every comparison with NaN is false; a test for dt < 0 would
    // let it through.
    if (!(dt >= 0)) {
        dt = 0; // negative or NaN: a clock hiccup, not time passing
    }
    Clock& clock = Clock::instance();
    if (clock.isVirtual()) {
        clock.advance(dt);
    }
    if (!paused_) {
        scheduler_.update(static_cast<float>(dt));
        actionManager_.update(static_cast<float>(dt));
    }
    // Timers, actions and queued work all come before the scene change, so a change they ask for
    // happens in this step. One asked for by an enter hook waits for the next step.
    MainThreadQueue::instance().runPending();
    if (endRequested_) {
        endRun();
        // Set after endRun, which clears the flag.
        ended_ = true;
    } else if (nextScene_) {
        setNextScene();
    }
    drawScene();
    ++frames_;
    AutoreleasePool::current().drain();
}

void Director::drawScene()
{
    if (!renderer_) {
        return;
    }
    Renderer::FrameInfo frame;
    frame.framePixels = frameSize_;
    frame.designToPixels = designToPixelsTransform();
    frame.clearColor = clearColor_;
    renderer_->beginFrame(frame);
    if (runningScene_) {
        runningScene_->visit(*renderer_);
    }
    renderer_->endFrame();
}

// --- Resolution -------------------------------------------------------------

void Director::setFrameSize(float widthPixels, float heightPixels)
{
    // Both sizes stay above zero, which getFrameScale and the visible size rely on when they
    // divide.
    if (widthPixels > 0 && heightPixels > 0) {
        frameSize_ = Size(widthPixels, heightPixels);
    }
}

void Director::setDesignResolutionSize(float width, float height)
{
    if (width > 0 && height > 0) {
        designSize_ = Size(width, height);
    }
}

float Director::getFrameScale() const
{
    // A 768 x 1024 window over 320 x 480 gives max(2.4, 2.13) = 2.4. The visible size is then 320
    // x 426.7 and the visible origin (0, 26.7).
    return std::max(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
}

Size Director::getVisibleSize() const
{
    float scale = getFrameScale();
    return Size(frameSize_.width / scale, frameSize_.height / scale);
}

Point Director::getVisibleOrigin() const
{
    Size visible = getVisibleSize();
    return Point((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
}

AffineTransform Director::designToPixelsTransform() const
{
    float scale = getFrameScale();
    float offsetX = (frameSize_.width - designSize_.width * scale) / 2;
    float offsetY = (frameSize_.height - designSize_.height * scale) / 2;
    AffineTransform t;
    t.a = scale;
    // Negative because design y goes up and window y goes down. For a 768 x 1024 window offsetY is
    // -64 and ty 1088, so design y 0 lands 64 pixels below the window's bottom edge and y 480
    // lands 64 above its top.
    t.d = -scale;
    t.tx = offsetX;
    t.ty = frameSize_.height - offsetY;
    return t;
}

Point Director::windowToDesign(const Point& pixel) const
{
    return designToPixelsTransform().inverse().apply(pixel);
}

Point Director::designToWindow(const Point& point) const
{
    return designToPixelsTransform().apply(point);
}

// --- Lifecycle --------------------------------------------------------------

void Director::sendLifecycleEvent(LifecycleEvent event)
{
    MainThreadQueue::instance().post([this, event] { deliver(event); });
}

void Director::deliver(LifecycleEvent event)
{
    if (event == LifecycleEvent::DidEnterBackground) {
        // A finger down when the app leaves will never be lifted.
        touchDispatcher_.cancelAllTouches();
    }
    // Tested only after the touches are cancelled, which has to happen without an application too.
    if (!application_) {
        return;
    }
    switch (event) {
    case LifecycleEvent::Launched:
        application_->applicationDidFinishLaunching();
        break;
    case LifecycleEvent::DidEnterBackground:
        application_->applicationDidEnterBackground();
        break;
    case LifecycleEvent::WillEnterForeground:
        application_->applicationWillEnterForeground();
        break;
    }
}

} // namespace engine
