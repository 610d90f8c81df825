// The saved systems of the game state: creation from their tables, their
// save maps (keys, held types, values) and their loaders.

#include "RecordTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/HintsPlist.h"
#include "clones/Human.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "ui/TextColours.h"
#include "state/SerializableFactory.h"

#include <functional>
#include <vector>

using recordtest::fixtureTable;
using recordtest::held;
using recordtest::holds;
using recordtest::keysOf;
using recordtest::throughXml;
using recordtest::withBaseKeys;

namespace {

class SavedSystemsTest : public recordtest::RecordTest {};

// ---- The factory ---------------------------------------------------------

struct SavedName {
    const char* className;
    // Takes the base pointer because that is what the factory returns. The class is then checked
    // at run time.
    std::function<bool(Serializable*)> isRightClass;
};

class FactoryNameTest : public SavedSystemsTest, public ::testing::WithParamInterface<SavedName> {};

TEST_P(FactoryNameTest, SavedNameMakesItsClassWhichSavesTheSameName)
{
    Serializable* object = SerializableFactory::make(GetParam().className);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(GetParam().isRightClass(object));
    // The name asked for must also be the name the object saves, or a saved game could not find
    // its way back to the same class.
    EXPECT_EQ(held<std::string>(object->toMap(), Serializable::CLASSNAME_KEY), GetParam().className);
}

// Builds a check by dynamic_cast, which also accepts a class derived from T and gives false for an
// unrelated one.
template <typename T>
std::function<bool(Serializable*)> is()
{
    return [](Serializable* object) { return dynamic_cast<T*>(object) != nullptr; };
}

// The names are tested letter for letter as saves hold them, irregular ones included:
// HearRewardSystem makes a HeartRewardSystem, some names are all lower case, and the bare prefix
// with no class part makes the NewsFeedSystem. Tidying a spelling here would test a different name
// from the one the classes write.
INSTANTIATE_TEST_SUITE_P(
    Names, FactoryNameTest,
    ::testing::Values(SavedName{"com.quillmarsh.glimmerfolk.Terrain", is<Terrain>()},
                      SavedName{"com.quillmarsh.glimmerfolk.Human", is<Human>()},
                      SavedName{"com.quillmarsh.glimmerfolk.HearRewardSystem", is<HeartRewardSystem>()},
                      SavedName{"com.quillmarsh.glimmerfolk.ExpandTerrainPlist", is<ExpandTerrainPlist>()},
                      SavedName{"com.quillmarsh.glimmerfolk.TreeCollectiblePlist", is<TreeCollectiblePlist>()},
                      SavedName{"com.quillmarsh.glimmerfolk", is<NewsFeedSystem>()},
                      SavedName{"com.quillmarsh.glimmerfolk.achievementsystem", is<AchievementSystem>()},
                      SavedName{"com.quillmarsh.glimmerfolk.vacationsystem", is<VacationSystem>()},
                      SavedName{"com.quillmarsh.glimmerfolk.missionsystem", is<MissionSystem>()},
                      SavedName{"com.quillmarsh.glimmerfolk.SpinRewardSystem", is<SpinRewardSystem>()}));

// Without their tables every system is still made, empty: a missing table
// must never leave the game state without it.
TEST_F(SavedSystemsTest, MissingTablesStillGiveEverySystem)
{
    // The file settings are shared by the whole process, so the root and the search paths are kept
    // here and put back at the end. The checks in between are EXPECT and not ASSERT, as a failed
    // ASSERT would return before the restore.
    auto& files = engine::FileUtils::getInstance();
    const std::string root = files.getResourceRoot();
    const std::vector<std::string> paths = files.getSearchPaths();
    files.setResourceRoot(std::string(GF_FIXTURES_DIR) + "/records/no-tables-here");
    // Changing the root alone is not enough, since a table could still be found through a search
    // path.
    files.setSearchPaths({});
    EXPECT_NE(ExpandTerrainPlist::create(), nullptr);
    EXPECT_NE(TreeCollectiblePlist::create(), nullptr);
    EXPECT_NE(VacationSystem::create(), nullptr);
    EXPECT_NE(HintsPlist::createHintsPlist(), nullptr);
    EXPECT_NE(MissionSystem::create(), nullptr);
    EXPECT_NE(HeartRewardSystem::create(), nullptr);
    EXPECT_NE(SpinRewardSystem::create(), nullptr);
    EXPECT_NE(AchievementSystem::create(), nullptr);
    EXPECT_NE(NewsFeedSystem::create(), nullptr);
    // Being made is not all: without a table the mission list exists but is empty, and the land
    // allowance is 0.
    EXPECT_EQ(MissionSystem::create()->getUniqueMissionDict()->count(), 0u);
    EXPECT_EQ(ExpandTerrainPlist::create()->getMaxNumberOfTerrainAllowed(), 0);
    files.setResourceRoot(root);
    files.setSearchPaths(paths);
}

// ---- Land expansion -----------------------------------------------------

TEST_F(SavedSystemsTest, LandLevelTableLookups)
{
    ExpandTerrainPlist* land = ExpandTerrainPlist::createWithTable(fixtureTable("TerrainUpgrade.plist"));
    EXPECT_EQ(land->getLevelCount(), 3);
    EXPECT_EQ(land->getCurrentUpgradeLevel(), 0);
    EXPECT_EQ(land->getMaxNumberOfTerrainAllowed(), 30);
    // At level 0 the cost is that of the next level, so it changes when the level is set to 1
    // below.
    EXPECT_EQ(land->getOriginalUpgradeCost(), 98765432);
    EXPECT_EQ(land->getUpgradeZeniumCost(), 12);
    EXPECT_EQ(land->getAmountOfLandIncreaseForNextLevel(), 10);
    EXPECT_EQ(land->getAmountOfLandIncreaseForCurrentLevel(), 0);
    EXPECT_EQ(land->getZeniumRewardForNextLevel(), 3);
    // A discount of 0 does not return a large cost unchanged: 98765432 comes back as 98760000, its
    // last four digits cleared. The 4321 further down comes back whole.
    EXPECT_EQ(land->getUpgradeCostWithDiscount(0), 98760000);
    land->increaseFreeLandCountBy(4);
    // The allowance is the table's amount for the level plus the extra free land: 30 + 4 = 34.
    EXPECT_EQ(land->getMaxNumberOfTerrainAllowed(), 34);
    land->setCurrentUpgradeLevel(1);
    // The same 10 that level 0 reported as the gain of its next level.
    EXPECT_EQ(land->getAmountOfLandIncreaseForCurrentLevel(), 10);
    EXPECT_EQ(land->getUpgradeCostWithDiscount(0), 4321);
    // At the last level the next-level look-ups read the current entry.
    land->setCurrentUpgradeLevel(2);
    EXPECT_TRUE(land->isAtMaxedUpgradeLevel());
    EXPECT_EQ(land->getOriginalUpgradeCost(), 4321);
    // No more land can be gained at the last level, so the gain is 0 while the cost and the reward
    // still give numbers.
    EXPECT_EQ(land->getAmountOfLandIncreaseForNextLevel(), 0);
    EXPECT_EQ(land->getZeniumRewardForNextLevel(), 5);
}

TEST_F(SavedSystemsTest, LandLabelColourAndSpiritBuff)
{
    // Both sides of the limit are tested: 95 of 100 is yellow, 94 is still white, and a full map
    // gets the warning colour instead of yellow.
    EXPECT_EQ(ExpandTerrainPlist::getColorForTerrainMaxLabel(95, 100), engine::Color3B(255, 255, 0));
    EXPECT_EQ(ExpandTerrainPlist::getColorForTerrainMaxLabel(94, 100), engine::Color3B(255, 255, 255));
    EXPECT_EQ(ExpandTerrainPlist::getColorForTerrainMaxLabel(100, 100), textcolour::kWarning);
    ExpandTerrainPlist* land = ExpandTerrainPlist::createWithTable(nullptr);
    // The buff depends on the level alone, as there is no table here. A level of 7 is accepted all
    // the same, so the setter does not hold the level to the table's size.
    for (auto [level, buff] : {std::pair{0, 1}, std::pair{3, 5}, std::pair{7, 10}}) {
        land->setCurrentUpgradeLevel(level);
        EXPECT_EQ(land->getSpiritBuff(), buff) << level;
    }
}

TEST_F(SavedSystemsTest, LandStateSavesAndLoadsItsFourKeys)
{
    ExpandTerrainPlist* land = ExpandTerrainPlist::createWithTable(fixtureTable("TerrainUpgrade.plist"));
    land->setCurrentUpgradeLevel(2);
    // The extra land may be negative, and the sign has to survive the save.
    land->increaseFreeLandCountBy(-2);
    land->setSpiritWatch(true);
    land->setHasReward(true);
    const PlistDictionary map = land->toMap();
    EXPECT_EQ(keysOf(map), withBaseKeys({"currentUpgradeLevel", "extraFreeLand", "spiritWatchEnabled", "_hasReward"}));
    EXPECT_EQ(held<int>(map, "currentUpgradeLevel"), 2);
    EXPECT_EQ(held<int>(map, "extraFreeLand"), -2);
    EXPECT_TRUE(held<bool>(map, "spiritWatchEnabled"));
    EXPECT_TRUE(held<bool>(map, "_hasReward"));

    // The loader is given what XML text yields and not the map toMap() made, because the held
    // types can differ between the two.
    const PlistDictionary saved = throughXml(map);
    auto* loaded = load<ExpandTerrainPlist>(saved);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getCurrentUpgradeLevel(), 2);
    EXPECT_EQ(loaded->getExtraFreeLand(), -2);
    EXPECT_TRUE(loaded->isSpiritWatchEnabled());
    EXPECT_TRUE(loaded->hasReward());
    // Each of the four keys is required: taking out any one makes the load fail, unlike the tree
    // timers further down, which may be absent.
    for (const char* key : {"currentUpgradeLevel", "extraFreeLand", "spiritWatchEnabled", "_hasReward"}) {
        expectLoadFailsWithout(saved, key);
    }
    // A whole-numbered real is no substitute for an integer, nor is the integer 1 for a flag.
    expectLoadFailsWith(saved, "extraFreeLand", 2.0);
    expectLoadFailsWith(saved, "_hasReward", 1LL);
}

