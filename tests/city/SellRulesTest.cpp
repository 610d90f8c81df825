// Removing what stands on a cell, as the building page's DELETE asks it:
// which cells the page offers it for, what is refused and with which
// alert, and what the Yes clears and counts. Nothing is refunded. No screen
// is built: cells on a world layer and the game state.

#include "BareCellSupport.h"

#include "city/BuildingActionRules.h"
#include "city/BuildingAdjustment.h"
#include "clones/Human.h"
#include "engine/base/Integer.h"

#include <string>

namespace {

using BuildingActionRules::Removal;

// Cells are placed straight into the city with built and cloneIn, then taken through the removal
// rules. removable says whether the page offers the deletion, mayRemove turns that answer and the
// cell's state into a Removal, and remove does the clearing. Asking and clearing are separate
// steps: a refusal must leave the cell, its clone and the counts as they were. The number of
// standing workplaces of a type decides whether one is the last, so built records that number
// whenever it adds one.
constexpr int kArrivalCenter = 60;
constexpr int kCreamery = 6;      // a workplace of one cell
constexpr int kPodCottage = 1001; // a residence of one cell

class SellRulesTest : public barecell::CellTest {
protected:
    // The base set-up runs first because the lines after it already use the game state.
    void SetUp() override
    {
        CellTest::SetUp();
        // The city is idle, as it is when the page is open.
        game->setBuildingAdjustment(adjustment::kIdle);
        // Starts with no beds marked, so the house test can tell its own mark from any other.
        game->setMarkResidenceSlotArray(engine::Array::create());
    }
    // A finished building, its type counted as the city counts it.
    Terrain* built(int type, float x, float y)
    {
        Terrain* cell = commitBuilding(type, x, y, 0);
        cell->setStatus(2);
        // Only types up to the last workplace type get an entry in the count; for higher types the
        // cell alone is placed.
        if (type <= Terrain::LAST_WORKPLACE_TYPE) {
            // Counted after the cell is committed, so the new building is included: the second
            // creamery stores 2.
            game->getNumBuildingDict()->setObject(engine::Integer::create(standing(type)), std::to_string(type));
        }
        return cell;
    }
    // Main cells of the type in the city.
    int standing(int type) const
    {
        int n = 0;
        for (engine::Ref* object : *game->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            // A building that covers several cells has one main cell, so it counts once. Objects
            // that are not cells are skipped.
            n += cell && cell->getType() == type && cell->isMainCell() ? 1 : 0;
        }
        return n;
    }
    // Puts the clone under key 0 of the cell's slots, replacing one already there, and returns it
    // so a test can check that the same clone is still inside.
    static Human* cloneIn(Terrain* cell)
    {
        Human* clone = Human::create();
        cell->getHumanSlot()->setObject(clone, 0);
        return clone;
    }
    // Chains the two questions: the answer of removable is passed on to mayRemove, so a case
    // covers both rules together.
    Removal asked(const Terrain* cell) const
    {
        return BuildingActionRules::mayRemove(cell, BuildingActionRules::removable(*game, cell));
    }
    // A removal may take the cell away or leave it bare, and both count as empty. The type alone
    // is not enough, because ground content such as a road has to be gone too.
    bool standsEmpty(float x, float y) const
    {
        Terrain* cell = find(x, y);
        return !cell || (cell->getType() <= 0 && !BuildingActionRules::holdsGroundContent(cell));
    }
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct RefusalCase {
    const char* name;
    int type;
    int copies; // of the type in the city
    bool withClone;
    Removal expected;
    const char* alert;
};

class SellRefusalTest : public SellRulesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SellRefusalTest, IsRefusedWithItsAlertAndAskingChangesNothing)
{
    const RefusalCase& c = GetParam();
    Terrain* cell = built(c.type, 20, 20);
    // Starts at 1 because the cell under test is already the first copy. With two copies the other
    // one goes to (32, 30), away from (20, 20).
    for (int n = 1; n < c.copies; ++n) {
        built(c.type, 30 + 2 * n, 30);
    }
    Human* clone = c.withClone ? cloneIn(cell) : nullptr;
    // Read before the question is put, to show afterwards that asking did not change the count.
    const int counted = BuildingActionRules::standingCount(*game, c.type);

