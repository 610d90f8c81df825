/*
 * Builds a window, an SDL renderer on it and the engine's SdlRenderer around that, and takes them
 * down in reverse order. Each piece is stored in a partly built SdlWindow as soon as it exists, so
 * an early return from create lets the destructor free just what was made.
 */
#include "engine/backends/sdl/SdlWindow.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::create(const Options& options, std::string* error)
{
    // The message is put together before the partly built window is destroyed, so SDL's error text
    // still belongs to the failed call.
    auto fail = [error](const char* what) {
        if (error) {
            *error = std::string(what) + ": " + SDL_GetError();
        }
        return nullptr;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("cannot start SDL video");
    }
    // On a high-density display the drawable can have more pixels than the window has coordinates:
    // a 360x640 window at scale 2 draws 720x1280. That is why there are two size getters.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int w = options.width > 0 ? options.width : 360;
    int h = options.height > 0 ? options.height : 640;

    std::unique_ptr<SdlWindow> out(new SdlWindow());
    out->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!out->window_) {
        return fail("cannot open a window");
    }
    out->sdlRenderer_ = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!out->sdlRenderer_) {
        // No GPU (a virtual display, say): the software renderer still works.
        out->sdlRenderer_ = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!out->sdlRenderer_) {
        return fail("cannot create a renderer");
    }
    out->renderer_ = std::make_unique<SdlRenderer>(out->sdlRenderer_);
    return out;
}

SdlWindow::~SdlWindow()
{
    // Textures must go before the renderer that made them.
    renderer_.reset();
    // Null when create failed before this piece was made.
    if (sdlRenderer_) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

std::uint32_t SdlWindow::getWindowId() const
{
    return SDL_GetWindowID(window_);
}

Size SdlWindow::getWindowSize() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size SdlWindow::getPixelSize() const
{
    return renderer_->getOutputSize();
}

} // namespace engine
