/*
 * Builds sprites from files, textures or cached frames, keeps the region they show, and turns it
 * into at most one textured quad per draw. The create functions run an init method through make,
 * which narrows down to the three-argument initWithTexture; frames then pass through
 * setDisplayFrame, which adds the trim data. setTextureRect resets the region fields together, and
 * getQuadRect and draw read them. The picture name is cleared or overwritten along the way, so the
 * init methods that take a name assign it last.
 */
#include "engine/render/Sprite.h"

#include "engine/render/FrameByName.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <utility>

namespace engine {

namespace {

// Callers spell out Args because the init methods are overloaded, and the list picks the overload.
// The sprite enters the autorelease pool only after init succeeds; a failed one was never pooled,
// so it can be deleted directly and the caller gets null.
template <typename... Args>
Sprite* make(bool (Sprite::*init)(Args...), Args... args)
{
    auto* sprite = new Sprite();
    if ((sprite->*init)(args...)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

} // namespace

Sprite::~Sprite()
{
    // Gives back the reference taken through assignRetained.
    if (texture_) {
        texture_->release();
    }
}

Sprite* Sprite::create()
{
    return make<>(&Sprite::init);
}

Sprite* Sprite::create(const std::string& fileName)
{
    return make<const std::string&>(&Sprite::initWithFile, fileName);
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect)
{
    return make<const std::string&, const Rect&>(&Sprite::initWithFile, fileName, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return make<Texture2D*>(&Sprite::initWithTexture, texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return make<Texture2D*, const Rect&, bool>(&Sprite::initWithTexture, texture, rect, rotated);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return make<SpriteFrame*>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return make<const std::string&>(&Sprite::initWithSpriteFrameName, frameName);
}

bool Sprite::init()
{
    // With no texture and an empty rectangle, draw returns early until both have been set.
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithFile(const std::string& fileName)
{
    // A packed frame of this name wins over the loose file, so the texture cache is asked only
    // when no loaded sheet has one.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().frameStandingForFile(fileName)) {
        if (!initWithSpriteFrame(frame)) {
            return false;
        }
        // Assigned after initWithSpriteFrame, which leaves the frame's own name here; that may
        // differ if the frame was first cached under another name.
        pictureName_ = fileName;
        return true;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!initWithTexture(texture, Rect(Point(), texture->getContentSize()), false)) {
        return false;
    }
    pictureName_ = fileName;
    return true;
}

// Unlike the overload without a rectangle, this one does not look in the frame cache, since the
// rectangle is measured within the image file itself.
bool Sprite::initWithFile(const std::string& fileName, const Rect& rect)
{
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    // The rectangle was meant for the real picture and may not fit the placeholder, so the
    // placeholder is shown whole.
    const Rect shown = texture->isPlaceholder() ? Rect(Point(), texture->getContentSize()) : rect;
    if (!initWithTexture(texture, shown, false)) {
        return false;
    }
    pictureName_ = fileName;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    Rect rect = texture ? Rect(Point(), texture->getContentSize()) : Rect();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    flipX_ = false;
    flipY_ = false;
    // Assigned directly rather than through the virtual setTexture, so a subclass override of
    // setTexture does not run during initialisation.
    assignRetained(texture_, texture);
    // Passing the rectangle's own size as the untrimmed size means no trimmed margin.
    setTextureRect(rect, rotated, rect.size);
    pictureName_.clear();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        return false;
    }
    // This first pass sets the sprite up as if untrimmed; setDisplayFrame below then supplies the
    // original size, offset and name.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    // A missing frame comes back as the placeholder frame.
    if (!initWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(frameName))) {
        return false;
    }
    // Keeps the name that was asked for even when the placeholder is shown, so the sprite can
    // still be found by it.
    pictureName_ = frameName;
    return true;
}

bool Sprite::initWithSpriteFrameName(FrameByName& frame)
{
    if (!initWithSpriteFrame(frame.frame())) {
        return false;
    }
    pictureName_ = frame.name();
    return true;
}

void Sprite::setTexture(Texture2D* texture)
{
    // Only the texture changes. The rectangle, content size and picture name stay, so a texture
    // with another layout needs a setTextureRect call as well.
    assignRetained(texture_, texture);
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    rect_ = rect;
    rectRotated_ = rotated;
    // The offset belongs to the previous frame, so it is dropped here; setDisplayFrame must
    // therefore set its offset after this call, not before.
    frameOffset_ = Point();
    untrimmedSize_ = untrimmedSize;
    // The content size is the untrimmed one, so anchoring and layout stay put when frames of one
    // animation are trimmed differently.
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    // A null frame leaves the current picture as it is.
    if (!frame) {
        return;
    }
    if (frame->getTexture() != texture_) {
        setTexture(frame->getTexture());
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    frameOffset_ = frame->getOffset();
    pictureName_ = frame->getName();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    // Compares values rather than frame identity, so a clone of the displayed frame matches too.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ && frame->getOffset() == frameOffset_;
}

SpriteFrame* Sprite::displayFrame() const
{
    if (!texture_) {
        return nullptr;
    }
    // The new frame carries no name, so showing it on a sprite through setDisplayFrame empties
    // that sprite's picture name.
    return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, frameOffset_, untrimmedSize_);
}

bool Sprite::isPlaceholder() const
{
    return texture_ && texture_->isPlaceholder();
}

SpriteBatchNode* Sprite::getBatchNode() const
{
    // Looks at the direct parent only; no parent, or one of another type, gives null.
    return dynamic_cast<SpriteBatchNode*>(getParent());
}

Rect Sprite::getQuadRect() const
{
    // A trimmed frame sits where it was in the untrimmed picture: centred,
    // moved by the frame's offset.
    Size shown = rect_.size;
    // For an untrimmed size of 100x80, a rectangle of 60x40 and an offset of (5,-3), x is 20+5=25
    // and y is 20-3=17.
    float x = (untrimmedSize_.width - shown.width) / 2 + frameOffset_.x;
    float y = (untrimmedSize_.height - shown.height) / 2 + frameOffset_.y;
    return {x, y, shown.width, shown.height};
}

void Sprite::draw(Renderer& renderer)
{
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) {
        return;
    }
    TexturedQuad quad;
    quad.texture = texture_;
    // Rectangles are kept in points while the source is in texture pixels. At scale 2, a turned
    // rectangle at (10,20) of 30x40 reads the region at (20,40) of 80x60.
    float scale = texture_->getContentScale();
    Rect quadRect = getQuadRect();
    if (rectRotated_) {
        // The sheet holds the picture turned 90 degrees clockwise: its region
        // is rect's height wide and rect's width high.
        quad.source = Rect(rect_.origin * scale, Size(rect_.size.height, rect_.size.width) * scale);
    } else {
        quad.source = Rect(rect_.origin * scale, rect_.size * scale);
    }
    Quad corners = Quad::fromRect(quadRect);
    // Flips swap destination corners and leave the source alone. They come before the turn below
    // because they are meant in terms of the upright picture; done afterwards, a horizontal flip
    // of a turned frame would come out vertical.
    if (flipX_) {
        std::swap(corners.bottomLeft, corners.bottomRight);
        std::swap(corners.topLeft, corners.topRight);
    }
    if (flipY_) {
        std::swap(corners.bottomLeft, corners.topLeft);
        std::swap(corners.bottomRight, corners.topRight);
    }
    if (rectRotated_) {
        // The renderer maps the source's bottom-left texel to the quad's
        // bottomLeft corner and so on; for a turned region the picture's
        // bottom-right lies at the region's bottom left, and so round.
        quad.destination = {corners.bottomRight, corners.topRight, corners.bottomLeft, corners.topLeft};
    } else {
        quad.destination = corners;
    }
    const Color3B& c = getDisplayedColor();
    quad.color = Color4B(c, getDisplayedOpacity());
    quad.blend = blend_;
    renderer.drawTexturedQuad(quad);
}

} // namespace engine
