// The start-up choice between the cloud save, the local save and the return
// from a visit, with and without the online code behind the cloud seam.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "state/SaveSystem.h"

namespace {

using Path = SaveSystem::StartPath;

// Checks which way SaveSystem starts the game, first as a pure decision and then with its side
// effects. The table runs all sixteen combinations of the four flags through choose and again
// through load, where the flags come from the user defaults and a counting fake takes the place of
// the cloud. The later tests put a real city on disk and watch the money, the announcements and
// the restart callback. SaveSystem is one shared instance, so what a test installs in it is taken
// out again in TearDown.
struct ChoiceRow {
    bool accountSwitch;
    bool loggedIn;
    bool tempOffline;
    bool visiting;
    Path withCloud;
    Path withoutCloud;
};

// Every combination, as the choice table gives it; without cloud saves a
// row that would load from the cloud takes the path of its offline twin.
const ChoiceRow kRows[] = {
    // S      L      O      V      cloud                  no cloud
    {false, true, false, false, Path::Cloud, Path::Local},
    {true, true, false, false, Path::Cloud, Path::Local},
    {true, true, false, true, Path::Cloud, Path::ReturnFromVisit},
    {false, true, false, true, Path::ReturnFromVisit, Path::ReturnFromVisit},
    {false, true, true, false, Path::Local, Path::Local},
    {true, true, true, false, Path::Local, Path::Local},
    {false, true, true, true, Path::ReturnFromVisit, Path::ReturnFromVisit},
    {true, true, true, true, Path::ReturnFromVisit, Path::ReturnFromVisit},
    {false, false, false, false, Path::Local, Path::Local},
    {true, false, false, false, Path::Local, Path::Local},
    {false, false, true, false, Path::Local, Path::Local},
    {true, false, true, false, Path::Local, Path::Local},
    {false, false, false, true, Path::ReturnFromVisit, Path::ReturnFromVisit},
    {true, false, false, true, Path::ReturnFromVisit, Path::ReturnFromVisit},
    {false, false, true, true, Path::ReturnFromVisit, Path::ReturnFromVisit},
    {true, false, true, true, Path::ReturnFromVisit, Path::ReturnFromVisit},
};

// Counts the calls and loads nothing, so a cloud start with it posts no notification.
class FakeCloudSaves : public CloudSaves {
public:
    void checkResetFBSession() override { ++sessionChecks; }
    void loadFromDB() override { ++cloudLoads; }
    int sessionChecks = 0;
    int cloudLoads = 0;
};

class SaveSystemTest : public SaveTest {
protected:
    void TearDown() override
    {
        // SaveSystem outlives the fixture and would be left with a pointer to the destroyed cloud_
        // and with a callback that refers to a local counter of a finished test.
        SaveSystem::instance()->setCloudSaves(nullptr);
        SaveSystem::instance()->setRestartLoadingScreen(nullptr);
        SaveTest::TearDown();
    }

    static void setFlags(const ChoiceRow& row)
    {
        // An account switch is not stored as a flag but follows from two ids: uid-own against
        // uid-other reads as a switch, uid-own twice does not. The two paths of the row are not
        // used here.
        auto& defaults = engine::UserDefault::getInstance();
        defaults.setBoolForKey("isLoggedIn", row.loggedIn);
        defaults.setBoolForKey("isTempOfflineMode", row.tempOffline);
        defaults.setBoolForKey("isVisiting", row.visiting);
        defaults.setStringForKey("uidcache", "uid-own");
        defaults.setStringForKey("lastLoggedInUID", row.accountSwitch ? "uid-other" : "uid-own");
    }

    // A saved city of the player's own, so that a local load is visible.
    void savedOwnCity()
    {
        savecity::build(state(), 10, 4);
        // The tests recognise this city by its money, which is 19600 with this gain included;
        // changing the amount here or in savecity::build moves that number.
        ASSERT_TRUE(state()->gainMoney(100, false));
        // This owner equals the uidcache value of setFlags, which makes the city count as the
        // player's own on the way back from a visit.
        SharedData::setOwner("uid-own");
        ASSERT_TRUE(Utilities::saveGame());
        Utilities::setFirstRun(true);
        SharedData::forceKill();
        SharedData::getInstance();
        // Announcements made while the city was prepared must not be counted with those of the
        // load under test.
        dataLoaded_ = 0;
    }

