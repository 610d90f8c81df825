// The build confirmation: what it shows of each kind of item, the order of
// its checks (coins, then Zenium, then land), the placement it starts, and
// going back to the page that opened it.

#include "city/LandscapeTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/LandscapeCatalogue.h"
#include "engine/base/Integer.h"
#include "engine/render/Sprite.h"
#include "ui/DropdownUI.h"
#include "state/Utilities.h"

namespace {

using landscapetest::piece;

class BuildConfirmationTest : public landscapetest::LandscapeTest {
protected:
    // A tree of our own that costs both coins and Zenium.
    static constexpr int kDearTree = 50;

    void SetUp() override
    {
        // The base fixture goes first, since the lines below already read the landscape dictionary
        // through game().
        LandscapeTest::SetUp();
        engine::Dictionary* table = engine::Dictionary::createWithDictionary(game()->getLandScapeDictionary());
        // The tree goes into a new dictionary made from the current "Tree" table, which then
        // replaces the old entry in an equally new outer table. The other trees stay available, so
        // type 1 at 500 coins can still be opened.
        engine::Dictionary* trees =
            engine::Dictionary::createWithDictionary(static_cast<engine::Dictionary*>(table->objectForKey("Tree")));
        // The price is 1000 coins and 2 Zenium, and the check cases sit right around it: 999 coins
        // or 1 Zenium is one too few. The key is the type number as text, here "50".
        trees->setObject(piece(kDearTree, "Dear Tree", 0, 1000, 2), std::to_string(kDearTree));
        table->setObject(trees, "Tree");
        game()->setLandScapeDictionary(table);
    }

    // Returns null when the page can't be created, so callers assert on the result before using
    // it. The page is stored under kSecondLevelTag, the tag the tests later use to take it down,
    // and the city holds it from then on. The pointer is good only while the page stays a child or
    // is retained.
    BuildConfirmation* open(int type, int kind)
    {
        BuildConfirmation* page = BuildConfirmation::createPopup(4, true, city, type, kind);
        if (page) {
            city->addChild(page, 6, MainGameLayer::kSecondLevelTag);
            step();
        }
        return page;
    }
    // The page's label with exactly this text, or null.
    static PixelatedLabel* label(const engine::Node* page, const std::string& text)
    {
        // Looks at direct children only and compares the whole text, so a label nested deeper or
        // one with an extra character is not found. The cast skips children that aren't labels.
        for (engine::Node* child : page->getChildren()) {
            auto* found = dynamic_cast<PixelatedLabel*>(child);
            if (found && found->getString() == text) {
                return found;
            }
        }
        return nullptr;
    }
    // Measuring from the page's centre keeps expected values such as (0, -110) independent of
    // where the page stands. It suits direct children of the page, whose positions are in the
    // page's own coordinates.
    static engine::Point offsetOf(const BuildConfirmation* page, const engine::Node* node)
    {
        return node->getPosition() - page->getCenter();
    }
    // Sets the land in use equal to the allowed maximum, leaving none free whatever that maximum
    // is.
    void useUpLand()
    {
        ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
        land->setTotalLandUse(land->getMaxNumberOfTerrainAllowed());
    }
};

// One row of funds and land against the banner it must raise. Rows with several shortages prove
// the order: with 999 coins, 1 Zenium and no land, only the coins banner may appear.
struct CheckCase {
    const char* what;
    double coins;
    int zenium;
    bool landShort;
    int banner; // 0: placement starts
};

TEST_F(BuildConfirmationTest, BuildChecksCoinsThenZeniumThenLand)
{
    const CheckCase cases[] = {
        {"everything short", 999, 1, true, MainGameLayer::kNotEnoughCoins},
        {"coins short", 999, 2, false, MainGameLayer::kNotEnoughCoins},
        {"zenium and land short", 1000, 1, true, MainGameLayer::kNotEnoughZenium},
        {"land short", 1000, 2, true, MainGameLayer::kNotEnoughLand},
        {"nothing short", 1000, 2, false, 0},
    };
    float column = 0;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        column += 1;
        // A banner left from the previous case would still be found by its tag and make this case
        // pass or fail wrongly.
        for (int code : {3333, 3334, 3335}) {
            city->removeChildByTag(code);
        }
        setCoins(c.coins);
        setZenium(c.zenium);
        ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
        land->setTotalLandUse(c.landShort ? land->getMaxNumberOfTerrainAllowed() : 0);
        // The column runs from 61 to 65, one new cell per case, so an expected tree set on one
        // cell can't be mistaken for the result of another case.
        Terrain* cell = selectedCell({60 + column, 63});
        game()->getRoadShadowArray()->removeAllObjects();
        // Read before the page opens, to show further down that a refused build leaves the mode as
        // it was.
        const int mode = game()->getBuildingAdjustment();

        BuildConfirmation* page = open(kDearTree, LandscapeCatalogue::KIND_TREE);
        ASSERT_NE(page, nullptr);
        page->buildStructure(nullptr);
        step();
        for (int code : {3333, 3334, 3335}) {
            // Compares two truth values, so the expected banner must be up and the other two must
            // be absent. With banner 0 no code matches and all three must be absent.
            EXPECT_EQ(city->getChildByTag(code) != nullptr, code == c.banner) << code;
        }
        // Nothing is charged at this step either way.
        EXPECT_EQ(game()->getMoney(), c.coins);
        EXPECT_EQ(game()->getBux(), c.zenium);
        // A refused page stays open and has to be removed by hand here, while a successful build
        // has already closed its own.
        if (c.banner) {
            EXPECT_EQ(confirmation(), page);
            EXPECT_EQ(game()->getBuildingAdjustment(), mode);
            EXPECT_EQ(cell->getExpectedTree(), 0);
            city->removeChildByTag(MainGameLayer::kSecondLevelTag);
        } else {
            EXPECT_EQ(confirmation(), nullptr);
            EXPECT_EQ(game()->getBuildingAdjustment(), BuildConfirmation::TREE_MODE);
            EXPECT_EQ(cell->getExpectedTree(), kDearTree);
        }
        step();
    }
}

