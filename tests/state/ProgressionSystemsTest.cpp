// The saved progression systems: missions, hearts and animals, spins,
// achievements and the news ticker. Creation from their tables, save maps
// and loaders.

#include "RecordTestSupport.h"

#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"

using recordtest::fixtureTable;
using recordtest::held;
using recordtest::holds;
using recordtest::keysOf;
using recordtest::throughXml;
using recordtest::withBaseKeys;

namespace {

// Reads an integer out of an integer-keyed dictionary without crashing the test. A null dictionary
// or a value that is not an Integer gives -999, which no expectation here uses. -1 could not mark
// a failure, because the mission test stores it as a real value.
int intAt(engine::Dictionary* dict, int key)
{
    auto* value = dict ? engine::dynamicCast<engine::Integer>(dict->objectForKey(key)) : nullptr;
    return value ? value->getValue() : -999;
}

// Builds the smallest record the loaders are given: a class name and an object id. Tests load it
// as it is to see which defaults fill the absent keys, or add one badly typed key to see the load
// refused. The std::string wrapper makes the map hold a string object and not a char pointer.
PlistDictionary bare(const char* className, long long id)
{
    return {{Serializable::CLASSNAME_KEY, std::string(className)}, {Serializable::OBJECTID_KEY, id}};
}

// Systems that the factory makes during a load read their tables from the
// fixtures here.
class ProgressionTest : public recordtest::RecordTest {
protected:
    // The base set-up runs first. The search paths are then copied before the fixture folder is
    // added, since a copy taken afterwards would carry that folder into the restore.
    void SetUp() override
    {
        recordtest::RecordTest::SetUp();
        savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().addSearchPath(std::string(GF_FIXTURES_DIR) + "/records", true);
    }
    // FileUtils is a shared instance, so an added path would outlive this test and change which
    // tables later tests find. Clean-up runs in the reverse order of SetUp, with the base class
    // last.
    void TearDown() override
    {
        engine::FileUtils::getInstance().setSearchPaths(savedPaths);
        recordtest::RecordTest::TearDown();
    }

