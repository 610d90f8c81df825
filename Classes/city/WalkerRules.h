#pragma once

#include "engine/base/Geometry.h"

#include <vector>

namespace engine {
class Array;
class Dictionary;
class Random;
} // namespace engine
class Human;

// The walkers of the city without the drawing: whether a cell's ambience
// tick sends a clone out, which clone, and the walk it takes on the cell's
// holder, as a list of steps the cell plays as actions. The walkers are
// decoration: every draw comes from the random stream handed in (the
// effects stream in play), so that they never change what the game's own
// rules draw.
namespace WalkerRules {

// The walk's three points on the holder: where it starts and ends, and the
// two far points it turns back at.
inline const engine::Point START{0, -15};
inline const engine::Point LEFT{-45, 10};
inline const engine::Point RIGHT{45, 10};
// The rise of the line from START to RIGHT.
constexpr float SLOPE = 25.0f / 45.0f;
constexpr float FADE_SECONDS = 1.0f;
// The walk ends at the latest this long after its start (the cut-off's
// longest wait and its fade).
constexpr float LONGEST_WALK = 41.0f;

// A tick sends a walker out one time in ten.
bool startsWalk(engine::Random& random);
// The road tick's next wait, 1 to 5 seconds.
float nextRoadTick(engine::Random& random);

// The clone a workplace sends: that of a random occupied slot among 0 to
// workerSlot - 1, each with equal chance; null when none holds a clone.
Human* workplaceWalker(engine::Dictionary* humanSlot, int workerSlot, engine::Random& random);
// The clone a road sends: one of the city's clones that has a profession,
// each with equal chance; null when none has one (no walker then).
Human* roadWalker(engine::Array* clones, engine::Random& random);

struct Step {
    enum Kind {
        WAIT,   // seconds
        PAUSE,  // the legs stand still
        RESUME, // the legs walk
        TURN,   // x-scale becomes scaleX
        MOVE,   // to `to` in seconds
        FACE,   // x-scale becomes scaleX
        FADE,   // fades out in seconds, then the walker goes
    };
    Kind kind = WAIT;
    float seconds = 0;
    engine::Point to;
    float scaleX = 1;
};

struct Walk {
    std::vector<Step> steps;
    // LEFT or RIGHT.
    engine::Point destination;
    // The walk ends after this many seconds whatever its steps (its fade
    // then follows).
    float cutOff = 0;
    // The length of the steps, fade included.
    float length() const;
};

// The walk from START out to a far point and back, with its stops and
// turns, and its cut-off.
Walk plan(engine::Random& random);

} // namespace WalkerRules
