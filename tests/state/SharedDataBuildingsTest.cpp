// Building rules: names, categories, colours, footprints, costs, times,
// spirit discounts, work cycles and special buildings.

#include "SharedDataTestSupport.h"

#include "engine/base/String.h"
#include "state/ValueBox.h"

#include <climits>
#include <string>

namespace {

using gftest::SmallTablesTest;

// The texts come from the fixture's small tables, so a changed row there changes them here. With
// the flag false, types 40 and 2 give their upgraded name and 41 its plain one; with it true, 40
// and 41 give the display name.
TEST_F(SmallTablesTest, NamesPreferTheUpgradedNameOfThreeTypes)
{
    EXPECT_EQ(state->ReturnBuildingName(40, false)->getStdString(), "Deep Mine");
    EXPECT_EQ(state->ReturnBuildingName(40, true)->getStdString(), "Mine Display");
    EXPECT_EQ(state->ReturnBuildingName(2, false)->getStdString(), "Grand Shelter");
    EXPECT_EQ(state->ReturnBuildingName(41, false)->getStdString(), "Lab");
    EXPECT_EQ(state->ReturnBuildingName(41, true)->getStdString(), "Lab Display");
}

TEST_F(SmallTablesTest, RecordReads)
{
    EXPECT_EQ(state->ReturnBuildingWorkerSlot(1002), 6);
    EXPECT_EQ(state->ReturnBuildingCategoryName(7), "Business");
    EXPECT_DOUBLE_EQ(state->ReturnBuildingCost(7), 500);
    EXPECT_DOUBLE_EQ(state->ReturnBuildingCost(1002), 750);
    EXPECT_DOUBLE_EQ(state->ReturnBuildingCostForResidence(1001), 250);
    EXPECT_EQ(state->ReturnBaseStimulateTimerForBuildingType(7), 360);
    // Red sits in the lowest byte and green in the next: 192 + 255 * 256 = 65472, with blue at
    // zero.
    EXPECT_EQ(state->ReturnBuildingColorCode(7), 192 | (255 << 8));
}

// The types include zero, negatives, gaps between known types and INT_MAX, so a look-up must test
// for the record and not index by the type. Names still come back as a string object with empty
// text, which callers can read without a null check.
TEST_F(SmallTablesTest, UnknownTypesGiveTheEmptyResult)
{
    for (int type : {0, 3, 999, 5000, -1, INT_MAX}) {
        EXPECT_EQ(state->ReturnBuildingName(type, false)->getStdString(), "") << type;
        EXPECT_EQ(state->ReturnBuildingName(type, true)->getStdString(), "") << type;
        EXPECT_EQ(state->ReturnBuildingWorkerSlot(type), 0) << type;
        EXPECT_EQ(state->ReturnBuildingCategoryName(type), "") << type;
        EXPECT_DOUBLE_EQ(state->ReturnBuildingCost(type), 0) << type;
        EXPECT_EQ(state->ReturnBaseStimulateTimerForBuildingType(type), 0) << type;
        EXPECT_EQ(state->ReturnBuildingColorCode(type), 0) << type;
        // An unknown type has no building minutes, but the floor of 45 seconds still applies, so
        // this result alone is not zero or empty.
        EXPECT_EQ(state->ReturnBuildingTime(type), 45) << type;
        EXPECT_TRUE(state->ReturnBuildingEvent(type).empty()) << type;
        EXPECT_FALSE(state->isBuildingBuild(type)) << type;
        EXPECT_EQ(state->findFirstBuildingLocationOfType(type), SharedData::noLocation()) << type;
    }
}

// The result holds the parts of the text, or nothing if there are fewer than three; a shorter text
// is not handed on half filled.
TEST_F(SmallTablesTest, EventTextNeedsThreeParts)
{
    EXPECT_EQ(state->ReturnBuildingEvent(7), (std::vector<std::string>{"12", "key", "3"}));
    // "12--x" is two parts once runs of "-" count as one.
    EXPECT_TRUE(state->ReturnBuildingEvent(8).empty());
    EXPECT_EQ(state->ReturnBuildingEvent(9), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(state->ReturnBuildingEvent(41).empty());
}

// Index 0 stands for no category; the known names run from 1 to 9.
struct CategoryCase {
    const char* name;
    int index;
};

class BuildingCategory : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(BuildingCategory, MapsTextToIndex)
{
    EXPECT_EQ(SharedData::ReturnBuildingCategoryInt(GetParam().name), GetParam().index);
}

// The whole text must match, capitals included: "unique" and "Creative 1" both give 0 although
// they are close to known names.
INSTANTIATE_TEST_SUITE_P(Cases, BuildingCategory,
                         ::testing::Values(CategoryCase{"Residential", 1}, CategoryCase{"Administration", 2},
                                           CategoryCase{"Business", 3}, CategoryCase{"Creative", 4},
                                           CategoryCase{"Entertainment", 5}, CategoryCase{"F&B", 6},
                                           CategoryCase{"Science", 7}, CategoryCase{"Services", 8},
                                           CategoryCase{"Unique", 9}, CategoryCase{"unique", 0},
                                           CategoryCase{"", 0}, CategoryCase{"Creative 1", 0}));

TEST(SharedDataColors, CategoryColorsPackRedLowest)
{
    EXPECT_EQ(SharedData::GetCategoryColor(1), 0 | (246 << 8) | (255 << 16));
    // The half colour is not always the full colour divided by two: green is 246 here, half of
    // which is 123, yet 118 is expected. It must not be computed from the full colour.
    EXPECT_EQ(SharedData::GetCategoryHalfColor(1), 0 | (118 << 8) | (128 << 16));
    EXPECT_EQ(SharedData::GetCategoryColor(14), 179 | (163 << 8) | (30 << 16));
    EXPECT_EQ(SharedData::GetCategoryHalfColor(14), 89 | (81 << 8) | (15 << 16));
    // 0 and 15 lie just outside the valid categories 1 to 14. The 0 they give is also what packed
    // black would be, so the result alone does not tell the two apart.
    for (int outside : {0, 15, -1, 1000}) {
        EXPECT_EQ(SharedData::GetCategoryColor(outside), 0);
        EXPECT_EQ(SharedData::GetCategoryHalfColor(outside), 0);
    }
}

TEST(SharedDataNames, TreeSprite)
{
    EXPECT_EQ(SharedData::ReturnTreeSpriteName(12)->getStdString(), "Tree12_summer.png");
    // This test has no fixture to drain the pool after it, so it does so itself.
    engine::AutoreleasePool::current().drain();
}

// The code is text because it says more than a size: its digit is the number of cells, as the land
// check below shows for 67 with four and 36 with three, and a letter separates shapes of the same
// size.
struct SizeCase {
    int type;
    const char* code;
};

class FootprintSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FootprintSize, FixedTable)
{
    // Compares the characters; a plain equality check would compare the addresses of two C
    // strings.
    EXPECT_STREQ(SharedData::getBuildingSizeForBuildingType(GetParam().type), GetParam().code);
}

// Types at the edges, such as 0, -4 and 128, give "1" like an ordinary small building, so the
// result can be read without a null check.
INSTANTIATE_TEST_SUITE_P(Cases, FootprintSize,
                         ::testing::Values(SizeCase{0, "1"}, SizeCase{2, "1"}, SizeCase{1, "4"}, SizeCase{60, "4"},
                                           SizeCase{67, "4"}, SizeCase{127, "4"}, SizeCase{69, "3b"},
                                           SizeCase{1103, "3b"}, SizeCase{36, "3a"}, SizeCase{1003, "3a"},
                                           SizeCase{59, "2b"}, SizeCase{17, "2a"}, SizeCase{1102, "2a"},
                                           SizeCase{1001, "1"}, SizeCase{-4, "1"}, SizeCase{128, "1"}));

// ---- Construction time ----

struct BuildTimeCase {
    int type;
    float minutes;
    // Selects the factor that shortens the time early in the game; for a residence such as 1001 it
    // has no effect.
    int jobsFound;
    // A percentage, not a fraction: 50 turns 600 seconds into 300.
    float discount;
    int seconds;
};

class BuildTime : public ::testing::TestWithParam<BuildTimeCase> {};

// The minutes become seconds, are multiplied by the factor, cut by the discount, and only then
// raised to at least 45. The floor comes last, so even a discount of 100 leaves 45 seconds.
TEST_P(BuildTime, FactorByDiscoveriesDiscountAndFloor)
{
    const BuildTimeCase c = GetParam();
    EXPECT_EQ(SharedData::buildingTimeFor(c.type, c.minutes, c.jobsFound, c.discount), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildTime,
    ::testing::Values(BuildTimeCase{7, 10, 2, 0, 45},        // 0.6 s before the floor
                      BuildTimeCase{7, 10, 150, 0, 600},     // full time
                      BuildTimeCase{7, 10, 150, 50, 300},    // full spirit, no event
                      BuildTimeCase{7, 10, 103, 0, 600},     // first count at factor 1
                      BuildTimeCase{7, 10, 102, 0, 600},     // 0.34 + 13 steps meets 1
                      BuildTimeCase{7, 1000, 7, 0, 60},      // 0.001 up to 7 jobs
                      BuildTimeCase{7, 1000, 20, 0, 270},    // pieces meet at 20: 0.0045
                      BuildTimeCase{7, 1000, 21, 0, 414},    // 0.0045 + 0.00241
                      BuildTimeCase{7, 1000, 43, 0, 3600},   // meet at 43: 0.06
                      BuildTimeCase{7, 1000, 89, 0, 20400},  // meet at 89: 0.34
                      BuildTimeCase{1001, 10, 2, 0, 600},    // residences ignore discoveries
                      BuildTimeCase{1001, 10, 2, 50, 300},   // but take the discount
                      BuildTimeCase{1001, 0.5, 2, 0, 45},    // and the floor
                      BuildTimeCase{7, 10, 150, 100, 45}));  // full discount still floors

TEST(SharedDataRules, ConstructionFactorPiecesMeet)
{
    // The last value of each piece is the start of the next one.
    EXPECT_NEAR(SharedData::constructionFactor(20), 0.0045f, 1e-6f);
    EXPECT_NEAR(SharedData::constructionFactor(43), 0.06f, 1e-6f);
    EXPECT_NEAR(SharedData::constructionFactor(89), 0.34f, 1e-6f);
    EXPECT_NEAR(SharedData::constructionFactor(102), 1.0f, 1e-6f);
    // The factor may not fall as jobs are found, or a discovery would shorten building times. The
    // range runs past 102, so it crosses every join between the pieces.
    for (int n = 0; n < 110; ++n) {
        EXPECT_LE(SharedData::constructionFactor(n), SharedData::constructionFactor(n + 1)) << n;
    }
    // Counts outside the normal range take the nearest end of the curve: 0.001 below zero and 1
    // for the largest int.
    EXPECT_FLOAT_EQ(SharedData::constructionFactor(-3), 0.001f);
    EXPECT_FLOAT_EQ(SharedData::constructionFactor(INT_MAX), 1.0f);
}

TEST_F(SmallTablesTest, BuildingTimeReadsTheTableAndJobsFound)
{
    EXPECT_EQ(state->ReturnBuildingTime(7), 45);
    // 150 jobs bring the factor to 1, so the results are the table's minutes times 60: 600 s is 10
    // minutes for type 7, and 150 s is 2.5 minutes for type 9. Before this call the floor hid the
    // table value.
    state->setJobsFound(150);
    EXPECT_EQ(state->ReturnBuildingTime(7), 600);
    EXPECT_EQ(state->ReturnBuildingTime(9), 150);
    EXPECT_EQ(state->ReturnBuildingTime(1002), 600);
}

// ---- Arrival time ----

struct ArrivalCase {
    int jobsFound;
    float discount;
    int seconds;
};

class ArrivalTime : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(ArrivalTime, PiecesAndCap)
{
    const ArrivalCase c = GetParam();
    EXPECT_EQ(SharedData::arrivalTimeFor(c.jobsFound, c.discount), c.seconds);
}

// The pieces do not join smoothly: 2 jobs give 60 s but 3 give 26. From 50 to 100 jobs the time
// grows by 600 s, 12 per job, which would reach 2396 at 200 and is capped at 1800. The discount
// follows the cap, so half is 900 and not 1198. There is no floor: a full discount gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, ArrivalTime,
                         ::testing::Values(ArrivalCase{2, 0, 60}, ArrivalCase{0, 0, 56}, ArrivalCase{3, 0, 26},
                                           ArrivalCase{21, 0, 80}, ArrivalCase{22, 0, 100}, ArrivalCase{49, 0, 505},
                                           ArrivalCase{50, 0, 596}, ArrivalCase{100, 0, 1196},
                                           ArrivalCase{200, 0, 1800}, ArrivalCase{200, 50, 900},
                                           ArrivalCase{2, 50, 30}, ArrivalCase{100, 100, 0}));

// ---- Spirit ----

struct SpiritLevelCase {
    int level;
    int spirit;
};

class MaxSpirit : public ::testing::TestWithParam<SpiritLevelCase> {};

TEST_P(MaxSpirit, ByLandLevel)
{
    EXPECT_EQ(SharedData::maxSpiritForLevel(GetParam().level), GetParam().spirit);
}

// The pairs 10/11, 20/21 and 30/31 stand on both sides of a change in slope. The maximum grows by
// 2 a level up to 10, then by 3, then by 6 from level 20 to 30, and by 12 at level 31.
INSTANTIATE_TEST_SUITE_P(Cases, MaxSpirit,
                         ::testing::Values(SpiritLevelCase{0, 10}, SpiritLevelCase{10, 30}, SpiritLevelCase{11, 33},
                                           SpiritLevelCase{20, 60}, SpiritLevelCase{21, 66}, SpiritLevelCase{30, 120},
                                           SpiritLevelCase{31, 132}));

// The bonus is added in percentage points after the spirit share is worked out; it does not scale
// that share.
struct DiscountCase {
    float spirit;
    int maxSpirit;
    int bonus;
    float percent;
};

class SpiritDiscount : public ::testing::TestWithParam<DiscountCase> {};

// The share of spirit, at most 1, counts for up to 50 points, then the bonus is added and the sum
// held between 0 and 100. So 15 of 30 gives 25, 90 of 30 gives only 50, and 50 - 80 = -30 becomes
// 0. A maximum of 0 gives 0 instead of dividing by it.
TEST_P(SpiritDiscount, HalfAtFullSpiritPlusBonusCappedAtAHundred)
{
    const DiscountCase c = GetParam();
    EXPECT_NEAR(SharedData::spiritDiscountFor(c.spirit, c.maxSpirit, c.bonus), c.percent, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpiritDiscount,
                         ::testing::Values(DiscountCase{0, 30, 0, 0}, DiscountCase{30, 30, 0, 50},
                                           DiscountCase{15, 30, 0, 25}, DiscountCase{90, 30, 0, 50},
                                           DiscountCase{30, 30, 20, 70}, DiscountCase{30, 30, 50, 100},
                                           DiscountCase{30, 30, 80, 100},   // capped
                                           DiscountCase{30, 30, 1000, 100}, // capped
                                           DiscountCase{30, 30, -80, 0},    // never negative
                                           DiscountCase{10, 0, 0, 0}));     // no maximum, no discount

// Without the cap the discount would be 50 + 500 = 550 percent and the time left would be
// negative. The floor of 45 would hide that for buildings, so it is the arrival time, which has no
// floor, that would reveal it.
TEST(SharedDataRules, CappedDiscountNeverMakesTimesNegative)
{
    const float discount = SharedData::spiritDiscountFor(60, 60, 500);
    EXPECT_EQ(SharedData::buildingTimeFor(1001, 100, 0, discount), 45);
    EXPECT_EQ(SharedData::arrivalTimeFor(100, discount), 0);
}

TEST_F(SmallTablesTest, DiscountsOfANewGameAreZero)
{
    EXPECT_FLOAT_EQ(state->getBuildingTimeDiscount(), 0);
    EXPECT_FLOAT_EQ(state->getArrivalTimeDiscount(), 0);
    EXPECT_FLOAT_EQ(state->getLandExpansionDiscount(), 0);
    // The same 60 seconds that the arrival table above gives for 2 jobs found and no discount.
    EXPECT_EQ(state->ReturnArrivalTime(), 60);
}

// ---- Special buildings ----

TEST_F(SmallTablesTest, BuiltTypesAndFirstLocations)
{
    // The built dictionary maps a building type to its location. The entry alone makes the type
    // count as built: 99 answers the telephone company's query and 96, added below, the
    // ministry's. The ministry is asked about before its entry exists, to show that 99 does not
    // answer for it.
    state->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 7}), 99);
    EXPECT_TRUE(state->isTelephoneCompanyBuilt());
    EXPECT_TRUE(state->isBuildingBuild(99));
    EXPECT_FALSE(state->isPetShopBuilt());
    EXPECT_EQ(state->findFirstBuildingLocationOfType(99), engine::Point(4, 7));
    EXPECT_FALSE(state->isMinistryLoveBuilt());
    state->getBuiltDict()->setObject(ValueBox::valueWithValue({1, 1}), 96);
    EXPECT_TRUE(state->isMinistryLoveBuilt());
}

