// Move, delete, paint, flip and upgrade from the building popup: what each
// checks, asks, costs and changes, and what stays as it was when refused.

#include "BuildingActionsTestSupport.h"

#include "city/BuildingInfo.h"
#include "city/BuildingPaintInfo.h"
#include "clones/Human.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "progression/AchievementSystem.h"
#include "state/Deserializer.h"
#include "state/SerializedObjectsTracker.h"
#include "state/RecordTestSupport.h"

#include <string>
#include <vector>

namespace {

// The types are chosen for the delete rule each one meets: the arrival centre is refused outright,
// a workplace when it is the last of its type, a residence while someone lives in it.
constexpr int kArrivalCenter = 60;
constexpr int kCreamery = 6;     // a workplace of one cell
constexpr int kGallery = 17;     // a workplace of two cells ("2a")
constexpr int kPodCottage = 1001; // a residence of one cell

// Each test puts a building or road on the map, opens the popup on it and calls the button's
// handler directly instead of tapping. Where the handler asks a question, the test answers the
// city's banner and then reads the cell, the balances and the popup. Whether the bottom row takes
// touches tells if the popup is waiting or has been handed back.
class BuildingInfoActionsTest : public actiontest::BuildingActionsTest {
protected:
    BuildingInfo* openOn(const Terrain* cell)
    {
        // The popup is given no cell: it finds its building through the game's current location,
        // which must therefore be set before it opens.
        game()->setLocation(cell->getLocation());
        open(PopupId::BuildingInfo);
        BuildingInfo* info = shown<BuildingInfo>();
        EXPECT_NE(info, nullptr);
        return info;
    }
    // A clone of the city living or working in the cell's slot.
    Human* cloneIn(Terrain* cell, int slot, bool resident)
    {
        Human* clone = Human::create();
        clone->setName("Ada");
        clone->setLevel(2);
        // The link is made from both sides: the clone holds the cell's location and the cell's
        // slot holds the clone. A test that moves the building checks both ends.
        if (resident) {
            clone->setResidence(cell->getLocation());
        } else {
            clone->setWorkPlace(cell->getLocation());
            // A worker's level is added to the cell's production by hand, 2 for this clone,
            // because filling the slot directly does not go through the game's own assignment.
            cell->setTotalProductionRate(cell->getTotalProductionRate() + clone->getLevel());
        }
        cell->getHumanSlot()->setObject(clone, slot);
        game()->getAllHuman()->addObject(clone);
        return clone;
    }
    // Gains or spends just the difference, so a balance of 10 brought to 3 spends 7, and an equal
    // balance is left alone.
    void setBux(int bux)
    {
        if (bux > game()->getBux()) {
            game()->gainBux(bux - game()->getBux(), false);
        } else if (bux < game()->getBux()) {
            game()->spendBux(game()->getBux() - bux);
        }
        ASSERT_EQ(game()->getBux(), bux);
    }
    // Nothing stands at the point (the bare cell may be gone with it).
    bool standsEmpty(float x, float y) const
    {
        Terrain* cell = game()->ReturnTerrainWithLocation({x, y});
        return !cell || MainGameLayer::cellHoldsNothing(cell);
    }
    int upgradesCounted() const { return game()->getAchievementSys()->getUpgradeBuildingAmount(); }
    // Whether the popup's bottom row takes touches.
    static bool rowTouchable(const BuildingInfo* info) { return info->getBottomMenu()->isTouchEnabled(); }
    void answer(bool yes)
    {
        // A failed assertion leaves this helper but not the test that called it, so the checks
        // after the call still run.
        ASSERT_NE(banner(), nullptr);
        if (yes) {
            banner()->clickedYesButton();
        } else {
            banner()->clickedNoButton();
        }
        // Longer than the tenth of a second a removal waits after Yes, so the outcome can be read
        // as soon as this returns.
        step(0.2);
    }
    // The texts of the upgrade block, top to bottom as added.
    static std::vector<std::string> blockTexts(const BuildingInfo* info)
    {
        std::vector<std::string> texts;
        if (!info->getUpgradeBlock()) {
            return texts;
        }
        // Looks at direct children alone, in the order the block holds them; a label inside the
        // menu would not be listed.
        for (engine::Node* child : info->getUpgradeBlock()->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    // Null both when there is no block and when the block has no menu, as at the top level.
    static engine::Menu* upgradeMenu(const BuildingInfo* info)
    {
        return info->getUpgradeBlock()
                   ? dynamic_cast<engine::Menu*>(info->getUpgradeBlock()->getChildByTag(BuildingInfo::ACTION_MENU_TAG))
                   : nullptr;
    }
};

// ---- delete ------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    int type;
    int copies;    // of the type in the city
    // A resident or a worker, depending on the type.
    bool withClone;
    const char* alert;
};

class DeleteRefusalTest : public BuildingInfoActionsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DeleteRefusalTest, AlertsAndLeavesTheBuildingItsClonesAndTheBalance)
{
    const RefusalCase& c = GetParam();
    Terrain* cell = builtAt(20, 20, c.type);
    // Starts at 1 because the first copy already stands at (20, 20). With two copies the loop runs
    // once and builds at (32, 30).
    for (int n = 1; n < c.copies; ++n) {
        builtAt(30 + 2 * n, 30, c.type);
    }
    Human* clone = c.withClone ? cloneIn(cell, 0, building::isResidence(c.type)) : nullptr;
    // Read after the last copy is built, so that any change seen later comes from the delete
    // button.
    const int counted = builtCount(c.type);
    const double coins = game()->getMoney();
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);

