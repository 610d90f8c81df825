/*
 * Feeds made-up touches and keys to the touch and keypad dispatchers of the test's director and
 * checks who hears them, and in what order. Recorder layers append a line per callback, such as
 * "first.began1", to the fixture's shared log, and the tests compare that log with an expected
 * list. Touch tests mostly register layers with the dispatcher directly, while the keypad tests
 * build scenes, because the running scene decides who gets keys. Tests that run a scene step the
 * director once before they check, and clear the log between phases.
 */
#include "SceneTestSupport.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <functional>

using namespace engine;

namespace {

// Records what reaches it; `claim` decides ccTouchBegan.
class Recorder : public Layer {
public:
    // The result is autoreleased, so the caller owns nothing: the layer outlives the next drain of
    // the pool only if something else, such as a dispatcher or a parent node, holds it.
    static Recorder* create(std::string name, std::vector<std::string>* log, bool claim = true)
    {
        auto* r = new Recorder();
        r->init();
        r->name_ = std::move(name);
        r->log_ = log;
        r->claim_ = claim;
        r->autorelease();
        return r;
    }
    bool ccTouchBegan(Touch* t, Event*) override
    {
        record("began", t);
        // The entry is written before the hook runs and claim_ is read after it, so a hook may
        // unregister this layer but must not let it be destroyed.
        if (onBegan) {
            onBegan();
        }
        return claim_;
    }
    void ccTouchMoved(Touch* t, Event*) override { record("moved", t); }
    void ccTouchEnded(Touch* t, Event*) override { record("ended", t); }
    void ccTouchCancelled(Touch* t, Event*) override { record("cancelled", t); }
    // The set callbacks get a batch of touches in one call and log it as one entry. The "set-"
    // mark tells the two kinds of delivery apart: "began1" came touch by touch, "set-began1" came
    // in a set.
    void ccTouchesBegan(const TouchSet& s, Event*) override { recordSet("began", s); }
    void ccTouchesMoved(const TouchSet& s, Event*) override { recordSet("moved", s); }
    void ccTouchesEnded(const TouchSet& s, Event*) override { recordSet("ended", s); }
    void keyBackClicked() override { log_->push_back(name_ + ".back"); }
    void keyMenuClicked() override { log_->push_back(name_ + ".menu"); }
    void keyEnterClicked() override { log_->push_back(name_ + ".enter"); }
    void keyDeleteClicked() override { log_->push_back(name_ + ".delete"); }
    void textEntered(const std::string& text) override { log_->push_back(name_ + ".text:" + text); }
    // Lets a test switch on the wish for text through the public flag; the keypad dispatcher's
    // wantsTextInput and dispatchText depend on it.
    bool acceptsTextInput() const override { return typing; }

    // Runs in the middle of a dispatch, which lets a test change the delegates at that moment.
    // Empty unless a test sets it.
    std::function<void()> onBegan;
    bool typing = false;

private:
    void record(const char* what, Touch* t) { log_->push_back(name_ + "." + what + std::to_string(t->getID())); }
    void recordSet(const char* what, const TouchSet& s)
    {
        std::string ids;
        for (Touch* t : s) {
            // Ids are joined in the set's own order and without a separator, so touches 1 and 2
            // would read like touch 12.
            ids += std::to_string(t->getID());
        }
        log_->push_back(name_ + ".set-" + what + ids);
    }

    std::string name_;
    // Borrowed from the test, so the log must outlive the recorder's last callback.
    std::vector<std::string>* log_ = nullptr;
    bool claim_ = true;
};

class TouchTest : public scenetest::SceneTest {
protected:
    TouchDispatcher& touches() { return director().getTouchDispatcher(); }
    // The dispatcher takes parallel lists of ids and points; these helpers send one touch at a
    // time. The default points differ between down and move, so a move really changes the
    // location.
    void down(int id, Point p = Point(10, 10)) { touches().touchesBegan({id}, {p}); }
    void move(int id, Point p = Point(20, 20)) { touches().touchesMoved({id}, {p}); }
    void up(int id, Point p = Point(20, 20)) { touches().touchesEnded({id}, {p}); }

