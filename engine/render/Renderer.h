#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/AffineTransform.h"

#include <vector>

namespace engine {

class Texture2D;

enum class BlendMode {
    Normal,   // source over, premultiplied by the modulate alpha
    Additive, // source added onto the destination (glows, sparks)
};

// Four corners of a quad, in the coordinates of the current transform.
struct Quad {
    Point bottomLeft;
    Point bottomRight;
    Point topLeft;
    Point topRight;

    // The axis-aligned rectangle as a quad.
    static Quad fromRect(const Rect& r)
    {
        return {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMinX(), r.getMaxY()},
                {r.getMaxX(), r.getMaxY()}};
    }
    Quad transformed(const AffineTransform& t) const
    {
        return {t.apply(bottomLeft), t.apply(bottomRight), t.apply(topLeft), t.apply(topRight)};
    }
};

// One textured quad: which part of which texture goes where, and how it is tinted.
struct TexturedQuad {
    const Texture2D* texture = nullptr;
    // Source rectangle in texture pixels, origin at the texture's top left.
    Rect source;
    // Destination corners in the current transform's space (node space).
    Quad destination;
    // Multiplies the texel colour; alpha is the displayed opacity.
    Color4B color;
    BlendMode blend = BlendMode::Normal;
    // Mirror the source inside the destination.
    bool flipX = false;
    bool flipY = false;
};

// What nodes draw through. Nodes work in design points with the origin at the
// bottom left; the renderer maps design points to window pixels with the
// frame's `designToPixels` transform. Implementations: the headless recorder
// used by tests and the desktop backend's renderer.
//
// The model transform stack lives here so every implementation handles it the
// same way: `pushTransform` multiplies onto the current transform and every
// draw call's coordinates are in that current space.
class Renderer {
public:
    struct FrameInfo {
        Size framePixels;               // window size in pixels
        AffineTransform designToPixels; // design points (origin bottom left) to pixels
        Color4B clearColor{0, 0, 0, 255};
    };

    virtual ~Renderer() = default;

    // One frame: beginFrame clears, endFrame presents. The model transform
    // stack is reset to identity at the start of each frame.
    void beginFrame(const FrameInfo& frame);
    void endFrame();

    void pushTransform(const AffineTransform& local);
    void popTransform();
    // Node space to design space for what is drawn now.
    const AffineTransform& currentTransform() const { return stack_.back(); }
    const FrameInfo& frame() const { return frame_; }

    virtual void drawTexturedQuad(const TexturedQuad& quad) = 0;
    virtual void drawSolidQuad(const Quad& quad, const Color4B& color, BlendMode blend = BlendMode::Normal) = 0;
    void drawSolidRect(const Rect& rect, const Color4B& color) { drawSolidQuad(Quad::fromRect(rect), color); }

    // Clips later drawing to `rect` (current node space; its transformed
    // bounds are used), intersected with any enclosing clip. Scrolling lists
    // use it to hide what lies outside their window.
    void pushClip(const Rect& rect);
    void popClip();
    // The active clip in design points, or null when nothing clips.
    const Rect* currentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

    // Group alpha (0..1) multiplied onto every colour's alpha drawn while
    // pushed; the cross-fade transition fades whole scenes with it.
    // Implementations apply `currentAlpha()` to each draw.
    void pushAlpha(float alpha) { alphas_.push_back(alphas_.back() * alpha); }
    void popAlpha()
    {
        if (alphas_.size() > 1) {
            alphas_.pop_back();
        }
    }
    float currentAlpha() const { return alphas_.back(); }
    // `color` with its alpha multiplied by the group alpha.
    Color4B modulated(const Color4B& color) const;

protected:
    virtual void onBeginFrame(const FrameInfo& frame) = 0;
    virtual void onEndFrame() = 0;
    // Called whenever the active clip changes; `clip` is null when clipping ends.
    virtual void onClipChanged(const Rect* clip) = 0;

private:
    FrameInfo frame_;
    std::vector<AffineTransform> stack_{AffineTransform::identity()};
    std::vector<Rect> clips_;
    std::vector<float> alphas_{1.0f};
};

} // namespace engine