// The type is -1 for the four kinds opened without one. Snow passes 2, which must come back both
// as the cell's expected snow and as the game's snow tile type.
struct PlacementCase {
    int kind;
    int type;
    int mode;
};

// With all land used up these five kinds still start placing, whereas trees and decor are refused
// in the same state. No coins are set, so the fixture's starting balance has to cover each price.
TEST_F(BuildConfirmationTest, PathTilesNeedNoLandAndStartTheirPlacement)
{
    useUpLand();
    const PlacementCase cases[] = {
        {LandscapeCatalogue::KIND_ROAD, -1, 202},  {LandscapeCatalogue::KIND_RIVER, -1, 204},
        {LandscapeCatalogue::KIND_GRASS, -1, 206}, {LandscapeCatalogue::KIND_WATER, -1, 207},
        {LandscapeCatalogue::KIND_SNOW, 2, 208},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Emptied for each case so that the count of 1 below belongs to this placement alone.
        game()->getRoadShadowArray()->removeAllObjects();
        // The kind's number less 940 serves as the column, so kinds with different numbers select
        // different cells.
        Terrain* cell = selectedCell({static_cast<float>(c.kind - 940), 62});
        BuildConfirmation* page = open(c.type, c.kind);
        ASSERT_NE(page, nullptr);
        page->buildStructure(nullptr);
        step();
        EXPECT_EQ(city->getChildByTag(MainGameLayer::kNotEnoughLand), nullptr);
        EXPECT_EQ(confirmation(), nullptr);
        EXPECT_EQ(game()->getBuildingAdjustment(), c.mode);
        // Asserted rather than expected, because the next line reads element 0.
        ASSERT_EQ(game()->getRoadShadowArray()->count(), 1u);
        EXPECT_EQ(game()->getRoadShadowArray()->objectAtIndex(0), cell);
        // Only the value belonging to the placed kind may change. For a road or river all three
        // stay 0.
        EXPECT_EQ(cell->getExpectedGrass(), c.kind == LandscapeCatalogue::KIND_GRASS ? 1 : 0);
        EXPECT_EQ(cell->getExpectedWater(), c.kind == LandscapeCatalogue::KIND_WATER ? 1 : 0);
        EXPECT_EQ(cell->getExpectedSnow(), c.kind == LandscapeCatalogue::KIND_SNOW ? 2 : 0);
    }
    // Snow is the last case, so its type 2 is still set after the loop.
    EXPECT_EQ(game()->getSnowTileType(), 2);
}

