// The save map: what a save holds, and a load applying it to a fresh state.

#include "SaveCity.h"
#include "SharedDataTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "progression/MissionSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/Deserializer.h"
#include "state/JobFound.h"
#include "state/Plist.h"
#include "state/Queue.h"
#include "state/SerializedObjectsTracker.h"
#include "state/Utilities.h"
#include "state/ValueBox.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

namespace {

using gftest::FreshGameTest;

// Fixture for the save tests. A test sets up `state`, calls saved() to get the map as a file would
// give it, may alter that map, and hands it to reload(), which swaps `state` for a new instance
// filled from it.
class SaveMapTest : public FreshGameTest {
protected:
    void TearDown() override
    {
        // A load that throws leaves reload() before the tracker is told the load is over. Closing
        // it here as well keeps objects recorded by a failed load from reaching the next test.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        FreshGameTest::TearDown();
    }

    // The map as a load sees it: written as XML and read back, so every
    // integer is 64-bit and every real a double.
    static PlistDictionary throughFile(const PlistDictionary& map)
    {
        std::string xml;
        // The types change on this trip, and boost::any_cast accepts only the exact type. That is
        // why tests that patch a saved map use literals such as 1LL and 0.0: an int or a float is
        // not what the file would yield.
        Plist::writePlistXML(xml, map, Plist::kSavePrecision);
        PlistDictionary back;
        Plist::readPlist(xml.data(), static_cast<long long>(xml.size()), back);
        return back;
    }

    // Saves, resets and loads; the state is the loaded one afterwards.
    SharedData* reload(PlistDictionary map)
    {
        SharedData::forceKill();
        // `state` must be replaced at once, because the old pointer refers to the instance just
        // killed. It is also set before the load, so when fromMap throws, the test can still
        // inspect the partly loaded instance.
        state = SharedData::getInstance();
        state->fromMap(map);
        // Reached only if fromMap returns. Tests that expect a throw either call this themselves
        // before the next load or leave it to TearDown.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        return state;
    }

    PlistDictionary saved() { return throughFile(state->toMap()); }
};

TEST_F(SaveMapTest, KeysAndTypesOfANewGame)
{
    // These two feature switches outlive a reset on purpose; an earlier test
    // in the same process may have left them on.
    state->setUseHeartForStimulate(false);
    state->setTruncateMoney(false);
    // The map is read straight from toMap, without the trip through XML, so the casts below name
    // the in-memory types int and float. On a map from saved() the same casts would throw.
    PlistDictionary m = state->toMap();
    // From here to the owner key are fields that are written only when set. Their absence is part
    // of the format, not a default value stored under the key.
    EXPECT_EQ(m.count(SharedData::HAVENEWHUMAN_KEY), 0u);
    EXPECT_EQ(m.count(SharedData::HUMANINALTAR_KEY), 0u);
    EXPECT_EQ(m.count(SharedData::MARKRESIDENCESLOTARRAY_KEY), 0u);
    EXPECT_EQ(m.count(SharedData::HAVEEASTEREVENT_KEY), 0u);
    EXPECT_EQ(m.count(SharedData::HAVEWINTEREVENT_KEY), 0u);
    EXPECT_EQ(m.count(SharedData::USEHEARTFORSTIMULATE_KEY), 0u);
    EXPECT_EQ(m.count(SharedData::TRUNCATEMONEY_KEY), 0u);
    EXPECT_EQ(m.count(SharedData::OWNER_KEY), 0u);
    EXPECT_EQ(boost::any_cast<int>(m.at(SharedData::TUTORIALCOUNT_KEY)), 1);
    EXPECT_DOUBLE_EQ(boost::any_cast<double>(m.at(SharedData::MONEY_KEY)), 19500.0);
    EXPECT_EQ(boost::any_cast<int>(m.at(SharedData::BUX_KEY)), 25);
    EXPECT_EQ(boost::any_cast<int>(m.at(SharedData::MUZENIUM_KEY)), 5);
    EXPECT_FLOAT_EQ(boost::any_cast<float>(m.at(SharedData::LASTGAMELAYERSCALE_KEY)), 0.5f);
    EXPECT_FLOAT_EQ(boost::any_cast<float>(m.at(SharedData::EMERGENCYNEWSTIME_KEY)), 0.0f);
    EXPECT_TRUE(boost::any_cast<bool>(m.at(SharedData::TUTORIALBOOL_KEY)));
    // The stored counter equals the live one after mapping, so objects made after a load can carry
    // on from where the saved ids stopped.
    EXPECT_EQ(boost::any_cast<long long>(m.at(SharedData::OBJECTID_KEY)), Serializable::getObjectIdCounter());
    EXPECT_EQ(boost::any_cast<PlistArray>(m.at(SharedData::JOBSCATEGORYUNLOCKARRAY_KEY)).size(), 23u);
    // Casting to a const reference reads the dictionary in place; casting to the plain type would
    // copy it.
    const auto& jobs = boost::any_cast<const PlistDictionary&>(m.at(SharedData::JOBSUNLOCKDIC_KEY));
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs.count("0"), 1u);
    EXPECT_EQ(jobs.count("1"), 1u);
    for (const char* key : {SharedData::HEARTREWARD_KEY, SharedData::TREECOLLECTIBLEPLIST_KEY, SharedData::NEWSFEED_KEY,
                            SharedData::EXPANDTERRAINPLIST_KEY, SharedData::ACHIEVEMENTSYS_KEY,
                            SharedData::MISSIONSYS_KEY, SharedData::VACATIONSYS_KEY, SharedData::SPINREWARDSYS_KEY}) {
        // The class name is what lets a load rebuild the system. A dictionary without it is
        // replaced by a fresh object, as the NamelessSystem cases show.
        const auto& system = boost::any_cast<const PlistDictionary&>(m.at(key));
        EXPECT_EQ(system.count(Serializable::CLASSNAME_KEY), 1u) << key;
    }
}

