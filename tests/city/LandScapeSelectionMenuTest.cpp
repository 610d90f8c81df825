// The landscape catalogue as the player meets it on the city screen: its
// categories by the buildings that stand, the tree and decor lists, a pick
// opening the build confirmation, dragging, flinging and snapping the
// lists, and going back page by page.

#include "city/LandscapeTestSupport.h"
#include "city/ItemRowSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "city/BuildMenu.h"
#include "city/LandscapeCatalogue.h"
#include "city/NoSwallowMenu.h"
#include "shell/PopupScreens.h"
#include "ui/PopupSwitchTable.h"
#include "state/Utilities.h"

#include <algorithm>

namespace {

using landscapetest::piece;

// Helpers for the tests below. The open helpers put up the building that unlocks a category, open
// the catalogue and walk to a page. They return null when the catalogue did not open, so a caller
// asserts on the result before using it.
class LandScapeSelectionMenuTest : public landscapetest::LandscapeTest {
protected:
    // A landscape table of our own in place of the real one.
    void useDecor(const std::vector<engine::Dictionary*>& pieces)
    {
        engine::Dictionary* decor = engine::Dictionary::create();
        for (engine::Dictionary* entry : pieces) {
            // Keyed by the piece's own "ID" text, so two pieces with the same ID would leave only
            // the later one in the table.
            decor->setObject(entry, LandscapeCatalogue::recordText(entry, "ID"));
        }
        // The new table starts from the game's present one and only "Decor" is replaced, so trees
        // and the other groups stay readable. Call this before opening the menu, so that its lists
        // are made from the new pieces.
        engine::Dictionary* table = engine::Dictionary::createWithDictionary(game()->getLandScapeDictionary());
        table->setObject(decor, "Decor");
        game()->setLandScapeDictionary(table);
    }
    // Leaves the menu on the tree list. The nursery has to stand first, because without it the top
    // page has no tree row to choose.
    LandScapeSelectionMenu* openTrees()
    {
        build(building::NURSERY);
        LandScapeSelectionMenu* menu = openCatalogue();
        if (menu) {
            choose(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::TREE_TAG));
        }
        return menu;
    }
    // The state number is also the tag of the class row, so one value both picks the row and names
    // the page that follows: 15 is the shoreline row and the shoreline state. A class that needs a
    // further building must have it built before this call.
    LandScapeSelectionMenu* openDecorList(int state)
    {
        build(building::PARK);
        LandScapeSelectionMenu* menu = openCatalogue();
        if (menu) {
            choose(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::DECOR_TAG));
            choose(byTag(menu->getOtherMenu(), state));
        }
        return menu;
    }
    // A snapshot of the heights in list order. It does not follow later movement, so call it again
    // after a step.
    static std::vector<float> rowYs(const LandScapeSelectionMenu* menu)
    {
        std::vector<float> ys;
        for (engine::MenuItem* row : menu->getRows()) {
            ys.push_back(row->getPositionY());
        }
        return ys;
    }
};

// The buildings that stand, and the tags the top page must then show in this order.
struct CategoryCase {
    std::vector<int> built;
    std::vector<int> tags;
};

