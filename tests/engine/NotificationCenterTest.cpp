/*
 * Checks how the notification center delivers a post: to whom, in what order, and what happens
 * when observers are added or removed in the middle of it. The center is one shared instance, so
 * each test registers the fixture's targets and TearDown takes them out again. Callbacks append
 * labels to calls, which then shows who was called and in which order.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Integer.h"
#include "engine/services/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Needs no members: a target serves only as the identity under which observers are added and
// removed.
struct Target : Ref {};

// Targets live on the test's stack; every test removes what it added.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter& center = NotificationCenter::getInstance();
    Target a, b, c;
    std::vector<std::string> calls;

    void TearDown() override
    {
        for (Ref* target : {static_cast<Ref*>(&a), static_cast<Ref*>(&b), static_cast<Ref*>(&c)}) {
            center.removeAllObservers(target);
        }
        // A leftover observer would carry over into the next test and hold a callback into a
        // fixture that is gone.
        EXPECT_EQ(center.observerCount(), 0u);
        AutoreleasePool::current().drain();
    }

    // The label is captured by value because the callback is kept and run after this call has
    // returned.
    NotificationCenter::Callback record(const std::string& label)
    {
        return [this, label](Ref*) { calls.push_back(label); };
    }
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderByName)
{
    // b is registered before a, so the expected order can come only from registration.
    center.addObserver(&b, record("b"), "coinsChanged");
    center.addObserver(&a, record("a"), "coinsChanged");
    center.addObserver(&c, record("c"), "other");
    center.addObserver(&a, record("a-again"), "coinsChanged"); // duplicate: ignored

    center.postNotification("coinsChanged");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    center.postNotification("nobody listens");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(NotificationCenterTest, PassesThePayloadAndFiltersBySender)
{
    Integer* five = Integer::create(5);
    Integer* six = Integer::create(6);
    int seen = 0;
    center.addObserver(&a, [&](Ref* payload) { seen += dynamicCast<Integer>(payload)->getValue(); }, "n");
    // The last argument limits b to posts made with that object, so the post with five passes it
    // by. a has no such limit and sums both: 5 + 6 = 11.
    center.addObserver(&b, [&](Ref*) { calls.push_back("only six"); }, "n", six);

    center.postNotification("n", five);
    center.postNotification("n", six);
    EXPECT_EQ(seen, 11);
    EXPECT_EQ(calls, (std::vector<std::string>{"only six"}));
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfAndALaterOneDuringDelivery)
{
    // The callback goes on using its captures after removing its own entry, so it has to stay
    // alive until it returns. b, between the two removed entries, must not be skipped.
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        center.removeObserver(&a, "tick");
        center.removeObserver(&c, "tick"); // not called later in this delivery
    }, "tick");
    center.addObserver(&b, record("b"), "tick");
    center.addObserver(&c, record("c"), "tick");

    center.postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    center.postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryWaitsForTheNextPost)
{
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        center.addObserver(&b, record("b"), "tick");
    }, "tick");
    center.postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center.postNotification("tick");
    // The second post runs a's callback again, but adding b once more is a duplicate, so b is
    // called just once.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, RemovingEveryObserverOfATargetDuringDelivery)
{
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        // The count covers both names, tick and tock, and b1 is dropped although its delivery is
        // already under way.
        EXPECT_EQ(center.removeAllObservers(&b), 2);
    }, "tick");
    center.addObserver(&b, record("b1"), "tick");
    center.addObserver(&b, record("b2"), "tock");
    center.postNotification("tick");
    center.postNotification("tock");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(center.hasObserver(&b, "tock"));
}

TEST_F(NotificationCenterTest, PayloadStaysAliveWhileObserversRun)
{
    struct Payload : Ref {
        explicit Payload(bool* dead) : dead(dead) {}
        ~Payload() override { *dead = true; }
        bool* dead;
    };
    bool dead = false;
    auto* payload = new Payload(&dead);
    // This gives up the only reference the test holds. The center must hold its own during the
    // delivery, or b would record dead; it lets go by the time the post returns, so payload must
    // not be used after that.
    center.addObserver(&a, [&](Ref* p) { p->release(); }, "drop"); // drops the poster's reference
    center.addObserver(&b, [&](Ref*) { calls.push_back(dead ? "dead" : "alive"); }, "drop");
    center.postNotification("drop", payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"alive"}));
    EXPECT_TRUE(dead);
}

} // namespace