    info->deleteButton();
    step(0.3);
    EXPECT_EQ(lastAlert(), c.alert);
    EXPECT_EQ(banner(), nullptr) << "no question is asked";
    EXPECT_EQ(cell->getType(), c.type);
    EXPECT_EQ(builtCount(c.type), counted);
    EXPECT_EQ(game()->getMoney(), coins);
    if (clone) {
        // The clone must still be in its slot and in the city's list: a refusal may not undo half
        // of the link.
        EXPECT_EQ(cell->getHumanSlot()->objectForKey(0), clone);
        EXPECT_TRUE(game()->getAllHuman()->containsObject(clone));
    }
    EXPECT_EQ(shown<BuildingInfo>(), info) << "the popup stays";
}

// The paired cases fix the order of the checks. A lone workplace with a worker is refused as the
// only one left, not for being occupied; once a second copy stands, the worker becomes the reason.
// The arrival centre gives its own alert with or without a clone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeleteRefusalTest,
    ::testing::Values(RefusalCase{"arrivalCenterEmpty", kArrivalCenter, 1, false, "CANNOT DELETE ORIGINAL BUILDING"},
                      RefusalCase{"arrivalCenterWithAClone", kArrivalCenter, 1, true, "CANNOT DELETE ORIGINAL BUILDING"},
                      RefusalCase{"residenceWithAResident", kPodCottage, 1, true, "BUILDING MUST BE EMPTY FIRST"},
                      RefusalCase{"lastWorkplaceOfItsType", kCreamery, 1, false, "CANNOT DELETE THE ONLY BUILDING LEFT"},
                      RefusalCase{"lastWorkplaceWithAWorker", kCreamery, 1, true, "CANNOT DELETE THE ONLY BUILDING LEFT"},
                      RefusalCase{"secondWorkplaceWithAWorker", kCreamery, 2, true, "BUILDING MUST BE EMPTY FIRST"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(BuildingInfoActionsTest, TheLastWorkplaceOfItsTypeShowsDeleteDimmed)
{
    BuildingInfo* info = openOn(builtAt(20, 20, kCreamery));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(builtCount(kCreamery), 1);
    // Dimming does not silence the button: pressed in this state it still answers with an alert,
    // as the refusal cases show.
    EXPECT_FALSE(info->isDeletable());
    // The first tag picks the button in the row and the second the label on it; a button can carry
    // several labels and show one at a time.
    ASSERT_NE(info->bottomLabel(BuildingInfo::DELETE_TAG, BuildingInfo::DELETE_TAG), nullptr);
    EXPECT_EQ(info->bottomLabel(BuildingInfo::DELETE_TAG, BuildingInfo::DELETE_TAG)->getOpacity(),
              BuildingInfo::DIMMED_OPACITY);
}

TEST_F(BuildingInfoActionsTest, OnTheTownHallsStatsPageTheButtonOpensAboutAndDeletesNothing)
{
    Terrain* hall = builtAt(20, 20, 67);
    BuildingInfo* info = openOn(hall);
    ASSERT_NE(info, nullptr);
    // The same button means delete on the first page and About on the stats page, so the page has
    // to be turned before the press.
    info->changePage();
    ASSERT_EQ(info->getCurrentPage(), BuildingInfo::STATS_PAGE);
    ASSERT_TRUE(info->bottomLabel(BuildingInfo::DELETE_TAG, BuildingInfo::ABOUT_LABEL_TAG)->isVisible());

    info->deleteButton();
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::ABOUT_PAGE);
    EXPECT_FALSE(info->bottomLabel(BuildingInfo::DELETE_TAG, BuildingInfo::ABOUT_LABEL_TAG)->isVisible());
    EXPECT_FALSE(info->bottomLabel(BuildingInfo::STATS_TAG, BuildingInfo::MORE_LABEL_TAG)->isVisible());
    EXPECT_TRUE(info->getBackBtn()->isVisible());
    // The building stays and no question comes up: on this page the handler must not reach the
    // delete path at all.
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(hall->getType(), 67);
}

TEST_F(BuildingInfoActionsTest, AnEmptyHouseIsRemovedOnYesAfterATenthOfASecondWithNothingRefunded)
{
    Terrain* house = builtAt(20, 20, kPodCottage);
    const double coins = game()->getMoney();
    const int bux = game()->getBux();
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);

    info->deleteButton();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "CONFIRM REMOVAL?");
    EXPECT_EQ(banner()->getZOrder(), MainGameLayer::kBannerZ);
    EXPECT_FALSE(rowTouchable(info)) << "the popup waits for the answer";

    // Yes is pressed directly because answer() steps 0.2 seconds and would run past the wait being
    // checked. Here 0.05 seconds falls short of the tenth, and 0.1 more makes 0.15, which passes
    // it.
    banner()->clickedYesButton();
    step(0.05);
    EXPECT_EQ(house->getType(), kPodCottage) << "the removal waits a tenth of a second";
    step(0.1);
    EXPECT_TRUE(standsEmpty(20, 20));
    EXPECT_EQ(city->getPopupLayer(), nullptr) << "the popup closed";
    // The coins and the zenium are both compared with their values from before the question, so a
    // refund in either would show.
    EXPECT_EQ(game()->getMoney(), coins);
    EXPECT_EQ(game()->getBux(), bux);
}

