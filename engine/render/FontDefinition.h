#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

// Everything that decides how a text label looks. Sizes are in the units the
// text is rendered at (a label scales them for the screen first).
struct FontDefinition {
    std::string fontName;
    float fontSize = 12;
    // (0, 0): no box; the text takes its own size. A width alone wraps lines.
    Size dimensions;
    TextHAlignment alignment = TextHAlignment::Center;
    TextVAlignment vertAlignment = TextVAlignment::Top;
    Color3B fontFillColor = Color3B::white();

    bool shadowEnabled = false;
    Size shadowOffset;
    float shadowOpacity = 0;
    float shadowBlur = 0;

    bool strokeEnabled = false;
    Color3B strokeColor = Color3B::black();
    float strokeSize = 0;

    bool operator==(const FontDefinition&) const = default;
};

} // namespace engine
