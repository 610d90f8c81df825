#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TouchMode {
    AllAtOnce, // standard delegate: ccTouchesBegan/Moved/Ended/Cancelled with touch sets
    OneByOne,  // targeted delegate: ccTouchBegan claims, then ccTouchMoved/Ended/Cancelled
};

// A window-sized node that can take touches and the back/menu keys.
//
// Touch: with touch enabled, the layer registers with the Director's touch
// dispatcher when it enters the stage (in `onEnter`, before its children
// enter) and unregisters when it leaves; toggling the switch while running
// registers or unregisters at once. One-by-one mode registers as a targeted
// delegate with the layer's priority and swallow flag; all-at-once as a
// standard delegate with the priority.
//
// Keypad: with keypad enabled, the layer registers with the keypad
// dispatcher on enter and unregisters on exit, and takes keys only while it
// is part of the running scene.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // One-by-one mode only; on by default.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Override to register differently (priority, swallowing, standard).
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void keyBackClicked() override {}
    void keyMenuClicked() override {}
    bool acceptsKeypadEvents() const override;

private:
    void reregister();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
};

} // namespace engine
