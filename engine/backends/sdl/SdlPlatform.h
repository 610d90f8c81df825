#pragma once

#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlWindow.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class SdlRenderer;

// The desktop platform: starting and stopping SDL, the window (or, for
// headless runs, an off-screen picture of the same size), the event pump
// and the frame loop. It hands the Director its renderer and frame size
// and keeps them right when the window changes size.
class SdlPlatform {
public:
    SdlPlatform() = default;
    // Ends what is still begun.
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Starts SDL's video and events, opens the window and connects it to
    // the Director. False, with the reason in `error`, on failure (nothing
    // is left begun).
    bool beginWindow(const SdlWindow::Options& options, std::string* error = nullptr);
    // Starts SDL without a display and connects the Director to SDL's
    // software renderer on an off-screen picture of the given pixel size,
    // which gives the same pictures as a window and screenshots of them.
    bool beginOffscreen(int widthPixels, int heightPixels, std::string* error = nullptr);
    // Disconnects the Director, closes the window or picture and stops what
    // begin started (SDL itself once nothing else of it is in use).
    void end();

    // Handles every pending event; false once the app should quit.
    bool pumpEvents();
    // Pumps events and steps the Director at its animation interval until a
    // quit event or Director::end. Returns the process exit status.
    int run();

    // The window, null when off-screen or not begun.
    SdlWindow* getWindow() const { return window_.get(); }
    // What the Director draws through; null when not begun.
    SdlRenderer* getRenderer() const;
    SdlInput& getInput() { return input_; }

private:
    bool startSdl(std::uint32_t subsystems, std::string* error);
    void updateGeometry();

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlRenderer> offscreen_;
    SdlInput input_;
    bool sdlStarted_ = false;
    std::uint32_t subsystems_ = 0;
};

} // namespace engine
