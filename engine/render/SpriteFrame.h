#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Texture2D;

// A named piece of a texture: where it lies (in pixels of the texture, and
// in points), whether the sheet stores it turned 90 degrees clockwise, and
// the trimmed-away margins (offset of the piece's centre from the centre of
// the untrimmed picture, and the untrimmed size).
class SpriteFrame : public Ref {
public:
    ~SpriteFrame() override;

    // `rect` in points; offset and original size in points as well.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                          const Size& originalSize);
    // The same from a frame file's pixel values.
    static SpriteFrame* createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                                  const Point& offsetInPixels, const Size& originalSizeInPixels);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return rect_; }
    Rect getRectInPixels() const;
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // The name the frame cache first knew it by; empty for a frame made by
    // hand. Scripts and scene dumps tell pictures apart by it.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Whether this is the stand-in for a frame no sheet had.
    bool isPlaceholder() const;

    // Autoreleased copy sharing the texture.
    SpriteFrame* clone() const;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
    std::string name_;
};

} // namespace engine
