#pragma once

#include "ui/LabelTTFHacked.h"

#include <string>

// The label of all HUD and popup texts. On screens taller than 900 pixels
// (the ones that get the "2x" art) the text is rendered at twice its font
// size and drawn at half scale, so its size in points stays that of the
// font size while its pixels map one to one onto the screen; the texture is
// sampled nearest-neighbour either way.
class PixelatedLabel : public LabelTTFHacked {
public:
    static PixelatedLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                  const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                                  engine::TextVAlignment vAlignment);
    // Top.
    static PixelatedLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                  const engine::Size& dimensions, engine::TextHAlignment hAlignment);
    // No box, centred, top.
    static PixelatedLabel* create(const std::string& text, const std::string& fontName, float fontSize);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                        engine::TextVAlignment vAlignment) override;
    using LabelTTFHacked::initWithString;

    void setString(const std::string& text) override;
    void setPosition(const engine::Point& position) override;
    using LabelTTFHacked::setPosition;

    // Shadows asked for through these two are not drawn.
    virtual void setShadow(float fontSize, const engine::Size& offset, const engine::Color3B& colour);
    virtual void setShadow(const engine::Size& offset, const engine::Color3B& colour);

    // 2 when the frame is taller than 900 pixels, else 1; decided on the
    // first call and kept.
    float getScaleFactor();
    // The drawn scale is `scale` divided by the scale factor.
    void setScale(float scale) override;

    bool updateTexture() override;
    engine::FontDefinition _prepareTextDefinition(bool adjust) override;

    virtual std::string toString();

private:
    void updateShadow() {}

    float scaleFactor_ = -1;
};
