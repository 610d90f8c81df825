/*
 * Checks the constants helpers against the directory and user defaults of the shared utilities
 * fixture: the language name, the font chosen from it, the save paths and the server address. The
 * language is cached: a test stores a setting, calls onGameInit, and only then does
 * getLanguageFileName follow it. The font reads that same cached name, while the server host is
 * seen as soon as it is stored.
 */
#include "state/Constants.h"

#include "UtilitiesTestSupport.h"

#include <sys/stat.h>

#include <filesystem>

using ConstantsTest = UtilitiesTest;

TEST_F(ConstantsTest, LanguageComesFromTheUserDefaultsAtGameInit)
{
    constants::onGameInit();
    EXPECT_EQ(constants::getLanguageFileName(), "");

    engine::UserDefault::getInstance().setStringForKey(constants::LANGUAGE_FILE_KEY, "fr.mo");
    EXPECT_EQ(constants::getLanguageFileName(), "") << "read only at game init";
    constants::onGameInit();
    EXPECT_EQ(constants::getLanguageFileName(), "fr.mo");
}

TEST_F(ConstantsTest, StoredLanguageMustBeOneOfTheCataloguesElseEnglish)
{
    struct Case {
        const char* stored;
        const char* read;
    };
    // Names must match exactly: case, extension and a trailing space all count, so "EN.MO", "fr"
    // and "ja.mo " each fall back to en.mo, as does a path to another file.
    const Case cases[] = {
        {"ja.mo", "ja.mo"},  {"pt_BR.mo", "pt_BR.mo"}, {"ru.mo", "ru.mo"}, {"", ""},
        {"xx.mo", "en.mo"},  {"EN.MO", "en.mo"},        {"fr", "en.mo"},    {"../SharedData.plist", "en.mo"},
        {"ja.mo ", "en.mo"},
    };
    for (const Case& c : cases) {
        engine::UserDefault::getInstance().setStringForKey(constants::LANGUAGE_FILE_KEY, c.stored);
        constants::onGameInit();
        EXPECT_EQ(constants::getLanguageFileName(), c.read) << '"' << c.stored << '"';
    }
}

TEST_F(ConstantsTest, PixelFontOnlyForEnglishOrBeforeAChoice)
{
    EXPECT_EQ(constants::STD_FONT(), "04b03.ttf");
    // Set directly, which skips both the stored setting and the catalogue check in onGameInit.
    constants::languageFileName = "en.mo";
    EXPECT_EQ(constants::STD_FONT(), "04b03.ttf");
    constants::languageFileName = "ja.mo";
    EXPECT_EQ(constants::STD_FONT(), "");
    constants::languageFileName = "fr.mo";
    EXPECT_EQ(constants::STD_FONT(), "");
}

TEST_F(ConstantsTest, PathsLiveInTheWritableDirectory)
{
    EXPECT_EQ(constants::writablePath(), dir_.path());
    EXPECT_EQ(constants::savePath(), dir_.path() + "SharedData.plist");
    EXPECT_EQ(constants::backupSavePath(), dir_.path() + "savebackup");
}

TEST_F(ConstantsTest, CatalogueNamesInPickerOrder)
{
    const std::vector<std::string> expected = {"en.mo", "fr.mo", "it.mo", "de.mo", "es.mo", "pt_BR.mo",
                                               "ja.mo", "ko.mo", "zh_CN.mo", "zh_TW.mo", "ru.mo"};
    // The loop below indexes LANGUAGE_FILES by the expected length, so a different length has to
    // end the test here.
    ASSERT_EQ(std::size(constants::LANGUAGE_FILES), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(constants::LANGUAGE_FILES[i], expected[i]);
    }
}

TEST_F(ConstantsTest, CreateIfDoesNotExistMakesAPrivateDirectory)
{
    const std::string path = dir_.path() + "saves";
    // Under 0077 a plain mkdir with 0750 would give 0700. The old mask is put back before any
    // assertion can leave the test, as it belongs to the whole process.
    const mode_t previous = ::umask(0077); // the mode must not depend on the umask
    EXPECT_TRUE(constants::createIfDoesNotExist(path));
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0750u);

    EXPECT_TRUE(constants::createIfDoesNotExist(path)) << "an existing path is fine";
    // One level is created at most: the parent "missing/parent" is absent, so the call fails.
    EXPECT_FALSE(constants::createIfDoesNotExist(dir_.path() + "missing/parent/child"));
    EXPECT_FALSE(constants::createIfDoesNotExist(""));
}

TEST_F(ConstantsTest, GameServerHostIsASettingWithADefault)
{
    EXPECT_EQ(constants::gameServerHost(), constants::DEFAULT_GAME_SERVER_HOST);
    engine::UserDefault::getInstance().setStringForKey(constants::GAME_SERVER_HOST_KEY, "127.0.0.1:4711");
    // The host may carry a port, and the path is appended unchanged.
    EXPECT_EQ(constants::gameServerUrl("/ZenaraAndroidLive/index.php"), "http://127.0.0.1:4711/ZenaraAndroidLive/index.php");
}