    const Removal refusal = asked(cell);
    EXPECT_EQ(refusal, c.expected);
    EXPECT_EQ(BuildingActionRules::refusalMessage(refusal), c.alert);
    EXPECT_EQ(cell->getType(), c.type);
    EXPECT_EQ(BuildingActionRules::standingCount(*game, c.type), counted);
    if (clone) {
        EXPECT_EQ(cell->getHumanSlot()->objectForKey(0), clone);
    }
    EXPECT_TRUE(alerts->messages.empty()) << "the page posts the alert, not the rule";
}

// The cases also fix which refusal wins. An arrival center is refused as original with or without
// a clone. A creamery with a worker is the only one left when it stands alone, but must be emptied
// first when a second one stands.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SellRefusalTest,
    ::testing::Values(
        RefusalCase{"arrivalCenterEmpty", kArrivalCenter, 1, false, Removal::Original, "CANNOT DELETE ORIGINAL BUILDING"},
        RefusalCase{"arrivalCenterWithAClone", kArrivalCenter, 1, true, Removal::Original,
                    "CANNOT DELETE ORIGINAL BUILDING"},
        // Kept even with a second one standing.
        RefusalCase{"secondArrivalCenter", kArrivalCenter, 2, false, Removal::Original, "CANNOT DELETE ORIGINAL BUILDING"},
        RefusalCase{"residenceWithAResident", kPodCottage, 1, true, Removal::NotEmpty, "BUILDING MUST BE EMPTY FIRST"},
        RefusalCase{"lastWorkplaceOfItsType", kCreamery, 1, false, Removal::OnlyOneLeft,
                    "CANNOT DELETE THE ONLY BUILDING LEFT"},
        RefusalCase{"lastWorkplaceWithAWorker", kCreamery, 1, true, Removal::OnlyOneLeft,
                    "CANNOT DELETE THE ONLY BUILDING LEFT"},
        RefusalCase{"secondWorkplaceWithAWorker", kCreamery, 2, true, Removal::NotEmpty, "BUILDING MUST BE EMPTY FIRST"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(SellRulesTest, ThePageOffersItForASecondWorkplaceAnyHouseAndGroundContentOnly)
{
    // The answer for this same cell turns from no to yes once a second creamery stands, though
    // nothing on the cell itself has changed.
    Terrain* creamery = built(kCreamery, 20, 20);
    EXPECT_FALSE(BuildingActionRules::removable(*game, creamery)) << "the last of its type";
    built(kCreamery, 24, 24);
    EXPECT_TRUE(BuildingActionRules::removable(*game, creamery));
    EXPECT_EQ(asked(creamery), Removal::Ask);

    // A single house is enough: the rule about the last of a type does not hold residences back.
    Terrain* house = built(kPodCottage, 28, 20);
    EXPECT_TRUE(BuildingActionRules::removable(*game, house));
    cloneIn(house);
    EXPECT_TRUE(BuildingActionRules::removable(*game, house)) << "offered, then refused as not empty";

    Terrain* road = cellAt(32, 20);
    road->AddRoadWithReplacement(false, false);
    EXPECT_TRUE(BuildingActionRules::holdsGroundContent(road));
    EXPECT_TRUE(BuildingActionRules::removable(*game, road));
    EXPECT_EQ(asked(road), Removal::Ask);

    // A bare placeholder holds nothing to remove: the page says it is the
    // last one rather than clearing nothing.
    Terrain* bare = cellAt(36, 20);
    EXPECT_FALSE(BuildingActionRules::removable(*game, bare));
    EXPECT_EQ(asked(bare), Removal::OnlyOneLeft);

    EXPECT_FALSE(BuildingActionRules::removable(*game, nullptr));
    // The flag is passed as true so that the missing cell alone has to lead to Nothing.
    EXPECT_EQ(BuildingActionRules::mayRemove(nullptr, true), Removal::Nothing);
    EXPECT_EQ(BuildingActionRules::refusalMessage(Removal::Ask), "");
    EXPECT_EQ(BuildingActionRules::refusalMessage(Removal::Nothing), "");
}

TEST_F(SellRulesTest, YesClearsTheCellCountsItsTypeOnceLessAndRefundsNothing)
{
    Terrain* first = built(kCreamery, 20, 20);
    built(kCreamery, 24, 24);
    // Makes sure the count starts at 2, so the 1 read later shows a drop of exactly one.
    ASSERT_EQ(BuildingActionRules::standingCount(*game, kCreamery), 2);
    // Both currencies are noted before the removal, since a refund could be paid in either.
    const double coins = game->getMoney();
    const int zenium = game->getBux();

    BuildingActionRules::remove(first);
    EXPECT_TRUE(standsEmpty(20, 20));
    EXPECT_EQ(BuildingActionRules::standingCount(*game, kCreamery), 1);
    EXPECT_EQ(game->getMoney(), coins);
    EXPECT_EQ(game->getBux(), zenium);
    EXPECT_FALSE(standsEmpty(24, 24)) << "the other one stays";

    // Must return quietly when there is no cell.
    BuildingActionRules::remove(nullptr);
}

TEST_F(SellRulesTest, RemovingAHouseOrARoadClearsItAndTheBedMarkedInTheHouse)
{
    Terrain* house = built(kPodCottage, 20, 20);
    Terrain::markResidenceSlot(house->getLocation(), 1);
    // Without a mark here, the zero expected after the removal would prove nothing.
    ASSERT_GT(game->getMarkResidenceSlotArray()->count(), 0u);
    BuildingActionRules::remove(house);
    EXPECT_TRUE(standsEmpty(20, 20));
    EXPECT_EQ(game->getMarkResidenceSlotArray()->count(), 0u);

    Terrain* road = cellAt(24, 20);
    road->AddRoadWithReplacement(false, false);
    // Gives the road the same finished status that built gives its buildings.
    road->setStatus(2);
    BuildingActionRules::remove(road);
    EXPECT_TRUE(standsEmpty(24, 20));
}

} // namespace
