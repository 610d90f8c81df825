/*
 * Keeps ready-made SDL textures of picture parts at their drawn size, tint and mirroring. A draw
 * calls find, which returns a stored texture, or notes the key and returns null, or builds the
 * texture through preparePixels. The frame counter ties this together: find stamps entries with
 * it, and beginFrame advances it, shifts the asked-for sets and evicts. Eviction happens only in
 * beginFrame and forget, so a texture from find stays valid until one of them drops it.
 */
#include "engine/backends/sdl/SdlQuadCache.h"

#include "engine/render/Image.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Pictures idle this many frames (ten seconds at 60 a second) are dropped.
constexpr std::uint64_t kIdleFrames = 600;
// Pictures larger than this share of the budget are never prepared.
constexpr std::size_t kLargestShare = 4;

SDL_Surface* newSurface(int w, int h)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        // SDL gives new surfaces with alpha the blend mode. Copying with it would multiply colour
        // by alpha: 200 at alpha 128 would arrive as about 100. With no blending, pixels are
        // copied as they are.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    }
    return surface;
}

// Works in place on 32-bit pixels; the caller holds the surface lock. Whole pixels are swapped, so
// the channel order inside each one stays. With five rows, rows 0 and 4 and rows 1 and 3 change
// places and row 2 stays.
void mirror(SDL_Surface* surface, bool flipX, bool flipY)
{
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const int w = surface->w;
    const int h = surface->h;
    if (flipX) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            std::reverse(row, row + w);
        }
    }
    if (flipY) {
        std::vector<std::uint8_t> spare(static_cast<std::size_t>(surface->pitch));
        for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
            std::uint8_t* a = pixels + static_cast<std::ptrdiff_t>(top) * surface->pitch;
            std::uint8_t* b = pixels + static_cast<std::ptrdiff_t>(bottom) * surface->pitch;
            std::copy(a, a + surface->pitch, spare.data());
            std::copy(b, b + surface->pitch, a);
            std::copy(spare.begin(), spare.end(), b);
        }
    }
}

bool everyPixelOpaque(SDL_Surface* surface)
{
    if (SDL_LockSurface(surface) != 0) {
        // Answering false is the harmless choice: the picture is then blended, which is right for
        // opaque pixels too.
        return false;
    }
    const Uint32 alpha = surface->format->Amask;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & alpha) != alpha) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

} // namespace

bool SdlQuadCache::Key::operator==(const Key& other) const
{
    return picture == other.picture && source.x == other.source.x && source.y == other.source.y &&
           source.w == other.source.w && source.h == other.source.h && width == other.width &&
           height == other.height && rgba == other.rgba && flipX == other.flipX && flipY == other.flipY &&
           linear == other.linear;
}

std::size_t SdlQuadCache::KeyHash::operator()(const Key& key) const
{
    std::size_t h = std::hash<const void*>{}(key.picture);
    auto mix = [&h](std::uint64_t v) { h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    // The inner cast to 32 bits keeps a negative y from spreading its sign bits over the half that
    // holds x.
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.source.x)) << 32) |
        static_cast<std::uint32_t>(key.source.y));
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.source.w)) << 32) |
        static_cast<std::uint32_t>(key.source.h));
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.width)) << 32) |
        static_cast<std::uint32_t>(key.height));
    // The three flags fill the low bits under the shifted tint, so flipY with linear adds 6.
    mix((static_cast<std::uint64_t>(key.rgba) << 3) | (key.flipX ? 1u : 0u) | (key.flipY ? 2u : 0u) |
        (key.linear ? 4u : 0u));
    return h;
}

SdlQuadCache::SdlQuadCache(SDL_Renderer* renderer, std::size_t byteBudget) : renderer_(renderer), budget_(byteBudget)
{
}

SdlQuadCache::~SdlQuadCache()
{
    // Must run while the renderer exists, since SDL_DestroyRenderer frees its textures itself.
    // SdlRenderer resets the cache before destroying its renderer for this reason.
    for (auto& [key, entry] : prepared_) {
        SDL_DestroyTexture(entry.texture);
    }
}

