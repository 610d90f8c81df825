/*
 * Declares a layer painted in a single colour, which lives in the inherited node colour and
 * opacity, so the blend mode is the only state added.
 */
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour; its opacity is the fill's alpha.
class LayerColor : public Layer {
public:
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create();
    bool init() override;
    // Each create and init ends up here, so an override sees every way of setting up the layer.
    virtual bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer) override;

private:
    BlendMode blend_ = BlendMode::Normal;
};

} // namespace engine
