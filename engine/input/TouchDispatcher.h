#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/TouchDelegate.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {

class Ref;

// Menus take touches at this priority (before ordinary layers at 0).
constexpr int kMenuHandlerPriority = -128;

// Routes touches from the backend to delegates.
//
// Order: targeted delegates first, by priority (lower first; among equal
// priorities the one registered last first, so what was added on top of
// the screen answers first), each touch offered in turn; a claim by a
// swallowing delegate ends that touch's offer and removes it from the set
// that standard delegates see. Then standard delegates, by priority, with
// the remaining set (not called when it is empty).
//
// Registering or removing delegates while a dispatch runs takes effect
// after it. Delegates that are `Ref`s are retained while registered.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate already registered (in either list) is left as it is.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;

    // While off, touches are dropped (and none in progress is delivered).
    void setDispatchEvents(bool enabled) { enabled_ = enabled; }
    bool isDispatchEvents() const { return enabled_; }

    // Backend feed: touch ids with their locations in design points.
    // Unknown ids in moved/ended are ignored; a began with an id already
    // down is treated as a move.
    void touchesBegan(const std::vector<int>& ids, const std::vector<Point>& points);
    void touchesMoved(const std::vector<int>& ids, const std::vector<Point>& points);
    void touchesEnded(const std::vector<int>& ids, const std::vector<Point>& points);
    void touchesCancelled(const std::vector<int>& ids, const std::vector<Point>& points);
    // Cancels every touch in progress (the app going to the background).
    void cancelAllTouches();

    std::size_t activeTouchCount() const { return touches_.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate = nullptr;
        Ref* ref = nullptr;
        int priority = 0;
        bool swallows = false;
        std::uint64_t sequence = 0;
        std::vector<Touch*> claimed;
    };
    struct Change {
        enum class Kind { AddTargeted, AddStandard, Remove, RemoveAll, Priority } kind;
        TouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
    };

    void feed(Phase phase, const std::vector<int>& ids, const std::vector<Point>& points);
    void dispatch(Phase phase, const TouchSet& touches);
    void apply(const Change& change);
    void insert(std::vector<Handler>& list, Handler handler);
    void sortLists();
    static void erase(std::vector<Handler>& list, TouchDelegate* delegate);

    std::vector<Handler> targeted_;
    std::vector<Handler> standard_;
    std::vector<Change> pending_;
    std::map<int, Touch*> touches_;
    std::uint64_t nextSequence_ = 0;
    bool enabled_ = true;
    bool dispatching_ = false;
    Event event_;
};

} // namespace engine
