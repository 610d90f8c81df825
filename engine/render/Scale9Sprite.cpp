/*
 * Draws one picture as up to nine quads so that a panel can grow without stretching its corners.
 * The factories find a sprite frame by file or by name and pass it to initWithSpriteFrame, which
 * keeps it and takes its size as the first content size. Each draw works out the slices again from
 * the cap insets and the current content size, so changes to either need no rebuild.
 */
#include "engine/render/Scale9Sprite.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

namespace {

SpriteFrame* frameOfFile(const std::string& fileName, const Rect* rect)
{
    // A cached frame stands in only when no rectangle is given, because a rectangle is measured in
    // the file's own picture.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().frameStandingForFile(fileName); frame && !rect) {
        return frame;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    Rect whole(Point(), texture->getContentSize());
    // A placeholder texture is used whole, since the requested rectangle was meant for another
    // picture and may lie outside it.
    return SpriteFrame::createWithTexture(texture, (rect && !texture->isPlaceholder()) ? *rect : whole);
}

SpriteFrame* frameOfName(const std::string& frameName)
{
    return SpriteFrameCache::getInstance().spriteFrameByName(frameName);
}

} // namespace

Scale9Sprite::~Scale9Sprite()
{
    if (frame_) {
        frame_->release();
    }
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName)
{
    return createWithSpriteFrame(frameOfFile(fileName, nullptr));
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& rect, const Rect& capInsets)
{
    return createWithSpriteFrame(frameOfFile(fileName, &rect), capInsets);
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& fileName)
{
    return createWithSpriteFrame(frameOfFile(fileName, nullptr), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return createWith<Scale9Sprite, SpriteFrame*, const Rect&>(&Scale9Sprite::initWithSpriteFrame, frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    return createWithSpriteFrame(frameOfName(frameName), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!Node::init() || !frame) {
        return false;
    }
    // The label of ownership is here: the destructor's release balances the reference taken by
    // this call.
    assignRetained(frame_, frame);
    capInsets_ = capInsets;
    originalSize_ = frame->getRect().size;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(originalSize_);
    return true;
}

Rect Scale9Sprite::effectiveCapInsets() const
{
    float w = originalSize_.width;
    float h = originalSize_.height;
    // Only fully empty insets select the middle third: a 30 by 30 picture gives 10, 10, 10, 10. An
    // origin without a size is used as given.
    if (capInsets_.size.width <= 0 && capInsets_.size.height <= 0 && capInsets_.origin == Point()) {
        return {w / 3, h / 3, w / 3, h / 3};
    }
    // Keep the centre inside the picture whatever was asked.
    float x = std::clamp(capInsets_.origin.x, 0.0f, w);
    float y = std::clamp(capInsets_.origin.y, 0.0f, h);
    // The origin is clamped first so that the space left is never negative. In a picture 30 wide,
    // an inset at 20 with width 15 is cut to width 10.
    return {x, y, std::clamp(capInsets_.size.width, 0.0f, w - x), std::clamp(capInsets_.size.height, 0.0f, h - y)};
}

void Scale9Sprite::draw(Renderer& renderer)
{
    if (!frame_ || !frame_->getTexture()) {
        return;
    }
    Texture2D* texture = frame_->getTexture();
    const float scale = texture->getContentScale();
    const Rect frameRect = frame_->getRect();
    const Rect centre = effectiveCapInsets();
    const Size size = getContentSize();

    // Source columns and rows in points from the picture's top left.
    float srcX[4] = {0, centre.getMinX(), centre.getMaxX(), originalSize_.width};
    float srcY[4] = {0, centre.getMinY(), centre.getMaxY(), originalSize_.height};

    // Destination: caps keep their size unless the panel is smaller than
    // both caps together, then they shrink in proportion.
    float left = srcX[1];
    float right = srcX[3] - srcX[2];
    float top = srcY[1];
    float bottom = srcY[3] - srcY[2];
    // Caps of 10 and 10 on a panel 15 wide shrink by 0.75 to 7.5 each, leaving no centre. The
    // second test avoids dividing by zero when there are no caps.
    if (left + right > size.width && left + right > 0) {
        float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.height && top + bottom > 0) {
        float k = size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // With caps of 10 and a width of 100 the column edges are 0, 10, 90 and 100.
    float dstX[4] = {0, left, size.width - right, size.width};
    // Rows run top to bottom in the source, so destination rows do too (y up).
    float dstY[4] = {size.height, size.height - top, bottom, 0};

    const Color3B& c = getDisplayedColor();
    Color4B colour(c, getDisplayedOpacity());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sw = srcX[col + 1] - srcX[col];
            float sh = srcY[row + 1] - srcY[row];
            float dw = dstX[col + 1] - dstX[col];
            float dh = dstY[row] - dstY[row + 1];
            // Slices without area are left out, such as the centre when the caps fill the panel.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
                continue;
            }
            TexturedQuad quad;
            quad.texture = texture;
            // Slice offsets are added to the frame's own origin, then points become pixels: origin
            // 64 plus offset 10 at scale 2 starts at pixel 148.
            quad.source = Rect((frameRect.origin.x + srcX[col]) * scale, (frameRect.origin.y + srcY[row]) * scale,
                               sw * scale, sh * scale);
            // The rectangle starts at the row's lower edge, which is the next entry because dstY
            // falls from top to bottom.
            quad.destination = Quad::fromRect(Rect(dstX[col], dstY[row + 1], dw, dh));
            quad.color = colour;
            quad.blend = blend_;
            renderer.drawTexturedQuad(quad);
        }
    }
}

} // namespace engine