// The marker goes one way: false leaves an unset marker unset but does not clear a set one. Once
// set, it also makes the ministry count as built, although nothing was put into the built
// dictionary here.
TEST_F(SmallTablesTest, MinistryMarkerStaysOnceSet)
{
    state->setMinistryLoveInConstruction(false);
    EXPECT_FALSE(state->isMinistryLoveInConstruction());
    state->setMinistryLoveInConstruction(true);
    EXPECT_TRUE(state->isMinistryLoveInConstruction());
    state->setMinistryLoveInConstruction(false);
    EXPECT_TRUE(state->isMinistryLoveInConstruction());
    EXPECT_TRUE(state->isMinistryLoveBuilt());
}

} // namespace

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"

namespace {

TEST_F(SmallTablesTest, WorkCycleScalesWithTheBuildingLevel)
{
    Terrain* cell = Terrain::create();
    cell->setType(7);
    cell->setBuildingLevel(3);
    // The base time of type 7 is multiplied by the level: 360 * 3 = 1080. A null cell gives 0, so
    // callers need not check for one first.
    EXPECT_EQ(state->ReturnStimulateTimerForTerrain(cell), 360 * 3);
    EXPECT_EQ(state->ReturnStimulateTimerForTerrain(nullptr), 0);
}

TEST_F(SmallTablesTest, LandCheckCountsTheLandHeldForRunningSplices)
{
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    const int max = land->getMaxNumberOfTerrainAllowed();
    // Set relative to the maximum, so the test holds whatever land the fixture allows. Exactly
    // four cells stay free: a four-cell building fits and five cells do not.
    land->setTotalLandUse(max - 4);
    EXPECT_TRUE(state->enoughTerrainForBuildingType(67));  // four cells
    EXPECT_FALSE(state->enoughTerrainForTileSize(5));
    // The held cell counts as used, which leaves 4 - 1 = 3: type 67 no longer fits but type 36
    // does. The two free cells added below make 5, and 67 fits again.
    state->setPendingTerrainForFreeBuilding(1);
    EXPECT_FALSE(state->enoughTerrainForBuildingType(67));
    EXPECT_TRUE(state->enoughTerrainForBuildingType(36));  // three cells
    EXPECT_TRUE(state->enoughTerrainForBuildingType(7));
    land->increaseFreeLandCountBy(2);
    EXPECT_TRUE(state->enoughTerrainForBuildingType(67));
}

TEST_F(SmallTablesTest, MaxSpiritFollowsTheLandLevel)
{
    for (int level : {0, 10, 11, 30, 31}) {
        state->getExpandTerrainPlist()->setCurrentUpgradeLevel(level);
        // The expected value comes from the rule itself, so this checks only that the land level
        // reaches it; the numbers are pinned by the MaxSpirit cases.
        EXPECT_EQ(state->getMaxSpirit(), SharedData::maxSpiritForLevel(level)) << level;
    }
}

} // namespace
