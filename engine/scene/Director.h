#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/AffineTransform.h"
#include "engine/scene/Scheduler.h"

#include <vector>

namespace engine {

class Application;
class Renderer;
class Scene;

// The one director: the scene stack, the frame step, the design resolution
// and the input dispatchers.
//
// Scene changes asked for during a frame (run, replace, push, pop) take
// effect in the scene-change phase of the next `step`, so the caller's
// scene finishes its current work first. When the running scene changes
// without a transition the old one gets onExitTransitionDidStart, onExit
// and (unless pushed) cleanup, then the new one onEnter and
// onEnterTransitionDidFinish. Transitions: see TransitionScene.
//
// Design resolution: 320 x 480 points with the no-border fit: the design
// area is scaled by max(frameW / 320, frameH / 480) to fill the window and
// centred; what overflows is cropped. Visible size and origin describe the
// part of the design area that is on screen.
class Director {
public:
    enum class LifecycleEvent { Launched, DidEnterBackground, WillEnterForeground };

    static Director* getInstance();
    static Director* sharedDirector() { return getInstance(); }

    // --- Scenes -------------------------------------------------------------
    // The first scene (with scenes already on the stack: as replaceScene).
    void runWithScene(Scene* scene);
    // The running scene leaves and is cleaned up; a scene replaced before it
    // ever showed (or one covered on the stack) is cleaned up at once.
    void replaceScene(Scene* scene);
    // The running scene is kept below (it exits, without cleanup).
    void pushScene(Scene* scene);
    // Back to the scene below; popping the only scene ends the run (see end()).
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return runningScene_; }
    // Scenes on the stack, the running one last.
    std::size_t getSceneCount() const { return stack_.size(); }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    // Ends the run: at the next step every scene leaves and is cleaned up,
    // and isEnded() turns true so the main loop can quit.
    void end() { endRequested_ = true; }
    bool isEnded() const { return ended_; }
    // Drops every scene at once (each leaves and is cleaned up), all timers,
    // actions and input delegates, and restores the defaults. For the app's
    // shutdown and between tests.
    void purge();

    // --- Frame --------------------------------------------------------------
    // One frame: advance a virtual clock by dt; when not paused run the
    // scheduler and then the actions; run the main-thread queue (HTTP
    // completions, lifecycle events); apply a pending scene change; draw
    // through the renderer (if any); drain the autorelease pool.
    void step(double dt);
    std::uint64_t getTotalFrames() const { return frames_; }

    // Paused: no timers, no actions; drawing and the queue go on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : animationInterval_; }
    double getAnimationInterval() const { return animationInterval_; }

    // Not owned; null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    // --- Resolution ---------------------------------------------------------
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height);
    // The design size (320 x 480).
    Size getWinSize() const { return designSize_; }
    Size getWinSizeInPixels() const { return designSize_ * contentScaleFactor_; }
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Window pixels per design point.
    float getFrameScale() const;
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor > 0 ? factor : 1.0f; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // Window pixels (origin top left, y down) to design points (origin bottom left).
    Point windowToDesign(const Point& pixel) const;
    Point designToWindow(const Point& point) const;
    // View coordinates (design points, origin top left, y down) to design
    // points with the origin at the bottom left, and back.
    Point convertToGL(const Point& viewPoint) const { return {viewPoint.x, designSize_.height - viewPoint.y}; }
    Point convertToUI(const Point& point) const { return {point.x, designSize_.height - point.y}; }
    // Design points to window pixels, as handed to the renderer.
    AffineTransform designToPixelsTransform() const;

    // --- Services -----------------------------------------------------------
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }
    KeypadDispatcher& getKeypadDispatcher() { return keypadDispatcher_; }

    // --- Application lifecycle ----------------------------------------------
    // Not owned.
    void setApplication(Application* application) { application_ = application; }
    Application* getApplication() const { return application_; }
    // Safe from any thread: the event reaches the Application during the
    // next step, on the main thread.
    void sendLifecycleEvent(LifecycleEvent event);

    // Used by transitions when they finish; false when the transition was
    // replaced meanwhile and its incoming scene is not taking over.
    bool transitionFinished(Scene* incoming);

private:
    Director();
    void applyPendingScene();
    void setNextScene();
    void drawScene();
    void deliver(LifecycleEvent event);
    // What ending a run drops: every scene, timer, action and input
    // delegate, and the run's own state. The host's settings (renderer,
    // application, frame and design size, content scale) stay.
    void endRun();

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    KeypadDispatcher keypadDispatcher_;

    std::vector<Scene*> stack_;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = false;
    bool endRequested_ = false;
    bool ended_ = false;
    bool paused_ = false;
    double animationInterval_ = 1.0 / 60.0;
    std::uint64_t frames_ = 0;

    Renderer* renderer_ = nullptr;
    Color4B clearColor_{0, 0, 0, 255};
    Application* application_ = nullptr;

    Size frameSize_{320, 480};
    Size designSize_{320, 480};
    float contentScaleFactor_ = 1.0f;
};

} // namespace engine
