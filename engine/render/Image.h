#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedPixels;

// Straight-alpha RGBA pixels, rows top to bottom, four bytes a pixel in the
// order r, g, b, a. Files are read and written through the installed
// ImageCodec, which needs no window, so headless runs read and write PNGs too.
class Image : public Ref {
public:
    // Larger pictures are refused rather than risking a huge allocation
    // (8192 x 8192 RGBA is 256 MB, far above any sheet we draw).
    static constexpr int kMaxDimension = 8192;

    static Image* createWithFile(const std::string& fullPath);
    static Image* createWithSize(int width, int height, Color4B fill = {0, 0, 0, 0});

    bool initWithFile(const std::string& fullPath);
    // Refuses sizes beyond kMaxDimension a side.
    bool initWithSize(int width, int height, Color4B fill = {0, 0, 0, 0});
    // Takes the pixels over; refuses them when their size is out of range or
    // does not match their bytes.
    bool initWithPixels(DecodedPixels&& pixels);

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
