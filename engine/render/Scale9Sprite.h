#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class SpriteFrame;

// A nine-slice sprite: the corners of its picture keep their size, the edges
// stretch along one axis and the centre along both, so one small image makes
// panels of any size. Cap insets name the stretching centre, in points from
// the picture's top left; an empty rectangle means the middle third.
class Scale9Sprite : public Node {
public:
    ~Scale9Sprite() override;

    static Scale9Sprite* create(const std::string& fileName);
    static Scale9Sprite* create(const std::string& fileName, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& fileName);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect());

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The drawn size (the content size); the picture's own size until set.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    const Size& getOriginalSize() const { return originalSize_; }

    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // The stretching centre actually used (the middle third for empty insets).
    Rect effectiveCapInsets() const;

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    SpriteFrame* getSpriteFrame() const { return frame_; }

    void draw(Renderer& renderer) override;

private:
    SpriteFrame* frame_ = nullptr;
    Rect capInsets_;
    Size originalSize_;
    BlendMode blend_ = BlendMode::Normal;
};

} // namespace engine