// The trip is not symmetrical: -1 leaves the key out, and a load without the key gives 0, not -1.
// Code that reads the counter after a load must accept both as finished.
TEST_F(SaveMapTest, FinishedTutorialIsNotWrittenAndReadsBackAsZero)
{
    state->setTutorialCount(-1);
    PlistDictionary m = saved();
    EXPECT_EQ(m.count(SharedData::TUTORIALCOUNT_KEY), 0u);
    EXPECT_EQ(reload(m)->getTutorialCount(), 0);
}

TEST_F(SaveMapTest, RoundTripKeepsTheCity)
{
    // A new game holds 19500 coins, 25 bux and 5 muzenium, so the load should show 19500 + 2500 =
    // 22000, 25 - 5 = 20 and 5 + 3 = 8. The lifetime totals count only the movements, hence 2500
    // gained and 5 spent.
    state->gainMoney(2500, false);
    state->spendBux(5);
    state->gainMuzenium(3);
    state->setTotalArcadeSpin(4);
    state->setCurrentSeason(4);
    state->setHaveWinterEvent(true);
    state->setTruncateMoney(true);
    state->setTimeDiff(1700000000.0);
    SharedData::setOwner("uid-42");
    SharedData::setOwnerName("Mara");
    state->getMiscSaveDictionary()->setObject(engine::String::create("20260101T000000"), "lastFreeSpinDate");
    state->addUIDToFriendsVisitedArray("77");

    Human* clone = Human::create();
    clone->setProfession(2);
    // The same clone goes into the list, the altar and the queue. The checks after the load
    // compare pointers, so three equal but separate copies would fail.
    state->getAllHuman()->addObject(clone);
    state->setHumanInAltar(clone);
    state->getQueueNewHuman()->enqueue(clone);
    // Job id 5 is stored under key 4: in these tests the key of the unlock dictionary is the job
    // id less one.
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(5, 0), 4);
    state->setJobsFound(3);
    // The array mixes two kinds of element, a boxed point and an integer. Both must come back as
    // the class they were, and in the same order.
    state->getMarkResidenceSlotArray()->addObject(ValueBox::valueWithValue({3, 4}));
    state->getMarkResidenceSlotArray()->addObject(engine::Integer::create(2));

    Terrain* cell = Terrain::create();
    cell->setLocation({1, 2});
    cell->setType(41);
    state->getAllTerrain()->addObject(cell);

    reload(saved());

    EXPECT_DOUBLE_EQ(state->getMoney(), 22000.0);
    EXPECT_EQ(state->getBux(), 20);
    EXPECT_EQ(state->getMuzenium(), 8);
    EXPECT_DOUBLE_EQ(state->getLifeTimeMoneyGain(), 2500.0);
    EXPECT_EQ(state->getLifeTimeBuxSpend(), 5);
    EXPECT_EQ(state->getLifeTimeBuxGain(), 75);
    EXPECT_EQ(state->getTotalArcadeSpin(), 4);
    EXPECT_EQ(state->getCurrentSeason(), 4);
    EXPECT_TRUE(state->getHaveWinterEvent());
    EXPECT_TRUE(state->getTruncateMoney());
    EXPECT_DOUBLE_EQ(state->getTimeDiff(), 1700000000.0);
    EXPECT_EQ(SharedData::getOwner(), "uid-42");
    EXPECT_EQ(SharedData::getOwnerName(), "Mara");
    EXPECT_TRUE(state->isFriendVisited("77"));
    EXPECT_EQ(state->getJobsFound(), 3);
    // The dictionary hands back a base pointer, so the cast both checks the class and gives null
    // for a missing entry; the assertion stops the test before a null is used.
    auto* job = engine::dynamicCast<JobFound>(state->jobsUnlockDic->objectForKey(4));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getJobID(), 5);
    auto* date = engine::dynamicCast<engine::String>(state->getMiscSaveDictionary()->objectForKey("lastFreeSpinDate"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->getStdString(), "20260101T000000");

    // One clone, wherever the save refers to it.
    ASSERT_EQ(state->getAllHuman()->count(), 1u);
    engine::Ref* loadedClone = state->getAllHuman()->objectAtIndex(0);
    EXPECT_EQ(state->getHumanInAltar(), loadedClone);
    ASSERT_EQ(state->getQueueNewHuman()->getCount(), 1u);
    EXPECT_EQ(state->getQueueNewHuman()->getM_Array()->objectAtIndex(0), loadedClone);

    // The new game contributes no cells here, so the one added above is the only one expected.
    ASSERT_EQ(state->getAllTerrain()->count(), 1u);
    auto* loadedCell = engine::dynamicCast<Terrain>(state->getAllTerrain()->objectAtIndex(0));
    ASSERT_NE(loadedCell, nullptr);
    EXPECT_EQ(loadedCell->getType(), 41);
    EXPECT_EQ(loadedCell->getLocation(), engine::Point(1, 2));

    engine::Array* slots = state->getMarkResidenceSlotArray();
    ASSERT_EQ(slots->count(), 2u);
    auto* box = engine::dynamicCast<ValueBox>(slots->objectAtIndex(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getValue(), engine::Point(3, 4));
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(slots->objectAtIndex(1))->getValue(), 2);
}

