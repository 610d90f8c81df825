// Saves of other shapes than the current writer makes: older versions,
// missing optional keys, values the loader repairs, and keys whose absence or
// wrong type fails the whole load (which then leaves a new game, never a mix).

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "engine/base/Integer.h"
#include "progression/NewsFeedSystem.h"
#include "state/Serializable.h"

#include <functional>

namespace {

// Builds n boxed int zeros for the cases that save a list shorter or longer than the loader wants:
// 20 and 3 entries must grow to 23, 5 to the size of the job table, while 25 must stay.
PlistArray zeros(std::size_t n)
{
    return PlistArray(n, boost::any(0));
}

// One way of bending a good save and what must come of it. `change` edits the map before it is
// written, `loads` is the result expected of the load, and `check` runs only when the load
// succeeds, so a failing case may leave it null. A loading case must supply one, since calling an
// empty std::function throws.
struct RepairCase {
    // Becomes the end of the test's name, so it must be unique and hold only characters that gtest
    // allows there.
    const char* name;
    std::function<void(PlistDictionary&)> change;
    bool loads;
    std::function<void(SharedData*)> check;
};

const RepairCase kCases[] = {
    {"CategoryUnlocksPaddedTo23", [](PlistDictionary& m) { m["jobsCategoryUnlockArray"] = zeros(20); }, true,
     [](SharedData* s) {
         // An ASSERT in a lambda leaves only the lambda, which is enough here: index 22 is not
         // read from a list that came out too short. The save held 20 entries, so 20 to 22 are the
         // added ones and the last must be 0.
         ASSERT_EQ(s->getJobsCategoryUnlockArray()->count(), 23u);
         EXPECT_EQ(engine::dynamicCast<engine::Integer>(s->getJobsCategoryUnlockArray()->objectAtIndex(22))->getValue(), 0);
     }},
    {"LongerCategoryUnlocksKept", [](PlistDictionary& m) { m["jobsCategoryUnlockArray"] = zeros(25); }, true,
     [](SharedData* s) { EXPECT_EQ(s->getJobsCategoryUnlockArray()->count(), 25u); }},
    {"CategoryAvailabilityPadded", [](PlistDictionary& m) { m["jobsCategoryAvailablity"] = zeros(3); }, true,
     [](SharedData* s) { EXPECT_EQ(s->getJobsCategoryAvailablity()->count(), 23u); }},
    {"SpliceAvailabilityPaddedToTheJobTable", [](PlistDictionary& m) { m["allJobsSpliceAvailablity"] = zeros(5); },
     true,
     [](SharedData* s) {
         // Compared with the loaded job table instead of a fixed number, so a new job does not
         // break the case.
         EXPECT_EQ(s->getAllJobsSpliceAvailablity()->count(), s->getJobsDictionary()->count());
     }},
    {"BackgroundZeroIsOne", [](PlistDictionary& m) { m["currentBG"] = 0; }, true,
     [](SharedData* s) { EXPECT_EQ(s->getCurrentBG(), 1); }},
    {"NegativeBackgroundIsOne", [](PlistDictionary& m) { m["currentBG"] = -3; }, true,
     [](SharedData* s) { EXPECT_EQ(s->getCurrentBG(), 1); }},
    {"ZeroScaleKeepsTheNewGameScale", [](PlistDictionary& m) { m["lastGameLayerScale"] = 0.0f; }, true,
     [](SharedData* s) { EXPECT_FLOAT_EQ(s->getLastGameLayerScale(), 0.5f); }},
    {"AbsentTutorialStepIsZero", [](PlistDictionary& m) { m.erase("tutorialCount"); }, true,
     [](SharedData* s) { EXPECT_EQ(s->getTutorialCount(), 0); }},
    {"AbsentObjectIdCounterRaisedTo10000", [](PlistDictionary& m) { m.erase("OBJECT_ID_KEY"); }, true,
     [](SharedData*) { EXPECT_GE(Serializable::getObjectIdCounter(), 10000); }},
    {"AbsentSpinSystemIsFresh", [](PlistDictionary& m) { m.erase("spinRewardSys"); }, true,
     [](SharedData* s) {
         ASSERT_NE(s->getSpinRewardSys(), nullptr);
         EXPECT_EQ(s->getSpinRewardSys()->getSpinType(), 0);
     }},
    {"AbsentMissionSystemKeepsTheNewGameOne", [](PlistDictionary& m) { m.erase("missionSys"); }, true,
     [](SharedData* s) {
         ASSERT_NE(s->getMissionSys(), nullptr);
         EXPECT_EQ(s->getMissionSys()->getTotalMissionDone(), 0);
     }},
    {"AbsentHotelIsFresh", [](PlistDictionary& m) { m.erase("vacationSys"); }, true,
     [](SharedData* s) { ASSERT_NE(s->getVacationSys(), nullptr); }},
    {"Version141TurnsTheEasterEventOn",
     [](PlistDictionary& m) {
         m["versionList"] = PlistArray{std::string("1.41")};
         // The test body turns this flag on before it takes the map. Left in, the saved true would
         // satisfy the check without the version step having run.
         m.erase("haveEasterEvent");
     },
     true, [](SharedData* s) { EXPECT_TRUE(s->getHaveEasterEvent()); }},
    {"ARunningVersionAboveTheLastIsAppended", [](PlistDictionary& m) { m["versionList"] = PlistArray{std::string("1.0")}; },
     true,
     [](SharedData* s) {
         // The list goes in as {"1.0"}; the load adds the running version behind it, which makes
         // two entries.
         ASSERT_EQ(s->getVersionList()->count(), 2u);
         EXPECT_EQ(s->getCurrentVersion(), Utilities::getVersion());
     }},
    {"AbsentSeasonalAndBuiltFlagsAreFalse",
     [](PlistDictionary& m) {
         // The Easter flag was true both in the map and in the live state, so a false after the
         // load shows that neither value leaked through.
         m.erase("haveEasterEvent");
         m.erase("haveWinterEvent");
         m.erase("useHeartForStimulate");
         m.erase("truncateMoney");
     },
     true,
     [](SharedData* s) {
         EXPECT_FALSE(s->getHaveEasterEvent());
         EXPECT_FALSE(s->getHaveWinterEvent());
         EXPECT_FALSE(s->getUseHeartForStimulate());
         EXPECT_FALSE(s->getTruncateMoney());
         EXPECT_FALSE(s->getIsHotelBuilt());
         EXPECT_FALSE(s->getIsBankBuild());
     }},
    {"NewsTickerSwitchRestored",
     [](PlistDictionary& m) { boost::any_cast<PlistDictionary&>(m["newsFeed"])["isenabled"] = false; }, true,
     [](SharedData* s) { EXPECT_FALSE(s->getNewsFeed()->isEnabled()); }},
    {"UniqueMission58RecordedWhenItsJobIsKnown",
     [](PlistDictionary& m) {
         // A hand-made record of a discovered job, with the class name and object id under the
         // serializer's own keys so that the loader can tell what to build.
         PlistDictionary job;
         job[Serializable::CLASSNAME_KEY] = std::string("com.quillmarsh.glimmerfolk.JobFound");
         job[Serializable::OBJECTID_KEY] = 9001LL;
         job["jobID"] = 169;
         job["humanIndex"] = -1;
         job["duplicatedJobArray"] = PlistArray();
         // The key is one below the job's id: job 169 lies under "168". Loading it must leave an
         // entry under 58 among the unique missions done.
         boost::any_cast<PlistDictionary&>(m["jobsUnlockDic"])["168"] = job;
     },
     true,
     [](SharedData* s) {
         ASSERT_NE(s->getMissionSys()->getUniqueDoneDict(), nullptr);
         EXPECT_NE(s->getMissionSys()->getUniqueDoneDict()->objectForKey(58), nullptr);
     }},
    {"TownHallZeroIsTheCentre",
     [](PlistDictionary& m) {
         PlistDictionary zero;
         zero["x"] = 0.0;
         zero["y"] = 0.0;
         m["townHallPosition"] = zero;
     },
     true, [](SharedData* s) { EXPECT_EQ(s->getTownHallPosition(), s->getCenterPoint()); }},
    // Failures: a new game is left, nothing of the save.
    {"MissingMoneyFails", [](PlistDictionary& m) { m.erase("money"); }, false, nullptr},
    {"RealUnderBuxFails", [](PlistDictionary& m) { m["bux"] = 3.5; }, false, nullptr},
    {"TextUnderMoneyFails", [](PlistDictionary& m) { m["money"] = std::string("lots"); }, false, nullptr},
    {"MissingCellsFail", [](PlistDictionary& m) { m.erase("allTerrain"); }, false, nullptr},
    {"MissingHeartNoFails",
     [](PlistDictionary& m) { boost::any_cast<PlistDictionary&>(m["heartReward"]).erase("heartNo"); }, false,
     nullptr},
    {"ResidenceWithoutOverlayFails",
     [](PlistDictionary& m) {
         // The key is taken from every cell, which saves looking for a residence; erasing a key
         // that a cell lacks does nothing. Both loops go through references, as a copy would leave
         // the map unchanged.
         for (auto& cell : boost::any_cast<PlistArray&>(m["allTerrain"])) {
             auto& record = boost::any_cast<PlistDictionary&>(cell);
             record.erase("overlay1Color");
         }
     },
     false, nullptr},
};

class SaveLoadRepairTest : public SaveTest, public ::testing::WithParamInterface<RepairCase> {};

// Fills a city, bends its map, writes it as the main save and loads it. The live state is still
// full when the load begins, so a refused load has to clear what was in memory as well as what it
// read.
TEST_P(SaveLoadRepairTest, LoadsRepairedOrNotAtAll)
{
    SharedData* s = state();
    savecity::build(s, 30, 12);
    // Lifts the money above the 19500 of a new game, so the sum after the load tells which of the
    // two states is present.
    ASSERT_TRUE(s->gainMoney(4321, false));
    // Background 2 and the Easter flag differ from the new game's 1 and false for the same reason:
    // a leftover of either shows in the checks at the end.
    s->setCurrentBG(2);
    s->setHaveEasterEvent(true);
    PlistDictionary map = s->toMap();
    GetParam().change(map);
    writeMap(map, mainSave());
    Utilities::setFirstRun(true);

    const bool loaded = Utilities::loadGame("");
    // Both branches below rely on this match, so a mismatch ends the test here.
    ASSERT_EQ(loaded, GetParam().loads);
    if (loaded) {
        // 19500 + 4321 = 23821, the saved sum. The state is asked for again after the load instead
        // of going through the earlier pointer.
        EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0 + 4321);
        GetParam().check(state());
        EXPECT_EQ(dataLoaded_, 1);
        EXPECT_TRUE(alerts_.empty());
        return;
    }
    // Not a mix of the save and a new game, and the file is kept aside.
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0);
    EXPECT_EQ(state()->getBux(), 25);
    EXPECT_EQ(state()->getCurrentBG(), 1);
    EXPECT_EQ(state()->getAllHuman()->count(), 0u);
    EXPECT_EQ(state()->getAllTerrain()->count(), 0u);
    EXPECT_FALSE(state()->getHaveEasterEvent());
    // Exactly one file is set aside for one refused load, with one alert and no announcement of
    // loaded data; a good load has these the other way round.
    EXPECT_EQ(filesStartingWith("SharedData.plist.unreadable-").size(), 1u);
    EXPECT_EQ(dataLoaded_, 0);
    EXPECT_EQ(alerts_.size(), 1u);
}

// Makes one test per table row and names it after the row, so a single case can be picked with a
// gtest filter.
INSTANTIATE_TEST_SUITE_P(Saves, SaveLoadRepairTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

} // namespace
