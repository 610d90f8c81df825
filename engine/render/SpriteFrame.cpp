/*
 * Describes one picture inside a texture and keeps that texture retained for as long as the frame
 * lives. The create functions all reach the five-argument createWithTexture, which runs
 * initWithTexture; pixel values are converted to points on the way in, and getRectInPixels
 * converts them back.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"

namespace engine {

SpriteFrame::~SpriteFrame()
{
    if (texture_) {
        texture_->release();
    }
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createWithTexture(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                            const Size& originalSize)
{
    return createWith<SpriteFrame, Texture2D*, const Rect&, bool, const Point&, const Size&>(
        &SpriteFrame::initWithTexture, texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                                    const Point& offsetInPixels, const Size& originalSizeInPixels)
{
    // At content scale 2, a pixel rectangle {20,40,60,80} becomes {10,20,30,40} in points. The
    // fallback of 1 only avoids reading a null texture, which initWithTexture then rejects.
    float scale = texture ? texture->getContentScale() : 1.0f;
    return createWithTexture(texture, Rect(rectInPixels.origin / scale, rectInPixels.size / scale), rotated,
                             offsetInPixels / scale, originalSizeInPixels / scale);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize)
{
    if (!texture) {
        return false;
    }
    assignRetained(texture_, texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // A size that is missing or not positive in either direction counts as untrimmed; the whole
    // size is replaced, not just the bad side.
    originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // Null is ignored so that an initialised frame keeps a texture.
    if (texture) {
        assignRetained(texture_, texture);
    }
}

Rect SpriteFrame::getRectInPixels() const
{
    float scale = texture_ ? texture_->getContentScale() : 1.0f;
    // For a turned frame the size is still that of the upright picture; width and height are not
    // swapped to match the sheet.
    return {rect_.origin * scale, rect_.size * scale};
}

bool SpriteFrame::isPlaceholder() const
{
    return texture_ && texture_->isPlaceholder();
}

SpriteFrame* SpriteFrame::clone() const
{
    // The name is not copied, so a clone added to the frame cache takes the name it is added
    // under.
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

} // namespace engine
