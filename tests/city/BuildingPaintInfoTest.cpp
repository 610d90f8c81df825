// The paint page of a residence over its building page: the preview with
// its two paint layers, PAINT, RESET, MOVE and BACK.

#include "BuildingActionsTestSupport.h"

#include "city/BuildingPaintInfo.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"

#include <string>

namespace {

// The colour both overlays of a cell hold once RESET has run. The reset test compares the stored
// colours with it, as hiding the layers alone would leave the old paint in the cell.
const engine::Color3B kWhite{255, 255, 255};

// The building page the paint page opens over, counting how often it is
// handed its menus back.
class HostPage : public PopupUIBase {
public:
    // Passes its arguments on unchanged, so the fake page is set up from the same row values as
    // any other popup.
    static HostPage* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
    {
        return createInitialised<HostPage>(type, showBack, delegate);
    }
    // Does not call the base method, so a test sees how often the menus were handed back but not
    // the menus themselves enabled.
    void EnableMenu() override { ++enabled; }
    int enabled = 0;
};

// Cells, city and banner helpers come from the base fixture. Only the page underneath is swapped
// for HostPage, which keeps these tests to what the paint page does.
class BuildingPaintInfoTest : public actiontest::BuildingActionsTest {
protected:
    // The maker has to be in place before a test calls openOn, since opening BuildingInfo there
    // must yield a HostPage for shown<HostPage>() to find.
    void SetUp() override
    {
        BuildingActionsTest::SetUp();
        PopupSwitchTable::setMaker(PopupId::BuildingInfo, [](const PopupSwitchTable::Row& row, engine::Ref*,
                                         PopupUIBaseDelegate* delegate) -> engine::Node* {
            return HostPage::createPopup(row.type, row.showBack, delegate);
        });
    }

    // The paint page of the cell at (x, y), opened as the building page
    // opens it.
    BuildingPaintInfo* openOn(float x, float y)
    {
        // The paint page is given no cell or coordinates when it is created. It works on the
        // location held by the game state, so that has to be set first.
        game()->setLocation({x, y});
        open(PopupId::BuildingInfo);
        host = shown<HostPage>();
        EXPECT_NE(host, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value. The failure is recorded
        // with EXPECT_NE and null is returned, which is why each test asserts on the result.
        if (!host) {
            return nullptr;
        }
        // Hides the host's dim layer, the state from which the BACK test expects the paint page to
        // restore it.
        host->hideLayer();
        BuildingPaintInfo* paint = BuildingPaintInfo::createPopup(5, false, city, *host);
        // The paint page becomes a child of the host, so it lives in the host's tree. The order of
        // 99 draws it above children with a lower one.
        host->addChild(paint, 99);
        return paint;
    }
    // Picks the item by its place among the menu's children. In the bottom menu 0 is BACK, 1 is
    // RESET and 2 is MOVE, so reordering those buttons breaks the callers. A failed assertion
    // leaves only this helper, not the test.
    static void activate(engine::Menu* menu, std::size_t index)
    {
        auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildren().at(index));
        ASSERT_NE(item, nullptr);
        item->activate();
    }

