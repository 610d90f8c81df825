/*
 * Keeps a texture's size apart from its pixels, so the size is known while the pixels may still be
 * undecoded. Pixels are either given as an image or wait in pending_ until getImage calls
 * decodePending; releasePixels takes a file's texture back to the waiting state. A backend's
 * handle is held beside them and handed back when replaced or when the texture dies.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/Image.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/TextureCache.h"

namespace engine {

Texture2D::~Texture2D()
{
    if (backend_ && backendHandle_) {
        backend_->destroyBackendTexture(this, backendHandle_);
    }
    if (image_) {
        image_->release();
    }
}

Texture2D* Texture2D::createWithImage(Image* image, float contentScale)
{
    return createWith(&Texture2D::initWithImage, image, contentScale);
}

bool Texture2D::initWithImage(Image* image, float contentScale)
{
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return false;
    }
    assignRetained(image_, image);
    // With no pending decode and no file name, releasePixels refuses to drop these pixels, which
    // could not be made again.
    pending_.reset();
    file_.clear();
    pixelsWide_ = image->getWidth();
    pixelsHigh_ = image->getHeight();
    // getContentSize divides by the scale, so zero and negative values become 1.
    contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    return true;
}

Texture2D* Texture2D::createDeferred(std::shared_ptr<PendingDecode> pending, int pixelsWide, int pixelsHigh,
                                     float contentScale)
{
    return createWith<Texture2D, std::shared_ptr<PendingDecode>, int, int, float>(
        &Texture2D::initDeferred, std::move(pending), pixelsWide, pixelsHigh, contentScale);
}

bool Texture2D::initDeferred(std::shared_ptr<PendingDecode> pending, int pixelsWide, int pixelsHigh,
                             float contentScale)
{
    // Checked before anything changes, so a refused call leaves the texture as it was.
    if (!pending || pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::kMaxDimension ||
        pixelsHigh > Image::kMaxDimension) {
        return false;
    }
    if (image_) {
        image_->release();
        image_ = nullptr;
    }
    // The path has to be read before the move, which leaves pending empty.
    file_ = pending->path();
    pending_ = std::move(pending);
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    return true;
}

const Image* Texture2D::getImage() const
{
    if (!image_ && pending_) {
        decodePending();
    }
    return image_;
}

void Texture2D::decodePending() const
{
    // Taken out of pending_ first, so the decode is consumed once and later getImage calls find
    // image_ set.
    std::shared_ptr<PendingDecode> pending = std::move(pending_);
    pending_.reset();
    DecodedPixels pixels;
    const bool decoded = pending->take(pixels) && pixels.width == pixelsWide_ && pixels.height == pixelsHigh_;
    auto* image = new Image();
    if (!decoded || !image->initWithPixels(std::move(pixels))) {
        // The header read well but the rest did not: the size the sprites
        // were laid out by stays, in the placeholder's colour.
        TextureCache::getInstance().reportUndecodable(pending->path());
        image->initWithSize(pixelsWide_, pixelsHigh_, TextureCache::kPlaceholderColour);
    }
    image_ = image;
}

bool Texture2D::releasePixels() const
{
    if (!image_ || file_.empty()) {
        return false;
    }
    image_->release();
    image_ = nullptr;
    // The earlier decode was used up, so a fresh one is made from the file name; the pixel size
    // stays known meanwhile.
    pending_ = std::make_shared<PendingDecode>(file_);
    return true;
}

int Texture2D::getPixelsWide() const
{
    return pixelsWide_;
}

int Texture2D::getPixelsHigh() const
{
    return pixelsHigh_;
}

Size Texture2D::getContentSizeInPixels() const
{
    return {static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh())};
}

Size Texture2D::getContentSize() const
{
    return getContentSizeInPixels() / contentScale_;
}

void Texture2D::setBackendHandle(TextureBackend* backend, void* handle) const
{
    // Setting the same pair again must not destroy the handle that is being kept.
    if (backend_ && backendHandle_ && (backend_ != backend || backendHandle_ != handle)) {
        backend_->destroyBackendTexture(this, backendHandle_);
    }
    backend_ = backend;
    backendHandle_ = handle;
}

// Clears without destroying; otherwise the destructor or the next setBackendHandle would hand the
// dead handle back a second time.
void Texture2D::forgetBackendHandle() const
{
    backend_ = nullptr;
    backendHandle_ = nullptr;
}

} // namespace engine