    // Search paths as they stood before the fixture folder was added; TearDown puts them back
    // whole.
    std::vector<std::string> savedPaths;
};

// ---- Missions --------------------------------------------------------------

TEST_F(ProgressionTest, MissionPoolsFollowTypeThenRewardKind)
{
    // The fixture's missions are expected to fall into separate pools, each id in one pool only: 5
    // and 8 unique, 20, 21 and 22 by reward kind, 23 premium.
    MissionSystem* missions = MissionSystem::createWithTable(fixtureTable("Mission.plist"));
    // Gathers the text keys of a pool into an ordered set, so the comparison does not depend on
    // the dictionary's iteration order. The pool is dereferenced unchecked and must not be null.
    auto keys = [](engine::Dictionary* pool) {
        std::set<std::string> out;
        for (const auto& element : *pool) {
            out.insert(element.strKey);
        }
        return out;
    };
    EXPECT_EQ(keys(missions->getUniqueMissionDict()), (std::set<std::string>{"5", "8"}));
    EXPECT_EQ(keys(missions->getCoinRewardMissionDict()), (std::set<std::string>{"20"}));
    EXPECT_EQ(keys(missions->getZeniumRewardMissionDict()), (std::set<std::string>{"21"}));
    EXPECT_EQ(keys(missions->getMuzeniumRewardMissionDict()), (std::set<std::string>{"22"}));
    // A premium mission with a Zenium reward is premium.
    EXPECT_EQ(keys(missions->getPremiumMissionDict()), (std::set<std::string>{"23"}));
    EXPECT_EQ(missions->getLockedMissionDict()->count(), 0u);
    // Matches the two unique missions, 5 and 8, found in the pool above.
    EXPECT_EQ(missions->getInitialUniqueCount(), 2);
    EXPECT_FALSE(missions->hasReward());
    EXPECT_EQ(missions->getTotalMissionDone(), 0);
}

TEST_F(ProgressionTest, MissionProgressSavesEveryDictionaryAndTheCounter)
{
    MissionSystem* missions = MissionSystem::createWithTable(fixtureTable("Mission.plist"));
    // setObject takes the value first and the key second, so mission 3 holds 20 and mission 5
    // holds -1. Swapping the two would still compile, as both are integers in the end.
    missions->getMissionShownDict()->setObject(engine::Integer::create(20), 3);
    missions->getMissionShownDict()->setObject(engine::Integer::create(-1), 5);
    missions->getUniqueDoneDict()->setObject(engine::Integer::create(1), 58);
    // This inner dictionary is keyed by the text "4", while the marks below are keyed by the
    // integer 7. The loader has to restore each with its own key type, or look-ups by the original
    // key would miss.
    engine::Dictionary* cells = engine::Dictionary::create();
    cells->setObject(engine::Integer::create(142), "4");
    missions->getMissionReqDoneDict()->setObject(cells, 21);
    missions->getSlotSkipMissionDict()->setObject(engine::Integer::create(2929), 4);
    engine::Dictionary* marks = engine::Dictionary::create();
    marks->setObject(engine::Integer::create(3), 7);
    missions->getMarkDict()->setObject(marks, 2);
    missions->setTotalMissionDone(2);

    // The key set is compared as a whole, so a key added to toMap fails the test just as a lost
    // one does.
    const PlistDictionary map = missions->toMap();
    EXPECT_EQ(keysOf(map), withBaseKeys({"uniqueDoneDict", "missionShownDict", "missionReqDoneDict",
                                         "slotSkipMissionDict", "markDict", "totalMissionDone"}));
    EXPECT_EQ(held<int>(map, "totalMissionDone"), 2);
    // Integer keys become text in the save map: mission 3 is found under "3", and the nested mark
    // under "2" and then "7".
    EXPECT_EQ(held<int>(held<PlistDictionary>(map, "missionShownDict"), "3"), 20);
    EXPECT_EQ(held<int>(held<PlistDictionary>(held<PlistDictionary>(map, "markDict"), "2"), "7"), 3);

    // The map goes through XML before loading, so the test covers what survives the text form and
    // not just the in-memory map.
    auto* loaded = load<MissionSystem>(throughXml(map));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(intAt(loaded->getMissionShownDict(), 3), 20);
    EXPECT_EQ(intAt(loaded->getMissionShownDict(), 5), -1);
    EXPECT_EQ(intAt(loaded->getUniqueDoneDict(), 58), 1);
    EXPECT_EQ(intAt(loaded->getSlotSkipMissionDict(), 4), 2929);
    // Requirement cells keep their text keys; marks are integer-keyed inside.
    auto* loadedCells = engine::dynamicCast<engine::Dictionary>(loaded->getMissionReqDoneDict()->objectForKey(21));
    ASSERT_NE(loadedCells, nullptr);
    EXPECT_EQ(loadedCells->getKeyType(), engine::Dictionary::KeyType::String);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(loadedCells->objectForKey("4"))->getValue(), 142);
    auto* loadedMarks = engine::dynamicCast<engine::Dictionary>(loaded->getMarkDict()->objectForKey(2));
    ASSERT_NE(loadedMarks, nullptr);
    EXPECT_EQ(intAt(loadedMarks, 7), 3);
    EXPECT_EQ(loaded->getTotalMissionDone(), 3);
    // The pools always come from the catalogue.
    EXPECT_EQ(loaded->getUniqueMissionDict()->count(), 2u);
}

// The reward string is an optional key: absent from a fresh system's map and written once a reward
// is set. After the load its presence is enough for hasReward to be true, until setRewardDone ends
// the wait.
TEST_F(ProgressionTest, PendingStructureRewardIsSavedOnlyWhileItWaits)
{
    // A null table is accepted and is enough here, since the reward string does not depend on any
    // mission being in the catalogue.
    MissionSystem* missions = MissionSystem::createWithTable(nullptr);
    EXPECT_EQ(missions->toMap().count("actualRewardString"), 0u);
    missions->setActualRewardString("TR12");
    const PlistDictionary map = missions->toMap();
    EXPECT_EQ(held<std::string>(map, "actualRewardString"), "TR12");
    auto* loaded = load<MissionSystem>(throughXml(map));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->hasReward());
    EXPECT_EQ(loaded->getActualRewardString(), "TR12");
    loaded->setRewardDone();
    EXPECT_FALSE(loaded->hasReward());
}

