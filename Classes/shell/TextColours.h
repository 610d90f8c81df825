#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

// The few colours texts are written in over the popups' deep panels and
// buttons. Each reads at a contrast of 4.5:1 or more (WCAG AA) on every
// panel tint, so a text is quieter or louder by its colour, never by
// showing the panel through it.
namespace textcolour {

// Secondary lines: mottos, hints, times and counts under a title.
inline constexpr engine::Color3B kMuted{205, 212, 226};
// What is missing or short: requirements, losses.
inline constexpr engine::Color3B kWarning{255, 185, 185};
// Texts on pale fills (cards, badges) that stay light.
inline constexpr engine::Color3B kOnPale{28, 32, 60};

// A secondary line: the muted colour, drawn solid.
inline void mute(engine::Node* label)
{
    if (label) {
        label->setColor(kMuted);
        label->setOpacity(255);
    }
}

} // namespace textcolour
