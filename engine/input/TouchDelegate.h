#pragma once

#include <string>
#include <vector>

namespace engine {

class Touch;

// Carried along with touches for handler signatures; holds nothing yet.
class Event {};

// The touches of one dispatch, in the order the backend reported them.
using TouchSet = std::vector<Touch*>;

// Receives touches from the TouchDispatcher. Targeted delegates get one
// touch at a time (`ccTouchBegan` claims it by returning true; only claimed
// touches are followed by moved/ended/cancelled); standard delegates get the
// set of touches of each dispatch that no swallowing targeted delegate took.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool ccTouchBegan(Touch*, Event*) { return false; }
    virtual void ccTouchMoved(Touch*, Event*) {}
    virtual void ccTouchEnded(Touch*, Event*) {}
    virtual void ccTouchCancelled(Touch*, Event*) {}

    virtual void ccTouchesBegan(const TouchSet&, Event*) {}
    virtual void ccTouchesMoved(const TouchSet&, Event*) {}
    virtual void ccTouchesEnded(const TouchSet&, Event*) {}
    virtual void ccTouchesCancelled(const TouchSet&, Event*) {}
};

// Receives the back and menu keys from the KeypadDispatcher, and on a
// desktop also Enter, the delete key and typed text (for in-game dialogs
// and text fields).
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    virtual void keyEnterClicked() {}
    virtual void keyDeleteClicked() {}
    // UTF-8 text, as the keyboard composed it.
    virtual void textEntered(const std::string&) {}
    // A delegate with a text field says so: the desktop's Backspace then
    // deletes a character instead of being the back key.
    virtual bool acceptsTextInput() const { return false; }
    // Lets a delegate decline keys while it is not part of the running
    // scene (layers do); true by default.
    virtual bool acceptsKeypadEvents() const { return true; }
};

} // namespace engine
