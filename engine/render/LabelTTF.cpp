/*
 * Turns a string and its font settings into a texture that the Sprite base then draws. The
 * factories end in one of two initialisers, which first set up a sprite without a texture and then
 * store the settings. Setters compare the new value with the stored one and ask updateTexture for
 * a new picture only when something changed. updateTexture builds a definition scaled to the
 * screen, has TextRenderer draw it and sizes the sprite to the result. The stored fields stay
 * unscaled, so scaling happens afresh on each render.
 */
#include "engine/render/LabelTTF.h"

#include "engine/render/Image.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

#include <cmath>
#include <sstream>

namespace engine {

LabelTTF* LabelTTF::create()
{
    // A label that initialises is handed to the autorelease pool, so a caller must retain it or
    // give it an owner to keep it. One that fails has not been autoreleased yet and is deleted
    // directly. The other factories follow the same pattern.
    auto* label = new LabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment)
{
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new LabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& text, const FontDefinition& definition)
{
    auto* label = new LabelTTF();
    if (label->initWithStringAndTextDefinition(text, definition)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelTTF::init()
{
    // With empty text setString finds no change, so nothing is rendered until a text is set.
    return initWithString("", "Helvetica", 12);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize)
{
    return initWithString(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment)
{
    return initWithString(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (!Sprite::initWithTexture(nullptr, Rect(), false)) {
        return false;
    }
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    fontName_ = fontName;
    fontSize_ = fontSize;
    // Emptying the old text makes setString see any non-empty text as new. Without this,
    // initialising again with the same text but another font would skip the render. The settings
    // are stored before this point because setString renders with them.
    string_.clear();
    setString(text);
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition)
{
    if (!Sprite::initWithTexture(nullptr, Rect(), false)) {
        return false;
    }
    applyDefinition(definition);
    string_ = text;
    // Called directly rather than through setString, so the render is attempted even for an empty
    // text. Its result is ignored: a label whose text could not be rendered still counts as
    // initialised.
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text)
{
    if (text != string_) {
        string_ = text;
        updateTexture();
    }
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    if (alignment != hAlignment_) {
        hAlignment_ = alignment;
        // While the text is empty the new value is only stored; the next non-empty setString picks
        // it up. The setters for vertical alignment, box, font size and font name work the same
        // way.
        if (!string_.empty()) {
            updateTexture();
        }
    }
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment)
{
    if (alignment != vAlignment_) {
        vAlignment_ = alignment;
        if (!string_.empty()) {
            updateTexture();
        }
    }
}

void LabelTTF::setDimensions(const Size& dimensions)
{
    if (dimensions != dimensions_) {
        dimensions_ = dimensions;
        if (!string_.empty()) {
            updateTexture();
        }
    }
}

void LabelTTF::setFontSize(float size)
{
    if (size != fontSize_) {
        fontSize_ = size;
        if (!string_.empty()) {
            updateTexture();
        }
    }
}

void LabelTTF::setFontName(const std::string& fontName)
{
    if (fontName != fontName_) {
        fontName_ = fontName;
        if (!string_.empty()) {
            updateTexture();
        }
    }
}

void LabelTTF::enableShadow(const Size& offset, float opacity, float blur, bool update)
{
    // Compared before the fields are overwritten, since afterwards nothing would differ. Turning
    // the shadow on counts as a change even with the same values. With update false the values are
    // only stored, so several changes can share one render, done by a later updateTexture.
    bool changed = !shadowEnabled_ || offset != shadowOffset_ || opacity != shadowOpacity_ || blur != shadowBlur_;
    shadowEnabled_ = true;
    shadowOffset_ = offset;
    shadowOpacity_ = opacity;
    shadowBlur_ = blur;
    if (changed && update) {
        updateTexture();
    }
}

void LabelTTF::disableShadow(bool update)
{
    if (shadowEnabled_) {
        shadowEnabled_ = false;
        if (update) {
            updateTexture();
        }
    }
}

void LabelTTF::enableStroke(const Color3B& colour, float size, bool update)
{
    // Same order as in enableShadow: compare first, then store, then render if asked.
    bool changed = !strokeEnabled_ || colour != strokeColor_ || size != strokeSize_;
    strokeEnabled_ = true;
    strokeColor_ = colour;
    strokeSize_ = size;
    if (changed && update) {
        updateTexture();
    }
}

void LabelTTF::disableStroke(bool update)
{
    if (strokeEnabled_) {
        strokeEnabled_ = false;
        if (update) {
            updateTexture();
        }
    }
}

void LabelTTF::setFontFillColor(const Color3B& colour, bool update)
{
    if (colour != fillColor_) {
        fillColor_ = colour;
        if (update) {
            updateTexture();
        }
    }
}

// Copies the look without rendering, so callers must run updateTexture afterwards. The values are
// taken as unscaled: feeding in a definition made with adjust true would scale it a second time at
// the next render.
void LabelTTF::applyDefinition(const FontDefinition& definition)
{
    fontName_ = definition.fontName;
    fontSize_ = definition.fontSize;
    dimensions_ = definition.dimensions;
    hAlignment_ = definition.alignment;
    vAlignment_ = definition.vertAlignment;
    fillColor_ = definition.fontFillColor;
    shadowEnabled_ = definition.shadowEnabled;
    shadowOffset_ = definition.shadowOffset;
    shadowOpacity_ = definition.shadowOpacity;
    shadowBlur_ = definition.shadowBlur;
    strokeEnabled_ = definition.strokeEnabled;
    strokeColor_ = definition.strokeColor;
    strokeSize_ = definition.strokeSize;
}

void LabelTTF::setTextDefinition(const FontDefinition& definition)
{
    // No comparison is made here, so each call renders again, even with an identical definition.
    applyDefinition(definition);
    updateTexture();
}

float LabelTTF::textContentScale() const
{
    return Director::getInstance()->getContentScaleFactor();
}

FontDefinition LabelTTF::_prepareTextDefinition(bool adjust)
{
    FontDefinition d;
    float k = adjust ? textContentScale() : 1.0f;
    d.fontName = fontName_;
    // The scaled size is cut to a whole number, not rounded: 15 at a scale of 1.5 gives 22.5 and
    // becomes 22. Without adjust a fractional size is passed on unchanged.
    d.fontSize = adjust ? static_cast<float>(static_cast<int>(fontSize_ * k)) : fontSize_;
    d.dimensions = dimensions_ * k;
    d.alignment = hAlignment_;
    d.vertAlignment = vAlignment_;
    d.fontFillColor = fillColor_;
    d.shadowEnabled = shadowEnabled_;
    d.shadowOffset = shadowOffset_ * k;
    d.shadowOpacity = shadowOpacity_;
    d.shadowBlur = shadowBlur_;
    d.strokeEnabled = strokeEnabled_;
    d.strokeColor = strokeColor_;
    d.strokeSize = strokeSize_ * k;
    return d;
}

bool LabelTTF::updateTexture()
{
    ++renderCount_;
    FontDefinition definition = _prepareTextDefinition(true);
    // Both box sides must be unset to stop here. An empty text with a box of 100 by 0 still goes
    // on to the renderer.
    if (string_.empty() && definition.dimensions.width <= 0 && definition.dimensions.height <= 0) {
        // Nothing to show: no texture and no size, as an unset label.
        setTexture(nullptr);
        setTextureRect(Rect());
        return false;
    }
    Image* image = TextRenderer::getInstance().render(string_, definition);
    float scale = textContentScale();
    // The texture gets the same factor the definition was scaled with. Both come from
    // textContentScale, so a subclass overriding it changes the two together.
    Texture2D* texture = image ? Texture2D::createWithImage(image, scale) : nullptr;
    if (!texture) {
        // A failed render also drops the previous picture, so the label does not go on showing an
        // outdated text.
        setTexture(nullptr);
        setTextureRect(Rect());
        return false;
    }
    setTexture(texture);
    // The rectangle follows the new texture's size, as a changed text or font usually changes the
    // extent of the picture.
    setTextureRect(Rect(Point(), texture->getContentSize()));
    return true;
}

std::string LabelTTF::description() const
{
    std::ostringstream out;
    out << "<LabelTTF | FontName = " << fontName_ << ", FontSize = " << fontSize_ << ">";
    return out.str();
}

} // namespace engine
