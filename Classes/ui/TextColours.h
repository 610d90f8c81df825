#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <cmath>

// The few colours texts are written in over the popups' deep panels and
// buttons. Each reads at a contrast of 4.5:1 or more (WCAG AA) on every
// panel tint, so a text is quieter or louder by its colour, never by
// showing the panel through it.
namespace textcolour {

// Secondary lines: mottos, hints, times and counts under a title.
inline constexpr engine::Color3B kMuted{218, 224, 236};
// What is missing or short: requirements, losses.
inline constexpr engine::Color3B kWarning{255, 185, 185};
// Texts on pale fills (cards, badges) that stay light.
inline constexpr engine::Color3B kOnPale{28, 32, 60};

// WCAG relative luminance, 0 for black to 1 for white.
inline double luminance(const engine::Color3B& colour)
{
    auto linear = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

// White, or the dark ink on a fill light enough that white would read
// less well on it (pale art under a bright tint).
inline engine::Color3B forFill(const engine::Color3B& fill)
{
    // Above 0.21 the dark ink (0.015) stands out more than white does.
    return luminance(fill) > 0.21 ? kOnPale : engine::Color3B{255, 255, 255};
}

// A colour a text keeps (a category's, a job's) lifted toward white until
// it reads on the deep fills, as light as the muted colour at least.
inline engine::Color3B onDeep(engine::Color3B colour)
{
    for (int step = 0; step < 8 && luminance(colour) < luminance(kMuted); ++step) {
        colour = {static_cast<unsigned char>((colour.r + 255) / 2), static_cast<unsigned char>((colour.g + 255) / 2),
                  static_cast<unsigned char>((colour.b + 255) / 2)};
    }
    return colour;
}

// A secondary line: the muted colour, drawn solid.
inline void mute(engine::Node* label)
{
    if (label) {
        label->setColor(kMuted);
        label->setOpacity(255);
    }
}

} // namespace textcolour
