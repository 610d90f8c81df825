#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Image;

// Lays out and renders text with SDL2_ttf into images. TTF needs no window,
// so headless runs measure exactly as the desktop does: the same font, size
// and text always give the same size.
class TextRenderer {
public:
    static TextRenderer& getInstance();

    // The font used when a label's font cannot be found (resolved like any
    // other font name). With neither, text is laid out with fixed metrics and
    // drawn as nothing, so sizes stay stable.
    void setFallbackFont(const std::string& fontName) { fallbackFont_ = fontName; }

    // Lines after wrapping to the box width (when the definition has one).
    std::vector<std::string> layoutLines(const std::string& text, const FontDefinition& definition);
    // Size in pixels of the rendered image.
    Size measure(const std::string& text, const FontDefinition& definition);
    // Autoreleased; never null (an empty text gives a 1 x 1 transparent image
    // unless a box is given).
    Image* render(const std::string& text, const FontDefinition& definition);

    // Full path of the font file the name resolves to, empty when none.
    std::string resolveFont(const std::string& fontName) const;
    void clearFonts();

private:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    TTF_Font* fontFor(const FontDefinition& definition);
    int lineWidth(TTF_Font* font, const std::string& line, int pixelSize) const;
    int lineHeight(TTF_Font* font, int pixelSize) const;

    std::string fallbackFont_ = "fonts/04b03.ttf";
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> reported_;
};

} // namespace engine