// Absent and wrongly typed keys are treated differently. A record without the mission keys loads
// with empty, non-null dictionaries and a zero counter, while a key that is present with the wrong
// type makes the whole load fail.
TEST_F(ProgressionTest, AbsentMissionDictionariesKeepTheFreshOnes)
{
    auto* loaded = load<MissionSystem>(bare(MissionSystem::CLASSNAME, 83001));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->getMarkDict(), nullptr);
    EXPECT_EQ(loaded->getMarkDict()->count(), 0u);
    ASSERT_NE(loaded->getUniqueDoneDict(), nullptr);
    EXPECT_EQ(loaded->getTotalMissionDone(), 0);
    expectLoadFailsWith(bare(MissionSystem::CLASSNAME, 83002), "markDict", std::string("none"));
    // Even a whole number is refused when it is stored as a real: 2.0 does not pass for the
    // integer 2.
    expectLoadFailsWith(bare(MissionSystem::CLASSNAME, 83003), "totalMissionDone", 2.0);
}

// ---- Hearts and animals ------------------------------------------------------

HeartRewardSystem* fixtureHearts()
{
    // The tables are passed in the order hearts, animals, animal categories. Tests use the result
    // both for direct checks and as the source of a complete save map.
    return HeartRewardSystem::createWithTables(fixtureTable("HeartCollectible.plist"), fixtureTable("Animals.plist"),
                                               fixtureTable("AnimalsCategory.plist"));
}

TEST_F(ProgressionTest, AnimalCatalogueAndTiersFromTheTables)
{
    HeartRewardSystem* hearts = fixtureHearts();
    EXPECT_EQ(hearts->getInitialScale(), 0.4f);
    // Ordinary and mutant animals are kept in separate dictionaries. Tiers 1 to 3 account for
    // three of the four ordinary ones, and animal 4 sits in tier 5.
    EXPECT_EQ(hearts->getAnimalDict()->count(), 4u);
    EXPECT_EQ(hearts->getMutantAnimalDict()->count(), 1u);
    EXPECT_EQ(hearts->getAnimalTierCount(1), 2);
    EXPECT_EQ(hearts->getAnimalTierCount(2), 1);
    EXPECT_EQ(hearts->getAnimalTierCount(3), 0);
    // Tier 9 answers a count of 1 and yet has no array, so callers must check the array for null
    // before they index it by the count.
    EXPECT_EQ(hearts->getAnimalTierCount(9), 1);
    EXPECT_EQ(hearts->getAnimalTierArray(9), nullptr);
    EXPECT_EQ(hearts->getAnimalTierFromID(4), 5);
    // Id 81 belongs to the catalogue, as the look-up by name further down finds it, but it answers
    // tier 0.
    EXPECT_EQ(hearts->getAnimalTierFromID(81), 0);
    EXPECT_TRUE(hearts->getIsFirstHeart());
    EXPECT_FALSE(hearts->isHeartSystemUnlocked());
}

