/*
 * Delivers keys and typed text to the newest capture if there is one, otherwise to the willing
 * registered delegates, newest first. The dispatching_ flag is up during each delivery: additions
 * and removals then wait in pending_ and nested dispatches are refused, so the list being walked
 * stays as it is. After a delivery the flag drops and applyPending replays the queue in order.
 * Captures live in a list of their own, which changes at once even during a dispatch.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

namespace {

// A delegate need not be a Ref, so the cast across to that base decides whether there is a count
// to change.
void retainIfRef(KeypadDelegate* d)
{
    if (auto* ref = dynamic_cast<Ref*>(d)) {
        ref->retain();
    }
}

void releaseIfRef(KeypadDelegate* d)
{
    if (auto* ref = dynamic_cast<Ref*>(d)) {
        ref->release();
    }
}

} // namespace

KeypadDispatcher::~KeypadDispatcher()
{
    // With the flag down the delegates are released right here; a queued removal would not be run
    // any more.
    dispatching_ = false;
    removeAllDelegates();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const
{
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate)
{
    apply({true, delegate});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate)
{
    apply({false, delegate});
}

void KeypadDispatcher::removeAllDelegates()
{
    if (dispatching_) {
        for (KeypadDelegate* d : delegates_) {
            pending_.push_back({false, d});
        }
        return;
    }
    // The list is emptied before the first release, because a release may delete a delegate whose
    // destructor calls removeDelegate; that call then finds nothing to erase.
    std::vector<KeypadDelegate*> old;
    old.swap(delegates_);
    for (KeypadDelegate* d : old) {
        releaseIfRef(d);
    }
}

void KeypadDispatcher::apply(const Change& change)
{
    if (!change.delegate) {
        return;
    }
    if (dispatching_) {
        pending_.push_back(change);
        return;
    }
    auto it = std::find(delegates_.begin(), delegates_.end(), change.delegate);
    // Adding a registered delegate again changes nothing, so one removal undoes any number of
    // adds.
    if (change.add && it == delegates_.end()) {
        retainIfRef(change.delegate);
        delegates_.push_back(change.delegate);
    } else if (!change.add && it != delegates_.end()) {
        // Erased while the reference is still held, so that a destructor run by the release no
        // longer finds itself in the list.
        delegates_.erase(it);
        releaseIfRef(change.delegate);
    }
}

void KeypadDispatcher::deliver(KeypadDelegate* delegate, Key key)
{
    switch (key) {
    case Key::Back:
        delegate->keyBackClicked();
        break;
    case Key::Menu:
        delegate->keyMenuClicked();
        break;
    case Key::Enter:
        delegate->keyEnterClicked();
        break;
    case Key::Delete:
        delegate->keyDeleteClicked();
        break;
    }
}

void KeypadDispatcher::applyPending()
{
    std::vector<Change> changes;
    // Taken out of the member first, so that calls made from inside a release cannot alter the
    // vector being walked.
    changes.swap(pending_);
    for (const Change& change : changes) {
        apply(change);
    }
}

void KeypadDispatcher::capture(KeypadDelegate* delegate)
{
    if (delegate) {
        // Capturing again moves the delegate to the top rather than listing it twice, so a single
        // releaseCapture ends it.
        releaseCapture(delegate);
        captures_.push_back(delegate);
    }
}

void KeypadDispatcher::releaseCapture(KeypadDelegate* delegate)
{
    std::erase(captures_, delegate);
}

bool KeypadDispatcher::wantsTextInput() const
{
    // A capture answers alone, since it alone would get the text. Without one, the test below is
    // the one dispatchText applies to each delegate.
    KeypadDelegate* focus = getCapture();
    if (focus) {
        return focus->acceptsTextInput();
    }
    return std::any_of(delegates_.begin(), delegates_.end(), [](const KeypadDelegate* d) {
        return d->acceptsKeypadEvents() && d->acceptsTextInput();
    });
}

bool KeypadDispatcher::dispatchText(const std::string& text)
{
    if (text.empty() || dispatching_) {
        return false;
    }
    if (KeypadDelegate* focus = getCapture()) {
        dispatching_ = true;
        focus->textEntered(text);
        dispatching_ = false;
    } else {
        bool delivered = false;
        dispatching_ = true;
        for (auto it = delegates_.rbegin(); it != delegates_.rend(); ++it) {
            if ((*it)->acceptsKeypadEvents() && (*it)->acceptsTextInput()) {
                delivered = true;
                (*it)->textEntered(text);
            }
        }
        dispatching_ = false;
        if (!delivered) {
            return false;
        }
    }
    applyPending();
    return true;
}

bool KeypadDispatcher::dispatchKeypad(Key key)
{
    if (dispatching_) {
        return false; // a key pressed from inside a key handler is dropped
    }
    dispatching_ = true;
    bool delivered = false;
    // The capture is read once per key: a dialog that releases it inside its handler does not let
    // the same key fall through to the delegates.
    if (KeypadDelegate* focus = getCapture()) {
        delivered = true;
        deliver(focus, key);
    } else {
        for (auto it = delegates_.rbegin(); it != delegates_.rend(); ++it) {
            KeypadDelegate* d = *it;
            if (!d->acceptsKeypadEvents()) {
                continue;
            }
            delivered = true;
            deliver(d, key);
        }
    }
    dispatching_ = false;
    applyPending();
    return delivered;
}

} // namespace engine
