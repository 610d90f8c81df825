#pragma once

namespace engine {
class Node;
class Sprite;
} // namespace engine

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

} // namespace NarratorFace
