/*
 * Exercises placing, moving and cancelling on the city screen, from a tap to the finished cell. A
 * tap writes an expected value on a Terrain cell and brings up a banner; Yes turns that value into
 * the real one and charges for a new placement, while No clears it. The adjustment mode held in
 * SharedData decides what a tap means, so tests set balances and mode before tapping, and 200 is
 * the mode expected once a placement ends. Results are read back from the cell, the shared
 * balances and the banner. Parameterised suites run one body over several prices, modes or item
 * kinds.
 */
#include "shell/PlacementTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Integer.h"
#include "engine/render/LabelTTF.h"
#include "shell/GameLayer.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"

#include <cmath>
#include <string>

namespace {

using placementtest::PlacementTest;

constexpr int kBank = 8;          // a workplace of one cell
constexpr int kGenomeSpire = 1;   // a workplace of four cells
constexpr int kSmallShop = 17;    // a workplace of two cells ("2a")
constexpr int kPodCottage = 1001; // a residence

// ---- tiles -------------------------------------------------------------------

TEST_F(PlacementTest, ThreeRoadsWith2999CoinsHideYesAtTheThirdAndChargeTwoThousand)
{
    // A road costs 1000 here, so 2999 covers two (2000) and misses a third (3000) by a single
    // coin.
    setCoins(2999);
    game()->setBuildingAdjustment(202);
    Terrain* a = cellAt(20, 20);
    Terrain* b = cellAt(21, 20);
    Terrain* c = cellAt(22, 20);

    // The tap returns false even though it does select the tile, so the return value must not be
    // read as "nothing was placed".
    EXPECT_FALSE(city->handleTerrainTap(a));
    EXPECT_TRUE(yesShown());
    city->handleTerrainTap(b);
    EXPECT_TRUE(yesShown());
    EXPECT_FALSE(hasBannerWithTag(MainGameLayer::kNotEnoughCoins));
    city->handleTerrainTap(c);
    EXPECT_FALSE(yesShown());
    EXPECT_TRUE(hasBannerWithTag(MainGameLayer::kNotEnoughCoins));
    // The tile that can't be paid for still joins the selection; only Yes is withheld. The player
    // can then drop any tile to get back within the balance.
    EXPECT_EQ(selectionSize(), 3u);

    // Deselecting one shows Yes again.
    city->handleTerrainTap(c);
    EXPECT_TRUE(yesShown());
    EXPECT_EQ(c->getExpectedRoad(), 0);
    EXPECT_EQ(selectionSize(), 2u);

    pressYes();
    // Only the two tiles still selected are charged: 2999 - 2000 = 999. The deselected third cell
    // must stay without a road.
    EXPECT_DOUBLE_EQ(game()->getMoney(), 999);
    EXPECT_EQ(a->getExpectedRoad(), 0);
    EXPECT_EQ(b->getExpectedRoad(), 0);
    EXPECT_EQ(a->getRoad(), 1);
    EXPECT_EQ(b->getRoad(), 1);
    EXPECT_EQ(c->getRoad(), 0);
    EXPECT_EQ(selectionSize(), 0u);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

struct GrassCase {
    double coins;
    // Whether the balance still covers the selection once the second tile has joined it.
    bool yesAfterSecond;
};

// The fixture base already brings in the gtest Test class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class GrassPriceTest : public PlacementTest, public ::testing::WithParamInterface<GrassCase> {};

TEST_P(GrassPriceTest, TwoGrassTilesCostTenThousandEach)
{
    const GrassCase& param = GetParam();
    setCoins(param.coins);
    game()->setBuildingAdjustment(206);
    Terrain* a = cellAt(20, 20);
    Terrain* b = cellAt(21, 20);
    city->handleTerrainTap(a);
    EXPECT_EQ(a->getExpectedGrass(), 1);
    EXPECT_TRUE(yesShown());
    city->handleTerrainTap(b);
    EXPECT_EQ(yesShown(), param.yesAfterSecond);
    if (param.yesAfterSecond) {
        pressYes();
        EXPECT_DOUBLE_EQ(game()->getMoney(), param.coins - 20000);
        EXPECT_EQ(a->getExpectedGrass(), 0);
        EXPECT_EQ(game()->getBuildingAdjustment(), 200);
    }
}

// At 10000 a tile, 15000 pays for one but not for two. 20000 pays for two exactly and leaves 0,
// which pins the limit as inclusive: a price equal to the balance is affordable.
INSTANTIATE_TEST_SUITE_P(Balances, GrassPriceTest, ::testing::Values(GrassCase{15000, false}, GrassCase{20000, true}));

TEST_F(PlacementTest, TilesGoOnlyOnBareGround)
{
    setCoins(100000);
    Terrain* road = cellAt(20, 20);
    road->setRoad(1);
    Terrain* tree = cellAt(21, 20);
    tree->setTree(3);
    Terrain* house = builtAt(22, 20, kPodCottage);
    // Five tile modes are each tried against a road, a tree and a house, so a new kind of tile
    // needs its mode added here to be covered.
    for (int mode : {202, 204, 206, 207, 208}) {
        game()->setBuildingAdjustment(mode);
        for (Terrain* cell : {road, tree, house}) {
            city->handleTerrainTap(cell);
        }
        EXPECT_EQ(selectionSize(), 0u) << mode;
        // Cancelling after each mode keeps whatever one mode left behind from leaking into the
        // next pass.
        city->buildCancel();
    }
}

TEST_F(PlacementTest, SnowTilesTakeTheKindChosenOnTheConfirmationPage)
{
    setCoins(100000);
    // The kind is set before the tap because the tap copies it into the cell: kind 2 gives an
    // expected snow of 2, not a plain 1. A second tap on the same cell takes it back to 0.
    game()->setSnowTileType(2);
    game()->setBuildingAdjustment(208);
    Terrain* a = cellAt(20, 20);
    city->handleTerrainTap(a);
    EXPECT_EQ(a->getExpectedSnow(), 2);
    city->handleTerrainTap(a);
    EXPECT_EQ(a->getExpectedSnow(), 0);
    EXPECT_EQ(selectionSize(), 0u);
}

// ---- buildings -----------------------------------------------------------------

TEST_F(PlacementTest, FirstWorkplacePaysItsPricesASecondOfTheTypePaysZeniumOnly)
{
    setCoins(10000);
    game()->setBux(30);
    const double price = game()->ReturnBuildingCost(kBank);
    // With a price of 0 the balance checks below would pass even if nothing were charged, so the
    // test stops here instead.
    ASSERT_GT(price, 0);

    Terrain* first = cellAt(20, 20);
    startBuilding(first, kBank);
    pressYes();
    EXPECT_EQ(first->getType(), kBank);
    EXPECT_EQ(first->getExpectedType(), 0);
    EXPECT_DOUBLE_EQ(game()->getMoney(), 10000 - price);
    EXPECT_EQ(game()->getBux(), 30);
    EXPECT_EQ(builtCount(kBank), 1);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);

    Terrain* second = cellAt(22, 20);
    startBuilding(second, kBank);
    pressYes();
    EXPECT_EQ(second->getType(), kBank);
    // The coin balance is the same as after the first bank, so the second one took no coins. Its
    // whole cost shows up in the Zenium check that follows.
    EXPECT_DOUBLE_EQ(game()->getMoney(), 10000 - price);
    EXPECT_EQ(game()->getBux(), 30 - SharedData::ReturnDuplicateBuildingCost());
    EXPECT_EQ(builtCount(kBank), 2);
}

TEST_F(PlacementTest, ASecondResidencePaysCoinsAgain)
{
    const double price = game()->ReturnBuildingCost(kPodCottage);
    ASSERT_GT(price, 0);
    // Three times the price pays for two residences and leaves exactly one price over. The 5
    // Zenium must come through untouched, unlike with a second workplace.
    setCoins(3 * price);
    game()->setBux(5);
    startBuilding(cellAt(20, 20), kPodCottage);
    pressYes();
    startBuilding(cellAt(22, 20), kPodCottage);
    pressYes();
    EXPECT_DOUBLE_EQ(game()->getMoney(), price);
    EXPECT_EQ(game()->getBux(), 5);
}

// A placement whose charge fails at the commit is not committed: the
// preview, the mode and the balances stay; the banner stays, its Yes hidden.
struct ShortCase {
    // Becomes the suffix of the test name, so it has to be unique and made of letters, digits or
    // underscores only.
    const char* name;
    int type;
    // When true, one building of the type is entered in the count beforehand, so the placement is
    // priced as a duplicate.
    bool secondOfType;
    double coins;
    int zenium;
    // Tag of the alert expected on the city layer: 3333 where coins run short, 3334 where Zenium
    // does.
    int alert;
};

class ShortChargeTest : public PlacementTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortChargeTest, LeavesNothingPlaced)
{
    const ShortCase& param = GetParam();
    if (param.secondOfType) {
        // The dictionary is keyed by the type number as text. Seeding it makes the next placement
        // a second one without having to pay for and build the first.
        game()->getNumBuildingDict()->setObject(engine::Integer::create(1), std::to_string(param.type));
    }
    // Read after the seeding, so the later comparison shows that the failed charge itself added
    // nothing to the count.
    const int built = builtCount(param.type);
    setCoins(param.coins);
    game()->setBux(param.zenium);
    Terrain* cell = cellAt(20, 20);
    startBuilding(cell, param.type);
    pressYes();
    EXPECT_EQ(cell->getType(), 0);
    EXPECT_EQ(cell->getExpectedType(), param.type);
    EXPECT_EQ(game()->getBuildingAdjustment(), 201);
    EXPECT_DOUBLE_EQ(game()->getMoney(), param.coins);
    EXPECT_EQ(game()->getBux(), param.zenium);
    EXPECT_EQ(builtCount(param.type), built);
    EXPECT_TRUE(hasBannerWithTag(param.alert));
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(yesShown());
    // No still undoes it.
    pressNo();
    EXPECT_EQ(cell->getExpectedType(), 0);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

// The two workplace rows are generous in the currency that isn't being tested (50 Zenium in the
// first, 100000 coins in the second), so the alert can only come from the other one.
INSTANTIATE_TEST_SUITE_P(Prices, ShortChargeTest,
                         ::testing::Values(ShortCase{"FirstWorkplaceShortOfCoins", kBank, false, 100, 50, 3333},
                                           ShortCase{"SecondWorkplaceShortOfZenium", kBank, true, 100000, 19, 3334},
                                           ShortCase{"ResidenceShortOfCoins", kPodCottage, false, 10, 0, 3333}),
                         [](const ::testing::TestParamInfo<ShortCase>& info) { return std::string(info.param.name); });

TEST_F(PlacementTest, RoadsWhoseCoinsWentMeanwhileAreNotLaid)
{
    setCoins(5000);
    game()->setBuildingAdjustment(202);
    Terrain* a = cellAt(20, 20);
    Terrain* b = cellAt(21, 20);
    city->handleTerrainTap(a);
    city->handleTerrainTap(b);
    ASSERT_TRUE(yesShown());
    // Yes was shown while 5000 covered the 2000 for two roads. Spending 4000 behind the banner
    // leaves 1000, so the price has to be checked again when Yes is pressed.
    game()->spendMoney(4000);
    pressYes();
    EXPECT_DOUBLE_EQ(game()->getMoney(), 1000);
    EXPECT_EQ(a->getExpectedRoad(), 1);
    // The charge is all or nothing: the remaining 1000 would pay for one road, yet neither is laid
    // and both stay selected.
    EXPECT_EQ(a->getRoad(), 0);
    EXPECT_EQ(selectionSize(), 2u);
    EXPECT_EQ(game()->getBuildingAdjustment(), 202);
    EXPECT_TRUE(hasBannerWithTag(MainGameLayer::kNotEnoughCoins));
}

struct PendingLandCase {
    // Land cells reserved for the free building before it is placed.
    int pending;
    // Reserved cells expected to remain afterwards.
    int left;
};

class FreeBuildingTest : public PlacementTest, public ::testing::WithParamInterface<PendingLandCase> {};

TEST_P(FreeBuildingTest, CostsNothingAndReleasesTheLandItReserved)
{
    setCoins(0);
    game()->setBux(0);
    game()->setPendingTerrainForFreeBuilding(GetParam().pending);
    Terrain* cell = cellAt(20, 20);
    // The free type has to be set before the confirmation starts, since the banner's disabled No
    // is checked straight after.
    game()->setFreeBuildingAtAdjustment(kSmallShop);
    startBuilding(cell, kSmallShop);
    EXPECT_FALSE(banner()->isNoEnabled());
    pressYes();
    EXPECT_EQ(cell->getType(), kSmallShop);
    EXPECT_DOUBLE_EQ(game()->getMoney(), 0);
    EXPECT_FALSE(hasBannerWithTag(MainGameLayer::kNotEnoughCoins));
    EXPECT_EQ(game()->getFreeBuildingAtAdjustment(), 0);
    EXPECT_EQ(game()->getPendingTerrainForFreeBuilding(), GetParam().left);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

// The shop takes two cells, so 3 reserved becomes 3 - 2 = 1. With only 1 reserved the subtraction
// would give -1, and the counter must stop at 0.
INSTANTIATE_TEST_SUITE_P(Land, FreeBuildingTest, ::testing::Values(PendingLandCase{3, 1}, PendingLandCase{1, 0}));

TEST_F(PlacementTest, AScheduledFreeBuildingStartsOnTheFirstEmptyCellTapped)
{
    game()->setScheduledFreeBuilding(kBank);
    Terrain* taken = builtAt(20, 20, kPodCottage);
    city->handleTerrainTap(taken);
    // A tap on an occupied cell must leave the schedule alone; otherwise the player would lose the
    // free building without placing it.
    EXPECT_EQ(game()->getScheduledFreeBuilding(), kBank);
    EXPECT_EQ(game()->getFreeBuildingAtAdjustment(), 0);

    Terrain* free = cellAt(22, 20);
    city->handleTerrainTap(free);
    // The type is handed over, not copied: the schedule empties as the type becomes the one being
    // placed. If both stayed set, the same free building could be started twice.
    EXPECT_EQ(game()->getScheduledFreeBuilding(), 0);
    EXPECT_EQ(game()->getFreeBuildingAtAdjustment(), kBank);
    EXPECT_EQ(game()->getLocation(), free->getLocation());
    EXPECT_EQ(game()->getBuildingAdjustment(), 201);
}

TEST_F(PlacementTest, AFreeBuildingThatIsNotPlacedWaitsForItsTapAgain)
{
    setCoins(10000);
    game()->setFreeBuildingAtAdjustment(kBank);
    startBuilding(cellAt(20, 20), kBank);
    // The cancel is called on the city itself, as the banner of a free building has its No
    // disabled. It puts the type back on the schedule, the reverse of what the first tap does.
    city->buildCancel();
    EXPECT_EQ(game()->getFreeBuildingAtAdjustment(), 0);
    EXPECT_EQ(game()->getScheduledFreeBuilding(), kBank);
    // Spending works again.
    EXPECT_TRUE(game()->spendMoney(1));
}

TEST_F(PlacementTest, APrizeCannotBeDeclined)
{
    // The reward string holds the same number as kBank, the type started below, and it is set
    // before the banner is built.
    game()->getMissionSys()->setActualRewardString("8");
    Terrain* cell = cellAt(20, 20);
    startBuilding(cell, kBank);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(yesShown());
    EXPECT_FALSE(banner()->isNoEnabled());
}

// ---- moving the preview ----------------------------------------------------------

TEST_F(PlacementTest, ABuildingPreviewFollowsTapsOntoEmptyCells)
{
    Terrain* a = cellAt(20, 20);
    Terrain* b = cellAt(22, 20);
    Terrain* taken = builtAt(24, 20, kPodCottage);
    startBuilding(a, kBank);
    // Taken before the move, because the source cell's build time is reset to 0 once the preview
    // leaves it.
    const float time = a->getBuildTime();

    city->handleTerrainTap(b);
    EXPECT_EQ(game()->getLocation(), b->getLocation());
    EXPECT_EQ(b->getExpectedType(), kBank);
    EXPECT_FLOAT_EQ(b->getBuildTime(), time);
    EXPECT_EQ(a->getExpectedType(), 0);
    EXPECT_FLOAT_EQ(a->getBuildTime(), 0);

    // A one-cell building does not move onto a building.
    city->handleTerrainTap(taken);
    EXPECT_EQ(game()->getLocation(), b->getLocation());
    EXPECT_EQ(taken->getExpectedType(), 0);
}

TEST_F(PlacementTest, ALargeBuildingsYesFollowsWhetherItsFootprintIsFree)
{
    // The four cells from (30, 30) are free; (40, 40) has a house at (41, 41).
    for (float x : {30.0f, 31.0f}) {
        for (float y : {30.0f, 31.0f}) {
            cellAt(x, y);
        }
    }
    Terrain* blockedMain = cellAt(40, 40);
    builtAt(41, 41, kPodCottage);
    Terrain* start = cellAt(20, 20);
    startBuilding(start, kGenomeSpire);

    // Unlike a one-cell building, a large one may sit on a blocked spot: the preview moves there
    // and only Yes is hidden. From (40, 40) the footprint reaches (41, 41), where the house
    // stands.
    city->handleTerrainTap(blockedMain);
    EXPECT_EQ(blockedMain->getExpectedType(), kGenomeSpire);
    EXPECT_FALSE(yesShown());
    city->handleTerrainTap(cellAt(30, 30));
    EXPECT_TRUE(yesShown());
}

TEST_F(PlacementTest, APreviewWithoutItsBannerGetsItAtTheFirstTapWithTheBlockedTest)
{
    Terrain* blocked = cellAt(40, 40);
    builtAt(41, 41, kPodCottage);
    // The preview is written by hand, without startBuilding, because that would put up the banner
    // at once and leave the first tap nothing to do.
    blocked->setExpectedType(kGenomeSpire);
    game()->setLocation(blocked->getLocation());
    game()->setBuildingAdjustment(201);
    ASSERT_EQ(banner(), nullptr);
    city->handleTerrainTap(blocked);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(yesShown());
    EXPECT_EQ(blocked->getExpectedType(), kGenomeSpire);
}

// Setter and getter are member pointers, which lets one test body serve each kind of item. They
// must belong to the same property of Terrain, or the checks would read a value that was never
// set.
struct ItemMoveCase {
    int mode;
    void (Terrain::*set)(int);
    int (Terrain::*get)() const;
};

class ItemPreviewTest : public PlacementTest, public ::testing::WithParamInterface<ItemMoveCase> {};

TEST_P(ItemPreviewTest, MovesToEmptyCellsOnly)
{
    const ItemMoveCase& param = GetParam();
    Terrain* a = cellAt(20, 20);
    Terrain* b = cellAt(22, 20);
    Terrain* taken = cellAt(24, 20);
    // A road is enough to make the cell taken for each item kind, not just for roads.
    taken->setRoad(1);
    (a->*param.set)(3);
    game()->setLocation(a->getLocation());
    game()->setBuildingAdjustment(param.mode);

    city->handleTerrainTap(taken);
    EXPECT_EQ(game()->getLocation(), a->getLocation());
    city->handleTerrainTap(b);
    EXPECT_EQ(game()->getLocation(), b->getLocation());
    // The value 3 travels with the preview. A move that merely marked the target with 1 would fail
    // here.
    EXPECT_EQ((b->*param.get)(), 3);
    EXPECT_EQ((a->*param.get)(), 0);
    EXPECT_NE(banner(), nullptr);
}

// These nine rows feed both ItemPreviewTest bodies, the move above and the cancel below, which
// makes eighteen tests.
INSTANTIATE_TEST_SUITE_P(
    Modes, ItemPreviewTest,
    ::testing::Values(ItemMoveCase{503, &Terrain::setExpectedRoad, &Terrain::getExpectedRoad},
                      ItemMoveCase{504, &Terrain::setExpectedRiver, &Terrain::getExpectedRiver},
                      ItemMoveCase{505, &Terrain::setExpectedGrass, &Terrain::getExpectedGrass},
                      ItemMoveCase{506, &Terrain::setExpectedWater, &Terrain::getExpectedWater},
                      ItemMoveCase{507, &Terrain::setExpectedSnow, &Terrain::getExpectedSnow},
                      ItemMoveCase{502, &Terrain::setExpectedTree, &Terrain::getExpectedTree},
                      ItemMoveCase{203, &Terrain::setExpectedTree, &Terrain::getExpectedTree},
                      ItemMoveCase{501, &Terrain::setExpectedLandscape, &Terrain::getExpectedLandscape},
                      ItemMoveCase{205, &Terrain::setExpectedLandscape, &Terrain::getExpectedLandscape}));

// ---- cancel ----------------------------------------------------------------------

TEST_P(ItemPreviewTest, CancelClearsThePreviewWhereverItWent)
{
    const ItemMoveCase& param = GetParam();
    Terrain* a = cellAt(20, 20);
    Terrain* b = cellAt(22, 20);
    (a->*param.set)(3);
    // The cell is put into the selection by hand, since the preview didn't come from a tile tap.
    // Cancel must then empty the selection even though the preview has moved on to the other cell.
    game()->getRoadShadowArray()->addObject(a);
    game()->setLocation(a->getLocation());
    game()->setBuildingAdjustment(param.mode);
    city->handleTerrainTap(b);
    pressNo();
    EXPECT_EQ((a->*param.get)(), 0);
    EXPECT_EQ((b->*param.get)(), 0);
    EXPECT_EQ(selectionSize(), 0u);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

TEST_F(PlacementTest, CancelUndoesTheTileSelections)
{
    setCoins(1000000);
    struct TileCase {
        int mode;
        int (Terrain::*get)() const;
    };
    for (const TileCase& tile : {TileCase{202, &Terrain::getExpectedRoad}, TileCase{204, &Terrain::getExpectedRiver},
                                 TileCase{206, &Terrain::getExpectedGrass}, TileCase{207, &Terrain::getExpectedWater},
                                 TileCase{208, &Terrain::getExpectedSnow}}) {
        // Snow kind 1 makes the snow getter return 1 like the other four, so a single assertion
        // fits all five modes.
        game()->setSnowTileType(1);
        game()->setBuildingAdjustment(tile.mode);
        Terrain* a = cellAt(20, 20);
        Terrain* b = cellAt(21, 20);
        city->handleTerrainTap(a);
        city->handleTerrainTap(b);
        // Proves the tiles really were selected; without it the zeros after No would also hold if
        // the taps had done nothing.
        ASSERT_EQ((b->*tile.get)(), 1) << tile.mode;
        pressNo();
        EXPECT_EQ((a->*tile.get)(), 0) << tile.mode;
        EXPECT_EQ((b->*tile.get)(), 0) << tile.mode;
        EXPECT_EQ(selectionSize(), 0u) << tile.mode;
        EXPECT_EQ(game()->getBuildingAdjustment(), 200) << tile.mode;
    }
    // Selecting takes no coins, so after five rounds of select and cancel the balance is exactly
    // what it was.
    EXPECT_DOUBLE_EQ(game()->getMoney(), 1000000);
}

TEST_F(PlacementTest, CancelOfABuildingClearsItsPreview)
{
    for (int mode : {201, 500}) {
        Terrain* cell = cellAt(20, 20);
        startBuilding(cell, kBank);
        // Has to come after startBuilding, which sets the mode to 201 itself.
        game()->setBuildingAdjustment(mode);
        pressNo();
        EXPECT_EQ(cell->getExpectedType(), 0) << mode;
        EXPECT_EQ(cell->getType(), 0) << mode;
        EXPECT_EQ(game()->getBuildingAdjustment(), 200) << mode;
    }
}

TEST_F(PlacementTest, TheBackKeyIsTheBannersNo)
{
    Terrain* cell = cellAt(20, 20);
    startBuilding(cell, kBank);
    EXPECT_TRUE(backKey());
    // pressNo steps the loop on its own; a key press needs this explicit step before its effect is
    // checked.
    step();
    EXPECT_EQ(cell->getExpectedType(), 0);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
    EXPECT_EQ(banner(), nullptr);
}

// ---- construction reminders ----------------------------------------------------------

std::vector<std::string> paramsOf(const std::vector<platform::Host::Message>& messages)
{
    // Keeps the order of the messages, so index 0 is the first one sent.
    std::vector<std::string> params;
    for (const auto& message : messages) {
        params.push_back(message.paramsJson);
    }
    return params;
}

TEST_F(PlacementTest, ARemindedConstructionIsCancelledOnlyByItsOwnPlacement)
{
    // A value of 1 under this key lets the reminder be sent, and the -1 in the next test
    // suppresses it.
    game()->getMiscSaveDictionary()->setObject(engine::Integer::create(1), "constructionCompleteNotification");
    setCoins(100000);
    game()->setBux(100);
    startBuilding(cellAt(20, 20), kBank);
    pressYes();
    ASSERT_EQ(host.messagesNamed("setNotification").size(), 1u);
    EXPECT_NE(paramsOf(host.messagesNamed("setNotification"))[0].find("is complete"), std::string::npos);

    // A second bank, declined: the first one's reminder stays.
    startBuilding(cellAt(22, 20), kBank);
    pressNo();
    // Both buildings are banks, so a cancel that looked up the reminder by type alone would
    // wrongly remove the first one's.
    EXPECT_TRUE(host.messagesNamed("removeNotification").empty());
}

TEST_F(PlacementTest, NoReminderWhenTheyAreSwitchedOff)
{
    game()->getMiscSaveDictionary()->setObject(engine::Integer::create(-1), "constructionCompleteNotification");
    setCoins(100000);
    startBuilding(cellAt(20, 20), kBank);
    pressYes();
    EXPECT_TRUE(host.messagesNamed("setNotification").empty());
}

// ---- moves ----------------------------------------------------------------------------

TEST_F(PlacementTest, AMovedBuildingStandsOnTheTargetAndCostsNothing)
{
    setCoins(500);
    Terrain* origin = builtAt(20, 20, building::TOWN_HALL);
    origin->AddBuilding();
    // Creates the four target cells, (22, 20) to (23, 21), before the move starts.
    for (float x : {22.0f, 23.0f}) {
        for (float y : {20.0f, 21.0f}) {
            cellAt(x, y);
        }
    }
    Terrain* target = cellAt(22, 20);
    // A move needs both ends: the cell being left goes into the location to move, and the current
    // location holds where the preview stands.
    game()->setLocationToMove(origin->getLocation());
    target->setExpectedType(building::TOWN_HALL);
    game()->setLocation(target->getLocation());
    game()->setBuildingAdjustment(500);
    city->AddBuildingConfirmation(0);
    pressYes();
    Terrain* moved = game()->ReturnTerrainWithLocation(engine::Point(22, 20));
    // The Terrain object itself changes place, so a pointer kept from before the move follows the
    // building, not the grid position. Look cells up by location again after a move; (20, 20) now
    // yields an empty cell.
    EXPECT_EQ(moved, origin);
    EXPECT_EQ(moved->getType(), building::TOWN_HALL);
    EXPECT_EQ(moved->getExpectedType(), 0);
    Terrain* left = game()->ReturnTerrainWithLocation(engine::Point(20, 20));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getType(), 0);
    EXPECT_EQ(game()->getTownHallPosition(), engine::Point(22, 20));
    EXPECT_DOUBLE_EQ(game()->getMoney(), 500);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

TEST_F(PlacementTest, AMovedRoadTileLeavesItsOldCell)
{
    setCoins(500);
    Terrain* origin = cellAt(20, 20);
    origin->setStatus(2);
    origin->AddRoadWithReplacement(false, false);
    ASSERT_EQ(origin->getRoad(), 1);
    Terrain* target = cellAt(22, 20);
    game()->setLocationToMove(origin->getLocation());
    origin->setExpectedRoad(1);
    game()->setLocation(origin->getLocation());
    game()->setBuildingAdjustment(503);
    city->handleTerrainTap(target);
    pressYes();
    // Road tiles move differently from buildings: both Terrain objects stay where they are and
    // only the road value passes from one to the other.
    EXPECT_EQ(target->getRoad(), 1);
    EXPECT_EQ(target->getExpectedRoad(), 0);
    EXPECT_EQ(origin->getRoad(), 0);
    EXPECT_DOUBLE_EQ(game()->getMoney(), 500);
}

TEST_F(PlacementTest, AMoveConfirmedOnItsOwnCellKeepsWhatStandsThere)
{
    Terrain* origin = cellAt(20, 20);
    origin->setStatus(2);
    origin->AddRoadWithReplacement(false, false);
    origin->setExpectedRoad(1);
    game()->setLocationToMove(origin->getLocation());
    game()->setLocation(origin->getLocation());
    game()->setBuildingAdjustment(503);
    // No tap is made, so source and target are the same cell. A move that sets the target and then
    // clears the source would wipe the road here; the tile has to survive with only its preview
    // cleared.
    city->AddBuildingConfirmation(0);
    pressYes();
    EXPECT_EQ(origin->getRoad(), 1);
    EXPECT_EQ(origin->getExpectedRoad(), 0);
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

// ---- drags ----------------------------------------------------------------------------

TEST_F(PlacementTest, ADragNeverPlaces)
{
    setCoins(100000);
    game()->setBuildingAdjustment(202);
    Terrain* cell = cellAt(20, 20);
    // Thirty points along one axis already make a drag, whatever the direction.
    city->setTouchMoveForTesting(0, -30);
    city->handleTerrainTap(cell);
    EXPECT_EQ(cell->getExpectedRoad(), 0);
    // The axes are judged separately: 29 and 29 is about 41 points diagonally, yet still counts as
    // a tap because neither axis reaches 30.
    city->setTouchMoveForTesting(29, -29);
    city->handleTerrainTap(cell);
    EXPECT_EQ(cell->getExpectedRoad(), 1);

    game()->setScheduledFreeBuilding(kBank);
    game()->setBuildingAdjustment(200);
    city->setTouchMoveForTesting(30, 0);
    city->handleTerrainTap(cellAt(22, 20));
    // A drag must not use up the scheduled building either, so the player can scroll the map while
    // it waits.
    EXPECT_EQ(game()->getScheduledFreeBuilding(), kBank);
}

// An empty cell near the middle of the screen, made when missing, and the
// screen point of its middle.
Terrain* emptyCellOnScreen(MainGameLayer* city, engine::Point& screen)
{
    SharedData* game = SharedData::getInstance();
    GameLayer* world = city->getGameLayer();
    const engine::Point middle = world->convertToNodeSpace(engine::Point(160, 240));
    // Inverts x = 60 * (gx - gy) and y = 30 * (gx + gy). For example, the world point (120, 240)
    // gives gx = (2 + 8) / 2 = 5 and gy = (8 - 2) / 2 = 3.
    const float gx = std::round((middle.x / 60 + middle.y / 30) / 2);
    const float gy = std::round((middle.y / 30 - middle.x / 60) / 2);
    for (float dx = 0; dx < 3; ++dx) {
        for (float dy = 0; dy < 3; ++dy) {
            const engine::Point grid(gx + dx, gy + dy);
            Terrain* cell = game->ReturnTerrainWithLocation(grid);
            if (!cell) {
                cell = game->CreateTerrain(grid, world);
            }
            if (cell->getType() != 0 || cell->getRoad() != 0 || cell->getTree() != 0 || cell->getLandscape() != 0 ||
                cell->getRiver() != 0) {
                continue;
            }
            // Written for each candidate, including ones then rejected, so the caller may use the
            // point only when a cell is returned.
            screen = world->convertToWorldSpace(MainGameLayer::worldPointOfCell(grid));
            // The round trip through the screen's own hit test matters: a cell is accepted only if
            // a finger on its middle would really pick it.
            if (city->terrainAtScreenPoint(screen) == cell) {
                return cell;
            }
        }
    }
    return nullptr;
}

TEST_F(PlacementTest, AFingerOnTheMapSelectsTheCellUnderItAndADragSelectsNothing)
{
    setCoins(100000);
    game()->setBuildingAdjustment(202);
    ASSERT_NE(city->getGameLayer(), nullptr);
    engine::Point screen;
    Terrain* cell = emptyCellOnScreen(city, screen);
    ASSERT_NE(cell, nullptr);

    // Fifty points sideways is past the 30-point limit, so this counts as a drag although it
    // starts on a selectable cell.
    drag(screen.x, screen.y, screen.x + 50, screen.y);
    EXPECT_EQ(selectionSize(), 0u);
    // The drag moved the map: find the cell again.
    cell = emptyCellOnScreen(city, screen);
    ASSERT_NE(cell, nullptr);
    tap(screen.x, screen.y);
    EXPECT_EQ(cell->getExpectedRoad(), 1);
    EXPECT_EQ(selectionSize(), 1u);
    EXPECT_TRUE(yesShown());
}

// ---- land counter ---------------------------------------------------------------------

TEST_F(PlacementTest, TheLandCounterShowsABuildingOnceItIsCommitted)
{
    // Brings the label up to date first; a stale text would spoil the before and after comparison.
    city->updateTerrainCountLabel(nullptr);
    const std::string before = city->getLandUsedLabel()->getString();
    Terrain* cell = cellAt(20, 20);
    cell->setStatus(2);
    setCoins(100000);
    startBuilding(cell, kBank);
    // The preview alone must not count as used land; the number changes only with Yes.
    EXPECT_EQ(city->getLandUsedLabel()->getString(), before);
    pressYes();
    // stoi reads the leading digits and stops at the slash, so "12/" gives 12 and the expected
    // text becomes "13/". The bank adds 1 because it takes one cell.
    const int used = std::stoi(before);
    EXPECT_EQ(city->getLandUsedLabel()->getString(), std::to_string(used + 1) + "/");
}

} // namespace
