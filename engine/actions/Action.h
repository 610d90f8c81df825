#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

class ActionManager;
class Node;

constexpr int kInvalidTag = -1;

// Base of every action. An action is started on a target
// (`startWithTarget`), stepped once per frame by the ActionManager with the
// frame's dt until `isDone`, then stopped.
//
// Running and copying: `Node::runAction` runs the object itself the first
// time. An object that has already been run, or that sits inside a
// sequence, spawn, repeat or ease, is copied with `clone()` instead, so one
// action object can be run on several targets (or again on the same one);
// `runAction` returns the action that actually runs. Containers adopt their
// children by the same rule.
class Action : public Ref {
public:
    // A fresh, unstarted copy (autoreleased) with the same parameters and tag.
    virtual Action* clone() const = 0;

    virtual bool isDone() const { return true; }
    // Takes the target; an action may capture its start state here.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed; drops the target.
    virtual void stop();
    // One frame of `dt` seconds.
    virtual void step(float dt);
    // Progress from 0 to 1 (eases may pass values outside that range).
    virtual void update(float t);

    // Seconds from now during which stepping the action would change
    // nothing (a delay waiting, an animation between two frames): the
    // action manager lets it sleep that long instead of stepping it every
    // frame, and hands it the frames' time with `skip` before its next step,
    // so it keeps its timing exactly. 0, the default: stepped every frame.
    virtual double quietFor() const { return 0; }
    // Moves the action's clock on by `seconds` of quiet frames it was not
    // stepped in.
    virtual void skip(double seconds) { (void)seconds; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // True once the object has been run or adopted by a container.
    bool isInUse() const { return inUse_; }
    void markInUse() { inUse_ = true; }

    // Actions come from a pool of recycled blocks: the timer chains of a
    // city make and free thousands of them in the frame they all fire.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
    // An over-aligned action is rare: it goes to the system.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t, std::align_val_t align)
    {
        // The unsized form: not every compiler has sized deallocation on.
        ::operator delete(block, align);
    }

private:
    friend class ActionManager;
    // The manager's pass during which the action was added (0: none). First,
    // so that it fills the padding after the reference count.
    std::uint32_t addedInPass_ = 0;
    // The last pass that looked at the action, asleep or not.
    std::uint32_t seenInPass_ = 0;
    // While asleep: the manager's clock when it fell asleep and the clock
    // at which it must be stepped again.
    bool asleep_ = false;
    double sleptAt_ = 0;
    double wakeAt_ = 0;
    const ActionManager* sleeper_ = nullptr;
    double sleptSecondsSlow() const;

protected:
    Action() = default;

    // The frames' time the action has slept through so far (0 awake).
    double sleptSeconds() const { return asleep_ ? sleptSecondsSlow() : 0; }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;

private:
    bool inUse_ = false;
};

// An action with a known duration, usable inside sequences and spawns.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    FiniteTimeAction* clone() const override = 0;

    // Moves the action to `localTime` seconds since its start (0..duration).
    // Containers drive their children through this so that long chains stay
    // exact; the default maps it to `update(localTime / duration)`.
    virtual void updateTime(double localTime);
    // Seconds from `localTime` (the time of the last `updateTime`) during
    // which moving the action on would change nothing; 0, the default: none.
    virtual double quietFrom(double localTime) const
    {
        (void)localTime;
        return 0;
    }

protected:
    float duration_ = 0;
};

// Returns `action` itself, or a clone when it is already in use, marked in use.
// `Node::runAction` calls this on what it runs, containers on every child
// they keep (and retain the result). Inline: every timer chain that re-arms
// itself comes through here.
inline Action* adoptAction(Action* action)
{
    if (!action) {
        return nullptr;
    }
    if (action->isInUse()) {
        int tag = action->getTag();
        action = action->clone();
        action->setTag(tag);
    }
    action->markInUse();
    return action;
}

// A finite action's clone is finite too.
inline FiniteTimeAction* adoptAction(FiniteTimeAction* action)
{
    return static_cast<FiniteTimeAction*>(adoptAction(static_cast<Action*>(action)));
}

} // namespace engine