// A descendant of a node by tag, or null.
engine::Node* findTagged(engine::Node* node, int tag)
{
    // Searches depth first: a child is tested, then everything under it, before the next sibling.
    // The starting node itself is not tested, and a branch without a match just lets the loop go
    // on.
    for (engine::Node* child : node->getChildren()) {
        if (child->getTag() == tag) {
            return child;
        }
        if (engine::Node* found = findTagged(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(BuildConfirmationTest, PlacementPutsUpTheBannerWithYesOnlyForAFreeCell)
{
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        // The lookup by tag below would otherwise return the banner of the first pass.
        city->removeChildByTag(MainGameLayer::kQuestionTag);
        step();
        // The free and the blocked pass use separate cells, so the type set on column 69 never
        // touches column 68.
        Terrain* cell = selectedCell({blocked ? 69.0f : 68.0f, 64});
        cell->setStatus(1);
        if (blocked) {
            cell->setType(1001);
        }
        BuildConfirmation* page = open(1, LandscapeCatalogue::KIND_TREE);
        ASSERT_NE(page, nullptr);
        page->buildStructure(nullptr);
        step();
        auto* banner = dynamic_cast<DropdownUI*>(city->getChildByTag(MainGameLayer::kQuestionTag));
        ASSERT_NE(banner, nullptr);
        engine::Node* yes = findTagged(banner, DropdownUI::kYesTag);
        ASSERT_NE(yes, nullptr);
        // The yes button exists in both cases and is merely hidden for an occupied cell, which is
        // why the test checks its visibility and not its presence.
        EXPECT_EQ(yes->isVisible(), !blocked);
    }
}

// Land is the last of the three checks, so reaching its banner also shows that the coins and
// Zenium for type 1 were sufficient.
TEST_F(BuildConfirmationTest, TreesAndDecorNeedOneFreeLand)
{
    useUpLand();
    selectedCell();
    for (int kind : {LandscapeCatalogue::KIND_TREE, LandscapeCatalogue::KIND_DECOR}) {
        SCOPED_TRACE(kind);
        // Cleared so that decor has to raise its own banner and can't pass on the one left by the
        // tree.
        city->removeChildByTag(MainGameLayer::kNotEnoughLand);
        BuildConfirmation* page = open(1, kind);
        ASSERT_NE(page, nullptr);
        page->buildStructure(nullptr);
        step();
        EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughLand), nullptr);
        EXPECT_EQ(confirmation(), page);
        city->removeChildByTag(MainGameLayer::kSecondLevelTag);
    }
}

TEST_F(BuildConfirmationTest, WithoutASelectedCellNothingIsPlaced)
{
    // No cell is added at this location. A road is used because it needs no free land, so the
    // refusal can't come from the land check.
    game()->setLocation({99, 99});
    const int mode = game()->getBuildingAdjustment();
    BuildConfirmation* page = open(-1, LandscapeCatalogue::KIND_ROAD);
    ASSERT_NE(page, nullptr);
    page->buildStructure(nullptr);
    step();
    EXPECT_EQ(game()->getBuildingAdjustment(), mode);
    EXPECT_EQ(game()->getRoadShadowArray()->count(), 0u);
    EXPECT_EQ(confirmation(), page);
}

struct PriceCase {
    const char* what;
    int kind;
    int type;
    std::string first;  // at (0, -110)
    std::string second; // at (0, -95); empty for none
};

TEST_F(BuildConfirmationTest, PricesShowCoinsFirstAndZeniumBelowOrAlone)
{
    // Counts one building of type 1 as already standing. That makes the type 1 case a second
    // workplace, priced at 20u, while type 2 remains a first one.
    game()->getNumBuildingDict()->setObject(engine::Integer::create(1), "1");
    const PriceCase cases[] = {
        {"coins", LandscapeCatalogue::KIND_TREE, 1, "500 COINS", ""},
        {"zenium alone", LandscapeCatalogue::KIND_TREE, 13, "2u", ""},
        {"both", LandscapeCatalogue::KIND_TREE, kDearTree, "1,000 COINS", "2u"},
        {"road", LandscapeCatalogue::KIND_ROAD, -1, "1,000 COINS", ""},
        {"grass", LandscapeCatalogue::KIND_GRASS, -1, "10,000 COINS", ""},
        {"a second workplace", LandscapeCatalogue::KIND_BUILDING, 1, "20u", ""},
        {"a first workplace", LandscapeCatalogue::KIND_BUILDING, 2, "", ""},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildConfirmation* page = open(c.type, c.kind);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getPriceLabel(), nullptr);
        // An empty first text means the wording is not checked, as for the first workplace. The
        // label must still exist, with its usual place and colour.
        if (!c.first.empty()) {
            EXPECT_EQ(page->getPriceLabel()->getString(), c.first);
        }
        EXPECT_EQ(offsetOf(page, page->getPriceLabel()), engine::Point(0, -110));
        EXPECT_EQ(page->getPriceLabel()->getColor(), engine::Color3B(236, 195, 0));
        if (c.second.empty()) {
            // With a single price there is no second label, even if that price is in Zenium: type
            // 13 shows its "2u" in the price label.
            EXPECT_EQ(page->getZeniumLabel(), nullptr);
        } else {
            ASSERT_NE(page->getZeniumLabel(), nullptr);
            EXPECT_EQ(page->getZeniumLabel()->getString(), c.second);
            EXPECT_EQ(offsetOf(page, page->getZeniumLabel()), engine::Point(0, -95));
        }
        city->removeChildByTag(MainGameLayer::kSecondLevelTag);
        step();
    }
}

