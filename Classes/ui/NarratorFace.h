#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
class Sprite;
} // namespace engine

class DropdownUIDelegate;

// The narrator who talks the player through first visits: a face in a box
// by the screen's top-left corner and a mouth that moves while a banner
// speaks. Screens put both on a node of their own choosing.
namespace NarratorFace {

constexpr const char* kSheet = "narrator.plist";
constexpr const char* kRestingMouth = "mouth_shape_2.png";
constexpr int kMouthShapes = 5;
constexpr int kTalkFrames = 12;
constexpr float kFrameSeconds = 0.17f;

// Loads the narrator's sheet and adds the box and the talking mouth to
// `parent` at `z` with the tags given; returns the mouth.
engine::Sprite* addTo(engine::Node* parent, int z, int boxTag, int mouthTag);
// Twelve random mouth shapes, never the same twice running, then the
// resting shape.
void talk(engine::Sprite* mouth);

// One page of a first visit's narration over `screen`: the narrator's
// banner with its single Next, which runs `next` (its No, the back key,
// goes to `delegate` when given), dimming the screen under it, at `z` with
// `bannerTag`; and the talking face on a node of its own at the same z,
// returned for the screen to take away before the next page.
engine::Node* speak(engine::Node* screen, const std::string& text, int z, int bannerTag, int boxTag, int mouthTag,
                    std::function<void()> next, DropdownUIDelegate* delegate = nullptr);

} // namespace NarratorFace