TEST_F(ProgressionTest, HeartStateSavesEveryKeyWithItsType)
{
    HeartRewardSystem* hearts = fixtureHearts();
    // Two copies of animal 1 and one copy of animal 3: the value is the quantity and the key is
    // the animal's id.
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(2), 1);
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(1), 3);
    hearts->unlockHeartReward();
    hearts->setHeartLevelBy(2);
    hearts->setHeartNo(5);
    hearts->setHasReward(true);
    hearts->setTotalHeartPacket(4);
    hearts->gainHeartPress(1500);
    hearts->setDailyHeartCollected(30);
    hearts->setTotalAnimalFound(3);
    hearts->setHaveNewAnimal(3);
    hearts->setHasFreeAnimal();

    const PlistDictionary map = hearts->toMap();
    // Every heart key is written whether or not it was set: yellowHeart and isFirstHeart are
    // expected although nothing above touches them. The loader relies on this, because it refuses
    // a record that lacks any of them.
    EXPECT_EQ(keysOf(map), withBaseKeys({"animalUnlockDict", "heartLevel", "unlocked", "heartNo", "yellowHeart",
                                         "isFirstHeart", "hasReward", "totalHeartPacket", "heartPressAmount",
                                         "dailyHeartCollected", "totalAnimalFound", "haveNewAnimal",
                                         "hasFreeAnimal"}));
    // The class name is spelled out instead of taken from the constant, so a change to the text
    // that saves carry is caught here. It differs from the C++ class name.
    EXPECT_EQ(held<std::string>(map, Serializable::CLASSNAME_KEY), "com.quillmarsh.glimmerfolk.HearRewardSystem");
    // The stockpile is capped.
    EXPECT_EQ(held<int>(map, "heartPressAmount"), 1000);
    // These four have to be stored as real booleans. The loader does not accept an integer in
    // their place, as the test of required keys shows with 1 for "unlocked".
    for (const char* key : {"unlocked", "isFirstHeart", "hasReward", "hasFreeAnimal"}) {
        EXPECT_TRUE(holds<bool>(map, key)) << key;
    }

    auto* loaded = load<HeartRewardSystem>(throughXml(map));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(intAt(loaded->getAnimalUnlockDict(), 1), 2);
    EXPECT_EQ(intAt(loaded->getAnimalUnlockDict(), 3), 1);
    EXPECT_TRUE(loaded->isHeartSystemUnlocked());
    EXPECT_EQ(loaded->HeartLevel(), 2);
    EXPECT_EQ(loaded->HeartNo(), 5);
    EXPECT_TRUE(loaded->getIsFirstHeart());
    EXPECT_TRUE(loaded->hasReward());
    EXPECT_EQ(loaded->getTotalHeartPacket(), 4);
    EXPECT_EQ(loaded->getHeartPressAmount(), 1000);
    EXPECT_EQ(loaded->getDailyHeartCollected(), 30);
    EXPECT_EQ(loaded->getTotalAnimalFound(), 3);
    EXPECT_EQ(loaded->getHaveNewAnimal(), 3);
    EXPECT_TRUE(loaded->getHasFreeAnimal());
    // Tier counts are rebuilt from the collection.
    EXPECT_EQ(loaded->getCurrentTierUnlock(1), 1);
    // Copies do not raise a tier's count: animal 1 is held twice, yet tiers 1 and 2 each count
    // one. Tier 5 stays at 0 because its animal 4 was not collected.
    EXPECT_EQ(loaded->getCurrentTierUnlock(2), 1);
    EXPECT_EQ(loaded->getCurrentTierUnlock(5), 0);
}

TEST_F(ProgressionTest, ZeroAnimalTotalIsRecountedFromTheCollection)
{
    // No total is set on this system, so only the quantities in the collection can supply one
    // after the load.
    HeartRewardSystem* hearts = fixtureHearts();
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(1), 1);
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(3), 2);
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(2), 4);
    auto* loaded = load<HeartRewardSystem>(throughXml(hearts->toMap()));
    ASSERT_NE(loaded, nullptr);
    // The recount adds quantities, not kinds: 1 + 3 + 2 gives 6, where counting animals would give
    // 3.
    EXPECT_EQ(loaded->getTotalAnimalFound(), 6);
}

TEST_F(ProgressionTest, YellowHeartsFillBothCounts)
{
    // Starts from a complete map because the loader needs every heart key. Only yellowHeart is
    // then replaced, and both the real and the shown count are filled from that single value.
    PlistDictionary map = throughXml(fixtureHearts()->toMap());
    map["yellowHeart"] = 4LL;
    auto* loaded = load<HeartRewardSystem>(map);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getYellowHeart(), 4);
    EXPECT_EQ(loaded->getShownComboCount(), 4);
}

TEST_F(ProgressionTest, EveryHeartKeyIsRequired)
{
    // The keys are taken from toMap itself and removed one at a time, so a newly saved heart key
    // is covered at once. Making such a key optional in the loader would break this test.
    const PlistDictionary map = throughXml(fixtureHearts()->toMap());
    for (const auto& [key, value] : map) {
        // These two identify the record and are not heart state, so they are left out of the
        // check.
        if (key == Serializable::CLASSNAME_KEY || key == Serializable::OBJECTID_KEY) {
            continue;
        }
        expectLoadFailsWithout(map, key.c_str());
    }
    // With all keys present, the type alone decides: a real for an integer, an integer for a
    // boolean and an array for a dictionary each stop the load.
    expectLoadFailsWith(map, "heartNo", 3.0);
    expectLoadFailsWith(map, "unlocked", 1LL);
    expectLoadFailsWith(map, "animalUnlockDict", PlistArray{});
}

