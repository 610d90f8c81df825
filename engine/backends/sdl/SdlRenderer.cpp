#include "engine/backends/sdl/SdlRenderer.h"

#include "engine/backends/sdl/SdlQuadCache.h"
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

// What a software renderer may keep of pictures prepared at their drawn size.
constexpr std::size_t kQuadCacheBytes = 32u << 20;

// The pixel rectangle the four corners span when they are an upright,
// unmirrored rectangle (bottom left, bottom right, top left, top right, y
// down). Such quads are blitted, which covers the same pixels as the
// triangles and is several times faster in the software renderer.
bool uprightRect(const SDL_Vertex (&v)[4], SDL_Rect& out)
{
    const SDL_FPoint& bl = v[0].position;
    const SDL_FPoint& br = v[1].position;
    const SDL_FPoint& tl = v[2].position;
    const SDL_FPoint& tr = v[3].position;
    if (bl.x != tl.x || br.x != tr.x || bl.y != br.y || tl.y != tr.y || tl.x >= tr.x || tl.y >= bl.y) {
        return false;
    }
    out = {static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(tr.x - tl.x),
           static_cast<int>(bl.y - tl.y)};
    return true;
}

// A source rectangle of whole texels inside the texture.
bool wholeTexels(const Rect& source, int width, int height, SDL_Rect& out)
{
    const float x = source.getMinX();
    const float y = source.getMinY();
    const float w = source.size.width;
    const float h = source.size.height;
    if (x != std::floor(x) || y != std::floor(y) || w != std::floor(w) || h != std::floor(h) || x < 0 || y < 0 ||
        w <= 0 || h <= 0 || x + w > static_cast<float>(width) || y + h > static_cast<float>(height)) {
        return false;
    }
    out = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    return true;
}

bool isSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(renderer, nullptr) {}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), ownedSurface_(ownedSurface)
{
    if (renderer_ && isSoftware(renderer_)) {
        quadCache_ = std::make_unique<SdlQuadCache>(renderer_, kQuadCacheBytes);
    }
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
    quadCache_.reset();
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
    if (quadCache_) {
        quadCache_->forget(texture);
    }
    tintedByTriangles_.erase(texture);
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
    if (!quadCache_) {
        // An accelerated renderer draws from its own copy, and a sheet's
        // pixels are kept twice otherwise; a software renderer prepares
        // scaled and tinted pictures from ours.
        texture->releasePixels();
    }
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
    if (quadCache_) {
        quadCache_->beginFrame();
    }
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
    const int pixelsWide = quad.texture->getPixelsWide();
    const int pixelsHigh = quad.texture->getPixelsHigh();
    const bool linear = !quad.texture->isAliased();
    const SDL_BlendMode blend = sdlBlend(quad.blend);

    float tw = static_cast<float>(pixelsWide);
    float th = static_cast<float>(pixelsHigh);
    // A source rectangle reaching past the texture (a bad frame file) is
    // cut to it: sampling outside the pixels is not allowed.
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float u0 = unit(quad.source.getMinX() / tw);
    float u1 = unit(quad.source.getMaxX() / tw);
    float vTop = unit(quad.source.getMinY() / th);
    float vBottom = unit(quad.source.getMaxY() / th);
    AffineTransform t = toPixels();
    // The corners as drawn unmirrored; a mirror swaps the texture coordinates.
    SDL_Vertex vertices[4] = {
        vertex(t.apply(quad.destination.bottomLeft), color, u0, vBottom),
        vertex(t.apply(quad.destination.bottomRight), color, u1, vBottom),
        vertex(t.apply(quad.destination.topLeft), color, u0, vTop),
        vertex(t.apply(quad.destination.topRight), color, u1, vTop),
    };

    SDL_Rect source;
    SDL_Rect destination;
    if (uprightRect(vertices, destination) && wholeTexels(quad.source, pixelsWide, pixelsHigh, source)) {
        const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
        if (white && !quad.flipX && !quad.flipY && source.w == destination.w && source.h == destination.h) {
            clearTriangleTint(quad.texture, texture);
            SDL_SetTextureBlendMode(texture, blend);
            SDL_RenderCopy(renderer_, texture, &source, &destination);
            return;
        }
        if (quadCache_ && quad.texture->getImage()) {
            SdlQuadCache::Key key;
            key.picture = quad.texture;
            key.source = source;
            key.width = destination.w;
            key.height = destination.h;
            key.rgba = (static_cast<std::uint32_t>(color.r) << 24) | (static_cast<std::uint32_t>(color.g) << 16) |
                       (static_cast<std::uint32_t>(color.b) << 8) | color.a;
            key.flipX = quad.flipX;
            key.flipY = quad.flipY;
            key.linear = linear && (source.w != destination.w || source.h != destination.h);
            bool opaque = false;
            if (SDL_Texture* prepared = quadCache_->find(key, *quad.texture->getImage(), &opaque)) {
                // An opaque picture drawn normally covers what lies under it.
                SDL_SetTextureBlendMode(prepared, opaque && quad.blend == BlendMode::Normal ? SDL_BLENDMODE_NONE : blend);
                SDL_RenderCopy(renderer_, prepared, nullptr, &destination);
                return;
            }
        }
    }

    SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture, blend);
    if (quad.flipX) {
        std::swap(vertices[0].tex_coord.x, vertices[1].tex_coord.x);
        std::swap(vertices[2].tex_coord.x, vertices[3].tex_coord.x);
    }
    if (quad.flipY) {
        std::swap(vertices[0].tex_coord.y, vertices[2].tex_coord.y);
        std::swap(vertices[1].tex_coord.y, vertices[3].tex_coord.y);
    }
    SDL_RenderGeometry(renderer_, texture, vertices, 4, kQuadIndices, 6);
    if (quadCache_ && (color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255)) {
        tintedByTriangles_.insert(quad.texture);
    }
}

void SdlRenderer::clearTriangleTint(const Texture2D* texture, SDL_Texture* sdlTexture)
{
    // SDL's software renderer leaves the tint of a tinted triangle draw on
    // the texture, and a later untinted blit of it comes out tinted. A
    // blit with another tint, fully transparent and one pixel large, puts
    // the texture right again and draws nothing.
    if (tintedByTriangles_.erase(texture) == 0) {
        return;
    }
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 254);
    SDL_SetTextureAlphaMod(sdlTexture, 0);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, sdlTexture, &pixel, &pixel);
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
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
    SDL_Rect rect;
    if (uprightRect(vertices, rect)) {
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &rect);
        return;
    }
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
