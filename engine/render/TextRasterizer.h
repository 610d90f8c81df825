#pragma once

#include "engine/base/Geometry.h"

#include <memory>
#include <string>

namespace engine {

class Image;

// Turns lines of text into pixels for TextRenderer, which does the layout
// (wrapping, alignment, shadows). The engine core reads no font of its own:
// the host installs a rasteriser at start-up (the SDL backend's uses
// SDL2_ttf). Without one every font counts as missing.
class TextRasterizer {
public:
    // One font file at one pixel size. Text is UTF-8.
    class Font {
    public:
        virtual ~Font() = default;
        // Width in pixels of one line as drawn without an outline.
        virtual int lineWidth(const std::string& line) = 0;
        // Pixels from the top of one line to the top of the next.
        virtual int lineSkip() = 0;
        // The line's glyphs in `colour`, straight alpha, transparent around
        // them. With an outline the glyphs grow by `outline` pixels and the
        // picture by as much on every side. Autoreleased; null on failure.
        virtual Image* renderLine(const std::string& line, Color3B colour, int outline) = 0;
    };

    virtual ~TextRasterizer() = default;

    // Null, with the reason in `error`, when the file cannot be read as a font.
    virtual std::unique_ptr<Font> openFont(const std::string& path, int pixelSize, std::string& error) = 0;
};

} // namespace engine