TEST_F(ProgressionTest, StockpileAndDailyTapLimits)
{
    HeartRewardSystem* hearts = fixtureHearts();
    hearts->gainHeartPress(600);
    // The limit is inclusive: a stock of 600 covers a cost of 600 but not 601.
    EXPECT_TRUE(hearts->enoughHeartPress(600));
    EXPECT_FALSE(hearts->enoughHeartPress(601));
    hearts->spendHeartPress(1);
    EXPECT_EQ(hearts->getHeartPressAmount(), 0);
    // 450 lies above the daily limit of 400. The remainder is 0 and not -50, and the count reads
    // 400 afterwards; a reset makes all 400 available again.
    hearts->setDailyHeartCollected(450);
    EXPECT_EQ(hearts->dailyHeartLeft(), 0);
    EXPECT_EQ(hearts->getDailyHeartCollected(), 400);
    hearts->resetDailyHeart();
    EXPECT_EQ(hearts->dailyHeartLeft(), 400);
}

TEST_F(ProgressionTest, AnimalCollectionAndCatalogueLookUps)
{
    HeartRewardSystem* hearts = fixtureHearts();
    // Unlocking gives animal 2 its first copy, and adding two more makes 3.
    hearts->unlockAnimal(2);
    hearts->setAnimalQuantityBy(2, 2);
    // The amount comes first and the animal's id second. Animal 81 was not unlocked before, so
    // adding a quantity also creates its entry.
    hearts->setAnimalQuantityBy(1, 81);
    EXPECT_EQ(intAt(hearts->getAnimalUnlockDict(), 2), 3);
    // Two different measures: the dictionary count is the number of kinds, here 2, while the
    // quantity sums the copies, 3 + 1 = 4.
    EXPECT_EQ(hearts->animalUnlockDictCount(), 2);
    EXPECT_EQ(hearts->getAnimalQuantity(), 4);
    hearts->removeAnimalFromUnlockDict(81);
    EXPECT_EQ(hearts->animalUnlockDictCount(), 1);
    hearts->clearAnimals();
    EXPECT_EQ(hearts->getAnimalQuantity(), 0);

    // Look-up by display name returns the id as text, and an unknown name gives "-1" rather than
    // an empty string.
    EXPECT_EQ(hearts->getAnimalIDFromDispName("snork"), "3");
    EXPECT_EQ(hearts->getAnimalIDFromDispName("TWOFOLD"), "81");
    EXPECT_EQ(hearts->getAnimalIDFromDispName("Nobody"), "-1");
    EXPECT_EQ(HeartRewardSystem::getTierColor(2), engine::Color3B(255, 246, 0));
    EXPECT_EQ(HeartRewardSystem::getTierColor(7), engine::Color3B(255, 156, 0));

    hearts->setHeartNo(1);
    hearts->setHeartScalingParams();
    EXPECT_EQ(hearts->getHeartScale(), 2.0f);
    // An exact match on a random pick holds only while the fixture offers this one text.
    EXPECT_EQ(hearts->getRandomReleaseText(), "Off it goes!");
}

// ---- Spins -------------------------------------------------------------------

