/*
 * Breaks text into lines that fit a box, measures them and paints them into an image with glyphs
 * from the installed rasteriser. Both measure and render look up the font once, then run
 * layoutLines, widthsOf and measureLines in that order, so the size reported and the size drawn
 * agree. A null font is a normal case: metrics then come from fixed proportions of the pixel size,
 * and render returns an undrawn canvas.
 */
#include "engine/render/TextRenderer.h"

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Rounds to a whole pixel within 1 to 512, so 12.6 and 13.2 both become 13 and share one cached
// font.
int pixelSizeOf(float fontSize)
{
    return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512);
}

// Rounds up so a fractional box keeps its last pixel: 100.2 gives 101. Zero and negative sizes
// give 0, which layoutLines takes as no wrapping.
int ceilToInt(float v)
{
    return v > 0 ? static_cast<int>(std::ceil(v)) : 0;
}

// Length in bytes of the UTF-8 sequence starting with `lead`.
std::size_t utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A continuation byte or invalid lead counts as one byte, so loops that step by this length
    // keep moving.
    return 1;
}

std::size_t codepointCount(const std::string& s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8Length(static_cast<unsigned char>(s[i]))) {
        ++n;
    }
    return n;
}

// Starts with one empty line, so empty text gives one line and "a\n" gives two. Carriage returns
// are dropped wherever they stand, so CRLF text splits as LF text does.
std::vector<std::string> splitParagraphs(const std::string& text)
{
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n') {
            out.emplace_back();
        } else if (c != '\r') {
            out.back() += c;
        }
    }
    return out;
}

} // namespace

TextRenderer& TextRenderer::getInstance()
{
    static TextRenderer renderer;
    return renderer;
}

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer()
{
    clearFonts();
}

void TextRenderer::setRasterizer(std::unique_ptr<TextRasterizer> rasterizer)
{
    clearFonts();
    rasterizer_ = std::move(rasterizer);
}

// Destroys the fonts that fontFor handed out, so no Font pointer may be kept across this call.
void TextRenderer::clearFonts()
{
    fonts_.clear();
}

bool TextRenderer::isSystemFontName(const std::string& fontName)
{
    return fontName.empty() || fontName == "Helvetica" || fontName == "Arial";
}

// Tries the name as given, then under fonts/, then both again with .ttf if the name has no dot.
// The first that is a file wins.
std::string TextRenderer::resolveFont(const std::string& fontName) const
{
    if (fontName.empty()) {
        // An empty fallback has to end the search here, as recursing on it would not stop.
        return fallbackFont_.empty() ? std::string() : resolveFont(fallbackFont_);
    }
    std::vector<std::string> candidates{fontName, "fonts/" + fontName};
    if (fontName.find('.') == std::string::npos) {
        candidates.push_back(fontName + ".ttf");
        candidates.push_back("fonts/" + fontName + ".ttf");
    }
    for (const auto& candidate : candidates) {
        std::string path = resolveResourcePath(candidate);
        if (!path.empty()) {
            return path;
        }
    }
    // The comparison stops the recursion when the fallback is itself a system name: with "Arial"
    // as fallback, "Helvetica" looks up "Arial" once and then gives up.
    if (isSystemFontName(fontName) && fallbackFont_ != fontName) {
        return resolveFont(fallbackFont_);
    }
    return {};
}

TextRasterizer::Font* TextRenderer::fontFor(const FontDefinition& definition)
{
    if (!rasterizer_) {
        return nullptr;
    }
    int pixelSize = pixelSizeOf(definition.fontSize);
    std::string path = resolveFont(definition.fontName);
    if (path.empty()) {
        if (reported_.insert(definition.fontName).second) {
            std::fprintf(stderr, "engine: font \"%s\" not found; using \"%s\"\n", definition.fontName.c_str(),
                         fallbackFont_.c_str());
        }
        path = resolveFont(fallbackFont_);
        if (path.empty()) {
            return nullptr;
        }
    }
    // Keyed by resolved path rather than by name, so names that lead to the same file share a
    // font.
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts_.find(key);
    // A hit may hold null for a font that failed to open, hence the test on the iterator and not
    // on the pointer.
    if (it != fonts_.end()) {
        return it->second.get();
    }
    std::string error;
    std::unique_ptr<Font> font = rasterizer_->openFont(path, pixelSize, error);
    if (!font && reported_.insert(path).second) {
        std::fprintf(stderr, "engine: font file \"%s\" unreadable: %s\n", path.c_str(), error.c_str());
    }
    return fonts_.emplace(key, std::move(font)).first->second.get();
}

