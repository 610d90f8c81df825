/*
 * Checks how a node behaves in the scene tree: the order of its children, reference lifetime,
 * enter and exit calls, transforms, cascaded opacity and colour, and drawing. Tests that need a
 * running tree hand a Scene to the director and step it; the step also drains the autorelease
 * pool, which is when removed nodes are freed. The order and geometry tests work on loose parents
 * without a scene or a step, so their autoreleased nodes stay valid through the test body. Results
 * are read from tags in draw order, from the log that LoggingNode writes, and from death counters
 * that Tracked raises.
 */
#include "SceneTestSupport.h"

#include "engine/input/Touch.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using scenetest::LoggingNode;

namespace {

class NodeTest : public scenetest::SceneTest {};

// Raises the caller's counter on destruction, so a test can tell when a node died without touching
// it. The counter must outlive the node. An object made with new starts with one reference held by
// its creator, which the test gives up through autorelease or release.
struct Tracked : Node {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

// Relies on getChildren handing the children out in draw order: by z first, then by arrival
// number. Calling this is therefore also a walk of the children, which some tests need between two
// additions.
std::vector<int> tagsOf(const Node* parent)
{
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

// The points come out of float transforms, so they are compared within 0.001 instead of exactly.
void expectNear(const Point& actual, const Point& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival)
{
    Node* parent = Node::create();
    parent->addChild(Node::create(), 1, 10);
    parent->addChild(Node::create(), -1, 11);
    parent->addChild(Node::create(), 0, 12);
    parent->addChild(Node::create(), 1, 13);
    parent->addChild(Node::create(), 0, 14);
    // By z: 11 at -1, then 12 and 14 at 0, then 10 and 13 at 1. Equal z keeps the order of adding.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{11, 12, 14, 10, 13}));
    EXPECT_EQ(parent->getChildrenCount(), 5u);

    // Reordering makes a child the newest arrival at its new z.
    parent->reorderChild(parent->getChildByTag(12), 1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{11, 14, 10, 13, 12}));
    parent->getChildByTag(13)->setZOrder(-1);
    // 13 goes from z 1 to -1 and lands behind 11, which was there before it. setZOrder on the
    // child changes the parent's order without a call on the parent.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{11, 13, 14, 10, 12}));
}

TEST_F(NodeTest, AChildAddedWithAKeptArrivalDrawsWhereItWouldHaveArrived)
{
    Node* parent = Node::create();
    parent->addChild(Node::create(), 1, 10);
    // Numbers taken here fall after 10's and before 11's, so children given them later sort
    // between those two at z 1. They are used in reverse, kept + 1 before kept, so that only the
    // number can explain the order, not the time of the call.
    const std::uint64_t kept = Node::reserveArrivals(2);
    parent->addChild(Node::create(), 1, 11);
    parent->addChild(Node::create(), 0, 12);
    Node* second = Node::create();
    second->setTag(21);
    parent->addChildArrivedAt(second, 1, kept + 1);
    Node* first = Node::create();
    first->setTag(20);
    parent->addChildArrivedAt(first, 1, kept);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{12, 10, 20, 21, 11}));
    EXPECT_EQ(first->getParent(), parent);

    // Refused as addChild refuses it: a child with a parent stays where it is.
    Node* other = Node::create();
    other->addChildArrivedAt(first, 0, kept);
    EXPECT_EQ(first->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

// Children already in draw order are not sorted again, so a kept arrival
// added after a walk of them has to be placed by its own number.
TEST_F(NodeTest, AKeptArrivalAddedAfterAWalkOfTheChildrenStillDrawsInPlace)
{
    // addChildArrivedAt takes no tag, so the tag is set before the child is added.
    auto tagged = [](int tag) {
        Node* node = Node::create();
        node->setTag(tag);
        return node;
    };
    Node* parent = Node::create();
    const std::uint64_t kept = Node::reserveArrivals(4);
    parent->addChildArrivedAt(tagged(30), -1, kept);
    parent->addChildArrivedAt(tagged(32), 1, kept + 2);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{30, 32}));
    // Same z, an earlier number than the last child's.
    parent->addChildArrivedAt(tagged(31), 1, kept + 1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{30, 31, 32}));
    // A lower z than the last child's.
    parent->addChildArrivedAt(tagged(33), 0, kept + 3);
    // 33 has the highest number so far, kept + 3, but z is compared first: 0 puts it between 30 at
    // -1 and 31 at 1.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{30, 33, 31, 32}));
    // In order: after everything.
    parent->addChild(tagged(34), 2);
    // The number is reserved after 34 took its own, so at the shared z of 2 this child comes last.
    parent->addChildArrivedAt(tagged(35), 2, Node::reserveArrivals(1));
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{30, 33, 31, 32, 34, 35}));
}