TEST_F(BuildingInfoActionsTest, ASecondWorkplaceIsRemovedAndItsTypeCountedOnceLess)
{
    Terrain* first = builtAt(20, 20, kCreamery);
    // The second copy is what makes the first deletable. Each call also writes the new count of
    // the type into the game, which is why two are counted before the popup opens.
    builtAt(24, 24, kCreamery);
    ASSERT_EQ(builtCount(kCreamery), 2);
    BuildingInfo* info = openOn(first);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isDeletable());

    info->deleteButton();
    answer(true);
    EXPECT_TRUE(standsEmpty(20, 20));
    EXPECT_EQ(builtCount(kCreamery), 1);
}

TEST_F(BuildingInfoActionsTest, NoLeavesTheCellAndHandsTheMenusBack)
{
    Terrain* house = builtAt(20, 20, kPodCottage);
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isDeletable());

    info->deleteButton();
    ASSERT_NE(banner(), nullptr);
    answer(false);
    EXPECT_EQ(house->getType(), kPodCottage);
    EXPECT_TRUE(rowTouchable(info));
    EXPECT_EQ(shown<BuildingInfo>(), info);

    // Asking a second time shows that No left nothing behind that would block a later removal.
    info->deleteButton();
    answer(true);
    EXPECT_TRUE(standsEmpty(20, 20));
}