TEST_F(LandScapeSelectionMenuTest, TheTopPageOffersTheCategoriesWhoseBuildingStands)
{
    // Category 4 needs only one of two buildings, the green house or the dock. The last case
    // builds the dock first and still expects 1, 2, 3, 4: the order on the page does not follow
    // the order of building.
    const CategoryCase cases[] = {
        {{}, {}},
        {{building::NURSERY}, {1}},
        {{building::PARK}, {2}},
        {{building::CONSTRUCTION_YARD}, {3}},
        {{building::GREEN_HOUSE}, {4}},
        {{building::DOCK}, {4}},
        {{building::DOCK, building::PARK, building::NURSERY, building::CONSTRUCTION_YARD}, {1, 2, 3, 4}},
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.tags.size());
        // The buildings of the round before would otherwise still count and bring their categories
        // along.
        game()->getBuiltDict()->removeAllObjects();
        for (int type : c.built) {
            build(type);
        }
        LandScapeSelectionMenu* menu = openCatalogue();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(game()->getCurrentUIPage(), 3);
        EXPECT_EQ(menu->getCurrentState(), LandScapeSelectionMenu::TOP);
        EXPECT_EQ(tagsOf(menu->getCategoryMenu()), c.tags);
        // Each shown category takes the next row from the top.
        for (std::size_t k = 0; k < c.tags.size(); ++k) {
            // The place depends on the position among the shown rows, not on the tag: category 3
            // alone stands at 350, but with all four shown it is third and stands at 250.
            EXPECT_EQ(byTag(menu->getCategoryMenu(), c.tags[k])->getPositionY(), 350 - 50 * static_cast<float>(k));
        }
        ASSERT_NE(menu->getChildByTag(LandScapeSelectionMenu::kHintTag), nullptr);
        EXPECT_TRUE(menu->getChildByTag(LandScapeSelectionMenu::kHintTag)->isVisible());
        EXPECT_NE(dynamic_cast<NoSwallowMenu*>(menu->getCategoryMenu()), nullptr);
        // The popup has to be gone before the next round opens its own, and the step gives the
        // city time to drop it.
        city->forceClosePopupLayer();
        step(0.2);
    }
}

TEST_F(LandScapeSelectionMenuTest, TreeListsTheTreesForSaleSortedWithTheirIds)
{
    LandScapeSelectionMenu* menu = openTrees();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getCurrentState(), LandScapeSelectionMenu::TREES);
    EXPECT_FALSE(menu->getCategoryMenu()->isVisible());
    EXPECT_FALSE(menu->getChildByTag(LandScapeSelectionMenu::kHintTag)->isVisible());
    const std::vector<engine::MenuItem*> rows = menu->getRows();
    ASSERT_EQ(rows.size(), 18u); // trees 1 to 18; the rewards from 101 are not sold
    // The labels are upper case, so both the sort check and the expected first name work on
    // upper-case text.
    const std::vector<std::string> names = labels(rows);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.front(), Utilities::toUpperCopy("Aurora Elm"));
    EXPECT_EQ(rows.front()->getTag(), 15);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k]->getPositionY(), 350 - 50 * static_cast<float>(k));
        // Row 5 stands at 100 and is shown. Row 6 would stand at 50, under the visible band that
        // starts at 65.
        EXPECT_EQ(rows[k]->isVisible(), k <= 5);
        EXPECT_LE(rows[k]->getTag(), LandscapeCatalogue::LAST_SOLD_TREE);
    }
}

