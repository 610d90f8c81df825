// No city lost: what the files on disk hold decides what a start loads, a
// save of values the game cannot hold is treated as an unreadable one and
// never spreads to the daily copy, the reset state a failed load leaves is
// never written over the player's files, a directory where the save goes is
// moved out of the way, and what a load tells the player waits for the city
// screen.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "state/SaveLimits.h"
#include "state/SaveSystem.h"

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

class SaveNoCityLostTest : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        // Messages kept by earlier tests of this program are not ours.
        SaveSystem::instance()->cityScreenUp();
        SaveSystem::instance()->cityScreenDown();
    }

    bool marker() const { return fs::exists(dir_.path() + "FirstRun"); }

    // The save map of a city of 30 cells and 10 clones with 777 extra coins,
    // as a load reads it back.
    PlistDictionary goodCity()
    {
        savecity::build(state(), 30, 10);
        EXPECT_TRUE(state()->gainMoney(777, false));
        std::string text;
        Plist::writePlistXML(text, state()->toMap(), Plist::kSavePrecision);
        PlistDictionary map;
        Plist::readPlist(text.data(), static_cast<long long>(text.size()), map);
        SharedData::forceKill();
        SharedData::getInstance();
        return map;
    }

    // An empty data directory and no alerts yet.
    void startAfresh()
    {
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            fs::remove_all(entry.path());
        }
        alerts_.clear();
    }

    // `good` as the daily copy and, spoilt, as the main save, alone in the
    // data directory; the main save's bytes.
    std::vector<char> spoiltOverAGoodCopy(const PlistDictionary& good,
                                          const std::function<void(PlistDictionary&)>& spoil)
    {
        startAfresh();
        writeMap(good, dailyCopy());
        PlistDictionary spoilt = good;
        spoil(spoilt);
        writeMap(spoilt, mainSave());
        return readBytes(mainSave());
    }

    void expectGoodCity()
    {
        EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0 + 777);
        EXPECT_EQ(state()->getAllTerrain()->count(), 30u);
        EXPECT_EQ(state()->getAllHuman()->count(), 10u);
    }
};

// A good daily copy and a main save holding one value out of range: the
// start restores the copy, keeps the bad file aside, and neither the load
// nor the saves after it ever write the bad value anywhere.
TEST_F(SaveNoCityLostTest, AMainSaveOutOfRangeRestoresTheDailyCopyAndNeverSpreads)
{
    struct Bad {
        const char* name;
        const char* key;
        boost::any value;
    };
    const std::vector<Bad> cases = {
        {"coins not a number", SharedData::MONEY_KEY, std::nan("")},
        {"coins infinite", SharedData::MONEY_KEY, HUGE_VAL},
        {"coins of 1e308", SharedData::MONEY_KEY, 1e308},
        {"coins of -1", SharedData::MONEY_KEY, -1.0},
        {"Zenium of 2^31", SharedData::BUX_KEY, 2147483648LL},
        {"Zenium of 2^63 - 1", SharedData::BUX_KEY, 9223372036854775807LL},
        {"a name not UTF-8", SharedData::OWNERNAME_KEY, std::string("\xff\xfe")},
    };
    const PlistDictionary good = goodCity();
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::vector<char> spoiltBytes =
            spoiltOverAGoodCopy(good, [&](PlistDictionary& m) { m[bad.key] = bad.value; });

        // The spare: the save before the spoilt one.
        writeMap(good, mainSave() + ".tmp");
        const std::vector<char> spareBytes = readBytes(mainSave() + ".tmp");

        SaveSystem::instance()->loadLocally();
        expectGoodCity();
        EXPECT_TRUE(marker());
        const auto spare = filesStartingWith("SharedData.plist.tmp.kept-");
        ASSERT_EQ(spare.size(), 1u);
        EXPECT_EQ(readBytes(spare[0]), spareBytes);
        ASSERT_EQ(alerts_.size(), 1u);
        EXPECT_NE(alerts_[0].find("daily copy"), std::string::npos) << alerts_[0];
        const auto kept = filesStartingWith("SharedData.plist.unreadable-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readBytes(kept[0]), spoiltBytes);

        // The day's first save and the next: the good city, everywhere.
        ASSERT_TRUE(Utilities::autosaveGame());
        ASSERT_TRUE(Utilities::saveGame());
        for (const std::string& file : {mainSave(), dailyCopy()}) {
            SharedData::forceKill();
            ASSERT_TRUE(SharedData::loadSharedDataFromFile(file.c_str())) << file;
            expectGoodCity();
        }
        EXPECT_NE(readBytes(dailyCopy()), spoiltBytes);
        EXPECT_EQ(readBytes(spare[0]), spareBytes);
        engine::AutoreleasePool::current().drain();
    }
}

