#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs every node's actions, once per frame (the Director calls `update`
// after the scheduler). Targets are not retained: a node removes its actions
// when it is cleaned up or destroyed. There is one, the Director's: a node
// keeps its own entry, so that finding a node's actions (to pause, resume,
// add or stop them) is no look-up.
//
// Timing: an action added before the frame's pass is stepped in that pass
// with the full dt; one added during the pass (from a callback) waits for the
// next frame. Actions removed during the pass are stopped at once and stay
// alive until the autorelease pool drains, so a callback may stop the action
// that runs it.
//
// Sleep: an action that says it will stay quiet for a while (`quietFor`: a
// delay of a timer chain, an animation between frames, a cell's one-second
// timer) is not stepped until then, and a target whose actions all sleep is
// passed over without being looked at, so a city of thousands of waiting
// timers costs a frame little. The manager sums the frames' dt as the
// actions do (in double, where sums of float frame times are exact) and
// hands a waking action the time it slept through before stepping it, so it
// fires in the same frame as if it had been stepped every frame.
class ActionManager {
public:
    // A node's actions; the node points at it while it has any.
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions; // null slots are removed ones, compacted after a pass
        std::size_t slot = 0;         // index in elements_ and wakeAt_
        bool paused = false;
        bool dead = false;
        bool holes = false;
    };

    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target. `paused` applies when
    // the target has no actions yet (a node not in the running scene).
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first action with the tag on the target.
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned int numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

    // Called at the end of every pass with the frame's dt, while the pass
    // still runs: what it adds waits for the next frame, as an action added
    // from a callback does. One at a time; null to remove it.
    void setEndOfPass(std::function<void(float)> hook) { endOfPass_ = std::move(hook); }
    // Whether a pass is stepping actions (or its end hook) now.
    bool isUpdating() const { return updating_; }

    // The frames' time the sleeping action has slept through so far.
    double sleptSeconds(const Action* action) const;

private:
    friend class Director;
    ActionManager();

    // Steps nothing, but hands every sleeping action of the element the time
    // it slept through and wakes it.
    void wakeAll(Element* element);
    void wake(Action* action, double upTo);
    // The clock up to which the element's frames have counted.
    double countedClock(const Element* element, const Action* action) const;
    void awaken(Element* element) { wakeAt_[element->slot] = 0; }

    Element* find(const Node* target) const;
    void removeAt(Element* element, std::size_t index);
    // Leaves a null slot for the next compaction.
    void punchHole(Element* element, std::size_t index);
    // Takes an element out of use; it is freed by the next compaction.
    void retire(Element* element);
    // Unlinks the element from its node.
    void forget(Element* element);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    // By element: the clock before which none of its actions needs a step
    // (0: look at it every pass). Kept apart so that a pass over sleeping
    // targets reads one small array.
    std::vector<double> wakeAt_;
    // The sum of the frames' dt, and its value before this frame.
    double clock_ = 0;
    double previousClock_ = 0;
    // The element the pass is at.
    std::size_t scanning_ = 0;
    // Compaction visits only these: in a frame where every timer chain
    // re-arms, the others are untouched.
    std::vector<Element*> holed_;
    // Numbers the passes; an action stamped with the running one was added
    // during it and waits for the next frame. After 2^32 passes (two years
    // of frames) the numbers come round again, skipping 0.
    std::uint32_t pass_ = 0;
    // The element whose action the pass is stepping: a chain that re-arms
    // itself adds to it without a look-up.
    Element* stepping_ = nullptr;
    bool updating_ = false;
    std::size_t deadCount_ = 0;
    std::function<void(float)> endOfPass_;
};

} // namespace engine