TEST_F(ProgressionTest, FreshSpinSystemSavesItsIndexesAndNoFlags)
{
    // The two gift lists are fetched by number, starting at 1. The reward flags are missing from
    // the expected keys because they are written only when a prize is pending.
    SpinRewardSystem* spins = SpinRewardSystem::createWithTable(fixtureTable("CasinoReward.plist"));
    EXPECT_EQ(spins->getArcadeRewardArray()->count(), 2u);
    EXPECT_EQ(spins->getCasinoRewardArray()->count(), 2u);
    EXPECT_EQ(spins->getGiftRewardArray(1)->count(), 1u);
    EXPECT_EQ(spins->getGiftRewardArray(2)->count(), 1u);
    const PlistDictionary map = spins->toMap();
    EXPECT_EQ(keysOf(map), withBaseKeys({"activeRewardIndex", "activeGiftRewardIndex", "spinType",
                                         "activeCasinoRewardIndex", "regularSpinTime"}));
    // -1 means that no arcade or gift prize is chosen. The casino index differs and starts at 0,
    // so the two conventions must not be mixed.
    EXPECT_EQ(held<int>(map, "activeRewardIndex"), -1);
    EXPECT_EQ(held<int>(map, "activeGiftRewardIndex"), -1);
    EXPECT_EQ(held<int>(map, "spinType"), 0);
    EXPECT_EQ(held<int>(map, "activeCasinoRewardIndex"), 0);
    EXPECT_EQ(held<int>(map, "regularSpinTime"), 0);
    // With regularSpinTime at 0, the full 14400 is still left.
    EXPECT_EQ(spins->getRegularSpinTimeLeft(), 14400);
}

TEST_F(ProgressionTest, PendingSpinPrizesComeBack)
{
    // With no table there are no reward lists, yet the indexes are kept and restored as given;
    // neither the setters nor the loader reject them here.
    SpinRewardSystem* spins = SpinRewardSystem::createWithTable(nullptr);
    spins->setArcadeReward(true);
    spins->setActiveArcadeRewardIndex(1);
    spins->prepGiftReward();
    spins->setActiveGiftRewardIndex(0);
    spins->setSpinType(2);
    spins->setActiveCasinoRewardIndex(1);
    spins->setRegularSpinTime(100);
    const PlistDictionary map = spins->toMap();
    // Both flags appear in the map now that prizes wait, in contrast to the fresh system.
    EXPECT_TRUE(held<bool>(map, "hasReward"));
    EXPECT_TRUE(held<bool>(map, "hasgiftReward"));

    auto* loaded = load<SpinRewardSystem>(throughXml(map));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->hasArcadeReward());
    EXPECT_EQ(loaded->getActiveArcadeRewardIndex(), 1);
    EXPECT_TRUE(loaded->hasGiftReward());
    EXPECT_EQ(loaded->getActiveGiftRewardIndex(), 0);
    EXPECT_EQ(loaded->getSpinType(), 2);
    // No call above sets a casino flag by name; the pending casino prize follows from the values
    // that were set.
    EXPECT_TRUE(loaded->hasCasinoReward());
    EXPECT_EQ(loaded->getActiveCasinoRewardIndex(), 1);
    EXPECT_EQ(loaded->getRegularSpinTime(), 100);
    // Finishing the arcade prize clears the flag and puts the index back to -1 together.
    loaded->activeArcadeRewardIndexDone();
    EXPECT_FALSE(loaded->hasArcadeReward());
    EXPECT_EQ(loaded->getActiveArcadeRewardIndex(), -1);
}

TEST_F(ProgressionTest, AbsentSpinKeysReadZeroOrFalse)
{
    auto* loaded = load<SpinRewardSystem>(bare(SpinRewardSystem::CLASSNAME, 84001));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getSpinType(), 0);
    // An absent index reads 0, which is also a usable list position. Whether a prize waits must
    // therefore be decided by the flag and not by the index.
    EXPECT_FALSE(loaded->hasArcadeReward());
    EXPECT_FALSE(loaded->hasGiftReward());
    // Absent indexes read 0, not the fresh system's -1.
    EXPECT_EQ(loaded->getActiveArcadeRewardIndex(), 0);
    expectLoadFailsWith(bare(SpinRewardSystem::CLASSNAME, 84002), "spinType", true);
}

// ---- Achievements --------------------------------------------------------------

