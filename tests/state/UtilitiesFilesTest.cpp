/*
 * Checks the Utilities helpers whose effects outlast a call: marker and data files in the writable
 * directory, the app-information file in the resource root, JSON caches in the user defaults, and
 * messages to the platform. The fixture puts a scripted host in place of the desktop host, so
 * outgoing messages are recorded and can be inspected. Tests usually write through one helper and
 * then read back through another, or look at the file or recorded message directly.
 */
#include "state/Utilities.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"

#include "UtilitiesTestSupport.h"

#include <filesystem>

namespace {

class FilesTest : public UtilitiesTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it sets up the desktop host; in the other order it
        // would replace the scripted one.
        UtilitiesTest::SetUp();
        platform::Host::setCurrent(&scripted_);
    }

    // A resource root holding only the given app-information file.
    void useAppInfo(const std::string& body)
    {
        // Later calls overwrite the same file, so a test can go through several variants; a key
        // left out of body is absent from the new file.
        resources_.write("AppInfo.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
                                              "</dict></plist>");
        engine::FileUtils::getInstance().setResourceRoot(resources_.path());
    }

    platform::ScriptedHost scripted_;
    TempDir resources_;
};

TEST_F(FilesTest, FirstRunMarkerMeansACityExists)
{
    // The flag is the existence of an empty file, so false is what a fresh install reports and
    // true means the marker has been written.
    EXPECT_FALSE(Utilities::isFirstRun()) << "fresh install";
    Utilities::setFirstRun(true);
    EXPECT_TRUE(Utilities::isFirstRun());
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "FirstRun"));
    EXPECT_EQ(std::filesystem::file_size(dir_.path() + "FirstRun"), 0u);
    Utilities::setFirstRun(false);
    EXPECT_FALSE(Utilities::isFirstRun());
    Utilities::setFirstRun(false); // deleting a missing marker is harmless
}

TEST_F(FilesTest, WholeFilesInBinary)
{
    EXPECT_EQ(Utilities::writablePath(), dir_.path());
    const std::string path = dir_.path() + "blob";
    // The NUL catches code that treats the data as a C string, and the CR LF pair catches
    // text-mode translation. The cast is needed because 0xFF does not fit a signed char inside
    // braces.
    const std::vector<char> bytes = {'a', '\0', '\r', '\n', static_cast<char>(0xFF)};
    EXPECT_TRUE(Utilities::writeFile(bytes, path));
    EXPECT_EQ(Utilities::readFile(path), bytes);
    EXPECT_TRUE(Utilities::writeFile({'z'}, path));
    EXPECT_EQ(Utilities::readFile(path), std::vector<char>{'z'}) << "truncated";
    // A missing file and an empty one both read as an empty vector, so callers cannot tell them
    // apart from the result.
    EXPECT_TRUE(Utilities::readFile(dir_.path() + "missing").empty());
    EXPECT_FALSE(Utilities::writeFile(bytes, dir_.path() + "no/such/dir/file"));

    // The path still holds "z" here, so createFile has to empty an existing file as well as make a
    // new one.
    EXPECT_TRUE(Utilities::createFile(path));
    EXPECT_TRUE(Utilities::readFile(path).empty());
    // Zero means deleted; the second call finds nothing to remove and reports a non-zero result.
    EXPECT_EQ(Utilities::deleteFile(path), 0);
    EXPECT_NE(Utilities::deleteFile(path), 0);
}

TEST_F(FilesTest, AppInformationOfTheShippedFile)
{
    EXPECT_FALSE(Utilities::getVersion().empty());
    EXPECT_FALSE(Utilities::isTavoroBuild());
}