TEST_F(BuildingInfoActionsTest, ARoadIsRemovedWithTheBottomRowOfItsPage)
{
    Terrain* road = cellAt(20, 20);
    // Roads do not go through builtAt, so the cell is marked finished by hand with the same status
    // that helper sets.
    road->AddRoadWithReplacement(false, false);
    road->setStatus(2);
    BuildingInfo* info = openOn(road);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getBottomMenu(), nullptr) << "the page of roads and ground ends with the bottom row";
    ASSERT_TRUE(info->isDeletable());

    info->deleteButton();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "CONFIRM REMOVAL?");
    answer(true);
    EXPECT_TRUE(standsEmpty(20, 20));
}

TEST_F(BuildingInfoActionsTest, RemovingAHouseClearsTheSlotMarkedInIt)
{
    Terrain* house = builtAt(20, 20, kPodCottage);
    // The mark is kept in a list of the game, not in the cell, so taking the building away has to
    // clear it as a separate step.
    Terrain::markResidenceSlot(house->getLocation(), 1);
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);

    info->deleteButton();
    answer(true);
    EXPECT_EQ(game()->getMarkResidenceSlotArray()->count(), 0u);
}

// ---- move --------------------------------------------------------------------------

TEST_F(BuildingInfoActionsTest, AMovedWorkplaceKeepsItsWorkersAndItsIncome)
{
    Terrain* creamery = builtAt(20, 20, kCreamery);
    // Placed before the income is read, since the worker's level feeds the production of the cell.
    Human* worker = cloneIn(creamery, 0, false);
    const int income = creamery->getIncomePerSecond();
    // Without this the later comparison could pass as zero against zero.
    ASSERT_GT(income, 0);
    BuildingInfo* info = openOn(creamery);
    ASSERT_NE(info, nullptr);

    info->moveButton();
    step(0.2);
    // The popup closes at once and the city takes over, waiting for a target; Yes is not shown
    // until a cell has been tapped.
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(game()->getBuildingAdjustment(), 500);
    EXPECT_EQ(creamery->getExpectedType(), kCreamery);
    EXPECT_FALSE(yesShown());

    Terrain* target = cellAt(24, 20);
    // The tap goes straight to the handler with no real touch before it, so the recorded touch
    // movement is set to zero by hand.
    city->setTouchMoveForTesting(0, 0);
    city->handleTerrainTap(target);
    EXPECT_TRUE(yesShown());
    answer(true);

    // The cell is looked up again by its place, because the one the building left may no longer
    // exist after the move.
    Terrain* moved = game()->ReturnTerrainWithLocation({24, 20});
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getType(), kCreamery);
    EXPECT_EQ(moved->getHumanSlot()->objectForKey(0), worker);
    // The worker's own record has to follow the building, or the clone would point at an empty
    // cell while still sitting in the slot.
    EXPECT_EQ(worker->getWorkPlace(), engine::Point(24, 20));
    EXPECT_EQ(moved->getIncomePerSecond(), income);
    EXPECT_TRUE(standsEmpty(20, 20));
    EXPECT_EQ(builtCount(kCreamery), 1) << "a move is no delete";
    // After Yes the adjustment leaves the 500 it held while the building was waiting for its
    // target.
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

TEST_F(BuildingInfoActionsTest, AMovedHouseTakesItsResidentsAndLeavesItsSlotMarkBehind)
{
    Terrain* house = builtAt(20, 20, kPodCottage);
    Human* resident = cloneIn(house, 0, true);
    Terrain::markResidenceSlot(house->getLocation(), 1);
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);

    info->moveButton();
    step(0.2);
    city->setTouchMoveForTesting(0, 0);
    city->handleTerrainTap(cellAt(24, 20));
    answer(true);

    Terrain* moved = game()->ReturnTerrainWithLocation({24, 20});
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getType(), kPodCottage);
    EXPECT_EQ(moved->getHumanSlot()->objectForKey(0), resident);
    EXPECT_EQ(resident->getResidence(), engine::Point(24, 20));
    // The list is empty, so the mark neither stays at (20, 20) nor travels to (24, 20), though the
    // resident does.
    EXPECT_EQ(game()->getMarkResidenceSlotArray()->count(), 0u);
}

