#pragma once

// Screens drawn by the SDL software renderer off screen, 320 x 480 pixels,
// one pixel per design point, with the sheets the build holds.

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace shottest {

// Every frame file the build's resources hold, so buttons and bars show
// their real art where it exists.
inline void loadBuiltSheets()
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(GF_RESOURCES_DIR, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() != ".plist" || path.string().find("/2x/") != std::string::npos) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(in.gcount()));
        if (head.find("<key>frames</key>") != std::string::npos) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(path.string());
        }
    }
}

// The renderer the director draws with from now on, with the built sheets
// loaded; null when no off-screen renderer can be made.
inline std::unique_ptr<engine::SdlRenderer> startOffscreen(engine::Director& director)
{
    auto renderer = engine::SdlRenderer::createOffscreen(320, 480);
    if (renderer) {
        director.setFrameSize(320, 480);
        director.setRenderer(renderer.get());
        loadBuiltSheets();
    }
    return renderer;
}

// After the screen's own tear-down: the sheets and textures go before the
// renderer they were made for.
inline void stopOffscreen(std::unique_ptr<engine::SdlRenderer>& renderer)
{
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::current().drain();
    renderer.reset();
}

// The next frame, drawn and read back.
inline engine::Image* shoot(engine::Director& director, engine::SdlRenderer& renderer)
{
    director.step(1.0 / 60.0);
    engine::Image* picture = renderer.readPixels();
    EXPECT_NE(picture, nullptr);
    return picture;
}

// Shots kept past the frames after them (each frame drains the autorelease
// pool), released with the keeper.
class KeptShots {
public:
    KeptShots() = default;
    KeptShots(const KeptShots&) = delete;
    KeptShots& operator=(const KeptShots&) = delete;
    ~KeptShots()
    {
        for (engine::Image* shot : shots_) {
            shot->release();
        }
    }
    engine::Image* shoot(engine::Director& director, engine::SdlRenderer& renderer)
    {
        engine::Image* shot = shottest::shoot(director, renderer);
        if (shot) {
            shot->retain();
            shots_.push_back(shot);
        }
        return shot;
    }

private:
    std::vector<engine::Image*> shots_;
};

// Pixel at a design point (origin bottom left; one pixel per point).
inline engine::Color4B pixelAt(engine::Image* picture, int x, int y) { return picture->getPixel(x, 479 - y); }

inline bool nearColour(const engine::Color4B& a, const engine::Color4B& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The mid-grey row art under a packed tint.
inline engine::Color4B rowArtTinted(int packed)
{
    auto channel = [](int grey, int tint) { return static_cast<std::uint8_t>(grey * tint / 255); };
    return {channel(112, packed & 0xFF), channel(112, (packed >> 8) & 0xFF), channel(118, (packed >> 16) & 0xFF), 255};
}

// A fixture drawn off screen from its set-up on, with the built sheets.
template <class Fixture>
class OffscreenTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        renderer = startOffscreen(this->director());
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        this->director().setRenderer(nullptr);
        Fixture::TearDown();
        stopOffscreen(renderer);
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

// A city screen fixture drawn off screen: the sheets loaded again for the
// renderer that draws them, and the city rebuilt on them.
template <class CityFixture>
class OffscreenCityTest : public CityFixture {
protected:
    void SetUp() override
    {
        CityFixture::SetUp();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        renderer = startOffscreen(this->director());
        ASSERT_NE(renderer, nullptr);
        this->rebuildCity();
    }
    void TearDown() override
    {
        this->director().setRenderer(nullptr);
        CityFixture::TearDown();
        stopOffscreen(renderer);
    }

    engine::Image* shoot() { return shottest::shoot(this->director(), *renderer); }
    static engine::Color4B at(engine::Image* picture, int x, int y) { return pixelAt(picture, x, y); }
    static bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance)
    {
        return nearColour(a, b, tolerance);
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

// The shot, written also as `name` into the folder $GF_KEEP_SHOTS names
// when it is set, to be looked at.
inline engine::Image* kept(engine::Image* shot, const std::string& name)
{
    const char* folder = std::getenv("GF_KEEP_SHOTS");
    if (shot && folder) {
        shot->saveToPng(std::string(folder) + "/" + name);
    }
    return shot;
}

} // namespace shottest