int TextRenderer::lineWidth(Font* font, const std::string& line, int pixelSize)
{
    if (line.empty()) {
        return 0;
    }
    if (!font) {
        // Each codepoint is three fifths of the pixel size wide: "abc" at 20 gives 3 * 12 = 36. At
        // size 1 the division gives 0, which the lower bound lifts to 1.
        return static_cast<int>(codepointCount(line)) * std::max(1, pixelSize * 3 / 5);
    }
    return font->lineWidth(line);
}

int TextRenderer::lineHeight(Font* font, int pixelSize)
{
    // The lower bound keeps lines from piling up on one row if a font reports a skip of 0.
    return font ? std::max(1, font->lineSkip()) : std::max(1, pixelSize * 6 / 5);
}

std::vector<std::string> TextRenderer::layoutLines(const std::string& text, const FontDefinition& definition)
{
    return layoutLines(fontFor(definition), text, definition);
}

std::vector<std::string> TextRenderer::layoutLines(Font* font, const std::string& text,
                                                   const FontDefinition& definition)
{
    int pixelSize = pixelSizeOf(definition.fontSize);
    int maxWidth = ceilToInt(definition.dimensions.width);
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitParagraphs(text)) {
        if (maxWidth <= 0 || lineWidth(font, paragraph, pixelSize) <= maxWidth) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy wrap at spaces; a word wider than the box is broken between characters.
        std::string current;
        std::size_t i = 0;
        // With no font at 10 pixels a character is 6 wide, so a 30 pixel box holds five. For "ab
        // cdefghi", "ab" is pushed when the next word does not fit beside it; that word, 42 wide,
        // is then cut into "cdefg" and "hi", and "hi" stays open for further words.
        while (i < paragraph.size()) {
            std::size_t end = paragraph.find(' ', i);
            if (end == std::string::npos) {
                end = paragraph.size();
            }
            std::string word = paragraph.substr(i, end - i);
            std::string candidate = current.empty() ? word : current + " " + word;
            if (lineWidth(font, candidate, pixelSize) <= maxWidth) {
                current = candidate;
            } else {
                if (!current.empty()) {
                    lines.push_back(current);
                    current.clear();
                }
                if (lineWidth(font, word, pixelSize) <= maxWidth) {
                    current = word;
                } else {
                    std::string piece;
                    for (std::size_t j = 0; j < word.size();) {
                        std::size_t len = std::min(utf8Length(static_cast<unsigned char>(word[j])), word.size() - j);
                        std::string next = piece + word.substr(j, len);
                        // A piece takes at least one character even when that alone is wider than
                        // the box, so no empty lines are pushed.
                        if (!piece.empty() && lineWidth(font, next, pixelSize) > maxWidth) {
                            lines.push_back(piece);
                            piece = word.substr(j, len);
                        } else {
                            piece = next;
                        }
                        j += len;
                    }
                    current = piece;
                }
            }
            i = end + 1;
        }
        lines.push_back(current);
    }
    return lines;
}

Size TextRenderer::measure(const std::string& text, const FontDefinition& definition)
{
    Font* font = fontFor(definition);
    const std::vector<std::string> lines = layoutLines(font, text, definition);
    return measureLines(font, text, lines, widthsOf(font, lines, definition), definition);
}

std::vector<int> TextRenderer::widthsOf(Font* font, const std::vector<std::string>& lines,
                                        const FontDefinition& definition)
{
    const int pixelSize = pixelSizeOf(definition.fontSize);
    std::vector<int> widths;
    widths.reserve(lines.size());
    for (const auto& line : lines) {
        widths.push_back(lineWidth(font, line, pixelSize));
    }
    return widths;
}

