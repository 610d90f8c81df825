/*
 * Pins down the text helpers: splitting and joining, replacing, prefix tests, truncation, filling
 * of translated formats, number reading and case conversion. Most are pure functions checked
 * through tables of cases, where a small struct holds the input beside the expected result. Case
 * conversion goes through the platform host, so those tests use the UtilitiesTest fixture, and one
 * swaps in a scripted host to control the answer. The choice of case in toUpperCopy also depends
 * on the shared catalogue name, which the fixture clears before and after a test.
 */
#include "state/Utilities.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

#include "UtilitiesTestSupport.h"

#include <climits>

namespace {

using Pieces = std::vector<std::string>;

// The two expectations differ when the text is empty or ends in a separator: splitting at a text
// keeps the empty last piece, splitting at a character drops it.
struct SplitCase {
    std::string text;
    Pieces byText;  // split at the text ","
    Pieces byChar;  // split at the character ','
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, BothFormsKeepTheirOwnEndRule)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(Utilities::split(c.text, std::string(",")), c.byText);
    EXPECT_EQ(Utilities::split(c.text, ','), c.byChar);
    // Starting with an element already in the vector shows whether the out form clears its target.
    Pieces out{"kept"};
    Utilities::split(c.text, ',', out);
    Pieces expected{"kept"};
    expected.insert(expected.end(), c.byChar.begin(), c.byChar.end());
    EXPECT_EQ(out, expected) << "the out form appends";
}

// For "," the text form yields two empty pieces, before and after the separator, while the
// character form yields just the one before it. For "" the text form still gives one empty piece
// and the character form none.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTest,
                         ::testing::Values(SplitCase{"a,,b", {"a", "", "b"}, {"a", "", "b"}},
                                           SplitCase{"a,b,", {"a", "b", ""}, {"a", "b"}},
                                           SplitCase{"", {""}, {}},
                                           SplitCase{",a", {"", "a"}, {"", "a"}},
                                           SplitCase{"abc", {"abc"}, {"abc"}},
                                           SplitCase{",", {"", ""}, {""}}));

TEST(UtilitiesTextTest, SplitAtLongerSeparatorAndJoin)
{
    EXPECT_EQ(Utilities::split("1--2--", std::string("--")), (Pieces{"1", "2", ""}));
    // An empty separator splits nowhere and returns the text as a single piece; a plain search for
    // it would match at every position without advancing.
    EXPECT_EQ(Utilities::split("abc", std::string()), (Pieces{"abc"}));
    // Empty pieces are joined like others, so the two separators end up side by side.
    EXPECT_EQ(Utilities::join({"a", "", "b"}, ", "), "a, , b");
    EXPECT_EQ(Utilities::join({}, ","), "");
    EXPECT_EQ(Utilities::join({"solo"}, ","), "solo");
}