struct LookCase {
    const char* what;
    int kind;
    int type;
    std::string picture;
    engine::Point pictureOffset;
    engine::Color3B tint;
};

TEST_F(BuildConfirmationTest, EachKindShowsItsPictureOnItsTint)
{
    const LookCase cases[] = {
        {"tree", LandscapeCatalogue::KIND_TREE, 1, "Tree1_summer.png", {0, 150}, {255, 213, 0}},
        {"decor", LandscapeCatalogue::KIND_DECOR, 1, "ParkBench.png", {0, 150}, {255, 77, 6}},
        {"road", LandscapeCatalogue::KIND_ROAD, -1, "IslandPlainR.png", {0, 95}, {85, 161, 245}},
        {"river", LandscapeCatalogue::KIND_RIVER, -1, "IslandPlain.png", {0, 150}, {85, 161, 245}},
        {"water", LandscapeCatalogue::KIND_WATER, -1, "WaterTerrain.png", {0, 150}, {85, 161, 245}},
        {"snow", LandscapeCatalogue::KIND_SNOW, 1, "snow_tile_1.png", {0, 150}, {85, 161, 245}},
        {"size 4 building", LandscapeCatalogue::KIND_BUILDING, 1, "Genome Spire.png", {0, 130}, {}},
        {"size 1 home", LandscapeCatalogue::KIND_BUILDING, 1001, "Pod Cottage.png", {0, 145}, {}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildConfirmation* page = open(c.type, c.kind);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getPicture(), nullptr);
        EXPECT_EQ(page->getPicture()->getPictureName(), c.picture);
        EXPECT_EQ(offsetOf(page, page->getPicture()), c.pictureOffset);
        ASSERT_NE(page->getBackground(), nullptr);
        EXPECT_EQ(page->getBackground()->getPictureName(), "TerrainBG.png");
        // The tint is compared for landscape kinds only, so the empty colours in the two building
        // rows are never used. Buildings are checked for a land cost label instead, built from
        // their size.
        if (c.kind != LandscapeCatalogue::KIND_BUILDING) {
            EXPECT_EQ(page->getBackground()->getColor(), c.tint);
            EXPECT_EQ(page->getTitleLabel()->getString(), "LANDSCAPE");
        } else {
            EXPECT_NE(label(page, "LAND COST: " + std::string(SharedData::getBuildingSizeForBuildingType(c.type))),
                      nullptr);
        }
        city->removeChildByTag(MainGameLayer::kSecondLevelTag);
        step();
    }
}

TEST_F(BuildConfirmationTest, AHomeShowsItsCapacityAndBuildTimeAndDecorItsSpirit)
{
    BuildConfirmation* home = open(1001, LandscapeCatalogue::KIND_BUILDING);
    ASSERT_NE(home, nullptr);
    EXPECT_NE(label(home, "CAPACITY: 2"), nullptr);
    // The expected time comes from the same functions the game offers, so this checks the label's
    // wording and place and keeps working if the build time changes.
    const std::string time = SharedData::ConvertTimeToString(game()->ReturnBuildingTime(1001))->getStdString();
    PixelatedLabel* buildTime = label(home, "BUILD TIME: " + time);
    ASSERT_NE(buildTime, nullptr);
    EXPECT_EQ(offsetOf(home, buildTime), engine::Point(0, -95));
    EXPECT_EQ(home->getNameLabel()->getString(), Utilities::toUpperCopy("Pod Cottage"));
    city->removeChildByTag(MainGameLayer::kSecondLevelTag);

    BuildConfirmation* workplace = open(1, LandscapeCatalogue::KIND_BUILDING);
    ASSERT_NE(workplace, nullptr);
    EXPECT_EQ(label(workplace, "CAPACITY: 6"), nullptr);
    city->removeChildByTag(MainGameLayer::kSecondLevelTag);

    BuildConfirmation* decor = open(13, LandscapeCatalogue::KIND_DECOR);
    ASSERT_NE(decor, nullptr);
    PixelatedLabel* spirit = label(decor, "GIVES 2 SPIRIT");
    ASSERT_NE(spirit, nullptr);
    EXPECT_EQ(offsetOf(decor, spirit), engine::Point(0, -90));
}

