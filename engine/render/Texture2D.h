#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <memory>
#include <string>

namespace engine {

class Image;
class PendingDecode;
class Texture2D;

// A renderer that uploads textures lazily implements this, so a texture that
// dies first can hand its backend object back, and a renderer that dies
// first can forget every texture it made.
class TextureBackend {
public:
    virtual ~TextureBackend() = default;
    virtual void destroyBackendTexture(const Texture2D* texture, void* handle) = 0;
};

// Pixels plus how to sample them. A backend makes its own texture object
// from the pixels the first time the texture is drawn. A texture made from
// a file may know only its size at first: its pixels are decoded when first
// asked for (or by a worker before then), so a sheet that is never drawn
// costs no memory for them, and a backend that draws from a copy of its
// own may let go of them.
class Texture2D : public Ref {
public:
    ~Texture2D() override;

    // `contentScale` is pixels per point: a "2x" image has content scale 2.
    static Texture2D* createWithImage(Image* image, float contentScale = 1.0f);
    bool initWithImage(Image* image, float contentScale);
    // A texture of that many pixels whose picture `pending` decodes. A
    // picture that then does not decode, or not at that size, is shown as
    // the magenta placeholder at that size, and reported.
    static Texture2D* createDeferred(std::shared_ptr<PendingDecode> pending, int pixelsWide, int pixelsHigh,
                                     float contentScale);
    bool initDeferred(std::shared_ptr<PendingDecode> pending, int pixelsWide, int pixelsHigh, float contentScale);

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSizeInPixels() const;
    // The size in points.
    Size getContentSize() const;
    float getContentScale() const { return contentScale_; }
    // The pixels, decoded now if they are still to come (main thread only).
    const Image* getImage() const;
    // Whether the pixels are in memory yet.
    bool hasPixels() const { return image_ != nullptr; }
    // Lets go of the pixels of a texture made from a file, once a backend
    // holds its own copy that it draws from: they are decoded again from
    // the file if ever asked for. False (and kept) for pixels made in memory.
    bool releasePixels() const;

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
    void decodePending() const;

    // Decoding fills these in on a const texture: the pixels are the same
    // picture whenever they are made.
    mutable Image* image_ = nullptr;
    mutable std::shared_ptr<PendingDecode> pending_;
    std::string file_; // the picture file a deferred texture decodes
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    float contentScale_ = 1.0f;
    bool aliased_ = false;
    bool placeholder_ = false;
    std::string key_;
    mutable TextureBackend* backend_ = nullptr;
    mutable void* backendHandle_ = nullptr;
};

} // namespace engine
