/*
 * Checks what a city screen sets up when it is built, both for a new device and over saved cities
 * made of hand-placed cells. Apart from the hand test, which uses the fixture's own city, the
 * tests prepare their state inside rebuildCity, through startNewCity or loadCity, so it is in
 * place before the screen reads it. They then read the outcome from the SharedData singleton, from
 * the cells' holder nodes and from the world layer. A saved cell stays the same object through the
 * load, so a test can keep the pointer it made and inspect it afterwards. Where timing matters,
 * step() moves the city on by a number of seconds.
 */
#include "shell/MainGameLayerTestSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/services/UserDefault.h"
#include "progression/RecordContainers.h"
#include "progression/SpinRewardSystem.h"
#include "ui/DropdownUI.h"
#include "shell/GameLayer.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/JobFound.h"
#include "state/SharedData.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Point;

// The static helpers ask SharedData afresh at each call, so they describe whichever city was
// rebuilt last.
class GameLayerTest : public citytest::CityTest {
protected:
    static Terrain* cellAt(float x, float y)
    {
        return SharedData::getInstance()->ReturnTerrainWithLocation(Point(x, y));
    }
    // Copies the cells in their stored order, which one test compares; without a terrain array the
    // result is empty. The vector holds plain pointers and keeps no cell alive.
    static std::vector<Terrain*> cells()
    {
        std::vector<Terrain*> all;
        if (engine::Array* array = SharedData::getInstance()->getAllTerrain()) {
            for (engine::Ref* object : *array) {
                all.push_back(static_cast<Terrain*>(object));
            }
        }
        return all;
    }
    // A null cell, or one without a slot dictionary, gives null, so a comparison with an expected
    // clone fails as a check instead of crashing the test.
    static Human* slot(Terrain* cell, int key)
    {
        engine::Dictionary* slots = cell ? cell->getHumanSlot() : nullptr;
        return slots ? engine::dynamicCast<Human>(slots->objectForKey(key)) : nullptr;
    }
    // The two parts are joined without a separator, so writablePath() must end in one.
    static std::string markerFile() { return Utilities::writablePath() + "FirstRun"; }

    // A new city screen over a new device: no city made before.
    void startNewCity()
    {
        rebuildCity([] {
            // The flag works the other way round from its name: false means no city has been made
            // yet, true means there is one to continue, as loadCity sets it.
            Utilities::setFirstRun(false);
            SharedData* game = SharedData::getInstance();
            // Both lists start empty, so whatever cells and clones the tests find were put there
            // by the rebuild.
            game->setAllTerrain(engine::Array::create());
            game->setAllHuman(engine::Array::create());
        });
    }

    // A new city screen over a saved city of these cells.
    void loadCity(engine::Array* saved, const std::function<void()>& prepare = {})
    {
        rebuildCity([&] {
            Utilities::setFirstRun(true);
            SharedData::getInstance()->setAllTerrain(saved);
            // Runs after the flag and the cells are set, so a test can override either or edit the
            // tables before anything is drawn. The check is needed because calling an empty
            // std::function throws.
            if (prepare) {
                prepare();
            }
        });
    }

    // Returns the very object it appended, so a test can set more fields before the load. Cells
    // stand in the array in the order of the calls.
    static Terrain* savedCell(engine::Array* city, const Point& location, int type, int status = 2)
    {
        Terrain* cell = Terrain::create();
        cell->setLocation(location);
        cell->setType(type);
        cell->setStatus(status);
        city->addObject(cell);
        return cell;
    }

};