// A value that picks an entry of a data table or a fixed range, beyond
// what the tables hold: the main save is refused as an unreadable one and
// the daily copy restored. The picks with a plain value of their own, the
// backdrop and a clone's level above the top one (old saves hold them), are
// mended instead and saved mended.
TEST_F(SaveNoCityLostTest, AValueBeyondTheGamesTablesIsRefusedAsAnUnreadableSave)
{
    using Spoil = std::function<void(PlistDictionary&)>;
    auto clone = [](PlistDictionary& m) -> PlistDictionary& {
        return boost::any_cast<PlistDictionary&>(boost::any_cast<PlistArray&>(m[SharedData::ALLHUMAN_KEY])[0]);
    };
    // The first cell holding `key` (a building: "humanSlot"; a tree: "tree").
    auto cellWith = [](PlistDictionary& m, const char* key) -> PlistDictionary& {
        for (boost::any& cell : boost::any_cast<PlistArray&>(m[SharedData::ALLTERRAIN_KEY])) {
            auto& dict = boost::any_cast<PlistDictionary&>(cell);
            const auto it = dict.find(key);
            if (it != dict.end() && !(boost::any_cast<PlistDictionary>(&it->second) &&
                                      boost::any_cast<PlistDictionary&>(it->second).empty())) {
                return dict;
            }
        }
        ADD_FAILURE() << "no cell holds " << key;
        return boost::any_cast<PlistDictionary&>(boost::any_cast<PlistArray&>(m[SharedData::ALLTERRAIN_KEY])[0]);
    };
    auto building = [&](PlistDictionary& m) -> PlistDictionary& { return cellWith(m, Terrain::HUMANSLOT_KEY); };
    auto setInt = [](PlistDictionary& dict, const char* key, long long value) { dict[key] = value; };
    auto discovered = [](PlistDictionary& m, const std::string& key) {
        auto& found = boost::any_cast<PlistDictionary&>(m[SharedData::JOBSUNLOCKDIC_KEY]);
        ASSERT_FALSE(found.empty());
        const boost::any record = found.begin()->second; // a copy: the map grows
        found[key] = record;
    };
    auto landLevel = [](PlistDictionary& m, long long level) {
        boost::any_cast<PlistDictionary&>(m[SharedData::EXPANDTERRAINPLIST_KEY])
            [ExpandTerrainPlist::CURRENTUPGRADELEVEL_KEY] = level;
    };
    struct Bad {
        const char* name;
        Spoil spoil;
    };
    const std::vector<Bad> cases = {
        {"a clone's job beyond the jobs table", [&](auto& m) { setInt(clone(m), Human::PROFESSION_KEY, 391); }},
        {"a clone's job below zero", [&](auto& m) { setInt(clone(m), Human::PROFESSION_KEY, -1); }},
        {"a clone's coming job beyond the table",
         [&](auto& m) { setInt(clone(m), Human::EXPECTEDPROFESSION_KEY, 100000); }},
        {"a clone of level -1", [&](auto& m) { setInt(clone(m), Human::LEVEL_KEY, -1); }},
        {"a building type the table lacks", [&](auto& m) { setInt(building(m), Terrain::TYPE_KEY, 160); }},
        {"a building type below zero", [&](auto& m) { setInt(building(m), Terrain::TYPE_KEY, -3); }},
        {"a building to come the table lacks", [&](auto& m) { setInt(building(m), Terrain::EXPECTEDTYPE_KEY, 999); }},
        {"a building of level 6", [&](auto& m) { setInt(building(m), Terrain::BUILDINGLEVEL_KEY, 6); }},
        {"a building of level -1", [&](auto& m) { setInt(building(m), Terrain::BUILDINGLEVEL_KEY, -1); }},
        {"a tree the table lacks", [&](auto& m) { setInt(cellWith(m, Terrain::TREE_KEY), Terrain::TREE_KEY, 23); }},
        {"decor the table lacks",
         [&](auto& m) { setInt(cellWith(m, Terrain::LANDSCAPE_KEY), Terrain::LANDSCAPE_KEY, 109); }},
        {"a discovered job beyond the table", [&](auto& m) { discovered(m, "390"); }},
        {"a discovered job below the first", [&](auto& m) { discovered(m, "-1"); }},
        {"a land level beyond the land table", [&](auto& m) { landLevel(m, 41); }},
        {"a land level below zero", [&](auto& m) { landLevel(m, -1); }},
    };
    const PlistDictionary good = goodCity();
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::vector<char> spoiltBytes = spoiltOverAGoodCopy(good, bad.spoil);

        SharedData::forceKill();
        SaveSystem::instance()->loadLocally();
        expectGoodCity();
        EXPECT_EQ(alerts_.size(), 1u);
        for (const std::string& alert : alerts_) {
            EXPECT_NE(alert.find("daily copy"), std::string::npos) << alert;
        }
        const auto kept = filesStartingWith("SharedData.plist.unreadable-");
        EXPECT_EQ(kept.size(), 1u);
        for (const std::string& file : kept) {
            EXPECT_EQ(readBytes(file), spoiltBytes);
        }
        engine::AutoreleasePool::current().drain();
    }

    // The good city at the ends of every range loads as it is.
    PlistDictionary edges = good;
    setInt(clone(edges), Human::PROFESSION_KEY, 390);
    setInt(clone(edges), Human::LEVEL_KEY, 4);
    setInt(building(edges), Terrain::BUILDINGLEVEL_KEY, Terrain::MAX_BUILDING_LEVEL);
    landLevel(edges, 40);
    discovered(edges, "389");
    // A backdrop without a picture is shown, and saved, as the first.
    edges[SharedData::CURRENTBG_KEY] = 99LL;
    startAfresh();
    writeMap(edges, mainSave());
    SharedData::forceKill();
    SaveSystem::instance()->loadLocally();
    expectGoodCity();
    EXPECT_TRUE(alerts_.empty());
    EXPECT_EQ(state()->getExpandTerrainPlist()->getCurrentUpgradeLevel(), 40);
    EXPECT_EQ(state()->getCurrentBG(), 1);
    EXPECT_EQ(dynamic_cast<Human*>(state()->getAllHuman()->objectAtIndex(0))->getLevel(), Human::MAX_LEVEL);
    EXPECT_EQ(boost::any_cast<int>(state()->toMap()[SharedData::CURRENTBG_KEY]), 1);
}

