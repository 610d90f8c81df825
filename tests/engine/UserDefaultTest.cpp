/*
 * Tests a key-value store that lives in one file in the writable folder. Most tests set values,
 * flush or purge the shared instance, then read through a new instance, so that purging plays the
 * part of a restart. The fixture points the writable folder at a temporary directory for the
 * length of a test. Other tests look at the file itself, to see what a failed write, a damaged
 * file or a reset leaves behind.
 */
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

#include "engine/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    TempDir dir;
    // The writable path is shared by the whole process, so the old one is kept here and put back
    // after the test.
    std::string savedWritable;

    void SetUp() override
    {
        savedWritable = FileUtils::getInstance().getWritablePath();
        FileUtils::getInstance().setWritablePath(dir.path());
        UserDefault::purgeSharedUserDefault();
    }
    void TearDown() override
    {
        // Must come before the path is put back: purging writes unflushed values, and those belong
        // in the temporary directory.
        UserDefault::purgeSharedUserDefault();
        FileUtils::getInstance().setWritablePath(savedWritable);
    }
    // The two parts are joined without a separator, so dir.path() has to end with one.
    std::string file() const { return dir.path() + UserDefault::FILE_NAME; }
};

TEST_F(UserDefaultTest, DefaultsForMissingKeys)
{
    UserDefault& defaults = UserDefault::getInstance();
    EXPECT_FALSE(defaults.getBoolForKey("isLoggedIn"));
    EXPECT_EQ(defaults.getIntegerForKey("count"), 0);
    EXPECT_EQ(defaults.getStringForKey("uidcache"), "");
    EXPECT_DOUBLE_EQ(defaults.getDoubleForKey("d"), 0.0);
    EXPECT_TRUE(defaults.getBoolForKey("isLoggedIn", true));
    EXPECT_EQ(defaults.getIntegerForKey("count", -4), -4);
    EXPECT_EQ(defaults.getStringForKey("uidcache", "none"), "none");
    // Asking with a default does not store it: the -4 given above leaves the key missing.
    EXPECT_FALSE(defaults.hasKey("count"));
}

TEST_F(UserDefaultTest, ValuesSurviveARestart)
{
    {
        UserDefault& defaults = UserDefault::getInstance();
        defaults.setBoolForKey("isVisiting", true);
        defaults.setBoolForKey("OPTIMize", false);
        defaults.setIntegerForKey("language", -17);
        defaults.setStringForKey("friendsNames", R"({"a":"Zoë & <Ana>"})");
        defaults.setStringForKey("blank", "  ");
        // 0.1 has no exact binary form, so the file must hold enough digits for it to come back
        // within the few units in the last place that EXPECT_DOUBLE_EQ allows.
        defaults.setDoubleForKey("ratio", 0.1);
        EXPECT_TRUE(defaults.flush());
    }
    ASSERT_TRUE(std::filesystem::exists(file()));
    UserDefault::purgeSharedUserDefault(); // a new run reads the file
    UserDefault& again = UserDefault::getInstance();
    EXPECT_TRUE(again.getBoolForKey("isVisiting"));
    // The default is the opposite of the stored value, so a lost key would give true and fail the
    // check.
    EXPECT_FALSE(again.getBoolForKey("OPTIMize", true));
    EXPECT_EQ(again.getIntegerForKey("language"), -17);
    EXPECT_EQ(again.getStringForKey("friendsNames"), R"({"a":"Zoë & <Ana>"})");
    EXPECT_EQ(again.getStringForKey("blank"), "  ");
    EXPECT_DOUBLE_EQ(again.getDoubleForKey("ratio"), 0.1);
    EXPECT_TRUE(again.hasKey("OPTIMize"));
}

// No flush is called here; the purge alone has to write the pending value.
TEST_F(UserDefaultTest, UnflushedValuesAreWrittenWhenTheStoreGoes)
{
    UserDefault::getInstance().setStringForKey("tmpuidtovisit", "42");
    UserDefault::purgeSharedUserDefault();
    EXPECT_EQ(UserDefault::getInstance().getStringForKey("tmpuidtovisit"), "42");
}

