// The build chooser and the building catalogue as the player meets them:
// through the city screen's popup switch, its BUILD button, the rows, back,
// and the drags the city screen feeds in.

#include "BuildScreensTestSupport.h"
#include "ItemRowSupport.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuItemSprite.h"
#include "city/BuildConfirmation.h"
#include "city/NoSwallowMenu.h"
#include "city/Terrain.h"

namespace {

using buildtest::BuildScreensTest;

// The tests walk the screens in the player's order: open() asks the city's popup switch for the
// chooser, tapping BUILD leads to the catalogue, a category row opens its building list, and a
// building row opens the confirmation. The shared current UI page follows along, with 1 for the
// chooser, 2 for the catalogue and 9 for the confirmation, and the catalogue's own state is 0 for
// categories and 1 for buildings. A step of 0.2 seconds after a switch outlasts the guard that
// drops a second one. The scrolling tests feed moves and releases to the lists, whose row k starts
// at y = 350 - 50 k.
TEST_F(BuildScreensTest, TheChooserOffersBuildAndExpandAndLandscapeOnceAYardOrNurseryStands)
{
    open(PopupId::BuildMenu);
    auto* chooser = shown<BuildMenu>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(page(), 1);
    EXPECT_NE(findText(chooser, "BUILD"), nullptr);
    EXPECT_NE(findText(chooser, "EXPAND"), nullptr);
    EXPECT_EQ(findText(chooser, "LANDSCAPE"), nullptr);
    EXPECT_EQ(chooser->getMenu()->getChildrenCount(), 2u);

    // The first chooser was made while the nursery flag was off, so it is closed and a new one
    // opened to pick up the third button.
    city->forceClosePopupLayer();
    SharedData::getInstance()->setIsNurseryBuilt(true);
    open(PopupId::BuildMenu);
    chooser = shown<BuildMenu>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_NE(findText(chooser, "LANDSCAPE"), nullptr);
    EXPECT_EQ(chooser->getMenu()->getChildrenCount(), 3u);
}

TEST_F(BuildScreensTest, BuildOpensTheCatalogueOnItsPageWithItsSound)
{
    open(PopupId::BuildMenu);
    // The count is taken before the tap, so sounds played earlier in the run don't matter.
    const long before = timesPlayed("tap_03.mp3");
    ASSERT_TRUE(tapText("BUILD"));
    step(0.2);
    auto* catalogue = shown<BuildingSelectionMenu>();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(catalogue->getCurrentState(), 0);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), before + 1);
    EXPECT_NE(findText(catalogue, "BUILDINGS"), nullptr);
    EXPECT_EQ(catalogue->getParent(), city);
}

TEST_F(BuildScreensTest, ExpandAtTheLastLevelAlertsAndOpensNothing)
{
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    // Levels count from zero, so the last one is the level count less one.
    land->setCurrentUpgradeLevel(land->getLevelCount() - 1);
    ASSERT_TRUE(land->isAtMaxedUpgradeLevel());
    open(PopupId::BuildMenu);
    auto* chooser = shown<BuildMenu>();
    ASSERT_NE(chooser, nullptr);
    engine::LabelTTF* expand = findText(chooser, "EXPAND");
    ASSERT_NE(expand, nullptr);
    // The label is dimmed to about half, yet the button still takes the tap: it answers with the
    // alert and leaves the same chooser in place.
    EXPECT_EQ(expand->getOpacity(), 128);
    ASSERT_TRUE(tapText("EXPAND"));
    step(0.2);
    EXPECT_EQ(shown<BuildMenu>(), chooser);
    EXPECT_NE(findText(city, "NO MORE LAND AVAILABLE!"), nullptr);
}

