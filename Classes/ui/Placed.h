#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"

#include <string>

namespace engine {
class Node;
}
class PixelatedLabel;
class PixelatedSprite;

// How the popups build most of what they show: a label in the game font or
// a sprite from a sheet frame, placed at a point.
namespace placed {

PixelatedLabel* label(const std::string& text, float size, const engine::Point& at);
// Wrapped in a box of that size.
PixelatedLabel* boxed(const std::string& text, float size, const engine::Size& box, const engine::Point& at,
                      engine::TextHAlignment alignment = engine::TextHAlignment::Center);
PixelatedSprite* picture(const std::string& frame, const engine::Point& at);
// `scale`, or less when the frame's picture drawn at it would be taller
// than `room`.
float scaleWithin(const std::string& frame, float scale, float room);
// One line no wider than `width`: the font steps down a point at a time,
// to `smallest` at most, until the text fits.
PixelatedLabel* fitted(const std::string& text, float size, float smallest, float width, const engine::Point& at);

// The card the reward and splicing popups share, added to `parent` around
// `centre`: the splicing background (z -1) and frame (z 1) in their tints,
// and the company's logo over the frame (z 2). The two tinted sprites come
// back for popups that tint them again later.
struct CardFrame {
    PixelatedSprite* background;
    PixelatedSprite* frame;
};
CardFrame addCardFrame(engine::Node* parent, const engine::Point& centre, const engine::Color3B& backgroundTint,
                       const engine::Color3B& frameTint);
inline CardFrame addCardFrame(engine::Node* parent, const engine::Point& centre, const engine::Color3B& tint)
{
    return addCardFrame(parent, centre, tint, tint);
}

} // namespace placed