// A stored (0, 0) stands for "at the centre". The test follows it in both directions: written as
// zero for a town hall at the centre, and turned back into the centre point on load.
TEST_F(SaveMapTest, TownHallAtTheCentreIsSavedAsZeroWithoutMovingIt)
{
    const engine::Point centre = state->getCenterPoint();
    PlistDictionary m = state->toMap();
    EXPECT_EQ(Deserializer::toPoint(m.at(SharedData::TOWNHALLPOSITION_KEY)), engine::Point(0, 0));
    // The substitution is made in the map only. If toMap changed the live position, saving would
    // move the town hall in the running game.
    EXPECT_EQ(state->getTownHallPosition(), centre);
    EXPECT_EQ(reload(throughFile(m))->getTownHallPosition(), centre);

    // Any other position is stored as it is, so (7, 9) must not be mistaken for the centre.
    state->setTownHallPosition({7, 9});
    EXPECT_EQ(reload(saved())->getTownHallPosition(), engine::Point(7, 9));
}

// A load is not all or nothing. Fields are applied in a fixed order, and a failure leaves those
// already read in place, so the order of the steps in fromMap is visible behaviour.
TEST_F(SaveMapTest, MissingMoneyFailsAfterTheEarlierStepsApplied)
{
    state->setBux(3);
    PlistDictionary m = saved();
    m.erase(SharedData::MONEY_KEY);
    SharedData::forceKill();
    state = SharedData::getInstance();
    // A missing required key shows up as boost::bad_any_cast, the same exception as a value of the
    // wrong type, and not as std::out_of_range.
    EXPECT_THROW(state->fromMap(m), boost::bad_any_cast);
    // Bux are read before money: the 3 from the save has been applied, while the coins still show
    // the 19500 of a new game.
    EXPECT_EQ(state->getBux(), 3);
    EXPECT_DOUBLE_EQ(state->getMoney(), 19500.0);
}

TEST_F(SaveMapTest, MistypedValueFailsTheLoad)
{
    PlistDictionary m = saved();
    // The file would give 25 as a 64-bit integer. The cast does not convert, so even a whole
    // number held in a double is refused.
    m[SharedData::BUX_KEY] = 25.0;
    SharedData::forceKill();
    EXPECT_THROW(SharedData::getInstance()->fromMap(m), boost::bad_any_cast);
}

// Lengths of the category list in the save and after the load.
struct PaddingCase {
    std::size_t saved;
    std::size_t loaded;
};

// Runs one body over several list lengths while keeping the save helpers of the fixture.
class CategoryPadding : public SaveMapTest, public ::testing::WithParamInterface<PaddingCase> {};

TEST_P(CategoryPadding, ShortListsGrowToTwentyThree)
{
    PlistDictionary m = saved();
    // The saved entries are ones so that they can be told from the zeros added as padding. With 20
    // saved, indexes 0 to 19 must read 1 and indexes 20 to 22 must read 0.
    m[SharedData::JOBSCATEGORYUNLOCKARRAY_KEY] = PlistArray(GetParam().saved, boost::any(1LL));
    reload(m);
    engine::Array* categories = state->getJobsCategoryUnlockArray();
    ASSERT_EQ(categories->count(), GetParam().loaded);
    for (std::size_t i = 0; i < categories->count(); ++i) {
        EXPECT_EQ(engine::dynamicCast<engine::Integer>(categories->objectAtIndex(i))->getValue(),
                  i < GetParam().saved ? 1 : 0)
            << i;
    }
}

// One short list, one of exactly 23, one longer and one empty. The 25 entries stay 25, so 23 is a
// minimum length and nothing is cut off; the empty list becomes 23 zeros.
INSTANTIATE_TEST_SUITE_P(Cases, CategoryPadding,
                         ::testing::Values(PaddingCase{20, 23}, PaddingCase{23, 23}, PaddingCase{25, 25},
                                           PaddingCase{0, 23}));

TEST_F(SaveMapTest, ShortSpliceCountsGrowToTheJobTable)
{
    PlistDictionary m = saved();
    m[SharedData::ALLJOBSSPLICEAVAILABLITY_KEY] = PlistArray(3, boost::any(2LL));
    reload(m);
    // The expected length is taken from the job table itself, so adding jobs there does not break
    // the test. An old save with only 3 counts is filled up to one per job.
    EXPECT_EQ(state->getAllJobsSpliceAvailablity()->count(), state->getJobsDictionary()->count());
}

class Background : public SaveMapTest, public ::testing::WithParamInterface<long long> {};

TEST_P(Background, BelowOneReadsAsOne)
{
    PlistDictionary m = saved();
    // The parameter is a long long because that is the type the load expects for an integer; an
    // int here would fail the cast instead of reaching the lower bound.
    m[SharedData::CURRENTBG_KEY] = GetParam();
    EXPECT_EQ(reload(m)->getCurrentBG(), GetParam() < 1 ? 1 : static_cast<int>(GetParam()));
}

// 0 and -3 are raised to 1, while 1 and 4 pass unchanged, which covers both sides of the bound.
INSTANTIATE_TEST_SUITE_P(Cases, Background, ::testing::Values(0LL, -3LL, 1LL, 4LL));

// Zero counts as "not set" for the camera. Taken literally, a scale of 0 would shrink the layer to
// nothing, so the load keeps 0.5 and the position 30 to the right of and above the centre by
// coordinate.
TEST_F(SaveMapTest, ZeroCameraValuesKeepTheNewGameOnes)
{
    PlistDictionary m = saved();
    m[SharedData::LASTGAMELAYERSCALE_KEY] = 0.0;
    m[SharedData::LASTGAMELAYERPOSITION_KEY] = PlistDictionary{{"x", 0.0}, {"y", 0.0}};
    reload(m);
    EXPECT_FLOAT_EQ(state->getLastGameLayerScale(), 0.5f);
    EXPECT_EQ(state->getLastGameLayerPosition(), state->getCenterPoint() + engine::Point(30, 30));
}