TEST_F(SavedSystemsTest, RecountOfAnEmptyMapStartsBelowZero)
{
    ExpandTerrainPlist* land = ExpandTerrainPlist::createWithTable(nullptr);
    EXPECT_EQ(land->recountLand(engine::Array::create()), 0);
    // The built counters start from fixed deductions of 3 trees, 2 roads and 1 decor, so an empty
    // map leaves them negative. The river counter and the game totals have no deduction.
    EXPECT_EQ(land->getTotalTreeBuilt(), -3);
    EXPECT_EQ(land->getTotalRoadBuilt(), -2);
    EXPECT_EQ(land->getTotalDecorBuilt(), -1);
    EXPECT_EQ(land->getTotalRiverBuilt(), 0);
    EXPECT_EQ(land->getGameTotalSpirit(), 0.0f);
    EXPECT_EQ(land->getGameTotalTree(), 0);
}

TEST_F(SavedSystemsTest, RecountCountsLandTilesAndSpirit)
{
    engine::Array* cells = engine::Array::create();
    auto cell = [&](std::function<void(Terrain*)> set) {
        Terrain* c = Terrain::create();
        // Set before the caller's changes, so that a cell is active by default and the placeholder
        // below can still put its status back to 0.
        c->setStatus(2);
        set(c);
        cells->addObject(c);
    };
    cell([](Terrain* c) { c->setType(12); });         // a workplace: 1
    cell([](Terrain* c) { c->setType(1101); });       // on road ground: 0
    cell([](Terrain* c) { c->setType(96); });         // no land: 0
    cell([](Terrain* c) { c->setTree(5); });          // 1, a tree
    cell([](Terrain* c) { c->setTree(104); });        // 0, a tree
    cell([](Terrain* c) { c->setRoad(1); });          // 0, a road
    cell([](Terrain* c) { c->setRiver(1); });         // 0, a river
    cell([](Terrain* c) { c->setGrass(1); });         // 0
    cell([](Terrain* c) {                             // 1, decor with spirit
        c->setLandscape(250);
        c->setSpirit(1.5f);
    });
    cell([](Terrain* c) {                             // 0, decor without land
        c->setLandscape(150);
        c->setSpirit(0.5f);
    });
    cell([](Terrain*) {});                            // active empty land: 1
    cell([](Terrain* c) { c->setStatus(0); });        // placeholder: 0

    ExpandTerrainPlist* land = ExpandTerrainPlist::createWithTable(nullptr);
    // The four come from the workplace, tree 5, decor 250 and the active empty cell. Whether a
    // thing uses land is separate from whether it is counted as built, as tree 104 shows: no land,
    // but still a tree.
    EXPECT_EQ(land->recountLand(cells), 4);
    EXPECT_EQ(land->getTotalLandUse(), 4);
    // Two trees less the deduction of 3 give -1, while the game total beside it keeps the plain 2.
    // In the same way one road less 2 gives -1, and two decors less 1 give 1.
    EXPECT_EQ(land->getTotalTreeBuilt(), -1);
    EXPECT_EQ(land->getGameTotalTree(), 2);
    EXPECT_EQ(land->getTotalRoadBuilt(), -1);
    EXPECT_EQ(land->getTotalRiverBuilt(), 1);
    EXPECT_EQ(land->getTotalDecorBuilt(), 1);
    // Decor that uses no land still adds its spirit: 1.5 + 0.5. Both are exact in binary, so
    // comparing with == is sound.
    EXPECT_EQ(land->getGameTotalSpirit(), 2.0f);
}

