// The bed a residence keeps for a clone returning from vacation, as a tap
// on a free bed of the building page sets it: the city keeps one mark,
// which moves to the bed tapped or goes when tapped again. No screen is
// built: undrawn cells in the game state.

#include "BareCellSupport.h"

#include "city/BuildingActionRules.h"

namespace {

constexpr int kDuplex = 1002;

class BedMarkRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        game->setMarkResidenceSlotArray(engine::Array::create());
    }
    Terrain* house(float x, float y, int beds)
    {
        Terrain* cell = undrawnCell(kDuplex, x, y);
        cell->setWorkerSlot(beds);
        return cell;
    }
    std::size_t marksKept() const { return game->getMarkResidenceSlotArray()->count(); }
};

TEST_F(BedMarkRulesTest, TappingFreeBedsMovesTheOneMarkAndATapOnTheMarkedBedClearsIt)
{
    Terrain* home = house(20, 20, 4);
    EXPECT_EQ(BuildingActionRules::markedBed(home), -1);
    const int vacancy = game->checkResidenceVacancy();
    ASSERT_EQ(vacancy, 4);

    BuildingActionRules::BedTap tap = BuildingActionRules::tapFreeBed(home, 1);
    EXPECT_TRUE(tap.marked);
    EXPECT_EQ(tap.unmarkedHere, -1);
    EXPECT_EQ(BuildingActionRules::markedBed(home), 1);

    tap = BuildingActionRules::tapFreeBed(home, 3);
    EXPECT_TRUE(tap.marked);
    EXPECT_EQ(tap.unmarkedHere, 1) << "the page untints the bed it left";
    EXPECT_EQ(BuildingActionRules::markedBed(home), 3);
    // Only the current mark is kept, however often the player taps.
    const std::size_t oneMark = marksKept();
    EXPECT_GT(oneMark, 0u);
    EXPECT_EQ(game->checkResidenceVacancy(), vacancy - 1) << "the kept bed takes no newcomer";

    tap = BuildingActionRules::tapFreeBed(home, 3);
    EXPECT_FALSE(tap.marked);
    EXPECT_EQ(tap.unmarkedHere, 3);
    EXPECT_EQ(BuildingActionRules::markedBed(home), -1);
    EXPECT_EQ(marksKept(), 0u);
    EXPECT_EQ(game->checkResidenceVacancy(), vacancy);

    BuildingActionRules::tapFreeBed(home, 0);
    BuildingActionRules::tapFreeBed(home, 2);
    EXPECT_EQ(marksKept(), oneMark);
    EXPECT_EQ(BuildingActionRules::markedBed(home), 2);
}

TEST_F(BedMarkRulesTest, AMarkOnAnotherHouseMovesHereAndUntintsNothingHere)
{
    Terrain* other = house(24, 20, 2);
    Terrain* home = house(20, 20, 3);
    ASSERT_TRUE(BuildingActionRules::tapFreeBed(other, 1).marked);
    EXPECT_EQ(BuildingActionRules::markedBed(home), -1) << "a mark elsewhere is not this house's";

    const BuildingActionRules::BedTap tap = BuildingActionRules::tapFreeBed(home, 1);
    EXPECT_TRUE(tap.marked) << "the same bed number on another house is no second tap";
    EXPECT_EQ(tap.unmarkedHere, -1);
    EXPECT_EQ(BuildingActionRules::markedBed(home), 1);
    EXPECT_EQ(BuildingActionRules::markedBed(other), -1);

    const std::size_t kept = marksKept();
    const BuildingActionRules::BedTap none = BuildingActionRules::tapFreeBed(nullptr, 1);
    EXPECT_FALSE(none.marked);
    EXPECT_EQ(none.unmarkedHere, -1);
    EXPECT_EQ(BuildingActionRules::markedBed(nullptr), -1);
    EXPECT_EQ(marksKept(), kept);
    EXPECT_EQ(BuildingActionRules::markedBed(home), 1);
}

} // namespace
