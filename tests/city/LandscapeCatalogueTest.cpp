// What the landscape catalogue lists and what its items cost, read from the
// landscape table; and the build confirmation's offer and its check order.

#include "city/LandscapeTestSupport.h"

#include "city/BuildOffer.h"
#include "city/ExpandTerrainPlist.h"
#include "city/LandscapeCatalogue.h"
#include "engine/base/Integer.h"

namespace {

using landscapetest::piece;
using landscapetest::record;
using Row = LandscapeCatalogue::Row;

// Keeps the order of the rows, so the comparisons below check the order as well as the content.
std::vector<int> idsOf(const std::vector<Row>& rows)
{
    std::vector<int> ids;
    for (const Row& row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

// Decor keys 1 to 7 (5 missing) with spirit classes and prices, and the
// numbered ranges with gaps.
engine::Dictionary* decorTable()
{
    engine::Dictionary* decor = engine::Dictionary::create();
    decor->setObject(piece(1, "Bench", 1, 300, 0), "1");
    // No coins but a Zenium price, which is enough to count as for sale. Only a piece with
    // neither, such as key 3, is free.
    decor->setObject(piece(2, "Well", 2, 0, 2), "2");
    decor->setObject(piece(3, "Free Stone", 1, 0, 0), "3");
    decor->setObject(piece(4, "Spire", 5, 90000, 0), "4");
    decor->setObject(piece(6, "Plaza", 3, 50000, 0), "6");
    decor->setObject(piece(7, "Statue", 4, 0, 10), "7");
    decor->setObject(piece(200, "Edge A", 1, 0, 0), "200");
    decor->setObject(piece(201, "Edge B", 1, 2000, 0), "201");
    // Key 202 is missing, so a range read upwards from 200 ends at 201 and never reaches this
    // piece.
    decor->setObject(piece(203, "Edge D", 1, 2000, 0), "203");
    decor->setObject(piece(250, "Taper", 1, 2000, 0), "250");
    decor->setObject(piece(300, "Buoy", 2, 3000, 0), "300");
    decor->setObject(piece(301, "Reef", 2, 3000, 0), "301");
    decor->setObject(piece(500, "Snowman", 2, 3000, 0), "500");
    decor->setObject(piece(520, "Ice Edge", 1, 3000, 0), "520");
    decor->setObject(piece(530, "Ice Taper", 1, 3000, 0), "530");
    decor->setObject(piece(531, "Ice Taper 2", 1, 3000, 0), "531");
    engine::Dictionary* table = engine::Dictionary::create();
    table->setObject(decor, "Decor");
    return table;
}

// A menu state and the ids its list must hold, in order.
struct DecorCase {
    int state;
    std::vector<int> ids;
};

// Runs once per case. It has no game behind it: the lists are read from the table passed in.
class DecorListTest : public ::testing::TestWithParam<DecorCase> {};

TEST_P(DecorListTest, ListsThePiecesOfItsState)
{
    engine::Dictionary* table = decorTable();
    EXPECT_EQ(idsOf(LandscapeCatalogue::decorPieces(table, GetParam().state)), GetParam().ids);
    // Frees the table and its pieces, so this has to come after the last use of them.
    engine::AutoreleasePool::current().drain();
}

// Spirit classes skip missing keys and free pieces; ranges stop at a gap
// and list free pieces.
INSTANTIATE_TEST_SUITE_P(States, DecorListTest,
                         ::testing::Values(DecorCase{LandscapeCatalogue::BASIC, {1}},
                                           DecorCase{LandscapeCatalogue::INSPIRING, {2}},
                                           DecorCase{LandscapeCatalogue::SPECTACULAR, {6}},
                                           DecorCase{LandscapeCatalogue::MAGNIFICENT, {4, 7}},
                                           DecorCase{LandscapeCatalogue::FLAT_EDGES, {200, 201}},
                                           DecorCase{LandscapeCatalogue::TAPERED, {250}},
                                           DecorCase{LandscapeCatalogue::OFFSHORE, {300, 301}},
                                           DecorCase{LandscapeCatalogue::SNOW_DECOR, {500}},
                                           DecorCase{LandscapeCatalogue::SNOW_FLAT_EDGES, {520}},
                                           DecorCase{LandscapeCatalogue::SNOW_TAPERED, {530, 531}},
                                           DecorCase{0, {}}, DecorCase{1, {}}, DecorCase{15, {}}));

TEST(LandscapeCatalogueRules, ARangeStopsAtItsLastKeyEvenWithoutAGap)
{
    engine::Dictionary* decor = engine::Dictionary::create();
    // Keys 290 to 299 lie below the start of the offshore range and must not be listed. 300 to 305
    // remain, which makes six.
    for (int key = 290; key <= 305; ++key) {
        decor->setObject(piece(key, "Shore " + std::to_string(key), 1, 10, 0), std::to_string(key));
    }
    engine::Dictionary* table = engine::Dictionary::create();
    table->setObject(decor, "Decor");
    // The offshore list starts at 300 of its own; the taper list reads on
    // from 250 only while there are keys, here none.
    EXPECT_EQ(LandscapeCatalogue::decorPieces(table, LandscapeCatalogue::OFFSHORE).size(), 6u);
    // The taper range looks for 250 first and ends there, so it does not run on to the keys from
    // 290.
    EXPECT_TRUE(LandscapeCatalogue::decorPieces(table, LandscapeCatalogue::TAPERED).empty());
    engine::AutoreleasePool::current().drain();
}

TEST(LandscapeCatalogueRules, TreesAboveOneHundredAreNotSold)
{
    engine::Dictionary* trees = engine::Dictionary::create();
    trees->setObject(record({{"ID", "5"}, {"Display Name", "Oak"}}), "5");
    trees->setObject(record({{"ID", "101"}, {"Display Name", "Glass Oak"}}), "101");
    // 100 is the last id still sold. It is added after 101 to show that an unsold tree does not
    // end the list for those behind it.
    trees->setObject(record({{"ID", "100"}, {"Display Name", "Palm"}}), "100");
    engine::Dictionary* table = engine::Dictionary::create();
    table->setObject(trees, "Tree");
    EXPECT_EQ(LandscapeCatalogue::trees(table), (std::vector<Row>{{5, "Oak"}, {100, "Palm"}}));
    engine::AutoreleasePool::current().drain();
}

TEST(LandscapeCatalogueRules, ATableWithoutItsGroupsListsNothing)
{
    // A missing table is answered with an empty list.
    EXPECT_TRUE(LandscapeCatalogue::trees(nullptr).empty());
    engine::Dictionary* table = engine::Dictionary::create();
    // The key exists but holds a string. The group has to be checked for its type, as reading it
    // as a dictionary would go wrong.
    table->setObject(engine::String::create("not a group"), "Decor");
    EXPECT_TRUE(LandscapeCatalogue::decorPieces(table, LandscapeCatalogue::BASIC).empty());
    EXPECT_FALSE(LandscapeCatalogue::item(table, LandscapeCatalogue::KIND_DECOR, 1).has_value());
    EXPECT_FALSE(LandscapeCatalogue::item(nullptr, LandscapeCatalogue::KIND_ROAD, -1).has_value());
    engine::AutoreleasePool::current().drain();
}

TEST(LandscapeCatalogueRules, SortingByNameKeepsEveryRowOnce)
{
    std::vector<Row> rows{{3, "Well"}, {1, "Bench"}, {2, "Well"}, {4, "Arch"}};
    LandscapeCatalogue::sortByName(rows);
    // Rows with the same name keep the order they came in: 3 stays ahead of 2, although its id is
    // higher.
    EXPECT_EQ(rows, (std::vector<Row>{{4, "Arch"}, {1, "Bench"}, {3, "Well"}, {2, "Well"}}));
}

// The items of the real table, one per kind.
class LandscapeItemTest : public gftest::FreshGameTest {};

// An item of the real table with its expected picture and price. In each case one of the two
// prices is zero.
struct ItemCase {
    int kind;
    int id;
    const char* picture;
    double coins;
    int zenium;
};

TEST_F(LandscapeItemTest, EveryKindHasItsPictureAndPrice)
{
    // River, road, grass and water have one item each and are asked for with -1. Trees, decor and
    // snow need a real id.
    const ItemCase cases[] = {
        {LandscapeCatalogue::KIND_TREE, 1, "Tree1_summer.png", 500, 0},
        {LandscapeCatalogue::KIND_TREE, 13, "Tree13_summer.png", 0, 2},
        {LandscapeCatalogue::KIND_DECOR, 1, "ParkBench.png", 300, 0},
        {LandscapeCatalogue::KIND_DECOR, 200, "SandyEdge.png", 2000, 0},
        {LandscapeCatalogue::KIND_RIVER, -1, "IslandPlain.png", 1000, 0},
        {LandscapeCatalogue::KIND_ROAD, -1, "IslandPlainR.png", 1000, 0},
        {LandscapeCatalogue::KIND_GRASS, -1, "GrassTerrain.png", 10000, 0},
        {LandscapeCatalogue::KIND_WATER, -1, "WaterTerrain.png", 10000, 0},
        {LandscapeCatalogue::KIND_SNOW, 1, "snow_tile_1.png", 10000, 0},
        {LandscapeCatalogue::KIND_SNOW, 2, "snow_tile_2.png", 10000, 0},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.id));
        auto item = LandscapeCatalogue::item(state->getLandScapeDictionary(), c.kind, c.id);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->picture, c.picture);
        EXPECT_EQ(item->coins, c.coins);
        EXPECT_EQ(item->zenium, c.zenium);
        EXPECT_FALSE(item->name.empty());
        EXPECT_FALSE(item->description.empty());
    }
    auto decor = LandscapeCatalogue::item(state->getLandScapeDictionary(), LandscapeCatalogue::KIND_DECOR, 13);
    ASSERT_TRUE(decor.has_value());
    // Decor also carries its spirit class, the number that sorts pieces into the class lists.
    EXPECT_EQ(decor->spirit, 2);
}