TEST_F(BuildingInfoActionsTest, MovingARoadTakesExpectedRoadOneWhateverItsShape)
{
    Terrain* road = cellAt(20, 20);
    road->AddRoadWithReplacement(false, false);
    // A second road right beside the first gives it a neighbour to join, so its shape need not be
    // that of a lone road. The expected road must be 1 all the same.
    Terrain* next = cellAt(21, 20);
    next->AddRoadWithReplacement(false, false);
    road->setStatus(2);
    BuildingInfo* info = openOn(road);
    ASSERT_NE(info, nullptr);

    info->moveButton();
    EXPECT_EQ(road->getExpectedRoad(), 1);
    // A road waits under 503 where a building waits under 500, so the two kinds of move can be
    // told apart.
    EXPECT_EQ(game()->getBuildingAdjustment(), 503);
    EXPECT_EQ(game()->getLocationToMove(), engine::Point(20, 20));
}

// ---- paint -------------------------------------------------------------------------

TEST_F(BuildingInfoActionsTest, PaintOpensThePaintPageOverThePopupAndBackHandsItBack)
{
    Terrain* house = builtAt(20, 20, kPodCottage);
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);

    info->paintButton();
    BuildingPaintInfo* paint = nullptr;
    // The paint page is added as a child of the popup instead of replacing it, so it is searched
    // for by class among the children.
    for (engine::Node* child : info->getChildren()) {
        if (auto* found = dynamic_cast<BuildingPaintInfo*>(child)) {
            paint = found;
        }
    }
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->getZOrder(), 99);
    // The popup hides its own dimming and stops taking touches while the paint page lies over it;
    // both must come back when the page closes.
    EXPECT_FALSE(info->getDimLayer()->isVisible());
    EXPECT_FALSE(rowTouchable(info));

    // This is the paint page's own button, which colours the house; the popup's method of the same
    // name merely opened the page.
    paint->paintButton();
    EXPECT_NE(house->getOverlay1Color(), engine::Color3B(255, 255, 255));
    paint->backToPrevScreen();
    step(0.1);
    EXPECT_TRUE(info->getDimLayer()->isVisible());
    EXPECT_TRUE(rowTouchable(info));
}

TEST_F(BuildingInfoActionsTest, PaintIsOnlyForTheHousesThatCarryPaintLayers)
{
    BuildingInfo* info = openOn(builtAt(20, 20, 1101));
    ASSERT_NE(info, nullptr);
    // The number of children is compared because an opened paint page would be one more child. The
    // row staying touchable shows that the popup did not hand over control either.
    const std::size_t children = info->getChildrenCount();
    info->paintButton();
    EXPECT_EQ(info->getChildrenCount(), children);
    EXPECT_TRUE(rowTouchable(info));
}

TEST_F(BuildingInfoActionsTest, PaintColoursAreSavedWithTheHouseAndDrawnAgainWhenItIsRead)
{
    Terrain* house = builtAt(20, 20, kPodCottage);
    house->paintResidence();
    const engine::Color3B first = house->getOverlay1Color();
    const engine::Color3B second = house->getOverlay2Color();

    // The house goes through real XML text and back, so the colours compared below come from the
    // saved form and not from the object still in memory.
    auto* read = engine::dynamicCast<Terrain>(Deserializer::deserializeObject(recordtest::throughXml(house->toMap())));
    // Ends the load in the tracker before the cell just read is used.
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    ASSERT_NE(read, nullptr);
    // Builds the sprites of the cell. The overlays are checked after it, so the test covers
    // drawing the saved colours as well as reading them.
    read->CreateTerrain();
    ASSERT_NE(read->getBuildingOverlay1(), nullptr);
    EXPECT_TRUE(read->getBuildingOverlay1()->isVisible());
    EXPECT_TRUE(read->getBuildingOverlay2()->isVisible());
    EXPECT_EQ(read->getBuildingOverlay1()->getColor(), first);
    EXPECT_EQ(read->getBuildingOverlay2()->getColor(), second);
}

