// Our reader against Python's plistlib, an implementation independent of
// ours: the documents plistlib writes, and some made by hand, must read as
// plistlib reads them, through both XML paths, on one thread and on several.

#include "PlistTestSupport.h"

#include "engine/base/Parallel.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace plisttest;

namespace {

namespace fs = std::filesystem;

class PlistDifferentialTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory = fs::temp_directory_path() / ("gf_plistlib_" + std::to_string(::getpid()));
        fs::remove_all(directory);
        const std::string command = std::string(GF_PYTHON) + " " + GF_FIXTURES_DIR + "/plist/differential.py " +
                                    directory.string() + " 7";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite()
    {
        engine::parallel::setMaxParts(8);
        fs::remove_all(directory);
    }

    static std::vector<fs::path> documents()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(directory)) {
            if (entry.path().extension() != ".json") {
                found.push_back(entry.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    static inline fs::path directory;
};

std::string readAs(const std::string& bytes, void (*read)(const char*, long long, boost::any&), boost::any& tree)
{
    try {
        read(bytes.data(), static_cast<long long>(bytes.size()), tree);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST_F(PlistDifferentialTest, ReadsWhatPlistlibWroteAsPlistlibReadsIt)
{
    const auto paths = documents();
    // Random trees in both forms, the shapes of the mends, long arrays and
    // the values the tree cannot hold.
    ASSERT_GT(paths.size(), 320u);
    for (const auto& path : paths) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = readFile(path.string());
        const Expected expected = readExpected(fs::path(path).replace_extension(".json").string());
        for (std::size_t threads : {1u, 8u}) {
            engine::parallel::setMaxParts(threads);
            for (auto read : {Plist::readPlistValue, Plist::readPlistValueThroughDocument}) {
                boost::any tree;
                const std::string error = readAs(bytes, read, tree);
                if (expected.isError) {
                    EXPECT_EQ(error, expected.error) << threads << " threads";
                } else {
                    ASSERT_EQ(error, "") << threads << " threads";
                    EXPECT_TRUE(sameTree(tree, expected.tree)) << threads << " threads";
                }
            }
        }
    }
}

} // namespace
