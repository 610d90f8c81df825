#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Image;

// Pictures that SDL's software renderer would otherwise scale, tint or
// mirror on every draw, prepared once at the size and colour they are drawn
// with, so that each later draw is a plain blit. A large city shows the same
// few tinted tiles hundreds of times a frame and its sky scaled to the
// window; scaling and tinting per pixel is where a software frame's time went.
//
// A picture is prepared the second time it is asked for, in the same frame
// or the next: one drawn once (a fade that changes its alpha every frame)
// never costs a preparation. Prepared pictures not drawn for a while, or
// beyond the memory budget, are dropped oldest first.
class SdlQuadCache {
public:
    struct Key {
        const void* picture = nullptr; // the texture drawn from
        SDL_Rect source{};             // in its pixels
        int width = 0;                 // drawn size in pixels
        int height = 0;
        std::uint32_t rgba = 0xffffffffu; // the tint, alpha lowest
        bool flipX = false;
        bool flipY = false;
        bool linear = false; // smooth scaling rather than nearest

        bool operator==(const Key& other) const;
    };

    SdlQuadCache(SDL_Renderer* renderer, std::size_t byteBudget);
    ~SdlQuadCache();
    SdlQuadCache(const SdlQuadCache&) = delete;
    SdlQuadCache& operator=(const SdlQuadCache&) = delete;

    // The prepared texture for `key`, whose picture's pixels are `image`;
    // null while it is not worth preparing yet (or cannot be). `opaque`, when
    // given, says whether every prepared pixel is opaque, so that the draw
    // can copy rather than blend.
    SDL_Texture* find(const Key& key, const Image& image, bool* opaque = nullptr);
    // Drops what `picture` was prepared into (its texture is going away).
    void forget(const void* picture);
    // Called once a frame: ages the pictures and keeps to the budget.
    void beginFrame();

    std::size_t preparedCount() const { return prepared_.size(); }
    std::size_t preparedBytes() const { return bytes_; }

    // The pixels of `key`'s picture as it would be drawn, in RGBA32 (null
    // when SDL cannot make them). Public so tests can compare it with a draw.
    static SDL_Surface* preparePixels(const Key& key, const Image& image);

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        bool opaque = false;
    };

    void evict(std::unordered_map<Key, Entry, KeyHash>::iterator it);

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::unordered_map<Key, Entry, KeyHash> prepared_;
    std::unordered_set<Key, KeyHash> askedNow_;
    std::unordered_set<Key, KeyHash> askedBefore_;
};

} // namespace engine