// ---- flip --------------------------------------------------------------------------

struct FlipCase {
    const char* name;
    int type; // 0: a decor item
    // Whether the press changes anything; the tap sound is expected in both cases.
    bool flips;
};

class FlipTest : public BuildingInfoActionsTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTest, MirrorsDecorTreesAndBuildingsOfTheFootprintsThatHaveIt)
{
    const FlipCase& c = GetParam();
    Terrain* cell = c.type > 0 ? builtAt(20, 20, c.type) : cellAt(20, 20);
    // Decor has no building type, so it is put on the bare cell as landscape and marked finished
    // by hand.
    if (c.type == 0) {
        cell->changeLandScape(1);
        cell->setStatus(2);
    }
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    // Earlier steps may have played the same sound, so the count is compared with its value just
    // before the press.
    const long taps = timesPlayed("tap_03.mp3");

    info->toggleBuildingFlip();
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 1);
    EXPECT_EQ(cell->getIsFlipped(), c.flips);
    if (c.type > 0) {
        // Mirroring is a horizontal scale of -1. Decor is left out because it has no building
        // sprite to read.
        EXPECT_EQ(cell->getBuilding()->getScaleX(), c.flips ? -1.0f : 1.0f);
    }
    // A second press turns a flipped cell back; for the two-cell building it must again do
    // nothing.
    info->toggleBuildingFlip();
    EXPECT_FALSE(cell->getIsFlipped());
}

// Footprints of one and four cells can be mirrored, the one of two cells cannot.
INSTANTIATE_TEST_SUITE_P(Footprints, FlipTest,
                         ::testing::Values(FlipCase{"decor", 0, true}, FlipCase{"oneCell", kCreamery, true},
                                           FlipCase{"fourCells", 1, true}, FlipCase{"twoCells", kGallery, false}),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

// ---- upgrade -----------------------------------------------------------------------

TEST_F(BuildingInfoActionsTest, TheUpgradeBlockShowsTheLevelTheNextWorkingTimeAndThePrice)
{
    Terrain* creamery = builtAt(20, 20, kCreamery);
    creamery->setBuildingLevel(2);
    BuildingInfo* info = openOn(creamery);
    ASSERT_NE(info, nullptr);

    info->addBuildingUpgradeInfo();
    ASSERT_NE(info->getUpgradeBlock(), nullptr);
    EXPECT_EQ(info->getUpgradeBlock()->getZOrder(), BuildingInfo::UPGRADE_Z);
    // The next working time is the base time multiplied by the level to come: at level 2 that is
    // level 3, hence the factor of 3.
    const std::string next = SharedData::ConvertTimeToString(game()->ReturnBaseStimulateTimerForBuildingType(kCreamery) * 3)
                                 ->getStdString();
    // The caption stands above the button (z 3), after the rest.
    EXPECT_EQ(blockTexts(info), (std::vector<std::string>{"CURRENT LEVEL: 2", "NEXT LEVEL\nWORKING TIME : " + next,
                                                          "COST : 3u", "UPGRADE"}));
    EXPECT_NE(upgradeMenu(info), nullptr);

    // The first block is remembered so that the second call can be seen to build a new one and
    // detach the old.
    engine::Node* old = info->getUpgradeBlock();
    info->addBuildingUpgradeInfo();
    EXPECT_NE(info->getUpgradeBlock(), old);
    EXPECT_EQ(old->getParent(), nullptr) << "the old block is replaced, not stacked";
}

TEST_F(BuildingInfoActionsTest, ALevelFourWorkplaceUpgradesToFiveForThreeZeniumAndIsThenFullyUpgraded)
{
    Terrain* creamery = builtAt(20, 20, kCreamery);
    // One below the top, so a single upgrade reaches level 5 and the finished state can be checked
    // in the same test.
    creamery->setBuildingLevel(4);
    setBux(10);
    const int counted = upgradesCounted();
    BuildingInfo* info = openOn(creamery);
    ASSERT_NE(info, nullptr);
    // The block is put up before the question so that its redrawing after Yes can be checked: the
    // level, the closing text and the missing button.
    info->addBuildingUpgradeInfo();

    info->buildingUpgrade();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "SPEND 3u TO UPGRADE?");
    EXPECT_EQ(banner()->getZOrder(), 99);
    EXPECT_EQ(game()->getBux(), 10) << "nothing is taken before Yes";
    EXPECT_FALSE(rowTouchable(info));

    answer(true);
    // 10 less the price of 3, taken once.
    EXPECT_EQ(game()->getBux(), 7);
    EXPECT_EQ(creamery->getBuildingLevel(), 5);
    EXPECT_EQ(upgradesCounted(), counted + 1);
    EXPECT_EQ(blockTexts(info), (std::vector<std::string>{"CURRENT LEVEL: 5", "FULLY UPGRADED!"}));
    EXPECT_EQ(upgradeMenu(info), nullptr);
    EXPECT_TRUE(rowTouchable(info));

    // Nothing is offered, and nothing is sold, past level 5.
    info->buildingUpgrade();
    EXPECT_EQ(banner(), nullptr);
    // Called directly, past the question, to show that the paying step checks the top level for
    // itself and does not rely on the question having been held back.
    info->confirmBuildingUpgrade();
    EXPECT_EQ(creamery->getBuildingLevel(), 5);
    EXPECT_EQ(game()->getBux(), 7);
}

