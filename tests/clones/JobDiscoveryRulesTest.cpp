// Job discovery without a screen: the splices' seconds, the records and
// recipes, the level roll, on a fresh game state and no Director.

#include "clones/JobDiscoveryRules.h"

#include "../state/SharedDataTestSupport.h"
#include "clones/JobRecordSupport.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace {

using jobtest::discovered;
using jobtest::entryText;
using jobtest::recordOf;

int undiscoveredJob(int from)
{
    for (int job = from; job < 150; ++job) {
        if (!discovered(job)) {
            return job;
        }
    }
    return 0;
}

class JobDiscoveryRulesTest : public gftest::FreshGameTest {
protected:
    static Human* splicing(int job, float buildTime, float counter, bool male = true)
    {
        return jobtest::splicingClone(job, buildTime, counter, male);
    }
    static Human* working(int job) { return jobtest::workingClone(job); }
    // One second of the splices; the clones that ended, in order.
    std::vector<JobDiscoveryRules::Ended> second()
    {
        std::vector<JobDiscoveryRules::Ended> ended;
        JobDiscoveryRules::countSplices([&](const JobDiscoveryRules::Ended& e) { ended.push_back(e); });
        return ended;
    }
};

} // namespace

TEST(CloneLevelRoll, WeightsPickTheFirstPositionWhoseRunningSumPassesTheRoll)
{
    struct Case {
        const char* weights;
        long roll;
        int level;
    };
    const Case cases[] = {
        {"70,20,10", 0, 1},   {"70,20,10", 69, 1}, {"70,20,10", 70, 2}, {"70,20,10", 75, 2},
        {"70,20,10", 90, 3},  {"70,20,10", 99, 3}, {"70,20,10", 175, 2}, {"80,15,5", 96, 3},
        // Missing, unreadable or empty weights never divide by zero.
        {"", 12345, 1},       {"0,0,0", 7, 1},     {"abc,def", 3, 1},   {"0,5", 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JobDiscoveryRules::levelForRoll(c.weights, c.roll), c.level) << c.weights << " roll " << c.roll;
    }
}

TEST_F(JobDiscoveryRulesTest, FewJobsFoundAlwaysGiveLevelOne)
{
    Human* clone = working(1);
    for (const int found : {0, 2}) {
        state->setJobsFound(found);
        for (int roll = 0; roll < 20; ++roll) {
            clone->setLevel(0);
            JobDiscoveryRules::rollLevel(clone);
            EXPECT_EQ(clone->getLevel(), 1);
        }
    }
}

// The splice's seconds as the loop counts them: the clone ends on the second
// that brings its counter to the build time, one loaded overdue on the
// first, and one into no job (or one the table lacks) ends finding nothing.
TEST_F(JobDiscoveryRulesTest, ASpliceEndsOnTheSecondThatBringsItsCounterToTheBuildTime)
{
    const int job = undiscoveredJob(3);
    ASSERT_NE(job, 0);
    Human* clone = splicing(job, 30, 28);
    EXPECT_TRUE(second().empty());
    EXPECT_EQ(clone->getBuildTimeCounter(), 29);
    EXPECT_EQ(clone->getProfession(), 0);
    const auto ended = second();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].clone, clone);
    EXPECT_EQ(ended[0].job, job);
    EXPECT_TRUE(ended[0].isNew);
    EXPECT_TRUE(ended[0].fresh);
    EXPECT_EQ(clone->getBuildTime(), 0);
    EXPECT_EQ(clone->getBuildTimeCounter(), 0);
    EXPECT_EQ(clone->getProfession(), job);
    EXPECT_EQ(clone->getExpectedProfession(), 0);
    EXPECT_EQ(clone->getName(),
              entryText(job, "MALE PRIORITY FIRST NAME") + " " + entryText(job, "MALE PRIORITY LAST NAME"));

    Human* overdue = splicing(job, 30, 30);
    const auto loaded = second();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].clone, overdue);
    EXPECT_FALSE(loaded[0].fresh) << "it counted no second of its own";

    for (const int none : {0, 99999}) {
        Human* blank = splicing(none, 5, 5);
        blank->setName("Tabula Rasa");
        EXPECT_TRUE(second().empty());
        EXPECT_EQ(blank->getBuildTime(), 0);
        EXPECT_EQ(blank->getName(), "Tabula Rasa");
        EXPECT_FALSE(discovered(none));
    }
}

