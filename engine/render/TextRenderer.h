#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"
#include "engine/render/TextRasterizer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Image;

// Lays out and renders text into images, drawing the glyphs through the
// installed TextRasterizer. Rasterisers need no window, so headless runs
// measure exactly as the desktop does: the same font, size and text always
// give the same size.
class TextRenderer {
public:
    static TextRenderer& getInstance();

    // The rasteriser fonts are opened with; null leaves none, so every font
    // is missing. Fonts opened through the previous one are closed first.
    void setRasterizer(std::unique_ptr<TextRasterizer> rasterizer);
    bool hasRasterizer() const { return rasterizer_ != nullptr; }

    // The font used when a label's font cannot be found (resolved like any
    // other font name). With neither (or no rasteriser), text is laid out
    // with fixed metrics and drawn as nothing, so sizes stay stable.
    void setFallbackFont(const std::string& fontName) { fallbackFont_ = fontName; }

    // Lines after wrapping to the box width (when the definition has one).
    std::vector<std::string> layoutLines(const std::string& text, const FontDefinition& definition);
    // Size in pixels of the rendered image.
    Size measure(const std::string& text, const FontDefinition& definition);
    // Autoreleased; never null (an empty text gives a 1 x 1 transparent image
    // unless a box is given).
    Image* render(const std::string& text, const FontDefinition& definition);

    // Full path of the font file the name resolves to, empty when none. A
    // font of that name in the resources wins; otherwise the platform's own
    // names ("Helvetica", "Arial" and the empty default) resolve to the
    // fallback font, which stands in for the system font.
    std::string resolveFont(const std::string& fontName) const;
    static bool isSystemFontName(const std::string& fontName);
    void clearFonts();

private:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    using Font = TextRasterizer::Font;

    Font* fontFor(const FontDefinition& definition);
    std::vector<std::string> layoutLines(Font* font, const std::string& text, const FontDefinition& definition);
    static std::vector<int> widthsOf(Font* font, const std::vector<std::string>& lines,
                                     const FontDefinition& definition);
    static Size measureLines(Font* font, const std::string& text, const std::vector<std::string>& lines,
                             const std::vector<int>& widths, const FontDefinition& definition);
    static int lineWidth(Font* font, const std::string& line, int pixelSize);
    static int lineHeight(Font* font, int pixelSize);

    std::string fallbackFont_ = "fonts/04b03.ttf";
    std::unique_ptr<TextRasterizer> rasterizer_;
    // After the rasteriser, so they are closed before it goes. A font that
    // would not open is kept as null, so it is tried once.
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
    std::set<std::string> reported_;
};

} // namespace engine
