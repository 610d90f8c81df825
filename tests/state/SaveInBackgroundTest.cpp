// A save written off the main thread: the state of the moment it starts,
// the same file as a save on the spot, its result handed over on the main
// thread at a frame the test can name, and one save at a time.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "engine/base/MainThreadQueue.h"
#include "state/SaveFile.h"

#include <boost/any.hpp>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

class SaveInBackgroundTest : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        savecity::build(state(), 400, 150);
    }
    void TearDown() override
    {
        SaveFile::finishWriting();
        SaveTest::TearDown();
    }

    // What the Director does once a frame for work handed to this thread.
    static void frame() { engine::MainThreadQueue::instance().runPending(); }

    bool start(const std::string& path)
    {
        return SaveFile::saveInBackground(path, [this](bool written) { results.push_back(written); });
    }

    long long buxIn(const std::string& path) const
    {
        return boost::any_cast<long long>(SaveFile::decrypt(path).at(SharedData::BUX_KEY));
    }

    std::vector<bool> results;
};

TEST_F(SaveInBackgroundTest, WritesTheFileASaveOnTheSpotWrites)
{
    ASSERT_TRUE(SaveFile::write(dailyCopy()));
    ASSERT_TRUE(start(mainSave()));
    SaveFile::finishWriting();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(readBytes(mainSave()), readBytes(dailyCopy()));
    EXPECT_FALSE(SaveFile::isWriting());
}

TEST_F(SaveInBackgroundTest, WritesTheStateOfTheMomentItStarted)
{
    const long long before = state()->getBux();
    ASSERT_TRUE(start(mainSave()));
    state()->gainBux(25, false);
    SharedData::getInstance()->getAllTerrain()->removeAllObjects();
    SaveFile::finishWriting();
    EXPECT_EQ(buxIn(mainSave()), before);
    EXPECT_EQ(boost::any_cast<const PlistArray&>(SaveFile::decrypt(mainSave()).at(SharedData::ALLTERRAIN_KEY)).size(),
              400u);
}

// The result comes at the latest at the last frame it may take, whether the
// worker is done by then or not; never twice.
TEST_F(SaveInBackgroundTest, TheResultArrivesWithinItsFrames)
{
    for (int round = 0; round < 3; ++round) {
        results.clear();
        ASSERT_TRUE(start(mainSave()));
        for (int f = 0; f < SaveFile::kFramesToFinish; ++f) {
            frame();
        }
        EXPECT_EQ(results, std::vector<bool>{true}) << round;
        EXPECT_FALSE(SaveFile::isWriting()) << round;
        frame();
        EXPECT_EQ(results.size(), 1u) << round;
    }
}

// A second save, a load and a reset each wait for the save in flight, and
// its result comes first; the earlier save is the spare, as after two
// saves on the spot.
TEST_F(SaveInBackgroundTest, ASecondSaveWaitsForTheOneInFlight)
{
    const long long first = state()->getBux();
    ASSERT_TRUE(start(mainSave()));
    state()->gainBux(7, false);
    ASSERT_TRUE(SaveFile::save(mainSave()));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(buxIn(mainSave()), first + 7);
    EXPECT_EQ(buxIn(mainSave() + ".tmp"), first);

    ASSERT_TRUE(start(mainSave()));
    ASSERT_TRUE(Utilities::loadGame(""));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(state()->getBux(), first + 7);

    ASSERT_TRUE(start(dailyCopy()));
    SharedData::forceKill();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(std::filesystem::is_regular_file(dailyCopy()));
}

// A write that fails is reported as one, after its frames, and the save
// before it stays; a save that may not be written is refused at once.
TEST_F(SaveInBackgroundTest, FailuresAreReported)
{
    ASSERT_TRUE(SaveFile::save(mainSave()));
    const std::vector<char> good = readBytes(mainSave());
    std::filesystem::create_directories(mainSave() + ".tmp/blocked");
    ASSERT_TRUE(start(mainSave()));
    for (int f = 0; f < SaveFile::kFramesToFinish; ++f) {
        frame();
    }
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(readBytes(mainSave()), good);
    std::filesystem::remove_all(mainSave() + ".tmp");

    results.clear();
    state()->setSavesHeld(true);
    EXPECT_FALSE(start(mainSave()));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(SaveFile::isWriting());
    state()->setSavesHeld(false);
}

// The game's own form: the last result is what a quit may promise.
TEST_F(SaveInBackgroundTest, TheLastResultIsTheQuitsPromise)
{
    std::filesystem::create_directories(mainSave() + ".tmp/blocked");
    bool told = true;
    ASSERT_TRUE(Utilities::saveGameInBackground([&told](bool written) { told = written; }));
    EXPECT_FALSE(Utilities::lastSaveSucceeded());
    EXPECT_FALSE(told);
    std::filesystem::remove_all(mainSave() + ".tmp");
    ASSERT_TRUE(Utilities::saveGameInBackground({}));
    EXPECT_TRUE(Utilities::lastSaveSucceeded());
}

} // namespace