TEST_F(GameLayerTest, ANewCityHasTheStarterBuildingsAndTheirTwoClones)
{
    // Removed first, so that finding the marker at the end of the test shows the rebuild wrote it.
    // Nothing happens if there is no such file.
    std::filesystem::remove(markerFile());
    startNewCity();
    SharedData* game = SharedData::getInstance();

    // Exactly three buildings, each on its main cell.
    std::vector<std::pair<Point, int>> buildings;
    for (Terrain* cell : cells()) {
        // Type 0 is ground without a building. Counting main cells only lists a building once: the
        // Town Hall covers four cells but appears just as (0, 0).
        if (cell->getType() != 0 && cell->isMainCell()) {
            buildings.emplace_back(cell->getLocation(), cell->getType());
        }
    }
    // The order of the cells is not under test here, so sorting by type, which differs for each
    // building, gives a fixed order to compare: 60, 67, 1001.
    std::sort(buildings.begin(), buildings.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(buildings, (std::vector<std::pair<Point, int>>{{{-3, 0}, 60}, {{0, 0}, 67}, {{0, -2}, 1001}}));

    // Three trees, three roads and one decor item, where the table puts them.
    std::vector<std::pair<Point, int>> trees;
    std::vector<Point> roads;
    std::vector<std::pair<Point, int>> decor;
    for (Terrain* cell : cells()) {
        if (cell->getTree() > 0) {
            trees.emplace_back(cell->getLocation(), cell->getTree());
        }
        if (cell->getRoad() > 0) {
            roads.push_back(cell->getLocation());
        }
        if (cell->getLandscape() > 0) {
            decor.emplace_back(cell->getLocation(), cell->getLandscape());
        }
    }
    std::sort(trees.begin(), trees.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(trees, (std::vector<std::pair<Point, int>>{{{0, 2}, 3}, {{0, -1}, 4}, {{1, -1}, 5}}));
    // The three roads share x = -1, so y alone settles their order.
    std::sort(roads.begin(), roads.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    EXPECT_EQ(roads, (std::vector<Point>{{-1, 0}, {-1, 1}, {-1, 2}}));
    EXPECT_EQ(decor, (std::vector<std::pair<Point, int>>{{{-2, -1}, 8}}));
    // Every cell is drawn on the world layer.
    for (Terrain* cell : cells()) {
        ASSERT_NE(cell->getHolder(), nullptr);
        EXPECT_EQ(cell->getHolder()->getParent(), city->getGameLayer());
    }
    // The Town Hall and the Arrival Center cover four cells each.
    for (const Point& other : {Point(1, 0), Point(0, 1), Point(1, 1)}) {
        ASSERT_NE(cellAt(other.x, other.y), nullptr);
        // Shifting by 3 turns the Town Hall's cells into the Arrival Center's, whose main cell is
        // (-3, 0): (1, 0) becomes (-2, 0), and (1, 1) becomes (-2, 1).
        ASSERT_NE(cellAt(other.x - 3, other.y), nullptr);
    }

    ASSERT_NE(game->getAllHuman(), nullptr);
    ASSERT_EQ(game->getAllHuman()->count(), 2u);
    // The order of the clones matters: the jobs checked further down refer to them by their index
    // in this array.
    auto* first = engine::dynamicCast<Human>(game->getAllHuman()->objectAtIndex(0));
    auto* second = engine::dynamicCast<Human>(game->getAllHuman()->objectAtIndex(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getName(), "Orin Paskett");
    EXPECT_EQ(first->getProfession(), 1);
    EXPECT_EQ(first->getWorkPlace(), Point(0, 0));
    EXPECT_EQ(second->getName(), "IdaCrafts");
    EXPECT_EQ(second->getProfession(), 2);
    EXPECT_EQ(second->getWorkPlace(), Point(-3, 0));
    for (Human* clone : {first, second}) {
        EXPECT_EQ(clone->getResidence(), Point(0, -2));
        EXPECT_EQ(clone->getJobTypeAmount(), 1);
    }

    Terrain* townHall = cellAt(0, 0);
    Terrain* arrivals = cellAt(-3, 0);
    Terrain* residence = cellAt(0, -2);
    // The residence holds both clones, under keys 0 and 1, while each workplace holds its single
    // worker under key 0.
    EXPECT_EQ(slot(residence, 0), first);
    EXPECT_EQ(slot(residence, 1), second);
    EXPECT_EQ(slot(townHall, 0), first);
    EXPECT_EQ(slot(arrivals, 0), second);
    EXPECT_EQ(slot(townHall, 1), nullptr);

    // This counts places, not workers: the Town Hall has 3 although only one is filled.
    EXPECT_EQ(townHall->getWorkerSlot(), 3);
    EXPECT_EQ(arrivals->getWorkerSlot(), 1);
    // With one worker in each building, the total rate is simply that clone's level.
    EXPECT_EQ(townHall->getTotalProductionRate(), first->getLevel());
    EXPECT_EQ(arrivals->getTotalProductionRate(), second->getLevel());
    auto multiplier = [game](int type) {
        return records::tableInt(
            engine::dynamicCast<engine::Dictionary>(game->getBuildingDictionary()->objectForKey(std::to_string(type))),
            "Native Production Multiplier");
    };
    // If the table gave 0, the comparison below would also pass for an income that was never set.
    ASSERT_GT(multiplier(67), 0);
    EXPECT_EQ(townHall->getBaseIncomeValue(), multiplier(67));
    EXPECT_EQ(arrivals->getBaseIncomeValue(), multiplier(60));

    // Only the two starter jobs are discovered.
    ASSERT_NE(game->jobsUnlockDic, nullptr);
    EXPECT_EQ(game->jobsUnlockDic->count(), 2u);
    // The dictionary is keyed by integers from 0, while job IDs start at 1; the human index is the
    // clone's place in the list of all humans.
    auto* job1 = engine::dynamicCast<JobFound>(game->jobsUnlockDic->objectForKey(0));
    auto* job2 = engine::dynamicCast<JobFound>(game->jobsUnlockDic->objectForKey(1));
    ASSERT_TRUE(job1 && job2);
    EXPECT_EQ(job1->getJobID(), 1);
    EXPECT_EQ(job1->getHumanIndex(), 0);
    EXPECT_EQ(job2->getJobID(), 2);
    EXPECT_EQ(job2->getHumanIndex(), 1);

    // The marker says a city exists: the next start continues it.
    EXPECT_TRUE(std::filesystem::exists(markerFile()));
    EXPECT_TRUE(Utilities::isFirstRun());
}

TEST_F(GameLayerTest, ACellOfAnUnknownBuildingTypeLoadsAsAnEmptyCell)
{
    engine::Array* saved = engine::Array::create();
    Terrain* unknown = savedCell(saved, {0, 0}, 5000);
    // These fields get values other than zero so that the zeros expected after the load show they
    // were really cleared.
    unknown->setBuildTime(60);
    unknown->setBuildTimeCounter(10);
    unknown->setWorkerSlot(4);
    Terrain* pairedToIt = savedCell(saved, {1, 0}, 5000);
    // Tied to (0, 0) as a further cell of the same building. The load has to undo this tie too,
    // since the cell must count as a main cell afterwards.
    pairedToIt->setPairedTerrain(Point(0, 0));
    Terrain* house = savedCell(saved, {0, 1}, 1001);
    // A known type with the same slot count as the unknown one: its 4 must survive, so the
    // clearing cannot be touching every cell.
    house->setWorkerSlot(4);
    Terrain* ground = savedCell(saved, {1, 1}, 0);
    loadCity(saved);

    // No hole: every cell is still on the map, in its order.
    EXPECT_EQ(cells(), (std::vector<Terrain*>{unknown, pairedToIt, house, ground}));
    for (Terrain* cleared : {unknown, pairedToIt}) {
        EXPECT_EQ(cleared->getType(), 0);
        EXPECT_TRUE(cleared->isMainCell());
        EXPECT_EQ(cleared->getWorkerSlot(), 0);
        EXPECT_EQ(cleared->getBuildTime(), 0);
        EXPECT_EQ(cleared->getBuildTimeCounter(), 0);
        EXPECT_EQ(cleared->getStatus(), 2) << "the ground stays active";
    }
    EXPECT_EQ(house->getType(), 1001);
    EXPECT_EQ(house->getWorkerSlot(), 4);
}

// A loaded city reads each building type from the table once for all its
// cells: every cell of a type, and only of that type, shows what the table
// says of it. Once the city is drawn the table is read afresh, so what is
// drawn later (a building put up again, painted, flipped, upgraded) shows
// the table as it is then.
TEST_F(GameLayerTest, LoadedBuildingsShowWhatTheTableSaysOfTheirType)
{
    // Hands out the live table entry, not a copy, so setObject on it changes what later reads of
    // the table find.
    auto entry = [](int type) {
        return engine::dynamicCast<engine::Dictionary>(
            SharedData::getInstance()->getBuildingDictionary()->objectForKey(std::to_string(type)));
    };
    auto text = [&](int type, const char* key) {
        auto* value = engine::dynamicCast<engine::String>(entry(type)->objectForKey(key));
        return value ? value->getStdString() : std::string();
    };
    auto picture = [](engine::Sprite* sprite) { return sprite ? sprite->getPictureName() : std::string("<none>"); };
    auto name = [](int type) { return SharedData::getInstance()->ReturnBuildingName(type, false)->getStdString(); };

    // The city's art, so that the pictures shown keep their frames' names.
    shottest::loadBuiltSheets();
    // Two cells share this type, whose entry is altered before the load; kOther keeps its entry
    // and shows that the change does not spill over to another type.
    constexpr int kBare = 2;
    constexpr int kOther = 3;
    engine::Array* saved = engine::Array::create();
    Terrain* bare[] = {savedCell(saved, {0, 0}, kBare), savedCell(saved, {3, 0}, kBare)};
    Terrain* other = savedCell(saved, {6, 0}, kOther);
    Terrain* painted = savedCell(saved, {0, 3}, 1001);
    painted->setOverlay1Color({10, 20, 30});
    painted->setOverlay2Color({40, 50, 60});
    Terrain* plain = savedCell(saved, {3, 3}, 1004);
    plain->setIsFlipped(true);
    loadCity(saved, [&] {
        entry(kBare)->setObject(engine::String::create("NO"), "Use Terrain Tile?");
        entry(kBare)->setObject(engine::String::create("7"), "Native Production Multiplier");
    });

    for (Terrain* cell : bare) {
        EXPECT_EQ(picture(cell->getBuilding()), name(kBare) + ".png");
        EXPECT_FALSE(cell->getFloor()->isVisible());
        EXPECT_EQ(cell->getBaseIncomeValue(), 7);
    }
    EXPECT_EQ(picture(other->getBuilding()), name(kOther) + ".png");
    EXPECT_TRUE(other->getFloor()->isVisible());
    EXPECT_EQ(other->getBaseIncomeValue(), records::tableInt(entry(kOther), "Native Production Multiplier"));
    // The last value says whether the first overlay shows. The painted house was given overlay
    // colours and shows it; the plain one has its overlay pictures loaded but hidden until
    // paintResidence is called.
    for (auto [cell, type, shown] : {std::tuple{painted, 1001, true}, std::tuple{plain, 1004, false}}) {
        EXPECT_EQ(picture(cell->getBuilding()), name(type) + ".png");
        EXPECT_EQ(picture(cell->getBuildingOverlay1()), name(type) + "_Layer1.png");
        EXPECT_EQ(picture(cell->getBuildingOverlay2()), name(type) + "_Layer2.png");
        EXPECT_EQ(cell->getBuildingOverlay1()->isVisible(), shown);
    }
    EXPECT_EQ(painted->getBuildingOverlay2()->getColor(), (engine::Color3B{40, 50, 60}));
    // A flipped building is mirrored by a negative horizontal scale, and its overlays must follow
    // or the paint would not line up.
    EXPECT_FLOAT_EQ(plain->getBuilding()->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(plain->getBuildingOverlay2()->getScaleX(), -1.0f);

    entry(1001)->setObject(engine::String::create("Renamed Cottage"), "Name");
    entry(kBare)->setObject(engine::String::create("YES"), "Use Terrain Tile?");
    // Only these two cells are put up again after the table edits. The second bare cell is left
    // alone for the upgrade check at the end.
    painted->AddBuilding();
    bare[0]->AddBuilding();
    EXPECT_EQ(picture(painted->getBuilding()), "Renamed Cottage.png");
    EXPECT_EQ(picture(painted->getBuildingOverlay1()), "Renamed Cottage_Layer1.png");
    EXPECT_TRUE(bare[0]->getFloor()->isVisible());

    plain->paintResidence();
    EXPECT_TRUE(plain->getBuildingOverlay1()->isVisible());
    EXPECT_TRUE(plain->getBuildingOverlay2()->isVisible());
    // Passing true turns the building over from its present side: it was loaded flipped, so the
    // scale goes from -1 back to 1 on all three sprites.
    plain->flipOrSetBuilding(true);
    for (engine::Sprite* sprite : {plain->getBuilding(), plain->getBuildingOverlay1(), plain->getBuildingOverlay2()}) {
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    }
    // Its upgraded form's picture.
    bare[1]->updateBuildingSprite();
    EXPECT_EQ(picture(bare[1]->getBuilding()), text(kBare, "Name2") + ".png");
}

// Decor likewise: each item is read from the landscape table once while
// the city is drawn, and afresh once it is drawn.
TEST_F(GameLayerTest, LoadedDecorShowsWhatTheTableSaysOfEachItem)
{
    shottest::loadBuiltSheets();
    auto item = [](int id) {
        auto* decor = engine::dynamicCast<engine::Dictionary>(
            SharedData::getInstance()->getLandScapeDictionary()->objectForKey("Decor"));
        return engine::dynamicCast<engine::Dictionary>(decor->objectForKey(std::to_string(id)));
    };
    auto text = [&](int id, const char* key) {
        auto* value = engine::dynamicCast<engine::String>(item(id)->objectForKey(key));
        return value ? value->getStdString() : std::string();
    };
    auto picture = [](Terrain* cell) {
        auto* sprite = engine::dynamicCast<engine::Sprite>(cell->getHolder()->getChildByTag(Terrain::DECOR_TAG));
        return sprite ? sprite->getPictureName() : std::string("<none>");
    };
    constexpr int kBench = 1;
    constexpr int kLamp = 2;
    constexpr int kUnknown = 4999;
    engine::Array* saved = engine::Array::create();
    Terrain* decor[] = {savedCell(saved, {0, 0}, 0), savedCell(saved, {1, 0}, 0), savedCell(saved, {2, 0}, 0),
                        savedCell(saved, {3, 0}, 0)};
    // The bench comes twice with a lamp between, so a value remembered for one item and wrongly
    // used for the next would show.
    const int items[] = {kBench, kLamp, kBench, kUnknown};
    for (int i = 0; i < 4; ++i) {
        decor[i]->setLandscape(items[i]);
    }
    loadCity(saved, [&] { item(kLamp)->setObject(engine::String::create("3.5"), "Spirit"); });

    for (int i : {0, 2}) {
        EXPECT_EQ(picture(decor[i]), text(kBench, "Name") + ".png");
        EXPECT_FLOAT_EQ(decor[i]->getSpirit(), records::tableFloat(item(kBench), "Spirit"));
    }
    EXPECT_EQ(picture(decor[1]), text(kLamp, "Name") + ".png");
    EXPECT_FLOAT_EQ(decor[1]->getSpirit(), 3.5f);
    EXPECT_EQ(picture(decor[3]), "") << "an item the table does not know shows nothing";
    EXPECT_FLOAT_EQ(decor[3]->getSpirit(), 0.0f);

    item(kBench)->setObject(engine::String::create(text(kLamp, "Name")), "Name");
    // The bench now carries the lamp's name in the table, so the lamp's picture can only appear if
    // this call reads the entry anew.
    decor[0]->changeLandscapeSeason();
    EXPECT_EQ(picture(decor[0]), text(kLamp, "Name") + ".png");
}

TEST_F(GameLayerTest, TimeAwayIsCaughtUpOnceWhenTheCityIsRebuilt)
{
    const double now = static_cast<double>(engine::Clock::instance().nowSeconds());
    float newsBefore = 0;
    loadCity(engine::Array::create(), [&] {
        SharedData* game = SharedData::getInstance();
        // The stored time is a moment, here 600 seconds before now. The exact 600 expected below
        // needs the clock to give the same second during the rebuild.
        game->setTimeDiff(now - 600);
        game->setEmergencyNewsTime(100);
        // Read back rather than taken to be 100, so the checks rest only on how much is added.
        newsBefore = game->getEmergencyNewsTime();
        TreeCollectiblePlist* trees = game->getTreeCollectiblePlist();
        // Far above the 10 + 600 = 610 seconds expected, so reaching the limit cannot disturb the
        // sum.
        trees->setZeniumLeakTimeLimit(100000);
        trees->setZeniumLeakTime(10);
        game->getSpinRewardSys()->setRegularSpinTime(50);
    });
    SharedData* game = SharedData::getInstance();
    EXPECT_DOUBLE_EQ(game->getDifferentInSecond(), 600);
    EXPECT_FLOAT_EQ(game->getEmergencyNewsTime(), newsBefore + 600);
    EXPECT_FLOAT_EQ(game->getTreeCollectiblePlist()->getZeniumLeakTime(), 610);
    EXPECT_EQ(game->getSpinRewardSys()->getRegularSpinTime(), 650);
    EXPECT_FALSE(game->getLoadGame());

    // The city's own ticks go on from there: nothing is caught up again.
    step(1.05);
    EXPECT_FLOAT_EQ(game->getEmergencyNewsTime(), newsBefore + 601);
    EXPECT_EQ(game->getSpinRewardSys()->getRegularSpinTime(), 651);
}

// A city larger than the view: the cells out of view wait to draw their
// ground and pictures until the view reaches them, and a tree out of view
// still runs its reward cycle.
TEST_F(GameLayerTest, ALoadedCityDrawsEachCellWhenTheViewFirstReachesIt)
{
    shottest::loadBuiltSheets();
    engine::Array* saved = engine::Array::create();
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 40; ++y) {
            Terrain* cell = savedCell(saved, {static_cast<float>(x), static_cast<float>(y)}, 0, 1);
            (x + y) % 2 ? cell->setTree(1 + x % 5) : cell->setRoad(1);
        }
    }
    loadCity(saved);

    SharedData* game = SharedData::getInstance();
    int waiting = 0;
    for (Terrain* cell : cells()) {
        const engine::Node* holder = cell->getHolder();
        ASSERT_NE(holder, nullptr);
        // The two flags must differ: right after a load, a cell is either visible and drawn or
        // hidden and waiting, never both or neither.
        EXPECT_NE(holder->isVisible(), cell->picturesWaiting()) << "a shown cell is drawn, a hidden one waits";
        waiting += cell->picturesWaiting() ? 1 : 0;
        if (cell->picturesWaiting()) {
            EXPECT_EQ(holder->getChildByTag(Terrain::TREE_TAG), nullptr);
            EXPECT_EQ(holder->getChildByTag(Terrain::ROAD_TAG), nullptr);
        }
        if (cell->getTree() > 0) {
            // The cycle runs on the holder, not on the tree's sprite, which is why it can run
            // before the tree is drawn.
            EXPECT_NE(cell->getHolder()->getActionByTag(Terrain::TREE_REWARD_CYCLE_TAG), nullptr);
        }
    }
    // Together with the next check this makes sure both sorts of cell were present; otherwise the
    // loop above would have tested only one side.
    EXPECT_GT(waiting, 0);
    EXPECT_LT(waiting, static_cast<int>(cells().size()));

    // A pan: the cells it brings into view are drawn, those it leaves stay
    // drawn, the rest still wait.
    engine::Node* world = cells().front()->getHolder()->getParent();
    ASSERT_NE(world, nullptr);
    world->setPosition(world->getPosition() + Point(-600, -300));
    // Moving the layer does not by itself bring cells up to date in this test; this call works out
    // visibility from the new position and scale.
    game->updateTerrainVisibilityAccordingTo(world->getScale());
    int waitingAfterPan = 0;
    for (Terrain* cell : cells()) {
        // Weaker than the check after the load on purpose: a cell that has left the view is hidden
        // but already drawn, so only a visible cell still waiting is wrong.
        EXPECT_FALSE(cell->getHolder()->isVisible() && cell->picturesWaiting());
        waitingAfterPan += cell->picturesWaiting() ? 1 : 0;
    }
    EXPECT_LT(waitingAfterPan, waiting);
    EXPECT_GT(waitingAfterPan, 0);

    // The view pulled back over the whole city.
    game->showAllTerrain();
    for (Terrain* cell : cells()) {
        EXPECT_FALSE(cell->picturesWaiting());
        const int tag = cell->getTree() > 0 ? Terrain::TREE_TAG : Terrain::ROAD_TAG;
        EXPECT_NE(cell->getHolder()->getChildByTag(tag), nullptr);
        EXPECT_TRUE(cell->getTerrain()->isVisible());
    }
}

struct GiftCase {
    // In the cases below, 0 stands for a gift that waits, 1 for one collected and -1 for none.
    int giftState;
    int giftDate;
    int visitTutorial;
    // The number of banners expected, so a notice shown twice fails too.
    int notices;
    const char* what;
};

TEST_F(GameLayerTest, AVisitShowsTheGiftNoticeOnlyWhenAGiftWaits)
{
    // Each later row changes a single field of the first, so a failing row names the condition
    // that was not respected.
    const GiftCase cases[] = {
        {0, 1, 0, 1, "a gift waits"},
        {1, 1, 0, 0, "collected"},
        {-1, 1, 0, 0, "none"},
        {0, 0, 0, 0, "no gift date"},
        {0, 1, 5, 0, "the visit tutorial gives its own"},
    };
    for (const GiftCase& c : cases) {
        engine::Array* saved = engine::Array::create();
        savedCell(saved, {0, 0}, GameLayer::kTelephoneCompanyType);
        savedCell(saved, {1, 0}, GameLayer::kTelephoneCompanyType)->setPairedTerrain(Point(0, 0));
        loadCity(saved, [&c] {
            auto& defaults = engine::UserDefault::getInstance();
            // Set during the rebuild because the screen must already know it is a visit when it
            // decides on the notice.
            defaults.setBoolForKey("isVisiting", true);
            defaults.setIntegerForKey("shouldGiftState", c.giftState);
            SharedData::getInstance()->setDateGiftSet(c.giftDate);
            SharedData::getInstance()->setVisitTutorialState(c.visitTutorial);
        });
        ASSERT_TRUE(city->getIsVisiting());
        EXPECT_EQ(citytest::bannersSaying(city, "A GIFT AWAITS YOU! FIND IT!"), c.notices) << c.what;
    }
}

TEST_F(GameLayerTest, AVisitStopsEveryCellsOwnTimers)
{
    engine::Array* saved = engine::Array::create();
    Terrain* cell = savedCell(saved, {0, 0}, 1001);
    cell->setHolder(engine::Node::create());
    // Loaded as the player's own city, so that the timers are stopped by the explicit call below
    // and not by the load.
    loadCity(saved, [] { engine::UserDefault::getInstance().setBoolForKey("isVisiting", false); });
    // An action that never ends by itself, so a count of zero can only mean it was stopped.
    cell->getHolder()->runAction(engine::RepeatForever::create(engine::DelayTime::create(1.0f)));
    city->getGameLayer()->configureForVisitMode();
    EXPECT_EQ(cell->getHolder()->numberOfRunningActions(), 0u);
}

TEST_F(GameLayerTest, HandsBobWhereTheTutorialPutsThem)
{
    GameLayer* world = city->getGameLayer();
    world->setHandPositionAt(Point(30, 40));
    EXPECT_TRUE(world->getHand()->isVisible());
    EXPECT_EQ(world->getHand()->getPosition(), Point(30, 40));
    step(0.3);
    EXPECT_NEAR(world->getHand()->getPositionY(), 30, 0.5f) << "down 10 points";
    // After 0.7 seconds in all the single bob is over, so the position is compared exactly;
    // halfway through, a tolerance was needed.
    step(0.4);
    EXPECT_EQ(world->getHand()->getPosition(), Point(30, 40)) << "and back up once";
    world->disableHand();
    EXPECT_FALSE(world->getHand()->isVisible());

    world->doTut13(Point(0, 0));
    // Brackets the delay before the hand appears: still absent at 3.9 seconds, present at 4.1.
    step(3.9);
    EXPECT_EQ(world->getChildByTag(GameLayer::kBobbingHandTag), nullptr);
    step(0.2);
    engine::Node* bobbing = world->getChildByTag(GameLayer::kBobbingHandTag);
    ASSERT_NE(bobbing, nullptr);
    EXPECT_EQ(bobbing->getPositionX(), 0);
    // The hand starts 165 points below the point given and moves 10 further down, so at any moment
    // its height lies between -175 and -165.
    EXPECT_LE(bobbing->getPositionY(), -165) << "bobbing down from (0, -165)";
    EXPECT_GE(bobbing->getPositionY(), -175);
    step(1.2);
    // By now a single bob like the one above would have finished, so an action still running shows
    // that this one repeats.
    EXPECT_EQ(bobbing->numberOfRunningActions(), 1u) << "it bobs for good";
}

} // namespace