// A layer of many children (a city's cells) is sorted by its children's
// keys laid side by side: the same draw order as a few children get, after
// adding out of order, reordering, kept arrivals and a pass already in order.
TEST_F(NodeTest, ALargeLayerDrawsInTheSameOrderAsASmallOne)
{
    // A plain copy of what decides the draw order, kept in step with each change to the layer. Its
    // arrival numbers are not the engine's; only their order relative to each other has to match.
    struct Model {
        int z;
        std::uint64_t arrival;
        int tag;
    };
    std::vector<Model> model;
    // Above the ten numbers kept before any child came.
    std::uint64_t clock = 100;
    // Sorts a copy, so the model stays in insertion order. No two entries share an arrival number,
    // so there are no ties and an unstable std::sort still gives one possible result.
    auto expected = [&model] {
        std::vector<Model> sorted = model;
        std::sort(sorted.begin(), sorted.end(), [](const Model& l, const Model& r) {
            return l.z != r.z ? l.z < r.z : l.arrival < r.arrival;
        });
        std::vector<int> tags;
        for (const Model& m : sorted) {
            tags.push_back(m.tag);
        }
        return tags;
    };
    Node* layer = Node::create();
    const std::uint64_t kept = Node::reserveArrivals(10);
    for (int i = 0; i < 300; ++i) {
        // Spreads z over -5 to 5 in a jumbled order: i = 0, 1, 2, 3 give -5, -1, 3, -4. With 300
        // children on 11 values, each z is shared by many, so arrival decides often.
        const int z = (i * 37) % 11 - 5;
        layer->addChild(Node::create(), z, i);
        model.push_back({z, ++clock, i});
    }
    EXPECT_EQ(tagsOf(layer), expected());
    EXPECT_EQ(tagsOf(layer), expected()); // in order already: unchanged

    // 299 already stands at z 3, as (299 * 37) % 11 is 8. It must still get a new arrival:
    // otherwise it would stay ahead of 0 and 150, which were moved to 3 just before it.
    for (int tag : {0, 150, 299, 42}) {
        layer->reorderChild(layer->getChildByTag(tag), 3);
        for (Model& m : model) {
            if (m.tag == tag) {
                m = {3, ++clock, tag};
            }
        }
    }
    for (int i = 0; i < 10; ++i) {
        Node* late = Node::create();
        late->setTag(1000 + i);
        // The numbers run downward while the children are added, from kept + 9 to kept. At z 0
        // that gives 1009, 1006, 1003, 1000, all ahead of the children added in the first loop,
        // whose model numbers start at 101.
        layer->addChildArrivedAt(late, i % 3, kept + static_cast<std::uint64_t>(9 - i));
        model.push_back({i % 3, static_cast<std::uint64_t>(9 - i), 1000 + i});
    }
    EXPECT_EQ(tagsOf(layer), expected());
}

TEST_F(NodeTest, ChildByTagFindsTheFirstInDrawOrder)
{
    Node* parent = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    parent->addChild(late, 5, 7);
    parent->addChild(early, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), early);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // Removes one child, not every child with the tag: early goes, as it draws first, and late is
    // found next.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), late);
}

