// The game state store: new-game values, reset and the friends list.

#include "SharedDataTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/HintsPlist.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/JobFound.h"
#include "state/Queue.h"

#include <cstdlib>

namespace {

using gftest::FreshGameTest;
using gftest::SmallTablesTest;

// Callers must pass an index below count() and a slot that holds an Integer, because the cast
// result is used without a null check. Several tests therefore assert the array's count before
// they loop over it.
int intAt(engine::Array* array, std::size_t i)
{
    return engine::dynamicCast<engine::Integer>(array->objectAtIndex(i))->getValue();
}

// Pins the values of a store that nothing has played with yet. The restart tests further down
// repeat some of them, such as 19500 money and 25 bux, so a changed balance has to be changed
// there too.
TEST_F(FreshGameTest, NewGameBalancesAndCounters)
{
    EXPECT_DOUBLE_EQ(state->getMoney(), 19500.0);
    EXPECT_EQ(state->getBux(), 25);
    EXPECT_EQ(state->getMuzenium(), 5);
    // Starting balances are not booked as income: the player already holds 25 bux and 5 muzenium,
    // yet the lifetime counters for gain, spending and purchase begin at zero.
    EXPECT_EQ(state->getLifeTimeMuzeniumGain(), 0);
    EXPECT_EQ(state->getlifeTimeMuzeniumSpent(), 0);
    EXPECT_EQ(state->getLifeTimeBuxGain(), 0);
    EXPECT_EQ(state->getLifeTimeBuxSpend(), 0);
    EXPECT_EQ(state->getLifeTimeBuxPurchased(), 0);
    EXPECT_EQ(state->getLifeTimeMoneyGain(), 0);
    EXPECT_EQ(state->getLifeTimeMoneySpent(), 0);
    EXPECT_EQ(state->getLifeTimeMoneyPurchased(), 0);
    EXPECT_EQ(state->getCurrentBG(), 1);
    EXPECT_EQ(state->getCurrentSeason(), 3);
    EXPECT_TRUE(state->getTutorialBOOL());
    EXPECT_EQ(state->getTutorialCount(), 1);
    EXPECT_EQ(state->getBuildingAdjustment(), 200);
    EXPECT_EQ(state->getCurrentUIPage(), 0);
    EXPECT_FLOAT_EQ(state->getLastGameLayerScale(), 0.5f);
    EXPECT_TRUE(state->getHaveArrivalCenter());
    EXPECT_FALSE(state->getIsPopup());
    EXPECT_EQ(state->getHumanInAltar(), nullptr);
    EXPECT_EQ(state->getHaveNewHuman(), nullptr);
    // The start moment is read from the virtual clock, so it can be compared with the fixture's
    // constant without any tolerance for elapsed time.
    EXPECT_DOUBLE_EQ(state->getTimebegin(), gftest::kStartTime);
}

TEST_F(FreshGameTest, NewGameUnlockRecords)
{
    EXPECT_EQ(state->getJobsFound(), 2);
    ASSERT_NE(state->jobsUnlockDic, nullptr);
    EXPECT_EQ(state->jobsUnlockDic->count(), 2u);
    // Records are keyed from 0 while job IDs start at 1, so key 0 holds job 1 and key 1 holds job
    // 2.
    for (int index : {0, 1}) {
        auto* job = engine::dynamicCast<JobFound>(state->jobsUnlockDic->objectForKey(index));
        ASSERT_NE(job, nullptr) << index;
        EXPECT_EQ(job->getJobID(), index + 1);
        EXPECT_EQ(job->getHumanIndex(), -1);
        EXPECT_TRUE(job->getFbShare());
    }

    engine::Array* categories = state->getJobsCategoryUnlockArray();
    ASSERT_EQ(categories->count(), 23u);
    for (std::size_t c = 0; c < 23; ++c) {
        // The conditional binds more loosely than the || before it, so slots 1 and 16 expect 1 and
        // the other 21 expect 0.
        EXPECT_EQ(intAt(categories, c), c == 1 || c == 16 ? 1 : 0) << c;
    }
    EXPECT_EQ(state->getJobsCategoryAvailablity()->count(), 23u);

    engine::Array* buildingCategories = state->getBuildingInCategory();
    ASSERT_EQ(buildingCategories->count(), 14u);
    for (std::size_t c = 0; c < 14; ++c) {
        EXPECT_EQ(intAt(buildingCategories, c), c == 0 || c == 1 || c == 9 ? 1 : 0) << c;
    }

    // Arrival centre, town hall and every residence: unlocked and placed once.
    std::size_t expected = 0;
    // Walking the whole building table checks the closed types as well as the open ones. Keys are
    // text such as "67", so they are converted before the numeric comparison; type 1001 would
    // count as open, type 1000 would not.
    for (const auto& entry : *state->getBuildingDictionary()) {
        const int type = std::atoi(entry.strKey.c_str());
        const bool open = type == 60 || type == 67 || type > 1000;
        expected += open ? 1 : 0;
        EXPECT_EQ(state->getBuildingUnlockDic()->objectForKey(entry.strKey) != nullptr, open) << type;
        auto* placed = engine::dynamicCast<engine::Integer>(state->getNumBuildingDict()->objectForKey(entry.strKey));
        // An open type needs an entry of exactly 1. A closed type passes with no entry at all or
        // with a count other than 1.
        EXPECT_EQ(placed != nullptr && placed->getValue() == 1, open) << type;
    }
    // The loop looks up just the keys that the building table knows. Equal totals add the missing
    // half of the proof: the unlock dictionary holds no further keys.
    EXPECT_EQ(state->getBuildingUnlockDic()->count(), expected);
    // Types 60 and 67 can supply at most two, so a larger number means the table really contained
    // residences and the loop exercised them.
    EXPECT_GT(expected, 2u);
    auto* townHall = engine::dynamicCast<engine::String>(state->getBuildingUnlockDic()->objectForKey("67"));
    ASSERT_NE(townHall, nullptr);
    EXPECT_FALSE(townHall->getStdString().empty());

    // Both keys are present from the start but carry false, so code that uses this dictionary has
    // to read the value; finding the key proves nothing.
    auto* residences = state->getResidenceUnlockDict();
    ASSERT_EQ(residences->count(), 2u);
    EXPECT_FALSE(engine::dynamicCast<engine::Bool>(residences->objectForKey(1))->getValue());
    EXPECT_FALSE(engine::dynamicCast<engine::Bool>(residences->objectForKey(2))->getValue());
}

TEST_F(FreshGameTest, NewGameTablesAndLists)
{
    const std::size_t jobs = state->getJobsDictionary()->count();
    // With more than 258 jobs, index 257, the last of the special range tested below, exists and
    // at least one index follows it.
    ASSERT_GT(jobs, 258u);
    // These four arrays run parallel to the job table, with slot i describing the same job in
    // each, so their lengths must equal the number of jobs.
    EXPECT_EQ(state->getJobNameArray()->count(), jobs);
    EXPECT_EQ(state->getParentNameArray()->count(), jobs);
    EXPECT_EQ(state->getJobCategoryArray()->count(), jobs);
    EXPECT_EQ(state->getAllJobsSpliceAvailablity()->count(), jobs);
    EXPECT_EQ(state->getAllTerrain()->count(), 0u);
    EXPECT_EQ(state->getAllHuman()->count(), 0u);
    // The queue exists and is empty, unlike the new-human field, which starts as null.
    ASSERT_NE(state->getQueueNewHuman(), nullptr);
    EXPECT_EQ(state->getQueueNewHuman()->getCount(), 0u);
    EXPECT_EQ(state->getMarkResidenceSlotArray()->count(), 0u);
    EXPECT_EQ(state->getMiscSaveDictionary()->count(), 0u);
    ASSERT_EQ(state->getVersionList()->count(), 1u);
    EXPECT_FALSE(state->getCurrentVersion().empty());
    EXPECT_EQ(state->getCenterPoint(), state->getTownHallPosition());
    // Both positions derive from the town hall: the centre equals it, and the saved layer position
    // lies 30 further on both axes. Moving the town hall therefore moves both.
    EXPECT_EQ(state->getLastGameLayerPosition(), state->getCenterPoint() + engine::Point(30, 30));
}

TEST_F(FreshGameTest, SpecialJobsNeverCountAtStart)
{
    // Indexes 226..257 are skipped, whatever their recipes.
    for (std::size_t i = 226; i <= 257; ++i) {
        EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), i), 0) << i;
    }
}

