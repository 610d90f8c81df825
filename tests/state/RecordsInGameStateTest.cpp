// The saved records where they work with the game state: new clones keep
// the genders level, and the land level-up and High Spirit bonus.

#include "SharedDataTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/HintsPlist.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/Plist.h"
#include "state/SerializedObjectsTracker.h"

namespace {

// Runs the saved records against a live game state, which is started afresh before each case and
// ended after it. Cases take a record from SharedData, change it and check both the record and
// what it altered in the shared state, such as clone counts, Zenium or the discount. The last case
// sends a whole city through XML into a new state, where links between objects must survive as
// links to the same instance.
class RecordsInGameStateTest : public ::testing::Test {
protected:
    void SetUp() override { gftest::startFreshGame(); }
    void TearDown() override { gftest::endGame(); }
};

// The sex of a new clone follows the counts: at 4 and 4 the tie gives a male, and at 4 females to
// 5 males the next is female, back to 5 and 5. Creation also raises the matching count and appends
// the clone to the state's list, so callers must not do either again.
TEST_F(RecordsInGameStateTest, NewClonesKeepFemaleAndMaleCountsLevel)
{
    SharedData* state = SharedData::getInstance();
    state->setFCitizen(4);
    state->setMCitizen(4);
    // Taken first because the checks below index from the end of whatever list the game starts
    // with.
    const std::size_t before = state->getAllHuman()->count();

    Human* first = Human::createWithLocation(engine::Point(-3, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getMale());
    EXPECT_EQ(first->getBody(), "Male1.png");
    EXPECT_EQ(state->getMCitizen(), 5);
    EXPECT_EQ(state->getFCitizen(), 4);
    EXPECT_EQ(first->getName(), "Tabula Rasa");
    EXPECT_EQ(first->getLevel(), 1);
    EXPECT_EQ(first->getProfession(), 0);
    EXPECT_EQ(first->getResidence().x, -3.0f);
    // A clone without a job carries the NO_LOCATION marker as its workplace, not the origin, which
    // is a usable position.
    EXPECT_EQ(first->getWorkPlace().x, Human::NO_LOCATION.x);

    Human* second = Human::createWithLocation(engine::Point(-3, 0));
    EXPECT_FALSE(second->getMale());
    EXPECT_EQ(second->getBody(), "Female1.png");
    EXPECT_EQ(state->getFCitizen(), 5);

    ASSERT_EQ(state->getAllHuman()->count(), before + 2);
    EXPECT_EQ(state->getAllHuman()->objectAtIndex(before), first);
    EXPECT_EQ(state->getAllHuman()->objectAtIndex(before + 1), second);
}

TEST_F(RecordsInGameStateTest, LandLevelUpGrantsZeniumAndAnnouncesTheLand)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    ASSERT_GT(land->getLevelCount(), 1);
    const int bux = state->getBux();
    // Read before the upgrade, because the amount depends on the current level and the upgrade
    // moves it.
    const int reward = land->getZeniumRewardForNextLevel();
    int announced = 0;
    // The array serves as nothing more than an identity to register and remove the callback under.
    engine::Ref* observer = engine::Array::create();
    engine::NotificationCenter::getInstance().addObserver(observer, [&](engine::Ref*) { ++announced; },
                                                          "terrainCountChange");

    EXPECT_TRUE(land->upgradeTerrainLevel());
    EXPECT_EQ(land->getCurrentUpgradeLevel(), 1);
    EXPECT_EQ(state->getBux(), bux + reward);
    EXPECT_EQ(announced, 1);

    // Levels count from 0, so the last one is the count minus 1. There the upgrade returns false,
    // leaves the level as it is and sends no notification.
    land->setCurrentUpgradeLevel(land->getLevelCount() - 1);
    EXPECT_FALSE(land->upgradeTerrainLevel());
    EXPECT_EQ(land->getCurrentUpgradeLevel(), land->getLevelCount() - 1);
    EXPECT_EQ(announced, 1);
    // The callback holds a reference to the local counter, so it must be gone before this function
    // returns. The checks after registration are all EXPECT, which do not leave early, so this
    // line is reached even when one fails.
    engine::NotificationCenter::getInstance().removeObserver(observer, "terrainCountChange");
}

TEST_F(RecordsInGameStateTest, HighSpiritBonusFollowsTheLevel)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    land->setCurrentUpgradeLevel(3);
    // An empty list makes the land's own spirit 0, so the totals below consist of the bonus alone:
    // 0 + 5 = 5 when it is on, 5 - 5 = 0 when it is off.
    land->recountLand(engine::Array::create());
    land->activateHighSpirit(true);
    EXPECT_EQ(state->getSpecialEventDiscount(), 10);
    EXPECT_EQ(land->getSpiritBuffValue(), 5);
    EXPECT_EQ(land->getGameTotalSpirit(), 5.0f);
    // A recount adds the running bonus once.
    land->recountLand(engine::Array::create());
    EXPECT_EQ(land->getGameTotalSpirit(), 5.0f);
    land->activateHighSpirit(false);
    EXPECT_EQ(state->getSpecialEventDiscount(), 0);
    EXPECT_EQ(land->getGameTotalSpirit(), 0.0f);
}