TEST_F(LandscapeItemTest, AnIdTheTableDoesNotHoldHasNoPrice)
{
    // Both ways to miss are here: known kinds with an id they do not have, and the numbers 0 and
    // 7, which give no item even with id 1. Decor and snow do not accept the -1 that the
    // single-item kinds use.
    const std::pair<int, int> missing[] = {
        {LandscapeCatalogue::KIND_TREE, 999}, {LandscapeCatalogue::KIND_DECOR, 999},
        {LandscapeCatalogue::KIND_DECOR, -1}, {LandscapeCatalogue::KIND_SNOW, 3},
        {LandscapeCatalogue::KIND_SNOW, -1},  {0, 1},
        {7, 1},
    };
    for (const auto& [kind, id] : missing) {
        SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(id));
        EXPECT_FALSE(LandscapeCatalogue::item(state->getLandScapeDictionary(), kind, id).has_value());
        // The offer has to refuse as well, so that no confirmation can be built on an item without
        // a price.
        EXPECT_FALSE(BuildOffer::make(kind, id).has_value());
    }
    // Buildings are priced by the building table, not the landscape table.
    EXPECT_FALSE(LandscapeCatalogue::item(state->getLandScapeDictionary(), LandscapeCatalogue::KIND_BUILDING, 1));
    EXPECT_FALSE(BuildOffer::make(LandscapeCatalogue::KIND_BUILDING, 4242).has_value());
}

