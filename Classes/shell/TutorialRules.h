#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>

class SharedData;

// The first-run tutorial's step machine without a screen: what each box
// says, what showing it does, what its Next does, where a step's target must
// still stand, and how the tutorial ends. The step counter in the game state
// is the number of the next box; the city screen shows the boxes and runs
// the timers these name.
namespace TutorialRules {

constexpr int kFirstStep = 1;
constexpr int kDone = -1;
constexpr int kLastStep = 24;
// The first boxes past the mine (the training's end), where a tutorial whose
// mine or engineer is gone goes on.
constexpr int kClosingStep = 22;
// The boxes of the splicing lab, shown over it.
constexpr int kFirstSpliceBox = 101;
constexpr int kLastSpliceBox = 103;
// The boxes that stand in for 13, 17 and 18.
constexpr int kMineOnItsWayBox = 121;
constexpr int kEngineerReadyBox = 151;
constexpr int kMineButtonBox = 152;
// Where the tutorial puts its residence and its mine.
inline const engine::Point kResidenceCell{-1, -1};
inline const engine::Point kMineCell{-2, -2};

// The box's text, translated; empty for a step without one.
std::string text(int step, std::size_t jobCount);
// Whether the box has a Next button (the player reads it and goes on) or
// waits for the player to do what it asks.
bool hasNext(int step);
// The splicing lab's own boxes have no narrator.
bool hasNarrator(int step);

// What the city screen does after a box is shown, before the counter moves
// past it.
enum class Later { None, ShowArrivals, HandAtArrivals, HandAtMine };
struct Entry {
    bool addedToScreen = true; // step 12's box is current but not shown
    bool save = false;
    bool lockTerrain = false;       // unlocked again by Later::ShowArrivals
    bool markPopupShown = false;    // map taps open nothing
    bool clearPopupShown = false;
    bool touchOn = false;
    bool flashSquare = false;       // the residence's square, with its hand later
    bool flashArrivals = false;
    bool stopArrivalsFlash = false;
    Later later = Later::None;
    float delay = 0;
};
Entry entryOf(int step);

// What a box's Next does.
enum class Next { None, Interactive, ShowNext, RemoveOverlay, Finish };
Next nextOf(int step);

// What another screen's "done" (doTutorial) shows at a counter: the normal
// next box, or the engineer's two boxes that stand in for 17 and 18.
enum class Done { NextBox, EngineerReady, MineButton };
Done doneAt(int counter);
// Counters after whose box a hand follows 5 s later.
bool handFollows(int counter);
// The hand of the delayed hand creation by counter, relative to the screen
// centre; none for other counters.
std::optional<engine::Point> delayedHand(int counter, const engine::Point& centre);

// The step to show at a counter: the counter itself unless the building or
// clone its steps need is gone, when the tutorial moves on past them.
int stepToShow(int counter, const SharedData& game);

// The end, from box 24's Next: the flag off, the counter done, the
// tutorial's Zenium replaced by the starting 25 and the emergency news due.
void finish(SharedData& game);

} // namespace TutorialRules
