#include "engine/backends/sdl/SdlImageCodec.h"

#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

SdlImageCodec::SdlImageCodec()
{
    IMG_Init(IMG_INIT_PNG);
}

SdlImageCodec::~SdlImageCodec()
{
    IMG_Quit();
}

bool SdlImageCodec::copySurface(SDL_Surface* surface, Image& image)
{
    // Checked before converting, so an oversized file costs no copy.
    if (!surface || surface->w > Image::kMaxDimension || surface->h > Image::kMaxDimension) {
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        return false;
    }
    bool ok = image.initWithSize(rgba->w, rgba->h);
    if (ok) {
        if (SDL_MUSTLOCK(rgba)) {
            SDL_LockSurface(rgba);
        }
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
        const auto row = static_cast<std::size_t>(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image.data() + static_cast<std::size_t>(y) * row, src + static_cast<std::size_t>(y) * rgba->pitch,
                        row);
        }
        if (SDL_MUSTLOCK(rgba)) {
            SDL_UnlockSurface(rgba);
        }
    }
    SDL_FreeSurface(rgba);
    return ok;
}

bool SdlImageCodec::load(const std::string& path, Image& image)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        return false;
    }
    bool ok = copySurface(loaded, image);
    SDL_FreeSurface(loaded);
    return ok;
}

bool SdlImageCodec::savePng(const Image& image, const std::string& path)
{
    if (image.getWidth() == 0 || image.getHeight() == 0) {
        return false;
    }
    // SDL only reads the pixels here, though its signature takes them mutable.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.getData().data()), image.getWidth(),
                                           image.getHeight(), 32, image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