TEST_F(SaveMapTest, AbsentOptionalSystems)
{
    PlistDictionary m = saved();
    m.erase(SharedData::MISSIONSYS_KEY);
    m.erase(SharedData::SPINREWARDSYS_KEY);
    m.erase(SharedData::VACATIONSYS_KEY);
    // A missing tutorial count is the normal form of a finished tutorial, so here it gives 0
    // although the new instance began with 1.
    m.erase(SharedData::TUTORIALCOUNT_KEY);
    m.erase(SharedData::OBJECTID_KEY);
    reload(m);
    EXPECT_NE(state->getMissionSys(), nullptr);
    EXPECT_NE(state->getSpinRewardSys(), nullptr);
    EXPECT_NE(state->getVacationSys(), nullptr);
    EXPECT_EQ(state->getTutorialCount(), 0);
    // With no stored counter the ids still start at 10000 or higher. Only a lower bound is checked
    // because objects made during the load may already have moved the counter on.
    EXPECT_GE(Serializable::getObjectIdCounter(), 10000);
}

TEST_F(SaveMapTest, VersionStepsOfOlderSaves)
{
    PlistDictionary m = saved();
    // Both versions are older than the running one. The load then switches on the Easter event,
    // records the compensation flag and appends the running version, which makes the list three
    // long.
    m[SharedData::VERSIONLIST_KEY] = PlistArray{std::string("1.3"), std::string("1.41")};
    reload(m);
    EXPECT_TRUE(state->getHaveEasterEvent());
    ASSERT_EQ(state->getVersionList()->count(), 3u);
    EXPECT_EQ(state->getCurrentVersion(), Utilities::getVersion());
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("hasCompensation"));

    // A version above the running one triggers none of these steps: nothing is appended and the
    // event flag keeps the stored false. The map can be patched again because reload() worked on
    // its own copy.
    m[SharedData::VERSIONLIST_KEY] = PlistArray{std::string("9.9")};
    m[SharedData::HAVEEASTEREVENT_KEY] = false;
    reload(m);
    EXPECT_FALSE(state->getHaveEasterEvent());
    EXPECT_EQ(state->getVersionList()->count(), 1u);
}

TEST_F(SaveMapTest, OldSavesRepairMainCloneIndexes)
{
    Human* clone = Human::create();
    clone->setProfession(5);
    // A plain clone goes in first so that the right answer is index 1. An index of 0 could
    // otherwise be mistaken for a default.
    state->getAllHuman()->addObject(Human::create());
    state->getAllHuman()->addObject(clone);
    // Index 40 points far past the two clones in the list. The repair has to find the clone by its
    // profession, 5, which matches the job id.
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(5, 40), 4);
    PlistDictionary m = saved();
    // The old version number is what makes the load run the repair.
    m[SharedData::VERSIONLIST_KEY] = PlistArray{std::string("1.3")};
    reload(m);
    auto* job = engine::dynamicCast<JobFound>(state->jobsUnlockDic->objectForKey(4));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getHumanIndex(), 1);
}

TEST_F(SaveMapTest, SaveWithAdsDisabledHasEverySystem)
{
    // The flag is set before the instance is killed, so the new game is built with ads disabled
    // from the start. The save taken from it must still hold each system that a load requires.
    engine::UserDefault::getInstance().setBoolForKey("DisableFlurryAds", true);
    SharedData::forceKill();
    state = SharedData::getInstance();
    PlistDictionary m = saved();
    EXPECT_NO_THROW(reload(m));
    EXPECT_DOUBLE_EQ(state->getMoney(), 19500.0);
}

TEST_F(SaveMapTest, LoadedFinishedHotelSetsItsFlagAndTheNextResetClearsIt)
{
    Terrain* hotel = Terrain::create();
    hotel->setLocation({0, 0});
    hotel->setType(34);
    hotel->setBuildTime(60);
    // The counter has passed the build time, 61 against 60, so the load takes the hotel as
    // finished and must raise the flag.
    hotel->setBuildTimeCounter(61);
    state->getAllTerrain()->addObject(hotel);
    reload(saved());
    EXPECT_TRUE(state->getIsHotelBuilt());
    // Only the instance is replaced here, with no load following, so the flag has to be cleared by
    // the reset itself and cannot leak from one game into the next.
    SharedData::forceKill();
    EXPECT_FALSE(SharedData::getInstance()->getIsHotelBuilt());
}

} // namespace

namespace {

// Takes the key of the one system whose dictionary is emptied in the save.
class NamelessSystem : public SaveMapTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NamelessSystem, IsReplacedByAFreshOne)
{
    PlistDictionary m = saved();
    // The key is present but its dictionary has no class name. This differs from an absent key,
    // which for some of these systems refuses the load.
    m[GetParam()] = PlistDictionary{};
    reload(m);
    // Only one entry was emptied, but each system is checked, since the damage to one must not
    // cost another.
    EXPECT_NE(state->getQueueNewHuman(), nullptr);
    EXPECT_NE(state->getHeartReward(), nullptr);
    EXPECT_NE(state->getTreeCollectiblePlist(), nullptr);
    EXPECT_NE(state->getNewsFeed(), nullptr);
    EXPECT_NE(state->getExpandTerrainPlist(), nullptr);
    EXPECT_NE(state->getAchievementSys(), nullptr);
    EXPECT_NE(state->getMissionSys(), nullptr);
    EXPECT_NE(state->getVacationSys(), nullptr);
    EXPECT_NE(state->getSpinRewardSys(), nullptr);
    // The replacement must also be complete enough to be written and read again, not just be
    // non-null.
    EXPECT_NO_THROW(reload(saved()));
}

INSTANTIATE_TEST_SUITE_P(Cases, NamelessSystem,
                         ::testing::Values(SharedData::QUEUENEWHUMAN_KEY, SharedData::HEARTREWARD_KEY,
                                           SharedData::TREECOLLECTIBLEPLIST_KEY, SharedData::NEWSFEED_KEY,
                                           SharedData::EXPANDTERRAINPLIST_KEY, SharedData::ACHIEVEMENTSYS_KEY,
                                           SharedData::MISSIONSYS_KEY, SharedData::VACATIONSYS_KEY,
                                           SharedData::SPINREWARDSYS_KEY));

