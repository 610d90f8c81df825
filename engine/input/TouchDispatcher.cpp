/*
 * Turns the backend's finger ids and points into lasting Touch objects and hands them to targeted
 * delegates first, then to standard ones with whatever was not swallowed. feed creates, moves and
 * retires the entries of touches_, while dispatch calls the handlers in sorted order and records
 * which touches each targeted one claimed. Registration calls become Change values for apply,
 * which acts at once or, during a dispatch, leaves them in pending_ until the outermost dispatch
 * is done. The handler lists therefore keep their order and size while they are being walked.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/input/Touch.h"

#include <algorithm>

namespace engine {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher()
{
    // With the flag down, apply acts at once instead of queueing a change that no dispatch would
    // pick up.
    dispatching_ = false;
    apply(Change{Change::Kind::RemoveAll});
    for (auto& [id, touch] : touches_) {
        // Drops the reference that each Touch was created with in feed.
        touch->release();
    }
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const
{
    auto has = [delegate](const std::vector<Handler>& list) {
        return std::any_of(list.begin(), list.end(), [delegate](const Handler& h) { return h.delegate == delegate; });
    };
    // Both lists count, so a delegate sits in one of them at most: adding a targeted delegate as
    // standard does nothing until it is removed.
    return has(targeted_) || has(standard_);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches)
{
    apply(Change{Change::Kind::AddTargeted, delegate, priority, swallowsTouches});
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority)
{
    apply(Change{Change::Kind::AddStandard, delegate, priority, false});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate)
{
    apply(Change{Change::Kind::Remove, delegate});
}

void TouchDispatcher::removeAllDelegates()
{
    apply(Change{Change::Kind::RemoveAll});
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate)
{
    apply(Change{Change::Kind::Priority, delegate, priority});
}

void TouchDispatcher::insert(std::vector<Handler>& list, Handler handler)
{
    handler.sequence = nextSequence_++;
    // The cast is made once and its result kept, so that a later removal releases exactly what was
    // retained here, and nothing for a delegate that is not a Ref.
    handler.ref = dynamic_cast<Ref*>(handler.delegate);
    if (handler.ref) {
        handler.ref->retain();
    }
    list.push_back(std::move(handler));
    sortLists();
}

void TouchDispatcher::sortLists()
{
    auto order = [](const Handler& l, const Handler& r) {
        // Lower priority values come first, and among equals the newest registration. Priorities
        // 0, -5 and 0 with sequences 1, 2 and 3 are called in the order 2, 3, 1.
        return l.priority != r.priority ? l.priority < r.priority : l.sequence > r.sequence;
    };
    std::stable_sort(targeted_.begin(), targeted_.end(), order);
    std::stable_sort(standard_.begin(), standard_.end(), order);
}

void TouchDispatcher::erase(std::vector<Handler>& list, TouchDelegate* delegate)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->delegate == delegate) {
            // Copied out because erasing destroys the handler. The release comes last, so that a
            // destructor calling removeDelegate finds no entry left.
            Ref* ref = it->ref;
            list.erase(it);
            if (ref) {
                ref->release();
            }
            return;
        }
    }
}

void TouchDispatcher::apply(const Change& change)
{
    if (dispatching_) {
        pending_.push_back(change);
        return;
    }
    switch (change.kind) {
    case Change::Kind::AddTargeted:
        if (change.delegate && !isRegistered(change.delegate)) {
            insert(targeted_, Handler{change.delegate, nullptr, change.priority, change.swallows, 0, {}});
        }
        break;
    case Change::Kind::AddStandard:
        if (change.delegate && !isRegistered(change.delegate)) {
            insert(standard_, Handler{change.delegate, nullptr, change.priority, false, 0, {}});
        }
        break;
    case Change::Kind::Remove:
        erase(targeted_, change.delegate);
        erase(standard_, change.delegate);
        break;
    case Change::Kind::RemoveAll: {
        // Both lists are emptied before the releases, as one of these may delete a delegate whose
        // destructor calls back into this dispatcher.
        std::vector<Handler> old;
        old.swap(targeted_);
        old.insert(old.end(), standard_.begin(), standard_.end());
        standard_.clear();
        for (Handler& h : old) {
            if (h.ref) {
                h.ref->release();
            }
        }
        break;
    }
    case Change::Kind::Priority:
        for (auto* list : {&targeted_, &standard_}) {
            for (Handler& h : *list) {
                if (h.delegate == change.delegate) {
                    h.priority = change.priority;
                }
            }
        }
        // Sorting moves whole handlers, claims included, so a touch in progress stays with its
        // delegate. The sequence is kept too, so age still decides between equal priorities.
        sortLists();
        break;
    }
}

void TouchDispatcher::touchesBegan(const std::vector<int>& ids, const std::vector<Point>& points)
{
    feed(Phase::Began, ids, points);
}

void TouchDispatcher::touchesMoved(const std::vector<int>& ids, const std::vector<Point>& points)
{
    feed(Phase::Moved, ids, points);
}

void TouchDispatcher::touchesEnded(const std::vector<int>& ids, const std::vector<Point>& points)
{
    feed(Phase::Ended, ids, points);
}

void TouchDispatcher::touchesCancelled(const std::vector<int>& ids, const std::vector<Point>& points)
{
    feed(Phase::Cancelled, ids, points);
}

void TouchDispatcher::cancelAllTouches()
{
    // Copied out first because feed erases from touches_ while it works through the ids.
    std::vector<int> ids;
    std::vector<Point> points;
    for (auto& [id, touch] : touches_) {
        ids.push_back(id);
        // Feeding a touch its present location makes its previous location the same, so the
        // cancelled handlers see a delta of zero.
        points.push_back(touch->getLocation());
    }
    feed(Phase::Cancelled, ids, points);
}

void TouchDispatcher::feed(Phase phase, const std::vector<int>& ids, const std::vector<Point>& points)
{
    // Entries without a partner are ignored: three ids with two points feed two touches.
    std::size_t count = std::min(ids.size(), points.size());
    TouchSet began;
    TouchSet moved;
    for (std::size_t i = 0; i < count; ++i) {
        auto it = touches_.find(ids[i]);
        // A Began for an id already tracked is treated as a move, and any other phase for an
        // unknown id is dropped.
        if (phase == Phase::Began && it == touches_.end()) {
            auto* touch = new Touch();
            touch->setTouchInfo(ids[i], points[i]);
            // The map takes over the count of one that the new Touch starts with.
            touches_.emplace(ids[i], touch);
            began.push_back(touch);
        } else if (it != touches_.end()) {
            it->second->moveTo(points[i]);
            moved.push_back(it->second);
        }
    }
    // The set keeps its touches alive through the dispatch even when they end.
    TouchSet all = began;
    all.insert(all.end(), moved.begin(), moved.end());
    for (Touch* touch : all) {
        touch->retain();
    }
    // Switching touches off only skips the handlers. Tracking goes on, so touches_ still follows
    // the fingers that go down and up meanwhile.
    if (enabled_) {
        // One Began report can mix new and known ids, which then go out as two dispatches. Unless
        // this feed is itself nested, changes queued in the first are in force for the second.
        if (phase == Phase::Began) {
            dispatch(Phase::Began, began);
            dispatch(Phase::Moved, moved);
        } else {
            dispatch(phase, moved);
        }
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (Touch* touch : moved) {
            auto it = touches_.find(touch->getID());
            // A handler may have fed touches itself and already retired this id, or started a new
            // Touch under it. Comparing the object keeps the map's reference from being dropped
            // twice.
            if (it != touches_.end() && it->second == touch) {
                touches_.erase(it);
                touch->release();
            }
            // Whatever claimed it is done with it.
            for (Handler& h : targeted_) {
                // Dispatch drops claims as it delivers, but not when it was skipped or a
                // swallowing handler stopped it early. A pointer left here could later match a new
                // Touch at the same address.
                h.claimed.erase(std::remove(h.claimed.begin(), h.claimed.end(), touch), h.claimed.end());
            }
        }
    }
    for (Touch* touch : all) {
        // For an ended touch this is the last reference held here, so it is deleted now unless a
        // handler retained it.
        touch->release();
    }
}

void TouchDispatcher::dispatch(Phase phase, const TouchSet& touches)
{
    if (touches.empty()) {
        return;
    }
    // Nested dispatch (a handler feeding touches) just runs inside this one.
    bool outer = !dispatching_;
    dispatching_ = true;

    // A copy, because swallowed touches are taken out of it while `touches` is still being walked.
    TouchSet remaining = touches;
    for (Touch* touch : touches) {
        for (std::size_t i = 0; i < targeted_.size(); ++i) {
            Handler& h = targeted_[i];
            bool claimed = false;
            if (phase == Phase::Began) {
                claimed = h.delegate->ccTouchBegan(touch, &event_);
                if (claimed) {
                    targeted_[i].claimed.push_back(touch);
                }
            } else {
                // After Began, a targeted handler hears only of touches it claimed; the others are
                // passed over.
                auto it = std::find(h.claimed.begin(), h.claimed.end(), touch);
                if (it != h.claimed.end()) {
                    claimed = true;
                    if (phase == Phase::Ended || phase == Phase::Cancelled) {
                        // The claim goes before the callback, since a handler that feeds touches
                        // can change h.claimed and leave `it` invalid.
                        h.claimed.erase(it);
                    }
                    if (phase == Phase::Moved) {
                        h.delegate->ccTouchMoved(touch, &event_);
                    } else if (phase == Phase::Ended) {
                        h.delegate->ccTouchEnded(touch, &event_);
                    } else {
                        h.delegate->ccTouchCancelled(touch, &event_);
                    }
                }
            }
            // Claiming alone lets a touch go on to later handlers; claiming with swallowing ends
            // its round. If A is swallowed and B is not, later targeted handlers are offered only
            // B, and the standard ones get a set holding just B.
            if (claimed && targeted_[i].swallows) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }

    if (!remaining.empty()) {
        for (std::size_t i = 0; i < standard_.size(); ++i) {
            TouchDelegate* d = standard_[i].delegate;
            switch (phase) {
            case Phase::Began:
                d->ccTouchesBegan(remaining, &event_);
                break;
            case Phase::Moved:
                d->ccTouchesMoved(remaining, &event_);
                break;
            case Phase::Ended:
                d->ccTouchesEnded(remaining, &event_);
                break;
            case Phase::Cancelled:
                d->ccTouchesCancelled(remaining, &event_);
                break;
            }
        }
    }

    // An inner dispatch leaves the flag and the queue alone, because applying changes there would
    // alter lists that the outer loops are still indexing.
    if (outer) {
        // The flag has to drop before the replay, or apply would put each change back in the
        // queue.
        dispatching_ = false;
        std::vector<Change> changes;
        changes.swap(pending_);
        for (const Change& change : changes) {
            apply(change);
        }
    }
}

} // namespace engine