TEST_F(RecordsInGameStateTest, LevelUpDuringHighSpiritRaisesTheBonus)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    land->setCurrentUpgradeLevel(2);
    // Both records are switched on before the level-up. The land bonus is then 3 at level 2 and
    // must become 5 at level 3 without a second activation, the same value that activating at
    // level 3 gives.
    state->getTreeCollectiblePlist()->activateHighSpirit(30);
    land->activateHighSpirit(true);
    EXPECT_EQ(land->getSpiritBuffValue(), 3);
    ASSERT_TRUE(land->upgradeTerrainLevel());
    EXPECT_EQ(land->getSpiritBuffValue(), 5);
}

TEST_F(RecordsInGameStateTest, FutureLandCountsReservedWorkplaces)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    land->setTotalLandUse(12);
    state->setPendingTerrainForFreeBuilding(4);
    // Land in use plus land held back for free buildings: 12 + 4 = 16.
    EXPECT_EQ(land->getFutureUsedTerrainResourced(), 16);
}

// The game's own tables give every system its content.
TEST_F(RecordsInGameStateTest, SystemsReadTheGamesTables)
{
    SharedData* state = SharedData::getInstance();
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    EXPECT_GT(land->getLevelCount(), 1);
    EXPECT_GT(land->getMaxNumberOfTerrainAllowed(), 0);
    EXPECT_FALSE(land->getRandomTerrainQuote().empty());
    TreeCollectiblePlist* trees = state->getTreeCollectiblePlist();
    EXPECT_GT(trees->getTreeTable()->count(), 0u);
    EXPECT_GT(trees->getTotalZeniumLimit(), 0);
    // Keeps at least one whole step between the shortest and the longest tree time.
    EXPECT_GE(trees->getTreeMaxTime(), trees->getTreeMinTime() + 1);
    MissionSystem* missions = state->getMissionSys();
    EXPECT_GT(missions->getUniqueMissionDict()->count(), 0u);
    EXPECT_GT(missions->getCoinRewardMissionDict()->count(), 0u);
    HeartRewardSystem* hearts = state->getHeartReward();
    EXPECT_GT(hearts->getAnimalDict()->count(), 0u);
    EXPECT_GT(hearts->getInitialScale(), 0.0f);
    // Tiers run from 1 to TIER_COUNT inclusive. An animal whose tier lies outside that range would
    // be in the table but in no tier, and the sum would fall short of the table's count.
    int tiered = 0;
    for (int tier = 1; tier <= HeartRewardSystem::TIER_COUNT; ++tier) {
        tiered += hearts->getAnimalTierCount(tier);
    }
    EXPECT_EQ(tiered, static_cast<int>(hearts->getAnimalDict()->count()));
    EXPECT_GT(state->getSpinRewardSys()->getCasinoRewardArray()->count(), 0u);
    EXPECT_GT(state->getSpinRewardSys()->getArcadeRewardArray()->count(), 0u);
    EXPECT_FALSE(state->getAchievementSys()->getLockedImageName().empty());
    // The target moves with the size of the jobs table, so adding a job raises it by one. The cast
    // comes before the subtraction to keep the arithmetic signed.
    EXPECT_EQ(state->getAchievementSys()->getTier3CloneTarget(),
              static_cast<int>(state->getJobsDictionary()->count()) - 15);
    EXPECT_GT(state->getNewsFeed()->getTemplates()->count(), 0u);
    EXPECT_GT(state->getHintsPlist()->getHintCount(), 0);
    EXPECT_EQ(state->getVacationSys()->getUnlockedAmount(), 6);
}

