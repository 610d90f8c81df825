/*
 * Checks that quads drawn from prepared pictures look like the ones drawn directly, and that the
 * cache prepares, reuses and drops those pictures when it should. The fixture draws one table of
 * cases into an offscreen renderer, so repeated calls of one helper stand for successive frames. A
 * key must be asked for twice before its picture is prepared, which is why several tests draw or
 * ask in pairs. The last two tests call the cache directly, to measure its byte budget and its
 * checks on the sizes asked for.
 */
#include "engine/backends/sdl/SdlQuadCache.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

Renderer::FrameInfo frame()
{
    Renderer::FrameInfo info;
    info.framePixels = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    AffineTransform flip;
    // One design unit is one pixel; d = -1 with ty = 120 turns y up into y down, so design y 0
    // lands on the bottom edge, 120, and design y 120 on the top edge, 0.
    flip.d = -1;
    flip.ty = static_cast<float>(kHeight);
    info.designToPixels = flip;
    info.clearColor = {30, 60, 90, 255};
    return info;
}

// A 16 x 12 picture with a gradient, a transparent corner and half-clear
// stripes, so scaling, tinting, mirroring and blending all show.
Texture2D* pattern(bool aliased)
{
    Image* image = Image::createWithSize(16, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            // At (1, 2) the sum 3 gives alpha 0, at (5, 3) the row gives 128, and (5, 4) stays
            // opaque. The colour formulas peak at 240, 220 and 255, so no cast wraps.
            unsigned char alpha = (x + y < 4) ? 0 : (y % 3 == 0 ? 128 : 255);
            image->setPixel(x, y, {static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 20),
                                   static_cast<unsigned char>(255 - x * 8), alpha});
        }
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (aliased) {
        texture->setAliasTexParameters();
    }
    return texture;
}

struct Case {
    const char* what;
    bool aliased;
    Rect destination; // in pixels, y up
    Color4B color;
    bool flipX;
    bool flipY;
    BlendMode blend;
};

// Keep the destinations apart, since each is compared on its own, and keep y 80 to 100 left of x
// 130 empty for the background check.
const Case kCases[] = {
    {"scaled smoothly", false, {0, 0, 40, 30}, {255, 255, 255, 255}, false, false, BlendMode::Normal},
    {"scaled nearest", true, {40, 0, 48, 36}, {255, 255, 255, 255}, false, false, BlendMode::Normal},
    {"tinted", true, {90, 0, 16, 12}, {255, 0, 0, 51}, false, false, BlendMode::Normal},
    {"tinted and scaled", true, {110, 0, 32, 24}, {128, 255, 64, 200}, false, false, BlendMode::Normal},
    {"mirrored across", true, {0, 40, 16, 12}, {255, 255, 255, 255}, true, false, BlendMode::Normal},
    {"mirrored upside down", true, {20, 40, 16, 12}, {255, 255, 255, 255}, false, true, BlendMode::Normal},
    {"mirrored, tinted, scaled", true, {40, 40, 32, 24}, {200, 200, 255, 255}, true, true, BlendMode::Normal},
    {"added", true, {80, 40, 32, 24}, {0, 120, 255, 160}, false, false, BlendMode::Additive},
    {"reaching past the edge", false, {140, 100, 44, 33}, {255, 255, 255, 255}, false, false, BlendMode::Normal},
};

class SdlQuadCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->quadCache(), nullptr);
        smooth = pattern(false);
        sharp = pattern(true);
    }
    void TearDown() override
    {
        renderer.reset();
        AutoreleasePool::current().drain();
    }

    // The picture is read back before the frame ends. The caller does not own it and must retain
    // it to keep it past a drain of the pool.
    Image* drawCases()
    {
        renderer->beginFrame(frame());
        for (const Case& c : kCases) {
            TexturedQuad quad;
            quad.texture = c.aliased ? sharp : smooth;
            quad.source = {0, 0, 16, 12};
            quad.destination = Quad::fromRect(c.destination);
            quad.color = c.color;
            quad.flipX = c.flipX;
            quad.flipY = c.flipY;
            quad.blend = c.blend;
            renderer->drawTexturedQuad(quad);
        }
        Image* picture = renderer->readPixels();
        renderer->endFrame();
        return picture;
    }

    std::unique_ptr<SdlRenderer> renderer;
    Texture2D* smooth = nullptr;
    Texture2D* sharp = nullptr;
};

// The largest difference of any channel at any pixel inside `r` (pixels, y up).
int largestDifference(Image* a, Image* b, const Rect& r)
{
    int worst = 0;
    // Cut to the frame first: the last case spans x 140 to 184 and y 100 to 133, so just its
    // visible 20 x 20 pixels are compared. An empty cut gives 0.
    const int x0 = std::max(0, static_cast<int>(r.getMinX()));
    const int x1 = std::min(kWidth, static_cast<int>(r.getMaxX()));
    const int y0 = std::max(0, static_cast<int>(r.getMinY()));
    const int y1 = std::min(kHeight, static_cast<int>(r.getMaxY()));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Picture rows run downward, so y 0 is read from row 119. Alpha is not compared.
            Color4B p = a->getPixel(x, kHeight - 1 - y);
            Color4B q = b->getPixel(x, kHeight - 1 - y);
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    }
    return worst;
}