TEST_F(FreshGameTest, SavedSystemsAreCreatedEvenWithAdsDisabled)
{
    // The key has to be set before the restart, because getInstance builds the systems while it
    // initialises the store. Set afterwards, it would have no bearing on the checks.
    engine::UserDefault::getInstance().setBoolForKey("DisableFlurryAds", true);
    SharedData::forceKill();
    state = SharedData::getInstance();
    EXPECT_NE(state->getExpandTerrainPlist(), nullptr);
    EXPECT_NE(state->getTreeCollectiblePlist(), nullptr);
    EXPECT_NE(state->getHeartReward(), nullptr);
    EXPECT_NE(state->getNewsFeed(), nullptr);
    EXPECT_NE(state->getAchievementSys(), nullptr);
    EXPECT_NE(state->getMissionSys(), nullptr);
    EXPECT_NE(state->getVacationSys(), nullptr);
    EXPECT_NE(state->getSpinRewardSys(), nullptr);
    EXPECT_NE(state->getVersionList(), nullptr);
    // Money and job count show that initialisation also filled in the new-game values and did not
    // stop after creating the systems.
    EXPECT_DOUBLE_EQ(state->getMoney(), 19500.0);
    EXPECT_EQ(state->getJobsFound(), 2);
}

TEST_F(FreshGameTest, GetInstanceInitialisesOnceAndForceKillDestroysOnce)
{
    // 77 differs from the starting 25, so a second initialisation inside getInstance would show up
    // as a lost value.
    state->setBux(77);
    EXPECT_EQ(SharedData::getInstance(), state);
    EXPECT_EQ(SharedData::getInstance()->getBux(), 77);

    SharedData::forceKill();
    EXPECT_TRUE(SharedData::firstRun);
    // Killing a store that is already down must change nothing: firstRun stays true until the next
    // getInstance clears it.
    SharedData::forceKill();
    EXPECT_TRUE(SharedData::firstRun);
    SharedData* again = SharedData::getInstance();
    // The address survives a restart while the contents do not, as the return to 25 bux shows. An
    // unchanged pointer is thus no sign that the game behind it is still the same.
    EXPECT_EQ(again, state);
    EXPECT_FALSE(SharedData::firstRun);
    EXPECT_EQ(again->getBux(), 25);
}