TEST_F(LandScapeSelectionMenuTest, EachTreeAndDecorRowShowsItsPictureAndPrice)
{
    // Rows and pictures at the size of their real art.
    shottest::loadBuiltSheets();
    LandScapeSelectionMenu* trees = openTrees();
    ASSERT_NE(trees, nullptr);
    for (engine::MenuItem* row : trees->getRows()) {
        SCOPED_TRACE(row->getTag());
        // A row's tag is the id of its item, which lets the test look up the price in the table
        // independently of what the row shows.
        auto item = LandscapeCatalogue::item(game()->getLandScapeDictionary(), LandscapeCatalogue::KIND_TREE, row->getTag());
        ASSERT_TRUE(item.has_value());
        const std::string price = itemrowtest::checkItemRow(row, LandScapeSelectionMenu::kRowLabelTag);
        // A tree with a coin price must say COINS. The others have a coin price of zero, and their
        // text is recognised by its "u".
        EXPECT_NE(price.find(item->coins > 0 ? "COINS" : "u"), std::string::npos) << price;
    }
    // The tree catalogue is closed and given half a second to leave before the decor list opens a
    // catalogue of its own.
    trees->closeSelf();
    step(0.5);
    LandScapeSelectionMenu* decor = openDecorList(LandscapeCatalogue::BASIC);
    ASSERT_NE(decor, nullptr);
    ASSERT_FALSE(decor->getRows().empty());
    for (engine::MenuItem* row : decor->getRows()) {
        SCOPED_TRACE(row->getTag());
        itemrowtest::checkItemRow(row, LandScapeSelectionMenu::kRowLabelTag);
    }
    // The sprite frame cache is shared by the whole process, so the loaded art is taken out again
    // and later tests start without it.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

// Buildings standing beside the park, and the class tags expected with them.
struct DecorClassCase {
    std::vector<int> built;
    std::vector<int> tags;
};

TEST_F(LandScapeSelectionMenuTest, DecorOffersTheClassesWhoseBuildingStands)
{
    // Classes 10, 12, 13 and 14 come with the park alone. The beach house adds 15, building 112
    // adds 18 and building 125 adds 20, each inserted at its place in rising order.
    const DecorClassCase cases[] = {
        {{}, {10, 12, 13, 14}},
        {{building::BEACH_HOUSE}, {10, 12, 13, 14, 15}},
        {{112}, {10, 12, 13, 14, 18}},
        {{125}, {10, 12, 13, 14, 20}},
        {{building::BEACH_HOUSE, 112, 125}, {10, 12, 13, 14, 15, 18, 20}},
    };
    for (const DecorClassCase& c : cases) {
        SCOPED_TRACE(c.tags.size());
        game()->getBuiltDict()->removeAllObjects();
        // Emptying the dictionary also removed the park, without which the decor category itself
        // would be missing.
        build(building::PARK);
        for (int type : c.built) {
            build(type);
        }
        LandScapeSelectionMenu* menu = openCatalogue();
        ASSERT_NE(menu, nullptr);
        choose(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::DECOR_TAG));
        EXPECT_EQ(menu->getCurrentState(), LandScapeSelectionMenu::DECOR_CATEGORIES);
        EXPECT_EQ(tagsOf(menu->getOtherMenu()), c.tags);
        // On this page getRows() gives the class rows, so its size has to agree with the number of
        // tags.
        EXPECT_EQ(menu->getRows().size(), c.tags.size());
        city->forceClosePopupLayer();
        step(0.2);
    }
}

TEST_F(LandScapeSelectionMenuTest, ShorelineOpensItsOwnClassesAndTheirLists)
{
    build(building::BEACH_HOUSE);
    // Building 123 brings the last two classes, 22 and 23. With the beach house alone the
    // shoreline page has only 16 and 17, as the test of going back shows.
    build(123);
    LandScapeSelectionMenu* menu = openDecorList(LandScapeSelectionMenu::SHORELINE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getCurrentState(), LandScapeSelectionMenu::SHORELINE);
    ASSERT_NE(menu->getShorelineMenu(), nullptr);
    EXPECT_EQ(tagsOf(menu->getShorelineMenu()), (std::vector<int>{16, 17, 22, 23}));
    choose(byTag(menu->getShorelineMenu(), LandscapeCatalogue::TAPERED));
    EXPECT_EQ(menu->getCurrentState(), LandscapeCatalogue::TAPERED);
    // Once a class is picked the shoreline menu is gone, and getRows() now gives the pieces of
    // that class.
    EXPECT_EQ(menu->getShorelineMenu(), nullptr);
    const std::vector<engine::MenuItem*> rows = menu->getRows();
    ASSERT_EQ(rows.size(), 10u); // tapered pieces 250 to 259
    for (engine::MenuItem* row : rows) {
        EXPECT_GE(row->getTag(), 250);
        EXPECT_LE(row->getTag(), 259);
    }
}