TEST_F(RecordsInGameStateTest, HintPagesUnlockWithLandAndAreSeenOnce)
{
    // A fixture table keeps the triggers fixed whatever the game's own hints say, but the seen
    // flags still go to the shared state.
    HintsPlist* hints = HintsPlist::createWithTable(
        engine::FileUtils::getInstance().dictionaryWithContentsOfFile(std::string(GF_FIXTURES_DIR) + "/records/Hints.plist"));
    ASSERT_NE(hints, nullptr);
    // Triggers 0, 10 and 25.
    EXPECT_EQ(hints->getCurrentHintUnlock(10), 2);
    // New pages are the unlocked ones less those already seen: 2 - 0 here, and 2 - 1 = 1 once page
    // 0 is shown.
    EXPECT_EQ(hints->getNewHintUnlock(10), 2);
    // The lowest unlocked page not yet seen is offered first. Pages count from 0, while the unlock
    // calls return how many there are.
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(10), 0);
    hints->setHintShown(0);
    EXPECT_TRUE(hints->isHintShown(0));
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(
                  SharedData::getInstance()->getMiscSaveDictionary()->objectForKey("hintshown0"))->getValue(),
              1);
    EXPECT_EQ(hints->getNewHintUnlock(10), 1);
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(10), 1);
    hints->setHintShown(1);
    hints->setHintShown(2);
    // Land of 30 passes all three triggers, but every page has been seen. The answer is -1 because
    // 0 is a valid page.
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(30), -1);
    EXPECT_EQ(hints->getNewHintUnlock(30), 0);
    // A flag stored as 0 is not seen.
    SharedData::getInstance()->getMiscSaveDictionary()->setObject(engine::Integer::create(0), "hintshown2");
    // The flag's value decides, not the presence of its key, so page 2 is offered again.
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(30), 2);
}

// Going through text gives the loader the value types a saved file yields, which differ from those
// toMap puts in memory: integers return as long long. Passing the map straight to fromMap would
// miss a loader that expects the wrong type.
PlistDictionary throughXml(const PlistDictionary& map)
{
    std::vector<char> text;
    Plist::writePlistXML(text, boost::any(map), Plist::kSavePrecision);
    PlistDictionary out;
    Plist::readPlist(text.data(), static_cast<long long>(text.size()), out);
    return out;
}