TEST_F(ProgressionTest, AchievementTableAndTargets)
{
    AchievementSystem* achievements = AchievementSystem::createWithTable(fixtureTable("Achievement.plist"), 20);
    EXPECT_EQ(achievements->getLockedImageName(), "AchievementLocked");
    EXPECT_EQ(achievements->getTier3CloneTarget(), 5);
    EXPECT_EQ(achievements->getAchievementProgressDict()->count(), 0u);
    EXPECT_FALSE(achievements->isAchievementUnlock(1));
    // An achievement without a claim entry counts as claimed, so nothing is offered before it is
    // earned. The next test stores "n" to mark a reward as still unclaimed.
    EXPECT_TRUE(achievements->isRewardClaim(1));
    // 100 is the unlocking value: 99 leaves the achievement locked, and a later, higher submission
    // completes it.
    achievements->submitAchievement(1, 99);
    EXPECT_FALSE(achievements->isAchievementUnlock(1));
    achievements->submitAchievement(1, 100);
    EXPECT_TRUE(achievements->isAchievementUnlock(1));
}

TEST_F(ProgressionTest, AchievementProgressAndCountersComeBack)
{
    AchievementSystem* achievements = AchievementSystem::createWithTable(fixtureTable("Achievement.plist"), 20);
    // Two achievements are completed and one is left at 40. This shows that partial progress is
    // saved without unlocking, and gives the one-time flags something to be derived from.
    achievements->submitAchievement(22, 100);
    achievements->submitAchievement(35, 100);
    achievements->submitAchievement(49, 40);
    achievements->getRewardClaimDict()->setObject(engine::String::create("n"), 22);
    achievements->setGcID(engine::String::create("gc-7"));
    achievements->setArcadeSpinAmount(2);
    achievements->setSkyFireworksTime(61);
    achievements->setCasinoChurchProProgress(true);
    achievements->setUsedOnlineServices(true);
    achievements->setPopulationCount(120);
    achievements->setSecretJobAmount(3);
    achievements->setNumGiftsReceived(9);

    const PlistDictionary map = achievements->toMap();
    // Counters left untouched are expected as well, so they are saved even when nothing changed
    // them. gcID is in the list only because it was set, and the one-time flags are absent because
    // loading works them out again.
    std::set<std::string> keys = {"achievementProgressDict", "rewardClaimDict", "gcID",
                                  "upgradeBuildingAmount", "mineZeniumAmount", "accelResearchAmount",
                                  "upgradeHeartSystemAmount", "fbShareAmount", "secretJobAmount",
                                  "arcadeSpinAmount", "heartStockpileAmount", "numTier2CloneBuilt",
                                  "numTier3CloneBuilt", "altarUseCount", "skyFireworksTime",
                                  "numWaterTilesBuilt", "numGrassTilesBuilt", "casinoSpinCount",
                                  "numSecretAnimals", "casinoChurchProProgress", "populationCount",
                                  "numShoreDecorBuilt", "numTradeDone", "numTradeCreated",
                                  "numCitiesVisited", "numGiftsReceived", "usedOnlineServices"};
    EXPECT_EQ(keysOf(map), withBaseKeys(keys));
    EXPECT_EQ(held<std::string>(map, Serializable::CLASSNAME_KEY), "com.quillmarsh.glimmerfolk.achievementsystem");
    EXPECT_EQ(held<std::string>(held<PlistDictionary>(map, "rewardClaimDict"), "22"), "n");
    // Switches are stored as booleans and counters as integers, and the type matters: a real in
    // numTradeDone is refused on load.
    EXPECT_TRUE(holds<bool>(map, "casinoChurchProProgress"));
    EXPECT_TRUE(holds<int>(map, "numTradeDone"));

    auto* loaded = load<AchievementSystem>(throughXml(map));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isAchievementUnlock(22));
    EXPECT_FALSE(loaded->isAchievementUnlock(49));
    EXPECT_EQ(intAt(loaded->getAchievementProgressDict(), 49), 40);
    EXPECT_FALSE(loaded->isRewardClaim(22));
    // The id is optional and can be null after a load, so this check has to stop the test before
    // the next line dereferences it.
    ASSERT_NE(loaded->getGcID(), nullptr);
    EXPECT_EQ(loaded->getGcID()->getStdString(), "gc-7");
    EXPECT_EQ(loaded->getArcadeSpinAmount(), 2);
    EXPECT_EQ(loaded->getSkyFireworksTime(), 61);
    EXPECT_TRUE(loaded->getCasinoChurchProProgress());
    EXPECT_TRUE(loaded->getUsedOnlineServices());
    EXPECT_EQ(loaded->getPopulationCount(), 120);
    EXPECT_EQ(loaded->getSecretJobAmount(), 3);
    EXPECT_EQ(loaded->getNumGiftsReceived(), 9);
    // One-time flags come from the progress.
    EXPECT_TRUE(loaded->getDeleteTerrainOnce());
    EXPECT_TRUE(loaded->getVisitBizCenter());
    EXPECT_FALSE(loaded->getMoveTerrainOnce());
}

