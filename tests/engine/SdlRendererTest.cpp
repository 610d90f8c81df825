/*
 * Draws small scenes through the SDL renderer and checks single pixels of the result. Most tests
 * share one path: begin a frame with a y-up view at two pixels per point, draw, read the picture
 * back, end the frame, then sample it at design points. The others cover what outlives a frame:
 * uploaded textures, a screenshot written to disk, and a window's picture read after its frame
 * ended. Sample points lie inside the areas they test, away from edges where rounding could decide
 * the colour.
 */
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

using namespace engine;

namespace {

// A 2x2-pixel-per-point view of a 40 x 30 point design area, y up.
Renderer::FrameInfo frameOf(int widthPixels, int heightPixels, float scale, Color4B clear = {0, 0, 0, 255})
{
    Renderer::FrameInfo frame;
    frame.framePixels = {static_cast<float>(widthPixels), static_cast<float>(heightPixels)};
    AffineTransform flip;
    // For 80 x 60 pixels at scale 2, design point (5, 15) maps to x = 10 and y = 60 - 30 = 30, and
    // the visible area is 40 x 30 points.
    flip.a = scale;
    flip.d = -scale;
    flip.ty = static_cast<float>(heightPixels);
    frame.designToPixels = flip;
    frame.clearColor = clear;
    return frame;
}

// Pixel of the picture at a design point (y up).
Color4B at(Image* image, float scale, float x, float y)
{
    // The casts drop fractions, and the subtraction turns y over: in a picture 60 high at scale 2,
    // point (5, 15) reads column 10, row 59 - 30 = 29. Points outside the design area give indices
    // outside the picture.
    return image->getPixel(static_cast<int>(x * scale), image->getHeight() - 1 - static_cast<int>(y * scale));
}

// Four 1-pixel quadrants: red, green / blue, white (top row first).
Texture2D* quadrantTexture()
{
    Image* image = Image::createWithSize(2, 2);
    image->setPixel(0, 0, {255, 0, 0, 255});
    image->setPixel(1, 0, {0, 255, 0, 255});
    image->setPixel(0, 1, {0, 0, 255, 255});
    image->setPixel(1, 1, {255, 255, 255, 255});
    Texture2D* texture = Texture2D::createWithImage(image);
    // Without smoothing, each texel stretches into a flat block, so the tests can compare exact
    // colours.
    texture->setAliasTexParameters();
    return texture;
}

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        renderer = SdlRenderer::createOffscreen(80, 60);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        renderer.reset();
        AutoreleasePool::current().drain();
    }
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, ClearsSolidQuadsAndBlendsHalfAlpha)
{
    renderer->beginFrame(frameOf(80, 60, 2, {10, 20, 30, 255}));
    renderer->drawSolidRect({0, 0, 20, 15}, {255, 0, 0, 255});
    renderer->drawSolidRect({20, 15, 20, 15}, {255, 255, 255, 128});
    Image* picture = renderer->readPixels();
    renderer->endFrame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(at(picture, 2, 5, 5), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(picture, 2, 30, 5), (Color4B{10, 20, 30, 255}));
    // Alpha 128 of 255 is about one half: red should be near 10 + 122 = 132 and blue near 30 + 112
    // = 142. The tolerance of 3 leaves room for the rounding of the blend.
    Color4B half = at(picture, 2, 30, 25);
    EXPECT_NEAR(half.r, 10 + (255 - 10) / 2, 3);
    EXPECT_NEAR(half.b, 30 + (255 - 30) / 2, 3);
}

TEST_F(SdlRendererTest, TexturedQuadMapsTheTopOfTheSourceToTheTop)
{
    Texture2D* texture = quadrantTexture();
    TexturedQuad quad;
    quad.texture = texture;
    quad.source = {0, 0, 2, 2};
    quad.destination = Quad::fromRect({0, 0, 20, 20});
    renderer->beginFrame(frameOf(80, 60, 2));
    renderer->drawTexturedQuad(quad);
    quad.flipX = true;
    quad.destination = Quad::fromRect({20, 0, 20, 20});
    renderer->drawTexturedQuad(quad);
    Image* picture = renderer->readPixels();
    renderer->endFrame();
    ASSERT_NE(picture, nullptr);
    // Each texel covers 10 x 10 points of the quad, so these four samples hit the middle of each
    // block. Row 0 of the image must appear at the higher y.
    EXPECT_EQ(at(picture, 2, 5, 15), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(picture, 2, 15, 15), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(picture, 2, 5, 5), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(picture, 2, 15, 5), (Color4B{255, 255, 255, 255}));
    // Mirrored copy.
    EXPECT_EQ(at(picture, 2, 25, 15), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(picture, 2, 35, 15), (Color4B{255, 0, 0, 255}));
    // Both quads name the same texture, which must be uploaded once and reused.
    EXPECT_EQ(renderer->uploadedTextureCount(), 1u);
}

