#include "engine/render/ImageCodec.h"

#include "engine/render/ImageDecoder.h"

#include <atomic>
#include <cstdio>

namespace engine {

namespace {

// What runs without a codec: every read and write fails, said once so a
// missing installation is not mistaken for missing art.
class NoImageCodec final : public ImageCodec {
public:
    bool load(const std::string& path, Image&) override
    {
        report("read", path);
        return false;
    }
    bool savePng(const Image&, const std::string& path) override
    {
        report("write", path);
        return false;
    }

private:
    static void report(const char* verb, const std::string& path)
    {
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true)) {
            std::fprintf(stderr, "engine: no image codec installed; cannot %s \"%s\"\n", verb, path.c_str());
        }
    }
};

std::unique_ptr<ImageCodec>& installed()
{
    static std::unique_ptr<ImageCodec> codec;
    return codec;
}

} // namespace

bool ImageCodec::decode(const std::string&, DecodedPixels&)
{
    return false;
}

bool ImageCodec::readSize(const std::string&, int&, int&)
{
    return false;
}

ImageCodec& ImageCodec::getInstance()
{
    auto& codec = installed();
    if (!codec) {
        codec = std::make_unique<NoImageCodec>();
    }
    return *codec;
}

void ImageCodec::setInstance(std::unique_ptr<ImageCodec> codec)
{
    // The workers decode with the codec they were handed: none may be left
    // using it once it goes. The slot is made before the workers, so it
    // outlives them at exit too.
    auto& slot = installed();
    ImageDecoder::stop();
    slot = std::move(codec);
}

} // namespace engine
