// Construction on the cell's own timer, completion and its alert, built
// flags, the placement preview, delete and move, and the catch-up for the
// time the game was closed.

#include "city/SteppedCellSupport.h"

#include "clones/Human.h"
#include "engine/base/Integer.h"
#include "progression/HeartRewardSystem.h"

#include <vector>

namespace {

using CellTest = barecell::SteppedCellTest;

// Takes cells through building, deleting and moving, and checks the state they leave behind. Most
// tests place a building with commitBuilding (type, grid x, grid y, build time), advance the
// test's clock with step, then read the cell, the game's dictionaries and the posted alerts. A
// build time of 0 gives a finished building straight away, while a longer one leaves a yard for
// the countdown to finish. Delete and move tests set the building adjustment mode before they act.
// The catch-up tests fill in a cell by hand, because they start from a counter that is already
// part way.
TEST_F(CellTest, constructionCompletesOnTheFirstTickPastItsBuildTimeAndAlertsLater)
{
    Terrain* house = commitBuilding(1001, 0, 0, 3);
    // Showing an unfinished building counts its first second at once.
    EXPECT_EQ(house->getBuildTimeCounter(), 1);
    EXPECT_EQ(picture(house->getBuilding()), "ConstructionYard_1.png");
    EXPECT_FALSE(house->isBuilt());
    // With a build time of 3 the counter reads 1 at placing, 2 after 1.02 s and 3 after 2.02 s,
    // and the tick just before 3.02 s finds it full and finishes the building. The extra 0.02 s
    // keeps each check clear of the exact second.
    step(1.02);
    EXPECT_EQ(house->getBuildTimeCounter(), 2);
    step(1.0);
    EXPECT_EQ(house->getBuildTimeCounter(), 3) << "reaching the build time is not yet done";
    EXPECT_FALSE(house->isBuilt());
    step(1.0);
    EXPECT_TRUE(house->isBuilt());
    EXPECT_EQ(house->getBuildTime(), 0);
    EXPECT_EQ(picture(house->getBuilding()), "Pod Cottage.png");
    EXPECT_TRUE(alerts->messages.empty()) << "the alert follows 0.3 s later";
    // The two steps bracket the delay: about 0.27 s after completion the list is still empty, and
    // about 0.37 s after it the alert is there.
    step(0.25);
    EXPECT_TRUE(alerts->messages.empty());
    step(0.1);
    ASSERT_EQ(alerts->messages.size(), 1u);
    EXPECT_EQ(alerts->messages[0], "BUILDING COMPLETED: Pod Cottage");
    // Five more seconds would bring out a second alert if a timer outlived the build.
    step(5);
    EXPECT_EQ(alerts->messages.size(), 1u);
}

// Each second of construction is counted from the frame after the last
// count, what a long frame had left over dropped, by one countdown per
// cell that ends with the build, on the main cell and its other cells.
TEST_F(CellTest, theCountdownCountsASecondFromTheFrameAfterEachCount)
{
    // Gives 1 while the city clock holds an action for the cell under the countdown tag, and 0
    // once it is gone.
    auto countdowns = [](Terrain* cell) {
        int running = 0;
        SharedData::getInstance()->getCityClock().has(cell, Terrain::COUNTDOWN_ACTION_TAG) ? ++running : 0;
        return running;
    };
    Terrain* duplex = commitBuilding(1002, 0, 0, 6); // size "2a": (0, 1) too
    Terrain* other = find(0, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(duplex->getBuildTimeCounter(), 1);
    EXPECT_EQ(countdowns(duplex), 1);
    // Frames of 0.45 s: a second is over on every third frame.
    const std::vector<int> expected = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5};
    // The counter starts at 1. Two frames make 0.9 s and the third makes 1.35 s, which counts one
    // second and drops the 0.35 s. If the rest were carried over, the next count would come at
    // frame 5 (2.25 s) instead of frame 6.
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        stepFrame(0.45);
        EXPECT_EQ(duplex->getBuildTimeCounter(), expected[frame]) << "frame " << frame + 1;
    }
    // The counter stands at 5 of 6 here, so two more ticks are needed: one to reach 6 and one to
    // finish. Three seconds cover both.
    step(3);
    ASSERT_TRUE(duplex->isBuilt());
    EXPECT_EQ(countdowns(duplex), 0);
    EXPECT_EQ(countdowns(other), 0) << "the other cell's countdown ends with the build";
    // The value is compared with itself 3 s later, since the point is that it stands still and not
    // where it stopped.
    const float counted = other->getBuildTimeCounter();
    step(3);
    EXPECT_EQ(other->getBuildTimeCounter(), counted);
}

