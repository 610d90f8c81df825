// The golden replay: a stored city, saved with a splice, a building site,
// work cycles and the next arrival under way (tests/fixtures/golden/
// city.plist), is opened in the real app, headless, at a fixed clock and
// seed, and played for fifty virtual minutes by replay.txt; the save the
// quit writes must be expected.plist, key by key. A failure lists the keys
// that differ, by their path in the save.
//
// Regenerate expected.plist (tools/golden_city.py expected) only when a
// change is meant to change what the city does in those minutes: a rule, a
// table, a saved field. A change that only moves code about (a refactoring,
// a new screen, a faster save) must leave it as it is; a failing replay
// after such a change is the fault it is here to catch. The new file's diff
// is the change in play, to read before committing it.

#include "AppOptions.h"
#include "DesktopApp.h"

#include "engine/TempDir.h"
#include "made_city/MadeCity.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/UserDefault.h"
#include "state/EncryptXOR.h"
#include "state/Plist.h"
#include "state/PlistDate.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

const std::string kGolden = std::string(GF_FIXTURES_DIR) + "/golden/";

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A leaf as the diff shows it.
std::string leafText(const boost::any& value)
{
    std::ostringstream out;
    if (value.type() == typeid(std::string)) {
        out << '"' << boost::any_cast<const std::string&>(value) << '"';
    } else if (value.type() == typeid(long long)) {
        out << boost::any_cast<long long>(value);
    } else if (value.type() == typeid(double)) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", boost::any_cast<double>(value));
        out << text;
    } else if (value.type() == typeid(bool)) {
        out << (boost::any_cast<bool>(value) ? "true" : "false");
    } else if (value.type() == typeid(PlistDate)) {
        out << boost::any_cast<const PlistDate&>(value).timeAsXMLConvention();
    } else if (value.type() == typeid(std::vector<char>)) {
        out << "<data of " << boost::any_cast<const std::vector<char>&>(value).size() << " bytes>";
    } else if (value.type() == typeid(PlistDictionary)) {
        out << "<dictionary of " << boost::any_cast<const PlistDictionary&>(value).size() << " keys>";
    } else if (value.type() == typeid(PlistArray)) {
        out << "<array of " << boost::any_cast<const PlistArray&>(value).size() << " items>";
    } else {
        out << "<" << value.type().name() << ">";
    }
    return out.str();
}

bool sameLeaf(const boost::any& a, const boost::any& b)
{
    if (a.type() != b.type()) {
        return false;
    }
    if (a.type() == typeid(std::vector<char>)) {
        return boost::any_cast<const std::vector<char>&>(a) == boost::any_cast<const std::vector<char>&>(b);
    }
    // Reals are compared exactly too: the replay is the same arithmetic.
    return leafText(a) == leafText(b);
}

// Every key path where `got` is not `want`: "allHuman/12/name: "Ada" in the
// expected save, "Bram" in this one".
void diff(const boost::any& want, const boost::any& got, const std::string& path, std::vector<std::string>& out)
{
    const auto* wantDict = boost::any_cast<PlistDictionary>(&want);
    const auto* gotDict = boost::any_cast<PlistDictionary>(&got);
    if (wantDict && gotDict) {
        for (const auto& [key, value] : *wantDict) {
            const auto it = gotDict->find(key);
            if (it == gotDict->end()) {
                out.push_back(path + key + ": " + leafText(value) + " in the expected save, missing in this one");
            } else {
                diff(value, it->second, path + key + "/", out);
            }
        }
        for (const auto& [key, value] : *gotDict) {
            if (!wantDict->count(key)) {
                out.push_back(path + key + ": missing in the expected save, " + leafText(value) + " in this one");
            }
        }
        return;
    }
    const auto* wantArray = boost::any_cast<PlistArray>(&want);
    const auto* gotArray = boost::any_cast<PlistArray>(&got);
    if (wantArray && gotArray) {
        const std::size_t common = std::min(wantArray->size(), gotArray->size());
        for (std::size_t i = 0; i < common; ++i) {
            diff((*wantArray)[i], (*gotArray)[i], path + std::to_string(i) + "/", out);
        }
        if (wantArray->size() != gotArray->size()) {
            out.push_back(path + ": " + std::to_string(wantArray->size()) + " items in the expected save, " +
                          std::to_string(gotArray->size()) + " in this one");
        }
        return;
    }
    if (!sameLeaf(want, got)) {
        std::string key = path.empty() ? path : path.substr(0, path.size() - 1);
        out.push_back(key + ": " + leafText(want) + " in the expected save, " + leafText(got) + " in this one");
    }
}

class GoldenReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override
    {
        SharedData::forceKill();
        engine::UserDefault::purgeSharedUserDefault();
        engine::AutoreleasePool::current().drain();
    }

    std::string data() const { return dir.path() + "data/"; }

    // This computer's folder as a player's who took the terms, picked
    // English and saved the stored city.
    void putCityOnDisk()
    {
        madecity::beginCity(GF_RESOURCES_DIR, dir.path() + "data");
        std::string text = readText(kGolden + "city.plist");
        ASSERT_FALSE(text.empty()) << "no " << kGolden << "city.plist";
        std::vector<char> bytes(text.begin(), text.end());
        EncryptXOR::scrambleInPlace(bytes, SharedData::encryptionKey);
        std::ofstream(data() + "SharedData.plist", std::ios::binary).write(bytes.data(),
                                                                         static_cast<std::streamsize>(bytes.size()));
        Utilities::setFirstRun(true);
        ASSERT_TRUE(Utilities::createFile(data() + "termsAccepted"));
        engine::UserDefault::purgeSharedUserDefault();
    }

    int replay()
    {
        app::AppOptions o;
        o.headless = true;
        o.resourcesDir = GF_RESOURCES_DIR;
        o.dataDir = data();
        o.scriptFile = kGolden + "replay.txt";
        o.windowWidth = 320;
        o.windowHeight = 480;
        // A minute after make_city.txt saved the city, which it began at
        // 1773489600 with seed 7.
        o.clockEpoch = 1'773'489'660.0;
        o.seed = 7;
        o.tutorialDone = true; // not about the first-run tutorial
        return app::runDesktopApp(o, "glimmerfolk");
    }

    TempDir dir;
};

TEST_F(GoldenReplayTest, FiftyMinutesOfTheStoredCityGiveTheExpectedSave)
{
    putCityOnDisk();
    ASSERT_EQ(replay(), 0);
    const std::string saved = data() + "SharedData.plist";

    if (std::getenv("GF_REGENERATE_GOLDEN")) {
        // The save's own text, unscrambled (the scrambler is its own inverse).
        const std::string scrambled = readText(saved);
        std::vector<char> text(scrambled.begin(), scrambled.end());
        EncryptXOR::scrambleInPlace(text, SharedData::encryptionKey);
        std::ofstream(kGolden + "expected.plist", std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        GTEST_SKIP() << "wrote " << kGolden << "expected.plist";
    }

    const PlistDictionary got = SharedData::decryptToMap(saved.c_str());
    const std::string expectedText = readText(kGolden + "expected.plist");
    ASSERT_FALSE(expectedText.empty()) << "no " << kGolden << "expected.plist (tools/golden_city.py expected)";
    PlistDictionary want;
    Plist::readPlist(expectedText.data(), static_cast<long long>(expectedText.size()), want);

    std::vector<std::string> differences;
    diff(boost::any(want), boost::any(got), "", differences);
    std::string listed;
    const std::size_t shown = std::min<std::size_t>(differences.size(), 60);
    for (std::size_t i = 0; i < shown; ++i) {
        listed += "  " + differences[i] + "\n";
    }
    if (shown < differences.size()) {
        listed += "  ... and " + std::to_string(differences.size() - shown) + " more\n";
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " keys differ from tests/fixtures/golden/expected.plist:\n"
                                     << listed;
}

} // namespace
