#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <set>
#include <unordered_set>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Image;
class SdlQuadCache;

// The Renderer over an SDL_Renderer: a window's accelerated renderer, or
// SDL's software renderer drawing into an off-screen surface, which needs no
// display and so gives screenshots in headless runs and CI.
//
// Textures are uploaded the first time they are drawn; each draw applies the
// texture's own filter (nearest for pixel art) and the quad's blend mode.
// An accelerated renderer then lets go of the pixels of a picture file,
// which are decoded again only if asked for.
//
// On a window, a finished frame is shown when the next one begins (or on
// `present`), so the last frame can still be read back after the Director's
// step: a window's back buffer is undefined once presented.
class SdlRenderer : public Renderer, public TextureBackend {
public:
    // Draws through `renderer`, which stays the caller's.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // A software renderer over a new RGBA surface of the given pixel size;
    // null when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createOffscreen(int widthPixels, int heightPixels);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    Size getOutputSize() const;

    // The picture drawn so far this frame, or the last frame once it has
    // ended (autoreleased; null on failure).
    Image* readPixels();
    // Writes that picture as PNG, opaque.
    bool saveScreenshot(const std::string& path);
    // Saves the next frame just before it is presented.
    void requestScreenshot(const std::string& path) { pendingScreenshot_ = path; }
    // Whether the last requested screenshot was written.
    bool lastScreenshotSaved() const { return lastScreenshotSaved_; }

    void drawTexturedQuad(const TexturedQuad& quad) override;
    void drawSolidQuad(const Quad& quad, const Color4B& color, BlendMode blend) override;

    // Shows a finished frame that is still waiting (windows only).
    void present();

    void destroyBackendTexture(const Texture2D* texture, void* handle) override;
    std::size_t uploadedTextureCount() const { return uploaded_.size(); }
    // Pictures prepared at their drawn size and tint (software renderers
    // only; null on others, which scale and tint for free).
    const SdlQuadCache* quadCache() const { return quadCache_.get(); }

protected:
    void onBeginFrame(const FrameInfo& frame) override;
    void onEndFrame() override;
    void onClipChanged(const Rect* clip) override;

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    SDL_Texture* textureFor(const Texture2D* texture);
    AffineTransform toPixels() const;
    void clearTriangleTint(const Texture2D* texture, SDL_Texture* sdlTexture);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* ownedSurface_ = nullptr; // set for off-screen renderers, which own the renderer too
    std::set<const Texture2D*> uploaded_;
    std::string pendingScreenshot_;
    bool lastScreenshotSaved_ = false;
    bool presentPending_ = false;
    std::unique_ptr<SdlQuadCache> quadCache_;
    std::unordered_set<const Texture2D*> tintedByTriangles_;
};

} // namespace engine