    // Filled by openOn and null before it. The fixture does not own the page, it only points at
    // it.
    HostPage* host = nullptr;
};

TEST_F(BuildingPaintInfoTest, AnUnpaintedHouseOpensWithItsPreviewAndLayersHidden)
{
    builtAt(20, 20, 1101);
    BuildingPaintInfo* paint = openOn(20, 20);
    ASSERT_NE(paint, nullptr);
    EXPECT_GE(timesPlayed("tap_03.mp3"), 1);
    EXPECT_EQ(paint->getBuildingType(), 1101);
    EXPECT_EQ(paint->getPreview()->getPictureName(), "Astroglass Bungalow.png");
    EXPECT_EQ(paint->getLayer1()->getPictureName(), "Astroglass Bungalow_Layer1.png");
    EXPECT_EQ(paint->getLayer2()->getPictureName(), "Astroglass Bungalow_Layer2.png");
    EXPECT_FALSE(paint->getLayer1()->isVisible());
    EXPECT_FALSE(paint->getLayer2()->isVisible());
    EXPECT_NE(findText(paint, "ASTROGLASS BUNGALOW"), nullptr);
    EXPECT_NE(findText(paint, "See-through walls, no secrets."), nullptr);
    for (const char* text : {"PAINT", "BACK", "RESET", "MOVE"}) {
        EXPECT_NE(findText(paint, text), nullptr) << text;
    }
    // One footprint cell: the preview stands straight above the centre.
    EXPECT_EQ(paint->getPreview()->getPosition(), paint->getCenter() + engine::Point(0, 80));
    EXPECT_EQ(paint->getBottomMenu()->getOpacity(), BuildingPaintInfo::kBottomMenuOpacity);
}

TEST_F(BuildingPaintInfoTest, TwoCellHousesStandTheirPreviewToTheRight)
{
    builtAt(20, 20, 1002);
    BuildingPaintInfo* paint = openOn(20, 20);
    ASSERT_NE(paint, nullptr);
    // Guards the test data: the sideways shift applies to a size that starts with 2. If type 1002
    // ever changes size, the test stops here instead of blaming the position.
    ASSERT_EQ(std::string(SharedData::getBuildingSizeForBuildingType(1002)).substr(0, 1), "2");
    // Same height as for a one-cell house, with x moved from 0 to 40.
    EXPECT_EQ(paint->getPreview()->getPosition(), paint->getCenter() + engine::Point(40, 80));
}

TEST_F(BuildingPaintInfoTest, EachPaintGivesAFreshPairShownOnTheHouseAndThePreviewAndCountsOnce)
{
    Terrain* house = builtAt(20, 20, 1101);
    BuildingPaintInfo* paint = openOn(20, 20);
    ASSERT_NE(paint, nullptr);
    // Clicks are checked as a difference from this value, so the count the game starts with does
    // not matter.
    const int before = game()->getTotalPaintClick();

    paint->paintButton();
    // Both colours are copied by value, because the second press overwrites the ones in the house.
    const engine::Color3B first1 = house->getOverlay1Color();
    const engine::Color3B first2 = house->getOverlay2Color();
    EXPECT_EQ(game()->getTotalPaintClick(), before + 1);
    EXPECT_TRUE(paint->getLayer1()->isVisible());
    EXPECT_TRUE(paint->getLayer2()->isVisible());
    EXPECT_EQ(paint->getLayer1()->getColor(), first1);
    EXPECT_EQ(paint->getLayer2()->getColor(), first2);
    // Checks the overlay sprite on the map as well as the stored colour, as the two could drift
    // apart.
    EXPECT_EQ(house->getBuildingOverlay1()->getColor(), first1);
    EXPECT_TRUE(house->getBuildingOverlay1()->isVisible());

    paint->paintButton();
    EXPECT_EQ(game()->getTotalPaintClick(), before + 2);
    // Only a repeat of the whole pair fails. One colour may come again: after (A, B), the pair (A,
    // C) passes.
    EXPECT_FALSE(house->getOverlay1Color() == first1 && house->getOverlay2Color() == first2);
    EXPECT_EQ(paint->getLayer1()->getColor(), house->getOverlay1Color());
    EXPECT_EQ(paint->getLayer2()->getColor(), house->getOverlay2Color());
    EXPECT_EQ(paint->getColour1(), house->getOverlay1Color());
}

TEST_F(BuildingPaintInfoTest, APaintedHouseOpensWithItsColoursAndResetHidesThemForGood)
{
    Terrain* house = builtAt(20, 20, 1101);
    // Painted before the page exists, so the colours seen on opening must have been read from the
    // house and not set by a press of PAINT.
    house->paintResidence();
    BuildingPaintInfo* paint = openOn(20, 20);
    ASSERT_NE(paint, nullptr);
    EXPECT_TRUE(paint->getLayer1()->isVisible());
    EXPECT_EQ(paint->getLayer1()->getColor(), house->getOverlay1Color());
    EXPECT_EQ(paint->getLayer2()->getColor(), house->getOverlay2Color());

    activate(paint->getBottomMenu(), 1); // RESET
    EXPECT_FALSE(paint->getLayer1()->isVisible());
    EXPECT_FALSE(paint->getLayer2()->isVisible());
    EXPECT_EQ(house->getOverlay1Color(), kWhite);
    EXPECT_EQ(house->getOverlay2Color(), kWhite);
    EXPECT_FALSE(house->getBuildingOverlay1()->isVisible());

    // Closes the first page and lets some frames run, so that the second page is opened on a host
    // that has its state back.
    paint->backToPrevScreen();
    step(0.2);
    // The host is still open and the location is still (20, 20), so a new page can be made
    // directly. It takes its look from the house, which shows that the reset was stored there and
    // not just in the closed page.
    BuildingPaintInfo* again = BuildingPaintInfo::createPopup(5, false, city, *host);
    host->addChild(again, 99);
    EXPECT_FALSE(again->getLayer1()->isVisible());
    EXPECT_FALSE(again->getLayer2()->isVisible());
}

TEST_F(BuildingPaintInfoTest, BackHandsTheBuildingPageBackItsDimLayerAndMenus)
{
    builtAt(20, 20, 1101);
    BuildingPaintInfo* paint = openOn(20, 20);
    ASSERT_NE(paint, nullptr);
    // Without this check the visible dim layer at the end would prove nothing, as it might never
    // have been hidden.
    ASSERT_FALSE(host->getDimLayer()->isVisible());

    activate(paint->getBottomMenu(), 0); // BACK
    step(0.1);
    EXPECT_TRUE(host->getDimLayer()->isVisible());
    // Exactly one call: a BACK that handed the menus over twice would fail here.
    EXPECT_EQ(host->enabled, 1);
    // Looks through all the host's children by type, so a paint page left behind is found whatever
    // its place or order.
    for (engine::Node* child : host->getChildren()) {
        EXPECT_EQ(dynamic_cast<BuildingPaintInfo*>(child), nullptr) << "the paint page is gone";
    }
    EXPECT_EQ(shown<HostPage>(), host) << "the building page stays open";
}

TEST_F(BuildingPaintInfoTest, MoveTakesTheHouseInHandWithYesHeldBackAndClosesThePages)
{
    Terrain* house = builtAt(20, 20, 1101);
    BuildingPaintInfo* paint = openOn(20, 20);
    ASSERT_NE(paint, nullptr);

    activate(paint->getBottomMenu(), 2); // MOVE
    step(0.2);
    // 500 is the mode for a building. The other contents use 501 to 507, as the StartMoveTest
    // cases below show.
    EXPECT_EQ(game()->getBuildingAdjustment(), 500);
    EXPECT_EQ(house->getExpectedType(), 1101);
    EXPECT_EQ(game()->getLocationToMove(), engine::Point(20, 20));
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(yesShown()) << "Yes waits for a new spot";
    EXPECT_NE(house->getHolder()->getChildByTag(Terrain::PREVIEW_TAG), nullptr);
    // No popup layer and a page number of 0 together show that the paint page and the host under
    // it have both closed.
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(BuildingPaintInfoTest, SnowHasNoMoveModeHereButThePreviewAndBannerAreStillPrepared)
{
    Terrain* snow = cellAt(20, 20);
    snow->addSnowTerrain(false, 1);
    // Makes sure snow was really laid. On a bare cell an expected snow of 0 would say nothing.
    ASSERT_GT(snow->getSnow(), 0);
    BuildingPaintInfo* paint = openOn(20, 20);
    ASSERT_NE(paint, nullptr);

    paint->moveButton();
    step(0.2);
    // The mode is 200 and not the 507 that snow gets from the building page, and the expected snow
    // stays 0. Location and banner are set all the same.
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
    EXPECT_EQ(snow->getExpectedSnow(), 0);
    EXPECT_EQ(game()->getLocationToMove(), engine::Point(20, 20));
    EXPECT_NE(banner(), nullptr);
}

// Every kind of content, first match wins, sets its expected content and
// mode; only the building page moves snow.
struct MoveCase {
    const char* name;
    // A plain function pointer, which a lambda without captures converts to, so a case carries no
    // state of its own.
    void (*lay)(Terrain*);
    // Reads back the one expected field that belongs to the content laid, so one test body serves
    // all the cases.
    int (*expected)(const Terrain*);
    int expectedValue;
    int mode;
    // Handed to startMove as its second argument; false stands for a call from the paint page.
    bool snowMoves;
};

class StartMoveTest : public actiontest::BuildingActionsTest,
                      public ::testing::WithParamInterface<MoveCase> {};

TEST_P(StartMoveTest, SetsTheExpectedContentAndTheMode)
{
    const MoveCase& c = GetParam();
    Terrain* cell = cellAt(20, 20);
    c.lay(cell);
    // Static, so the move can be started on a bare cell with no paint page open.
    BuildingPaintInfo::startMove(cell, c.snowMoves, city);
    EXPECT_EQ(c.expected(cell), c.expectedValue);
    EXPECT_EQ(game()->getBuildingAdjustment(), c.mode);
    EXPECT_EQ(game()->getLocationToMove(), engine::Point(20, 20));
    ASSERT_NE(banner(), nullptr);
}

// The two snow cases lay the same 2 and differ only in the flag: true gives an expected snow of 2
// and mode 507, false gives 0 and 200. The names become part of the test names, so they may hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Contents, StartMoveTest,
    ::testing::Values(
        MoveCase{"decor", [](Terrain* t) { t->changeLandScape(1); }, [](const Terrain* t) { return t->getExpectedLandscape(); }, 1, 501, true},
        MoveCase{"tree", [](Terrain* t) { t->changeTree(4); }, [](const Terrain* t) { return t->getExpectedTree(); }, 4, 502, true},
        MoveCase{"road", [](Terrain* t) { t->AddRoadWithReplacement(false, false); },
                 [](const Terrain* t) { return t->getExpectedRoad(); }, 1, 503, true},
        MoveCase{"river", [](Terrain* t) { t->AddRiverWithReplacement(false, false); },
                 [](const Terrain* t) { return t->getExpectedRiver(); }, 1, 504, true},
        MoveCase{"grass", [](Terrain* t) { t->addGrassTerrain(false); }, [](const Terrain* t) { return t->getExpectedGrass(); }, 1, 505, true},
        MoveCase{"water", [](Terrain* t) { t->addWaterTerrain(false); }, [](const Terrain* t) { return t->getExpectedWater(); }, 1, 506, true},
        MoveCase{"snow", [](Terrain* t) { t->addSnowTerrain(false, 2); }, [](const Terrain* t) { return t->getExpectedSnow(); }, 2, 507, true},
        MoveCase{"snowOnThePaintPage", [](Terrain* t) { t->addSnowTerrain(false, 2); },
                 [](const Terrain* t) { return t->getExpectedSnow(); }, 0, 200, false}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

} // namespace
