// A process killed at any moment of a save leaves a save that loads: a child
// saves in a loop and is killed after a random short delay, then the parent
// reads what is on disk.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace {

class SaveKillTest : public SaveTest {};

TEST_F(SaveKillTest, EveryKillDuringASaveLoopLeavesALoadableSave)
{
    constexpr int kKills = 250;
    savecity::build(state(), 40, 20);
    Utilities::setFirstRun(true);
    // The kills must land in every phase of a save, the write and the
    // rename among them, so the delays span a few saves of this build.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Utilities::saveGame());
    const auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

    std::mt19937 random(20260101u);
    std::uniform_int_distribution<long long> delayMicros(0, 2000 + 3 * oneSave);
    int killedMidWrite = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        // Each child starts from the parent's city and only adds coins.
        const double parentMoney = state()->getMoney();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Bounded, in case the parent is gone.
            for (int i = 0; i < 100000; ++i) {
                SharedData::getInstance()->gainMoney(1, false);
                Utilities::saveGame();
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The save replaced is kept as the temporary file and written over
        // by the next save: a temporary file newer than the save was being
        // written when the kill came (or was written in the same tick).
        std::error_code noTime;
        const std::string spare = mainSave() + ".tmp";
        if (std::filesystem::exists(spare) &&
            std::filesystem::last_write_time(spare, noTime) >= std::filesystem::last_write_time(mainSave(), noTime)) {
            ++killedMidWrite;
        }

        // The save on disk reads whole, and holds one of the child's cities.
        PlistDictionary map;
        ASSERT_NO_THROW(map = SharedData::decryptToMap(mainSave().c_str())) << "after kill " << kill;
        const double money = boost::any_cast<double>(map.at("money"));
        EXPECT_GE(money, parentMoney - 1e-6) << "after kill " << kill;
        // Now and then the full load, as the next start would do it.
        if (kill % 50 == 49) {
            ASSERT_TRUE(Utilities::loadGame("")) << "after kill " << kill;
            EXPECT_DOUBLE_EQ(state()->getMoney(), money);
            EXPECT_EQ(state()->getAllTerrain()->count(), 40u);
        }
    }
    EXPECT_TRUE(filesStartingWith("SharedData.plist.unreadable-").empty());
    RecordProperty("killedMidWrite", killedMidWrite);
    std::printf("%d of %d kills came while a temporary file was written\n", killedMidWrite, kKills);
}

} // namespace
