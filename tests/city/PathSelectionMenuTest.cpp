// The path pages of the landscape catalogue: roadways and waterways, and the
// ground tiles, by the buildings that stand; what each tile asks the build
// confirmation for; and the way back to the catalogue.

#include "city/LandscapeTestSupport.h"

#include "city/LandscapeCatalogue.h"

namespace {

// Each test opens a path page through the city's popup layer, reads its tiles by tag and height,
// and taps them to see what reaches the build confirmation. The tiles depend on the buildings
// recorded so far, so a test calls build before open. A popup switch or close is followed by a
// step of 0.2 seconds, and the page is looked up again after each opening instead of keeping the
// earlier pointer.
class PathSelectionMenuTest : public landscapetest::LandscapeTest {
protected:
    // Returns whatever page is found once the switch has had its 0.2 seconds. That can be null, so
    // callers assert on it before use.
    PathSelectionMenu* open(PopupId id)
    {
        city->switchPopupLayers(id, nullptr);
        step(0.2);
        return pathPage();
    }
    // Heights in child order, so one comparison checks both the stacking order and the spacing.
    // Exact float equality holds because the rows sit on whole numbers.
    static std::vector<float> ysOf(const engine::Node* menu)
    {
        std::vector<float> ys;
        for (engine::Node* child : menu->getChildren()) {
            ys.push_back(child->getPositionY());
        }
        return ys;
    }
};

TEST_F(PathSelectionMenuTest, RoadwaysAlwaysAndWaterwaysWithTheLakeHouse)
{
    PathSelectionMenu* page = open(PopupId::PathSelectionMenu);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(game()->getCurrentUIPage(), 4);
    EXPECT_EQ(tagsOf(page->getTileMenu()), (std::vector<int>{PathSelectionMenu::ROADWAYS_TAG}));
    EXPECT_EQ(labelOf(byTag(page->getTileMenu(), 3), 103), "ROADWAYS");
    city->forceClosePopupLayer();
    step(0.2);

    build(building::LAKE_HOUSE);
    page = open(PopupId::PathSelectionMenu);
    ASSERT_NE(page, nullptr);
    // The order is by row, not by tag: roadways (3) keeps the top row at 350 and waterways (2)
    // goes one row of 50 below it.
    EXPECT_EQ(tagsOf(page->getTileMenu()), (std::vector<int>{3, 2}));
    EXPECT_EQ(ysOf(page->getTileMenu()), (std::vector<float>{350, 300}));
}

// The tags are listed from the top row down, and their number also gives the expected heights.
struct GroundCase {
    std::vector<int> built;
    std::vector<int> tags;
};

TEST_F(PathSelectionMenuTest, TheGroundPageStacksTheTilesWhoseBuildingStands)
{
    // Type 124 brings two tiles, 6 and 7, while the other two buildings bring one each. A building
    // that is absent leaves no gap: the dock's tile 5 is in the top row alone and in the second
    // row under the green house's tile 4.
    const GroundCase cases[] = {
        {{}, {}},
        {{building::DOCK}, {5}},
        {{124}, {6, 7}},
        {{building::GREEN_HOUSE, building::DOCK}, {4, 5}},
        {{building::GREEN_HOUSE, building::DOCK, 124}, {4, 5, 6, 7}},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.tags.size());
        // The cases share one game, so without this the dock of the second case would still add
        // tile 5 to the third.
        game()->getBuiltDict()->removeAllObjects();
        for (int type : c.built) {
            build(type);
        }
        PathSelectionMenu* page = open(PopupId::PathSelectionTerrain);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(tagsOf(page->getTileMenu()), c.tags);
        std::vector<float> rows;
        for (std::size_t k = 0; k < c.tags.size(); ++k) {
            // Four tiles give 350, 300, 250 and 200; no tiles give an empty list.
            rows.push_back(350 - 50 * static_cast<float>(k));
        }
        EXPECT_EQ(ysOf(page->getTileMenu()), rows);
        city->forceClosePopupLayer();
        step(0.2);
    }
}

// The tag is what is tapped, the code is what the page keeps as its selection, and the item id and
// kind are what the confirmation receives.
struct TileCase {
    int tag;
    int code;
    int itemId;
    int kind;
};

TEST_F(PathSelectionMenuTest, EachTileAsksTheConfirmationForItsKind)
{
    build(building::LAKE_HOUSE);
    build(building::GREEN_HOUSE);
    build(building::DOCK);
    build(124);
    // Both snow tiles ask for the same kind, so only the item ids 1 and 2 tell them apart. The
    // other tiles pass -1 as the item id.
    const TileCase cases[] = {
        {2, 4, -1, LandscapeCatalogue::KIND_RIVER}, {3, 7, -1, LandscapeCatalogue::KIND_ROAD},
        {4, 9, -1, LandscapeCatalogue::KIND_GRASS}, {5, 10, -1, LandscapeCatalogue::KIND_WATER},
        {6, 11, 1, LandscapeCatalogue::KIND_SNOW},  {7, 12, 2, LandscapeCatalogue::KIND_SNOW},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.tag);
        // Tags 2 and 3 are on the path page, 4 to 7 on the ground page.
        PathSelectionMenu* page = open(c.tag <= 3 ? PopupId::PathSelectionMenu : PopupId::PathSelectionTerrain);
        ASSERT_NE(page, nullptr);
        choose(byTag(page->getTileMenu(), c.tag));
        EXPECT_EQ(page->getTileSelection(), c.code);
        BuildConfirmation* confirm = confirmation();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->getItemType(), c.itemId);
        EXPECT_EQ(confirm->getItemKind(), c.kind);
        // The page is hidden, not destroyed, while the confirmation is up, which is why its
        // selection can still be read after the tap.
        EXPECT_FALSE(page->isVisible());
        city->forceClosePopupLayer();
        step(0.2);
    }
}

TEST_F(PathSelectionMenuTest, TagsOutsideTheButtonsDoNothing)
{
    // The valid tags run from 2 to 7, so 1 and 8 test both edges. Code 0 stands for no tile.
    for (int tag : {-1, 0, 1, 8, 100}) {
        EXPECT_EQ(PathSelectionMenu::tileCodeForTag(tag), 0);
    }
    PathSelectionMenu* page = open(PopupId::PathSelectionMenu);
    ASSERT_NE(page, nullptr);
    // This item belongs to no menu and is handed straight to the handler, so the handler itself
    // has to turn down the unknown tag.
    engine::MenuItem* stray = engine::MenuItem::create();
    stray->setTag(9);
    page->chooseTerrain(stray);
    EXPECT_EQ(page->getTileSelection(), 0);
    EXPECT_EQ(confirmation(), nullptr);
}

TEST_F(PathSelectionMenuTest, PathInTheCatalogueOpensTheRoadwaysAndBackReturnsToItsTop)
{
    build(building::CONSTRUCTION_YARD);
    build(building::NURSERY);
    LandScapeSelectionMenu* menu = openCatalogue();
    ASSERT_NE(menu, nullptr);
    choose(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::PATH_TAG));
    step(0.2);
    PathSelectionMenu* page = pathPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(game()->getCurrentUIPage(), 4);

    EXPECT_TRUE(backKey());
    step(0.2);
    // Looked up afresh, since menu points to the catalogue that was open before the path page took
    // its place.
    LandScapeSelectionMenu* again = catalogue();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getCurrentState(), LandScapeSelectionMenu::TOP);
    EXPECT_EQ(game()->getCurrentUIPage(), 3);
    EXPECT_EQ(tagsOf(again->getCategoryMenu()), (std::vector<int>{1, 3}));
}

} // namespace