TEST_F(ProgressionTest, AchievementDictionariesRequiredCountersOptional)
{
    // The two dictionaries must be present, while the id, counters and switches may be absent. A
    // counter that is present must still be an integer, so 2.5 fails where a missing one would
    // read 0.
    AchievementSystem* achievements = AchievementSystem::createWithTable(nullptr, 0);
    EXPECT_EQ(achievements->toMap().count("gcID"), 0u);
    const PlistDictionary map = throughXml(achievements->toMap());
    expectLoadFailsWithout(map, "achievementProgressDict");
    expectLoadFailsWithout(map, "rewardClaimDict");
    expectLoadFailsWith(map, "numTradeDone", 2.5);

    PlistDictionary minimal = bare(AchievementSystem::CLASSNAME, 85001);
    // Empty dictionaries satisfy the loader; only their absence is an error.
    minimal["achievementProgressDict"] = PlistDictionary{};
    minimal["rewardClaimDict"] = PlistDictionary{};
    auto* loaded = load<AchievementSystem>(minimal);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getGcID(), nullptr);
    EXPECT_EQ(loaded->getUpgradeBuildingAmount(), 0);
    EXPECT_FALSE(loaded->getUsedOnlineServices());
}

// ---- News ticker -----------------------------------------------------------------

TEST_F(ProgressionTest, NewsTickerSwitchIsItsOnlySavedKey)
{
    NewsFeedSystem* news = NewsFeedSystem::createWithTable(fixtureTable("NewsFeed.plist"));
    EXPECT_TRUE(news->isEnabled());
    EXPECT_EQ(news->getTemplates()->count(), 3u);
    // The templates come from the table and are not saved, so the map holds just the switch
    // besides the base keys.
    const PlistDictionary map = news->toMap();
    EXPECT_EQ(keysOf(map), withBaseKeys({"isenabled"}));
    // This saved name ends without a part for the class, unlike those of the hearts and
    // achievements. It is checked as literal text because loading depends on what saves carry.
    EXPECT_EQ(held<std::string>(map, Serializable::CLASSNAME_KEY), "com.quillmarsh.glimmerfolk");
    EXPECT_TRUE(held<bool>(map, "isenabled"));
}

// A player who switched the news off finds it off after a load.
TEST_F(ProgressionTest, NewsTickerSwitchedOffStaysOffAfterALoad)
{
    NewsFeedSystem* news = NewsFeedSystem::createWithTable(nullptr);
    // The call flips the switch, which starts on, so one call turns it off.
    news->toogleNewsFeed();
    EXPECT_FALSE(news->isEnabled());
    auto* loaded = load<NewsFeedSystem>(throughXml(news->toMap()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->isEnabled());

    // An absent key means on. The off state therefore has to be written explicitly, or a load
    // would turn the news back on.
    auto* absent = load<NewsFeedSystem>(bare(NewsFeedSystem::CLASSNAME, 86001));
    ASSERT_NE(absent, nullptr);
    EXPECT_TRUE(absent->isEnabled());
    // A zero is not taken as false: the switch must be stored as a boolean.
    expectLoadFailsWith(bare(NewsFeedSystem::CLASSNAME, 86002), "isenabled", 0LL);
}

TEST_F(ProgressionTest, SwitchingTheNewsOffEndsTheStoryShown)
{
    NewsFeedSystem* news = NewsFeedSystem::createWithTable(nullptr);
    // The first call switches the news off and the second on again. Ending with it on matters: the
    // absence of a story then cannot be explained by the switch being off.
    news->toogleNewsFeed();
    news->toogleNewsFeed();
    EXPECT_TRUE(news->isEnabled());
    EXPECT_FALSE(news->isShowingStory());
}

} // namespace