SDL_Surface* SdlQuadCache::preparePixels(const Key& key, const Image& image)
{
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    // SDL clips a plain blit at the picture's edge and still reports success, which would leave
    // part of the result empty, so rectangles reaching outside are refused here.
    if (key.width <= 0 || key.height <= 0 || key.source.w <= 0 || key.source.h <= 0 || key.source.x < 0 ||
        key.source.y < 0 || key.source.x + key.source.w > iw || key.source.y + key.source.h > ih) {
        return nullptr;
    }
    // Wraps the image's own memory without copying it. The blits only read from it, and freeing
    // this surface leaves the image's pixels alone.
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.getData().data()), iw, ih,
                                                            32, iw * 4, SDL_PIXELFORMAT_RGBA32);
    if (!whole) {
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
    SDL_Rect source = key.source;

    // The source rectangle at the drawn size, scaled the way SDL scales a draw.
    SDL_Surface* sized = newSurface(key.width, key.height);
    bool made = sized != nullptr;
    if (made && key.width == source.w && key.height == source.h) {
        made = SDL_BlitSurface(whole, &source, sized, nullptr) == 0;
    } else if (made && !key.linear) {
        made = SDL_BlitScaled(whole, &source, sized, nullptr) == 0;
    } else if (made) {
        // The part is cut out first, so smoothing at its borders cannot mix in neighbouring texels
        // of a sheet.
        SDL_Surface* cut = newSurface(source.w, source.h);
        made = cut && SDL_BlitSurface(whole, &source, cut, nullptr) == 0 &&
               SDL_SoftStretchLinear(cut, nullptr, sized, nullptr) == 0;
        SDL_FreeSurface(cut);
    }
    SDL_FreeSurface(whole);

    // The tint, with the same arithmetic as a tinted draw.
    if (made && key.rgba != 0xffffffffu) {
        // A tint of 0xff804020 multiplies by red 255, green 128, blue 64 and alpha 32. If this
        // surface cannot be made, sized becomes null and the shared failure exit below still
        // works, as SDL_FreeSurface accepts null.
        SDL_Surface* tinted = newSurface(key.width, key.height);
        SDL_SetSurfaceColorMod(sized, static_cast<Uint8>(key.rgba >> 24), static_cast<Uint8>(key.rgba >> 16),
                               static_cast<Uint8>(key.rgba >> 8));
        SDL_SetSurfaceAlphaMod(sized, static_cast<Uint8>(key.rgba));
        made = tinted && SDL_BlitSurface(sized, nullptr, tinted, nullptr) == 0;
        SDL_FreeSurface(sized);
        sized = tinted;
    }
    if (made && (key.flipX || key.flipY)) {
        made = SDL_LockSurface(sized) == 0;
        if (made) {
            mirror(sized, key.flipX, key.flipY);
            SDL_UnlockSurface(sized);
        }
    }
    if (!made) {
        SDL_FreeSurface(sized);
        return nullptr;
    }
    return sized;
}

SDL_Texture* SdlQuadCache::find(const Key& key, const Image& image, bool* opaque)
{
    auto it = prepared_.find(key);
    if (it != prepared_.end()) {
        it->second.lastFrame = frame_;
        if (opaque) {
            *opaque = it->second.opaque;
        }
        return it->second.texture;
    }
    const std::size_t bytes = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height) * 4;
    // With SdlRenderer's budget of 32 MiB the limit is 8 MiB: 1920 by 1080 takes 8294400 bytes and
    // fits, 1920 by 1200 takes 9216000 and does not. On every null return, opaque is left
    // untouched.
    if (bytes > budget_ / kLargestShare) {
        return nullptr;
    }
    if (!askedBefore_.count(key) && !askedNow_.count(key)) {
        askedNow_.insert(key);
        return nullptr;
    }
    SDL_Surface* pixels = preparePixels(key, image);
    if (!pixels) {
        return nullptr;
    }
    const bool solid = everyPixelOpaque(pixels);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    SDL_FreeSurface(pixels);
    if (!texture) {
        return nullptr;
    }
    askedNow_.erase(key);
    askedBefore_.erase(key);
    prepared_.emplace(key, Entry{texture, bytes, frame_, solid});
    // The total may pass the budget until the next beginFrame; evicting here could destroy a
    // texture already used in this frame.
    bytes_ += bytes;
    if (opaque) {
        *opaque = solid;
    }
    return texture;
}

void SdlQuadCache::evict(std::unordered_map<Key, Entry, KeyHash>::iterator it)
{
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    prepared_.erase(it);
}

void SdlQuadCache::forget(const void* picture)
{
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        // Erasing from an unordered_map invalidates only the erased iterator, so the next one is
        // taken before evict.
        auto next = std::next(it);
        if (it->first.picture == picture) {
            evict(it);
        }
        it = next;
    }
    // Pictures are known by address alone, so a later texture at the same address would otherwise
    // inherit these requests.
    std::erase_if(askedNow_, [picture](const Key& key) { return key.picture == picture; });
    std::erase_if(askedBefore_, [picture](const Key& key) { return key.picture == picture; });
}

void SdlQuadCache::beginFrame()
{
    ++frame_;
    askedBefore_ = std::move(askedNow_);
    // A moved-from set has no guaranteed contents, so it is emptied explicitly.
    askedNow_.clear();
    if (frame_ % 60 == 0) {
        for (auto it = prepared_.begin(); it != prepared_.end();) {
            auto next = std::next(it);
            // Checked every 60 frames: an entry last drawn in frame 60 is idle for exactly 600 at
            // frame 660 and stays, then goes at 720.
            if (frame_ - it->second.lastFrame > kIdleFrames) {
                evict(it);
            }
            it = next;
        }
    }
    if (bytes_ <= budget_) {
        return;
    }
    // Keys are copied because evict erases the entries they come from. Entries last drawn in the
    // same frame go in no set order.
    std::vector<std::pair<std::uint64_t, Key>> byAge;
    byAge.reserve(prepared_.size());
    for (const auto& [key, entry] : prepared_) {
        byAge.emplace_back(entry.lastFrame, key);
    }
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [age, key] : byAge) {
        if (bytes_ <= budget_) {
            break;
        }
        evict(prepared_.find(key));
    }
}

} // namespace engine