Size TextRenderer::measureLines(Font* font, const std::string& text, const std::vector<std::string>& lines,
                                const std::vector<int>& widths, const FontDefinition& definition)
{
    int pixelSize = pixelSizeOf(definition.fontSize);
    int width = 0;
    for (int w : widths) {
        width = std::max(width, w);
    }
    // Empty text still lays out as one empty line, so its height is set to 0 here rather than
    // taken from the count.
    int height = text.empty() ? 0 : static_cast<int>(lines.size()) * lineHeight(font, pixelSize);
    // A box side replaces the measured one whether the text is smaller or larger: a width of 120.5
    // gives 121.
    if (definition.dimensions.width > 0) {
        width = ceilToInt(definition.dimensions.width);
    }
    if (definition.dimensions.height > 0) {
        height = ceilToInt(definition.dimensions.height);
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

Image* TextRenderer::render(const std::string& text, const FontDefinition& definition)
{
    // The font found, the text laid out and each line measured once, for
    // the size and the drawing alike.
    Font* font = fontFor(definition);
    int pixelSize = pixelSizeOf(definition.fontSize);
    const std::vector<std::string> lines = layoutLines(font, text, definition);
    const std::vector<int> widths = widthsOf(font, lines, definition);
    Size size = measureLines(font, text, lines, widths, definition);
    Image* canvas = Image::createWithSize(std::max(1, static_cast<int>(size.width)), std::max(1, static_cast<int>(size.height)));
    // Without a font the canvas goes back undrawn but at its measured size, so layouts built on it
    // hold.
    if (!font || text.empty() || !canvas) {
        return canvas ? canvas : Image::createWithSize(1, 1);
    }

    int skip = lineHeight(font, pixelSize);
    int contentHeight = static_cast<int>(lines.size()) * skip;
    int top = 0;
    switch (definition.vertAlignment) {
    case TextVAlignment::Top:
        break;
    case TextVAlignment::Center:
        // Negative when the text is taller than the box: 48 pixels of lines in 40 give -4, which
        // splits the overflow between top and bottom.
        top = (canvas->getHeight() - contentHeight) / 2;
        break;
    case TextVAlignment::Bottom:
        top = canvas->getHeight() - contentHeight;
        break;
    }

    auto drawLine = [&](const std::string& line, int x, int y, Color3B colour, unsigned char alpha, int outline) {
        Image* glyphs = font->renderLine(line, colour, outline);
        if (!glyphs) {
            return;
        }
        if (alpha != 255) {
            for (int gy = 0; gy < glyphs->getHeight(); ++gy) {
                for (int gx = 0; gx < glyphs->getWidth(); ++gx) {
                    Color4B p = glyphs->getPixel(gx, gy);
                    // With straight alpha the colour stays as it is and only a is scaled: 200 at a
                    // shadow alpha of 127 becomes 99.
                    p.a = static_cast<unsigned char>(p.a * alpha / 255);
                    glyphs->setPixel(gx, gy, p);
                }
            }
        }
        // The outlined picture has a margin of outline pixels on each side; moving it back by that
        // much puts its glyphs exactly over the plain ones.
        canvas->blend(*glyphs, x - outline, y - outline);
    };

    int outline = definition.strokeEnabled ? std::clamp(static_cast<int>(std::lround(definition.strokeSize)), 0, 32) : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            continue;
        }
        int w = widths[i];
        int x = 0;
        switch (definition.alignment) {
        case TextHAlignment::Left:
            break;
        case TextHAlignment::Center:
            x = (canvas->getWidth() - w) / 2;
            break;
        case TextHAlignment::Right:
            x = canvas->getWidth() - w;
            break;
        }
        int y = top + static_cast<int>(i) * skip;
        // Shadow, then outline, then fill: each is blended over the one before, so another order
        // would bury the fill.
        if (definition.shadowEnabled) {
            // The offset is in y-up engine units; images run top to bottom.
            auto alpha = static_cast<unsigned char>(std::clamp(definition.shadowOpacity, 0.0f, 1.0f) * 255);
            // Fractions are cut off, not rounded: an offset of (2.7, -2.7) moves the shadow 2
            // right and 2 down.
            drawLine(line, x + static_cast<int>(definition.shadowOffset.width),
                     y - static_cast<int>(definition.shadowOffset.height), Color3B::black(), alpha, 0);
        }
        if (outline > 0) {
            drawLine(line, x, y, definition.strokeColor, 255, outline);
        }
        drawLine(line, x, y, definition.fontFillColor, 255, 0);
    }
    return canvas;
}

} // namespace engine