TEST_F(LandScapeSelectionMenuTest, DecorRowsAreSortedByNameAndCutAtTwentyTwoCharacters)
{
    // "ÉTÉ" names are two bytes a letter: a cut by bytes would split one.
    const std::string accented = "Été Fountain of Ünïcödé Dreams"; // 30 characters
    const std::string exact = "Twenty Two Chars Bench";           // 22 characters
    // The arguments after the name are spirit class, coins and Zenium. Piece 4 has no price and
    // piece 5 belongs to class 2, so neither is listed under BASIC and three rows remain.
    useDecor({piece(1, "Zebra Rock", 1, 100, 0), piece(2, accented, 1, 100, 0), piece(3, exact, 1, 100, 0),
              piece(4, "Free Rock", 1, 0, 0), piece(5, "Another Zebra", 2, 100, 0)});
    LandScapeSelectionMenu* menu = openDecorList(LandscapeCatalogue::BASIC);
    ASSERT_NE(menu, nullptr);
    const std::vector<engine::MenuItem*> rows = menu->getRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->getTag(), 3);
    EXPECT_EQ(rows[1]->getTag(), 1);
    // The accented name comes last although E precedes T and Z: in UTF-8 its first letter begins
    // with the byte 0xC3, which is above the ASCII letters.
    EXPECT_EQ(rows[2]->getTag(), 2);
    // Exactly 22 characters still fit, so this label has no dots.
    EXPECT_EQ(labelOf(rows[0]), Utilities::toUpperCopy(exact));
    const std::string cut = labelOf(rows[2]);
    EXPECT_EQ(cut, Utilities::utfsubstr(Utilities::toUpperCopy(accented), 22) + "...");
    // 22 kept characters and three dots. Counted in bytes the label is longer, which is why the
    // UTF-8 length is compared.
    EXPECT_EQ(Utilities::utfstrlen(cut), 25u);
    // The first two bytes are one whole letter, so the upper-casing and the cut left it in one
    // piece.
    EXPECT_EQ(cut.substr(0, 2), Utilities::toUpperCopy("É"));
    // The row keeps the untranslated name it was sorted by.
    auto* name = dynamic_cast<engine::String*>(rows[2]->getUserObject());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getStdString(), accented);
}

TEST_F(LandScapeSelectionMenuTest, PickingATreeOpensItsConfirmationAndHidesTheCatalogue)
{
    LandScapeSelectionMenu* menu = openTrees();
    ASSERT_NE(menu, nullptr);
    engine::MenuItem* row = menu->getRows().front();
    // The tag is read before the pick, then compared with the type the confirmation page received.
    const int tree = row->getTag();
    choose(row);
    BuildConfirmation* page = confirmation();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getItemKind(), LandscapeCatalogue::KIND_TREE);
    EXPECT_EQ(page->getItemType(), tree);
    EXPECT_EQ(page->getZOrder(), 6);
    // The catalogue is only hidden while the confirmation is open. It still exists underneath, so
    // the menu pointer stays usable here.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(game()->getCurrentUIPage(), BuildConfirmation::kUIPage);

    // BUILD puts the city into tree placement on the selected cell.
    Terrain* cell = selectedCell();
    // Calls the button's handler directly; the page is looked for again only after a step, when it
    // has been removed.
    page->buildStructure(nullptr);
    step();
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_EQ(game()->getBuildingAdjustment(), BuildConfirmation::TREE_MODE);
    // The catalogue under the page goes with it.
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(cell->getExpectedTree(), tree);
    // The array of shadowed cells holds just the selected one, so the placement begins with a
    // single cell.
    ASSERT_EQ(game()->getRoadShadowArray()->count(), 1u);
    EXPECT_EQ(game()->getRoadShadowArray()->objectAtIndex(0), cell);
    EXPECT_EQ(game()->getCurrentUIPage(), 0);
}

TEST_F(LandScapeSelectionMenuTest, FingerTapsGoThroughThePagesToTheConfirmation)
{
    build(building::PARK);
    LandScapeSelectionMenu* menu = openCatalogue();
    ASSERT_NE(menu, nullptr);
    press(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::DECOR_TAG));
    ASSERT_EQ(menu->getCurrentState(), LandScapeSelectionMenu::DECOR_CATEGORIES);
    press(byTag(menu->getOtherMenu(), LandscapeCatalogue::SPECTACULAR));
    ASSERT_EQ(menu->getCurrentState(), LandscapeCatalogue::SPECTACULAR);
    ASSERT_FALSE(menu->getRows().empty());
    // Taken before the press, since the confirmation must carry the id of the third row.
    const int piece = menu->getRows()[2]->getTag();
    press(menu->getRows()[2]);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->getItemType(), piece);
    // One sound for each of the three presses: category, class and piece.
    EXPECT_EQ(timesPlayed("tap_03.mp3"), 3);
}