TEST_F(BuildScreensTest, ANewCityListsOnlyResidentialAndItsThreeFirstHouses)
{
    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(rowTexts(catalogue->getCategoryRows()), std::vector<std::string>{"RESIDENTIAL"});
    EXPECT_EQ(catalogue->getCategoryCount(), 1);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    EXPECT_EQ(catalogue->getCurrentState(), 1);
    // Opening a category hides the category list without discarding it, so going back can show it
    // again.
    EXPECT_FALSE(catalogue->getCategoryMenu()->isVisible());
    // The list runs from the highest type number to the lowest, which puts the first house, 1001,
    // at the bottom.
    EXPECT_EQ(rowTags(catalogue->getBuildingRows()), (std::vector<int>{1003, 1002, 1001}));
    EXPECT_EQ(rowTexts(catalogue->getBuildingRows()),
              (std::vector<std::string>{"CRESCENT TERRACES", "TWIN DOME DUPLEX", "POD COTTAGE"}));
    EXPECT_EQ(rowYs(catalogue->getBuildingRows()), (std::vector<float>{350, 300, 250}));
    // The label keeps the table's own name.
    auto* name = dynamic_cast<engine::String*>(
        catalogue->getBuildingRows()[2]->getChildByTag(BuildingSelectionMenu::kNameLabelTag)->getUserObject());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getStdString(), "Pod Cottage");
}

TEST_F(BuildScreensTest, EachHouseRowShowsItsPictureAndPrice)
{
    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    std::vector<std::string> prices;
    // The prices are gathered in row order, so they fall from 40,000 for type 1003 to 5,000 for
    // type 1001.
    for (engine::MenuItem* row : catalogue->getBuildingRows()) {
        SCOPED_TRACE(row->getTag());
        prices.push_back(itemrowtest::checkItemRow(row, BuildingSelectionMenu::kNameLabelTag));
    }
    // The prices the houses' confirmations ask.
    EXPECT_EQ(prices, (std::vector<std::string>{"40,000 COINS", "15,000 COINS", "5,000 COINS"}));
}

TEST_F(BuildScreensTest, EveryCategoryOpenGivesEightRowsTheLastTwoBelowTheWindow)
{
    openEveryCategory();
    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    const auto rows = catalogue->getCategoryRows();
    EXPECT_EQ(rowTexts(rows), (std::vector<std::string>{"RESIDENTIAL", "ADMINISTRATION", "BUSINESS", "CREATIVE",
                                                        "ENTERTAINMENT", "F&B", "SCIENCE", "SERVICES"}));
    EXPECT_EQ(rowTags(rows), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The first row stands at 350 and the sixth at 100. The seventh and eighth, at 50 and 0,
        // are below the window's lower edge and hidden, though they still exist as rows.
        EXPECT_EQ(rows[k]->getPositionY(), 350.0f - 50.0f * static_cast<float>(k));
        EXPECT_EQ(rows[k]->isVisible(), k < 6) << k;
    }
    // Rows are tinted with their category's colour.
    const int packed = SharedData::GetCategoryColor(3);
    auto* sprite = dynamic_cast<engine::MenuItemSprite*>(rows[2]);
    ASSERT_NE(sprite, nullptr);
    // The packed colour holds red in its lowest byte and green in the next. Row index 2 carries
    // tag 3, hence category 3.
    EXPECT_EQ(sprite->getNormalImage()->getColor().r, packed & 0xFF);
    EXPECT_EQ(sprite->getNormalImage()->getColor().g, (packed >> 8) & 0xFF);
}

TEST_F(BuildScreensTest, BackLeadsFromABuildingListToTheCategoriesAndThenToTheChooser)
{
    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    ASSERT_EQ(catalogue->getCurrentState(), 1);

    // In state 1 the back key stays inside the catalogue and only changes lists. A second press,
    // in state 0, leaves for the chooser.
    EXPECT_TRUE(backKey());
    step();
    EXPECT_EQ(shown<BuildingSelectionMenu>(), catalogue);
    EXPECT_EQ(catalogue->getCurrentState(), 0);
    EXPECT_TRUE(catalogue->getCategoryMenu()->isVisible());
    // Going back empties the building menu as well as the list of row pointers, so no pointer to a
    // removed row is kept.
    EXPECT_EQ(catalogue->getBuildingMenu()->getChildrenCount(), 0u);
    EXPECT_TRUE(catalogue->getBuildingRows().empty());

    EXPECT_TRUE(backKey());
    step(0.2);
    EXPECT_NE(shown<BuildMenu>(), nullptr);
    EXPECT_EQ(page(), 1);

    // The chooser has no back button: the back key closes it.
    EXPECT_TRUE(backKey());
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(city->getGameUIPopUp());
}

