/*
 * Declares a label that overrides both ways a text gets in, initWithString and setString, so that
 * the texture's sampling is set again after either.
 */
#pragma once

#include "engine/render/LabelBMFont.h"

#include <string>

// A bitmap-font label whose glyph page is sampled nearest-neighbour.
class SharpBMFont : public engine::LabelBMFont {
public:
    // Automatic width (-1), left, no image offset.
    static SharpBMFont* create(const std::string& text, const std::string& fntFile);
    static SharpBMFont* create(const std::string& text, const std::string& fntFile, float width);
    static SharpBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               engine::TextHAlignment alignment);
    static SharpBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               engine::TextHAlignment alignment, const engine::Point& imageOffset);

    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        engine::TextHAlignment alignment, const engine::Point& imageOffset) override;
    void setString(const std::string& text) override;

private:
    // Called after the base class has laid out the text, so it acts on the texture the label then
    // uses; without one it does nothing.
    void sharpen();
};