TEST_F(LandScapeSelectionMenuTest, PickingDecorOpensTheDecorConfirmation)
{
    LandScapeSelectionMenu* menu = openDecorList(LandscapeCatalogue::MAGNIFICENT);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getRows().empty());
    engine::MenuItem* row = menu->getRows().front();
    choose(row);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->getItemKind(), LandscapeCatalogue::KIND_DECOR);
    // The row can still be read after the pick because the confirmation hides the catalogue and
    // does not destroy it.
    EXPECT_EQ(confirmation()->getItemType(), row->getTag());
}

TEST_F(LandScapeSelectionMenuTest, ARowWhoseIdTheTableDoesNotHoldOpensNothing)
{
    // The row's id ("ID") names no key of the table: it has no price.
    engine::Dictionary* stray = piece(77, "Stray Bench", 1, 100, 0);
    // This files the piece under "77", its own ID. The next statements add it under "1" and then
    // drop "77", so the list finds it by walking the keys while a lookup by its ID finds nothing.
    useDecor({stray});
    game()->getLandScapeDictionary()->objectForKey("Decor");
    static_cast<engine::Dictionary*>(game()->getLandScapeDictionary()->objectForKey("Decor"))
        ->setObject(stray, "1");
    static_cast<engine::Dictionary*>(game()->getLandScapeDictionary()->objectForKey("Decor"))
        ->removeObjectForKey("77");
    LandScapeSelectionMenu* menu = openDecorList(LandscapeCatalogue::BASIC);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getRows().size(), 1u);
    // The mode is kept to show that the failed pick changes nothing about what the city is doing.
    const int mode = game()->getBuildingAdjustment();
    choose(menu->getRows().front());
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(game()->getBuildingAdjustment(), mode);
    // The page refuses to be created for an id without an entry, and in the next line for kind 0,
    // which is no item kind. Callers therefore have to expect null.
    EXPECT_EQ(BuildConfirmation::createPopup(4, true, city, 77, LandscapeCatalogue::KIND_DECOR), nullptr);
    EXPECT_EQ(BuildConfirmation::createPopup(4, true, city, 1, 0), nullptr);
}

TEST_F(LandScapeSelectionMenuTest, DraggingMovesTheRowsAndCancelsThePendingTap)
{
    LandScapeSelectionMenu* menu = openTrees();
    ASSERT_NE(menu, nullptr);
    // Each call adds its vertical part to the offset and to the distance dragged. 6 points still
    // count as a tap, the 12 after the second call do not.
    menu->MoveTreeMenu({0, 6});
    EXPECT_FALSE(menu->isTapCancelled());
    menu->MoveTreeMenu({0, 6});
    EXPECT_TRUE(menu->isTapCancelled());
    EXPECT_EQ(menu->getTreeScrollOffset(), 12);
    const std::vector<engine::MenuItem*> rows = menu->getRows();
    EXPECT_EQ(rows[0]->getPositionY(), 362);
    // Row 6 began at 50 and has moved up by 12. At 62 it is 3 points short of the visible band,
    // which runs from 65 to 400.
    EXPECT_EQ(rows[6]->getPositionY(), 62);
    EXPECT_TRUE(rows[0]->isVisible());
    EXPECT_FALSE(rows[6]->isVisible()); // still below the band
    // The offset is now 52, which puts row 6 at 102 and row 0 at 402.
    menu->MoveTreeMenu({0, 40});
    EXPECT_TRUE(rows[6]->isVisible());  // at 102
    EXPECT_FALSE(rows[0]->isVisible()); // at 402, above it

    // The tap that ends the drag does nothing and clears the flag; the next one picks.
    choose(rows[1]);
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_FALSE(menu->isTapCancelled());
    EXPECT_EQ(menu->getDragDistance(), 0);
    choose(rows[1]);
    EXPECT_NE(confirmation(), nullptr);
}

