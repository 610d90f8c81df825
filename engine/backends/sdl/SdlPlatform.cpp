#include "engine/backends/sdl/SdlPlatform.h"

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

namespace {
// A frame longer than this (a breakpoint, a suspended laptop) counts as this
// long, so timers don't leap ahead.
constexpr double kMaxFrameSeconds = 0.25;
} // namespace

SdlPlatform::~SdlPlatform()
{
    shutdown();
}

bool SdlPlatform::init(const SdlWindow::Options& options, std::string* error)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (error) {
            *error = std::string("cannot start SDL: ") + SDL_GetError();
        }
        return false;
    }
    sdlStarted_ = true;
    IMG_Init(IMG_INIT_PNG);
    // Mouse events from touches are left out: finger events carry them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    window_ = SdlWindow::create(options, error);
    if (!window_) {
        return false;
    }
    Director::getInstance()->setRenderer(&window_->getRenderer());
    updateGeometry();
    return true;
}

void SdlPlatform::shutdown()
{
    if (window_) {
        if (Director::getInstance()->getRenderer() == &window_->getRenderer()) {
            Director::getInstance()->setRenderer(nullptr);
        }
        window_.reset();
    }
    if (sdlStarted_) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        sdlStarted_ = false;
    }
}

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
        double dt = std::clamp(now - last, 0.0, kMaxFrameSeconds);
        last = now;
        director->step(dt);
        double spent = clock.monotonic() - now;
        double wait = director->getAnimationInterval() - spent;
        if (wait > 0.001) {
            SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    return 0;
}

} // namespace engine
