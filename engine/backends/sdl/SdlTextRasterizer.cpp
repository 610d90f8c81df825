/*
 * Opens fonts with SDL2_ttf and turns single lines of UTF-8 text into images. The rasterizer
 * starts the library in its constructor and stops it in its destructor, and openFont wraps each
 * TTF_Font in an SdlFont that owns and closes it. A drawn line goes from an SDL surface through
 * SdlImageCodec into an engine Image.
 */
#include "engine/backends/sdl/SdlTextRasterizer.h"

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

namespace {

class SdlFont final : public TextRasterizer::Font {
public:
    explicit SdlFont(TTF_Font* font) : font_(font) {}
    ~SdlFont() override { TTF_CloseFont(font_); }
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;

    int lineWidth(const std::string& line) override
    {
        int w = 0;
        int h = 0;
        // A line that cannot be measured counts as width 0; the height is not used.
        return TTF_SizeUTF8(font_, line.c_str(), &w, &h) == 0 ? w : 0;
    }

    int lineSkip() override { return TTF_FontLineSkip(font_); }

    Image* renderLine(const std::string& line, Color3B colour, int outline) override
    {
        // Setting the outline empties the font's glyph cache, even to the
        // same value: only a stroked line changes it (measuring is always
        // without), so a label's glyphs stay cached from one text to the next.
        if (outline > 0) {
            TTF_SetFontOutline(font_, outline);
        }
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, line.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
        if (outline > 0) {
            TTF_SetFontOutline(font_, 0);
        }
        if (!surface) {
            return nullptr;
        }
        auto* image = new Image();
        bool ok = SdlImageCodec::copySurface(surface, *image);
        // Freed before the result is checked, so the surface goes on both paths.
        SDL_FreeSurface(surface);
        if (!ok) {
            // Drops the only reference to the new image. On success autorelease hands that
            // reference to the pool instead, so a caller that keeps the image must retain it.
            image->release();
            return nullptr;
        }
        image->autorelease();
        return image;
    }

private:
    TTF_Font* font_;
};

} // namespace

SdlTextRasterizer::SdlTextRasterizer() : started_(TTF_Init() == 0) {}

SdlTextRasterizer::~SdlTextRasterizer()
{
    // SDL_ttf counts its starts, so only a successful TTF_Init is paired with a quit.
    if (started_) {
        TTF_Quit();
    }
}

std::unique_ptr<TextRasterizer::Font> SdlTextRasterizer::openFont(const std::string& path, int pixelSize,
                                                                 std::string& error)
{
    if (!started_) {
        error = "the font library did not start";
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<SdlFont>(font);
}

} // namespace engine
