#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class FrameByName;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

// A node that draws a rectangle of a texture, tinted by its displayed colour
// and opacity. Every creation path ends in `initWithTexture(texture, rect,
// rotated)`, so a subclass can adjust every texture it is given there.
//
// A missing image or frame gives a sprite of the magenta placeholder
// texture (reported once per name), never null, so screens keep working
// with art still to be drawn.
class Sprite : public Node {
public:
    ~Sprite() override;

    static Sprite* create();
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the shared frame cache; a missing frame gives a placeholder sprite.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    // The one initialisation every other passes through. `rect` in points.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    // The same for a name whose frame the caller keeps.
    bool initWithSpriteFrameName(FrameByName& frame);

    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }

    // The part of the texture shown, in points; sets the content size too.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    // Shows the frame (texture, rectangle, trim offset).
    virtual void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame of what is shown now.
    SpriteFrame* displayFrame() const;

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The image file or frame name the sprite was made from or last shown
    // by name; empty for a sprite of a bare texture. Scripts find buttons
    // that have no text by it.
    const std::string& getPictureName() const { return pictureName_; }

    // Whether the sprite shows the placeholder for missing art.
    bool isPlaceholder() const;

    // The batch node it is drawn with, when its parent is one.
    SpriteBatchNode* getBatchNode() const;

    void draw(Renderer& renderer) override;

    // The quad drawn for this sprite in its own space (before flips).
    Rect getQuadRect() const;

protected:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rectRotated_ = false;
    Point frameOffset_;
    Size untrimmedSize_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    std::string pictureName_;
};

} // namespace engine
