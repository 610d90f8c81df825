#include "engine/backends/sdl/SdlImageCodec.h"

#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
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

// SDL shares one format object per pixel format among its surfaces. Made
// first when the codec is (on the main thread, before any worker), it
// tells an RGBA surface by its pointer alone: on a worker, reading the
// object another worker's surface made would race as far as a thread
// checker can see, since SDL guards its list of formats with its own lock.
const SDL_PixelFormat* rgbaFormat()
{
    static const SDL_PixelFormat* const format = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    return format;
}

} // namespace

SdlImageCodec::SdlImageCodec() : owner_(std::this_thread::get_id())
{
    IMG_Init(IMG_INIT_PNG);
    rgbaFormat();
}

SdlImageCodec::~SdlImageCodec()
{
    IMG_Quit();
}

bool SdlImageCodec::copySurface(SDL_Surface* surface, Image& image)
{
    DecodedPixels pixels;
    return copySurface(surface, pixels) && image.initWithPixels(std::move(pixels));
}

bool SdlImageCodec::copySurface(SDL_Surface* surface, DecodedPixels& out)
{
    // Checked before converting, so an oversized file costs no copy.
    if (!surface || surface->w > Image::kMaxDimension || surface->h > Image::kMaxDimension) {
        return false;
    }
    // A picture already in RGBA (most of our art) is copied as it is.
    const SDL_PixelFormat* rgbaKind = rgbaFormat();
    SDL_Surface* rgba = rgbaKind && surface->format == rgbaKind
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        return false;
    }
    if (SDL_MUSTLOCK(rgba)) {
        SDL_LockSurface(rgba);
    }
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const auto row = static_cast<std::size_t>(rgba->w) * 4;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(row * static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * row, src + static_cast<std::size_t>(y) * rgba->pitch,
                    row);
    }
    if (SDL_MUSTLOCK(rgba)) {
        SDL_UnlockSurface(rgba);
    }
    if (rgba != surface) {
        SDL_FreeSurface(rgba);
    }
    return true;
}

bool SdlImageCodec::load(const std::string& path, Image& image)
{
    DecodedPixels pixels;
    return decode(path, pixels) && image.initWithPixels(std::move(pixels));
}

bool SdlImageCodec::decode(const std::string& path, DecodedPixels& out)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    bool ok = loaded && copySurface(loaded, out);
    if (loaded) {
        SDL_FreeSurface(loaded);
    }
    if (std::this_thread::get_id() != owner_) {
        // SDL keeps an error text per thread, and frees a thread's only
        // when SDL made the thread: a decoding worker's is freed here.
        SDL_TLSCleanup();
    }
    return ok;
}

bool SdlImageCodec::readSize(const std::string& path, int& width, int& height)
{
    return readPngSize(path, width, height);
}

bool SdlImageCodec::readPngSize(const std::string& path, int& width, int& height)
{
    // The signature, the header chunk first, and every chunk after it
    // inside the file up to the end chunk: a file cut short or not a PNG is
    // found here, without inflating a byte of it.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    auto bigEndian = [](const unsigned char* p) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    bool whole = false;
    unsigned char head[8 + 8 + 13];
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
    }
    if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0 && std::fread(head, 1, sizeof head, file) == sizeof head &&
        std::memcmp(head, kSignature, 8) == 0 && bigEndian(head + 8) == 13 && std::memcmp(head + 12, "IHDR", 4) == 0) {
        const std::uint32_t w = bigEndian(head + 16);
        const std::uint32_t h = bigEndian(head + 20);
        long at = 8 + 8 + 13 + 4; // past the header's CRC
        bool sawData = false;
        while (w > 0 && h > 0 && w <= Image::kMaxDimension && h <= Image::kMaxDimension && at + 8 <= size) {
            unsigned char chunk[8];
            if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file) != 8) {
                break;
            }
            const std::uint32_t length = bigEndian(chunk);
            if (length > 0x7fffffffu || at + 12 + static_cast<long>(length) > size) {
                break;
            }
            if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
                sawData = true;
            }
            if (std::memcmp(chunk + 4, "IEND", 4) == 0) {
                whole = sawData && length == 0;
                break;
            }
            at += 12 + static_cast<long>(length);
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
    std::fclose(file);
    return whole;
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
