// The shipped data tables load with both property-list readers the game uses
// (the engine's file utilities for the static tables, the game's own codec for
// everything saved), and hold the values the game code counts on.

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "state/Plist.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The names serve twice: as file names under the resource root, and, cut at the first dot, as test
// names. The part before the dot must therefore be unique and hold only letters, digits and
// underscores, as gtest demands. A table not listed here is skipped by the two load tests.
const std::vector<std::string> kTables = {
    "Jobs.plist", "Building.plist", "LandScape.plist", "Credits.plist", "FirstName.plist",
    "TerrainUpgrade.plist", "TreeCollectible.plist", "Hints.plist", "Achievement.plist", "Mission.plist",
    "HeartCollectible.plist", "Animals.plist", "AnimalsCategory.plist", "CasinoReward.plist", "NewsFeed.plist",
    "AppInfo.plist"};

// FileUtils is shared: point it at the built resources and restore it after.
class TablesTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::getInstance();
    std::string savedRoot;
    std::vector<std::string> savedPaths;

    void SetUp() override
    {
        // Both settings are read before either is overwritten, since TearDown can put back only
        // what was saved here.
        savedRoot = files.getResourceRoot();
        savedPaths = files.getSearchPaths();
        files.setResourceRoot(GF_RESOURCES_DIR);
        // With no search paths left, a path set by an earlier test cannot take part in finding a
        // table.
        files.setSearchPaths({});
    }
    void TearDown() override
    {
        files.setResourceRoot(savedRoot);
        files.setSearchPaths(savedPaths);
        // No frame is stepped in these tests, so the pool is drained by hand to let go of what
        // they autoreleased.
        AutoreleasePool::current().drain();
    }

    // The pointer is passed on without a retain, so use it within the test body and not after
    // TearDown has drained the pool.
    Dictionary* table(const std::string& name) { return files.dictionaryWithContentsOfFile(name); }
};

// The text stored under a path of keys, or "<missing>" when any step is absent or not a dictionary.
std::string textAt(Dictionary* root, std::initializer_list<const char*> path)
{
    // The walk checks a node just before looking into it. For {"5", "Group"} it casts the root,
    // fetches "5", casts that record and fetches "Group"; a plain text under "5" would end the
    // walk at the second cast.
    Ref* node = root;
    for (const char* key : path) {
        auto* dictionary = dynamicCast<Dictionary>(node);
        if (!dictionary) {
            return "<missing>";
        }
        node = dictionary->objectForKey(key);
    }
    // The loop never checks the value it fetched last, so that one is cast here. An array or a
    // nested dictionary at the end of the path also reads as "<missing>", while an empty text
    // comes back as empty and counts as present.
    auto* text = dynamicCast<String>(node);
    return text ? text->getCString() : "<missing>";
}

// One base supplies the resource root, the other the table name through GetParam, so both load
// tests run once for each entry of kTables.
class EveryTable : public TablesTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryTable, LoadsWithTheEngineReader)
{
    Dictionary* dictionary = table(GetParam());
    ASSERT_NE(dictionary, nullptr) << GetParam();
    EXPECT_GT(dictionary->count(), 0u);
}

