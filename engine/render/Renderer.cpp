/*
 * Keeps the transform, clip and alpha stacks that drawing depends on, and passes frame and clip
 * events to the implementation's hooks. beginFrame resets all three stacks, so unbalanced pushes
 * do not leak into the next frame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void Renderer::beginFrame(const FrameInfo& frame)
{
    frame_ = frame;
    stack_.assign(1, AffineTransform::identity());
    clips_.clear();
    alphas_.assign(1, 1.0f);
    onBeginFrame(frame);
}

void Renderer::endFrame()
{
    if (!clips_.empty()) {
        clips_.clear();
        onClipChanged(nullptr);
    }
    onEndFrame();
}

void Renderer::pushTransform(const AffineTransform& local)
{
    stack_.push_back(stack_.back().concat(local));
}

void Renderer::popTransform()
{
    // The bottom entry stays: an unbalanced pop must not leave no transform.
    if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

void Renderer::pushClip(const Rect& rect)
{
    Rect r = currentTransform().apply(rect);
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        float minX = std::max(r.getMinX(), outer.getMinX());
        float minY = std::max(r.getMinY(), outer.getMinY());
        float maxX = std::min(r.getMaxX(), outer.getMaxX());
        float maxY = std::min(r.getMaxY(), outer.getMaxY());
        // Clips that do not overlap give a zero size instead of a negative one, and are still
        // pushed so that pops stay paired.
        r = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    clips_.push_back(r);
    // The pointer leads into the vector; a later push may move it.
    onClipChanged(&clips_.back());
}

Color4B Renderer::modulated(const Color4B& color) const
{
    float a = currentAlpha();
    if (a >= 1.0f) {
        return color;
    }
    Color4B c = color;
    // Adding 0.5 rounds to nearest: 255 at half alpha gives 128.
    c.a = static_cast<unsigned char>(color.a * std::clamp(a, 0.0f, 1.0f) + 0.5f);
    return c;
}

void Renderer::popClip()
{
    if (clips_.empty()) {
        return;
    }
    clips_.pop_back();
    onClipChanged(currentClip());
}

} // namespace engine
