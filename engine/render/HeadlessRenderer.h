#pragma once

#include "engine/render/Renderer.h"

#include <optional>
#include <vector>

namespace engine {

// Draws nothing; records every call with its corners already in design
// points, so tests can check what would be on screen and in which order.
class HeadlessRenderer : public Renderer {
public:
    struct Call {
        enum class Kind { TexturedQuad, SolidQuad };
        Kind kind = Kind::SolidQuad;
        TexturedQuad textured; // destination in design points (texture fields only for TexturedQuad)
        Quad quad;             // destination in design points
        Color4B color;
        BlendMode blend = BlendMode::Normal;
        std::optional<Rect> clip; // active clip in design points
    };

    const std::vector<Call>& calls() const { return calls_; }
    int framesBegun() const { return framesBegun_; }
    int framesEnded() const { return framesEnded_; }
    const Color4B& lastClearColor() const { return frame().clearColor; }
    void clearCalls() { calls_.clear(); }

    void drawTexturedQuad(const TexturedQuad& quad) override;
    void drawSolidQuad(const Quad& quad, const Color4B& color, BlendMode blend) override;

protected:
    // Each frame starts a fresh record.
    void onBeginFrame(const FrameInfo& frame) override;
    void onEndFrame() override;
    void onClipChanged(const Rect* clip) override;

private:
    std::vector<Call> calls_;
    std::optional<Rect> clip_;
    int framesBegun_ = 0;
    int framesEnded_ = 0;
};

} // namespace engine