    // Registers a layer that is asked about touches one by one. The claim is its answer to began;
    // swallowing takes a claimed touch away from the delegates after it.
    Recorder* targeted(const std::string& name, int priority, bool swallows, bool claim = true)
    {
        Recorder* r = Recorder::create(name, &log, claim);
        touches().addTargetedDelegate(r, priority, swallows);
        return r;
    }
    // Registers a layer that gets touches in sets. It has no claim to set, because the set
    // callbacks return nothing.
    Recorder* standard(const std::string& name, int priority = 0)
    {
        Recorder* r = Recorder::create(name, &log);
        touches().addStandardDelegate(r, priority);
        return r;
    }
};

// Registered as 5, -10, 0 and called as -10, 0, 5, so the order cannot come from registration.
// Nobody claims or swallows, which lets the touch reach all three.
TEST_F(TouchTest, TargetedDelegatesGoByPriorityLowerFirst)
{
    targeted("five", 5, false, false);
    targeted("minus", -10, false, false);
    targeted("zero", 0, false, false);
    down(1);
    EXPECT_EQ(log, (std::vector<std::string>{"minus.began1", "zero.began1", "five.began1"}));
}

TEST_F(TouchTest, EqualPrioritiesAnswerNewestFirst)
{
    targeted("old", kMenuHandlerPriority, false, false);
    targeted("new", kMenuHandlerPriority, false, false);
    down(1);
    EXPECT_EQ(log, (std::vector<std::string>{"new.began1", "old.began1"}));
}

// The claim is made once, at began, and holds for the touch's whole life: moved and ended go
// straight to "first". The count of 0 shows that up also ends the tracking.
TEST_F(TouchTest, SwallowedTouchReachesOnlyItsClaimer)
{
    targeted("first", -1, true);
    targeted("second", 0, false);
    standard("std");
    down(1);
    move(1);
    up(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first.began1", "first.moved1", "first.ended1"}));
    EXPECT_EQ(touches().activeTouchCount(), 0u);
}

// Refusing at began costs a targeted delegate the rest of the touch, so "refuses" logs no moved.
// The standard delegate gets its set after the targeted ones have had their turn.
TEST_F(TouchTest, UnswallowedClaimStillReachesTheOthers)
{
    targeted("first", -1, false);
    targeted("refuses", 0, false, false);
    standard("std");
    down(1);
    move(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first.began1", "refuses.began1", "std.set-began1", "first.moved1",
                                             "std.set-moved1"}));
}

// Once both touches are swallowed nothing is left for the set, and the standard delegate is not
// called at all; a call with an empty set would log "std.set-began".
TEST_F(TouchTest, StandardDelegatesAreSkippedWhenEveryTouchWasSwallowed)
{
    targeted("takesAll", 0, true);
    standard("std");
    touches().touchesBegan({1, 2}, {Point(1, 1), Point(2, 2)});
    touches().touchesEnded({1, 2}, {Point(1, 1), Point(2, 2)});
    EXPECT_EQ(log, (std::vector<std::string>{"takesAll.began1", "takesAll.began2", "takesAll.ended1",
                                             "takesAll.ended2"}));
}

// Touch 1 is claimed and swallowed by the first delegate and goes no further. Touch 2 is refused
// there, passes to "half" at priority 1, is refused again and ends up alone in the standard set.
TEST_F(TouchTest, StandardSetLosesTheSwallowedTouch)
{
    Recorder* half = Recorder::create("half", &log, false);
    // Claims touch 1 only.
    struct ClaimOne : Layer {
        std::vector<std::string>* log;
        bool ccTouchBegan(Touch* t, Event*) override
        {
            log->push_back("one.began" + std::to_string(t->getID()));
            return t->getID() == 1;
        }
    };
    auto* one = new ClaimOne();
    one->init();
    one->log = &log;
    touches().addTargetedDelegate(one, 0, true);
    // Gives up the reference that came with new; from here the dispatcher's reference keeps the
    // layer alive.
    one->release();
    touches().addTargetedDelegate(half, 1, false);
    standard("std");
    touches().touchesBegan({1, 2}, {Point(1, 1), Point(2, 2)});
    EXPECT_EQ(log, (std::vector<std::string>{"one.began1", "one.began2", "half.began2", "std.set-began2"}));
}