TEST_F(SdlRendererTest, TintTransformAndAdditiveBlend)
{
    Image* white = Image::createWithSize(1, 1, {255, 255, 255, 255});
    Texture2D* texture = Texture2D::createWithImage(white);
    renderer->beginFrame(frameOf(80, 60, 2, {100, 0, 0, 255}));
    TexturedQuad quad;
    quad.texture = texture;
    quad.source = {0, 0, 1, 1};
    quad.destination = Quad::fromRect({0, 0, 10, 10});
    // A white texel times the tint gives the tint itself, so the expected pixels are plain colour
    // values. Being opaque, this first quad must also hide the red background.
    quad.color = {0, 200, 0, 255};
    // Moved by the current transform.
    renderer->pushTransform(AffineTransform::translation(20, 10));
    renderer->drawTexturedQuad(quad);
    // The pop has to undo the shift, or the second quad would land at (20, 10) and leave (5, 5) in
    // the clear colour.
    renderer->popTransform();
    quad.blend = BlendMode::Additive;
    quad.color = {0, 0, 120, 255};
    renderer->drawTexturedQuad(quad);
    Image* picture = renderer->readPixels();
    renderer->endFrame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(at(picture, 2, 25, 15), (Color4B{0, 200, 0, 255}));
    // Additive blending keeps what is below: red 100 from the background plus blue 120 from the
    // quad.
    EXPECT_EQ(at(picture, 2, 5, 5), (Color4B{100, 0, 120, 255}));
    EXPECT_EQ(at(picture, 2, 15, 5), (Color4B{100, 0, 0, 255}));
}

TEST_F(SdlRendererTest, SourceBeyondTheTextureIsCutToIt)
{
    Texture2D* texture = quadrantTexture();
    TexturedQuad quad;
    quad.texture = texture;
    // The source is cut to the 2 x 2 texels that exist, but the destination keeps its size.
    // Shrinking it in proportion would leave the texture 2/500 of 20 points wide, too small to
    // reach the samples below.
    quad.source = {-50, -50, 500, 500};
    quad.destination = Quad::fromRect({0, 0, 20, 20});
    renderer->beginFrame(frameOf(80, 60, 2));
    renderer->drawTexturedQuad(quad);
    Image* picture = renderer->readPixels();
    renderer->endFrame();
    ASSERT_NE(picture, nullptr);
    // The whole texture, stretched: red top left, white bottom right.
    EXPECT_EQ(at(picture, 2, 2, 18), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(picture, 2, 18, 2), (Color4B{255, 255, 255, 255}));
}

TEST_F(SdlRendererTest, ClipHidesWhatLiesOutside)
{
    renderer->beginFrame(frameOf(80, 60, 2));
    renderer->pushClip({0, 0, 10, 30});
    renderer->drawSolidRect({0, 0, 40, 30}, {0, 255, 0, 255});
    renderer->popClip();
    // A clip of zero width must hide everything. If it were taken to mean no clip, the red
    // rectangle would cover all three samples.
    renderer->pushClip({30, 0, 0, 30});
    renderer->drawSolidRect({0, 0, 40, 30}, {255, 0, 0, 255});
    renderer->popClip();
    Image* picture = renderer->readPixels();
    renderer->endFrame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(at(picture, 2, 5, 15), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(picture, 2, 20, 15), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(picture, 2, 30, 15), (Color4B{0, 0, 0, 255}));
}

TEST_F(SdlRendererTest, TexturesOutliveOrPredeceaseTheRendererSafely)
{
    Texture2D* texture = quadrantTexture();
    // This reference keeps the texture alive beside the pool's own, so the test chooses when it
    // dies.
    texture->retain();
    TexturedQuad quad;
    quad.texture = texture;
    quad.source = {0, 0, 2, 2};
    quad.destination = Quad::fromRect({0, 0, 10, 10});
    renderer->beginFrame(frameOf(80, 60, 2));
    renderer->drawTexturedQuad(quad);
    renderer->endFrame();
    EXPECT_NE(texture->getBackendHandle(), nullptr);
    renderer.reset();
    // The renderer clears the handle as it goes, so the texture does not point at an upload that
    // is no longer there.
    EXPECT_EQ(texture->getBackendHandle(), nullptr);

    // A second renderer uploads it again; then the texture dies first.
    renderer = SdlRenderer::createOffscreen(80, 60);
    renderer->beginFrame(frameOf(80, 60, 2));
    renderer->drawTexturedQuad(quad);
    renderer->endFrame();
    EXPECT_EQ(renderer->uploadedTextureCount(), 1u);
    // Neither step is enough alone: the release gives back the test's reference and the drain the
    // pool's. From here the quad's texture pointer must not be used.
    texture->release();
    AutoreleasePool::current().drain();
    EXPECT_EQ(renderer->uploadedTextureCount(), 0u);
}