// Two kinds of state are told apart. The time difference, snow tile and visit count outlive a
// restart, while the building, event and heart-press flags must fall back to false, or a new city
// would claim buildings it does not have.
TEST_F(FreshGameTest, ResetKeepsUntouchedScalarsButNoFlagsOfTheOldCity)
{
    state->setTimeDiff(123456.0);
    state->setSnowTileType(2);
    state->setNumCityVisit(4);
    SharedData::setOwner("uid-1");
    SharedData::setOwnerName("Ada");
    state->setIsBankBuild(true);
    state->setIsFlowerShopBuilt(true);
    state->setIsNurseryBuilt(true);
    state->setIsSchMagicBuilt(true);
    state->setIsHotelBuilt(true);
    state->setIsConcertHallBuilt(true);
    state->setIsSecretHideoutBuilt(true);
    state->setIsBeachHouseBuilt(true);
    state->setIsOutdoorStageBuilt(true);
    state->setIsDockBuilt(true);
    state->setIsGreenHouseBuilt(true);
    state->setStoreHeartPress(true);
    state->setHaveEasterEvent(true);
    state->setHaveWinterEvent(true);

    SharedData::forceKill();
    // The owner is read before getInstance runs again, so this shows that forceKill itself empties
    // it, not the following initialisation.
    EXPECT_EQ(SharedData::getOwner(), "");
    EXPECT_EQ(SharedData::getOwnerName(), "");
    state = SharedData::getInstance();

    EXPECT_DOUBLE_EQ(state->getTimeDiff(), 123456.0);
    EXPECT_EQ(state->getSnowTileType(), 2);
    EXPECT_EQ(state->getNumCityVisit(), 4);
    // A failure prints just the position in this array, counted from zero: "flag 9" is the dock.
    // New flags need a setter call above as well as an entry here, otherwise the check passes
    // without proving a reset.
    const bool flags[] = {state->getIsBankBuild(),       state->getIsFlowerShopBuilt(),    state->getIsNurseryBuilt(),
                          state->getIsSchMagicBuilt(),   state->getIsHotelBuilt(),         state->getIsConcertHallBuilt(),
                          state->getIsSecretHideoutBuilt(), state->getIsBeachHouseBuilt(), state->getIsOutdoorStageBuilt(),
                          state->getIsDockBuilt(),       state->getIsGreenHouseBuilt(),    state->getStoreHeartPress(),
                          state->getHaveEasterEvent(),   state->getHaveWinterEvent()};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        EXPECT_FALSE(flags[i]) << "flag " << i;
    }
}

