/*
 * Checks that a Retained member holds one reference to its object and gives it up when it is
 * reset, reassigned or destroyed. Counted objects report their destruction through an int owned by
 * the test, so both a leak and an early release show. Most tests first make the member the sole
 * holder, after which a count of 1 means that it alone keeps the object alive.
 */
#include "engine/base/Retained.h"

#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The counter is only pointed to, so it must outlive the object.
struct Tracked : engine::Ref {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

// A new object whose creator's reference is dropped once the member holds it.
Tracked* heldOnlyBy(engine::Retained<Tracked>& member, int* deaths)
{
    auto* object = new Tracked(deaths);
    member = object;
    // The count goes from 1 to 2 with the assignment and back to 1 here. The pointer returned is
    // therefore not a reference of its own, and dangles once the member lets go.
    object->release();
    return object;
}

TEST(Retained, HoldsWhatItIsGivenUntilGivenAnotherOrReset)
{
    int deaths = 0;
    engine::Retained<Tracked> member;
    EXPECT_EQ(member.get(), nullptr);
    Tracked* first = heldOnlyBy(member, &deaths);
    EXPECT_EQ(member.get(), first);
    EXPECT_EQ(first->getReferenceCount(), 1u);

    // Given the same object again: nothing changes, even when held only here.
    member = first;
    // Releasing before retaining would destroy the object here, as its only reference is the
    // member's.
    member.reset(first);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(first->getReferenceCount(), 1u);

    int secondDeaths = 0;
    heldOnlyBy(member, &secondDeaths);
    EXPECT_EQ(deaths, 1);
    member.reset();
    EXPECT_EQ(secondDeaths, 1);
    EXPECT_EQ(member.get(), nullptr);
}

TEST(Retained, ReleasesWhenDestroyed)
{
    int deaths = 0;
    {
        engine::Retained<Tracked> member;
        heldOnlyBy(member, &deaths);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Retained, CopiesHoldAReferenceEachAndMovesHandTheirsOver)
{
    int deaths = 0;
    engine::Retained<Tracked> member;
    Tracked* object = heldOnlyBy(member, &deaths);
    {
        engine::Retained<Tracked> copy(member);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        engine::Retained<Tracked> assigned;
        assigned = copy;
        EXPECT_EQ(object->getReferenceCount(), 3u);
    }
    // Both copies have gone with the block, taking the count from 3 back to 1.
    EXPECT_EQ(object->getReferenceCount(), 1u);

    engine::Retained<Tracked> moved(std::move(member));
    EXPECT_EQ(member.get(), nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    engine::Retained<Tracked> target;
    int otherDeaths = 0;
    heldOnlyBy(target, &otherDeaths);
    // The target's old object loses its only reference, while the moved one changes hands with its
    // count still 1.
    target = std::move(moved);
    EXPECT_EQ(otherDeaths, 1);
    EXPECT_EQ(target.get(), object);
    EXPECT_EQ(object->getReferenceCount(), 1u);

    // In a vector that grows, every object stays held once.
    std::vector<engine::Retained<Tracked>> many;
    // Sized in full beforehand, so the pointers to its elements stay valid while the other vector
    // grows.
    std::vector<int> manyDeaths(20, 0);
    for (int& d : manyDeaths) {
        many.emplace_back();
        heldOnlyBy(many.back(), &d);
    }
    for (const auto& held : many) {
        EXPECT_EQ(held->getReferenceCount(), 1u);
    }
    many.clear();
    EXPECT_EQ(manyDeaths, std::vector<int>(20, 1));
    EXPECT_EQ(deaths, 0);
    target.reset();
    EXPECT_EQ(deaths, 1);
}

} // namespace
