#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/AffineTransform.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Renderer;
class Touch;

// The scene-graph node. Coordinates are design points with y up; rotation
// is in degrees, clockwise. A node's transform to its parent is
//   translate(position [+ anchorInPoints when ignoring the anchor])
//   * rotate * scale * translate(-anchorInPoints)
// so the anchor is both the point placed at `position` and the pivot of
// rotation and scale (with `ignoreAnchorPointForPosition`, the node's origin
// is placed at `position` instead; layers and scenes do that).
//
// Children are kept retained, in draw order: by z, then by order of arrival
// (`addChild` and `reorderChild` give a node a new arrival number).
//
// Lifecycle, for a subtree entering a running parent (or a scene becoming
// the running one): `onEnter` on the node first, which marks it running,
// resumes its timers and actions, and then calls `onEnter` on each child.
// A subclass that overrides `onEnter` and calls `Node::onEnter()` first
// therefore runs its own code after its whole subtree has entered.
// `onEnterTransitionDidFinish` follows (the same walk) once any transition
// is over. Leaving: `onExitTransitionDidStart` then `onExit` (each
// parent-first; onExit marks the node not running and pauses it).
//
// Removal: `removeChild` detaches the child and hands the reference the
// parent held to the autorelease pool, so a node removed during a frame
// stays valid until the Director drains the pool at the frame's end.
// `cleanup` (done by the removing calls when asked) stops the subtree's
// actions and unschedules its timers.
class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- Geometry -----------------------------------------------------------
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }

    // Normalised (0..1 across the content size).
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchorPoint_; }
    const Point& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    // The x scale (the uniform scale when x and y agree).
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    // Up through every ancestor, to the space of the root (the scene: design points).
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The same, measured from the anchor point instead of the node's origin.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // The touch's location (design points) in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- Appearance ---------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Opacity 0..255 and colour. The displayed values are these combined with
    // the parent's displayed values when the parent cascades (off by
    // default; containers such as menus turn it on).
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recomputes the displayed value from the parent's and passes it on when cascading.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- Identity -----------------------------------------------------------
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    // Same as reorderChild on the parent (or just stores z without a parent).
    void setZOrder(int z);
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // Retained.
    Ref* getUserObject() const { return userObject_; }
    void setUserObject(Ref* object);

    // --- Hierarchy ----------------------------------------------------------
    // A child that already has a parent, or that is this node or one of its
    // ancestors, is refused (and left where it is).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    // Arrival numbers taken now for `count` children added later with
    // addChildArrivedAt, which then draw where they would have, had they been
    // added now (a map cell makes some of its sprites only when first shown).
    // Returns the first of the `count` consecutive numbers.
    static std::uint64_t reserveArrivals(std::uint64_t count);
    void addChildArrivedAt(Node* child, int z, std::uint64_t arrival);
    // The first child in draw order with the tag, or null.
    Node* getChildByTag(int tag) const;
    // In draw order: z ascending, equal z in order of arrival. Copy the
    // vector before adding or removing children while walking it.
    const std::vector<Node*>& getChildren() const;
    unsigned int getChildrenCount() const { return static_cast<unsigned int>(children_.size()); }
    Node* getParent() const { return parent_; }

    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int z);
    // Sorts the children into draw order now (done lazily otherwise).
    // Inline: every walk of the tree asks, and nearly every node is in order.
    void sortAllChildren() const
    {
        if (reorderDirty_) {
            sortChildren();
        }
    }

    // --- Lifecycle ----------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this subtree's actions and unschedules its timers.
    virtual void cleanup();

    // --- Actions ------------------------------------------------------------
    // Runs the action (or a clone of it, see Action) and returns what runs.
    Action* runAction(Action* action);
    void stopAllActions();
    // Accepts the object given to runAction or the one it returned.
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned int numberOfRunningActions() const;

    // --- Scheduling ---------------------------------------------------------
    // A timer per key; see Scheduler::schedule for interval, repeat and delay.
    void schedule(SchedulerFunc callback, const std::string& key, float interval = 0,
                  unsigned int repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(SchedulerFunc callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // Member-function selectors; the member pointer is the key.
    template <typename T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned int repeat = kRepeatForever,
                  float delay = 0)
    {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, selectorKey(selector), interval, repeat,
                 delay);
    }
    template <typename T>
    void scheduleOnce(void (T::*selector)(float), float delay)
    {
        schedule(selector, 0, 0, delay);
    }
    template <typename T>
    void unschedule(void (T::*selector)(float))
    {
        unschedule(selectorKey(selector));
    }
    template <typename T>
    bool isScheduled(void (T::*selector)(float)) const
    {
        return isScheduled(selectorKey(selector));
    }

    // Calls `update(dt)` every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Timers and the per-frame update.
    void unscheduleAllSelectors();

    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- Drawing ------------------------------------------------------------
    // Pushes this node's transform, draws children with z < 0, itself, then
    // the rest. Invisible nodes draw nothing (nor their children).
    virtual void visit(Renderer& renderer);
    // Draws this node alone, in its own space. Nothing for a plain node.
    virtual void draw(Renderer& renderer);

    // The key a member-function selector is stored under.
    template <typename T>
    static std::string selectorKey(void (T::*selector)(float))
    {
        std::string key(1, '\x01');
        key.append(reinterpret_cast<const char*>(&selector), sizeof(selector));
        return key;
    }

protected:
    Scheduler* scheduler() const;
    ActionManager* actionManager() const;

    // Hooks for subclasses that cache derived geometry.
    virtual void onTransformChanged() {}
    virtual void onContentSizeChanged() {}

private:
    // Keeps the node's entry on the node.
    friend class ActionManager;

    void insertChild(Node* child, int z);
    void sortChildren() const;
    template <typename F>
    static void forEachChild(const Node* parent, const std::vector<Node*>& children, F&& f);
    void detachChild(Node* child, bool cleanup);
    void updateAnchorInPoints();

    // First, together: the lifecycle walks, the draw and the pool's drain
    // pass over every node of a scene, and these (with the reference count
    // just before them) are what they read. A city's 17,000 nodes then cost
    // those walks one or two cache lines each instead of three or four.
    bool running_ = false;
    mutable bool reorderDirty_ = false;
    // Whether the scheduler may hold anything for this node (set when it
    // schedules, cleared when it drops them all), and whether the action
    // manager does: without, entering, leaving and cleaning up leave both
    // alone.
    bool mayHaveTimers_ = false;
    bool hasActions_ = false;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    int zOrder_ = 0;
    bool visible_ = true;
    std::uint64_t orderOfArrival_ = 0;

    Point position_;
    Point anchorPoint_;
    Point anchorPointInPoints_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    int tag_ = kInvalidTag;
    bool ignoreAnchor_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    Color3B color_;
    Color3B displayedColor_;

    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;
    // The action manager's entry for this node while it has actions.
    ActionManager::Element* actionEntry_ = nullptr;
};

} // namespace engine