TEST_F(FreshGameTest, ObjectSettersRetainAndRelease)
{
    engine::Array* list = engine::Array::create();
    // Later counts are compared with this one, so the test does not depend on how many references
    // a newly created object starts with.
    const unsigned before = list->getReferenceCount();
    state->setFriendsVisited(list);
    EXPECT_EQ(list->getReferenceCount(), before + 1);
    // Storing the object already held is the delicate case. A setter that retained without
    // releasing would end at before + 2, and one that released first could destroy the object
    // before taking it again.
    state->setFriendsVisited(list);
    EXPECT_EQ(list->getReferenceCount(), before + 1);
    state->setFriendsVisited(nullptr);
    EXPECT_EQ(list->getReferenceCount(), before);
}

// Every object field lets go of what it holds when the game is ended.
TEST_F(FreshGameTest, ForceKillReleasesEveryObjectField)
{
    std::vector<std::pair<const char*, engine::Ref*>> held;
    // Taking the setter as a member pointer lets one helper serve arrays, dictionaries and systems
    // alike. The retain belongs to the test: it keeps the object alive after the field lets go, so
    // its count can still be read.
    auto hold = [&](const char* name, auto set, auto* object) {
        object->retain();
        (state->*set)(object);
        held.emplace_back(name, object);
    };
    // The fields are listed by hand. A new object field in SharedData needs its own line here, or
    // its release goes unchecked.
    hold("friendsVisited", &SharedData::setFriendsVisited, engine::Array::create());
    hold("allTerrain", &SharedData::setAllTerrain, engine::Array::create());
    hold("buildingUnlockDic", &SharedData::setBuildingUnlockDic, engine::Dictionary::create());
    hold("jobNameArray", &SharedData::setJobNameArray, engine::Array::create());
    hold("parentNameArray", &SharedData::setParentNameArray, engine::Array::create());
    hold("allJobsSpliceAvailablity", &SharedData::setAllJobsSpliceAvailablity, engine::Array::create());
    hold("jobsCategoryAvailablity", &SharedData::setJobsCategoryAvailablity, engine::Array::create());
    hold("buildingInCategory", &SharedData::setBuildingInCategory, engine::Array::create());
    hold("jobsCategoryUnlockArray", &SharedData::setJobsCategoryUnlockArray, engine::Array::create());
    hold("residenceUnlockDict", &SharedData::setResidenceUnlockDict, engine::Dictionary::create());
    hold("jobCategoryArray", &SharedData::setJobCategoryArray, engine::Array::create());
    hold("roadShadowArray", &SharedData::setRoadShadowArray, engine::Array::create());
    hold("expandTerrainPlist", &SharedData::setExpandTerrainPlist, ExpandTerrainPlist::create());
    hold("haveNewHuman", &SharedData::setHaveNewHuman, Human::create());
    hold("queueNewHuman", &SharedData::setQueueNewHuman, Queue::create());
    hold("allHuman", &SharedData::setAllHuman, engine::Array::create());
    hold("creditsRewardDict", &SharedData::setCreditsRewardDict, engine::Dictionary::create());
    hold("jobsDictionary", &SharedData::setJobsDictionary, engine::Dictionary::create());
    hold("buildingDictionary", &SharedData::setBuildingDictionary, engine::Dictionary::create());
    hold("landScapeDictionary", &SharedData::setLandScapeDictionary, engine::Dictionary::create());
    hold("jobsNewInGalleryDic", &SharedData::setJobsNewInGalleryDic, engine::Dictionary::create());
    hold("creditsDictionary", &SharedData::setCreditsDictionary, engine::Dictionary::create());
    hold("builtDict", &SharedData::setBuiltDict, engine::Dictionary::create());
    hold("numBuildingDict", &SharedData::setNumBuildingDict, engine::Dictionary::create());
    hold("treeCollectiblePlist", &SharedData::setTreeCollectiblePlist, TreeCollectiblePlist::create());
    hold("hintsPlist", &SharedData::setHintsPlist, HintsPlist::createHintsPlist());
    hold("heartReward", &SharedData::setHeartReward, HeartRewardSystem::create());
    hold("newsFeed", &SharedData::setNewsFeed, NewsFeedSystem::create());
    hold("achievementSys", &SharedData::setAchievementSys, AchievementSystem::create());
    hold("missionSys", &SharedData::setMissionSys, MissionSystem::create());
    hold("vacationSys", &SharedData::setVacationSys, VacationSystem::create());
    hold("spinRewardSys", &SharedData::setSpinRewardSys, SpinRewardSystem::create());
    hold("jobPageUnlockAmount", &SharedData::setJobPageUnlockAmount, engine::Dictionary::create());
    hold("miscSaveDictionary", &SharedData::setMiscSaveDictionary, engine::Dictionary::create());
    hold("markResidenceSlotArray", &SharedData::setMarkResidenceSlotArray, engine::Array::create());
    hold("humanInAltar", &SharedData::setHumanInAltar, Human::create());
    hold("versionList", &SharedData::setVersionList, engine::Array::create());
    hold("jobsUnlockDic", &SharedData::setJobsUnlockDic, engine::Dictionary::create());

    // Counts are taken after the last setter has run. If create leaves n references, the test's
    // retain and the field bring it to n + 2, and forceKill must take it down to n + 1.
    std::vector<unsigned> before;
    for (const auto& entry : held) {
        before.push_back(entry.second->getReferenceCount());
    }
    SharedData::forceKill();
    for (std::size_t i = 0; i < held.size(); ++i) {
        // An unchanged count means the field still holds its object, and two fewer means it was
        // released twice. The printed name tells which field it was.
        EXPECT_EQ(held[i].second->getReferenceCount(), before[i] - 1) << held[i].first;
        // Gives back the reference that hold took, once the count has been read.
        held[i].second->release();
    }
}