TEST_F(LandScapeSelectionMenuTest, SmallDragsOfSeparateTouchesDoNotAddUp)
{
    LandScapeSelectionMenu* menu = openTrees();
    ASSERT_NE(menu, nullptr);
    for (int touch = 0; touch < 3; ++touch) {
        menu->MoveTreeMenu({0, 6});
        // The release ends the touch and starts the drag distance from zero again. Without that
        // the three drags would add up to 18 points, and 12 are enough to cancel a tap.
        menu->BounceMenu1(6, 0);
        step(0.3);
    }
    EXPECT_FALSE(menu->isTapCancelled());
    choose(menu->getRows()[1]);
    EXPECT_NE(confirmation(), nullptr);
}

// Where a release past the end snaps a list of n rows.
struct SnapCase {
    int rows;
    int offset;
};

TEST_F(LandScapeSelectionMenuTest, AReleasePastTheEndSnapsToTheLastRows)
{
    const SnapCase cases[] = {{3, 0}, {5, 0}, {6, 20}, {8, 120}};
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<engine::Dictionary*> pieces;
        for (int id = 1; id <= c.rows; ++id) {
            pieces.push_back(piece(id, "Piece " + std::to_string(id), 1, 100, 0));
        }
        useDecor(pieces);
        LandScapeSelectionMenu* menu = openDecorList(LandscapeCatalogue::BASIC);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getRows().size(), static_cast<std::size_t>(c.rows));
        // Far past the end for every case: the first row goes from 350 to 850.
        menu->MoveOtherMenu({0, 500});
        menu->BounceMenu1(500, 3);
        // The offset takes its final value at the release, while the rows need some time to slide
        // there.
        EXPECT_EQ(menu->getOtherScrollOffset(), c.offset);
        step(0.1);
        EXPECT_LT(menu->getRows().front()->getPositionY(), 850.0f); // on its way
        step(0.4);
        const std::vector<float> ys = rowYs(menu);
        for (std::size_t k = 0; k < ys.size(); ++k) {
            EXPECT_FLOAT_EQ(ys[k], 350 - 50 * static_cast<float>(k) + static_cast<float>(c.offset));
            // With eight rows the first two rest at 470 and 420, above the band, and are hidden.
            // The third at 370 and the last at 120 are shown.
            EXPECT_EQ(menu->getRows()[k]->isVisible(), ys[k] >= 65 && ys[k] <= 400);
        }
        city->forceClosePopupLayer();
        step(0.2);
    }
}

TEST_F(LandScapeSelectionMenuTest, AReleaseAboveTheTopSnapsBack)
{
    LandScapeSelectionMenu* menu = openTrees();
    ASSERT_NE(menu, nullptr);
    // The first row drops to 310 and row 5 to 60, out of the band. The snap has to bring both back
    // and show row 5 again.
    menu->MoveTreeMenu({0, -40});
    menu->BounceMenu1(-40, -5);
    EXPECT_EQ(menu->getTreeScrollOffset(), 0);
    EXPECT_FALSE(menu->isFlinging());
    step(0.5);
    EXPECT_EQ(rowYs(menu).front(), 350);
    EXPECT_TRUE(menu->getRows()[5]->isVisible());
}