TEST_F(SaveMapTest, MissionRepairRecordsTheUniqueMissionOfAKnownJob)
{
    // Job 169 goes under key 168, again the id less one. The job is known but its unique mission
    // is not marked as done, and the load has to notice that and record mission 58 with the value
    // 1.
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(169, 0), 168);
    reload(saved());
    engine::Dictionary* done = state->getMissionSys()->getUniqueDoneDict();
    ASSERT_NE(done, nullptr);
    auto* mark = engine::dynamicCast<engine::Integer>(done->objectForKey(58));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getValue(), 1);
}

} // namespace

namespace {

TEST_F(SaveMapTest, DamagedCoinBalanceRefusesEverySpend)
{
    PlistDictionary m = saved();
    // NaN is a proper double, so it passes the type check. The refusal comes from the range check,
    // which is why the exception is savelimits::OutOfRange and not a failed cast.
    m[SharedData::MONEY_KEY] = std::numeric_limits<double>::quiet_NaN();
    // The load is refused; the balance it left applied refuses every spend.
    EXPECT_THROW(reload(m), savelimits::OutOfRange);
    // reload() had already pointed `state` at the new instance when the load threw, so these calls
    // act on the one holding NaN. Even a price of 0 must be refused.
    EXPECT_FALSE(state->spendMoney(1));
    EXPECT_FALSE(state->spendMoney(0));
}

} // namespace