// ---- Tree rewards and timed events ----------------------------------------

TEST_F(SavedSystemsTest, TreeStateFromItsTable)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(fixtureTable("TreeCollectible.plist"));
    EXPECT_EQ(trees->getTreeTable()->count(), 3u);
    EXPECT_EQ(trees->getTreeRollChance(), 40);
    EXPECT_EQ(trees->getTotalZeniumLimit(), 20);
    EXPECT_EQ(trees->getBaseZeniumLimit(), 20);
    EXPECT_EQ(trees->getTreeMinTime(), 60);
    EXPECT_EQ(trees->getTreeMaxTime(), 121);
    EXPECT_EQ(trees->getTreeRewardLifetime(), 150.0f);
    EXPECT_TRUE(trees->isFirstRewardPending());
    // Checked by its bounds and not by an exact number. The save test below compares this value
    // with the live object for the same reason.
    EXPECT_GT(trees->getTotalTimeLimit(), 0.0f);
    EXPECT_LE(trees->getTotalTimeLimit(), 86400.0f);
}

TEST_F(SavedSystemsTest, EventStartsWithOneSecondElapsed)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(nullptr);
    // The argument is in minutes and the timers are in seconds: 30 gives a limit of 30 * 60 =
    // 1800. With the clock starting at 1, 1799 are left.
    trees->activateZeniumLeak(30);
    EXPECT_TRUE(trees->getZeniumLeakActive());
    EXPECT_EQ(trees->getZeniumLeakTime(), 1.0f);
    EXPECT_EQ(trees->getZeniumLeakTimeLimit(), 1800.0f);
    EXPECT_EQ(trees->getZeniumLeakTimeLeft(), 1799);
    trees->activateFirework(2);
    // 2 * 60 = 120 seconds, less the one already elapsed.
    EXPECT_EQ(trees->getFireworkTimeLeft(), 119);
}

