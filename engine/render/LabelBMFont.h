#pragma once

#include "engine/render/FontDefinition.h"
#include "engine/scene/Node.h"

#include <map>
#include <string>

namespace engine {

class LabelTTF;
class Texture2D;

// A text drawn with a bitmap font: an AngelCode-style ".fnt" text file
// ("common lineHeight=..", "page id=0 file=..", "char id=.. x=.. y=..
// width=.. height=.. xoffset=.. yoffset=.. xadvance=..", "kerning ..")
// beside its page image; each character is a sprite child. Only the first
// page is used. When the font file cannot be read the text is drawn with
// the TTF game font instead, so the label still shows.
class LabelBMFont : public Node {
public:
    ~LabelBMFont() override;

    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = -1,
                               TextHAlignment alignment = TextHAlignment::Left, const Point& imageOffset = Point());
    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fntFile, float width,
                                TextHAlignment alignment, const Point& imageOffset);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return string_; }
    void setAlignment(TextHAlignment alignment);
    // Lines are aligned within this width (-1: the widest line's).
    void setWidth(float width);

    // The page texture, or the fallback label's texture; may be null.
    Texture2D* getTexture() const;
    bool usesFallbackFont() const { return fallback_ != nullptr; }

private:
    struct Glyph {
        Rect rect; // pixels in the page
        float xOffset = 0;
        float yOffset = 0;
        float xAdvance = 0;
    };

    bool loadFont(const std::string& fntFile);
    void layout();

    std::string string_;
    std::string fntFile_;
    float width_ = -1;
    TextHAlignment alignment_ = TextHAlignment::Left;
    Point imageOffset_;

    float lineHeight_ = 0;
    std::map<unsigned int, Glyph> glyphs_;
    std::map<std::pair<unsigned int, unsigned int>, float> kerning_;
    Texture2D* page_ = nullptr; // retained
    LabelTTF* fallback_ = nullptr; // a child when used
};

} // namespace engine
