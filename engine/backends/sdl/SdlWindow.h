#pragma once

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Geometry.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// The game's window and its renderer. Textures keep their own filter
// (nearest-neighbour for pixel art), set per texture as they are drawn.
class SdlWindow {
public:
    struct Options {
        int width = 360;
        int height = 640;
        std::string title = "Glimmerfolk";
        bool resizable = true;
        // For tests: a window that is never shown.
        bool hidden = false;
    };

    // Null, with the reason in `error`, when SDL cannot make the window.
    static std::unique_ptr<SdlWindow> create(const Options& options, std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* getSdlWindow() const { return window_; }
    SdlRenderer& getRenderer() const { return *renderer_; }
    std::uint32_t getWindowId() const;
    // In window coordinates (what mouse events use).
    Size getWindowSize() const;
    // In drawable pixels (the Director's frame size).
    Size getPixelSize() const;

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    struct SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

} // namespace engine
