/*
 * Implements the scene tree: transforms, inherited colour and opacity, parent and child links,
 * stage hooks, and the timers and actions tied to a node. A parent holds a reference to each
 * child, while parent_ is a plain pointer back. Children are sorted lazily by z and then arrival
 * number, when the list is next read or drawn. Hooks pass down the tree over snapshots, and
 * running_ decides whether a new child enters at once and whether new timers and actions start
 * paused.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Shared by all nodes and counted up without a lock, so children must be added and reordered on
// one thread. The first number given out is 1, which leaves 0 free to mean "no reserved number" in
// addChildArrivedAt.
std::uint64_t arrivalCounter = 0;

std::uint64_t nextArrival()
{
    return ++arrivalCounter;
}

std::uint8_t combine(std::uint8_t own, std::uint8_t parent)
{
    // The product is computed as an int, so 255 * 255 does not overflow. Full parent opacity
    // leaves the value as it is; 128 under 128 gives 16384 / 255 = 64, rounded down.
    return static_cast<std::uint8_t>(own * parent / 255);
}

Color3B combine(const Color3B& own, const Color3B& parent)
{
    return {combine(own.r, parent.r), combine(own.g, parent.g), combine(own.b, parent.b)};
}

} // namespace

Node* Node::create()
{
    return createWith(&Node::init);
}

Node::Node() = default;

Node::~Node()
{
    // Timers and actions point at this node without owning it.
    unscheduleAllSelectors();
    stopAllActions();
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node and must not keep a pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
    if (userObject_) {
        userObject_->release();
    }
}

Scheduler* Node::scheduler() const
{
    return &Director::getInstance()->getScheduler();
}

ActionManager* Node::actionManager() const
{
    return &Director::getInstance()->getActionManager();
}

// --- Geometry ---------------------------------------------------------------

void Node::setPosition(const Point& position)
{
    position_ = position;
    onTransformChanged();
}

void Node::setAnchorPoint(const Point& anchor)
{
    anchorPoint_ = anchor;
    updateAnchorInPoints();
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    ignoreAnchor_ = ignore;
    onTransformChanged();
}

void Node::setContentSize(const Size& size)
{
    contentSize_ = size;
    updateAnchorInPoints();
    // Called last, so an override sees the anchor offset already worked out for the new size.
    onContentSizeChanged();
}

void Node::updateAnchorInPoints()
{
    // Cached in node units: a 100 x 40 node with anchor (0.5, 0.5) gets (50, 20). Both the anchor
    // and the size feed it, so both setters come through here.
    anchorPointInPoints_ = Point(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
    onTransformChanged();
}

void Node::setScale(float scale)
{
    scaleX_ = scaleY_ = scale;
    onTransformChanged();
}

void Node::setScaleX(float scaleX)
{
    scaleX_ = scaleX;
    onTransformChanged();
}

void Node::setScaleY(float scaleY)
{
    scaleY_ = scaleY;
    onTransformChanged();
}

void Node::setRotation(float degrees)
{
    rotation_ = degrees;
    onTransformChanged();
}

AffineTransform Node::nodeToParentTransform() const
{
    float x = position_.x;
    float y = position_.y;
    // Adds back the offset that tx and ty subtract below. A 100 x 40 node at (10, 10) with a
    // centred anchor gets x = 60 and y = 30: at scale 1 its corner lands on (10, 10), at scale 2
    // on (-40, -10), with the centre at (60, 30) both times.
    if (ignoreAnchor_) {
        x += anchorPointInPoints_.x;
        y += anchorPointInPoints_.y;
    }
    float cosR = 1;
    float sinR = 0;
    if (rotation_ != 0) {
        // Negated so that positive degrees turn clockwise with y pointing up: at 90 the point (1,
        // 0) goes to (0, -1).
        float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    AffineTransform t;
    t.a = cosR * scaleX_;
    t.b = sinR * scaleX_;
    t.c = -sinR * scaleY_;
    t.d = cosR * scaleY_;
    // The translation is chosen so that the anchor point lands exactly on (x, y), whatever the
    // scale and rotation.
    t.tx = x - (t.a * anchorPointInPoints_.x + t.c * anchorPointInPoints_.y);
    t.ty = y - (t.b * anchorPointInPoints_.x + t.d * anchorPointInPoints_.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Each ancestor goes on the outside, since concat applies its argument first. The result
        // is in the space the root is placed in, which for a running scene means design points,
        // not window pixels.
        t = p->nodeToParentTransform().concat(t);
    }
    return t;
}

Rect Node::boundingBox() const
{
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Point Node::convertToNodeSpace(const Point& worldPoint) const
{
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const
{
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const
{
    // The anchor offset is in node units, so it is subtracted after the conversion; the way back
    // adds it before converting.
    return convertToNodeSpace(worldPoint) - anchorPointInPoints_;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const
{
    return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point();
}

// --- Appearance -------------------------------------------------------------

void Node::setVisible(bool visible)
{
    visible_ = visible;
}

void Node::setOpacity(std::uint8_t opacity)
{
    opacity_ = opacity;
    // A missing parent, or one that does not cascade, counts as fully opaque.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color)
{
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white());
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    displayedOpacity_ = combine(opacity_, parentOpacity);
    // Without cascading the children do not depend on this value, so the walk down stops here.
    if (cascadeOpacity_) {
        for (Node* child : children_) {
            child->updateDisplayedOpacity(displayedOpacity_);
        }
    }
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    displayedColor_ = combine(color_, parentColor);
    if (cascadeColor_) {
        for (Node* child : children_) {
            child->updateDisplayedColor(displayedColor_);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (cascadeOpacity_ == enabled) {
        return;
    }
    cascadeOpacity_ = enabled;
    for (Node* child : children_) {
        // This node's own look stays the same; only what its children inherit changes. Switching
        // off returns them to their own opacity.
        child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
    }
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (cascadeColor_ == enabled) {
        return;
    }
    cascadeColor_ = enabled;
    for (Node* child : children_) {
        child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
    }
}

void Node::setUserObject(Ref* object)
{
    assignRetained(userObject_, object);
}

void Node::setZOrder(int z)
{
    if (parent_) {
        // Goes through the parent so that the child list is marked for sorting. Without a parent
        // the value is just kept, and addChild(child) uses it later.
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

// --- Hierarchy --------------------------------------------------------------

void Node::addChild(Node* child)
{
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int z)
{
    addChild(child, z, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z, int tag)
{
    // A node that already has a parent is left where it is; it must be removed there first.
    if (!child || child->parent_) {
        return;
    }
    // A node under itself would make every walk of the tree endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            return;
        }
    }
    child->retain();
    child->tag_ = tag;
    insertChild(child, z);
    child->parent_ = this;
    // The inherited look is settled before the enter hooks run, so they can read the displayed
    // values.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

std::uint64_t Node::reserveArrivals(std::uint64_t count)
{
    // With the counter at 10, reserving 4 returns 11 and the next ordinary child gets 15. The
    // caller can then add children 11 to 14 in whatever order it likes and they still draw in
    // number order.
    const std::uint64_t first = arrivalCounter + 1;
    arrivalCounter += count;
    return first;
}

void Node::addChildArrivedAt(Node* child, int z, std::uint64_t arrival)
{
    addChild(child, z);
    // addChild may have refused the child, or an enter hook may have moved it, so the parent is
    // checked before the number is changed.
    if (child && child->parent_ == this && arrival != 0) {
        child->orderOfArrival_ = arrival;
        // Still in draw order when it sorts after the child before it (a
        // cell's sprites made in the order of their reserved numbers).
        const std::size_t count = children_.size();
        // Comparing with one neighbour is enough only while the list is sorted and the child is
        // last; otherwise it is simply marked for sorting. With equal z, number 11 added after 12
        // marks it too.
        if (reorderDirty_ || children_.back() != child) {
            reorderDirty_ = true;
        } else if (count > 1) {
            const Node* before = children_[count - 2];
            reorderDirty_ = before->zOrder_ > z || (before->zOrder_ == z && before->orderOfArrival_ > arrival);
        }
    }
}

void Node::insertChild(Node* child, int z)
{
    child->zOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    // In a sorted list the last child has the highest z, so one comparison will do. An equal z
    // needs no sort, because the new arrival number is the largest so far.
    if (!children_.empty() && children_.back()->zOrder_ > z) {
        reorderDirty_ = true;
    }
    if (children_.capacity() == 0) {
        // Room for a map cell's usual sprites at once, rather than growing
        // through one, two and four.
        children_.reserve(4);
    }
    children_.push_back(child);
}

void Node::sortChildren() const
{
    reorderDirty_ = false;
    if (children_.size() < 64) {
        std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
            // The arrival number breaks ties, so children with equal z draw in the order they
            // came. std::sort alone would not keep that order.
            return l->zOrder_ != r->zOrder_ ? l->zOrder_ < r->zOrder_ : l->orderOfArrival_ < r->orderOfArrival_;
        });
        return;
    }
    // A layer of thousands of cells: each child's keys are read once and
    // sorted side by side, instead of reaching into two children for every
    // comparison. Arrival numbers are unique, so the order is the same.
    struct Keyed {
        int z;
        std::uint64_t arrival;
        Node* node;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(children_.size());
    for (Node* child : children_) {
        keyed.push_back({child->zOrder_, child->orderOfArrival_, child});
    }
    auto before = [](const Keyed& l, const Keyed& r) { return l.z != r.z ? l.z < r.z : l.arrival < r.arrival; };
    // The flag says only that the order may be wrong. A linear check avoids sorting and writing
    // back a list that is already right.
    if (std::is_sorted(keyed.begin(), keyed.end(), before)) {
        return;
    }
    std::sort(keyed.begin(), keyed.end(), before);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        children_[i] = keyed[i].node;
    }
}

const std::vector<Node*>& Node::getChildren() const
{
    sortAllChildren();
    // This is the live list, not a copy. Adding, removing or reordering children while looping
    // over it can invalidate the loop, so copy it first, as removeAllChildrenWithCleanup does.
    return children_;
}

Node* Node::getChildByTag(int tag) const
{
    // Sorted first so that, with duplicate tags, the child drawn first is the one returned. Only
    // direct children are searched.
    sortAllChildren();
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int z)
{
    if (!child || child->parent_ != this) {
        return;
    }
    child->zOrder_ = z;
    // A fresh number puts the child above its equals even when z stays the same: with A and B both
    // at 0, reorderChild(A, 0) draws A after B.
    child->orderOfArrival_ = nextArrival();
    reorderDirty_ = true;
}

void Node::detachChild(Node* child, bool cleanup)
{
    // The child's own state decides, not the parent's: a child taken away
    // while its parent is already on its way off the stage (by a sibling's
    // exit hook) is still on the stage itself, and must leave it, or its
    // menus keep their touches and its timers run on for good.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit hooks may already have moved the child elsewhere.
    if (child->parent_ != this) {
        return;
    }
    // Looked up only now, because the hooks above may have changed or sorted the list.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
    }
    child->parent_ = nullptr;
    // With no parent, the displayed values fall back to the node's own.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
    // The parent's reference goes to the pool: valid until the frame ends.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // A copy, since the hooks below may change children_ while this loop runs.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain(); // the hooks below may remove children elsewhere
    }
    for (Node* child : children) {
        if (child->parent_ != this) {
            continue;
        }
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
    }
    // One sweep instead of an erase per child: clearing a big layer stays linear.
    std::vector<Node*> leaving = children;
    // Sorted by address only for the binary search below; the hooks have already run in draw
    // order.
    std::sort(leaving.begin(), leaving.end());
    // Holds just the children whose parent reference is given up here. One that a hook detached
    // had its reference released by detachChild, and a second release would be one too many.
    std::vector<Node*> removed;
    std::erase_if(children_, [&](Node* child) {
        if (child->parent_ != this || !std::binary_search(leaving.begin(), leaving.end(), child)) {
            return false; // added by a hook meanwhile
        }
        removed.push_back(child);
        return true;
    });
    for (Node* child : removed) {
        child->parent_ = nullptr;
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::white());
        child->autorelease(); // the reference the parent held: valid until the frame ends
    }
    for (Node* child : children) {
        // Drops the references taken for the snapshot, which are separate from the ones the parent
        // held.
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

// --- Lifecycle --------------------------------------------------------------

// Walks a snapshot, so hooks may add or remove children; a child that left
// this parent meanwhile is skipped. The snapshot holds references so a
// child removed by a sibling's hook stays valid for the check.
template <typename F>
void Node::forEachChild(const Node* parent, const std::vector<Node*>& children, F&& f)
{
    if (children.empty()) {
        return;
    }
    // Most nodes have a handful of children (a map cell's sprites): their
    // snapshot stays on the stack instead of a heap copy per node and walk.
    const boost::container::small_vector<Node*, 8> snapshot(children.begin(), children.end());
    for (Node* child : snapshot) {
        child->retain();
    }
    const std::size_t count = snapshot.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A scene's nodes are out of the cache when it enters: the next
        // child's own children are asked for while this one is walked.
        if (i + 1 < count && !snapshot[i + 1]->children_.empty()) {
            __builtin_prefetch(snapshot[i + 1]->children_.data());
        }
        if (snapshot[i]->parent_ == parent) {
            f(snapshot[i]);
        }
    }
    for (Node* child : snapshot) {
        child->release();
    }
}

void Node::onEnter()
{
    // Set before the walk, so a child added by a hook during it enters through addChild. It is not
    // in the snapshot, so it enters only once.
    running_ = true;
    // Timers and actions given to the node while it was off the stage were added paused and start
    // here.
    resumeSchedulerAndActions();
    forEachChild(this, getChildren(), [](Node* child) { child->onEnter(); });
}

void Node::onEnterTransitionDidFinish()
{
    forEachChild(this, getChildren(), [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart()
{
    forEachChild(this, getChildren(), [](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit()
{
    // Paused rather than removed, so a scene covered by a push carries on where it stopped when it
    // comes back. cleanup is what removes them.
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by one of their hooks does not enter a
    // node that is leaving.
    running_ = false;
    forEachChild(this, getChildren(), [](Node* child) { child->onExit(); });
}

void Node::cleanup()
{
    // Stops what is running but keeps the children attached, and running_ is left alone. Callers
    // send the exit hooks first when the node is on the stage.
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(this, getChildren(), [](Node* child) { child->cleanup(); });
}

// --- Actions ----------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    action = adoptAction(action);
    if (!action) {
        return nullptr;
    }
    // Off the stage the action starts paused; onEnter resumes it.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions()
{
    if (hasActions_) {
        actionManager()->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action)
{
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (hasActions_) {
        actionManager()->removeActionByTag(tag, this);
    }
}

Action* Node::getActionByTag(int tag) const
{
    return hasActions_ ? actionManager()->getActionByTag(tag, this) : nullptr;
}

unsigned int Node::numberOfRunningActions() const
{
    return hasActions_ ? actionManager()->numberOfRunningActionsInTarget(this) : 0;
}

// --- Scheduling -------------------------------------------------------------

void Node::schedule(SchedulerFunc callback, const std::string& key, float interval, unsigned int repeat, float delay)
{
    // Set by scheduling and cleared when all timers are dropped. Timers may be gone while it is
    // still true, but false means there are none, so a node without timers skips the scheduler
    // calls.
    mayHaveTimers_ = true;
    scheduler()->schedule(std::move(callback), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SchedulerFunc callback, const std::string& key, float delay)
{
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key)
{
    if (mayHaveTimers_) {
        scheduler()->unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const
{
    return mayHaveTimers_ && scheduler()->isScheduled(key, this);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    mayHaveTimers_ = true;
    // Captures a bare pointer, which holds only because the destructor unschedules everything. The
    // call is virtual, so it reaches a subclass's update.
    scheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate()
{
    if (mayHaveTimers_) {
        scheduler()->unscheduleUpdate(this);
    }
}

void Node::update(float) {}

void Node::unscheduleAllSelectors()
{
    if (mayHaveTimers_) {
        scheduler()->unscheduleAllForTarget(this);
        mayHaveTimers_ = false;
    }
}

void Node::pauseSchedulerAndActions()
{
    if (mayHaveTimers_) {
        scheduler()->pauseTarget(this);
    }
    if (hasActions_) {
        actionManager()->pauseTarget(this);
    }
}

void Node::resumeSchedulerAndActions()
{
    if (mayHaveTimers_) {
        scheduler()->resumeTarget(this);
    }
    if (hasActions_) {
        actionManager()->resumeTarget(this);
    }
}

// --- Drawing ----------------------------------------------------------------

void Node::visit(Renderer& renderer)
{
    // Hides the whole subtree, as the children are not visited either. Timers and actions do not
    // look at this flag and keep running.
    if (!visible_) {
        return;
    }
    renderer.pushTransform(nodeToParentTransform());
    sortAllChildren();
    std::size_t i = 0;
    // Children at z -1, 0 and 2 draw as -1, then this node, then 0 and 2. The walk uses the live
    // list by index, so a draw that adds, removes or sorts children could make it skip or repeat
    // one.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer);
    }
    draw(renderer);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer);
    }
    // Has to match the push above on every path, or later siblings would draw with this node's
    // transform.
    renderer.popTransform();
}

void Node::draw(Renderer&) {}

} // namespace engine