TEST_F(SdlRendererTest, ScreenshotIsAnOpaquePng)
{
    std::string path = (std::filesystem::temp_directory_path() / "gf_render_shot.png").string();
    // The request comes before the frame, and the file is there once endFrame returns.
    renderer->requestScreenshot(path);
    renderer->beginFrame(frameOf(80, 60, 2, {0, 0, 0, 0}));
    renderer->drawSolidRect({0, 0, 40, 30}, {0, 0, 255, 255});
    renderer->endFrame();
    ASSERT_TRUE(renderer->lastScreenshotSaved());
    Image* shot = Image::createWithFile(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), 80);
    EXPECT_EQ(shot->getPixel(40, 30), (Color4B{0, 0, 255, 255}));
    std::filesystem::remove(path);
}

TEST(SdlWindowRendererTest, LastFrameCanBeSavedAfterItEnded)
{
    SdlWindow::Options options;
    options.width = 80;
    options.height = 60;
    options.hidden = true;
    std::string error;
    auto window = SdlWindow::create(options, &error);
    if (!window) {
        GTEST_SKIP() << "no video driver here: " << error;
    }
    // The window owns this renderer, so the reference is good until the reset below.
    SdlRenderer& renderer = window->getRenderer();
    renderer.beginFrame(frameOf(80, 60, 2, {0, 0, 0, 255}));
    renderer.drawSolidRect({0, 0, 20, 30}, {0, 255, 0, 255});
    renderer.endFrame();
    // The Director's step is over; the app saves its screenshot now.
    Image* picture = renderer.readPixels();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(at(picture, 2, 10, 15), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(picture, 2, 30, 15), (Color4B{0, 0, 0, 255}));
    renderer.present();
    // The window must be gone before the video subsystem is shut down.
    window.reset();
    AutoreleasePool::current().drain();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

namespace {

TEST_F(SdlRendererTest, QuadsSharingAFractionalEdgeLeaveNoSeam)
{
    // A nine-slice panel's slices meet at thirds of its picture: fractional
    // pixels. Every pixel along the shared edges must be covered.
    Image* image = Image::createWithSize(3, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            image->setPixel(x, y, {50, 50, 220, 255});
        }
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    texture->setAliasTexParameters();
    renderer->beginFrame(frameOf(80, 60, 2, {0, 0, 0, 255}));
    // At two pixels per point the inner cuts fall at x = 26.66 and 53.34, and at y = 19.995 and
    // 40.005 after the 0.75. Rounding each slice on its own could leave a column or row that
    // neither neighbour fills.
    const float cuts[4] = {0.0f, 13.33f, 26.67f, 40.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            TexturedQuad quad;
            quad.texture = texture;
            quad.source = {static_cast<float>(col), static_cast<float>(row), 1, 1};
            quad.destination = Quad::fromRect(
                {cuts[col], cuts[row] * 0.75f, cuts[col + 1] - cuts[col], (cuts[row + 1] - cuts[row]) * 0.75f});
            quad.color = {255, 255, 255, 255};
            renderer->drawTexturedQuad(quad);
        }
    }
    Image* picture = renderer->readPixels();
    renderer->endFrame();
    ASSERT_NE(picture, nullptr);
    int uncovered = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            // The texels share one blue value and the background has none, so a gap, or a pixel
            // mixed with the background, counts here. Overlap does not show, as the slices are
            // opaque.
            uncovered += picture->getPixel(x, y).b != 220;
        }
    }
    EXPECT_EQ(uncovered, 0);
}

} // namespace

namespace {

TEST_F(SdlRendererTest, AnUntintedBlitAfterATintedTriangleDrawOfTheSameTextureIsUntinted)
{
    Image* white = Image::createWithSize(4, 4, {255, 255, 255, 255});
    Texture2D* texture = Texture2D::createWithImage(white);
    // Later rounds also catch a tint left on the texture by the frame before.
    for (int frame = 0; frame < 3; ++frame) {
        renderer->beginFrame(frameOf(80, 60, 2));
        // A source of part texels (a nine-slice's slice) is drawn as
        // triangles; this one tinted yellow.
        TexturedQuad tinted;
        tinted.texture = texture;
        tinted.source = {0, 0, 3.5f, 3.5f};
        tinted.destination = Quad::fromRect({0, 0, 10, 10});
        tinted.color = {255, 210, 0, 255};
        renderer->drawTexturedQuad(tinted);
        // Whole texels, unscaled and untinted, of the same texture: a blit.
        TexturedQuad plain;
        plain.texture = texture;
        plain.source = {0, 0, 4, 4};
        // 2 x 2 points at scale 2 are 4 x 4 pixels, one for each texel, so nothing is scaled. With
        // a larger destination this quad would no longer be the unscaled case the test needs.
        plain.destination = Quad::fromRect({20, 0, 2, 2});
        plain.color = {255, 255, 255, 255};
        renderer->drawTexturedQuad(plain);
        Image* picture = renderer->readPixels();
        renderer->endFrame();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(at(picture, 2, 5, 5), (Color4B{255, 210, 0, 255})) << "frame " << frame;
        // A tint carried over from the triangles would turn this white pixel yellow.
        EXPECT_EQ(at(picture, 2, 21, 1), (Color4B{255, 255, 255, 255})) << "frame " << frame;
    }
}

} // namespace