TEST_F(JobDiscoveryRulesTest, ADiscoveryWaitsInTheQueueWhileARewardOrAFreeBuildingHoldsTheScreen)
{
    struct Case {
        int page;
        int scheduledFree;
        int freeAtAdjustment;
        bool now;
    };
    const Case cases[] = {{0, 0, 0, true}, {10, 0, 0, false}, {17, 0, 0, false}, {0, 4, 0, false}, {0, 0, 2, false}};
    for (const Case& c : cases) {
        state->setCurrentUIPage(c.page);
        state->setScheduledFreeBuilding(c.scheduledFree);
        state->setFreeBuildingAtAdjustment(c.freeAtAdjustment);
        EXPECT_EQ(JobDiscoveryRules::mayRevealNow(), c.now) << "page " << c.page;
    }
    Human* clone = working(3);
    JobDiscoveryRules::queueForReveal(clone);
    ASSERT_NE(state->getQueueNewHuman(), nullptr);
    EXPECT_EQ(state->getQueueNewHuman()->getCount(), 1u);
}

TEST_F(JobDiscoveryRulesTest, ADiscoveryClosesItsRecipeAndOpensTheOnesItCompletes)
{
    SharedData* game = state;
    // Three jobs: the third is made from the first twice, and the second
    // from the first and the third.
    auto* names = engine::Array::create();
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        names->addObject(engine::String::create(name));
    }
    auto* recipes = engine::Array::create();
    for (const char* recipe : {"", "Alpha,Gamma", "Alpha,Alpha"}) {
        recipes->addObject(engine::String::create(recipe));
    }
    auto numbers = [](std::initializer_list<int> values) {
        auto* array = engine::Array::create();
        for (const int value : values) {
            array->addObject(engine::Integer::create(value));
        }
        return array;
    };
    game->setJobNameArray(names);
    game->setParentNameArray(recipes);
    game->setJobCategoryArray(numbers({0, 1, 1}));
    game->setAllJobsSpliceAvailablity(numbers({5, 5, 5}));
    game->setJobsCategoryAvailablity(numbers({10, 10}));
    game->setJobsUnlockDic(engine::Dictionary::create());
    auto at = [](engine::Array* array, int i) {
        return engine::dynamicCast<engine::Integer>(array->objectAtIndex(static_cast<std::size_t>(i)))->getValue();
    };
    // Alpha alone opens "Alpha,Alpha": +2 on Alpha and on its category.
    JobDiscoveryRules::unlockJobAndSplice(1, nullptr);
    EXPECT_EQ(at(game->getAllJobsSpliceAvailablity(), 0), 7);
    EXPECT_EQ(at(game->getJobsCategoryAvailablity(), 0), 12);

    // Gamma uses "Alpha,Alpha" up (-2 on Alpha) and opens "Alpha,Gamma"
    // (+1 on each).
    JobDiscoveryRules::unlockJobAndSplice(3, working(3));
    EXPECT_EQ(at(game->getAllJobsSpliceAvailablity(), 0), 7 - 2 + 1);
    EXPECT_EQ(at(game->getAllJobsSpliceAvailablity(), 1), 5);
    EXPECT_EQ(at(game->getAllJobsSpliceAvailablity(), 2), 5 + 1);
    EXPECT_EQ(at(game->getJobsCategoryAvailablity(), 0), 12 - 2 + 1);
    EXPECT_EQ(at(game->getJobsCategoryAvailablity(), 1), 10 + 1);
    ASSERT_NE(recordOf(3), nullptr);
    EXPECT_EQ(recordOf(3)->getHumanIndex(), static_cast<int>(game->getAllHuman()->count()) - 1);
    EXPECT_EQ(recordOf(1)->getHumanIndex(), -1);

    // A second record of the same job changes nothing.
    JobDiscoveryRules::unlockJobAndSplice(3, nullptr);
    EXPECT_EQ(at(game->getAllJobsSpliceAvailablity(), 0), 6);
}