TEST_F(SavedSystemsTest, TreeTimersSaveAsRealsAndComeBack)
{
    TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(fixtureTable("TreeCollectible.plist"));
    trees->setZeniumRewardLimit(15);
    // Half a second is exact in a float, so the value can be compared with == after its way
    // through text and back.
    trees->setIncreaseZeniumCapTime(3600.5f);
    trees->activateZeniumLeak(30);
    trees->activateGrowthBubble(10);
    trees->activateHighSpirit(20);
    trees->activateFirework(5);
    const PlistDictionary map = trees->toMap();
    // These keys must be held as reals even when the value is whole, such as 1800, because the
    // loader refuses an integer for a timer.
    const std::set<std::string> reals = {"totalTimeLimit",        "increaseZeniumCapTime", "zeniumLeakTime",
                                         "zeniumLeakTimeLimit",   "growthBubbleTime",      "growthBubbleTimeLimit",
                                         "highSpiritTime",        "highSpiritTimeLimit",   "fireworkTime",
                                         "fireworkTimeLimit"};
    std::set<std::string> all = reals;
    all.insert("zeniumRewardLimit");
    // Compares the whole set of keys, so an extra key fails the test just as a missing one does.
    // blackMarketTime, which the loader also reads, is not among them: nothing here sets it.
    EXPECT_EQ(keysOf(map), withBaseKeys(all));
    for (const std::string& key : reals) {
        EXPECT_TRUE(holds<float>(map, key)) << key;
    }
    EXPECT_EQ(held<int>(map, "zeniumRewardLimit"), 15);

    auto* loaded = load<TreeCollectiblePlist>(throughXml(map));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getTotalTimeLimit(), trees->getTotalTimeLimit());
    EXPECT_EQ(loaded->getZeniumRewardLimit(), 15);
    EXPECT_EQ(loaded->getIncreaseZeniumCapTime(), 3600.5f);
    EXPECT_EQ(loaded->getZeniumLeakTime(), 1.0f);
    EXPECT_EQ(loaded->getZeniumLeakTimeLimit(), 1800.0f);
    // The limits come from the minutes given above: 10, 20 and 5 become 600, 1200 and 300 seconds.
    EXPECT_EQ(loaded->getGrowthBubbleTimeLimit(), 600.0f);
    EXPECT_EQ(loaded->getHighSpiritTimeLimit(), 1200.0f);
    EXPECT_EQ(loaded->getFireworkTimeLimit(), 300.0f);
    EXPECT_EQ(loaded->getFireworkTime(), 1.0f);
    // The flags are not saved; the load catch-up settles them.
    EXPECT_FALSE(loaded->getZeniumLeakActive());
}