TEST_F(LandscapeItemTest, ASecondWorkplaceCostsZeniumAndASecondHomeCoins)
{
    // None stands yet, so the first one has its coin price.
    auto first = BuildOffer::make(LandscapeCatalogue::KIND_BUILDING, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->coins, 28000);
    EXPECT_EQ(first->zenium, 0);
    EXPECT_EQ(first->picture, "Genome Spire.png");

    // Records one standing building of each type, under its type number. Offers read this count
    // when they are made, so it has to be set before the next make().
    state->getNumBuildingDict()->setObject(engine::Integer::create(1), "1");
    state->getNumBuildingDict()->setObject(engine::Integer::create(1), "1001");
    auto second = BuildOffer::make(LandscapeCatalogue::KIND_BUILDING, 1);
    ASSERT_TRUE(second.has_value());
    // The price changes currency altogether: 28000 coins for the first, 20 Zenium and no coins for
    // the second.
    EXPECT_EQ(second->coins, 0);
    EXPECT_EQ(second->zenium, 20);
    auto home = BuildOffer::make(LandscapeCatalogue::KIND_BUILDING, 1001);
    ASSERT_TRUE(home.has_value());
    // Type 1001 also has one standing, yet its next one is still paid in coins.
    EXPECT_EQ(home->coins, 5000);
    EXPECT_EQ(home->zenium, 0);
}

