#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

namespace {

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
    if (change.add && it == delegates_.end()) {
        retainIfRef(change.delegate);
        delegates_.push_back(change.delegate);
    } else if (!change.add && it != delegates_.end()) {
        delegates_.erase(it);
        releaseIfRef(change.delegate);
    }
}

bool KeypadDispatcher::dispatchKeypad(Key key)
{
    if (dispatching_) {
        return false; // a key pressed from inside a key handler is dropped
    }
    dispatching_ = true;
    bool delivered = false;
    for (auto it = delegates_.rbegin(); it != delegates_.rend(); ++it) {
        KeypadDelegate* d = *it;
        if (!d->acceptsKeypadEvents()) {
            continue;
        }
        delivered = true;
        if (key == Key::Back) {
            d->keyBackClicked();
        } else {
            d->keyMenuClicked();
        }
    }
    dispatching_ = false;
    std::vector<Change> changes;
    changes.swap(pending_);
    for (const Change& change : changes) {
        apply(change);
    }
    return delivered;
}

} // namespace engine
