#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Straight-alpha RGBA pixels, rows top to bottom, four bytes a pixel in the
// order r, g, b, a. Loading and saving go through SDL2_image, which needs no
// window, so headless runs read and write PNGs too.
class Image : public Ref {
public:
    static Image* createWithFile(const std::string& fullPath);
    static Image* createWithSize(int width, int height, Color4B fill = {0, 0, 0, 0});
    // Copies the surface's pixels, converting them to RGBA.
    static Image* createWithSurface(SDL_Surface* surface);

    bool initWithFile(const std::string& fullPath);
    bool initWithSize(int width, int height, Color4B fill);
    bool initWithSurface(SDL_Surface* surface);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<std::uint8_t>& getData() const { return pixels_; }
    std::uint8_t* data() { return pixels_.data(); }

    // Out-of-range reads give transparent black; out-of-range writes are dropped.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B colour);
    void fillRect(int x, int y, int width, int height, Color4B colour);
    // Draws `source` at (x, y) with source-over blending, clipped to this image.
    void blend(const Image& source, int x, int y);

    bool saveToPng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
