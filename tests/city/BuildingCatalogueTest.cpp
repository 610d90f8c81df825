/*
 * Checks which categories and buildings the catalogue offers for a given state of the game. Each
 * case changes a new game through the fixture's helpers, then asks BuildingCatalogue directly,
 * passing the category number, whether the firm stands and the land limit beside the game itself.
 * Offers are reduced to their type numbers in the order received, so comparing two vectors checks
 * membership and sorting at once. The two parameterised fixtures add their own case tables on top
 * of the same helpers.
 */
#include "city/BuildingCatalogue.h"

#include "city/ExpandTerrainPlist.h"
#include "../state/SharedDataTestSupport.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <string>
#include <vector>

namespace {

// The state the catalogue is read against: a new game, changed as a case
// asks. No screen: the catalogue is a rule of the tables and the state.
class CatalogueState : public gftest::FreshGameTest {
protected:
    SharedData& game() { return *SharedData::getInstance(); }

    // Records the firm in the game's state. The catalogue is also told of the firm by a flag, and
    // the cases for single categories pass true without calling this.
    void buildFirm() { game().getBuiltDict()->setObject(ValueBox::valueWithValue({3, 3}), building::BUILDING_FIRM); }
    void unlockCategory(int number)
    {
        // The category number is itself the index, and the entry is replaced rather than added, so
        // the array must already reach that far.
        game().getBuildingInCategory()->replaceObjectAtIndex(static_cast<std::size_t>(number), engine::Integer::create(1));
    }
    void unlockBuilding(int type)
    {
        // Unlocks are keyed by the type written in decimal; having an entry is enough here,
        // whatever text it holds.
        game().getBuildingUnlockDic()->setObject(engine::String::create("x"), std::to_string(type));
    }
    void setLandLimit(int limit)
    {
        ExpandTerrainPlist* land = game().getExpandTerrainPlist();
        // The plist takes a change, not a total: from a limit of 20, asking for 70 adds 50. The
        // assertion below confirms that the limit came out as asked.
        land->increaseFreeLandCountBy(limit - land->getMaxNumberOfTerrainAllowed());
        ASSERT_EQ(land->getMaxNumberOfTerrainAllowed(), limit);
    }
    // Keeps the order of the offers, so that the sorting can be compared too.
    static std::vector<int> types(const std::vector<BuildingCatalogue::Offer>& offers)
    {
        std::vector<int> out;
        for (const auto& offer : offers) {
            out.push_back(offer.type);
        }
        return out;
    }
};

struct CategoryCase {
    const char* name;
    // Used twice: to build the firm in the state and as the flag passed to the catalogue.
    bool firm;
    bool arrivalCentre;
    std::vector<int> unlocked; // besides a new game's
    std::vector<int> shown;
};

class ShownCategories : public CatalogueState, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(ShownCategories, FollowTheBuildingFirmTheArrivalCentreAndTheUnlocks)
{
    const CategoryCase& c = GetParam();
    if (c.firm) {
        buildFirm();
    }
    game().setHaveArrivalCenter(c.arrivalCentre);
    for (int number : c.unlocked) {
        unlockCategory(number);
    }
    EXPECT_EQ(BuildingCatalogue::shownCategories(game(), c.firm), c.shown);
}

// Residential (1) shows in each case, and 2 joins it when the firm stands or the arrival centre
// does not. Unlocks count only with the firm: 3 to 8 unlocked without it still give {1}. The
// result goes by number, not by order of unlocking, so {6, 3} comes out as 1, 2, 3, 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownCategories,
    ::testing::Values(CategoryCase{"NewGame", false, true, {}, {1}},
                      CategoryCase{"NoFirmNoArrivalCentre", false, false, {}, {1, 2}},
                      CategoryCase{"UnlocksNeedTheFirm", false, true, {3, 4, 5, 6, 7, 8}, {1}},
                      CategoryCase{"FirmAlone", true, true, {}, {1, 2}},
                      CategoryCase{"FirmSomeUnlocked", true, true, {6, 3}, {1, 2, 3, 6}},
                      CategoryCase{"FirmAllUnlocked", true, true, {2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResidenceCase {
    int landLimit;
    std::vector<int> rows;
};

class ResidentialRows : public CatalogueState, public ::testing::WithParamInterface<ResidenceCase> {};

TEST_P(ResidentialRows, LargestFirstAndLockedByTheLandLimit)
{
    setLandLimit(GetParam().landLimit);
    // The firm is passed as false: houses do not need it.
    EXPECT_EQ(types(BuildingCatalogue::offers(game(), 1, false, GetParam().landLimit)), GetParam().rows);
}

// The limits sit on both sides of each step: 69 to 70 adds 1004 and 1005 together, 109 to 110 adds
// 1006. At 500 nothing more appears, as 1007 stays locked at any limit tried.
INSTANTIATE_TEST_SUITE_P(Limits, ResidentialRows,
                         ::testing::Values(ResidenceCase{20, {1003, 1002, 1001}}, ResidenceCase{69, {1003, 1002, 1001}},
                                           ResidenceCase{70, {1005, 1004, 1003, 1002, 1001}},
                                           ResidenceCase{109, {1005, 1004, 1003, 1002, 1001}},
                                           ResidenceCase{110, {1006, 1005, 1004, 1003, 1002, 1001}},
                                           ResidenceCase{500, {1006, 1005, 1004, 1003, 1002, 1001}}));

TEST_F(CatalogueState, ResidenceLocks)
{
    struct Case {
        int type;
        int limit;
        bool locked;
    } cases[] = {{1, 0, false},     {1000, 0, false},   {1001, 0, false},  {1003, 0, false}, {1004, 69, true},
                 {1004, 70, false}, {1005, 69, true},   {1006, 109, true}, {1006, 110, false}, {1007, 9999, true},
                 {1101, 9999, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(BuildingCatalogue::isResidenceTypeLock(c.type, c.limit), c.locked) << c.type << " at " << c.limit;
    }
}

TEST_F(CatalogueState, AdministrationOffersOnlyTheArrivalCentreWithoutTheFirm)
{
    // Unlocked from the start, so the first check shows that an unlock without the firm does not
    // bring the office in.
    unlockBuilding(13);
    game().setHaveArrivalCenter(false);
    EXPECT_EQ(types(BuildingCatalogue::offers(game(), 2, false, 20)), std::vector<int>{60});
    // With the firm, the unlocked offices join it, by name.
    EXPECT_EQ(types(BuildingCatalogue::offers(game(), 2, true, 20)), (std::vector<int>{60, 13}));
    // Once the arrival centre stands it is never offered again.
    game().setHaveArrivalCenter(true);
    EXPECT_EQ(types(BuildingCatalogue::offers(game(), 2, true, 20)), std::vector<int>{13});
}

TEST_F(CatalogueState, OtherCategoriesAreSortedByNameAndKeepOutTheOneOffBuildings)
{
    // Business: "Zenara Savings Vault" 8, "Loom & Lathe" 10, "Overtime
    // Works" 22, "Cog & Crank Workshop" 24; Services: the hotel 34 is never
    // bought, "Mercy Bay Hospital" 33 is.
    for (int type : {8, 10, 22, 24, 34, 33}) {
        unlockBuilding(type);
    }
    // Cog, Loom, Overtime, Zenara: the order of the names shown, which differs from both the type
    // numbers and the order of unlocking.
    EXPECT_EQ(types(BuildingCatalogue::offers(game(), 3, true, 20)), (std::vector<int>{24, 10, 22, 8}));
    EXPECT_EQ(types(BuildingCatalogue::offers(game(), 8, true, 20)), std::vector<int>{33});
    // Unlocked but of another category, or a category out of range.
    EXPECT_TRUE(BuildingCatalogue::offers(game(), 4, true, 20).empty());
    EXPECT_TRUE(BuildingCatalogue::offers(game(), 9, true, 20).empty());
    EXPECT_TRUE(BuildingCatalogue::offers(game(), 0, true, 20).empty());
}

TEST_F(CatalogueState, NeverOfferedTypes)
{
    for (int type : {67, 34, 77, 40, 95, 109, 99, 100}) {
        EXPECT_TRUE(BuildingCatalogue::isNeverOffered(type)) << type;
    }
    // The arrival centre, 60, is not in this fixed list; it drops out of the offers by the state
    // of the game instead.
    for (int type : {1, 11, 60, 1001}) {
        EXPECT_FALSE(BuildingCatalogue::isNeverOffered(type)) << type;
    }
}

TEST_F(CatalogueState, RowsFallBackToTheNameWithoutADisplayName)
{
    unlockBuilding(10);
    auto* record = engine::dynamicCast<engine::Dictionary>(game().getBuildingDictionary()->objectForKey(std::string("10")));
    ASSERT_NE(record, nullptr);
    // With the display name gone, the row must show the record's plain name, which is spelt
    // without the "&".
    record->removeObjectForKey(std::string("Display Name"));
    const auto offers = BuildingCatalogue::offers(game(), 3, true, 20);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].name, "Loom Lathe");
}

TEST_F(CatalogueState, MissingTablesOfferNothing)
{
    game().setBuildingUnlockDic(nullptr);
    // Even houses, which need no unlock of their own, are not offered when the unlock table is
    // null.
    EXPECT_TRUE(BuildingCatalogue::offers(game(), 1, true, 20).empty());
    game().setBuildingInCategory(nullptr);
    // Without the category table the result is the same as for a firm with nothing unlocked.
    EXPECT_EQ(BuildingCatalogue::shownCategories(game(), true), (std::vector<int>{1, 2}));
}

} // namespace
