// The special genes on the game state alone: which jobs the gallery lists,
// when a card's check unlocks one, which are sold, and the purchase, paid
// before anything is given.

#include "support/GameTest.h"

#include "JobRecordSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "clones/SpecialGeneRules.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace {

namespace rules = SpecialGeneRules;
using Purchase = rules::Purchase;

// Checks the rules by calling them directly on a fresh game state, with no city screen or popup.
// Each test sets the figures a rule reads, such as residents, jobs found, done missions or the
// balance, and then asks whether a gene unlocks, is for sale or can be bought. A purchase is
// judged by its returned result together with what it left behind: balance, job record, Easter
// event and achievement. The purchase itself does not record the gene as found, so the tests add
// that record themselves where they need it.
constexpr int kResidence = 1002;

class SpecialGeneRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        // Replaces both dictionaries with empty ones, so no job counts as found and no mission as
        // done until a test says so.
        state->setJobsUnlockDic(engine::Dictionary::create());
        state->getMissionSys()->setUniqueDoneDict(engine::Dictionary::create());
    }
    // The city's residents, all in one residence.
    void setPopulation(int residents)
    {
        // The residence is built and registered on the first call only, and later calls refill it.
        // A new home for each call would add up: 151 residents followed by 152 would count as 303.
        if (!home) {
            home = Terrain::create();
            home->setLocation(engine::Point(0, 0));
            home->setType(kResidence);
            home->setHumanSlot(engine::Dictionary::create());
            SharedData::addTerrainToAllTerrainArray(home);
        }
        home->getHumanSlot()->removeAllObjects();
        for (int slot = 0; slot < residents; ++slot) {
            home->getHumanSlot()->setObject(Human::create(), slot);
        }
    }
    static void finishMission(int mission)
    {
        SharedData::getInstance()->getMissionSys()->getUniqueDoneDict()->setObject(engine::Integer::create(1), mission);
    }
    static void find(int job) { jobtest::discover(job, -1); }
    bool achievementDone(int id) const { return state->getAchievementSys()->isAchievementUnlock(id); }

    Terrain* home = nullptr;
};

TEST_F(SpecialGeneRulesTest, TheGalleryListsTheJobsWithASpecialPictureInJobOrder)
{
    const std::vector<int> jobs = rules::specialJobs();
    ASSERT_EQ(jobs.size(), 24u) << "the table's special jobs: two pages of sixteen";
    EXPECT_EQ(jobs.front(), 151);
    EXPECT_EQ(jobs.back(), 382);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(jobs[i]);
        // The pictures follow the list without a gap, from 1001 for job 151 to 1024 for job 382.
        EXPECT_EQ(rules::pictureOf(jobs[i]), 1001 + static_cast<int>(i));
        EXPECT_FALSE(jobtest::entryText(jobs[i], "Quote on Discovery").empty());
        if (i > 0) {
            EXPECT_LT(jobs[i - 1], jobs[i]);
        }
    }
    // A gallery position of 999 or less is an ordinary job's.
    auto* entry = rules::entryOf(1);
    ASSERT_NE(entry, nullptr);
    // The gallery position is kept as text under key "0" of the job's table entry. The two writes
    // test both sides of the limit: 999 gives no picture, 1000 is the lowest that does, and it
    // puts job 1 at the head of the list.
    entry->setObject(engine::String::create("999"), "0");
    EXPECT_EQ(rules::pictureOf(1), 0);
    entry->setObject(engine::String::create("1000"), "0");
    EXPECT_EQ(rules::pictureOf(1), 1000);
    EXPECT_EQ(rules::specialJobs().front(), 1);
    EXPECT_EQ(rules::pictureOf(100000), 0) << "a job outside the table";
}

TEST_F(SpecialGeneRulesTest, TheCensusJobsUnlockAtExactlyOneHundredAndFiftyTwoOrSixtyOne)
{
    struct Case {
        int population;
        bool unlocks;
    };
    // The figures must be met exactly. 153 and 160 lie past the first one and still unlock
    // nothing, and either figure serves both jobs, so job 152 also unlocks at 161.
    for (const Case& c : {Case{151, false}, Case{152, true}, Case{153, false}, Case{160, false}, Case{161, true},
                          Case{162, false}, Case{0, false}}) {
        setPopulation(c.population);
        ASSERT_EQ(state->getTotalPopulation(), c.population);
        for (int job : {152, 161}) {
            SCOPED_TRACE(std::to_string(job) + " at " + std::to_string(c.population));
            EXPECT_EQ(rules::unlockable(job), c.unlocks);
        }
        EXPECT_FALSE(rules::unlockable(151)) << "no condition unlocks it from its card";
    }
    // 161 residents would satisfy both jobs, so the refusal for job 152 can only come from its
    // record.
    setPopulation(161);
    find(152);
    EXPECT_FALSE(rules::unlockable(152)) << "found already";
    EXPECT_TRUE(rules::unlockable(161));
}