TEST_F(BuildScreensTest, RowsIgnoreTapsOffTheirPageAndOnceAfterADrag)
{
    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    engine::MenuItem* residential = catalogue->getCategoryRow(1);
    ASSERT_NE(residential, nullptr);

    // The tap does reach the row, but the shared page says 9 while the catalogue's is 2, so the
    // row does nothing. Setting the page back to 2 makes it respond again.
    SharedData::getInstance()->setCurrentUIPage(9);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    EXPECT_EQ(catalogue->getCurrentState(), 0);
    SharedData::getInstance()->setCurrentUIPage(2);

    // A drag of more than 10 points that ends on the row is no tap; the
    // city screen reports the release afterwards.
    const engine::Point at = residential->convertToWorldSpaceAR({0, 0});
    touchDown(at.x, at.y);
    // Twelve points exceed the limit of ten, so the list counts as dragged and the pressed row
    // loses its selection before the finger lifts.
    catalogue->MoveMenu1({0, 12});
    EXPECT_TRUE(catalogue->isDragged());
    EXPECT_FALSE(residential->isSelected());
    touchUp(at.x, at.y + 12);
    // The release comes after the touch has ended, and it clears the dragged flag. The first
    // argument is the drag with its sign reversed: -12 for 12 points up.
    catalogue->BounceMenu1(-12, 0);
    step();
    EXPECT_EQ(catalogue->getCurrentState(), 0);
    EXPECT_FALSE(catalogue->isDragged());
    // Gives the list time to settle before the next drag starts.
    step(0.5);

    // A drag that began between rows does not cost the next tap.
    catalogue->MoveMenu1({0, -40});
    // No row was pressed during this drag, so there is no tap to swallow. The release must clear
    // the flag by itself, or the next real tap would be lost.
    catalogue->BounceMenu1(40, 0);
    step(0.5);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    EXPECT_EQ(catalogue->getCurrentState(), 1);
}

TEST_F(BuildScreensTest, PickingABuildingOpensItsConfirmationAndBuildStartsThePlacement)
{
    // A free cell selected, some time into the session (placement previews
    // start only then).
    SharedData* game = SharedData::getInstance();
    // The cell must be in the terrain list and also be the selected location, since the build step
    // writes its expected type there.
    Terrain* cell = Terrain::create();
    cell->setLocation({6, 2});
    game->getAllTerrain()->addObject(cell);
    game->setLocation({6, 2});
    game->setTimeElapsed(5);

    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    ASSERT_TRUE(tapText("POD COTTAGE"));
    // The confirmation is a child of the city under its own tag and not the popup layer. The
    // catalogue keeps that role, hidden, which is what lets back return to the same list.
    auto* confirmation = dynamic_cast<BuildConfirmation*>(city->getChildByTag(BuildingSelectionMenu::kConfirmationTag));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->getItemType(), 1001);
    EXPECT_EQ(confirmation->getItemKind(), 1);
    EXPECT_FALSE(catalogue->isVisible());
    EXPECT_EQ(shown<BuildingSelectionMenu>(), catalogue);
    EXPECT_EQ(page(), 9);

    // Back shows the list again, on its own page.
    EXPECT_TRUE(backKey());
    step();
    EXPECT_EQ(city->getChildByTag(BuildingSelectionMenu::kConfirmationTag), nullptr);
    EXPECT_TRUE(catalogue->isVisible());
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(catalogue->getCurrentState(), 1);

    ASSERT_TRUE(tapText("POD COTTAGE"));
    // Fetched again because going back removed the first confirmation, and the old pointer must
    // not be used.
    confirmation = dynamic_cast<BuildConfirmation*>(city->getChildByTag(BuildingSelectionMenu::kConfirmationTag));
    ASSERT_NE(confirmation, nullptr);
    const double coins = game->getMoney();
    press(confirmation->getBuildMenu()->getChildren()[0]);
    step(0.2);
    // The build button starts the building placement mode, 201, and notes the type on the cell;
    // the building itself is not placed yet.
    EXPECT_EQ(game->getBuildingAdjustment(), 201);
    EXPECT_EQ(cell->getExpectedType(), 1001);
    // Nothing is charged before the placement is confirmed on the map.
    EXPECT_EQ(game->getMoney(), coins);
    EXPECT_EQ(city->getChildByTag(BuildingSelectionMenu::kConfirmationTag), nullptr);
}