// addChild refuses a child that already has a parent, the node itself, and a node above it, and
// leaves both sides unchanged. Accepting the last two would close a loop in the tree.
TEST_F(NodeTest, AChildWithAParentIsNotAddedTwice)
{
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    child->addChild(a); // its own grandparent: refused
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, RemovedNodeStaysValidUntilTheFrameEnds)
{
    int deaths = 0;
    Scene* scene = Scene::create();
    // The creator's reference goes to the pool and is dropped by the first step, so from then on
    // the scene holds the only one. That makes the removal below the real test of lifetime.
    auto* node = new Tracked(&deaths);
    node->autorelease();
    scene->addChild(node);
    director().runWithScene(scene);
    director().step(1.0 / 60);
    ASSERT_EQ(deaths, 0);

    bool sawValid = false;
    scene->schedule(
        [&](float) {
            // The timer has interval 0 and may fire again in later frames; clearing node makes the
            // removal happen once and keeps the freed pointer from being used.
            if (node) {
                node->removeFromParent();
                // Still usable in the same frame.
                node->setPosition(3, 4);
                sawValid = node->getPosition() == Point(3, 4) && deaths == 0;
                node = nullptr;
            }
        },
        "remove", 0);
    director().step(1.0 / 60);
    EXPECT_TRUE(sawValid);
    EXPECT_EQ(deaths, 1); // gone once the frame's pool drained
}

TEST_F(NodeTest, RetainedNodeSurvivesRemoval)
{
    int deaths = 0;
    Node* parent = Node::create();
    auto* node = new Tracked(&deaths);
    parent->addChild(node);
    node->release(); // the parent's reference is the only other one
    node->retain();
    parent->removeChild(node, true);
    // A removed child is kept until the pool drains, so without this drain the check below would
    // pass even if the test's own retain did nothing.
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(node->getParent(), nullptr);
    node->release();
    EXPECT_EQ(deaths, 1);
}

// Each phase covers the whole subtree before the next one starts, with the parent ahead of its
// child even on the way out. removeFromParent also cleans up, which comes after both exit phases.
TEST_F(NodeTest, EnterAndExitWalkTheTreeParentFirst)
{
    Scene* scene = Scene::create();
    Node* parent = LoggingNode::create("parent", &log);
    parent->addChild(LoggingNode::create("child", &log));
    scene->addChild(parent);
    director().runWithScene(scene);
    director().step(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.onEnter", "child.onEnter", "parent.onEnterTransitionDidFinish",
                                             "child.onEnterTransitionDidFinish"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());

    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"parent.onExitTransitionDidStart", "child.onExitTransitionDidStart",
                                             "parent.onExit", "child.onExit", "parent.cleanup", "child.cleanup"}));
    EXPECT_FALSE(parent->isRunning());
}

// There is no step after addChild, so both enter calls have to happen inside it: the scene has
// finished entering and will not walk its children again for this one.
TEST_F(NodeTest, AddingToARunningParentEntersAtOnce)
{
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    director().step(0.1);
    Node* node = LoggingNode::create("late", &log);
    scene->addChild(node);
    EXPECT_EQ(log, (std::vector<std::string>{"late.onEnter", "late.onEnterTransitionDidFinish"}));
    EXPECT_TRUE(node->isRunning());
}

// A child whose entering takes a later sibling away and adds another.
class SiblingChanger : public Node {
public:
    // The two nodes are held as plain pointers and not retained, so they must still be alive when
    // this node enters. In the test they are, since the pool is not drained in between.
    static SiblingChanger* create(Node* leaving, Node* arriving)
    {
        auto* node = new SiblingChanger();
        node->leaving_ = leaving;
        node->arriving_ = arriving;
        node->autorelease();
        return node;
    }
    // The base call comes first. The parent is already running at this point, so adding arriving_
    // enters it on the spot, in the middle of the parent's walk over its children.
    void onEnter() override
    {
        Node::onEnter();
        Node* parent = getParent();
        leaving_->removeFromParent();
        parent->addChild(arriving_);
    }

private:
    Node* leaving_ = nullptr;
    Node* arriving_ = nullptr;
};

