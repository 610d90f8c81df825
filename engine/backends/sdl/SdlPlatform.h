#pragma once

#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlWindow.h"

#include <memory>
#include <string>

namespace engine {

// The desktop platform: SDL, the window, the event pump and the frame loop.
// It hands the Director its renderer and frame size and keeps them right
// when the window changes size.
class SdlPlatform {
public:
    SdlPlatform() = default;
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Starts SDL and its image loader, opens the window and connects it to
    // the Director. False, with the reason in `error`, on failure.
    bool init(const SdlWindow::Options& options, std::string* error = nullptr);
    void shutdown();

    // Handles every pending event; false once the app should quit.
    bool pumpEvents();
    // Pumps events and steps the Director at its animation interval until a
    // quit event or Director::end. Returns the process exit status.
    int run();

    SdlWindow* getWindow() const { return window_.get(); }
    SdlInput& getInput() { return input_; }

private:
    void updateGeometry();

    std::unique_ptr<SdlWindow> window_;
    SdlInput input_;
    bool sdlStarted_ = false;
};

} // namespace engine