// The list of receivers stands still during a dispatch: "victim" still hears touch 1 although it
// was removed just before its turn, and "added" waits for touch 2, where its -5 puts it first.
TEST_F(TouchTest, DelegatesChangedDuringDispatchApplyAfterIt)
{
    Recorder* remover = targeted("remover", 0, false, false);
    Recorder* victim = targeted("victim", 1, false, false);
    Recorder* added = nullptr;
    remover->onBegan = [&] {
        touches().removeDelegate(victim);
        // The hook runs again on touch 2; without this check it would create and register another
        // layer then.
        if (!added) {
            added = targeted("added", -5, false, false);
        }
    };
    down(1);
    EXPECT_EQ(log, (std::vector<std::string>{"remover.began1", "victim.began1"}));
    log.clear();
    down(2);
    EXPECT_EQ(log, (std::vector<std::string>{"added.began2", "remover.began2"}));
}

// The layer claims its touch but has already unregistered itself, so neither the end of touch 1
// nor the start of touch 2 may reach it. After the drain the pointer self must not be followed.
TEST_F(TouchTest, DelegateMayRemoveItselfAndDieSafely)
{
    Recorder* self = targeted("self", 0, true);
    self->onBegan = [&] { touches().removeDelegate(self); };
    down(1);
    AutoreleasePool::current().drain(); // the dispatcher held the only other reference
    up(1);
    down(2);
    EXPECT_EQ(log, (std::vector<std::string>{"self.began1"}));
}

TEST_F(TouchTest, GlobalSwitchDropsTouches)
{
    targeted("t", 0, true);
    touches().setDispatchEvents(false);
    down(1);
    up(1);
    EXPECT_TRUE(log.empty());
    touches().setDispatchEvents(true);
    // A new id, so that the log tells this touch from the dropped one.
    down(2);
    EXPECT_EQ(log, (std::vector<std::string>{"t.began2"}));
}

// Three points are sent: (1, 2), (3, 4) and (6, 8). The start stays at the first, previous is the
// second, and the delta is current minus previous, (6 - 3, 8 - 4) = (3, 4).
TEST_F(TouchTest, TouchKeepsStartPreviousAndCurrentLocations)
{
    Touch* seen = nullptr;
    struct Keep : Layer {
        Touch** seen;
        bool ccTouchBegan(Touch* t, Event*) override
        {
            *seen = t;
            return true;
        }
    };
    auto* keep = new Keep();
    keep->seen = &seen;
    touches().addTargetedDelegate(keep, 0, true);
    keep->release();
    down(7, Point(1, 2));
    move(7, Point(3, 4));
    move(7, Point(6, 8));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->getID(), 7);
    EXPECT_EQ(seen->getStartLocation(), Point(1, 2));
    EXPECT_EQ(seen->getPreviousLocation(), Point(3, 4));
    EXPECT_EQ(seen->getLocation(), Point(6, 8));
    EXPECT_EQ(seen->getDelta(), Point(3, 4));
    // View coordinates count y from the opposite edge, here with a height of 480: 480 - 8 = 472,
    // and 480 - 2 = 478 for the start. convertToGL turns the point back.
    EXPECT_EQ(seen->getLocationInView(), Point(6, 472));
    EXPECT_EQ(director().convertToGL(seen->getLocationInView()), Point(6, 8));
    EXPECT_EQ(seen->getStartLocationInView(), Point(1, 478));
    // Comes after the checks, so that they read the saved pointer while the touch is still active.
    up(7);
}

