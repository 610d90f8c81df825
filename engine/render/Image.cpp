/*
 * Holds an RGBA picture in one byte vector and edits it in place, passing file reads and writes to
 * the installed codec. The size and pixel init methods check their input before touching a member,
 * so a refused call leaves the previous picture as it was. Filling and blending go through
 * setPixel, whose bounds check guards the buffer.
 */
#include "engine/render/Image.h"

#include "engine/render/ImageCodec.h"

#include <algorithm>

namespace engine {

Image* Image::createWithFile(const std::string& fullPath)
{
    return createWith<Image, const std::string&>(&Image::initWithFile, fullPath);
}

Image* Image::createWithSize(int width, int height, Color4B fill)
{
    return createWith(&Image::initWithSize, width, height, fill);
}

bool Image::initWithFile(const std::string& fullPath)
{
    if (fullPath.empty()) {
        return false;
    }
    return ImageCodec::getInstance().load(fullPath, *this);
}

bool Image::initWithSize(int width, int height, Color4B fill)
{
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (fill == Color4B{0, 0, 0, 0}) {
        return true; // what decoders start from: no need to paint it
    }
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
    return true;
}

bool Image::initWithPixels(DecodedPixels&& pixels)
{
    const int w = pixels.width;
    const int h = pixels.height;
    // The byte count must match exactly, because pixels are later addressed from width and height
    // alone: 2 x 3 pixels need 24 bytes.
    if (w < 0 || h < 0 || w > kMaxDimension || h > kMaxDimension ||
        pixels.rgba.size() != static_cast<std::size_t>(w) * h * 4) {
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_ = std::move(pixels.rgba);
    return true;
}

Color4B Image::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {0, 0, 0, 0};
    }
    // Rows lie back to back: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 =
    // 92.
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void Image::fillRect(int x, int y, int width, int height, Color4B colour)
{
    // Clamping keeps the part that lies inside: x = -2 with width 5 paints columns 0 to 2.
    for (int yy = std::max(0, y); yy < std::min(height_, y + height); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(width_, x + width); ++xx) {
            setPixel(xx, yy, colour);
        }
    }
}

void Image::blend(const Image& source, int x, int y)
{
    for (int sy = 0; sy < source.height_; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) {
            continue;
        }
        for (int sx = 0; sx < source.width_; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width_) {
                continue;
            }
            Color4B s = source.getPixel(sx, sy);
            // Skipping clear source pixels also keeps outA above 0 for the division below.
            if (s.a == 0) {
                continue;
            }
            Color4B d = getPixel(dx, dy);
            // Source-over with straight alpha.
            int sa = s.a;
            // What the source lets through of the destination: source alpha 128 over an opaque
            // pixel gives da = 127 and outA = 255, so red 255 over red 0 becomes 128.
            int da = d.a * (255 - sa) / 255;
            int outA = sa + da;
            auto mix = [&](int sc, int dc) { return static_cast<unsigned char>((sc * sa + dc * da) / outA); };
            setPixel(dx, dy, {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), static_cast<unsigned char>(outA)});
        }
    }
}

bool Image::saveToPng(const std::string& path) const
{
    // A zero-sized image is valid in memory but is not handed to the codec.
    if (width_ == 0 || height_ == 0) {
        return false;
    }
    return ImageCodec::getInstance().savePng(*this, path);
}

} // namespace engine
