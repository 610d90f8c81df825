// The player's city on disk, played in the real app, headless, as the faults
// were found: a marker without a save, a save without its marker, a save of
// coins that are no number beside a good daily copy, a save and a copy both
// unreadable. No start writes an empty, new or out-of-range city over a
// good one, and what the load tells the player reaches the city screen.

#include "SavedCityAppSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "state/EncryptXOR.h"
#include "state/Plist.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NoCityLostAppTest : public savedcitytest::SavedCityAppTest {
protected:
    std::string save() const { return data() + "SharedData.plist"; }
    std::string daily() const { return data() + "GlimmerfolkBak"; }
    std::string marker() const { return data() + "FirstRun"; }

    // A city after its tutorial holding 4,242 coins.
    void saveCity()
    {
        SavedCityAppTest::saveCity([](SharedData* game) {
            ASSERT_TRUE(game->spendMoney(game->getMoney() - 4242));
        });
        ASSERT_TRUE(fs::exists(save()));
        ASSERT_TRUE(fs::exists(marker()));
    }

    // The coins of the city the files hold, or -1 when it does not load.
    double coinsSaved(const std::string& file)
    {
        useDataFolder();
        SharedData::forceKill();
        const bool loaded = SharedData::loadSharedDataFromFile(file.c_str());
        const double coins = loaded ? SharedData::getInstance()->getMoney() : -1;
        SharedData::forceKill();
        engine::AutoreleasePool::current().drain();
        return coins;
    }

    // The save of `file` with the real under `key` set to `value`, as a
    // file would hold it.
    static void writeReal(const std::string& file, const char* key, double value)
    {
        PlistDictionary map = SharedData::decryptToMap(file.c_str());
        map[key] = value;
        std::vector<char> text;
        Plist::writePlistXML(text, map, Plist::kSavePrecision);
        EncryptXOR::scrambleInPlace(text, SharedData::encryptionKey);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<long>(text.size()));
    }
};

TEST_F(NoCityLostAppTest, AMarkerWithoutASaveOffersANewGameAndWritesNothingUnasked)
{
    saveCity();
    fs::remove(save());
    ASSERT_EQ(play("6.5 expect-text NEW GAME\n"
                   "9.0 expect-text NEW GAME\n"
                   "30.0 quit\n"),
              0);
    EXPECT_FALSE(fs::exists(save()));
    EXPECT_FALSE(fs::exists(daily()));
    EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(NoCityLostAppTest, ASaveWithoutItsMarkerIsContinued)
{
    saveCity();
    fs::remove(marker());
    ASSERT_EQ(play("6.5 expect-text CONTINUE\n"
                   "8.5 tap-text CONTINUE\n"
                   "8.8 tap-text OK\n"
                   "10.5 expect-text 4,242\n"
                   // Past the city's first autosaves.
                   "130.0 quit\n"),
              0);
    EXPECT_TRUE(fs::exists(marker()));
    EXPECT_EQ(coinsSaved(save()), 4242);
}

TEST_F(NoCityLostAppTest, CoinsThatAreNoNumberRestoreTheDailyCopyAndTheCityIsToldOnItsScreen)
{
    saveCity();
    fs::copy_file(save(), daily());
    writeReal(save(), SharedData::MONEY_KEY, std::nan(""));
    const std::string spoilt = bytesOf(save());
    // The notice names the day of the copy, as the player's clock shows it.
    struct stat info {};
    ASSERT_EQ(::stat(daily().c_str(), &info), 0);
    std::tm local{};
    ASSERT_NE(localtime_r(&info.st_mtime, &local), nullptr);
    char savedOn[32];
    ASSERT_GT(std::strftime(savedOn, sizeof savedOn, "%Y-%m-%d %H:%M", &local), 0u);
    ASSERT_EQ(play("6.5 expect-text CONTINUE\n"
                   "8.5 tap-text CONTINUE\n"
                   "8.8 tap-text OK\n"
                   // Shown on the city screen, once it is up.
                   "10.5 expect-text YOUR SAVED CITY COULD NOT BE READ. THE DAILY COPY SAVED ON " +
                       std::string(savedOn) + " HAS BEEN RESTORED.\n"
                   "10.5 expect-text 4,242\n"
                   "130.0 quit\n"),
              0);
    EXPECT_EQ(coinsSaved(save()), 4242);
    EXPECT_EQ(coinsSaved(daily()), 4242);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(data())) {
        if (entry.path().filename().string().rfind("SharedData.plist.unreadable-", 0) == 0) {
            ++kept;
            EXPECT_EQ(bytesOf(entry.path().string()), spoilt);
        }
    }
    EXPECT_EQ(kept, 1);
}

// Saved a day after the clock the game starts with: the load takes land
// for the clock set back, and says so once the city is up.
TEST_F(NoCityLostAppTest, TheLandTakenForAClockSetBackIsToldOnTheCityScreen)
{
    saveCity();
    writeReal(save(), SharedData::TIMEDIFF_KEY, 1'700'000'000.0 + 86'400);
    ASSERT_EQ(play("6.5 expect-text CONTINUE\n"
                   "8.5 tap-text CONTINUE\n"
                   "8.8 tap-text OK\n"
                   "10.5 expect-text 2 LAND REDUCED DUE TO TIME DILATION!\n"
                   "10.6 tap-text OK\n"
                   "11.0 expect-text 4,242\n"
                   "11.1 quit\n"),
              0);
}

TEST_F(NoCityLostAppTest, AnUnreadableSaveAndCopyAreKeptAndANewGameIsAskedFor)
{
    saveCity();
    std::ofstream(save(), std::ios::trunc) << "not a city";
    std::ofstream(daily(), std::ios::trunc) << "nor this";
    ASSERT_EQ(play("6.5 expect-text CONTINUE\n"
                   "9.0 expect-text NEW GAME\n"
                   // Nothing is written while the player has not chosen.
                   "40.0 tap-text NEW GAME\n"
                   "40.3 expect-text YOUR SAVED CITY COULD NOT BE READ. ITS FILES HAVE BEEN KEPT UNDER NEW NAMES. TO "
                   "START A FRESH NEW GAME, PRESS OK. IF YOU WANT TO CONTINUE PLAYING A PREVIOUSLY SYNC-ED GAME, "
                   "PRESS CANCEL AND USE THE LOGIN BUTTON TO RETRIEVE YOUR CITY.\n"
                   "40.4 tap-text CANCEL\n"
                   "41.0 quit\n"),
              0);
    EXPECT_FALSE(fs::exists(save()));
    EXPECT_FALSE(fs::exists(daily()));
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(data())) {
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos) {
            kept.push_back(bytesOf(entry.path().string()));
        }
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"nor this", "not a city"}));
}

} // namespace