TEST_F(FilesTest, PartnerBuildOnlyForExactlyOne)
{
    useAppInfo("<key>version</key><string>2.0</string><key>isTavoroBuild</key><string>1</string>");
    EXPECT_TRUE(Utilities::isTavoroBuild());
    EXPECT_EQ(Utilities::getVersion(), "2.0");
    // "01" would pass a numeric comparison and the integer 1 a type-blind one, yet both must fail.
    // No variant has a version key, so a "2.0" remembered from the previous file would show up
    // too.
    for (const char* other : {"<key>isTavoroBuild</key><string>yes</string>", "<key>isTavoroBuild</key><string>01</string>",
                              "<key>isTavoroBuild</key><integer>1</integer>", ""}) {
        useAppInfo(other);
        EXPECT_FALSE(Utilities::isTavoroBuild()) << other;
        EXPECT_EQ(Utilities::getVersion(), "");
    }
}

TEST_F(FilesTest, PreferenceCachesRoundTrip)
{
    engine::Array* ids = engine::Array::create();
    ids->addObject(engine::String::create("100001"));
    // Accented letters and quotes have to survive JSON escaping on the way out and parsing on the
    // way back.
    ids->addObject(engine::String::create("Zoë \"quoted\""));
    Utilities::savePreferences(ids, "friendsIDs");

    // Dropping the shared instance makes the next read come from storage, not from values still in
    // memory.
    engine::UserDefault::purgeSharedUserDefault(); // as after a restart
    engine::Array* back = Utilities::getArrayFromPreferences("friendsIDs");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), 2u);
    EXPECT_EQ(static_cast<engine::String*>(back->objectAtIndex(1))->getStdString(), "Zoë \"quoted\"");

    engine::Dictionary* names = engine::Dictionary::create();
    names->setObject(engine::String::create("Ada"), "100001");
    names->setObject(engine::Integer::create(3), "count");
    Utilities::savePreferences(names, "friendsNames");
    engine::Dictionary* again = Utilities::getDictFromPreferences("friendsNames");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Utilities::getValueSafely(again, "100001"), "Ada");
    EXPECT_EQ(Utilities::getIntSafely(again, "count"), 3);

    EXPECT_EQ(Utilities::getArrayFromPreferences("transactionsArray"), nullptr) << "never written";
    EXPECT_EQ(Utilities::getDictFromPreferences("transactionsArray"), nullptr);
    EXPECT_EQ(Utilities::getArrayFromPreferences("friendsNames"), nullptr) << "a dictionary is not an array";
}

TEST_F(FilesTest, DamagedCachesReadAsMissing)
{
    engine::UserDefault::getInstance().setStringForKey("friendsIDs", "{not json");
    EXPECT_EQ(Utilities::getArrayFromPreferences("friendsIDs"), nullptr);
    engine::UserDefault::getInstance().setStringForKey("friendsIDs", "[1,2]");
    // The text is valid JSON this time, but its top level is an array, so the dictionary reader
    // refuses it.
    EXPECT_EQ(Utilities::getDictFromPreferences("friendsIDs"), nullptr);
    EXPECT_EQ(Utilities::dictFromJson(""), nullptr);
    EXPECT_NE(Utilities::dictFromJson("{}"), nullptr);
}

TEST_F(FilesTest, ReducedAnimationsSwitch)
{
    EXPECT_TRUE(Utilities::isHighPerformingDevice());
    // The stored switch is the inverse of the answer: unset counts as a fast device, true as a
    // slow one.
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", true);
    EXPECT_FALSE(Utilities::isHighPerformingDevice());
}

TEST_F(FilesTest, LeavingAndLinkingOutGoThroughThePlatform)
{
    Utilities::shutdown();
    Utilities::openURL("http://example.invalid/a?b=c&d=é");
    ASSERT_EQ(scripted_.messages().size(), 2u);
    EXPECT_EQ(scripted_.messages()[0].envelope, R"({"calling_method_name":"finish"})");
    // Parameters are parsed before comparing, so the check does not depend on how the JSON writer
    // escapes "&" or "é".
    engine::Dictionary* params = engine::Json::toDictionary(scripted_.messages()[1].paramsJson);
    EXPECT_EQ(scripted_.messages()[1].name, "openURL");
    EXPECT_EQ(Utilities::getValueSafely(params, "url"), "http://example.invalid/a?b=c&d=é");
}

} // namespace
