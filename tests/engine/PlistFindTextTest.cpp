// The search for long lists' closing lines finds what memmem finds: the
// first place of the needle, or none, wherever it stands against the
// blocks the text is tested in.

#include "engine/plist/Scalars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::plist::findText;

const char* byMemmem(const std::string& text, const std::string& needle)
{
    return static_cast<const char*>(::memmem(text.data(), text.size(), needle.data(), needle.size()));
}

// Where findText finds it, as an offset (-1 for nowhere).
long found(const std::string& text, const std::string& needle, std::size_t probe)
{
    const char* at = findText(text.data(), text.data() + text.size(), needle.data(), needle.size(), probe);
    return at ? at - text.data() : -1;
}

long expected(const std::string& text, const std::string& needle)
{
    const char* at = byMemmem(text, needle);
    return at ? at - text.data() : -1;
}

TEST(PlistFindTextTest, FindsTheFirstPlaceWhereverItStands)
{
    const std::string closing = "\n\t\t</array>";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"alone", closing},
        {"at the start of a long text", closing + std::string(100, 'x')},
        {"at the very end", std::string(37, '\t') + closing},
        {"across a block's edge", std::string(10, 'y') + closing + std::string(20, 'y')},
        {"the first of two", std::string(15, 'z') + closing + "\n\t\t</arrax>" + closing},
        {"after near misses", "\n\t\t</arra>\n\t\t\t</array>\n\t</array>" + std::string(3, ' ') + closing},
        {"nowhere", std::string(64, '\n') + "\t\t</array>"},
        {"shorter than the needle", "\n\t\t</arr"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(c.text, closing, 4), expected(c.text, closing)) << c.what;
    }
}

TEST(PlistFindTextTest, AgreesWithMemmemOnTextOfFewLetters)
{
    // Few letters make every kind of near miss and overlap common.
    std::mt19937 random(20261227);
    const char letters[] = "\n\t</a>";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 90, ' ');
        for (char& c : text) {
            c = letters[random() % 6];
        }
        std::string needle(2 + random() % 5, ' ');
        for (char& c : needle) {
            c = letters[random() % 6];
        }
        const std::size_t probe = 1 + random() % (needle.size() - 1);
        ASSERT_EQ(found(text, needle, probe), expected(text, needle))
            << "round " << round << " probe " << probe;
    }
}

TEST(PlistFindTextTest, AProbeOutsideTheNeedleFallsBackToAPlainSearch)
{
    const std::string text = "abcabd";
    for (std::size_t probe : {std::size_t{0}, std::size_t{3}, std::size_t{9}}) {
        EXPECT_EQ(found(text, "abd", probe), 3) << probe;
    }
    EXPECT_EQ(found(text, "d", 0), 5);
}

// The search over several threads finds the same first place in a text of
// megabytes: near the start, across every cut between two threads' stretches
// (wherever the cuts fall, a needle placed a few bytes either side of each
// of many offsets), the first of two in different stretches, at the very
// end, and nowhere.
TEST(PlistFindTextTest, TheSearchInPartsFindsTheSameFirstPlace)
{
    const std::string closing = "\n\t\t</array>";
    std::string base(6 * 1024 * 1024 + 333, '\t');
    for (std::size_t i = 0; i < base.size(); i += 61) {
        base[i] = '\n';
    }
    const auto inParts = [&](const std::string& text) {
        const char* at = engine::plist::findTextInParts(text.data(), text.data() + text.size(), closing.data(),
                                                         closing.size(), 4);
        return at ? at - text.data() : -1L;
    };
    EXPECT_EQ(inParts(base), -1L);
    std::vector<std::size_t> places{0, 5, base.size() - closing.size()};
    for (std::size_t eighth = 1; eighth < 16; ++eighth) {
        const std::size_t cut = base.size() * eighth / 16;
        for (std::size_t back = 1; back <= closing.size() + 1; back += 3) {
            places.push_back(cut - back);
        }
        places.push_back(cut);
    }
    for (std::size_t place : places) {
        std::string text = base;
        text.replace(place, closing.size(), closing);
        EXPECT_EQ(inParts(text), expected(text, closing)) << "at " << place;
    }
    std::string two = base;
    two.replace(base.size() - 100, closing.size(), closing);
    two.replace(base.size() / 3, closing.size(), closing);
    EXPECT_EQ(inParts(two), static_cast<long>(base.size() / 3));
}

} // namespace