TEST_F(TouchTest, UnknownTouchesAndMismatchedListsAreIgnored)
{
    targeted("t", 0, true);
    move(42);
    up(42);
    touches().touchesBegan({1, 2}, {Point(1, 1)}); // one point only: one touch
    EXPECT_EQ(log, (std::vector<std::string>{"t.began1"}));
    EXPECT_EQ(touches().activeTouchCount(), 1u);
    // Cancelling tells the claimer through its cancelled callback, not ended, and empties the list
    // of active touches.
    touches().cancelAllTouches();
    EXPECT_EQ(log.back(), "t.cancelled1");
    EXPECT_EQ(touches().activeTouchCount(), 0u);
}

// Follows one layer through its registration: enabling touch before it is on stage registers
// nothing yet, running the scene does, and removal from the parent undoes it at once. Touches 2
// and 4 fall into the gaps and leave no entry.
TEST_F(TouchTest, LayerRegistersWhileOnStage)
{
    Scene* scene = Scene::create();
    Recorder* layer = Recorder::create("layer", &log);
    layer->setTouchEnabled(true);
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchPriority(-3);
    scene->addChild(layer);
    EXPECT_FALSE(touches().isRegistered(layer));
    director().runWithScene(scene);
    director().step(0);
    EXPECT_TRUE(touches().isRegistered(layer));
    down(1);
    up(1);
    layer->setTouchEnabled(false);
    down(2);
    up(2);
    layer->setTouchEnabled(true);
    // Changing the mode on a running layer takes effect for the next touch: touch 1 came through
    // the single callbacks, touch 3 comes as a set.
    layer->setTouchMode(TouchMode::AllAtOnce);
    down(3);
    up(3);
    layer->removeFromParent();
    EXPECT_FALSE(touches().isRegistered(layer));
    down(4);
    EXPECT_EQ(log, (std::vector<std::string>{"layer.began1", "layer.ended1", "layer.set-began3", "layer.set-ended3"}));
}

// --- Keypad -------------------------------------------------------------------

class KeypadTest : public TouchTest {};

// Keys go to the layer added last first, and unlike a swallowed touch they carry on to the next
// one. "deaf" sits between the two but never enabled its keypad, so it is passed over.
TEST_F(KeypadTest, BackKeyReachesKeypadLayersOfTheRunningSceneNewestFirst)
{
    Scene* scene = Scene::create();
    Recorder* bottom = Recorder::create("bottom", &log);
    Recorder* deaf = Recorder::create("deaf", &log);
    Recorder* top = Recorder::create("top", &log);
    bottom->setKeypadEnabled(true);
    top->setKeypadEnabled(true);
    scene->addChild(bottom);
    scene->addChild(deaf);
    scene->addChild(top);
    director().runWithScene(scene);
    director().step(0);
    KeypadDispatcher& keys = director().getKeypadDispatcher();
    EXPECT_TRUE(keys.backKeyPressed());
    EXPECT_EQ(log, (std::vector<std::string>{"top.back", "bottom.back"}));

    log.clear();
    top->removeFromParent();
    keys.menuKeyPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"bottom.menu"}));
}

// Follows the keys as scenes are pushed and popped: a covered scene keeps its layers but they hear
// nothing until it is on top again.
TEST_F(KeypadTest, CoveredAndDetachedLayersGetNoKeys)
{
    Scene* below = Scene::create();
    Recorder* belowLayer = Recorder::create("below", &log);
    belowLayer->setKeypadEnabled(true);
    below->addChild(belowLayer);
    director().runWithScene(below);
    director().step(0);

    Scene* above = Scene::create();
    Recorder* aboveLayer = Recorder::create("above", &log);
    aboveLayer->setKeypadEnabled(true);
    above->addChild(aboveLayer);
    director().pushScene(above);
    director().step(0);
    director().getKeypadDispatcher().backKeyPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"above.back"}));

    // A running layer that is not in the running scene (a stray root) is ignored.
    log.clear();
    Recorder* stray = Recorder::create("stray", &log);
    stray->setKeypadEnabled(true);
    director().getKeypadDispatcher().addDelegate(stray);
    director().getKeypadDispatcher().backKeyPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"above.back"}));
    director().getKeypadDispatcher().removeDelegate(stray);

    log.clear();
    aboveLayer->setKeypadEnabled(false);
    // False means that no layer took the key. The layer below is still enabled, but its scene is
    // covered, so it does not count.
    EXPECT_FALSE(director().getKeypadDispatcher().backKeyPressed());
    EXPECT_TRUE(log.empty());

    director().popScene();
    director().step(0);
    director().getKeypadDispatcher().backKeyPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"below.back"}));
}