TEST(UtilitiesTextTest, ReplaceContinuesAfterTheInsertedText)
{
    std::string text = "aaa";
    // Each of the three letters doubles, giving six. A search that resumed at the start of the
    // inserted text would find "a" again forever.
    Utilities::replace(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa") << "no endless growth";
    text = "x--y--z";
    Utilities::replace(text, "--", "-");
    EXPECT_EQ(text, "x-y-z");
    text = "same";
    // An empty pattern matches everywhere, so it is taken as nothing to replace.
    Utilities::replace(text, "", "boom");
    EXPECT_EQ(text, "same");
}

struct PrefixCase {
    std::string a;
    std::string b;
    bool expected;
};

class HasPrefixTest : public ::testing::TestWithParam<PrefixCase> {};

// The comparison stops at the end of the shorter string, so the argument order does not matter:
// "ab" against "abc" is true just as the reverse is. An empty string therefore matches anything,
// and a caller that needs a strict prefix has to check the lengths as well.
TEST_P(HasPrefixTest, ComparesUpToTheShorterEnd)
{
    EXPECT_EQ(Utilities::hasPrefix(GetParam().a, GetParam().b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HasPrefixTest,
                         ::testing::Values(PrefixCase{"abc", "ab", true}, PrefixCase{"ab", "abc", true},
                                           PrefixCase{"abc", "abd", false}, PrefixCase{"", "abc", true},
                                           PrefixCase{"b", "abc", false}));

TEST(UtilitiesTextTest, ByteAndCharacterTruncation)
{
    // The limit applies to the text that is kept and the suffix comes on top, so a limit of 3
    // gives a result of 6 bytes. A text exactly at the limit gets no suffix.
    EXPECT_EQ(Utilities::truncate("abcdef", 3, "..."), "abc...");
    EXPECT_EQ(Utilities::truncate("abc", 3, "..."), "abc");

    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC"; // a, é, € : 1, 2 and 3 bytes
    // The count is of characters, not bytes: 3 for a string of 1 + 2 + 3 = 6 bytes.
    EXPECT_EQ(Utilities::utfstrlen(mixed), 3u);
    EXPECT_EQ(Utilities::utfsubstr(mixed, 2), "a\xC3\xA9");
    // Two characters take 1 + 2 = 3 bytes, so the cut falls after the whole "é" and not inside it.
    EXPECT_EQ(Utilities::utfsubstr(mixed, 2).size(), 3u);
    EXPECT_EQ(Utilities::utfsubstr(mixed, 3), mixed);
    // Asking for more characters than there are returns the whole string.
    EXPECT_EQ(Utilities::utfsubstr(mixed, 10), mixed);
    EXPECT_EQ(Utilities::utfsubstr(mixed, 0), "");
    EXPECT_EQ(Utilities::utfTruncate(mixed, 1, ".."), "a..");
    EXPECT_EQ(Utilities::utfTruncate(mixed, 3, ".."), mixed);
    EXPECT_EQ(Utilities::utfstrlen("\xD0\xBC\xD0\xB8\xD1\x80"), 3u); // "мир"
    EXPECT_EQ(Utilities::itoa(-42), "-42");
}

struct FormatCase {
    std::string format;
    Pieces arguments;
    std::string expected;
};

class FillFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Arguments are texts already, so a number directive just marks a place. Directives are filled
// from left to right, and an unknown one, or one with no argument left, stays in the output as
// written.
TEST_P(FillFormatTest, OnlyKnownDirectivesTakeArguments)
{
    EXPECT_EQ(Utilities::fillFormat(GetParam().format, GetParam().arguments), GetParam().expected);
}

// In "100%% %d" the doubled sign becomes a single "%" and takes no argument, so 7 goes to %d. In
// the last case the inserted "%s" is not scanned again, so an argument cannot pull in further
// arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillFormatTest,
    ::testing::Values(FormatCase{"NEW JOB! %s + %s", {"COOK", "BAKER"}, "NEW JOB! COOK + BAKER"},
                      // The letters after a number are the currency's sign and stay.
                      FormatCase{"SPEND %iu TO CONTINUE?", {"25"}, "SPEND 25u TO CONTINUE?"},
                      FormatCase{"SPEND %du TO UPGRADE?", {"4"}, "SPEND 4u TO UPGRADE?"},
                      FormatCase{"SPEND %iMu TO MUTATE?", {"2"}, "SPEND 2Mu TO MUTATE?"},
                      FormatCase{"%dMu", {"3"}, "3Mu"},
                      FormatCase{"Cost: %iu", {"150"}, "Cost: 150u"},
                      FormatCase{"+%imil COINS", {"5"}, "+5mil COINS"},
                      FormatCase{"%u left", {"9"}, "9 left"},
                      FormatCase{"SPEND %iu?", {}, "SPEND %iu?"},
                      FormatCase{"100%% %d", {"7"}, "100% 7"},
                      // A catalogue with more directives than arguments reads nothing more.
                      FormatCase{"%s %s %n %x", {"one"}, "one %s %n %x"},
                      FormatCase{"trailing %", {}, "trailing %"},
                      FormatCase{"%s", {"%s"}, "%s"}));

struct IntKeyCase {
    std::string text;
    int expected;
};

class IntKeyTest : public ::testing::TestWithParam<IntKeyCase> {};

// Text that holds no number gives 0, the same as the text "0", so the result alone does not show
// whether the input was numeric.
TEST_P(IntKeyTest, ReadsAsAtoiWithoutOverflow)
{
    // The quotes in the failure message make empty text and leading blanks visible.
    EXPECT_EQ(Utilities::intKey(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, a plausible but wrong key; clamping gives
// INT_MAX instead. "0x1F" gives 0 because reading is decimal and stops at the "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, IntKeyTest,
    ::testing::Values(IntKeyCase{"42", 42}, IntKeyCase{"0", 0}, IntKeyCase{"007", 7},
                      // Sign and leading blanks, as atoi reads them.
                      IntKeyCase{"-7", -7}, IntKeyCase{"+7", 7}, IntKeyCase{" \t12", 12}, IntKeyCase{"- 5", 0},
                      // Reading stops at the first non-digit.
                      IntKeyCase{"12abc", 12}, IntKeyCase{"1.5", 1}, IntKeyCase{"0x1F", 0}, IntKeyCase{"3 4", 3},
                      // No digits at all.
                      IntKeyCase{"", 0}, IntKeyCase{"abc", 0}, IntKeyCase{"-", 0},
                      // The int range's ends, and beyond them the nearest end rather than a wrap.
                      IntKeyCase{"2147483647", INT_MAX}, IntKeyCase{"-2147483648", INT_MIN},
                      IntKeyCase{"2147483648", INT_MAX}, IntKeyCase{"4294967297", INT_MAX},
                      IntKeyCase{"-2147483649", INT_MIN}, IntKeyCase{"99999999999999999999999", INT_MAX},
                      IntKeyCase{"-99999999999999999999999", INT_MIN}));

using CaseTest = UtilitiesTest;

struct CaseCase {
    std::string text;
    std::string upper;
    std::string lower;
};

// Takes the parameter through WithParamInterface because UtilitiesTest is already a test fixture;
// TestWithParam would bring in a second ::testing::Test base.
class PlatformCaseTest : public UtilitiesTest, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(PlatformCaseTest, ConvertsAnyScript)
{
    std::string text = GetParam().text;
    // true asks for upper case. The string is changed in place, which is why the original text is
    // loaded again before the lower-case check.
    Utilities::androidCaseChange(text, true);
    EXPECT_EQ(text, GetParam().upper);
    text = GetParam().text;
    Utilities::toLower(text);
    EXPECT_EQ(text, GetParam().lower);
    EXPECT_EQ(Utilities::toLowerCopy(GetParam().upper), GetParam().lower);
}

// Accented Latin, Cyrillic and Greek letters take several bytes in UTF-8, so a conversion that
// handled single ASCII bytes would leave them unchanged.
INSTANTIATE_TEST_SUITE_P(Scripts, PlatformCaseTest,
                         ::testing::Values(CaseCase{"école", "ÉCOLE", "école"},
                                           CaseCase{"Привет, Мир", "ПРИВЕТ, МИР", "привет, мир"},
                                           CaseCase{"Ωμέγα", "ΩΜΈΓΑ", "ωμέγα"},
                                           CaseCase{"ASCII 123", "ASCII 123", "ascii 123"},
                                           CaseCase{"", "", ""}));

// Despite its name, toUpperCopy raises the text for "en.mo" alone and lowers it otherwise, also
// when no catalogue is chosen. The name in languageFileName decides this; the test loads no
// catalogue file.
TEST_F(CaseTest, ToUpperLowerCasesForEveryCatalogueButEnglish)
{
    constants::languageFileName = "en.mo";
    EXPECT_EQ(Utilities::toUpperCopy("école"), "ÉCOLE");
    constants::languageFileName = "fr.mo";
    EXPECT_EQ(Utilities::toUpperCopy("École"), "école");
    constants::languageFileName = "ru.mo";
    EXPECT_EQ(Utilities::toUpperCopy("Мир"), "мир");
    constants::languageFileName.clear();
    EXPECT_EQ(Utilities::toUpperCopy("Mixed"), "mixed");
}

TEST_F(CaseTest, ReplyWithoutStringKeepsTheText)
{
    platform::ScriptedHost scripted;
    // The answer is valid JSON but lacks the key the helper reads, so the text must stay as it was
    // and not become empty.
    scripted.setSyncAnswer("NDKReceiver::toUpperCase", R"({"other":"x"})");
    platform::Host::setCurrent(&scripted);
    std::string text = "keep me";
    Utilities::androidCaseChange(text, true);
    EXPECT_EQ(text, "keep me");
    ASSERT_EQ(scripted.syncCalls().size(), 1u);
    EXPECT_EQ(scripted.syncCalls()[0].method, "NDKReceiver::toUpperCase");
    // scripted is a local, so the fixture's host has to be current again before it goes out of
    // scope and before TearDown runs.
    platform::Host::setCurrent(&host_);
}

TEST_F(CaseTest, DictionaryOfTextsAsLines)
{
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setObject(engine::String::create("1.6.0"), "version");
    dictionary->setObject(engine::String::create("160"), "buildNumber");
    // Lines follow the order of insertion, since sorted keys would put buildNumber first, and the
    // last line also ends in a newline.
    EXPECT_EQ(Utilities::toString(dictionary), "version: 1.6.0\nbuildNumber: 160\n");
    // The cast gives the null pointer its dictionary type; a null dictionary yields empty text.
    EXPECT_EQ(Utilities::toString(static_cast<engine::Dictionary*>(nullptr)), "");
}

} // namespace
