#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Tracked : engine::Ref {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

TEST(Ref, AutoreleasedObjectLivesUntilTheDrain)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    object->autorelease();
    object->retain();
    object->release();
    EXPECT_EQ(deaths, 0);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RetainedObjectSurvivesTheDrain)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    object->autorelease();
    object->retain();
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

// A chain of objects, each holding the next, all in the pool: a drain frees
// each exactly once whichever of them goes first, and an object
// autoreleased by a destructor during the drain waits for the next one.
TEST(Ref, ADrainReleasesAChainOfHoldersOnceEach)
{
    struct Holder : Tracked {
        using Tracked::Tracked;
        ~Holder() override
        {
            if (next) {
                next->release();
            }
            if (late) {
                late->autorelease();
            }
        }
        Holder* next = nullptr;
        Tracked* late = nullptr;
    };
    int deaths = 0;
    int lateDeaths = 0;
    std::vector<Holder*> chain;
    for (int i = 0; i < 100; ++i) {
        chain.push_back(new Holder(&deaths));
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->next = chain[i + 1];
        chain[i + 1]->retain();
    }
    chain.back()->late = new Tracked(&lateDeaths);
    // Autoreleased from the end, so the pool's references go before the
    // holders' in one half and after them in the other.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        chain[i % 2 == 0 ? i : chain.size() - i]->autorelease();
    }
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 100);
    EXPECT_EQ(lateDeaths, 0);
    EXPECT_EQ(engine::AutoreleasePool::current().size(), 1u);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(lateDeaths, 1);
}

// A static's destructor runs after the thread's own objects are gone; the
// pool it drains (a benchmark's device, a scene kept in a static) is still
// there, with what the last frame left in it.
TEST(RefDeathTest, AStaticDestroyedAtExitStillDrainsThePool)
{
    EXPECT_EXIT(
        {
            static int deaths = 0;
            struct Late {
                ~Late()
                {
                    (new Tracked(&deaths))->autorelease();
                    engine::AutoreleasePool::current().drain();
                    std::fprintf(stderr, "drained %d\n", deaths);
                }
            };
            static Late late;
            (void)late;
            (new Tracked(&deaths))->autorelease();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "drained 2");
}

TEST(Ref, AssignRetainedSwapsAndToleratesTheSameObject)
{
    int deaths = 0;
    auto* first = new Tracked(&deaths);
    auto* second = new Tracked(&deaths);
    Tracked* field = nullptr;
    engine::assignRetained(field, first);
    first->release();
    engine::assignRetained(field, first); // same object again: no change
    EXPECT_EQ(first->getReferenceCount(), 1u);
    engine::assignRetained(field, second);
    second->release();
    EXPECT_EQ(deaths, 1); // first went with the swap
    engine::assignRetained(field, static_cast<Tracked*>(nullptr));
    EXPECT_EQ(deaths, 2);
}

// The test of a final class compares types; of any other, it compares
// types first and walks the tree when they differ.
struct Derived : Tracked {
    using Tracked::Tracked;
};

// The object's Ref part does not start the object: casting must move the
// pointer.
struct Other {
    virtual ~Other() = default;
    int padding = 7;
};
struct Mixed : Other, Tracked {
    using Tracked::Tracked;
};

TEST(Ref, DynamicCastTellsKindsApart)
{
    engine::Integer* number = engine::Integer::create(3);
    engine::String* text = engine::String::create("3");
    engine::Dictionary* dictionary = engine::Dictionary::create();
    engine::Ref* asRef = number;
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(asRef), number);
    EXPECT_EQ(engine::dynamicCast<engine::String>(asRef), nullptr);
    EXPECT_EQ(engine::dynamicCast<engine::String>(static_cast<engine::Ref*>(text)), text);
    EXPECT_EQ(engine::dynamicCast<engine::Array>(static_cast<engine::Ref*>(dictionary)), nullptr);
    EXPECT_EQ(engine::dynamicCast<engine::Dictionary>(static_cast<const engine::Ref*>(dictionary)), dictionary);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(static_cast<engine::Ref*>(nullptr)), nullptr);

    int deaths = 0;
    Derived* derived = new Derived(&deaths);
    engine::Ref* base = derived;
    EXPECT_EQ(engine::dynamicCast<Tracked>(base), derived);
    EXPECT_EQ(engine::dynamicCast<Derived>(base), derived);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(base), nullptr);
    EXPECT_EQ(engine::dynamicCast<Mixed>(base), nullptr);
    EXPECT_EQ(engine::dynamicCast<Tracked>(static_cast<engine::Ref*>(nullptr)), nullptr);
    derived->release();

    Tracked* plain = new Tracked(&deaths);
    EXPECT_EQ(engine::dynamicCast<Tracked>(static_cast<engine::Ref*>(plain)), plain);
    EXPECT_EQ(engine::dynamicCast<Derived>(static_cast<engine::Ref*>(plain)), nullptr);
    plain->release();

    Mixed* mixed = new Mixed(&deaths);
    engine::Ref* mixedBase = mixed;
    ASSERT_NE(static_cast<void*>(mixedBase), static_cast<void*>(mixed));
    EXPECT_EQ(engine::dynamicCast<Mixed>(mixedBase), mixed);
    EXPECT_EQ(engine::dynamicCast<Mixed>(mixedBase)->padding, 7);
    EXPECT_EQ(engine::dynamicCast<Tracked>(mixedBase), static_cast<Tracked*>(mixed));
    EXPECT_EQ(engine::dynamicCast<Derived>(mixedBase), nullptr);
    mixed->release();
    engine::AutoreleasePool::current().drain();
}

} // namespace