// Unlike the touch dispatch above, where a removed delegate still hears the current touch, a key
// skips a layer that an earlier receiver has taken out of the scene.
TEST_F(KeypadTest, LayerRemovedByAnEarlierReceiverGetsNoKey)
{
    Scene* scene = Scene::create();
    Recorder* bottom = Recorder::create("bottom", &log);
    bottom->setKeypadEnabled(true);
    scene->addChild(bottom);
    struct Closer : Layer {
        Node* victim = nullptr;
        std::vector<std::string>* log = nullptr;
        void keyBackClicked() override
        {
            log->push_back("closer.back");
            if (victim) {
                victim->removeFromParent();
                // Cleared because the key is pressed again after the removed layer may have been
                // destroyed, and this plain pointer does not keep it alive.
                victim = nullptr;
            }
        }
    };
    auto* closer = new Closer();
    closer->init();
    closer->victim = bottom;
    closer->log = &log;
    closer->setKeypadEnabled(true);
    // Added after "bottom", so it gets the key first and can remove the other before its turn.
    scene->addChild(closer);
    closer->release();
    director().runWithScene(scene);
    director().step(0);
    director().getKeypadDispatcher().backKeyPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"closer.back"}));
    director().step(0); // the removed layer goes with the frame
    log.clear();
    director().getKeypadDispatcher().backKeyPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"closer.back"}));
    EXPECT_FALSE(director().getKeypadDispatcher().isRegistered(bottom));
}

// While a layer holds the capture, keys and text go to it alone, and it alone answers whether text
// is wanted. "below" keeps typing set throughout, so an answer or entry from it would show up.
TEST_F(KeypadTest, ACaptureTakesEveryKeyAndTheTextAlone)
{
    Scene* scene = Scene::create();
    Recorder* below = Recorder::create("below", &log);
    Recorder* field = Recorder::create("field", &log);
    below->setKeypadEnabled(true);
    below->typing = true;
    scene->addChild(below);
    scene->addChild(field); // keeps it alive; it takes no keys of its own
    director().runWithScene(scene);
    director().step(0);
    KeypadDispatcher& keys = director().getKeypadDispatcher();

    // Without a capture: keys and text go to the registered delegates.
    EXPECT_TRUE(keys.enterKeyPressed());
    EXPECT_TRUE(keys.dispatchText("a"));
    EXPECT_TRUE(keys.wantsTextInput());
    EXPECT_EQ(log, (std::vector<std::string>{"below.enter", "below.text:a"}));

    // The capture need not be registered, and nothing else hears a key.
    log.clear();
    keys.capture(field);
    EXPECT_EQ(keys.getCapture(), field);
    EXPECT_FALSE(keys.wantsTextInput()) << "the capture decides";
    field->typing = true;
    EXPECT_TRUE(keys.wantsTextInput());
    keys.backKeyPressed();
    keys.enterKeyPressed();
    keys.deleteKeyPressed();
    keys.menuKeyPressed();
    keys.dispatchText("ü");
    // Empty text is refused and leaves no entry, even though the capturing layer is typing.
    EXPECT_FALSE(keys.dispatchText(""));
    EXPECT_EQ(log, (std::vector<std::string>{"field.back", "field.enter", "field.delete", "field.menu", "field.text:ü"}));

    // Released, the others hear keys again; text needs someone typing.
    log.clear();
    keys.releaseCapture(field);
    EXPECT_EQ(keys.getCapture(), nullptr);
    keys.backKeyPressed();
    // Registered for keys but no longer typing: the back key still arrives, while the text "b"
    // finds no taker and dispatchText returns false.
    below->typing = false;
    EXPECT_FALSE(keys.dispatchText("b"));
    EXPECT_EQ(log, (std::vector<std::string>{"below.back"}));
}

} // namespace