// The walk goes over the children as they were when it began, with few
// children or many: the one taken away is not entered (and stays valid),
// the one added enters once, as it is added.
TEST_F(NodeTest, AnEnteringChildMayTakeASiblingAwayOrAddOne)
{
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    director().step(0.1);
    // The changer comes first and leaving last, so the walk would still reach leaving after its
    // removal. The count ends where it began: with 3, the changer, one plain node and leaving,
    // then one goes and one comes.
    for (int children : {3, 20}) {
        log.clear();
        Node* parent = Node::create();
        Node* leaving = LoggingNode::create("leaving", &log);
        Node* arriving = LoggingNode::create("arriving", &log);
        parent->addChild(SiblingChanger::create(leaving, arriving));
        for (int i = 1; i < children - 1; ++i) {
            parent->addChild(Node::create());
        }
        parent->addChild(leaving);
        scene->addChild(parent);
        auto times = [&](const char* entry) { return std::count(log.begin(), log.end(), std::string(entry)); };
        EXPECT_EQ(times("leaving.onEnter"), 0) << children << " children";
        EXPECT_EQ(times("arriving.onEnter"), 1) << children << " children";
        EXPECT_EQ(leaving->getParent(), nullptr);
        EXPECT_FALSE(leaving->isRunning());
        EXPECT_EQ(parent->getChildrenCount(), static_cast<unsigned>(children));
        for (Node* child : parent->getChildren()) {
            EXPECT_TRUE(child->isRunning()) << children << " children";
        }
        parent->removeFromParent();
    }
}

// The child's origin lies at (10 - 10, 10 - 5) = (0, 5) in its parent, because half its size is
// taken off its position. The parent doubles that and adds (100, 50), giving (100, 60) in the
// world. boundingBox is in the parent's space, so the parent's scale does not show in it.
TEST_F(NodeTest, TransformsFollowPositionAnchorScaleAndRotation)
{
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    // The anchor sits at the position.
    expectNear(child->convertToWorldSpace(Point(10, 5)), Point(120, 70));
    expectNear(child->convertToWorldSpace(Point(0, 0)), Point(100, 60));
    expectNear(child->convertToNodeSpace(Point(120, 70)), Point(10, 5));
    expectNear(child->convertToNodeSpaceAR(Point(120, 70)), Point(0, 0));

    EXPECT_EQ(child->boundingBox(), Rect(0, 5, 20, 10));

    // 90 degrees clockwise: the node's +x points down.
    child->setRotation(90);
    // (20, 5) is 10 to the right of the anchor. Turned clockwise it is 10 below it, at (10, 0) in
    // the parent, which is (120, 50) in the world.
    expectNear(child->convertToWorldSpace(Point(20, 5)), Point(120, 50));
    Rect box = child->boundingBox();
    EXPECT_NEAR(box.origin.x, 5, 1e-4);
    EXPECT_NEAR(box.origin.y, 0, 1e-4);
    EXPECT_NEAR(box.size.width, 10, 1e-4);
    EXPECT_NEAR(box.size.height, 20, 1e-4);

    Touch touch(1);
    touch.setTouchInfo(1, Point(120, 70));
    // With the rotation undone, the touch at (120, 70) has to give the same (10, 5) as
    // convertToNodeSpace did above.
    child->setRotation(0);
    expectNear(child->convertTouchToNodeSpace(&touch), Point(10, 5));
}

