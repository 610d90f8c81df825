#pragma once

#include <memory>
#include <string>

namespace engine {

class Image;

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
    // Writes the pixels as a PNG file. False on failure.
    virtual bool savePng(const Image& image, const std::string& path) = 0;
};

} // namespace engine
