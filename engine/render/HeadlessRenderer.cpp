/*
 * Records each draw call instead of drawing it, resolving transform and colour and noting the clip
 * as they stand at that moment; the record stays readable after a frame ends, until the next one
 * begins.
 */
#include "engine/render/HeadlessRenderer.h"

namespace engine {

void HeadlessRenderer::onBeginFrame(const FrameInfo&)
{
    calls_.clear();
    clip_.reset();
    ++framesBegun_;
}

void HeadlessRenderer::onEndFrame()
{
    ++framesEnded_;
}

void HeadlessRenderer::onClipChanged(const Rect* clip)
{
    if (clip) {
        clip_ = *clip;
    } else {
        clip_.reset();
    }
}

void HeadlessRenderer::drawTexturedQuad(const TexturedQuad& quad)
{
    Call call;
    call.kind = Call::Kind::TexturedQuad;
    call.textured = quad;
    call.quad = quad.destination.transformed(currentTransform());
    // The nested copy gets the resolved corners and colour too, so both views of the call agree.
    call.textured.destination = call.quad;
    call.color = modulated(quad.color);
    call.textured.color = call.color;
    call.blend = quad.blend;
    call.clip = clip_;
    calls_.push_back(call);
}

void HeadlessRenderer::drawSolidQuad(const Quad& quad, const Color4B& color, BlendMode blend)
{
    Call call;
    call.kind = Call::Kind::SolidQuad;
    call.quad = quad.transformed(currentTransform());
    call.color = modulated(color);
    call.blend = blend;
    call.clip = clip_;
    calls_.push_back(call);
}

} // namespace engine
