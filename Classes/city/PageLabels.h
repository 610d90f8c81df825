#pragma once

#include "engine/base/Geometry.h"

#include <string>

class PixelatedLabel;
namespace engine {
class MenuItemSprite;
class Node;
}

// The building pages' small pieces of text and emphasis, in the game's
// standard font, placed at a point of the page.
namespace pagelabels {

// One line.
PixelatedLabel* plainLabel(const std::string& text, float size, const engine::Point& at);
// Text wrapped and centred in a box.
PixelatedLabel* boxLabel(const std::string& text, float size, const engine::Size& box, const engine::Point& at);
// A page's headline: the headline size with its dark shadow below.
PixelatedLabel* headline(const std::string& text, float size, const engine::Point& at);
// Tints a node white and back to `low`, for ever: an offer or a live event
// calling for the eye.
void blinkForEver(engine::Node* node, const engine::Color3B& low);
// The text of the page's label of that tag, when it has one.
void setText(engine::Node* page, int tag, const std::string& text);
// An offer that shows, greyed (and faded when `dimmed`), but does nothing.
void closeOffer(engine::MenuItemSprite* button, bool dimmed = true);

} // namespace pagelabels