TEST_F(LandScapeSelectionMenuTest, AFlingOfTheTreeListSlowsDownAndStops)
{
    LandScapeSelectionMenu* menu = openTrees();
    ASSERT_NE(menu, nullptr);
    // The first row now stands at 450. The fling takes it down by 20 + 15 + 10 + 5 = 50 points,
    // which ends at 400.
    menu->MoveTreeMenu({0, 100});
    menu->BounceMenu1(-100, 20);
    EXPECT_TRUE(menu->isFlinging());
    // The speed is read before any step, because each step of the fling lowers it.
    EXPECT_EQ(menu->getFlingSpeed(), 20);
    step(0.5);
    // 20, 15, 10 and 5 points a step, then it stops short of the top row's place.
    EXPECT_FALSE(menu->isFlinging());
    EXPECT_EQ(rowYs(menu).front(), 400);
    EXPECT_EQ(rowYs(menu)[1], 350);
    EXPECT_EQ(menu->getTreeScrollOffset(), 100); // the fling moves rows, not the offset
}

TEST_F(LandScapeSelectionMenuTest, DecorListsDoNotFling)
{
    LandScapeSelectionMenu* menu = openDecorList(LandscapeCatalogue::BASIC);
    ASSERT_NE(menu, nullptr);
    // A list of nine rows snaps only past an offset of 170, so the 100 points used here stay
    // inside the list and no snap moves the rows.
    ASSERT_GT(menu->getRows().size(), 8u);
    menu->MoveOtherMenu({0, 100});
    menu->BounceMenu1(-100, 20);
    step(0.3);
    EXPECT_FALSE(menu->isFlinging());
    // 350 plus the dragged 100: the same release that flings the tree list leaves this one where
    // the finger put it.
    EXPECT_EQ(rowYs(menu).front(), 450);
}

struct BackCase {
    const char* what;
    std::vector<int> path; // category tags chosen from the top
    int stateAfterBack;
};

TEST_F(LandScapeSelectionMenuTest, BackGoesUpOnePageAtATime)
{
    build(building::NURSERY);
    build(building::PARK);
    build(building::BEACH_HOUSE);
    build(125);
    // The first tag is chosen on the top page and the rest on the pages below. A single step back
    // drops only the last choice, so {2, 15, 17} returns to 15 and not to 2.
    const BackCase cases[] = {
        {"trees", {1}, 0},
        {"decor classes", {2}, 0},
        {"snow decor", {2, 20}, 2},
        {"basic", {2, 10}, 2},
        {"shoreline", {2, 15}, 2},
        {"tapered", {2, 15, 17}, 15},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.what);
        LandScapeSelectionMenu* menu = openCatalogue();
        ASSERT_NE(menu, nullptr);
        choose(byTag(menu->getCategoryMenu(), c.path[0]));
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            // Shoreline classes live in a menu of their own, so the menu to choose from depends on
            // the page reached so far.
            engine::Node* list = menu->getCurrentState() == LandScapeSelectionMenu::SHORELINE
                                     ? menu->getShorelineMenu()
                                     : menu->getOtherMenu();
            choose(byTag(list, c.path[i]));
        }
        menu->backToPrevScreen();
        step();
        EXPECT_EQ(menu->getCurrentState(), c.stateAfterBack);
        if (c.stateAfterBack == LandScapeSelectionMenu::TOP) {
            EXPECT_TRUE(menu->getCategoryMenu()->isVisible());
            EXPECT_TRUE(menu->getChildByTag(LandScapeSelectionMenu::kHintTag)->isVisible());
            // Coming back to the top page sets UI page 1, whereas opening the catalogue sets 3.
            EXPECT_EQ(game()->getCurrentUIPage(), 1);
        } else if (c.stateAfterBack == LandScapeSelectionMenu::DECOR_CATEGORIES) {
            // 15 is there because of the beach house and 20 because of building 125. Building 112
            // does not stand, so 18 is missing.
            EXPECT_EQ(tagsOf(menu->getOtherMenu()), (std::vector<int>{10, 12, 13, 14, 15, 20}));
            EXPECT_TRUE(!menu->getShorelineMenu() || menu->getShorelineMenu()->getChildren().empty());
        } else {
            // Reached only from the tapered list. The shoreline menu was dropped when that list
            // opened, so it has to be made anew here.
            ASSERT_NE(menu->getShorelineMenu(), nullptr);
            EXPECT_EQ(tagsOf(menu->getShorelineMenu()), (std::vector<int>{16, 17}));
        }
        city->forceClosePopupLayer();
        step(0.2);
    }
}