TEST_F(SdlQuadCacheTest, PreparedPicturesLookLikeTheDrawsTheyReplace)
{
    Image* fresh = drawCases(); // first sight: drawn the slow way
    fresh->retain();
    drawCases(); // second sight: prepared
    const std::size_t prepared = renderer->quadCache()->preparedCount();
    Image* cached = drawCases();
    // Every case but the plain ones is prepared once and reused.
    EXPECT_EQ(prepared, std::size(kCases));
    // A higher count here would mean that two equal draws had made different keys.
    EXPECT_EQ(renderer->quadCache()->preparedCount(), prepared);
    for (const Case& c : kCases) {
        // Smooth scaling rounds a little differently per path; nothing more.
        EXPECT_LE(largestDifference(fresh, cached, c.destination), c.aliased ? 2 : 8) << c.what;
    }
    // And the background between them is untouched.
    EXPECT_EQ(largestDifference(fresh, cached, {0, 80, 130, 20}), 0);
    fresh->release();
}

TEST_F(SdlQuadCacheTest, APictureWhoseTintChangesEveryFrameIsNeverPrepared)
{
    for (int i = 0; i < 30; ++i) {
        renderer->beginFrame(frame());
        TexturedQuad quad;
        quad.texture = sharp;
        quad.source = {0, 0, 16, 12};
        quad.destination = Quad::fromRect({10, 10, 16, 12});
        // Alpha falls from 250 to 18 in steps of 8, so no key comes up a second time. More than 32
        // rounds would make the number negative and wrap the cast.
        quad.color = {255, 255, 255, static_cast<unsigned char>(250 - i * 8)}; // a fade
        renderer->drawTexturedQuad(quad);
        renderer->endFrame();
    }
    EXPECT_EQ(renderer->quadCache()->preparedCount(), 0u);
}

TEST_F(SdlQuadCacheTest, ATextureThatGoesTakesItsPreparedPicturesWithIt)
{
    // These references decide which texture dies: the drain below takes the pool's reference from
    // both, but sharp still has this one, while smooth has already given its own back.
    smooth->retain();
    sharp->retain();
    drawCases();
    drawCases();
    ASSERT_EQ(renderer->quadCache()->preparedCount(), std::size(kCases));
    smooth->release();
    AutoreleasePool::current().drain();
    // Only the smooth cases went.
    EXPECT_EQ(renderer->quadCache()->preparedCount(), std::size(kCases) - 2);
    sharp->release();
}

TEST(SdlQuadCacheBudgetTest, KeepsToItsBudgetDroppingTheOldestFirst)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    Image* image = Image::createWithSize(16, 16, {200, 100, 50, 255});
    image->retain();
    {
        // Room for four 16 x 16 pictures of 1 KiB each; a picture may take
        // at most a quarter of the budget.
        SdlQuadCache cache(sdl, 4096);
        static const int picture = 0;
        auto key = [](std::uint32_t tint) {
            SdlQuadCache::Key k;
            k.picture = &picture;
            k.source = {0, 0, 16, 16};
            k.width = 16;
            k.height = 16;
            k.rgba = tint;
            return k;
        };
        std::vector<std::uint32_t> tints = {0xff0000ffu, 0x00ff00ffu, 0x0000ffffu, 0xffff00ffu, 0xff00ffffu};
        for (std::uint32_t tint : tints) {
            cache.beginFrame();
            EXPECT_EQ(cache.find(key(tint), *image), nullptr); // first ask
            EXPECT_NE(cache.find(key(tint), *image), nullptr); // second ask
        }
        // Five pictures of 1024 bytes make 5120, over the budget of 4096. The count may exceed it
        // within a frame, because the trimming waits for the next beginFrame.
        EXPECT_EQ(cache.preparedCount(), 5u);
        cache.beginFrame();
        EXPECT_LE(cache.preparedBytes(), 4096u);
        EXPECT_EQ(cache.preparedCount(), 4u);
        // The first made went first.
        cache.beginFrame();
        EXPECT_EQ(cache.find(key(tints[0]), *image), nullptr);
        EXPECT_NE(cache.find(key(tints[4]), *image), nullptr);

        // A picture larger than a quarter of the budget is drawn the slow way.
        SdlQuadCache::Key large = key(0xffffffffu);
        large.width = 64;
        large.height = 64;
        // 64 x 64 x 4 is 16384 bytes, far over the 1024 allowed for one picture, so even the
        // second ask gives null. The 16 x 16 pictures sit exactly on that limit and pass.
        EXPECT_EQ(cache.find(large, *image), nullptr);
        EXPECT_EQ(cache.find(large, *image), nullptr);
    }
    image->release();
    AutoreleasePool::current().drain();
    // The cache ended with the block above, before the SDL renderer it was given. The surface goes
    // last, because the software renderer draws into it.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(SdlQuadCachePixelsTest, ASourceOutsideThePictureIsRefused)
{
    Image* image = Image::createWithSize(8, 8, {1, 2, 3, 255});
    SdlQuadCache::Key key;
    key.source = {4, 4, 8, 8};
    key.width = 8;
    key.height = 8;
    EXPECT_EQ(SdlQuadCache::preparePixels(key, *image), nullptr);
    key.source = {0, 0, 8, 8};
    key.width = 0;
    EXPECT_EQ(SdlQuadCache::preparePixels(key, *image), nullptr);
    // Width 4 with height 8 squeezes the source to half its width. The caller owns the returned
    // surface and frees it.
    key.width = 4;
    SDL_Surface* pixels = SdlQuadCache::preparePixels(key, *image);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->w, 4);
    SDL_FreeSurface(pixels);
    AutoreleasePool::current().drain();
}

} // namespace