TEST_F(NodeTest, IgnoringTheAnchorPlacesTheOrigin)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->ignoreAnchorPointForPosition(true);
    node->setPosition(10, 20);
    expectNear(node->convertToWorldSpace(Point(0, 0)), Point(10, 20));
    // Scaling still pivots around the anchor.
    node->setScale(2);
    expectNear(node->convertToWorldSpace(Point(50, 50)), Point(60, 70));
    // The anchor stays at (60, 70) and the origin is 50 away from it on each axis, doubled to 100:
    // 60 - 100 = -40 and 70 - 100 = -30.
    expectNear(node->convertToWorldSpace(Point(0, 0)), Point(-40, -30));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenSwitchedOn)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(200);
    parent->setOpacity(127);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);

    // Switching on picks up the parent's opacity set earlier. The product is cut to a whole
    // number: 200 * 127 / 255 is 99. The child's own opacity stays 200, which is why it shows
    // again once the child is removed.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 127 / 255);
    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    EXPECT_EQ(child->getOpacity(), 200);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));

    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 255, 255));
}

// The red value of each layer, 1 to 4, tells the draw calls apart. Children below z 0 come before
// their parent's own drawing and the rest after it, so the expected order is back, middle, front.
TEST_F(NodeTest, VisitDrawsNegativeZBeforeTheParentAndSkipsHiddenNodes)
{
    HeadlessRenderer renderer;
    director().setRenderer(&renderer);
    Scene* scene = Scene::create();
    LayerColor* back = LayerColor::create(Color4B(1, 0, 0, 255), 10, 10);
    LayerColor* middle = LayerColor::create(Color4B(2, 0, 0, 255), 10, 10);
    LayerColor* front = LayerColor::create(Color4B(3, 0, 0, 255), 10, 10);
    LayerColor* hidden = LayerColor::create(Color4B(4, 0, 0, 255), 10, 10);
    middle->addChild(front, 1);
    middle->addChild(back, -1);
    middle->addChild(hidden, 2);
    hidden->setVisible(false);
    middle->setPosition(5, 7);
    front->setPosition(1, 1);
    scene->addChild(middle);
    director().runWithScene(scene);
    director().step(1.0 / 60);

    // An assert, because the lines below index into the calls and must not run when there are
    // fewer.
    ASSERT_EQ(renderer.calls().size(), 3u);
    EXPECT_EQ(renderer.calls()[0].color.r, 1);
    EXPECT_EQ(renderer.calls()[1].color.r, 2);
    EXPECT_EQ(renderer.calls()[2].color.r, 3);
    // Corners arrive in design points.
    EXPECT_EQ(renderer.calls()[2].quad.bottomLeft, Point(6, 8));
    EXPECT_EQ(renderer.calls()[2].quad.topRight, Point(16, 18));
    EXPECT_EQ(renderer.framesBegun(), 1);
    EXPECT_EQ(renderer.framesEnded(), 1);
}

TEST_F(NodeTest, RemoveAllChildrenExitsCleansAndKeepsThemUntilTheFrameEnds)
{
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    director().step(0);
    int deaths = 0;
    std::vector<Node*> children;
    for (int i = 0; i < 3; ++i) {
        auto* child = new Tracked(&deaths);
        child->autorelease();
        child->schedule([](float) {}, "t", 1.0f);
        scene->addChild(child, 2 - i);
        children.push_back(child);
    }
    scene->addChild(LoggingNode::create("logged", &log));
    // Drains the references from creation, so the scene alone keeps the children when they are
    // removed.
    director().step(0);
    log.clear();
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"logged.onExitTransitionDidStart", "logged.onExit", "logged.cleanup"}));
    // The children are plain pointers, so they may be looked at only before the next step, which
    // frees them.
    for (Node* child : children) {
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_FALSE(child->isRunning());
        EXPECT_FALSE(child->isScheduled("t"));
    }
    EXPECT_EQ(deaths, 0);
    director().step(0);
    EXPECT_EQ(deaths, 3);
}

TEST_F(NodeTest, UserObjectIsRetained)
{
    int deaths = 0;
    Node* node = Node::create();
    auto* object = new Tracked(&deaths);
    node->setUserObject(object);
    object->release();
    EXPECT_EQ(deaths, 0);
    // After the release above the node holds the only reference. Setting the same object must not
    // drop it before taking it again, or the object would die here.
    node->setUserObject(object); // same object again
    node->setUserObject(nullptr);
    EXPECT_EQ(deaths, 1);
}

} // namespace