TEST_F(SpecialGeneRulesTest, TheMutantNeedsOneHundredAndFortyNineJobsAndTheMutantUnlocked)
{
    struct Case {
        int jobsFound;
        bool mutant;
        bool unlocks;
    };
    // Unlike the census figures this one is a minimum: 300 jobs pass as well as 149, but 149
    // without the mutant do not.
    for (const Case& c : {Case{148, true, false}, Case{149, true, true}, Case{149, false, false},
                          Case{300, true, true}}) {
        SCOPED_TRACE(std::to_string(c.jobsFound) + (c.mutant ? " with" : " without") + " the mutant");
        state->setJobsFound(c.jobsFound);
        state->setUnlockMutant(c.mutant);
        EXPECT_EQ(rules::unlockable(rules::kMutantJob), c.unlocks);
    }
}

TEST_F(SpecialGeneRulesTest, EachMissionJobAnswersItsOwnMissionOnly)
{
    for (int mission = 1; mission <= 7; ++mission) {
        finishMission(mission);
        for (int job = 162; job <= 168; ++job) {
            SCOPED_TRACE("mission " + std::to_string(mission) + ", job " + std::to_string(job));
            // Done missions pile up over the loop, and job n belongs to mission n - 161. After
            // mission 3, jobs 162 to 164 unlock and 165 to 168 do not.
            EXPECT_EQ(rules::unlockable(job), job - 161 <= mission);
        }
    }
    // By the same arithmetic job 169 would belong to mission 8 (169 - 161), so finishing that
    // mission shows that the run stops at job 168.
    finishMission(8);
    EXPECT_FALSE(rules::unlockable(169)) << "a bought gene is not earned";
    EXPECT_FALSE(rules::unlockable(170));
}

TEST_F(SpecialGeneRulesTest, PremiumGenesAreThePremiumOnesTheGoldenCloneAndTheBunnyBeforeEaster)
{
    for (int job : {151, 152, 154, 162, 288, 382}) {
        EXPECT_FALSE(rules::isPremium(job)) << job;
    }
    EXPECT_TRUE(rules::isPremium(169));
    EXPECT_TRUE(rules::isPremium(155));
    EXPECT_TRUE(rules::isPremium(170));
    EXPECT_EQ(rules::priceOf(169), 250);
    state->setHaveEasterEvent(true);
    EXPECT_TRUE(rules::isPremium(155)) << "always sold";
    EXPECT_FALSE(rules::isPremium(170)) << "the event runs: the eggs unlock it";
}

TEST_F(SpecialGeneRulesTest, APurchaseOverTheBalanceSpendsAndGivesNothing)
{
    for (int job : {169, 170, 155}) {
        SCOPED_TRACE(job);
        const int price = rules::priceOf(job);
        // One short of the price is the closest balance that must still be refused. The checks
        // below then make sure that neither the gene, the event nor the achievement slipped
        // through.
        state->setBux(price - 1);
        EXPECT_EQ(rules::buyPremiumGene(job, price), Purchase::NotEnoughZenium);
        EXPECT_EQ(state->getBux(), price - 1);
        EXPECT_FALSE(rules::isFound(job));
        EXPECT_FALSE(state->getHaveEasterEvent());
        EXPECT_FALSE(achievementDone(rules::kTycoonAchievement));
    }
}

TEST_F(SpecialGeneRulesTest, BuyingTheTycoonPaysFirstAndCompletesTheBigSpender)
{
    ASSERT_FALSE(achievementDone(rules::kTycoonAchievement));
    state->setBux(300);
    EXPECT_EQ(rules::buyPremiumGene(rules::kTycoonJob, 250), Purchase::Unlock);
    EXPECT_EQ(state->getBux(), 50);
    EXPECT_TRUE(achievementDone(rules::kTycoonAchievement));

    // The unlock records the job; a second confirmation then takes nothing.
    find(rules::kTycoonJob);
    // The price of 10 is within the remaining 50, so it is the job's record that refuses the
    // purchase, not the balance.
    EXPECT_EQ(rules::buyPremiumGene(rules::kTycoonJob, 10), Purchase::Refused);
    EXPECT_EQ(state->getBux(), 50);
}

TEST_F(SpecialGeneRulesTest, BuyingTheBunnyStartsEasterOnce)
{
    state->setBux(200);
    EXPECT_EQ(rules::buyPremiumGene(rules::kEasterJob, 80), Purchase::EasterStarted);
    EXPECT_EQ(state->getBux(), 120);
    EXPECT_TRUE(state->getHaveEasterEvent());
    EXPECT_FALSE(rules::isFound(rules::kEasterJob)) << "the eggs unlock it, not the purchase";
    // The 120 left would pay the 80 again. The refusal comes from the event already running, as
    // the job itself is still not found.
    EXPECT_EQ(rules::buyPremiumGene(rules::kEasterJob, 80), Purchase::Refused);
    EXPECT_EQ(state->getBux(), 120);
}

TEST_F(SpecialGeneRulesTest, GenesNotForSaleOrWithoutPriceTakeNothing)
{
    // Enough for each price asked below, so none of the refusals can be put down to the balance.
    state->setBux(1000);
    EXPECT_EQ(rules::buyPremiumGene(152, 3), Purchase::Refused);
    EXPECT_EQ(rules::buyPremiumGene(169, 0), Purchase::Refused);
    // Subtracting a negative price would raise the balance, here from 1000 to 1005, so it has to
    // be refused like a price of zero.
    EXPECT_EQ(rules::buyPremiumGene(169, -5), Purchase::Refused);
    EXPECT_EQ(rules::buyPremiumGene(100000, 5), Purchase::Refused);
    EXPECT_EQ(state->getBux(), 1000);
}

} // namespace
