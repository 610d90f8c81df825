/*
 * Turns SDL events into touch, key and lifecycle calls on the Director, with handleEvent as the
 * way in. Mouse positions come in window coordinates and finger positions as fractions of the
 * window; both become drawable pixels, which the Director maps to design points. A left press is
 * either a plain touch or a Ctrl pinch, and what was chosen at the press holds until the release.
 * The wheel and the Ctrl pinch share one pair of touch ids, so they must not overlap. Positions
 * depend on the sizes last given to setWindowGeometry.
 */
#include "engine/backends/sdl/SdlInput.h"

#include "engine/scene/Director.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

TouchDispatcher& touches()
{
    return Director::getInstance()->getTouchDispatcher();
}

// Tries 1, 2, 3 and so on until no finger holds the number, so a lifted finger's id is used again:
// with 1 and 3 taken, the next is 2. Starting at 1 keeps clear of the mouse's id 0.
int lowestFreeId(const std::map<std::int64_t, int>& used)
{
    for (int id = 1;; ++id) {
        bool taken = std::any_of(used.begin(), used.end(), [id](const auto& entry) { return entry.second == id; });
        if (!taken) {
            return id;
        }
    }
}

} // namespace

void SdlInput::setWindowGeometry(const Size& windowSize, const Size& pixelSize)
{
    // An empty size is ignored and the last good one kept, because windowToDesign divides by
    // windowSize_.
    if (windowSize.width > 0 && windowSize.height > 0) {
        windowSize_ = windowSize;
    }
    if (pixelSize.width > 0 && pixelSize.height > 0) {
        pixelSize_ = pixelSize;
    }
}

Point SdlInput::pixelsToDesign(float px, float py) const
{
    return Director::getInstance()->windowToDesign(Point(px, py));
}

Point SdlInput::windowToDesign(float windowX, float windowY) const
{
    // On high-density screens the drawable has more pixels than the window
    // has coordinates.
    float sx = pixelSize_.width / windowSize_.width;
    // With a 320x480 window and a 640x960 drawable both factors are 2, so a click at (100, 50) is
    // pixel (200, 100).
    float sy = pixelSize_.height / windowSize_.height;
    return pixelsToDesign(windowX * sx, windowY * sy);
}

void SdlInput::pinchTo(const Point& centreWindow, float halfSpread, bool begin)
{
    // Dragging far to the left would make the spread negative and swap the fingers. Held at 1,
    // they stay two window units apart at the closest.
    halfSpread = std::max(halfSpread, 1.0f);
    Point a = windowToDesign(centreWindow.x - halfSpread, centreWindow.y);
    Point b = windowToDesign(centreWindow.x + halfSpread, centreWindow.y);
    if (begin) {
        touches().touchesBegan({kPinchFirstId, kPinchFirstId + 1}, {a, b});
    } else {
        touches().touchesMoved({kPinchFirstId, kPinchFirstId + 1}, {a, b});
    }
}

void SdlInput::endPinch()
{
    // The lift carries default points, not the fingers' last places; the final spread was already
    // sent by the began or moved call before it.
    touches().touchesEnded({kPinchFirstId, kPinchFirstId + 1}, {Point(), Point()});
}

// Sends a whole pinch, from touch to lift, within one call, so no state is left for later events.
// Unlike pinchTo it works in design points, so the spread does not depend on the window's size.
void SdlInput::wheelPinch(const Point& centre, int direction)
{
    auto fingers = [&centre](float half) {
        return std::vector<Point>{Point(centre.x - half, centre.y), Point(centre.x + half, centre.y)};
    };
    const std::vector<int> ids{kPinchFirstId, kPinchFirstId + 1};
    touches().touchesBegan(ids, fingers(kWheelHalfSpread));
    touches().touchesMoved(ids, fingers(kWheelHalfSpread));
    for (int i = 1; i <= kWheelMoves; ++i) {
        // Each step shifts both fingers by 12 points. Spreading, half goes 92, 104, 116, 128, 140,
        // so the gap grows from 160 to 280; narrowing, it ends at 20, a gap of 40, and the fingers
        // never cross.
        const float half = kWheelHalfSpread + static_cast<float>(direction * i) * kWheelMoveSpread / 2.0f;
        touches().touchesMoved(ids, fingers(half));
    }
    endPinch();
}

void SdlInput::enterBackground()
{
    // SDL may report one change twice, as "will" and then "did"; the flag lets just the first
    // through to the Director.
    if (!background_) {
        background_ = true;
        Director::getInstance()->sendLifecycleEvent(Director::LifecycleEvent::DidEnterBackground);
    }
}

void SdlInput::enterForeground()
{
    if (background_) {
        background_ = false;
        Director::getInstance()->sendLifecycleEvent(Director::LifecycleEvent::WillEnterForeground);
    }
}

