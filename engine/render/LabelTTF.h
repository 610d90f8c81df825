#pragma once

#include "engine/render/FontDefinition.h"
#include "engine/render/Sprite.h"

#include <string>

namespace engine {

// A sprite showing a text rendered with a TTF font. The text is rendered
// into a texture only when the text or a property that changes its look
// changes (and not while the text is empty); the texture is rendered at the
// screen's content scale so text stays sharp on large screens.
//
// The font name is resolved through the file search paths (also under
// "fonts/"); an unknown font falls back to the game font.
class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment);
    static LabelTTF* createWithFontDefinition(const std::string& text, const FontDefinition& definition);

    // An empty text in "Helvetica" at 12.
    bool init() override;
    // No box, left and top.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    // Top.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment);
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return string_; }

    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }

    void enableShadow(const Size& offset, float opacity, float blur, bool update = true);
    void disableShadow(bool update = true);
    void enableStroke(const Color3B& colour, float size, bool update = true);
    void disableStroke(bool update = true);
    void setFontFillColor(const Color3B& colour, bool update = true);
    const Color3B& getFontFillColor() const { return fillColor_; }

    // The label's look, unscaled.
    FontDefinition getTextDefinition() { return _prepareTextDefinition(false); }
    void setTextDefinition(const FontDefinition& definition);

    std::string description() const;

    // Renders the text again into a new texture. Returns false when nothing
    // could be rendered (the texture is then cleared).
    virtual bool updateTexture();
    // How many times the text has been rendered; tests and tools use it.
    unsigned int getRenderCount() const { return renderCount_; }

protected:
    // The label's font definition; with `adjust`, font size (as a whole
    // number), box, stroke size and shadow offset are multiplied by the
    // content scale factor.
    virtual FontDefinition _prepareTextDefinition(bool adjust);
    // The pixels-per-point the text is rendered at.
    virtual float textContentScale() const;

    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Center;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    std::string fontName_;
    float fontSize_ = 0;
    std::string string_;

    bool shadowEnabled_ = false;
    Size shadowOffset_;
    float shadowOpacity_ = 0;
    float shadowBlur_ = 0;

    bool strokeEnabled_ = false;
    Color3B strokeColor_ = Color3B::black();
    float strokeSize_ = 0;

    Color3B fillColor_ = Color3B::white();

private:
    void applyDefinition(const FontDefinition& definition);
    unsigned int renderCount_ = 0;
};

} // namespace engine