namespace {

// A large city's cells and clones are turned into dictionaries on several
// threads; the map must be the one a single thread makes, in the same order.
TEST_F(SaveMapTest, ALargeCityIsMappedInPartsAsInOne)
{
    savecity::build(state, 1200, 600);
    const PlistDictionary map = state->toMap();

    // The reference result: the same containers, converted by a direct call outside toMap.
    PlistArray oneThreadCells = Utilities::toStdContainer(state->getAllTerrain());
    PlistArray oneThreadClones = Utilities::toStdContainer(state->getAllHuman());
    std::string inParts;
    std::string inOne;
    // boost::any has no equality, so both results are written as XML and the texts compared. This
    // checks the order as well as the values.
    Plist::writePlistXML(inParts, PlistDictionary{{"cells", map.at(SharedData::ALLTERRAIN_KEY)},
                                                  {"clones", map.at(SharedData::ALLHUMAN_KEY)}}, Plist::kSavePrecision);
    Plist::writePlistXML(inOne, PlistDictionary{{"cells", oneThreadCells}, {"clones", oneThreadClones}}, Plist::kSavePrecision);
    // Without this count, two empty lists would compare equal and the test would pass while
    // proving nothing.
    EXPECT_EQ(boost::any_cast<const PlistArray&>(map.at(SharedData::ALLTERRAIN_KEY)).size(), 1200u);
    EXPECT_EQ(inParts, inOne);
}

// Its cells are read in parts too: the loaded city saves again to the very
// same cells, and a residence without its paint still fails the load, in
// whichever part it lies.
TEST_F(SaveMapTest, ALargeCityLoadsInPartsAsSaved)
{
    savecity::build(state, 1200, 600);
    const PlistDictionary first = saved();
    reload(first);
    // A loaded cell is a new object with an id of its own; all else is kept.
    auto text = [](const PlistDictionary& map) {
        // This is a copy, so removing the ids leaves the caller's map whole; `first` is still
        // needed for the broken saves below. The clones are not stripped, which means their ids
        // must survive the load.
        PlistArray cells = boost::any_cast<const PlistArray&>(map.at(SharedData::ALLTERRAIN_KEY));
        for (auto& cell : cells) {
            boost::any_cast<PlistDictionary&>(cell).erase(Serializable::OBJECTID_KEY);
        }
        std::string out;
        Plist::writePlistXML(out, PlistDictionary{{"cells", cells}, {"clones", map.at(SharedData::ALLHUMAN_KEY)}}, Plist::kSavePrecision);
        return out;
    };
    const std::string before = text(first);
    const std::string after = text(saved());
    EXPECT_EQ(state->getAllTerrain()->count(), 1200u);
    // Used for the failure message: it finds the first differing byte so that 200 characters from
    // there are shown, not two whole city texts. The form with four iterators copes with texts of
    // unequal length.
    const auto differ = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    EXPECT_TRUE(before == after) << "first difference at byte " << (differ.first - before.begin()) << ": "
                                 << before.substr(differ.first - before.begin(), 200) << " / "
                                 << after.substr(differ.second - after.begin(), 200);

    // One start near each end of the 1200 cells, so that the failing cell falls in an early part
    // in one round and a late part in the other.
    for (std::size_t late : {5u, 1195u}) {
        PlistDictionary broken = first;
        auto& cells = boost::any_cast<PlistArray&>(broken[SharedData::ALLTERRAIN_KEY]);
        std::size_t residence = late;
        while (boost::any_cast<long long>(boost::any_cast<PlistDictionary&>(cells[residence])["type"]) <=
               Terrain::LAST_WORKPLACE_TYPE) {
            // Walks towards the middle until a cell is above the workplace types: up from 5, down
            // from 1195, so the index stays inside the list. The walk ends only if the built city
            // has a residence on the way.
            residence = residence < 600 ? residence + 1 : residence - 1;
        }
        boost::any_cast<PlistDictionary&>(cells[residence]).erase(Terrain::OVERLAY1COLOR_KEY);
        SharedData::forceKill();
        state = SharedData::getInstance();
        EXPECT_THROW(state->fromMap(broken), boost::bad_any_cast) << "residence " << residence;
        // The throw left the tracker with the objects of the failed load; it is closed before the
        // next round loads.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
}

// The list of all clones, read in parts off the main thread, loads as the
// loader reads it entry by entry: a repeated id or a bare id gives the clone
// already made, an unknown bare id nothing, and a clone whose fields are of
// another type, or an entry that is no dictionary, fails the load.
TEST_F(SaveMapTest, TheListOfClonesLoadsEntryByEntry)
{
    // Names and levels differ per clone, so a mix-up between entries read in different parts would
    // show in the checks.
    for (int i = 0; i < 3; ++i) {
        Human* human = Human::create();
        human->setName("Clone " + std::to_string(i));
        human->setLevel(i + 1);
        state->getAllHuman()->addObject(human);
    }
    const PlistDictionary first = saved();
    // Each call starts from an untouched copy of the first save, so changes made for one case do
    // not pile up in the next.
    auto withClones = [&](const std::function<void(PlistArray&)>& change) {
        PlistDictionary map = first;
        change(boost::any_cast<PlistArray&>(map[SharedData::ALLHUMAN_KEY]));
        return map;
    };
    auto idOf = [](const boost::any& clone) {
        return boost::any_cast<long long>(boost::any_cast<const PlistDictionary&>(clone).at(Serializable::OBJECTID_KEY));
    };

    reload(withClones([&](PlistArray& clones) {
        clones.push_back(clones[0]);
        clones.push_back(PlistDictionary{{Serializable::OBJECTID_KEY, idOf(clones[1])}});
        // An id 1000 above a known one, meant to match no clone. Such an entry adds nothing, not
        // even a null element.
        clones.push_back(PlistDictionary{{Serializable::OBJECTID_KEY, idOf(clones[1]) + 1000}});
    }));
    engine::Array* all = state->getAllHuman();
    // Three clones, one full repeat and one bare known id make five; the unknown id is dropped
    // from the six entries.
    ASSERT_EQ(all->count(), 5u);
    EXPECT_EQ(all->objectAtIndex(3), all->objectAtIndex(0));
    EXPECT_EQ(all->objectAtIndex(4), all->objectAtIndex(1));
    for (std::size_t i = 0; i < 3; ++i) {
        auto* human = engine::dynamicCast<Human>(all->objectAtIndex(i));
        ASSERT_NE(human, nullptr);
        EXPECT_EQ(human->getName(), "Clone " + std::to_string(i));
        EXPECT_EQ(human->getLevel(), static_cast<int>(i) + 1);
    }

    // Four ways to fail: a level held in a double, a missing residence, an id held in a double,
    // and an entry that is a number instead of a dictionary.
    const std::function<void(PlistArray&)> failing[] = {
        [](PlistArray& clones) { boost::any_cast<PlistDictionary&>(clones[1])[Human::LEVEL_KEY] = 2.0; },
        [](PlistArray& clones) { boost::any_cast<PlistDictionary&>(clones[2]).erase(Human::RESIDENCE_KEY); },
        [](PlistArray& clones) { boost::any_cast<PlistDictionary&>(clones[0])[Serializable::OBJECTID_KEY] = 1.5; },
        [](PlistArray& clones) { clones.push_back(7LL); },
    };
    for (const auto& change : failing) {
        PlistDictionary map = withClones(change);
        SharedData::forceKill();
        state = SharedData::getInstance();
        EXPECT_THROW(state->fromMap(map), boost::bad_any_cast);
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
}

// What a load keeps of each building type for its cells is that load's:
// a save loaded over another takes the slots from the building table of
// its own game.
TEST_F(SaveMapTest, ASaveLoadedOverAnotherTakesSlotsFromItsOwnTable)
{
    savecity::build(state, 300, 150);
    const PlistDictionary first = saved();
    int type = 0;
    for (engine::Ref* object : *state->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        // More than one slot is required, because the table is later cut to a single slot. A
        // workplace that already had one might show no difference.
        if (cell->getType() > 0 && cell->getType() <= Terrain::LAST_WORKPLACE_TYPE && cell->getWorkerSlot() > 1) {
            type = cell->getType();
            break;
        }
    }
    ASSERT_GT(type, 0);
    // Gives one row per cell of the chosen type: the slot count first, then the job id of each
    // slot. A row {1, 2} therefore means one slot, for job 2.
    auto slotsOfType = [&] {
        std::vector<std::vector<int>> out;
        for (engine::Ref* object : *state->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            if (cell->getType() != type) {
                continue;
            }
            std::vector<int> jobs{cell->getWorkerSlot()};
            for (const auto& element : *cell->getHumanSlotJob()) {
                jobs.push_back(engine::dynamicCast<engine::Integer>(element.object)->getValue());
            }
            out.push_back(jobs);
        }
        return out;
    };
    reload(first);
    const auto asBuilt = slotsOfType();
    // Guards the later comparisons: with no cell of this type the loop would have nothing to
    // check.
    ASSERT_FALSE(asBuilt.empty());

    // One slot, for the game's second job.
    SharedData::forceKill();
    // reload() cannot be used for this load, since it would create another instance with its own
    // table. The table has to be changed between creating the game and calling fromMap.
    state = SharedData::getInstance();
    engine::Dictionary* table = state->getBuildingDictionary();
    const std::string key = std::to_string(type);
    // The entry is copied, changed and put back, so the dictionary object the table held before is
    // left unaltered.
    engine::Dictionary* entry = engine::Dictionary::createWithDictionary(
        engine::dynamicCast<engine::Dictionary>(table->objectForKey(key)));
    entry->setObject(engine::String::create("1"), "Maximum Occupancy");
    // Names are indexed from 0 and job ids from 1, so the name at index 1 belongs to job 2, the
    // value expected in the rows below.
    entry->setObject(state->getJobNameArray()->objectAtIndex(1), "Slot 1");
    table->setObject(entry, key);
    // The save is the same as before. Any change in the slots can therefore come only from the
    // altered table.
    PlistDictionary again = first;
    state->fromMap(again);
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    for (const auto& jobs : slotsOfType()) {
        EXPECT_EQ(jobs, (std::vector<int>{1, 2}));
    }

    reload(first);
    // Loading once more with a new game's own table must bring the original slots back, so nothing
    // remembered from the one-slot load may remain.
    EXPECT_EQ(slotsOfType(), asBuilt);
}

} // namespace

namespace {

// The table that writes and reads the save map against the map itself.
class SaveMapTableTest : public SaveMapTest {
protected:
    static std::set<std::string> keysOf(const PlistDictionary& map)
    {
        std::set<std::string> keys;
        for (const auto& entry : map) {
            keys.insert(entry.first);
        }
        return keys;
    }

    // Keys the table of saved fields declares. With false, the rows written only when set are left
    // out, which gives the keys expected from a game where none of them is set.
    static std::set<std::string> rowKeys(bool withWhenSet)
    {
        std::set<std::string> keys;
        for (const saved::FieldInfo& row : SharedData::savedFields()) {
            if (withWhenSet || row.written != saved::Written::WhenSet) {
                keys.insert(row.key);
            }
        }
        return keys;
    }

    // Every field that is written only when set, set.
    void setEveryOptionalField()
    {
        Human* clone = Human::create();
        state->getAllHuman()->addObject(clone);
        state->setHaveNewHuman(clone);
        state->setHumanInAltar(clone);
        state->getMarkResidenceSlotArray()->addObject(ValueBox::valueWithValue({3, 4}));
        state->getMarkResidenceSlotArray()->addObject(engine::Integer::create(0));
        state->setHaveEasterEvent(true);
        state->setHaveWinterEvent(true);
        state->setUseHeartForStimulate(true);
        state->setTruncateMoney(true);
        // A value other than -1 is needed, because a finished tutorial is not written.
        state->setTutorialCount(2);
        SharedData::setOwner("uid-9");
        SharedData::setOwnerName("Ilse");
    }

    // The keys a load may do without; every other root key is required.
    static const std::set<std::string>& optionalKeys()
    {
        // Listed by hand and not derived from the table, so that a row whose rule for absence
        // changes is caught by the comparison in the next tests. A new optional row has to be
        // added here too.
        static const std::set<std::string> keys = {
            SharedData::OBJECTID_KEY, SharedData::HAVEWINTEREVENT_KEY, SharedData::HAVEEASTEREVENT_KEY,
            SharedData::TUTORIALCOUNT_KEY, SharedData::OWNER_KEY, SharedData::OWNERNAME_KEY,
            SharedData::HAVENEWHUMAN_KEY, SharedData::MISSIONSYS_KEY, SharedData::VACATIONSYS_KEY,
            SharedData::SPINREWARDSYS_KEY, SharedData::TOWNHALLPOSITION_KEY, SharedData::LASTGAMELAYERPOSITION_KEY,
            SharedData::LASTGAMELAYERSCALE_KEY, SharedData::TOTALPAINTCLICK_KEY,
            SharedData::TOTALHEARTPACKETBOOST_KEY, SharedData::TOTALTREEREWARDCOLLECTED_KEY,
            SharedData::TOTALARCADESPIN_KEY, SharedData::MISCSAVEDICTIONARY_KEY, SharedData::CREDITSREWARDDICT_KEY,
            SharedData::RESIDENCEUNLOCKDICT_KEY, SharedData::NUMBUILDINGDICT_KEY,
            SharedData::USEHEARTFORSTIMULATE_KEY, SharedData::TRUNCATEMONEY_KEY,
            SharedData::MARKRESIDENCESLOTARRAY_KEY, SharedData::HUMANINALTAR_KEY,
            SharedData::VISITTUTORIALSTATE_KEY, SharedData::TRADETUTORIALSTATE_KEY,
            // Counters, timers and flags: the new game's value stands in.
            SharedData::MCITIZEN_KEY, SharedData::FCITIZEN_KEY, SharedData::JOBSFOUND_KEY,
            SharedData::VISITTREEBONUSZENIUM_KEY, SharedData::TUTORIALBOOL_KEY, SharedData::TIMEDIFF_KEY,
            SharedData::EMERGENCYNEWSTIME_KEY, SharedData::EMERGENCYNEWSSHOWN_KEY,
            SharedData::PENDINGTERRAINFORFREEBUILDING_KEY, SharedData::SCHEDULEDASTROFREE_KEY,
            SharedData::FREEBUILDINGATADJUSTMENT_KEY, SharedData::SCHEDULEDFREEBUILDING_KEY,
            SharedData::CURRENTSEASON_KEY, SharedData::DATEGIFTSET_KEY, SharedData::UNLOCKMUTANT_KEY,
            SharedData::LIFETIMEMUZENIUMGAIN_KEY, SharedData::LIFETIMEMUZENIUMSPENT_KEY,
            SharedData::LIFETIMEBUXGAIN_KEY, SharedData::LIFETIMEBUXSPEND_KEY, SharedData::LIFETIMEBUXPURCHASED_KEY,
            SharedData::LIFETIMEMONEYGAIN_KEY, SharedData::LIFETIMEMONEYSPENT_KEY,
            SharedData::LIFETIMEMONEYPURCHASED_KEY,
        };
        return keys;
    }
};

TEST_F(SaveMapTableTest, EveryRowIsWrittenAndNothingElse)
{
    // The keys are gathered in a set, which merges duplicates. A key declared in two rows makes
    // the set smaller than the table.
    EXPECT_EQ(rowKeys(true).size(), SharedData::savedFields().size()) << "a key declared twice";

    // A new game writes the rows written always; the others once set.
    state->setUseHeartForStimulate(false);
    state->setTruncateMoney(false);
    // A new game starts the tutorial at 1, which would be written; -1 puts this field back among
    // the unset ones.
    state->setTutorialCount(-1);
    // Whole sets are compared, so both a row that is not written and a key that no row declares
    // will fail.
    EXPECT_EQ(keysOf(state->toMap()), rowKeys(false));
    setEveryOptionalField();
    EXPECT_EQ(keysOf(state->toMap()), rowKeys(true));
    EXPECT_EQ(keysOf(state->toMapForWriting()), rowKeys(true));
}

TEST_F(SaveMapTableTest, AbsentKeysRefuseTheLoadExactlyWhenRequired)
{
    setEveryOptionalField();
    // All optional fields are set first so that each row has an entry, and each erase below really
    // removes something.
    const PlistDictionary full = saved();
    for (const saved::FieldInfo& row : SharedData::savedFields()) {
        const bool optional = optionalKeys().count(row.key) > 0;
        // Checks the rule the table declares; the load that follows checks that the rule is really
        // obeyed.
        EXPECT_EQ(row.absent == saved::Absent::Refuse, !optional) << row.key;
        PlistDictionary m = full;
        m.erase(row.key);
        if (optional) {
            EXPECT_NO_THROW(reload(m)) << row.key;
        } else {
            EXPECT_THROW(reload(m), boost::bad_any_cast) << row.key;
        }
        // Needed after a refused load, which skips the same call inside reload().
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
}

TEST_F(SaveMapTableTest, AValueOfAnotherTypeUnderAnyKeyRefusesTheLoad)
{
    setEveryOptionalField();
    const PlistDictionary full = saved();
    for (const saved::FieldInfo& row : SharedData::savedFields()) {
        PlistDictionary m = full;
        // Picks a replacement that is sure to have another type: text becomes the integer 7, and
        // anything else becomes the text "seven". This applies to optional keys as well: they may
        // be absent, but not mistyped.
        const bool isText = m.at(row.key).type() == typeid(std::string);
        m[row.key] = isText ? boost::any(7LL) : boost::any(std::string("seven"));
        EXPECT_THROW(reload(m), boost::bad_any_cast) << row.key;
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
}

// What each optional key gives when absent: the documented default, or the
// new game's value kept.
TEST_F(SaveMapTableTest, AbsentOptionalKeysGiveTheirDefaults)
{
    // Values unlike the defaults are set first. If a missing key let an old value through, the
    // checks would see a 3 instead of 0, or 0.75 instead of 0.5.
    state->setTotalPaintClick(3);
    state->setTotalHeartPacketBoost(3);
    state->setTotalTreeRewardCollected(3);
    state->setTotalArcadeSpin(3);
    state->setVisitTutorialState(3);
    state->setTradeTutorialState(3);
    state->setTownHallPosition({5, 6});
    state->setLastGameLayerPosition({7, 8});
    state->setLastGameLayerScale(0.75f);
    state->getCreditsRewardDict()->setObject(engine::Integer::create(1), 2);
    setEveryOptionalField();
    PlistDictionary m = saved();
    for (const std::string& key : optionalKeys()) {
        m.erase(key);
    }
    // Owner and owner name are set through static functions and not on the instance, so they are
    // blanked separately. Otherwise "uid-9" from the setup could still be there after the load.
    SharedData::setOwner("");
    SharedData::setOwnerName("");
    reload(m);
    EXPECT_EQ(state->getTotalPaintClick(), 0);
    EXPECT_EQ(state->getTotalHeartPacketBoost(), 0);
    EXPECT_EQ(state->getTotalTreeRewardCollected(), 0);
    EXPECT_EQ(state->getTotalArcadeSpin(), 0);
    EXPECT_EQ(state->getVisitTutorialState(), 0);
    EXPECT_EQ(state->getTradeTutorialState(), 0);
    EXPECT_EQ(state->getTutorialCount(), 0);
    // Both switches were turned on during the setup and outlive a reset, so the false seen here
    // has to come from the load treating an absent key as off.
    EXPECT_FALSE(state->getUseHeartForStimulate());
    EXPECT_FALSE(state->getTruncateMoney());
    EXPECT_FALSE(state->getHaveWinterEvent());
    EXPECT_FALSE(state->getHaveEasterEvent());
    EXPECT_EQ(state->getHaveNewHuman(), nullptr);
    EXPECT_EQ(state->getHumanInAltar(), nullptr);
    EXPECT_EQ(SharedData::getOwner(), "");
    EXPECT_EQ(state->getTownHallPosition(), state->getCenterPoint());
    // An absent position or scale ends in the same place as a stored zero: the camera of a new
    // game.
    EXPECT_EQ(state->getLastGameLayerPosition(), state->getCenterPoint() + engine::Point(30, 30));
    EXPECT_FLOAT_EQ(state->getLastGameLayerScale(), 0.5f);
    EXPECT_EQ(state->getMarkResidenceSlotArray()->count(), 0u);
    EXPECT_EQ(state->getCreditsRewardDict()->count(), 0u);
    EXPECT_EQ(state->getResidenceUnlockDict()->count(), 0u);
    EXPECT_EQ(state->getMiscSaveDictionary()->count(), 0u);
    EXPECT_EQ(state->getNumBuildingDict()->count(), 0u);
    EXPECT_NE(state->getMissionSys(), nullptr);
    EXPECT_NE(state->getVacationSys(), nullptr);
    EXPECT_NE(state->getSpinRewardSys(), nullptr);
    EXPECT_GE(Serializable::getObjectIdCounter(), 10000);
}

} // namespace