TEST_F(CellTest, theConstructionEffectDropsTheYardAndGrowsTheArea)
{
    // A build time of 50 keeps the building unfinished for the whole test, so what is seen below
    // comes from the starting effect and not from completion.
    Terrain* house = commitBuilding(1001, 0, 0, 50);
    EXPECT_EQ(timesPlayed("Construction_sound.mp3"), 1);
    // The yard waits hidden 680 points above its resting height of about 35, and is shown only
    // once it drops.
    EXPECT_EQ(house->getBuilding()->getPosition(), engine::Point(3, 715));
    EXPECT_FALSE(house->getBuilding()->isVisible());
    EXPECT_EQ(cellCount(), 1) << "the area grows one second after the start";
    step(1.05);
    // The area reaches two cells out on each side of the single cell: 2 + 1 + 2 = 5 each way, so
    // 25 cells.
    EXPECT_EQ(cellCount(), 25);
    EXPECT_EQ(house->getStatus(), 2);
    step(1.0);
    EXPECT_TRUE(house->getBuilding()->isVisible());
    EXPECT_NEAR(house->getBuilding()->getPositionY(), 35, 0.5);
    // The effect must leave the ground at its normal offset of (0, 29), at full scale and
    // untinted.
    EXPECT_EQ(house->getTerrain()->getPosition(), engine::Point(0, 29));
    EXPECT_EQ(house->getTerrain()->getScale(), 1.0f);
    EXPECT_EQ(house->getTerrain()->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(CellTest, duringTheTutorialNoAlertIsPosted)
{
    game->setTutorialBOOL(true);
    game->setTutorialCount(4);
    Terrain* house = commitBuilding(1001, 0, 0, 1);
    // A build time of 1 is already reached at placing, so the first tick finishes the building.
    // 2.5 s also covers the alert's 0.3 s delay, so an empty list means no alert and not one still
    // waiting.
    step(2.5);
    EXPECT_TRUE(house->isBuilt());
    EXPECT_TRUE(alerts->messages.empty());
    EXPECT_EQ(game->getTutorialCount(), 5);
}

TEST_F(CellTest, finishedWorkplacesSetTheirFlagsAndCounts)
{
    // Each case pairs a building type with the getter of its flag, held as a member pointer so
    // that one loop can call either.
    struct Case {
        int type;
        bool (SharedData::*flag)() const;
    } cases[] = {{8, &SharedData::getIsBankBuild}, {44, &SharedData::getIsNurseryBuilt}};
    float x = 0;
    for (const Case& c : cases) {
        EXPECT_FALSE((game->*c.flag)()) << c.type;
        Terrain* cell = commitBuilding(c.type, x, 0, 1);
        x += 10;
        EXPECT_FALSE((game->*c.flag)()) << c.type << ": not while under construction";
        step(2.5);
        EXPECT_TRUE(cell->isBuilt());
        EXPECT_TRUE((game->*c.flag)()) << c.type;
        // The two dictionaries are keyed differently: counts sit under the type number as text,
        // built entries under the number itself.
        auto* count = engine::dynamicCast<engine::Integer>(game->getNumBuildingDict()->objectForKey(std::to_string(c.type)));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getValue(), 1);
        EXPECT_NE(game->getBuiltDict()->objectForKey(c.type), nullptr);
    }
}

TEST_F(CellTest, anArrivalCenterIsDrawnFinishedAtOnce)
{
    Terrain* centre = cellAt(0, 0);
    // For type 60 the build time is stored as 0, so AddBuilding below draws the finished picture
    // and never a yard.
    centre->setBuildingTime(60, nullptr);
    EXPECT_EQ(centre->getBuildTime(), 0);
    centre->setType(60);
    centre->setExpectedType(0);
    centre->AddBuilding();
    EXPECT_TRUE(centre->isBuilt());
    EXPECT_EQ(picture(centre->getBuilding()), "Arrival Center.png");
}

TEST_F(CellTest, thePreviewIsRedOnATakenCellAndKeepsThePendingFreeBuilding)
{
    game->setScheduledFreeBuilding(1001);
    Terrain* free = cellAt(0, 0);
    // Here the call only opens the preview. The wanted type goes into the expected type and the
    // adjustment mode changes, while the cell's real type stays 0 until the placement is
    // committed.
    free->setBuildingTime(1001, nullptr);
    EXPECT_EQ(game->getBuildingAdjustment(), Terrain::PLACE_BUILDING_MODE);
    EXPECT_EQ(free->getExpectedType(), 1001);
    EXPECT_EQ(free->getType(), 0) << "nothing is committed by the preview";
    auto* preview = free->getHolder()->getChildByTag(Terrain::PREVIEW_TAG);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(picture(preview), "Pod Cottage.png");
    EXPECT_EQ(preview->getOpacity(), 125);
    EXPECT_EQ(preview->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(game->getScheduledFreeBuilding(), 1001) << "a cancelled preview keeps the free building";
    free->removeShadow();
    EXPECT_EQ(free->getHolder()->getChildByTag(Terrain::PREVIEW_TAG), nullptr);

    Terrain* taken = commitBuilding(1001, 5, 5, 0);
    Terrain* road = cellAt(9, 9);
    road->setRoad(1);
    // One cell is taken by a building and the other by a road. Both are offered the same road, so
    // the red comes from what already stands there.
    for (Terrain* cell : {taken, road}) {
        cell->setExpectedRoad(1);
        cell->addShadow(nullptr);
        EXPECT_EQ(cell->getHolder()->getChildByTag(Terrain::PREVIEW_TAG)->getColor(), engine::Color3B(255, 0, 0));
    }
}

TEST_F(CellTest, duringSetUpAPlacementIsCommittedAtOnce)
{
    // An elapsed time of 0 marks the set-up phase, in which setBuildingTime commits the building
    // itself and does not stop at a preview.
    game->setTimeElapsed(0);
    game->setScheduledFreeBuilding(1001);
    Terrain* main = cellAt(0, 0);
    main->setBuildingTime(67, nullptr);
    EXPECT_EQ(main->getType(), 67);
    // Type 67 covers 2 x 2 cells. The three cells besides the main one carry the same type and
    // point back to (0, 0) as their paired cell.
    for (auto [x, y] : {std::pair{1.0f, 0.0f}, std::pair{0.0f, 1.0f}, std::pair{1.0f, 1.0f}}) {
        ASSERT_NE(find(x, y), nullptr);
        EXPECT_EQ(find(x, y)->getPairedTerrain(), engine::Point(0, 0));
        EXPECT_EQ(find(x, y)->getType(), 67);
    }
    EXPECT_EQ(game->getScheduledFreeBuilding(), 1001) << "only a one-cell building clears it";
}

TEST_F(CellTest, deletingABuildingClearsItsCellsAndCounts)
{
    game->setBuildingAdjustment(Terrain::DELETE_MODE);
    Terrain* hall = commitBuilding(67, 0, 0, 0);
    // The surrounding land is asked for by hand here. Two cells on each side of the 2 x 2
    // footprint give 2 + 2 + 2 = 6 each way.
    hall->setBuildableTerrain();
    const int ring = cellCount();
    EXPECT_EQ(ring, 36) << "6 x 6 around a size-\"4\" footprint";
    EXPECT_NE(game->getBuiltDict()->objectForKey(67), nullptr);

    // The hall's ring runs from -2 to 3, so this house stands on its outermost column. It is
    // deleted first, which leaves the hall as the lone building for the cell count below.
    Terrain* house = commitBuilding(1101, 3, 0, 0);
    house->paintResidence();
    house->DeleteTerrain();
    EXPECT_EQ(house->getBuildingOverlay1(), nullptr) << "painted layers go too";

    hall->DeleteTerrain();
    EXPECT_EQ(hall->getType(), 0);
    EXPECT_EQ(hall->getBuilding(), nullptr);
    EXPECT_EQ(game->getBuiltDict()->objectForKey(67), nullptr) << "the last of its type";
    // Deleting treats the two dictionaries differently: the built entry is removed, but the
    // count's entry stays with the value 0.
    auto* count = engine::dynamicCast<engine::Integer>(game->getNumBuildingDict()->objectForKey("67"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getValue(), 0);
    EXPECT_EQ(timesPlayed("recharge_04.mp3"), 2);
    // A lone deleted building takes its ring and itself away.
    EXPECT_EQ(cellCount(), 0);

    commitBuilding(67, 0, 0, 0);
    EXPECT_NE(game->getBuiltDict()->objectForKey(67), nullptr) << "the next one is the first again";
    count = engine::dynamicCast<engine::Integer>(game->getNumBuildingDict()->objectForKey("67"));
    EXPECT_EQ(count->getValue(), 0) << "an entry that is there is left alone";
}

TEST_F(CellTest, deletingOtherContentCountsNoBuilding)
{
    game->setBuildingAdjustment(Terrain::DELETE_MODE);
    Terrain* cell = cellAt(0, 0);
    cell->setRoad(1);
    cell->setStatus(2);
    // A road cell has type 0, so an entry under "0" would show that the deletion had counted it as
    // a building.
    cell->DeleteTerrain();
    EXPECT_EQ(cell->getRoad(), 0);
    EXPECT_EQ(game->getNumBuildingDict()->objectForKey("0"), nullptr);
}

TEST_F(CellTest, deletingATallTreeRestoresThePlainGround)
{
    Terrain* cell = cellAt(0, 0);
    cell->setTree(101);
    cell->setStatus(2);
    // The ground is switched to the road picture first, so finding the plain ground later proves
    // that the deletion put it back.
    cell->setGroundImage(Terrain::ROAD_GROUND);
    cell->DeleteCurrentTerrain();
    EXPECT_EQ(cell->getTree(), 0);
    EXPECT_EQ(cell->getRewardIndex(), -1);
    EXPECT_EQ(picture(cell->getTerrain()), "GroundTileBig.png");
    EXPECT_TRUE(cell->isEmptyTerrain());
}

TEST_F(CellTest, aMovedBuildingIsFinishedAtItsNewPlaceAndTakesItsClones)
{
    game->setBuildingAdjustment(Terrain::MOVE_MODE);
    // A build time of 100 leaves the house far from finished, so being built after the move can
    // only come from the move.
    Terrain* house = commitBuilding(1001, 0, 0, 100);
    house->setBuildableTerrain();
    // The resident is known only through the house's slots and the worker only through the list of
    // all clones. Both, and the heart location, store the old grid point, and each must be
    // rewritten by the move or it would point at empty land.
    Human* resident = Human::create();
    resident->setResidence({0, 0});
    house->getHumanSlot()->setObject(resident, 0);
    Human* worker = Human::create();
    worker->setWorkPlace({0, 0});
    game->getAllHuman()->addObject(worker);
    game->getHeartReward()->setCurrentHeartLocation({0, 0});

    house->moveBuildingToNewLocation({2, 0});
    EXPECT_EQ(house->getLocation(), engine::Point(2, 0));
    // A holder sits at (60x - 60y, 30x + 30y), which gives (120, 60) for grid point (2, 0).
    EXPECT_EQ(house->getHolder()->getPosition(), engine::Point(120, 60));
    EXPECT_TRUE(house->isBuilt()) << "a move finishes the construction";
    EXPECT_EQ(picture(house->getBuilding()), "Pod Cottage.png");
    EXPECT_EQ(find(2, 0), house);
    EXPECT_EQ(resident->getResidence(), engine::Point(2, 0));
    EXPECT_EQ(worker->getWorkPlace(), engine::Point(2, 0));
    EXPECT_EQ(game->getHeartReward()->getCurrentHeartLocation(), engine::Point(2, 0));
    // The cell object itself travels to (2, 0), so the old place must be filled by a different,
    // empty object. Pointers to the house stay good, but lookups by the old location find the new
    // cell.
    Terrain* old = find(0, 0);
    ASSERT_NE(old, nullptr) << "the old place stays inside the new ring";
    EXPECT_NE(old, house);
    EXPECT_TRUE(old->isEmptyTerrain());
    EXPECT_EQ(old->getType(), 0);
    step(3);
    EXPECT_TRUE(alerts->messages.empty()) << "the old countdown went with the move";
}

TEST_F(CellTest, theCatchUpAdvancesConstructionUpToItsBuildTimeAndNeverBack)
{
    struct Case {
        float away;
        float counter;
    } cases[] = {{30, 40}, {0, 10}, {-50, 10}, {3600, 100}};
    // Each case starts at 10 of 100. 30 s away gives 40, 3600 s stops at 100, and 0 or -50 s
    // leaves 10.
    for (const Case& c : cases) {
        Terrain* cell = Terrain::create();
        cell->setType(1001);
        cell->setBuildTime(100);
        cell->setBuildTimeCounter(10);
        cell->minusOfflineTiming(c.away, true);
        EXPECT_EQ(cell->getBuildTimeCounter(), c.counter) << c.away;
    }
}

TEST_F(CellTest, aConstructionFinishedWhileAwayCompletesOnceAfterLoading)
{
    for (float away : {3600.0f, -3600.0f}) {
        alerts->messages.clear();
        // Each round gets its own terrain array, so the cell from the round before is not found at
        // (0, 0).
        game->setAllTerrain(engine::Array::create());
        Terrain* cell = Terrain::create();
        cell->setLocation({0, 0});
        cell->setType(1001);
        cell->setStatus(2);
        cell->setBuildTime(100);
        cell->setBuildTimeCounter(90);
        SharedData::addTerrainToAllTerrainArray(cell);
        cell->CreateTerrain();
        // CreateTerrain has already counted one second, taking 90 to 91. The catch-up then adds
        // the time away to that: 3600 s is cut to 100, and a negative time leaves 91.
        cell->minusOfflineTiming(away, true);
        world->addChild(cell->getHolder(), SharedData::calculateTerrainZIndex(cell));
        if (away > 0) {
            EXPECT_EQ(cell->getBuildTimeCounter(), 100);
            step(1.05);
            EXPECT_TRUE(cell->isBuilt()) << "one second after loading";
        } else {
            EXPECT_EQ(cell->getBuildTimeCounter(), 91) << "time set back counts as none";
            // From 91, nine ticks reach 100 and a tenth finishes the building, hence just over 10
            // s.
            step(10.05);
            EXPECT_TRUE(cell->isBuilt());
        }
        step(1);
        EXPECT_EQ(alerts->messages.size(), 1u) << away;
        cell->getHolder()->removeFromParentAndCleanup(true);
    }
}

TEST_F(CellTest, productionTotalsSumWorkingBuildingsButNotTheArrivalCenter)
{
    Terrain* a = commitBuilding(2, 0, 0, 0);
    a->setTotalProductionRate(3);
    a->setStimulateTimer(10);
    Terrain* b = commitBuilding(3, 5, 0, 0);
    b->setTotalProductionRate(2);
    Terrain* centre = commitBuilding(60, 10, 0, 0);
    centre->setTotalProductionRate(5);
    centre->setStimulateTimer(10);
    EXPECT_EQ(a->getIncomePerSecond(), 3);
    EXPECT_EQ(centre->getIncomePerSecond(), 0);
    // Totals are 3 + 2 = 5, where counting type 60 would give 10. The current rate takes only
    // buildings whose stimulate timer is running, so the second one's 2 drops out and 3 is left.
    EXPECT_EQ(game->getTotalCoinProductionRate(), 5);
    EXPECT_EQ(game->getCurrentCoinProductionRate(), 3);
}

} // namespace

namespace {

using CellTest = barecell::SteppedCellTest;

TEST_F(CellTest, secondaryCellsCountAlongWithTheirMainCellAndLoseTheYardAtCompletion)
{
    Terrain* duplex = commitBuilding(1002, 0, 0, 4); // size "2a": (0, 1) too
    Terrain* other = find(0, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getBuildTime(), 4);
    EXPECT_EQ(picture(other->getBuilding()), "ConstructionYard_1.png");
    step(2.2); // the secondary cell starts 0.15 s after its main cell
    // By 2.2 s both cells have counted twice. Checked between 2.0 and 2.15 s, the secondary cell
    // would still be one behind.
    EXPECT_EQ(other->getBuildTimeCounter(), duplex->getBuildTimeCounter());
    step(3);
    EXPECT_TRUE(duplex->isBuilt());
    EXPECT_EQ(other->getBuilding(), nullptr) << "the main cell's image covers the footprint";
    EXPECT_EQ(picture(duplex->getBuilding()), "Twin Dome Duplex.png");
    EXPECT_EQ(alerts->messages.size(), 1u) << "one alert per building, not per cell";
}

TEST_F(CellTest, upgradedArtRedrawsAtLeastTheFirstCellOfItsType)
{
    Terrain* first = commitBuilding(2, 0, 0, 0);
    Terrain* second = commitBuilding(2, 5, 0, 0);
    // The stored count limits how many cells are redrawn, with a minimum of one. At 0 only the
    // first cell is reached, and at 2 both are.
    game->getNumBuildingDict()->setObject(engine::Integer::create(0), "2");
    // A ground picture no building uses here makes a redraw easy to tell from a cell that was
    // passed over.
    first->getBuilding()->setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName("GroundTileBig.png"));
    second->getBuilding()->setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName("GroundTileBig.png"));
    game->updateBuildingSprite(2);
    EXPECT_EQ(picture(first->getBuilding()), "Critter Sanctuary.png");
    EXPECT_EQ(picture(second->getBuilding()), "GroundTileBig.png");
    game->getNumBuildingDict()->setObject(engine::Integer::create(2), "2");
    game->updateBuildingSprite(2);
    EXPECT_EQ(picture(second->getBuilding()), "Critter Sanctuary.png");
}

TEST_F(CellTest, aMovedLargeBuildingTakesItsFootprintAlong)
{
    game->setBuildingAdjustment(Terrain::MOVE_MODE);
    Terrain* duplex = commitBuilding(1002, 0, 0, 0);
    duplex->setBuildableTerrain();
    duplex->moveBuildingToNewLocation({2, 0});
    Terrain* other = find(2, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getPairedTerrain(), engine::Point(2, 0));
    EXPECT_EQ(other->getType(), 1002);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, std::pair{0.0f, 1.0f}}) {
        Terrain* old = find(x, y);
        ASSERT_NE(old, nullptr) << "two cells from the new place";
        EXPECT_EQ(old->getType(), 0);
        EXPECT_TRUE(old->isEmptyTerrain());
    }
    // The old ring spanned x from -2 to 2 and the new one spans 0 to 4, both with y from -2 to 3.
    // So (-2, -2) is left outside, and (4, 3) is the new far corner.
    EXPECT_EQ(find(-2, -2), nullptr) << "the old ring that no land needs went away";
    EXPECT_NE(find(4, 3), nullptr) << "the new ring";
}

} // namespace