// Drags, releases and flings of the lists, as the city screen feeds them.
class CatalogueScrollTest : public BuildScreensTest {
protected:
    // The catalogue with its category list, or one category open.
    BuildingSelectionMenu* catalogueWith(int landLimit, bool residential)
    {
        // Unlocks and the land limit are set before the catalogue opens, because its rows depend
        // on both. With residential, limits of 20, 70 and 110 give 3, 5 and 6 houses.
        openEveryCategory();
        setLandLimit(landLimit);
        BuildingSelectionMenu* catalogue = openCatalogue();
        if (catalogue && residential) {
            // The category is opened by a direct call instead of a tap, so its list is hidden here
            // to match what a tap leaves behind.
            catalogue->getCategoryMenu()->setVisible(false);
            catalogue->OpenCategory(1);
        }
        return catalogue;
    }
    std::vector<engine::MenuItem*> rowsOf(BuildingSelectionMenu* catalogue) const
    {
        return catalogue->getCurrentState() == 0 ? catalogue->getCategoryRows() : catalogue->getBuildingRows();
    }
    // Each of the two lists has an offset of its own, so the state decides which one to read.
    int offsetOf(BuildingSelectionMenu* catalogue) const
    {
        return catalogue->getCurrentState() == 0 ? catalogue->getCategoryOffset() : catalogue->getBuildingOffset();
    }
    // The distance is the movement since the last call, so calls add up: 20 and then 10 give an
    // offset of 30. Positive values move the rows up.
    void drag(BuildingSelectionMenu* catalogue, float dy)
    {
        if (catalogue->getCurrentState() == 0) {
            catalogue->MoveMenu1({0, dy});
        } else {
            catalogue->MoveMenu2({0, dy});
        }
    }
};

TEST_F(CatalogueScrollTest, DraggingMovesTheRowsAndShowsThemOnlyInsideTheWindow)
{
    BuildingSelectionMenu* catalogue = catalogueWith(20, false);
    ASSERT_NE(catalogue, nullptr);
    drag(catalogue, 20);
    drag(catalogue, 10);
    EXPECT_EQ(catalogue->getCategoryOffset(), 30);
    const auto rows = rowsOf(catalogue);
    // Every row has moved up by 30, from 350 to 380 at the top and from 0 to 30 at the bottom.
    EXPECT_EQ(rowYs(rows), (std::vector<float>{380, 330, 280, 230, 180, 130, 80, 30}));
    // The seventh row, now at 80, has come above the lower edge at 65. The eighth, at 30, has not.
    EXPECT_TRUE(rows[6]->isVisible());
    EXPECT_FALSE(rows[7]->isVisible());
    drag(catalogue, 30);
    EXPECT_FALSE(rows[0]->isVisible()); // at 410, above the window
}

// One drag from rest and its outcome: whether the release starts a fling or snaps at once, and the
// offset at which the list comes to rest.
struct ReleaseCase {
    const char* name;
    int landLimit;      // residential: 3, 5 or 6 rows
    bool residential;   // else the eight categories
    float dragBy;
    bool flings;
    int restingOffset;  // after a release at zero speed has settled
};

