#include "engine/render/Texture2D.h"

#include "engine/render/Image.h"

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
    contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    return true;
}

int Texture2D::getPixelsWide() const
{
    return image_ ? image_->getWidth() : 0;
}

int Texture2D::getPixelsHigh() const
{
    return image_ ? image_->getHeight() : 0;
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
    if (backend_ && backendHandle_ && (backend_ != backend || backendHandle_ != handle)) {
        backend_->destroyBackendTexture(this, backendHandle_);
    }
    backend_ = backend;
    backendHandle_ = handle;
}

void Texture2D::forgetBackendHandle() const
{
    backend_ = nullptr;
    backendHandle_ = nullptr;
}

} // namespace engine