TEST_F(LandScapeSelectionMenuTest, TheBackKeyLeavesTheTopPageForTheBuildChooser)
{
    // A stand-in for the build chooser, whatever it shows.
    PopupSwitchTable::setMaker(PopupId::BuildMenu, [](const PopupSwitchTable::Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(PopupUIBase::createPopup(row.type, row.showBack, delegate));
    });
    build(building::NURSERY);
    LandScapeSelectionMenu* menu = openCatalogue();
    ASSERT_NE(menu, nullptr);
    choose(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::TREE_TAG));
    // The first press only goes from the trees to the top page; the catalogue stays open.
    EXPECT_TRUE(backKey());
    step();
    EXPECT_EQ(menu->getCurrentState(), LandScapeSelectionMenu::TOP);
    // One sound for choosing the trees and one for the back key.
    EXPECT_EQ(timesPlayed("tap_03.mp3"), 2);
    EXPECT_TRUE(backKey());
    step(0.2);
    // The build chooser takes the screen (UI page 1) in the catalogue's place.
    EXPECT_NE(city->getPopupLayer(), nullptr);
    EXPECT_NE(city->getPopupLayer(), menu);
    EXPECT_EQ(game()->getCurrentUIPage(), 1);
    // The makers are kept in a shared table, so the screens are registered again and the
    // substitute does not reach later tests.
    PopupScreens::registerAll();
}

} // namespace

namespace {

// The whole way by finger through the real build chooser, with no substitute screen in between.
TEST_F(LandScapeSelectionMenuTest, FromTheBuildChooserToATreeBeingPlaced)
{
    build(building::NURSERY);
    // Set in addition to the built dictionary, since the game keeps this flag separately.
    game()->setIsNurseryBuilt(true);
    Terrain* cell = selectedCell();
    cell->setStatus(1);
    city->switchPopupLayers(PopupId::BuildMenu, nullptr);
    step(0.2);
    auto* chooser = dynamic_cast<BuildMenu*>(city->getPopupLayer());
    ASSERT_NE(chooser, nullptr);
    ASSERT_GE(chooser->getMenu()->getChildren().size(), 2u);
    press(chooser->getMenu()->getChildren()[1]); // LANDSCAPE
    step(0.2);
    LandScapeSelectionMenu* menu = catalogue();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(game()->getCurrentUIPage(), 3);
    press(byTag(menu->getCategoryMenu(), LandScapeSelectionMenu::TREE_TAG));
    press(menu->getRows().front());
    BuildConfirmation* page = confirmation();
    ASSERT_NE(page, nullptr);
    press(page->getBuildMenu()->getChildren().front());
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_EQ(game()->getBuildingAdjustment(), BuildConfirmation::TREE_MODE);
    // The first row's id has been carried through chooser, catalogue and confirmation to the cell.
    EXPECT_NE(cell->getExpectedTree(), 0);
    EXPECT_NE(city->getChildByTag(MainGameLayer::kQuestionTag), nullptr);
}

} // namespace

namespace {

// The player's finger on the city screen drags the open tree list, and the
// map stays where it was.
TEST_F(LandScapeSelectionMenuTest, AFingerOnTheCityScreenDragsTheOpenTreeList)
{
    LandScapeSelectionMenu* menu = openTrees();
    ASSERT_NE(menu, nullptr);
    // Noted before the touch, to compare with once everything has settled.
    const engine::Point map = city->getGameLayer()->getPosition();
    touchDown(160, 200);
    touchMove(160, 206);
    touchMove(160, 212);
    EXPECT_EQ(menu->getTreeScrollOffset(), 12);
    touchUp(160, 212);
    // A full second, so that a map set moving by the release would have had time to show it.
    step(1.0);
    EXPECT_EQ(city->getGameLayer()->getPosition(), map);
}

} // namespace