    FakeCloudSaves cloud_;
};

class SaveChoiceTest : public SaveSystemTest, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(SaveChoiceTest, TheTableChoosesThePath)
{
    const ChoiceRow& row = GetParam();
    SaveSystem::StartFlags flags;
    flags.accountSwitch = row.accountSwitch;
    flags.loggedIn = row.loggedIn;
    flags.tempOffline = row.tempOffline;
    flags.visiting = row.visiting;
    // With the row true, true, false, true the account switch outweighs the visit and gives Cloud;
    // without cloud saves the same flags give ReturnFromVisit.
    EXPECT_EQ(SaveSystem::choose(flags, true), row.withCloud);
    EXPECT_EQ(SaveSystem::choose(flags, false), row.withoutCloud);

    // The same through the user defaults and the installed seam.
    setFlags(row);
    const SaveSystem::StartFlags read = SaveSystem::readStartFlags();
    EXPECT_EQ(read.accountSwitch, row.accountSwitch);
    SaveSystem::instance()->setCloudSaves(&cloud_);
    EXPECT_EQ(SaveSystem::instance()->load(), row.withCloud);
    // The session is checked once for each row, whichever path follows.
    EXPECT_EQ(cloud_.sessionChecks, 1);
    EXPECT_EQ(cloud_.cloudLoads, row.withCloud == Path::Cloud ? 1 : 0);
    // Only the local paths announce the data; the cloud load does it itself.
    EXPECT_EQ(dataLoaded_, row.withCloud == Path::Cloud ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveChoiceTest, ::testing::ValuesIn(kRows));

TEST_F(SaveSystemTest, ALocalStartLoadsTheSaveAndAnnouncesItTwice)
{
    savedOwnCity();
    setFlags({false, false, false, false, Path::Local, Path::Local});
    EXPECT_EQ(SaveSystem::instance()->load(), Path::Local);
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19600.0);
    // savedOwnCity set the counter to zero, so both announcements come from this one load; the
    // table test, which saves no city, expects just one on its local rows.
    EXPECT_EQ(dataLoaded_, 2);
}

TEST_F(SaveSystemTest, WithoutCloudSavesALoggedInStartLoadsLocally)
{
    savedOwnCity();
    setFlags({false, true, false, false, Path::Cloud, Path::Local});
    EXPECT_EQ(SaveSystem::instance()->load(), Path::Local);
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19600.0);
}

TEST_F(SaveSystemTest, WithoutTheFirstRunMarkerTheSaveIsLoadedMarkedAndAnnounced)
{
    // The save copied to a new computer, without its marker.
    savedOwnCity();
    Utilities::setFirstRun(false);
    SaveSystem::instance()->loadLocally();
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19600.0);
    EXPECT_TRUE(Utilities::isFirstRun());
    EXPECT_EQ(dataLoaded_, 1);
}

TEST_F(SaveSystemTest, BackFromAVisitTheOwnCityLoadsAndTheVisitFlagIsCleared)
{
    savedOwnCity();
    int restarts = 0;
    SaveSystem::instance()->setRestartLoadingScreen([&restarts] { ++restarts; });
    setFlags({false, false, false, true, Path::ReturnFromVisit, Path::ReturnFromVisit});
    EXPECT_EQ(SaveSystem::instance()->load(), Path::ReturnFromVisit);
    // The default of true makes a missing key fail as well: the flag must be stored as false, not
    // merely removed.
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("isVisiting", true));
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19600.0);
    EXPECT_EQ(restarts, 0);
}

TEST_F(SaveSystemTest, BackFromAVisitIntoAnotherPlayersCityStartsOverFromTheLoadingScreen)
{
    savedOwnCity();
    int restarts = 0;
    SaveSystem::instance()->setRestartLoadingScreen([&restarts] { ++restarts; });
    setFlags({false, false, false, true, Path::ReturnFromVisit, Path::ReturnFromVisit});
    // These come after setFlags, which writes the same two keys. The cached id now differs from
    // the saved owner uid-own, and load has to answer with a restart.
    engine::UserDefault::getInstance().setStringForKey("uidcache", "uid-someone-else");
    engine::UserDefault::getInstance().setStringForKey("lastLoggedInUID", "");
    SaveSystem::instance()->load();
    EXPECT_EQ(restarts, 1);
}

} // namespace