void SdlInput::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;

    case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events; the finger events cover them.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || mouseDown_) {
            break;
        }
        mouseDown_ = true;
        // Ctrl is looked at only here. Letting go of it during the drag does not turn the pinch
        // into a plain touch.
        if (SDL_GetModState() & KMOD_CTRL) {
            ctrlPinch_ = true;
            pinchCentre_ = Point(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            pinchStartX_ = pinchCentre_.x;
            pinchTo(pinchCentre_, kPinchHalfSpread, true);
        } else {
            touches().touchesBegan({kMouseTouchId}, {windowToDesign(static_cast<float>(event.button.x),
                                                                    static_cast<float>(event.button.y))});
        }
        break;

    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) {
            break;
        }
        // The centre stays where the button went down and only sideways movement counts: pressed
        // at x 200 and dragged to 230, the half spread is 40 + 30 = 70.
        if (ctrlPinch_) {
            // Dragging right spreads the fingers, left brings them together.
            pinchTo(pinchCentre_, kPinchHalfSpread + static_cast<float>(event.motion.x) - pinchStartX_, false);
        } else {
            touches().touchesMoved({kMouseTouchId}, {windowToDesign(static_cast<float>(event.motion.x),
                                                                    static_cast<float>(event.motion.y))});
        }
        break;

    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_) {
            break;
        }
        mouseDown_ = false;
        // Goes by how the press began, not by the Ctrl key now, so the ids lifted are the ones
        // that were put down.
        if (ctrlPinch_) {
            ctrlPinch_ = false;
            endPinch();
        } else {
            touches().touchesEnded({kMouseTouchId}, {windowToDesign(static_cast<float>(event.button.x),
                                                                    static_cast<float>(event.button.y))});
        }
        break;

    case SDL_MOUSEWHEEL: {
        // A purely sideways scroll has y 0 and does nothing. While the button is down the wheel is
        // ignored, since a Ctrl pinch may be holding the same two ids.
        if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0 || mouseDown_) {
            break;
        }
        const Point centre = windowToDesign(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY));
        // SDL reports a flipped wheel with its sign reversed; negating it gives the same direction
        // for both settings, so a flipped -2 is two notches of spreading.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // One pinch per notch (a fast spin sends several in one event).
        for (int i = 0; i < std::abs(notches); ++i) {
            wheelPinch(centre, notches > 0 ? 1 : -1);
        }
        break;
    }

    case SDL_FINGERDOWN: {
        // A second down for a finger already tracked would replace its id, and the first touch
        // would never be ended.
        if (fingerIds_.count(event.tfinger.fingerId)) {
            break;
        }
        int id = lowestFreeId(fingerIds_);
        fingerIds_[event.tfinger.fingerId] = id;
        // SDL gives finger positions from 0 to 1, so they are scaled straight to pixels: 0.5
        // across a 640 pixel drawable is 320. The window's own size plays no part.
        touches().touchesBegan({id}, {pixelsToDesign(event.tfinger.x * pixelSize_.width, event.tfinger.y * pixelSize_.height)});
        break;
    }
    case SDL_FINGERMOTION: {
        auto it = fingerIds_.find(event.tfinger.fingerId);
        if (it != fingerIds_.end()) {
            touches().touchesMoved({it->second}, {pixelsToDesign(event.tfinger.x * pixelSize_.width,
                                                                 event.tfinger.y * pixelSize_.height)});
        }
        break;
    }
    case SDL_FINGERUP: {
        auto it = fingerIds_.find(event.tfinger.fingerId);
        if (it != fingerIds_.end()) {
            int id = it->second;
            // The id is copied out first, because erasing makes the iterator invalid. Once erased,
            // the id is free for the next finger.
            fingerIds_.erase(it);
            touches().touchesEnded({id}, {pixelsToDesign(event.tfinger.x * pixelSize_.width,
                                                         event.tfinger.y * pixelSize_.height)});
        }
        break;
    }

    case SDL_KEYDOWN:
        // Holding a key counts as one press, so a held Backspace deletes or goes back once.
        if (event.key.repeat) {
            break;
        }
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            // In a text field Backspace deletes; elsewhere it is the back key.
            if (Director::getInstance()->getKeypadDispatcher().wantsTextInput()) {
                Director::getInstance()->getKeypadDispatcher().deleteKeyPressed();
            } else {
                Director::getInstance()->getKeypadDispatcher().backKeyPressed();
            }
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            Director::getInstance()->getKeypadDispatcher().backKeyPressed();
            break;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            Director::getInstance()->getKeypadDispatcher().enterKeyPressed();
            break;
        case SDLK_MENU:
        case SDLK_F1:
            Director::getInstance()->getKeypadDispatcher().menuKeyPressed();
            break;
        default:
            break;
        }
        break;

    case SDL_TEXTINPUT:
        // Typed characters arrive here rather than through SDL_KEYDOWN, whose switch handles just
        // the special keys.
        Director::getInstance()->getKeypadDispatcher().dispatchText(event.text.text);
        break;

    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The owner passes the new geometry on; see SdlPlatform.
            break;
        // On the desktop only a minimise is going to the background. Shown
        // and hidden also come with the window's creation (shown, hidden,
        // shown under X11) and with workspace switches, and a lost focus is
        // a player looking at another window beside the game.
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: // a maximised window comes back maximised
            enterForeground();
            break;
        default:
            break;
        }
        break;

    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;

    default:
        break;
    }
}

} // namespace engine