TEST_F(BuildConfirmationTest, BackShowsTheOpenerAgainOnItsPage)
{
    build(building::CONSTRUCTION_YARD);
    city->switchPopupLayers(PopupId::PathSelectionMenu, nullptr);
    // Long enough to outlast the popup switch's short guard, so that the tap on the roadways tile
    // is not dropped.
    step(0.2);
    PathSelectionMenu* roads = pathPage();
    ASSERT_NE(roads, nullptr);
    choose(byTag(roads->getTileMenu(), PathSelectionMenu::ROADWAYS_TAG));
    BuildConfirmation* page = confirmation();
    ASSERT_NE(page, nullptr);
    // The opener is only hidden while the confirmation is up. It stays the city's popup layer, so
    // the same pointer can be compared again after going back.
    EXPECT_FALSE(roads->isVisible());
    EXPECT_EQ(game()->getCurrentUIPage(), BuildConfirmation::kUIPage);
    EXPECT_TRUE(backKey());
    step();
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_TRUE(roads->isVisible());
    EXPECT_EQ(city->getPopupLayer(), roads);
    EXPECT_EQ(game()->getCurrentUIPage(), 4);

    // From a building the page goes back to the building catalogue's page.
    page = open(1, LandscapeCatalogue::KIND_BUILDING);
    ASSERT_NE(page, nullptr);
    // The page number restored depends on the kind: 2 after a building and 3 after a tree.
    page->backToPrevScreen();
    step();
    EXPECT_EQ(game()->getCurrentUIPage(), 2);
    page = open(1, LandscapeCatalogue::KIND_TREE);
    ASSERT_NE(page, nullptr);
    page->backToPrevScreen();
    step();
    EXPECT_EQ(game()->getCurrentUIPage(), 3);
}

TEST_F(BuildConfirmationTest, TheTutorialHandPointsAtBuildAndBuildPutsItAway)
{
    selectedCell();
    game()->setTutorialBOOL(true);
    game()->setTutorialCount(BuildConfirmation::kTutorialStep);
    BuildConfirmation* page = open(1001, LandscapeCatalogue::KIND_BUILDING);
    ASSERT_NE(page, nullptr);
    // The two steps straddle the four-second mark: no hand after 3.9 seconds, a hand after 4.1.
    step(3.9);
    EXPECT_EQ(page->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
    step(0.2);
    EXPECT_NE(page->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
    EXPECT_FALSE(city->getDisableTouchForTerrain());
    const double coins = game()->getMoney();
    page->buildStructure(nullptr);
    step();
    // Building in the tutorial turns terrain touches off; they were still on while the hand was
    // showing.
    EXPECT_TRUE(city->getDisableTouchForTerrain());
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_EQ(game()->getMoney(), coins);
}

TEST_F(BuildConfirmationTest, ABuildingPickedBeforeTheHandShowsStopsIt)
{
    selectedCell();
    game()->setTutorialBOOL(true);
    game()->setTutorialCount(BuildConfirmation::kTutorialStep);
    BuildConfirmation* page = open(1001, LandscapeCatalogue::KIND_BUILDING);
    ASSERT_NE(page, nullptr);
    step(1);
    // Building takes the page off the city, which could free it. The extra reference keeps it
    // alive for the two checks at the end and is given back by release().
    page->retain();
    page->buildStructure(nullptr);
    // One second before the build and four after make five, past the time at which the hand would
    // have appeared.
    step(4);
    EXPECT_EQ(page->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
    EXPECT_EQ(page->getActionByTag(BuildConfirmation::kTutorialActionTag), nullptr);
    page->release();
}

} // namespace