// Joins the scroll helpers with the table of cases, so each case runs as a test of its own with a
// new catalogue.
class CatalogueReleaseTest : public CatalogueScrollTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(CatalogueReleaseTest, ReleaseFlingsInsideTheRangeAndSnapsOutsideIt)
{
    const ReleaseCase& c = GetParam();
    BuildingSelectionMenu* catalogue = catalogueWith(c.landLimit, c.residential);
    ASSERT_NE(catalogue, nullptr);
    drag(catalogue, c.dragBy);
    // Releases of both lists go through BounceMenu1, unlike drags, which have a method for each
    // list. Speed 0 leaves the final offset to the range check alone.
    catalogue->BounceMenu1(-c.dragBy, 0);
    // A fling is running right after the release (even at speed 0 it takes
    // one tick); a snap is not.
    EXPECT_EQ(catalogue->isScheduled(&BuildingSelectionMenu::UpdateScreen), c.flings);
    // Long enough for the single tick of a fling at zero speed and for a snap back to finish.
    step(0.5);
    EXPECT_FALSE(catalogue->isScheduled(&BuildingSelectionMenu::UpdateScreen));
    EXPECT_EQ(catalogue->getFlingSpeed(), 0);
    EXPECT_EQ(offsetOf(catalogue), c.restingOffset);
    const auto rows = rowsOf(catalogue);
    // The offset and the rows must agree: at a resting offset of 20 the top row stands at 370.
    EXPECT_EQ(rows.front()->getPositionY(), 350.0f + static_cast<float>(c.restingOffset));
    for (engine::MenuItem* row : rows) {
        const float y = row->getPositionY();
        // Both edges count as inside. With eight categories at offset 120, the first two rows, at
        // 470 and 420, are hidden and the third, at 370, shows.
        EXPECT_EQ(row->isVisible(), y >= 65 && y <= 400) << y;
    }
}

// The furthest offset is the one that brings the last row to y = 120. Six rows end at 100, so they
// may move 20; eight end at 0, so they may move 120. Five rows end at 150, already above that
// line, and can't scroll. An offset exactly on the limit still flings, while 21 snaps back to 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueReleaseTest,
    ::testing::Values(ReleaseCase{"ThreeRowsSnapBack", 20, true, 10, false, 0},
                      ReleaseCase{"FiveRowsNeverFling", 70, true, 15, false, 0},
                      ReleaseCase{"SixRowsAtZeroFling", 110, true, 0, true, 0},
                      ReleaseCase{"SixRowsAtTwentyFling", 110, true, 20, true, 20},
                      ReleaseCase{"SixRowsAtTwentyOneSnapToTwenty", 110, true, 21, false, 20},
                      ReleaseCase{"PulledDownSnapsToTheTop", 110, true, -30, false, 0},
                      ReleaseCase{"CategoriesInRangeFling", 20, false, 60, true, 60},
                      ReleaseCase{"CategoriesPastTheEndSnap", 20, false, 200, false, 120}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueScrollTest, AFlingDownBrakesAtTheTopAndSnapsBack)
{
    BuildingSelectionMenu* catalogue = catalogueWith(20, false);
    ASSERT_NE(catalogue, nullptr);
    // A positive speed moves the rows down. At offset 0 there is no room that way, so the fling
    // has to brake from its first tick.
    catalogue->BounceMenu1(100, 30);
    step(0.03);
    // Braked at once: the top row was about to leave its place.
    const float firstTick = 350 - catalogue->getCategoryRows().front()->getPositionY();
    // The rows do move in the first tick, but by no more than the starting speed of 30.
    EXPECT_GT(firstTick, 0);
    EXPECT_LE(firstTick, 30);
    step(1.0);
    EXPECT_EQ(catalogue->getFlingSpeed(), 0);
    EXPECT_EQ(catalogue->getCategoryOffset(), 0);
    EXPECT_EQ(rowYs(catalogue->getCategoryRows()), (std::vector<float>{350, 300, 250, 200, 150, 100, 50, 0}));
}

