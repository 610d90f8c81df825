// The Arrival Center's paid hurry, as its page asks it: offered only while
// the countdown runs and outside the tutorial steps that ignore it, and
// once paid the next clone comes at once, even when the countdown ran out
// meanwhile. No screen is built: undrawn cells in the game state.

#include "BareCellSupport.h"

#include "city/BuildingActionRules.h"
#include "clones/Human.h"
#include "engine/base/Integer.h"

#include <string>

namespace {

constexpr int kArrivalCenter = 60;

class ArrivalHurryRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        game->setTutorialBOOL(false);
        game->setTutorialCount(-1);
        game->setJobsFound(2);
        game->setAllHuman(engine::Array::create());
        game->setMarkResidenceSlotArray(engine::Array::create());
        centre = undrawnCell(kArrivalCenter, 30, 30);
        auto* jobs = engine::Dictionary::create();
        jobs->setObject(engine::Integer::create(7), 0);
        centre->setHumanSlotJob(jobs);
        centre->setEventTime(100);
    }
    // A finished residence with `beds` free beds.
    Terrain* house(float x, float y, int beds)
    {
        Terrain* cell = undrawnCell(1002, x, y);
        cell->setWorkerSlot(beds);
        return cell;
    }

    Terrain* centre = nullptr;
};

struct OfferCase {
    const char* name;
    int type;
    int countdown;
    int tutorialStep;
    bool offered;
};

class HurryOfferTest : public ArrivalHurryRulesTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(HurryOfferTest, IsOfferedOnlyWhileTheCountdownRuns)
{
    const OfferCase& c = GetParam();
    centre->setType(c.type);
    centre->setEventTime(c.countdown);
    game->setTutorialCount(c.tutorialStep);
    EXPECT_EQ(BuildingActionRules::arrivalHurryOffered(*game, centre), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Centres, HurryOfferTest,
    ::testing::Values(OfferCase{"running", kArrivalCenter, 100, -1, true},
                      OfferCase{"lastSecond", kArrivalCenter, 1, -1, true},
                      OfferCase{"ranOut", kArrivalCenter, 0, -1, false},
                      OfferCase{"belowZero", kArrivalCenter, -3, -1, false},
                      OfferCase{"tutorialStepEight", kArrivalCenter, 100, 8, false},
                      OfferCase{"tutorialStepNine", kArrivalCenter, 100, 9, true},
                      OfferCase{"tutorialStepTen", kArrivalCenter, 100, 10, false},
                      OfferCase{"notTheCentre", 6, 100, -1, false}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST_F(ArrivalHurryRulesTest, APaidHurryBringsTheNextCloneAtOnceAndLeavesTheCountdownAtZeroOrMore)
{
    Terrain* home = house(24, 24, 2);
    BuildingActionRules::hurryArrival(centre);
    auto* arrived = engine::dynamicCast<Human>(centre->getHumanSlot()->objectForKey(1));
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(home->getHumanSlot()->objectForKey(0), arrived);
    EXPECT_GE(centre->getEventTime(), 0);
    EXPECT_FALSE(centre->getHumanSlot()->objectForKey(2)) << "one clone for one hurry";

    // Paid just as the countdown ran out: the next clone still comes.
    centre->setEventTime(0);
    BuildingActionRules::hurryArrival(centre);
    ASSERT_NE(centre->getHumanSlot()->objectForKey(2), nullptr);
    EXPECT_EQ(home->getHumanSlot()->objectForKey(1), centre->getHumanSlot()->objectForKey(2));
    EXPECT_GE(centre->getEventTime(), 0);

    BuildingActionRules::hurryArrival(nullptr);
}

TEST_F(ArrivalHurryRulesTest, WithoutAFreeBedTheHurryBringsNobodyAndTheCountdownIsNotLeftNegative)
{
    BuildingActionRules::hurryArrival(centre);
    EXPECT_FALSE(centre->getHumanSlot() && centre->getHumanSlot()->objectForKey(1));
    EXPECT_GE(centre->getEventTime(), 0);
    EXPECT_TRUE(game->getAllHuman()->count() == 0u);
}

} // namespace
