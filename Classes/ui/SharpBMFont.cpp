/*
 * Keeps a bitmap-font label's texture on nearest-neighbour sampling by setting it again whenever a
 * text is laid out. The shorter create overloads fill in defaults and end in the five-argument
 * one, which runs initWithString on the new label; later texts come in through setString. Both
 * call the base class first and then sharpen.
 */
#include "ui/SharpBMFont.h"

#include "ui/Autoreleased.h"

#include "engine/render/Texture2D.h"

using engine::Point;
using engine::TextHAlignment;

SharpBMFont* SharpBMFont::create(const std::string& text, const std::string& fntFile)
{
    return create(text, fntFile, -1, TextHAlignment::Left, Point());
}

SharpBMFont* SharpBMFont::create(const std::string& text, const std::string& fntFile, float width)
{
    return create(text, fntFile, width, TextHAlignment::Left, Point());
}

SharpBMFont* SharpBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment)
{
    return create(text, fntFile, width, alignment, Point());
}

SharpBMFont* SharpBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Point& imageOffset)
{
    return shell::autoreleased<SharpBMFont>([&](SharpBMFont& o) {
        return o.initWithString(text, fntFile, width, alignment, imageOffset);
    });
}

bool SharpBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Point& imageOffset)
{
    // The engine lays out the first text without going through setString.
    if (!engine::LabelBMFont::initWithString(text, fntFile, width, alignment, imageOffset)) {
        return false;
    }
    sharpen();
    return true;
}

void SharpBMFont::setString(const std::string& text)
{
    engine::LabelBMFont::setString(text);
    sharpen();
}

void SharpBMFont::sharpen()
{
    // The setting belongs to the texture, so other labels drawing from the same one are sampled
    // this way too. With no texture there is nothing to set.
    if (engine::Texture2D* texture = getTexture()) {
        texture->setAliasTexParameters();
    }
}