// The daily copy written after the autosave of the same tick, on its worker
// and from the state it took.
class DailyCopyInBackgroundTest : public SaveInBackgroundTest {
protected:
    // The autosave and the daily copy of one tick, each result recorded.
    bool startBoth()
    {
        const bool saving = Utilities::saveGameInBackground([this](bool written) { results.push_back(written); });
        return Utilities::autosaveGameInBackground([this](bool written) { backups.push_back(written); }) && saving;
    }
    void frames(int n)
    {
        for (int f = 0; f < n; ++f) {
            frame();
        }
    }
    // Both files and their spares.
    std::vector<std::vector<char>> files() const
    {
        return {readBytes(mainSave()), readBytes(mainSave() + ".tmp"), readBytes(dailyCopy()),
                readBytes(dailyCopy() + ".tmp")};
    }

    std::vector<bool> backups;
};

// Two days' saves, the state changed between: each copy is the autosave of
// its tick, the day before stays as its spare, and a copy written on the
// spot from the same state is the same file.
TEST_F(DailyCopyInBackgroundTest, WritesTheFilesTheCopyOnTheSpotWrote)
{
    ASSERT_TRUE(startBoth());
    frames(SaveFile::kFramesToFinish);
    const std::vector<std::vector<char>> firstDay = files();
    EXPECT_EQ(firstDay[2], firstDay[0]);

    state()->gainBux(11, false);
    ASSERT_TRUE(startBoth());
    frames(SaveFile::kFramesToFinish);
    EXPECT_EQ(backups, (std::vector<bool>{true, true}));
    const std::vector<std::vector<char>> secondDay = files();
    EXPECT_EQ(secondDay[2], secondDay[0]);
    EXPECT_EQ(secondDay[1], firstDay[0]);
    EXPECT_EQ(secondDay[3], firstDay[2]);
    EXPECT_EQ(buxIn(dailyCopy()), state()->getBux());

    ASSERT_TRUE(Utilities::autosaveGame());
    EXPECT_EQ(readBytes(dailyCopy()), secondDay[2]);
    EXPECT_EQ(readBytes(dailyCopy() + ".tmp"), secondDay[2]);
}

// Nothing is told in the tick; both results come within the autosave's
// frames, the autosave's first; a second save, a load or a quit waits for
// both files.
TEST_F(DailyCopyInBackgroundTest, TheResultsArriveAfterTheTickAndEverythingElseWaits)
{
    ASSERT_TRUE(startBoth());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(backups.empty());
    frames(SaveFile::kFramesToFinish);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(backups, std::vector<bool>{true});
    EXPECT_FALSE(SaveFile::isWriting());

    const std::vector<std::function<void()>> waits = {
        [] { ASSERT_TRUE(Utilities::saveGame()); },
        [] { ASSERT_TRUE(Utilities::loadGame("")); },
        [] { Utilities::finishSaving(); },
    };
    for (std::size_t i = 0; i < waits.size(); ++i) {
        results.clear();
        backups.clear();
        std::filesystem::remove(dailyCopy());
        ASSERT_TRUE(startBoth());
        waits[i]();
        EXPECT_EQ(results, std::vector<bool>{true}) << i;
        EXPECT_EQ(backups, std::vector<bool>{true}) << i;
        EXPECT_TRUE(std::filesystem::is_regular_file(dailyCopy())) << i;
    }
}

// A copy that cannot be written is reported as one and the copy before it
// stays; the autosave is not touched by it. A main save that may not be
// written takes its copy with it.
TEST_F(DailyCopyInBackgroundTest, AFailedCopyIsReportedWhenItArrives)
{
    ASSERT_TRUE(Utilities::autosaveGame());
    const std::vector<char> good = readBytes(dailyCopy());
    state()->gainBux(5, false);
    std::filesystem::create_directories(dailyCopy() + ".tmp/blocked");
    ASSERT_TRUE(startBoth());
    EXPECT_TRUE(backups.empty());
    frames(SaveFile::kFramesToFinish);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(backups, std::vector<bool>{false});
    EXPECT_EQ(readBytes(dailyCopy()), good);
    EXPECT_EQ(buxIn(mainSave()), state()->getBux());
    std::filesystem::remove_all(dailyCopy() + ".tmp");

    results.clear();
    backups.clear();
    state()->setSavesHeld(true);
    EXPECT_FALSE(startBoth());
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(backups, std::vector<bool>{false});
    EXPECT_FALSE(SaveFile::isWriting());
    state()->setSavesHeld(false);
}

// A save taken in an earlier frame is not the state of now: the copy takes
// its own, with or without a save still in flight.
TEST_F(DailyCopyInBackgroundTest, ACopyAfterTheFrameOfTheSaveTakesTheStateOfNow)
{
    ASSERT_TRUE(Utilities::saveGameInBackground({}));
    frame();
    state()->gainBux(3, false);
    ASSERT_TRUE(Utilities::autosaveGameInBackground([this](bool written) { backups.push_back(written); }));
    SaveFile::finishWriting();
    EXPECT_EQ(backups, std::vector<bool>{true});
    EXPECT_EQ(buxIn(dailyCopy()), state()->getBux());
    EXPECT_EQ(buxIn(mainSave()), state()->getBux() - 3);
}
