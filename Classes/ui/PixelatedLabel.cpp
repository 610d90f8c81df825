/*
 * Draws text sharply by rendering it larger on tall frames and shrinking the result by the same
 * factor. _prepareTextDefinition multiplies the sizes by getScaleFactor, updateTexture has the
 * base render them, and setScale divides by that factor again. The three must agree on the factor,
 * which is why it is worked out once and kept for the label's life.
 */
#include "ui/PixelatedLabel.h"

#include "ui/Autoreleased.h"

#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

#include <sstream>

using engine::FontDefinition;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {
// Frames taller than this get the "2x" art, and the text with it.
constexpr float kTallFramePixels = 900;
} // namespace

PixelatedLabel* PixelatedLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions, TextHAlignment hAlignment,
                                       TextVAlignment vAlignment)
{
    return shell::autoreleased<PixelatedLabel>([&](PixelatedLabel& o) {
        return o.initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

PixelatedLabel* PixelatedLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions, TextHAlignment hAlignment)
{
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

// An empty size stands for no box; the text is centred and aligned to the top.
PixelatedLabel* PixelatedLabel::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

bool PixelatedLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                    const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return LabelTTFHacked::initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

void PixelatedLabel::setString(const std::string& text)
{
    LabelTTFHacked::setString(text);
    updateShadow();
}

void PixelatedLabel::setPosition(const engine::Point& position)
{
    LabelTTFHacked::setPosition(position);
    updateShadow();
}

void PixelatedLabel::setShadow(float, const Size&, const engine::Color3B&) {}

void PixelatedLabel::setShadow(const Size& offset, const engine::Color3B& colour)
{
    // Goes through the virtual three-argument form, so a subclass that overrides that one receives
    // both kinds of call.
    setShadow(getFontSize(), offset, colour);
}

float PixelatedLabel::getScaleFactor()
{
    // Negative means not decided yet. The comparison is strict: a frame 900 pixels high gives 1,
    // one of 901 gives 2. A later change of the frame size does not alter a label that has already
    // asked.
    if (scaleFactor_ < 0) {
        const float frameHeight = engine::Director::getInstance()->getFrameSize().height;
        scaleFactor_ = frameHeight > kTallFramePixels ? 2.0f : 1.0f;
    }
    return scaleFactor_;
}

void PixelatedLabel::setScale(float scale)
{
    // With a factor of 2, setScale(1) passes 0.5 to the base and setScale(3) passes 1.5, so
    // callers can ignore the factor.
    LabelTTFHacked::setScale(scale / getScaleFactor());
}

bool PixelatedLabel::updateTexture()
{
    const bool rendered = LabelTTFHacked::updateTexture();
    // Brings a freshly rendered text back to its nominal size. It also discards a scale set
    // earlier, so a caller that wants another one has to set it again after a render.
    setScale(1.0f);
    // Comes after the base call so that the setting reaches the texture the label now holds. The
    // result returned is still the base's own.
    if (engine::Texture2D* texture = getTexture()) {
        texture->setAliasTexParameters();
    }
    return rendered;
}

FontDefinition PixelatedLabel::_prepareTextDefinition(bool adjust)
{
    // The base is asked with false, and the adjustment is made here from the unscaled members;
    // passing `adjust` on could apply a second one.
    FontDefinition d = LabelTTFHacked::_prepareTextDefinition(false);
    if (adjust) {
        const float f = getScaleFactor();
        // Fractions are cut off after multiplying: 12.75 at factor 2 is 25.5 and becomes 25, while
        // 12.5 at factor 1 becomes 12.
        d.fontSize = static_cast<float>(static_cast<int>(fontSize_ * f));
        d.dimensions = dimensions_ * f;
        d.strokeSize = strokeSize_ * f;
        d.shadowOffset = shadowOffset_ * f;
    }
    return d;
}

std::string PixelatedLabel::toString()
{
    // Indexed by the alignment's numeric value, so the order here has to follow the enum, and a
    // further enumerator would need a name too.
    static const char* const kAlignmentNames[] = {"left", "center", "right"};
    const engine::Point& position = getPosition();
    const engine::Point& anchor = getAnchorPoint();
    std::ostringstream out;
    out << "<PixelatedLabel | position = (" << position.x << ", " << position.y << "), alignment = "
        << kAlignmentNames[static_cast<int>(getHorizontalAlignment())] << ", anchor = (" << anchor.x << ", "
        << anchor.y << "), shadow = " << (shadowEnabled_ ? "on" : "off") << ">";
    return out.str();
}