// Both files out of range or unreadable: both are kept aside, the player is
// told, the marker goes (the start offers a new game), and the reset state
// is never saved as the main save or the daily copy until a new city is made.
TEST_F(SaveNoCityLostTest, AnUnreadableSaveAndCopyAreKeptAsideAndNothingIsWrittenFromTheEmptyState)
{
    PlistDictionary spoilt = goodCity();
    spoilt[SharedData::BUX_KEY] = -7LL;
    writeMap(spoilt, mainSave());
    writeBytes(std::vector<char>{'n', 'o'}, dailyCopy());
    const std::vector<char> mainBytes = readBytes(mainSave());
    Utilities::setFirstRun(true);

    SaveSystem::instance()->loadLocally();
    EXPECT_FALSE(marker());
    EXPECT_EQ(state()->getAllTerrain()->count(), 0u);
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_NE(alerts_[0].find("no copy"), std::string::npos) << alerts_[0];
    ASSERT_EQ(filesStartingWith("SharedData.plist.unreadable-").size(), 1u);
    ASSERT_EQ(filesStartingWith("GlimmerfolkBak.unreadable-").size(), 1u);
    EXPECT_EQ(readBytes(filesStartingWith("SharedData.plist.unreadable-")[0]), mainBytes);
    EXPECT_FALSE(SaveSystem::cityOnDisk());

    // The reset state is no city: its saves write nothing.
    EXPECT_FALSE(Utilities::saveGame());
    EXPECT_FALSE(Utilities::autosaveGame());
    EXPECT_FALSE(fs::exists(mainSave()));
    EXPECT_FALSE(fs::exists(dailyCopy()));

    // A new city the player starts is saved, and the kept files stay.
    state()->setSavesHeld(false);
    EXPECT_TRUE(Utilities::saveGame());
    EXPECT_TRUE(Utilities::autosaveGame());
    EXPECT_EQ(readBytes(filesStartingWith("SharedData.plist.unreadable-")[0]), mainBytes);
}

// A kill before a new game's first save leaves the marker without a save:
// the next start is a first run, with nothing loaded and nothing written.
TEST_F(SaveNoCityLostTest, AMarkerWithoutASaveIsAFirstRun)
{
    Utilities::setFirstRun(true);
    SaveSystem::instance()->loadLocally();
    EXPECT_FALSE(marker());
    EXPECT_EQ(dataLoaded_, 1);
    EXPECT_TRUE(alerts_.empty());
    EXPECT_FALSE(fs::exists(mainSave()));
    EXPECT_FALSE(fs::exists(dailyCopy()));
}

// The save files copied to a new computer come without the marker: the
// city loads (from the main save, or from the daily copy alone) and the
// marker is made.
TEST_F(SaveNoCityLostTest, ASaveWithoutTheMarkerIsLoadedAndMarked)
{
    const PlistDictionary good = goodCity();
    writeMap(good, mainSave());
    ASSERT_FALSE(marker());
    SaveSystem::instance()->loadLocally();
    expectGoodCity();
    EXPECT_TRUE(marker());
    EXPECT_TRUE(alerts_.empty());

    fs::remove(mainSave());
    Utilities::setFirstRun(false);
    writeMap(good, dailyCopy());
    SharedData::forceKill();
    SaveSystem::instance()->loadLocally();
    expectGoodCity();
    EXPECT_TRUE(marker());
    EXPECT_TRUE(fs::exists(mainSave()));
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_NE(alerts_[0].find("missing"), std::string::npos) << alerts_[0];
}