TEST_F(SavedSystemsTest, TreeKeysAreOptionalButTyped)
{
    PlistDictionary map{{Serializable::CLASSNAME_KEY, std::string(TreeCollectiblePlist::CLASSNAME)},
                        {Serializable::OBJECTID_KEY, 81001LL},
                        {"blackMarketTime", 12.0}};
    auto* loaded = load<TreeCollectiblePlist>(map);
    ASSERT_NE(loaded, nullptr);
    // A load without the key leaves 0 here, not the positive limit that an object made from its
    // table starts with.
    EXPECT_EQ(loaded->getTotalTimeLimit(), 0.0f);
    EXPECT_EQ(loaded->getZeniumRewardLimit(), 0);
    EXPECT_EQ(loaded->getBlackMarketTime(), 12.0f);
    // The second load gets an id of its own, since the tracker looks objects up by id and 81001
    // belongs to the one above.
    map[Serializable::OBJECTID_KEY] = 81002LL;
    expectLoadFailsWith(map, "zeniumLeakTime", 30LL);
}

// ---- Hotel rooms -----------------------------------------------------------

class HotelTest : public SavedSystemsTest {
protected:
    void SetUp() override
    {
        SavedSystemsTest::SetUp();
        all = engine::Array::create();
        // The fixture owns this list through a reference of its own, so it stays valid when a test
        // points host.humans at another list or at null.
        all->retain();
        host.humans = all;
    }
    void TearDown() override
    {
        all->release();
        SavedSystemsTest::TearDown();
    }

    // Makes a clone that is away on vacation and puts it in the list of all clones. A loaded hotel
    // checks its guests against that list, so a clone made without this helper counts as unknown.
    Human* guest(const std::string& name, int profession)
    {
        Human* human = Human::create();
        human->setName(name);
        human->setProfession(profession);
        human->setLevel(1);
        human->sentOnVacation();
        all->addObject(human);
        return human;
    }

    engine::Array* all = nullptr;
};