// Coins are checked before Zenium, Zenium before land; land only for
// buildings, trees and decor.
struct ShortfallCase {
    const char* what;
    int kind;
    int type;
    bool coinsShort;
    bool zeniumShort;
    bool landShort;
    int expected;
};

TEST_F(LandscapeItemTest, TheChecksRunCoinsThenZeniumThenLand)
{
    // The first three cases take away one shortage at a time, so each code appears only when the
    // checks before it pass. The road and water cases are short of land and still give 0.
    const ShortfallCase cases[] = {
        {"all short", LandscapeCatalogue::KIND_TREE, 13, true, true, true, 3333},
        {"zenium and land", LandscapeCatalogue::KIND_TREE, 13, false, true, true, 3334},
        {"land", LandscapeCatalogue::KIND_TREE, 13, false, false, true, 3335},
        {"nothing", LandscapeCatalogue::KIND_TREE, 13, false, false, false, 0},
        {"decor land", LandscapeCatalogue::KIND_DECOR, 1, false, false, true, 3335},
        {"building coins and land", LandscapeCatalogue::KIND_BUILDING, 1, true, false, true, 3333},
        {"building land", LandscapeCatalogue::KIND_BUILDING, 1, false, false, true, 3335},
        {"road needs no land", LandscapeCatalogue::KIND_ROAD, -1, false, false, true, 0},
        {"water needs no land", LandscapeCatalogue::KIND_WATER, -1, false, false, true, 0},
        {"road coins", LandscapeCatalogue::KIND_ROAD, -1, true, false, true, 3333},
    };
    for (const ShortfallCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spends money and land, so it gets a new game. The state pointer is fetched
        // again afterwards, since the old one belongs to the game before.
        gftest::startFreshGame(fixtureFolder());
        state = SharedData::getInstance();
        auto offer = BuildOffer::make(c.kind, c.type);
        ASSERT_TRUE(offer.has_value());
        // Prices of their own, so that both currencies can fall short.
        offer->coins = 1000;
        offer->zenium = 2;
        // Adding the full price first makes sure the balance is not below it, so the amounts spent
        // next cannot be negative.
        state->gainMoney(1000, false);
        state->gainBux(2, false);
        // Leaves exactly 999 or 1000 coins against a price of 1000: one coin too few is short, the
        // exact sum is enough. The next line does the same with 1 or 2 Zenium against 2.
        state->spendMoney(state->getMoney() - (c.coinsShort ? 999 : 1000));
        state->spendBux(state->getBux() - (c.zeniumShort ? 1 : 2));
        ExpandTerrainPlist* land = state->getExpandTerrainPlist();
        // Land counts as short once the land in use reaches the allowed number, not only when it
        // goes beyond it.
        land->setTotalLandUse(c.landShort ? land->getMaxNumberOfTerrainAllowed() : 0);
        EXPECT_EQ(offer->shortfall(), c.expected);
    }
}

} // namespace
