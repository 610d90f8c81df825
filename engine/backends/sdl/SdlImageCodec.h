#pragma once

#include "engine/render/ImageCodec.h"

struct SDL_Surface;

namespace engine {

// Image files through SDL2_image: reads every format it reads, writes PNG.
// Needs no window and no SDL_Init, so headless runs and tests use it too.
class SdlImageCodec final : public ImageCodec {
public:
    SdlImageCodec();
    ~SdlImageCodec() override;
    SdlImageCodec(const SdlImageCodec&) = delete;
    SdlImageCodec& operator=(const SdlImageCodec&) = delete;

    bool load(const std::string& path, Image& image) override;
    bool savePng(const Image& image, const std::string& path) override;

    // Fills `image` with the surface's pixels converted to straight-alpha
    // RGBA; false when the surface is too large or cannot be converted.
    static bool copySurface(SDL_Surface* surface, Image& image);
};

} // namespace engine