// A directory where the save goes is moved aside under a new name and every
// save from then on is written; one in the spare's place (where earlier
// versions swapped it) is moved aside by the next start.
TEST_F(SaveNoCityLostTest, ADirectoryInTheSavesPlaceIsMovedAsideAndEverySaveIsWritten)
{
    savecity::build(state(), 8, 4);
    const std::size_t cells = state()->getAllTerrain()->count();
    auto savesAreWritten = [&] {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Utilities::saveGame()) << "save " << i;
        }
        EXPECT_TRUE(fs::is_regular_file(mainSave()));
        EXPECT_TRUE(fs::is_regular_file(mainSave() + ".tmp")); // the spare
        SharedData::forceKill();
        ASSERT_TRUE(Utilities::loadGame(""));
        EXPECT_EQ(state()->getAllTerrain()->count(), cells);
    };

    fs::create_directories(mainSave() + "/inside");
    savesAreWritten();

    fs::remove(mainSave() + ".tmp");
    fs::create_directories(mainSave() + ".tmp/inside");
    SharedData::forceKill();
    ASSERT_TRUE(Utilities::loadGame(""));
    EXPECT_TRUE(fs::is_regular_file(mainSave() + ".tmp") || !fs::exists(mainSave() + ".tmp"));
    savesAreWritten();

    // Both directories are kept, with what they held.
    int directories = 0;
    for (const std::string& file : filesStartingWith("SharedData.plist")) {
        if (fs::is_directory(file)) {
            ++directories;
            EXPECT_TRUE(fs::exists(file + "/inside")) << file;
        }
    }
    EXPECT_EQ(directories, 2);
}

// What a load tells the player before the city screen is up is kept until
// one comes up, and handed over once; while one is up nothing is kept.
TEST_F(SaveNoCityLostTest, ALoadsMessagesWaitForTheCityScreenAndAreShownOnce)
{
    SaveSystem& system = *SaveSystem::instance();
    writeBytes(std::vector<char>{'?'}, mainSave());
    EXPECT_FALSE(Utilities::loadGame(""));
    system.tellPlayer("SECOND");
    ASSERT_EQ(alerts_.size(), 2u);

    const std::vector<std::string> kept = system.cityScreenUp();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], alerts_[0]);
    EXPECT_EQ(kept[1], "SECOND");
    system.tellPlayer("SHOWN AT ONCE");
    EXPECT_TRUE(system.cityScreenUp().empty());
    system.cityScreenDown();
    EXPECT_TRUE(system.cityScreenUp().empty());
    system.cityScreenDown();
}

TEST(SaveLimitsTest, TextIsUtf8)
{
    struct Case {
        const char* text;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"PLAIN ascii", true},
        {"Zo\xc3\xab", true},
        {"\xe2\x9c\xbf", true},
        {"\xf0\x9f\x8c\xb1", true},
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"\xff", false},
        {"\xc3", false},             // cut short
        {"\xc3\x28", false},         // no continuation byte
        {"\xc0\xaf", false},         // overlong '/'
        {"\xe0\x80\xaf", false},     // overlong
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\x80", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(savelimits::isUtf8(c.text), c.utf8) << '"' << c.text << '"';
    }
}

TEST(SaveLimitsTest, IntsAndFloatsHoldOnlyWhatTheirTypesCan)
{
    EXPECT_EQ(savelimits::toInt(2147483647LL), 2147483647);
    EXPECT_EQ(savelimits::toInt(-2147483648LL), -2147483647 - 1);
    EXPECT_THROW(savelimits::toInt(2147483648LL), savelimits::OutOfRange);
    EXPECT_THROW(savelimits::toInt(-2147483649LL), savelimits::OutOfRange);
    EXPECT_FLOAT_EQ(savelimits::toFloat(0.5), 0.5f);
    EXPECT_THROW(savelimits::toFloat(1e39), savelimits::OutOfRange);
    EXPECT_THROW(savelimits::toFloat(std::nan("")), savelimits::OutOfRange);
    EXPECT_DOUBLE_EQ(savelimits::coins(savelimits::MAX_COINS, "coins"), savelimits::MAX_COINS);
    EXPECT_THROW(savelimits::coins(savelimits::MAX_COINS * 2, "coins"), savelimits::OutOfRange);
}

} // namespace