TEST_F(CatalogueScrollTest, AFlingUpSlowsStopsAndLeavesTheOffsetWhereTheRowsAre)
{
    BuildingSelectionMenu* catalogue = catalogueWith(20, false);
    ASSERT_NE(catalogue, nullptr);
    // A negative speed moves the rows up. The speed shrinks by 5 a tick until it reaches zero.
    catalogue->BounceMenu1(-40, -20);
    step(1.0);
    EXPECT_EQ(catalogue->getFlingSpeed(), 0);
    const float top = catalogue->getCategoryRows().front()->getPositionY();
    // -20, -15, -10, -5: fifty points up, inside the list's range.
    EXPECT_EQ(top, 400);
    // The offset must follow the fling as well as drags. If it had stayed at 0, the next drag of 5
    // would put the top row at 355 and not at 405.
    EXPECT_EQ(catalogue->getCategoryOffset(), 50);
    // The next drag goes on from there instead of jumping back.
    catalogue->MoveMenu1({0, 5});
    EXPECT_EQ(catalogue->getCategoryRows().front()->getPositionY(), 405);
}

TEST_F(CatalogueScrollTest, AFlingUpPastTheEndBrakesAndSnapsToTheLastRowsPlace)
{
    BuildingSelectionMenu* catalogue = catalogueWith(20, false);
    ASSERT_NE(catalogue, nullptr);
    // At 200 points a tick the first move already passes the limit of 120, so the list overshoots
    // and must come back.
    catalogue->BounceMenu1(-400, -200);
    step(2.0);
    EXPECT_EQ(catalogue->getFlingSpeed(), 0);
    EXPECT_EQ(catalogue->getCategoryOffset(), 120);
    // The last row started at 0, so its place equals the offset, 120.
    EXPECT_EQ(catalogue->getCategoryRows().back()->getPositionY(), 120);
}

TEST_F(CatalogueScrollTest, ABuildingListKeepsTheOffsetOfTheListBeforeIt)
{
    BuildingSelectionMenu* catalogue = catalogueWith(110, true);
    ASSERT_NE(catalogue, nullptr);
    catalogue->MoveMenu2({0, 15});
    EXPECT_EQ(catalogue->getBuildingOffset(), 15);
    // With a building list open this goes back to the categories and leaves the catalogue itself
    // up.
    catalogue->backToPrevScreen();
    // Gives category 2 a building to list, since the checks below need at least one row.
    SharedData::getInstance()->getBuildingUnlockDic()->setObject(engine::String::create("x"), "13");
    catalogue->OpenCategory(2);
    // The offset of 15 carries over from the residential list, though the new rows are laid out
    // from 350 and not from 365.
    EXPECT_EQ(catalogue->getBuildingOffset(), 15);
    // The new list starts at its own places all the same.
    ASSERT_FALSE(catalogue->getBuildingRows().empty());
    EXPECT_EQ(catalogue->getBuildingRows().front()->getPositionY(), 350);
}

