#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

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

} // namespace