TEST_F(UserDefaultTest, FlushReplacesTheFileWholeAndLeavesNoTemporary)
{
    UserDefault& defaults = UserDefault::getInstance();
    defaults.setStringForKey("k", "first");
    ASSERT_TRUE(defaults.flush());
    std::string before = TempDir::read(file());
    defaults.setStringForKey("k", "second");
    ASSERT_TRUE(defaults.flush());
    std::string after = TempDir::read(file());
    EXPECT_NE(before, after);
    EXPECT_NE(after.find("second"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

// New contents go to the ".tmp" name first, so a failure there leaves the real file byte for byte
// as it was. The value "lost" stays in memory and reaches the file with the next flush that works.
TEST_F(UserDefaultTest, FailedFlushKeepsTheOldFile)
{
    UserDefault& defaults = UserDefault::getInstance();
    defaults.setStringForKey("k", "kept");
    ASSERT_TRUE(defaults.flush());
    std::string before = TempDir::read(file());
    // A directory where the temporary file should go makes the write fail.
    std::filesystem::create_directory(file() + ".tmp");
    defaults.setStringForKey("k", "lost");
    EXPECT_FALSE(defaults.flush());
    EXPECT_EQ(TempDir::read(file()), before);
    std::filesystem::remove(file() + ".tmp");
    EXPECT_TRUE(defaults.flush()); // still dirty: written once possible
    EXPECT_NE(TempDir::read(file()).find("lost"), std::string::npos);
}

TEST_F(UserDefaultTest, CorruptFileGivesAnEmptyStoreAndIsSetAside)
{
    // The entry for "a" is complete up to its cut closing tag, yet nothing of it may be kept. The
    // damaged file moves to a ".corrupt" name, which leaves the normal name free for the next
    // flush.
    dir.write(UserDefault::FILE_NAME, "<userDefaults><entry key=\"a\">1</entr");
    UserDefault& defaults = UserDefault::getInstance();
    EXPECT_FALSE(defaults.hasKey("a"));
    EXPECT_TRUE(std::filesystem::exists(file() + ".corrupt"));
    defaults.setIntegerForKey("a", 2);
    EXPECT_TRUE(defaults.flush());
    UserDefault::purgeSharedUserDefault();
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("a"), 2);
}

class UserDefaultAwkwardText : public UserDefaultTest, public ::testing::WithParamInterface<std::string> {};

// Tries each text both as a value and as a key. A case equal to "value" would not work, since the
// second set would overwrite the first.
TEST_P(UserDefaultAwkwardText, SurvivesARestartUnchanged)
{
    UserDefault::getInstance().setStringForKey("value", GetParam());
    UserDefault::getInstance().setStringForKey(GetParam(), "as a key");
    ASSERT_TRUE(UserDefault::getInstance().flush());
    UserDefault::purgeSharedUserDefault();
    EXPECT_EQ(UserDefault::getInstance().getStringForKey("value"), GetParam());
    EXPECT_EQ(UserDefault::getInstance().getStringForKey(GetParam()), "as a key");
}

// The cases aim at what XML text handles badly: outer spaces, line ends, markup, control
// characters, bytes that are not UTF-8. The last one needs an explicit length to get past its
// inner NUL; 11 counts 3 letters, the NUL, 6 letters and the literal's own terminator. Tests are
// named by index because these texts cannot serve as test names.
INSTANTIATE_TEST_SUITE_P(Cases, UserDefaultAwkwardText,
                         ::testing::Values("", " leading and trailing ", "line\nbreak\r\nand tab\t", "<&>\"'",
                                           "]]>", "\x01\x1f control", "caf\xc3\xa9", "\xff\xfe broken",
                                           std::string("nul\0inside", 11)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return std::to_string(info.index); });

// Reset clears both the values in memory and the file on disk. The final removeKey has no
// expectation: removing a missing key just has to return normally.
TEST_F(UserDefaultTest, ResetForgetsEverything)
{
    UserDefault& defaults = UserDefault::getInstance();
    defaults.setBoolForKey("b", true);
    defaults.flush();
    defaults.reset();
    EXPECT_FALSE(defaults.getBoolForKey("b"));
    EXPECT_FALSE(std::filesystem::exists(file()));
    defaults.removeKey("nothing");
}

} // namespace