TEST_F(HotelTest, RoomsFillFromTheLowestAndEmptyByTheCloneItself)
{
    VacationSystem* hotel = VacationSystem::create();
    EXPECT_EQ(hotel->getUnlockedAmount(), 6);
    Human* a = guest("A", 5);
    Human* b = guest("B", 5);
    hotel->getRoomDict()->setObject(a, 1);
    // Leaves room 2 open between two taken rooms. The next guest must go there, and not after the
    // highest number in use.
    hotel->getRoomDict()->setObject(guest("C", 5), 3);
    hotel->addGuestToRoom(b);
    EXPECT_EQ(hotel->getRoomDict()->objectForKey(2), b);
    std::vector<Human*> named;
    // Three rooms, 4 to 6, are free for five guests. The last two find none, and adding them
    // changes nothing, so the count stays at the 6 unlocked rooms.
    for (int i = 0; i < 5; ++i) {
        named.push_back(guest("X", 6));
        hotel->addGuestToRoom(named.back());
    }
    EXPECT_EQ(hotel->getRoomDict()->count(), 6u);
    EXPECT_FALSE(hotel->hasFreeRoom());
    // Two guests named X: the one removed leaves, not the first of its name.
    hotel->removeGuestFromRoom(named[1]);
    EXPECT_EQ(hotel->getRoomDict()->count(), 5u);
    // named[1] was the second X and had room 5. Room 4 keeps named[0], who has the same name, so
    // the removal goes by object.
    EXPECT_EQ(hotel->getRoomDict()->objectForKey(5), nullptr);
    EXPECT_EQ(hotel->getRoomDict()->objectForKey(4), named[0]);
    EXPECT_TRUE(hotel->hasFreeRoom());
}

TEST_F(HotelTest, RoomsSaveAsGuestMapsUnderTheirNumbers)
{
    VacationSystem* hotel = VacationSystem::create();
    Human* a = guest("Ann", 5);
    hotel->getRoomDict()->setObject(a, 2);
    const PlistDictionary map = hotel->toMap();
    EXPECT_EQ(keysOf(map), withBaseKeys({"roomdict"}));
    const auto rooms = held<PlistDictionary>(map, "roomdict");
    // Property list keys are text, so room 2 is saved under "2" and the number has to be parsed
    // again on loading.
    ASSERT_EQ(keysOf(rooms), (std::set<std::string>{"2"}));
    // The room holds the guest's full map and not just a reference by id.
    EXPECT_EQ(held<std::string>(held<PlistDictionary>(rooms, "2"), "name"), "Ann");
    // An object id is held as a 64-bit integer even before the save is written, unlike the int
    // fields elsewhere.
    EXPECT_EQ(held<long long>(held<PlistDictionary>(rooms, "2"), Serializable::OBJECTID_KEY), a->getObjectId());
}

TEST_F(HotelTest, LoadKeepsOnlyGuestsThatAreStillAway)
{
    VacationSystem* hotel = VacationSystem::create();
    Human* first1 = guest("One", 1);
    Human* second1 = guest("Two", 1);
    Human* housed = guest("Home", 5);
    Human* stays = guest("Five", 5);
    // Not made through guest(), so this clone has a room but is missing from the list of all
    // clones.
    Human* stranger = Human::create();
    stranger->setName("Gone");
    stranger->sentOnVacation();
    hotel->getRoomDict()->setObject(first1, 1);
    hotel->getRoomDict()->setObject(second1, 2);
    hotel->getRoomDict()->setObject(housed, 3);
    hotel->getRoomDict()->setObject(stays, 4);
    hotel->getRoomDict()->setObject(stranger, 5);
    // Saved before the house is given, so the room's copy of this guest has no residence. Only the
    // clone's own map, saved later, shows it.
    const PlistDictionary map = throughXml(hotel->toMap());
    // Moved into a house while still listed in a room: the list of all
    // clones, read first as in a game load, has the house.
    housed->setResidence(engine::Point(1, 1));

    // Loads each clone first, which enters it in the tracker under its id. The new list below is
    // filled from there, so it holds loaded objects and not the ones made above.
    for (engine::Ref* object : *all) {
        Deserializer::deserializeObject(throughXml(static_cast<Human*>(object)->toMap()));
    }
    host.humans = engine::Array::create();
    // This order fixes the indexes used at the end: 0 is One and 3 is Five. The stranger is left
    // out on purpose.
    for (Human* h : {first1, second1, housed, stays}) {
        host.humans->addObject(SerializedObjectsTracker::getInstance()->objectForKey(h->getObjectId()));
    }
    auto* loaded = dynamic_cast<VacationSystem*>(Deserializer::deserializeObject(map));
    ASSERT_NE(loaded, nullptr);
    engine::Dictionary* loadedRooms = loaded->getRoomDict();
    // Rooms 1 and 4 remain. Of the two guests with profession 1 the one in the lower room stays,
    // Home is dropped for its house, and the stranger because the list does not have it.
    EXPECT_EQ(loadedRooms->count(), 2u);
    // Compares pointers: the room must hold the very object in the clone list, not a second copy
    // made from the map saved in the room.
    EXPECT_EQ(loadedRooms->objectForKey(1), host.humans->objectAtIndex(0));
    EXPECT_EQ(loadedRooms->objectForKey(4), host.humans->objectAtIndex(3));
}

