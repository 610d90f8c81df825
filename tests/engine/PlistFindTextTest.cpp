// The search for long lists' closing lines finds what memmem finds: the
// first place of the needle, or none, wherever it stands against the
// blocks the text is tested in.

#include "engine/plist/Scalars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using engine::plist::findText;

// The reference answer. Both sizes are passed, so neither text needs a terminator.
const char* byMemmem(const std::string& text, const std::string& needle)
{
    return static_cast<const char*>(::memmem(text.data(), text.size(), needle.data(), needle.size()));
}

// Where findText finds it, as an offset (-1 for nowhere).
long found(const std::string& text, const std::string& needle, std::size_t probe)
{
    // The text goes in as a begin and end pointer, the needle as a pointer and length. The probe
    // is a position within the needle, and it may change how the search runs but not what it
    // finds.
    const char* at = findText(text.data(), text.data() + text.size(), needle.data(), needle.size(), probe);
    return at ? at - text.data() : -1;
}

// Uses the same -1 for nowhere as found(), so the two can be compared directly.
long expected(const std::string& text, const std::string& needle)
{
    const char* at = byMemmem(text, needle);
    return at ? at - text.data() : -1;
}

TEST(PlistFindTextTest, FindsTheFirstPlaceWhereverItStands)
{
    // Eleven characters long; the probe of 4 used below falls on its slash.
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
    // Expected offsets come from memmem rather than from the table, so a new case needs only a
    // label and a text.
    for (const Case& c : cases) {
        EXPECT_EQ(found(c.text, closing, 4), expected(c.text, closing)) << c.what;
    }
}

// The seed is fixed, so a failing round comes up again with the same text, needle and probe.
TEST(PlistFindTextTest, AgreesWithMemmemOnTextOfFewLetters)
{
    // Few letters make every kind of near miss and overlap common.
    std::mt19937 random(20261227);
    // Six letters and a terminator; the remainder by 6 never picks the terminator.
    const char letters[] = "\n\t</a>";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 90, ' ');
        for (char& c : text) {
            c = letters[random() % 6];
        }
        // At least two letters long, since the probe below is drawn from 1 to the size less one
        // and a one-letter needle would make that a remainder by zero.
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
    // The first three letters miss the needle only in their last one, so the answer is 3. The
    // probes tried are the first position, one just past the end and one far past it.
    const std::string text = "abcabd";
    for (std::size_t probe : {std::size_t{0}, std::size_t{3}, std::size_t{9}}) {
        EXPECT_EQ(found(text, "abd", probe), 3) << probe;
    }
    // A needle of one letter has no position from 1 on to probe.
    EXPECT_EQ(found(text, "d", 0), 5);
}

} // namespace
