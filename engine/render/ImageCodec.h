#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Image;

// A picture's straight-alpha RGBA pixels, rows top to bottom, outside any
// engine object: worker threads decode into these, and only the main
// thread turns them into an Image.
struct DecodedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads and writes image files for Image. The engine core decodes no format
// of its own: the host installs a codec at start-up (the SDL backend's reads
// what SDL2_image reads and writes PNG). Until one is installed no file can
// be read or written, so sprites show their placeholders.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    // The installed codec, or the one that reads and writes nothing.
    static ImageCodec& getInstance();
    // Replaces the installed codec (null puts back the one that reads nothing).
    static void setInstance(std::unique_ptr<ImageCodec> codec);

    // Fills `image` (through Image::initWithSize, so its size limits hold)
    // with the file's straight-alpha RGBA pixels. False when the file cannot
    // be read as a picture or is too large.
    virtual bool load(const std::string& path, Image& image) = 0;
    // The same into plain pixels. A codec that overrides it must allow
    // calls from several threads at once: textures are decoded on workers.
    virtual bool decode(const std::string& path, DecodedPixels& out);
    // The picture's size in pixels from its header, without decoding it,
    // when the file is laid out whole as far as that can be told without
    // decoding; false when it is not, or the codec cannot tell (such files
    // are decoded at once).
    virtual bool readSize(const std::string& path, int& width, int& height);
    // Writes the pixels as a PNG file. False on failure.
    virtual bool savePng(const Image& image, const std::string& path) = 0;
};

} // namespace engine