TEST_F(HotelTest, NoClonesListedDropsEveryGuest)
{
    VacationSystem* hotel = VacationSystem::create();
    hotel->getRoomDict()->setObject(guest("Ann", 5), 1);
    // A null list is treated like one without clones: the load succeeds, and the guest cannot be
    // matched. The array itself is still released through the fixture's own pointer.
    host.humans = nullptr;
    auto* loaded = load<VacationSystem>(throughXml(hotel->toMap()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getRoomDict()->count(), 0u);
}

TEST_F(HotelTest, AbsentRoomsKeepTheEmptyHotel)
{
    auto* loaded = load<VacationSystem>(PlistDictionary{
        {Serializable::CLASSNAME_KEY, std::string(VacationSystem::CLASSNAME)}, {Serializable::OBJECTID_KEY, 82001LL}});
    ASSERT_NE(loaded, nullptr);
    // The dictionary made with the hotel must survive a load without the key, since callers use it
    // without a null check.
    ASSERT_NE(loaded->getRoomDict(), nullptr);
    EXPECT_EQ(loaded->getRoomDict()->count(), 0u);
}

// ---- Hints table -----------------------------------------------------------

TEST_F(SavedSystemsTest, HintPagesFromTheirTable)
{
    HintsPlist* hints = HintsPlist::createWithTable(fixtureTable("Hints.plist"));
    EXPECT_EQ(hints->getHintCount(), 3);
    ASSERT_NE(hints->getHintDictionaryWithIndex(1), nullptr);
    EXPECT_EQ(hints->getLandUseTrigger(2), 25);
    // Three pages have the indexes 0 to 2, so 3 and -1 lie just outside and give null.
    EXPECT_EQ(hints->getHintDictionaryWithIndex(3), nullptr);
    EXPECT_EQ(hints->getHintDictionaryWithIndex(-1), nullptr);
    // The result is a number of pages and not an index: page 2 opens at 25, so a land use of 10
    // gives 2 and 30 gives all 3. Below zero not even the first page opens.
    EXPECT_EQ(hints->getCurrentHintUnlock(10), 2);
    EXPECT_EQ(hints->getCurrentHintUnlock(30), 3);
    EXPECT_EQ(hints->getCurrentHintUnlock(-1), 0);
}

} // namespace

