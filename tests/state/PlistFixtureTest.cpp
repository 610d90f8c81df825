// Our reader against property lists written by Python's plistlib, and our
// writer's output read back by plistlib.

#include "PlistTestSupport.h"

#include <cstdio>
#include <filesystem>

using namespace plisttest;

namespace {

// Each parameter is a fixture's file name with its extension; the expected result comes from the
// JSON file with the same stem, which holds either a tree or the error that reading must raise.
class PlistFixtureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PlistFixtureTest, ReadsExactlyTheTreePlistlibWrote)
{
    const std::string name = GetParam();
    const std::string bytes = readFile(fixturePath(name));
    // Only the last extension is swapped, so "common_bin.bin" is checked against
    // "common_bin.json".
    const Expected expected = readExpected(fixturePath(name.substr(0, name.rfind('.')) + ".json"));
    if (!expected.isError) {
        EXPECT_TRUE(sameTree(readText(bytes), expected.tree));
        return;
    }
    // This error is matched by type: boost::bad_any_cast does not derive from std::runtime_error,
    // so the handler below would let it through.
    if (expected.error == "bad_any_cast") {
        EXPECT_THROW(readText(bytes), boost::bad_any_cast);
        return;
    }
    try {
        readText(bytes);
        // FAIL() records the failure and returns from the test without throwing, so the handler
        // below never sees it.
        FAIL() << "read without error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), expected.error.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Plistlib, PlistFixtureTest,
                         ::testing::Values("common_xml.xml", "common_bin.bin", "unicode_xml.xml", "unicode_bin.bin",
                                           "empty_xml.xml", "empty_bin.bin", "int_ff_bin.bin", "float32_bin.bin",
                                           "date_zero_bin.bin", "int_16bytes_bin.bin", "uid_bin.bin",
                                           "array_root_xml.xml", "array_root_bin.bin"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "common_xml.xml" becomes "common_xml_xml".
                             std::string n = info.param;
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return n;
                         });

class PlistWrittenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PlistWrittenTest, PlistlibReadsOurOutputAsTheSameTree)
{
    const std::string json = fixturePath(GetParam());
    const Expected expected = readExpected(json);
    // The expected tree is used without looking at isError, so list only fixtures whose JSON holds
    // a tree.
    const std::string written = writeText(expected.tree);
    // Our own reader gives the tree back too.
    EXPECT_TRUE(sameTree(readText(written), expected.tree));

    // The process id and the parameter keep tests running side by side from overwriting each
    // other's file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("gf_written_" + std::to_string(::getpid()) + "_" + GetParam() + ".plist");
    writeFile(path.string(), written);
    const std::string command = std::string(GF_PYTHON) + " " + GF_FIXTURES_DIR + "/plist/check_written.py " +
                                path.string() + " " + json;
    // A non-fatal check, so the temporary file is still removed when plistlib disagrees.
    EXPECT_EQ(std::system(command.c_str()), 0) << written;
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Plistlib, PlistWrittenTest,
                         ::testing::Values("common_xml.json", "unicode_xml.json", "empty_xml.json",
                                           "float32_bin.json", "int_ff_bin.json"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