// A small city saved by the game state and read back into a new one: the
// records and systems come back, and one clone is one object everywhere.
TEST_F(RecordsInGameStateTest, CityOfRecordsComesBackThroughTheGameState)
{
    SharedData* state = SharedData::getInstance();
    Human* worker = Human::createWithLocation(engine::Point(0, -2));
    worker->setProfession(3);
    worker->setLevel(2);
    // The same position as the shop below. The clone's workplace and the shop's slot are two
    // separate links, and both are set by hand here.
    worker->setWorkPlace(engine::Point(4, 4));
    Human* guest = Human::createWithLocation(engine::Point(0, -2));
    guest->setProfession(6);
    guest->sentOnVacation();

    Terrain* hotel = Terrain::create();
    hotel->setLocation(engine::Point(8, 8));
    hotel->setType(34);
    hotel->setStatus(2);
    state->getAllTerrain()->addObject(hotel);
    Terrain* shop = Terrain::create();
    shop->setLocation(engine::Point(4, 4));
    shop->setType(12);
    shop->setStatus(2);
    shop->getHumanSlot()->setObject(worker, 0);
    state->getAllTerrain()->addObject(shop);

    state->getVacationSys()->addGuestToRoom(guest);
    state->getExpandTerrainPlist()->setCurrentUpgradeLevel(2);
    state->getTreeCollectiblePlist()->activateGrowthBubble(15);
    state->getMissionSys()->setActualRewardString("DE12");
    state->getHeartReward()->unlockHeartReward();
    state->getSpinRewardSys()->setRegularSpinTime(50);
    state->getAchievementSys()->setNumTradeDone(4);
    state->getNewsFeed()->toogleNewsFeed();
    // Kept as a plain number because the clone pointers must not be used once the old state is
    // gone.
    const long long workerId = worker->getObjectId();

    PlistDictionary saved = throughXml(state->toMap());
    // The map is complete by now, so the old state can go. Draining the pool before the new
    // instance is made lets go of objects still waiting there, and the state pointer has to be
    // fetched again.
    SharedData::forceKill();
    engine::AutoreleasePool::current().drain();
    state = SharedData::getInstance();
    state->fromMap(saved);
    // Ends the load only after the whole map is read. The clone list, the shop's slot and the
    // hotel room refer to clones by id, and closing the tracker between them would break that
    // sharing.
    SerializedObjectsTracker::getInstance()->onLoadComplete();

    // The case never sets this flag directly; the hotel it adds is the terrain of type 34 with
    // status 2.
    EXPECT_TRUE(state->getIsHotelBuilt());
    Human* loadedWorker = nullptr;
    for (engine::Ref* object : *state->getAllHuman()) {
        auto* human = engine::dynamicCast<Human>(object);
        if (human && human->getObjectId() == workerId) {
            loadedWorker = human;
        }
    }
    ASSERT_NE(loadedWorker, nullptr);
    Terrain* loadedShop = state->ReturnTerrainWithLocation(engine::Point(4, 4));
    ASSERT_NE(loadedShop, nullptr);
    // Compares pointers on purpose: an equal copy of the worker in the slot would drift apart from
    // the one in the clone list.
    EXPECT_EQ(loadedShop->getHumanSlot()->objectForKey(0), loadedWorker);
    EXPECT_EQ(loadedShop->getTotalProductionRate(), 2);
    ASSERT_EQ(state->getVacationSys()->getRoomDict()->count(), 1u);
    // Rooms are keyed from 1, so the first guest is under 1 and not 0.
    auto* loadedGuest = engine::dynamicCast<Human>(state->getVacationSys()->getRoomDict()->objectForKey(1));
    ASSERT_NE(loadedGuest, nullptr);
    EXPECT_TRUE(state->getAllHuman()->containsObject(loadedGuest));
    EXPECT_EQ(state->getExpandTerrainPlist()->getCurrentUpgradeLevel(), 2);
    // The limit is kept in seconds while activation takes minutes: 15 * 60 = 900.
    EXPECT_EQ(state->getTreeCollectiblePlist()->getGrowthBubbleTimeLimit(), 900.0f);
    EXPECT_EQ(state->getMissionSys()->getActualRewardString(), "DE12");
    EXPECT_TRUE(state->getHeartReward()->isHeartSystemUnlocked());
    EXPECT_EQ(state->getSpinRewardSys()->getRegularSpinTime(), 50);
    EXPECT_EQ(state->getAchievementSys()->getNumTradeDone(), 4);
    // One toggle before saving left the feed off, and the new state must take that over instead of
    // its own starting value.
    EXPECT_FALSE(state->getNewsFeed()->isEnabled());
}

} // namespace
