#pragma once

#include "engine/render/TextRasterizer.h"

namespace engine {

// Fonts through SDL2_ttf. Needs no window and no SDL_Init, so headless runs
// and tests measure and draw text exactly as the desktop does.
class SdlTextRasterizer final : public TextRasterizer {
public:
    SdlTextRasterizer();
    // Fonts it opened must be closed first (TextRenderer sees to it).
    ~SdlTextRasterizer() override;
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    std::unique_ptr<Font> openFont(const std::string& path, int pixelSize, std::string& error) override;

private:
    bool started_ = false;
};

} // namespace engine
