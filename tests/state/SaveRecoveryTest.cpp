// A save that exists but cannot be loaded: it is kept aside, the daily copy
// takes its place when it reads, and the player is told.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "state/SaveSystem.h"

#include <filesystem>

namespace {

class SaveRecoveryTest : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        Utilities::setFirstRun(true);
    }

    // A daily copy of a city with 900 extra coins, then a main save of the
    // same city with 5000 more, whose bytes are then spoilt.
    std::vector<char> spoiltMainSaveOverGoodDailyCopy()
    {
        savecity::build(state(), 40, 16);
        EXPECT_TRUE(state()->gainMoney(900, false));
        EXPECT_TRUE(Utilities::autosaveGame());
        EXPECT_TRUE(state()->gainMoney(5000, false));
        EXPECT_TRUE(Utilities::saveGame());
        std::vector<char> bytes = readBytes(mainSave());
        bytes.resize(bytes.size() * 2 / 3);
        writeBytes(bytes, mainSave());
        return bytes;
    }
};

TEST_F(SaveRecoveryTest, AnUnreadableSaveIsKeptAsideAndTheDailyCopyRestored)
{
    const std::vector<char> spoilt = spoiltMainSaveOverGoodDailyCopy();
    SharedData::forceKill();
    dataLoaded_ = 0;

    EXPECT_TRUE(Utilities::loadGame(""));
    // The daily copy's city, whole.
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0 + 900);
    EXPECT_EQ(state()->getAllTerrain()->count(), 40u);
    EXPECT_EQ(state()->getAllHuman()->count(), 16u);
    EXPECT_EQ(dataLoaded_, 1);

    // The unreadable file is beside the save, byte for byte.
    const auto kept = filesStartingWith("SharedData.plist.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), spoilt);
    // "<save>.unreadable-YYYYMMDDTHHMMSS"
    const std::string stamp = kept[0].substr((mainSave() + ".unreadable-").size());
    EXPECT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp[8], 'T') << stamp;

    // The player is told which city came back.
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_NE(alerts_[0].find("daily copy"), std::string::npos) << alerts_[0];
    EXPECT_NE(alerts_[0].find("20"), std::string::npos) << alerts_[0];

    // The restored city is the main save again at once.
    SharedData::forceKill();
    EXPECT_TRUE(Utilities::loadGame(""));
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0 + 900);
    EXPECT_EQ(alerts_.size(), 1u);
}

TEST_F(SaveRecoveryTest, WithoutAReadableCopyANewGameStartsAndTheNextSaveSparesBothFiles)
{
    spoiltMainSaveOverGoodDailyCopy();
    // The daily copy is spoilt as well.
    writeBytes(std::vector<char>{'x', 'y'}, dailyCopy());
    SharedData::forceKill();

    EXPECT_FALSE(Utilities::loadGame(""));
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0);
    EXPECT_EQ(state()->getAllTerrain()->count(), 0u);
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_NE(alerts_[0].find("kept"), std::string::npos) << alerts_[0];
    EXPECT_EQ(filesStartingWith("SharedData.plist.unreadable-").size(), 1u);
    EXPECT_EQ(filesStartingWith("GlimmerfolkBak.unreadable-").size(), 1u);

    // The reset state is no city: nothing is written from it. Once the
    // player starts a new city (the city screen builds the starter city),
    // its saves write fresh files; the kept ones stay.
    const auto kept = filesStartingWith("SharedData.plist.unreadable-")[0];
    const std::vector<char> keptBytes = readBytes(kept);
    EXPECT_FALSE(Utilities::saveGame());
    EXPECT_FALSE(Utilities::autosaveGame());
    state()->setSavesHeld(false);
    ASSERT_TRUE(Utilities::saveGame());
    ASSERT_TRUE(Utilities::autosaveGame());
    EXPECT_EQ(readBytes(kept), keptBytes);
}

TEST_F(SaveRecoveryTest, TwoFailuresInOneSecondKeepBothFiles)
{
    writeBytes(std::vector<char>{'a'}, mainSave());
    EXPECT_FALSE(Utilities::loadGame(""));
    writeBytes(std::vector<char>{'b'}, mainSave());
    EXPECT_FALSE(Utilities::loadGame(""));
    EXPECT_EQ(filesStartingWith("SharedData.plist.unreadable-").size(), 2u);
}

TEST_F(SaveRecoveryTest, AnUnreadableDailyCopyLoadedByNameIsKeptAsideAndNothingElseIsTried)
{
    ASSERT_TRUE(Utilities::saveGame());
    writeBytes(std::vector<char>{'z'}, dailyCopy());
    EXPECT_FALSE(Utilities::loadGame(dailyCopy()));
    EXPECT_EQ(filesStartingWith("GlimmerfolkBak.unreadable-").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(mainSave()));
    EXPECT_EQ(filesStartingWith("SharedData.plist.unreadable-").size(), 0u);
}

TEST_F(SaveRecoveryTest, AMissingMainSaveOfAnExistingCityIsRestoredFromTheDailyCopy)
{
    savecity::build(state(), 12, 6);
    ASSERT_TRUE(state()->gainMoney(321, false));
    ASSERT_TRUE(Utilities::autosaveGame());
    SharedData::forceKill();
    ASSERT_FALSE(std::filesystem::exists(mainSave()));

    SaveSystem::instance()->loadLocally();
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0 + 321);
    EXPECT_TRUE(std::filesystem::exists(mainSave()));
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_NE(alerts_[0].find("missing"), std::string::npos) << alerts_[0];

    // Without the marker (the copy alone brought to a new computer) it is
    // the city all the same.
    std::filesystem::remove(mainSave());
    Utilities::setFirstRun(false);
    EXPECT_TRUE(Utilities::loadGame(""));
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0 + 321);
}

} // namespace
