#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs every node's actions, once per frame (the Director calls `update`
// after the scheduler). Targets are not retained: a node removes its actions
// when it is cleaned up or destroyed.
//
// Timing: an action added before the frame's pass is stepped in that pass
// with the full dt; one added during the pass (from a callback) waits for the
// next frame. Actions removed during the pass are stopped at once and stay
// alive until the autorelease pool drains, so a callback may stop the action
// that runs it.
class ActionManager {
public:
    ActionManager();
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

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions; // null slots are removed ones, compacted after a pass
        bool paused = false;
        bool dead = false;
        bool holes = false;
    };

    Element* find(const Node* target) const;
    void removeAt(Element* element, std::size_t index);
    // Leaves a null slot for the next compaction.
    void punchHole(Element* element, std::size_t index);
    // Takes an element out of use; it is freed by the next compaction.
    void retire(Element* element);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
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
};

} // namespace engine
