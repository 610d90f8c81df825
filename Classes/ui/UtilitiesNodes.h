#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {
class Action;
class Array;
class LabelBMFont;
} // namespace engine

// The shared helpers that make or change nodes and actions; the rest of the
// family is in state/Utilities.h.
namespace Utilities {

// Only when the frame is taller than `height` pixels (the "2x" art).
void setScaleAboveScreenHeight(engine::Node* node, float height, float scale);
// Every node of the array; other objects are skipped.
void setScale(engine::Array* nodes, float scale);
engine::LabelBMFont* makeAliasedLabelBMFont(const std::string& text, const std::string& fontFile);

// Runs, on `node`, a delay of `delay` seconds and then the call.
void performSelector(engine::Node* node, std::function<void()> call, float delay);
template <typename T>
void performSelector(engine::Node* node, T* target, void (T::*selector)(), float delay)
{
    if (node && target && selector) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::CallFunc::create(target, selector)));
    }
}

// Bobbing of icons: up 10 points in 0.5 s, down in 0.5 s, 1 s rest, forever.
inline constexpr int ICON_ANIMATION_TAG = 531413;
engine::Action* makeIconAnimation();

} // namespace Utilities