namespace {

// Every key of every saved record, replaced by values of every other shape:
// the load either succeeds or fails with bad_any_cast, and never crashes.
class WrongShapesTest : public recordtest::RecordTest {
protected:
    // Fills the records so that optional keys are written too. The test replaces only keys it
    // finds in these maps, so a key left unset here is never tried.
    std::vector<PlistDictionary> filledMaps()
    {
        Human* human = Human::create();
        human->setName("Mo");
        human->setLevel(2);
        human->setBuildTime(3.0f);
        human->setBuildTimeCounter(1.0f);
        Terrain* cell = Terrain::create();
        cell->setType(1001);
        cell->setLandscape(4);
        cell->setBuildTime(5.0f);
        cell->setBuildTimeCounter(2.0f);
        // Puts a nested object into the cell's map, so that the cell is tested with more than
        // plain values in it.
        cell->getHumanSlot()->setObject(human, 0);
        cell->getHintUnlockStatus()->addObject(engine::Integer::create(1003));
        Terrain* centre = Terrain::create();
        centre->setType(60);
        VacationSystem* hotel = VacationSystem::create();
        hotel->addGuestToRoom(human);
        TreeCollectiblePlist* trees = TreeCollectiblePlist::createWithTable(nullptr);
        trees->activateFirework(3);
        MissionSystem* missions = MissionSystem::createWithTable(nullptr);
        missions->setActualRewardString("TR3");
        missions->getUniqueDoneDict()->setObject(engine::Integer::create(1), 5);
        // A dictionary inside a dictionary, so that the saved marks have two levels.
        engine::Dictionary* marks = engine::Dictionary::create();
        marks->setObject(engine::Integer::create(2), 3);
        missions->getMarkDict()->setObject(marks, 1);
        HeartRewardSystem* hearts = HeartRewardSystem::createWithTables(nullptr, nullptr, nullptr);
        hearts->unlockAnimal(3);
        AchievementSystem* achievements = AchievementSystem::createWithTable(nullptr, 0);
        achievements->submitAchievement(22, 100);
        achievements->setGcID(engine::String::create("g"));
        SpinRewardSystem* spins = SpinRewardSystem::createWithTable(nullptr);
        spins->setArcadeReward(true);
        spins->prepGiftReward();
        // Goes through XML so that the other entries already have the types a load expects. A
        // failure then comes from the one replaced value.
        return {throughXml(missions->toMap()),
                throughXml(hearts->toMap()),
                throughXml(achievements->toMap()),
                throughXml(spins->toMap()),
                throughXml(NewsFeedSystem::createWithTable(nullptr)->toMap()),
                throughXml(human->toMap()),
                throughXml(cell->toMap()),
                throughXml(centre->toMap()),
                throughXml(hotel->toMap()),
                throughXml(trees->toMap()),
                throughXml(ExpandTerrainPlist::createWithTable(nullptr)->toMap())};
    }
};

TEST_F(WrongShapesTest, AnyValueOfAnotherShapeFailsCleanly)
{
    // Besides the plain types there are containers that are right outside and wrong inside: a list
    // holding text, and a map with text under "0" and a key that is no number. A shape may match
    // the key's real type, in which case the load is free to succeed.
    const std::vector<boost::any> shapes = {
        boost::any(std::string("x")), boost::any(2.5), boost::any(7LL), boost::any(true),
        boost::any(PlistDictionary{}), boost::any(PlistArray{}), boost::any(PlistArray{std::string("y")}),
        boost::any(PlistDictionary{{"0", std::string("z")}, {"x", 1LL}})};
    long long id = 95000;
    int loads = 0;
    for (const PlistDictionary& original : filledMaps()) {
        for (const auto& [key, value] : original) {
            // The class name stays as it is because it decides which loader runs.
            if (key == Serializable::CLASSNAME_KEY) {
                continue;
            }
            for (const boost::any& shape : shapes) {
                PlistDictionary map = original;
                map[key] = shape;
                if (key != Serializable::OBJECTID_KEY) {
                    // A new id for every load, starting at 95001, keeps the attempts apart in the
                    // tracker. It is skipped when the id is the key under test, or the shape would
                    // be overwritten.
                    map[Serializable::OBJECTID_KEY] = ++id;
                }
                try {
                    // Counted only when nothing is thrown. An exception other than bad_any_cast is
                    // not caught here and fails the test.
                    Deserializer::deserializeObject(map);
                    ++loads;
                } catch (const boost::bad_any_cast&) {
                }
                // Stands outside the try so that it runs after a refused load as well as after a
                // successful one.
                SerializedObjectsTracker::getInstance()->onLoadComplete();
            }
        }
    }
    // Some shapes are accepted (an empty array of hints, say).
    EXPECT_GT(loads, 0);
}

} // namespace
