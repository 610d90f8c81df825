#include "engine/backends/sdl/SdlRenderer.h"

#include "engine/render/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

SDL_BlendMode sdlBlend(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Normal:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Corners land on whole pixels: pixel art stays on the pixel grid, and two
// quads that share an edge (the slices of a nine-slice panel) meet without
// the one-pixel seam the software rasteriser leaves along a fractional edge.
SDL_Vertex vertex(const Point& p, const Color4B& c, float u, float v)
{
    SDL_Vertex out;
    out.position = {std::round(p.x), std::round(p.y)};
    out.color = {c.r, c.g, c.b, c.a};
    out.tex_coord = {u, v};
    return out;
}

// Two triangles over the four corners: bottom left, bottom right, top left, top right.
constexpr int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), ownedSurface_(ownedSurface)
{
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPixels, int heightPixels)
{
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > 16384 || heightPixels > 16384) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::~SdlRenderer()
{
    for (const Texture2D* texture : uploaded_) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(texture->getBackendHandle()));
        texture->forgetBackendHandle();
    }
    uploaded_.clear();
    if (ownedSurface_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(ownedSurface_);
    }
}

Size SdlRenderer::getOutputSize() const
{
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::destroyBackendTexture(const Texture2D* texture, void* handle)
{
    if (uploaded_.erase(texture) > 0) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
    }
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture)
{
    if (texture->getBackend() == this && texture->getBackendHandle()) {
        return static_cast<SDL_Texture*>(texture->getBackendHandle());
    }
    const Image* image = texture->getImage();
    if (!image) {
        return nullptr;
    }
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->getWidth(),
                                          image->getHeight());
    if (!made) {
        return nullptr;
    }
    SDL_UpdateTexture(made, nullptr, image->getData().data(), image->getWidth() * 4);
    // Another renderer's object for this texture is dropped by setBackendHandle.
    texture->setBackendHandle(this, made);
    uploaded_.insert(texture);
    return made;
}

AffineTransform SdlRenderer::toPixels() const
{
    return frame().designToPixels.concat(currentTransform());
}

void SdlRenderer::present()
{
    if (presentPending_) {
        presentPending_ = false;
        SDL_RenderPresent(renderer_);
    }
}

void SdlRenderer::onBeginFrame(const FrameInfo& frame)
{
    present();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::onEndFrame()
{
    if (!pendingScreenshot_.empty()) {
        lastScreenshotSaved_ = saveScreenshot(pendingScreenshot_);
        if (!lastScreenshotSaved_) {
            std::fprintf(stderr, "engine: could not write screenshot \"%s\"\n", pendingScreenshot_.c_str());
        }
        pendingScreenshot_.clear();
    }
    // Off-screen surfaces hold the picture as drawn; windows show it when
    // the next frame begins.
    presentPending_ = ownedSurface_ == nullptr;
}

void SdlRenderer::onClipChanged(const Rect* clip)
{
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    Rect r = frame().designToPixels.apply(*clip);
    SDL_Rect pixels;
    pixels.x = static_cast<int>(std::floor(r.getMinX()));
    pixels.y = static_cast<int>(std::floor(r.getMinY()));
    pixels.w = std::max(0, static_cast<int>(std::ceil(r.getMaxX())) - pixels.x);
    pixels.h = std::max(0, static_cast<int>(std::ceil(r.getMaxY())) - pixels.y);
    if (pixels.w == 0 || pixels.h == 0) {
        // SDL treats an empty clip as no clip; an empty clip must hide everything.
        pixels = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &pixels);
}

void SdlRenderer::drawTexturedQuad(const TexturedQuad& quad)
{
    // The group alpha of a cross-fading scene scales every colour drawn.
    const Color4B color = modulated(quad.color);
    if (!quad.texture || color.a == 0) {
        return;
    }
    SDL_Texture* texture = textureFor(quad.texture);
    if (!texture) {
        return;
    }
    SDL_SetTextureScaleMode(texture, quad.texture->isAliased() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, sdlBlend(quad.blend));

    float tw = static_cast<float>(quad.texture->getPixelsWide());
    float th = static_cast<float>(quad.texture->getPixelsHigh());
    // A source rectangle reaching past the texture (a bad frame file) is
    // cut to it: sampling outside the pixels is not allowed.
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float u0 = unit(quad.source.getMinX() / tw);
    float u1 = unit(quad.source.getMaxX() / tw);
    float vTop = unit(quad.source.getMinY() / th);
    float vBottom = unit(quad.source.getMaxY() / th);
    if (quad.flipX) {
        std::swap(u0, u1);
    }
    if (quad.flipY) {
        std::swap(vTop, vBottom);
    }
    AffineTransform t = toPixels();
    SDL_Vertex vertices[4] = {
        vertex(t.apply(quad.destination.bottomLeft), color, u0, vBottom),
        vertex(t.apply(quad.destination.bottomRight), color, u1, vBottom),
        vertex(t.apply(quad.destination.topLeft), color, u0, vTop),
        vertex(t.apply(quad.destination.topRight), color, u1, vTop),
    };
    SDL_RenderGeometry(renderer_, texture, vertices, 4, kQuadIndices, 6);
}

void SdlRenderer::drawSolidQuad(const Quad& quad, const Color4B& solid, BlendMode blend)
{
    const Color4B color = modulated(solid);
    if (color.a == 0) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));
    AffineTransform t = toPixels();
    SDL_Vertex vertices[4] = {
        vertex(t.apply(quad.bottomLeft), color, 0, 0),
        vertex(t.apply(quad.bottomRight), color, 0, 0),
        vertex(t.apply(quad.topLeft), color, 0, 0),
        vertex(t.apply(quad.topRight), color, 0, 0),
    };
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kQuadIndices, 6);
}

Image* SdlRenderer::readPixels()
{
    Size size = getOutputSize();
    int w = static_cast<int>(size.width);
    int h = static_cast<int>(size.height);
    Image* image = Image::createWithSize(w, h);
    if (!image || w == 0 || h == 0) {
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->data(), w * 4) != 0) {
        return nullptr;
    }
    return image;
}

bool SdlRenderer::saveScreenshot(const std::string& path)
{
    Image* image = readPixels();
    if (!image) {
        return false;
    }
    // A window's back buffer has no meaningful alpha; screenshots are opaque.
    for (std::size_t i = 3; i < image->getData().size(); i += 4) {
        image->data()[i] = 255;
    }
    return image->saveToPng(path);
}

} // namespace engine
