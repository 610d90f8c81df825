/*
 * Gives the label factories that return its own type and a definition step that callers can reach.
 * The shorter text factories fill in defaults and pass on to the six-argument one, which runs the
 * engine's initialiser inside shell::autoreleased.
 */
#include "ui/LabelTTFHacked.h"

#include "ui/Autoreleased.h"

using engine::FontDefinition;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

LabelTTFHacked* LabelTTFHacked::create()
{
    return shell::autoreleased<LabelTTFHacked>([&](LabelTTFHacked& o) { return o.init(); });
}

LabelTTFHacked* LabelTTFHacked::create(const std::string& text, const std::string& fontName, float fontSize)
{
    // Skips the five-argument form and supplies the empty size and both alignments itself.
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

LabelTTFHacked* LabelTTFHacked::create(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions, TextHAlignment hAlignment)
{
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

LabelTTFHacked* LabelTTFHacked::create(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions, TextHAlignment hAlignment,
                                       TextVAlignment vAlignment)
{
    // The lambda holds the arguments by reference, so it may only run during this call.
    return shell::autoreleased<LabelTTFHacked>([&](LabelTTFHacked& o) {
        return o.initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTFHacked* LabelTTFHacked::createWithFontDefinition(const std::string& text, const FontDefinition& definition)
{
    return shell::autoreleased<LabelTTFHacked>([&](LabelTTFHacked& o) { return o.initWithStringAndTextDefinition(text, definition); });
}

FontDefinition LabelTTFHacked::_prepareTextDefinition(bool adjust)
{
    // The class qualifier is needed: an unqualified call would come back to this override and
    // recurse without end.
    return engine::LabelTTF::_prepareTextDefinition(adjust);
}