TEST_F(FreshGameTest, FriendsVisited)
{
    EXPECT_FALSE(state->isFriendVisited("100"));
    state->addUIDToFriendsVisitedArray("100");
    state->addUIDToFriendsVisitedArray("2001");
    EXPECT_TRUE(state->isFriendVisited("100"));
    EXPECT_TRUE(state->isFriendVisited("2001"));
    // "10" is the beginning of the stored "100", and "1000" extends it. Both must miss, which
    // catches a lookup that compares part of an ID instead of the whole.
    EXPECT_FALSE(state->isFriendVisited("10"));
    EXPECT_FALSE(state->isFriendVisited("1000"));
    state->clearVisitedFriendList();
    EXPECT_FALSE(state->isFriendVisited("100"));
    // With no list at all, the lookup has to answer false instead of following the null pointer.
    state->setFriendsVisited(nullptr);
    EXPECT_FALSE(state->isFriendVisited("100"));
    // Starts from a nonzero bonus so that the reset has something to clear.
    state->setVisitTreeBonusZenium(9);
    state->resetVisitTreeBonus();
    EXPECT_EQ(state->getVisitTreeBonusZenium(), 0);
}

TEST_F(SmallTablesTest, StartingSpliceCountsCountEachParentOfKnownRecipes)
{
    // Rock Star (Mayor + Builder, names in other case) adds one to each; the
    // twin recipe (Builder twice) adds two to Builder; Dreamer needs an
    // unknown parent; Loner lacks one.
    engine::Array* counts = state->getAllJobsSpliceAvailablity();
    ASSERT_EQ(counts->count(), 6u);
    // Slot 0 is Mayor with 1 from Rock Star. Slot 1 is Builder with 1 from Rock Star and 2 from
    // the twin recipe, 3 in total. Dreamer and Loner add nothing.
    const int expected[] = {1, 3, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(intAt(counts, i), expected[i]) << i;
    }
    // The category figures follow the job counts: Mayor's 1 appears under Administration and
    // Builder's 3 under Technical.
    EXPECT_EQ(intAt(state->getJobsCategoryAvailablity(), 1), 1);  // Administration
    EXPECT_EQ(intAt(state->getJobsCategoryAvailablity(), 16), 3); // Technical
    // A group name that matches no category is stored as 0, so the array keeps one slot per job.
    EXPECT_EQ(intAt(state->getJobCategoryArray(), 5), 0);          // unknown group
    // The recipe text stays as the table wrote it. Matching ignores case without rewriting the
    // names.
    EXPECT_EQ(engine::dynamicCast<engine::String>(state->getParentNameArray()->objectAtIndex(2))->getStdString(),
              "mayor,BUILDER");
}

} // namespace
