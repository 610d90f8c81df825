#pragma once

#include "engine/input/TouchDelegate.h"

#include <string>
#include <vector>

namespace engine {

// Hands the back and menu keys to the registered delegates, the one
// registered last first, then the others in reverse order of registration.
// Layers register while they are running with the keypad switched on, and
// accept keys only while they belong to the running scene (see Layer), so a
// scene that was pushed over or is leaving gets none. Registering or
// removing during a dispatch takes effect after it; delegates that are
// `Ref`s are retained while registered.
//
// A modal view (an in-game dialog) can capture the keys: while a capture is
// set, every key and all typed text go to it alone, whether registered or
// not. Captures nest; the last one set wins until it is released.
class KeypadDispatcher {
public:
    enum class Key { Back, Menu, Enter, Delete };

    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;

    // Returns whether any delegate received the key.
    bool dispatchKeypad(Key key);
    bool backKeyPressed() { return dispatchKeypad(Key::Back); }
    bool menuKeyPressed() { return dispatchKeypad(Key::Menu); }
    bool enterKeyPressed() { return dispatchKeypad(Key::Enter); }
    bool deleteKeyPressed() { return dispatchKeypad(Key::Delete); }
    // Typed text goes to the capture, or else to the delegates like a key.
    bool dispatchText(const std::string& text);

    // Not retained: the capturing view releases before it goes.
    void capture(KeypadDelegate* delegate);
    void releaseCapture(KeypadDelegate* delegate);
    KeypadDelegate* getCapture() const { return captures_.empty() ? nullptr : captures_.back(); }
    // Whether the key that takes the focus wants text (see KeypadDelegate).
    bool wantsTextInput() const;

private:
    struct Change {
        bool add;
        KeypadDelegate* delegate;
    };
    void apply(const Change& change);
    // The registrations and removals asked for during a dispatch.
    void applyPending();
    static void deliver(KeypadDelegate* delegate, Key key);

    std::vector<KeypadDelegate*> delegates_;
    std::vector<Change> pending_;
    std::vector<KeypadDelegate*> captures_;
    bool dispatching_ = false;
};

} // namespace engine
