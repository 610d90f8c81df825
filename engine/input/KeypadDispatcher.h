#pragma once

#include "engine/input/TouchDelegate.h"

#include <vector>

namespace engine {

// Hands the back and menu keys to the registered delegates, the one
// registered last first, then the others in reverse order of registration.
// Layers register while they are running with the keypad switched on, and
// accept keys only while they belong to the running scene (see Layer), so a
// scene that was pushed over or is leaving gets none. Registering or
// removing during a dispatch takes effect after it; delegates that are
// `Ref`s are retained while registered.
class KeypadDispatcher {
public:
    enum class Key { Back, Menu };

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

private:
    struct Change {
        bool add;
        KeypadDelegate* delegate;
    };
    void apply(const Change& change);

    std::vector<KeypadDelegate*> delegates_;
    std::vector<Change> pending_;
    bool dispatching_ = false;
};

} // namespace engine
