/*
 * Starts and stops SDL, and runs the main loop. beginWindow or beginOffscreen starts SDL, makes a
 * renderer and lends it to the Director; run then feeds events to input_ and steps the Director
 * until either asks to stop. The platform owns the renderer, so end takes it back from the
 * Director before destroying it. Beginning again first ends what was running.
 */
#include "engine/backends/sdl/SdlPlatform.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
// A frame longer than this (a breakpoint, a suspended laptop) counts as this
// long, so timers don't leap ahead.
constexpr double kMaxFrameSeconds = 0.25;

// Reads SDL's latest error text, so it must be called before another SDL call can replace it. A
// null `error` means the caller wants no message.
void setError(std::string* error, const std::string& what)
{
    if (error) {
        *error = what + ": " + SDL_GetError();
    }
}
} // namespace

SdlPlatform::~SdlPlatform()
{
    end();
}

bool SdlPlatform::startSdl(std::uint32_t subsystems, std::string* error)
{
    end();
    if (SDL_Init(subsystems) != 0) {
        setError(error, "cannot start SDL");
        return false;
    }
    // Set only after SDL_Init succeeds, so end never quits subsystems that were not started here.
    sdlStarted_ = true;
    subsystems_ = subsystems;
    return true;
}

bool SdlPlatform::beginWindow(const SdlWindow::Options& options, std::string* error)
{
    if (!startSdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER, error)) {
        return false;
    }
    // Mouse events from touches are left out: finger events carry them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    window_ = SdlWindow::create(options, error);
    if (!window_) {
        end();
        return false;
    }
    Director::getInstance()->setRenderer(&window_->getRenderer());
    updateGeometry();
    return true;
}

bool SdlPlatform::beginOffscreen(int widthPixels, int heightPixels, std::string* error)
{
    // No subsystem is asked for, so off-screen drawing does not start SDL's video.
    if (!startSdl(0, error)) {
        return false;
    }
    offscreen_ = SdlRenderer::createOffscreen(widthPixels, heightPixels);
    if (!offscreen_) {
        setError(error, "cannot make an off-screen picture");
        end();
        return false;
    }
    Director* director = Director::getInstance();
    director->setRenderer(offscreen_.get());
    director->setFrameSize(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
    return true;
}

void SdlPlatform::end()
{
    Director* director = Director::getInstance();
    // The Director may have been given another renderer since; only our own is taken away.
    if (SdlRenderer* renderer = getRenderer(); renderer && director->getRenderer() == renderer) {
        director->setRenderer(nullptr);
    }
    window_.reset();
    offscreen_.reset();
    // The flag makes end harmless to repeat: a failed begin calls it, and the destructor calls it
    // again.
    if (sdlStarted_) {
        SDL_QuitSubSystem(subsystems_);
        // The audio backend keeps its own subsystem; SDL goes with the last user.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
        sdlStarted_ = false;
        subsystems_ = 0;
    }
}

SdlRenderer* SdlPlatform::getRenderer() const
{
    return window_ ? &window_->getRenderer() : offscreen_.get();
}

// Needs window_ to be set. An empty drawable size is not passed on, so the Director keeps its last
// frame size.
void SdlPlatform::updateGeometry()
{
    Size pixels = window_->getPixelSize();
    input_.setWindowGeometry(window_->getWindowSize(), pixels);
    if (pixels.width > 0 && pixels.height > 0) {
        Director::getInstance()->setFrameSize(pixels.width, pixels.height);
    }
}

bool SdlPlatform::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && window_ && event.window.windowID == window_->getWindowId() &&
            (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // Done before the event is handled, so mouse and finger events later in the queue are
            // converted with the new size.
            updateGeometry();
        }
        input_.handleEvent(event);
    }
    return !input_.quitRequested();
}

int SdlPlatform::run()
{
    Director* director = Director::getInstance();
    Clock& clock = Clock::instance();
    double last = clock.monotonic();
    while (pumpEvents() && !director->isEnded()) {
        double now = clock.monotonic();
        // The lower bound keeps a negative step from reaching the Director.
        double dt = std::clamp(now - last, 0.0, kMaxFrameSeconds);
        last = now;
        director->step(dt);
        double spent = clock.monotonic() - now;
        double wait = director->getAnimationInterval() - spent;
        // With an interval of 1/60 s and 5 ms spent, wait is about 0.0117 and the delay is cut to
        // 11 ms. A millisecond or less is not slept. The sleep is counted in the next dt, as
        // `last` is the start of this step.
        if (wait > 0.001) {
            SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    return 0;
}

} // namespace engine
