#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;

namespace engine {

// Turns SDL events into the Director's input and lifecycle calls:
// - the left mouse button is one touch (id 0);
// - SDL finger events are multi-touch (ids from 1, reused once lifted);
// - the mouse wheel, and a drag with Ctrl held, emulate a two-finger pinch
//   around the pointer (ids kPinchFirstId and kPinchFirstId + 1);
// - Escape, Backspace and the Android back key are the back key (Backspace
//   deletes instead while a text field has the keys); the menu key and F1
//   the menu key; Return and keypad Enter the Enter key; typed text goes to
//   the keypad dispatcher's text delivery;
// - a resized window tells the Director its new frame size (the Director
//   keeps the no-border fit);
// - leaving and returning to the foreground (mobile app events, or the
//   window being minimised and restored; not its showing, hiding or focus)
//   reach the Director's lifecycle;
// - SDL_QUIT asks the main loop to stop.
//
// It needs no window itself: the owner says how big the window is (in
// window coordinates, which mouse events use) and how many pixels it has.
class SdlInput {
public:
    static constexpr int kMouseTouchId = 0;
    static constexpr int kPinchFirstId = 1000;
    // Half the finger spread a pinch emulation starts with, in window coordinates.
    static constexpr float kPinchHalfSpread = 40.0f;
    // A wheel notch is a brisk pinch around the pointer: the fingers start
    // kWheelHalfSpread design points either side of it, make a first move
    // that does not spread them (a pinch measures from there), then
    // kWheelMoves moves that each widen (away from the user) or narrow the
    // gap by kWheelMoveSpread design points, and lift together. A pinch that
    // zooms in 10% steps per 21 points of spread and snaps on release thus
    // goes one zoom level per notch.
    static constexpr float kWheelHalfSpread = 80.0f;
    static constexpr int kWheelMoves = 5;
    static constexpr float kWheelMoveSpread = 24.0f;

    // `windowSize`: window coordinates (mouse events); `pixelSize`: the
    // drawable size (the Director's frame size).
    void setWindowGeometry(const Size& windowSize, const Size& pixelSize);

    void handleEvent(const SDL_Event& event);

    bool quitRequested() const { return quit_; }
    bool inBackground() const { return background_; }

private:
    Point windowToDesign(float windowX, float windowY) const;
    Point pixelsToDesign(float px, float py) const;
    void pinchTo(const Point& centreWindow, float halfSpread, bool begin);
    void endPinch();
    // One notch's pinch around a design point; `direction` +1 spreads.
    void wheelPinch(const Point& centre, int direction);
    void enterBackground();
    void enterForeground();

    Size windowSize_{320, 480};
    Size pixelSize_{320, 480};
    bool mouseDown_ = false;
    bool ctrlPinch_ = false;
    Point pinchCentre_;  // window coordinates
    float pinchStartX_ = 0;
    std::map<std::int64_t, int> fingerIds_;
    bool quit_ = false;
    bool background_ = false;
};

} // namespace engine
