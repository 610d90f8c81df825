#pragma once

#include "engine/render/ImageCodec.h"

#include <thread>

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
    // SDL2_image and the libraries under it decode separate files on
    // separate threads safely.
    bool decode(const std::string& path, DecodedPixels& out) override;
    // PNG files only: other formats are decoded at once.
    bool readSize(const std::string& path, int& width, int& height) override;
    bool savePng(const Image& image, const std::string& path) override;

    // Fills `image` with the surface's pixels converted to straight-alpha
    // RGBA; false when the surface is too large or cannot be converted.
    static bool copySurface(SDL_Surface* surface, Image& image);
    static bool copySurface(SDL_Surface* surface, DecodedPixels& out);
    // A PNG file's size from its header chunk, when the file holds its
    // chunks whole up to the end chunk.
    static bool readPngSize(const std::string& path, int& width, int& height);

private:
    std::thread::id owner_; // the thread the codec was made on

};

} // namespace engine