TEST_P(EveryTable, LoadsWithTheGameCodec)
{
    // The codec parses bytes from memory, so the file is read here without FileUtils. Binary mode
    // keeps line ends untranslated, and the size handed on is that of the file.
    std::ifstream in(std::string(GF_RESOURCES_DIR) + "/" + GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PlistDictionary root;
    ASSERT_NO_THROW(Plist::readPlist(bytes.data(), static_cast<long long>(bytes.size()), root));
    EXPECT_FALSE(root.empty());
}

// "Jobs.plist" becomes the test name "Jobs"; the dot has to go because gtest does not accept it in
// a name.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryTable, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

// A text and the keys that lead to it from the root. The path may have any depth: one key for
// "Locked Image" in the achievements, three for an animal's "ID".
struct Expected {
    const char* table;
    std::vector<const char*> path;
    const char* text;
};

class KnownValues : public TablesTest, public ::testing::WithParamInterface<Expected> {};

TEST_P(KnownValues, HoldTheTextTheCodeExpects)
{
    const Expected& e = GetParam();
    Dictionary* dictionary = table(e.table);
    ASSERT_NE(dictionary, nullptr);
    Ref* node = dictionary;
    // The same walk as in textAt, but with an assertion at each step so that a failure names its
    // place. The key printed is the one about to be looked up: a failure at "Parent 1" means that
    // the record before it is no dictionary.
    for (const char* key : e.path) {
        auto* step = dynamicCast<Dictionary>(node);
        ASSERT_NE(step, nullptr) << e.table << " at " << key;
        node = step->objectForKey(key);
    }
    auto* text = dynamicCast<String>(node);
    ASSERT_NE(text, nullptr) << e.table << ": numbers the code reads as text must be stored as text";
    EXPECT_STREQ(text->getCString(), e.text);
}

// Without a name generator gtest numbers these cases by position, so a row added in the middle
// renames the tests after it.
INSTANTIATE_TEST_SUITE_P(
    Shipped, KnownValues,
    ::testing::Values(
        // The starters and the tutorial's splice.
        Expected{"Jobs.plist", {"1", "Job Type"}, "Mayor"},
        Expected{"Jobs.plist", {"2", "Job Type"}, "Mechanic"},
        Expected{"Jobs.plist", {"3", "Parent 1"}, "Mayor"},
        Expected{"Jobs.plist", {"3", "Parent 2"}, "Mechanic"},
        Expected{"Jobs.plist", {"3", "Workplace 1 (Free Unlock)"}, "Zenium Mine"},
        Expected{"Jobs.plist", {"151", "0"}, "1001"},
        Expected{"Jobs.plist", {"382", "0"}, "1024"},
        Expected{"Jobs.plist", {"169", "Last Name"}, "PREMIUM"},
        // Buildings with names the code tests.
        Expected{"Building.plist", {"67", "Name"}, "Town Hall"},
        Expected{"Building.plist", {"67", "Name2"}, "TownHall_Online"},
        Expected{"Building.plist", {"40", "Display Name"}, "Zenium Mine"},
        Expected{"Building.plist", {"1001", "Category"}, "Residential"},
        Expected{"Building.plist", {"1001", "Base Buidling Cost (coins)"}, "5000"},
        Expected{"Building.plist", {"60", "Slot 1"}, "Mechanic"},
        Expected{"Building.plist", {"60", "Event"}, "8-1-1"},
        // Small tables.
        Expected{"TerrainUpgrade.plist", {"0", "Number Of Terrain Allowed"}, "20"},
        Expected{"Achievement.plist", {"Locked Image"}, "Achievement_Locked"},
        Expected{"Mission.plist", {"8", "Req9"}, "E-9"},
        Expected{"Mission.plist", {"51", "Reward"}, "NJ242"},
        Expected{"Animals.plist", {"Mutant", "101", "ID"}, "101"},
        Expected{"LandScape.plist", {"Tree", "1", "Name"}, "Tree1_summer"},
        Expected{"AppInfo.plist", {"isTavoroBuild"}, "0"}));

TEST_F(TablesTest, JobsAreNumberedWithoutGapsAndAllHaveTheKeysTheCodeReads)
{
    Dictionary* jobs = table("Jobs.plist");
    ASSERT_NE(jobs, nullptr);
    ASSERT_GE(jobs->count(), 382u);
    // Finding each number from 1 to the count also rules out stray keys: with 382 records, the
    // keys 1 to 382 use up all the entries.
    for (std::size_t n = 1; n <= jobs->count(); ++n) {
        std::string key = std::to_string(n);
        // Only an absent key or a value that is not text fails. A job without a formula passes
        // with empty parents, as long as the keys are there.
        for (const char* field : {"Job Type", "Parent 1", "Parent 2", "Group", "0", "Workplace 1 (Free Unlock)",
                                  "Level Roll Chance", "Splice Time"}) {
            EXPECT_NE(textAt(jobs, {key.c_str(), field}), "<missing>") << "job " << n << " " << field;
        }
    }
}

TEST_F(TablesTest, FirstNamesCoverEveryRecordTheRandomPickCanReach)
{
    Dictionary* names = table("FirstName.plist");
    ASSERT_NE(names, nullptr);
    // The bound is written out by hand, so it has to change together with the range of the random
    // pick. Records above 75 are not looked at.
    for (int n = 1; n <= 75; ++n) {
        std::string key = std::to_string(n);
        EXPECT_NE(textAt(names, {key.c_str(), "MALE"}), "<missing>") << n;
        EXPECT_NE(textAt(names, {key.c_str(), "FEMALE"}), "<missing>") << n;
    }
}

TEST_F(TablesTest, NewsTemplatesAreAnArrayOfTexts)
{
    Dictionary* news = table("NewsFeed.plist");
    ASSERT_NE(news, nullptr);
    auto* templates = dynamicCast<Array>(news->objectForKey("Newsfeed"));
    ASSERT_NE(templates, nullptr);
    // This check also keeps the loop below from passing on an empty array without having looked at
    // anything.
    EXPECT_GT(templates->count(), 10u);
    for (Ref* item : *templates) {
        EXPECT_NE(dynamicCast<String>(item), nullptr);
    }
}

} // namespace
