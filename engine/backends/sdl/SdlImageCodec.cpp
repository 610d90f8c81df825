#include "engine/backends/sdl/SdlImageCodec.h"

#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {

// An SDL stream that appends what is written to a byte vector: the picture
// is encoded in memory first, then written whole or not at all.
SDL_RWops* appendingStream(std::vector<char>& bytes)
{
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        return nullptr;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<char>*>(self->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // Only asked where the end is; the encoder writes straight through.
        auto* out = static_cast<std::vector<char>*>(self->hidden.unknown.data1);
        return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? static_cast<Sint64>(out->size()) : -1;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<char>*>(self->hidden.unknown.data1);
        const char* from = static_cast<const char*>(data);
        out->insert(out->end(), from, from + size * count);
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

} // namespace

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
    std::vector<char> png;
    SDL_RWops* stream = appendingStream(png);
    const bool encoded = stream && IMG_SavePNG_RW(surface, stream, 1) == 0;
    SDL_FreeSurface(surface);
    // A picture cut short by a full disk is worse than none: it looks written.
    return encoded && FileUtils::writeFileAtomically(path, png.data(), png.size());
}

} // namespace engine