TEST_F(BuildScreensTest, TutorialStepThreeOffersOnlyTheFirstHouseAndNothingScrolls)
{
    openEveryCategory();
    // Set before the chooser opens, as the chooser and the catalogue both build their contents for
    // the tutorial step.
    SharedData::getInstance()->setTutorialCount(3);
    BuildingSelectionMenu* catalogue = nullptr;
    open(PopupId::BuildMenu);
    auto* chooser = shown<BuildMenu>();
    ASSERT_NE(chooser, nullptr);
    // One button only, the tutorial's.
    ASSERT_EQ(chooser->getMenu()->getChildrenCount(), 1u);
    press(chooser->getMenu()->getChildren()[0]);
    step(0.2);
    catalogue = shown<BuildingSelectionMenu>();
    ASSERT_NE(catalogue, nullptr);
    // Every category is unlocked, yet step three narrows the list to residential, and further down
    // the houses to type 1001.
    EXPECT_EQ(rowTags(catalogue->getCategoryRows()), std::vector<int>{1});
    // During the tutorial the rows sit in some other menu class than NoSwallowMenu.
    EXPECT_EQ(dynamic_cast<NoSwallowMenu*>(catalogue->getCategoryMenu()), nullptr);
    catalogue->MoveMenu1({0, 40});
    EXPECT_EQ(catalogue->getCategoryRows().front()->getPositionY(), 350);
    // The release is ignored just like the drag. The three seconds that follow are for the
    // tutorial hand to appear.
    catalogue->BounceMenu1(-40, -20);
    step(3.0);
    EXPECT_NE(catalogue->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    EXPECT_EQ(rowTags(catalogue->getBuildingRows()), std::vector<int>{1001});
}

} // namespace

namespace {

TEST_F(BuildScreensTest, TutorialStepThreeShowsTheHandOnBuildAfterFiveSeconds)
{
    SharedData::getInstance()->setTutorialCount(3);
    open(PopupId::BuildMenu);
    auto* chooser = shown<BuildMenu>();
    ASSERT_NE(chooser, nullptr);
    // The two steps straddle five seconds: no hand after 4.6, a hand after 5.1.
    step(4.6);
    EXPECT_EQ(chooser->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
    step(0.5);
    EXPECT_NE(chooser->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
}

TEST_F(BuildScreensTest, BackDroppedByTheSwitchGuardLeavesTheCatalogueUsable)
{
    BuildingSelectionMenu* catalogue = openCatalogue();
    ASSERT_NE(catalogue, nullptr);
    // A switch just made holds the guard for a tenth of a second.
    city->switchPopupLayers(PopupId::BuildingSelectionMenu, nullptr);
    // Fetched again, because the switch just made may have put up a different catalogue.
    catalogue = shown<BuildingSelectionMenu>();
    ASSERT_NE(catalogue, nullptr);
    // Called with no step in between, so the guard is still held and the move to the chooser is
    // dropped. Touches must stay enabled, or the catalogue would be stuck on screen.
    catalogue->backToPrevScreen();
    EXPECT_EQ(shown<BuildingSelectionMenu>(), catalogue);
    EXPECT_TRUE(catalogue->isTouchEnabled());
    // Once the guard has run out, an ordinary tap works on the same catalogue.
    step(0.2);
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    EXPECT_EQ(catalogue->getCurrentState(), 1);
}

} // namespace

// The player's finger on the open catalogue: the city screen hands the
// drag to its list and the release to its fling, and the map stays put.
TEST_F(CatalogueScrollTest, AFingerOnTheCityScreenDragsAndFlingsTheOpenList)
{
    BuildingSelectionMenu* catalogue = catalogueWith(20, false);
    ASSERT_NE(catalogue, nullptr);
    // The map's position is noted first, since a drag that also reached the map would shift it.
    const engine::Point map = city->getGameLayer()->getPosition();
    touchDown(160, 200);
    touchMove(160, 215);
    touchMove(160, 230);
    // Two moves of 15 points each, from 200 to 230, add up to 30 in the list.
    EXPECT_EQ(catalogue->getCategoryOffset(), 30);
    EXPECT_EQ(city->getGameLayer()->getPosition(), map);
    touchUp(160, 230);
    // Offset 30 lies within the range of 0 to 120 for eight categories, so the release starts a
    // fling and not a snap.
    EXPECT_TRUE(catalogue->isScheduled(&BuildingSelectionMenu::UpdateScreen));
    step(1.0);
    EXPECT_FALSE(catalogue->isScheduled(&BuildingSelectionMenu::UpdateScreen));
    // Checked again after the fling has ended, so that neither the release nor the fling moves the
    // map.
    EXPECT_EQ(city->getGameLayer()->getPosition(), map);
}
