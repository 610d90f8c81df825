#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Image;
class Texture2D;

// A renderer that uploads textures lazily implements this, so a texture that
// dies first can hand its backend object back, and a renderer that dies
// first can forget every texture it made.
class TextureBackend {
public:
    virtual ~TextureBackend() = default;
    virtual void destroyBackendTexture(const Texture2D* texture, void* handle) = 0;
};

// Pixels plus how to sample them. The pixels stay in memory; a backend makes
// its own texture object from them the first time the texture is drawn.
class Texture2D : public Ref {
public:
    ~Texture2D() override;

    // `contentScale` is pixels per point: a "2x" image has content scale 2.
    static Texture2D* createWithImage(Image* image, float contentScale = 1.0f);
    bool initWithImage(Image* image, float contentScale);

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSizeInPixels() const;
    // The size in points.
    Size getContentSize() const;
    float getContentScale() const { return contentScale_; }
    const Image* getImage() const { return image_; }

    // Nearest-neighbour sampling, for pixel art drawn scaled.
    void setAliasTexParameters() { aliased_ = true; }
    void setAntiAliasTexParameters() { aliased_ = false; }
    bool isAliased() const { return aliased_; }

    bool isPlaceholder() const { return placeholder_; }
    void markAsPlaceholder() { placeholder_ = true; }

    // The key it is cached under (a full path), empty when not cached.
    const std::string& getKey() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }

    void* getBackendHandle() const { return backendHandle_; }
    TextureBackend* getBackend() const { return backend_; }
    // The backend object is a cache of the pixels, so setting it on a const
    // texture (as the renderer sees them) is allowed.
    void setBackendHandle(TextureBackend* backend, void* handle) const;
    // Called by a backend that destroyed the handle itself.
    void forgetBackendHandle() const;

private:
    Image* image_ = nullptr;
    float contentScale_ = 1.0f;
    bool aliased_ = false;
    bool placeholder_ = false;
    std::string key_;
    mutable TextureBackend* backend_ = nullptr;
    mutable void* backendHandle_ = nullptr;
};

} // namespace engine