TEST_F(BuildingInfoActionsTest, AnUpgradeThatCannotBePaidShowsTheZeniumBannerAndChangesNothing)
{
    Terrain* creamery = builtAt(20, 20, kCreamery);
    // One short of the price of 3.
    setBux(2);
    const int counted = upgradesCounted();
    BuildingInfo* info = openOn(creamery);
    ASSERT_NE(info, nullptr);

    info->buildingUpgrade();
    // The zenium banner hangs on the city under its own tag and is separate from the question that
    // banner() returns, which is why the two are checked apart.
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughZenium), nullptr);
    EXPECT_EQ(banner(), nullptr) << "no question";
    EXPECT_EQ(creamery->getBuildingLevel(), 1);
    EXPECT_EQ(game()->getBux(), 2);
    EXPECT_EQ(upgradesCounted(), counted);
    // With no question to wait for, the popup must not have given up its touches.
    EXPECT_TRUE(rowTouchable(info));
}

TEST_F(BuildingInfoActionsTest, ABalanceThatFellBeforeYesIsRefusedThenAndUpgradesNothing)
{
    Terrain* creamery = builtAt(20, 20, kCreamery);
    // Exactly the price, so the question is allowed to go up.
    setBux(3);
    BuildingInfo* info = openOn(creamery);
    ASSERT_NE(info, nullptr);

    info->buildingUpgrade();
    ASSERT_NE(banner(), nullptr);
    // Leaves 2 against a price of 3 while the question is still showing, so the price has to be
    // checked again on Yes.
    game()->spendBux(1);
    answer(true);
    EXPECT_EQ(creamery->getBuildingLevel(), 1);
    // Still 2: a refused spend takes no part of the price.
    EXPECT_EQ(game()->getBux(), 2);
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughZenium), nullptr);
    EXPECT_TRUE(rowTouchable(info)) << "the popup is usable again";
}

TEST_F(BuildingInfoActionsTest, NoToTheUpgradeKeepsTheZeniumAndTheLevel)
{
    Terrain* creamery = builtAt(20, 20, kCreamery);
    // More than the price, so the question does come up and it is the No that stops the upgrade.
    setBux(5);
    BuildingInfo* info = openOn(creamery);
    ASSERT_NE(info, nullptr);

    info->buildingUpgrade();
    answer(false);
    EXPECT_EQ(creamery->getBuildingLevel(), 1);
    // A balance of 2 here would mean the price had been taken when the question was asked.
    EXPECT_EQ(game()->getBux(), 5);
    EXPECT_TRUE(rowTouchable(info));
}

} // namespace
