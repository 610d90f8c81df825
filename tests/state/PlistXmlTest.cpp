// The XML form: exact text written, what is read, and every error text.

#include "PlistTestSupport.h"

#include <pugixml.hpp>

#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/base/Parallel.h"

using namespace plisttest;

namespace {

// Ends with the opening plist tag, so wrapped() only has to add the body and the closing tag. The
// plist tag itself has no indentation; the writer puts the root value one tab in.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

std::string wrapped(const std::string& body)
{
    return kHead + body + "</plist>\n";
}

// Gives the same text as wrapped(). The tests use this one for input to the reader and wrapped()
// for text expected from the writer.
std::string plistText(const std::string& root)
{
    return wrapped(root);
}

class PlistXmlTest : public ::testing::Test {};

TEST_F(PlistXmlTest, WritesEveryKindExactly)
{
    PlistDictionary inner;
    PlistDictionary root;
    // Text has to be put in as std::string, because the writer refuses a char pointer. The keys
    // are also assigned out of order: the expected text has Z (0x5A) before a (0x61), and the
    // two-byte key, which starts with 0xC3, last.
    root["b"] = std::string("x<&>y");
    // The int, long long, long and short values that follow must all come out as integer elements,
    // and float and double both as real elements.
    root["a"] = 5;
    root["c"] = 7LL;
    root["d"] = 8L;
    root["e"] = static_cast<short>(-9);
    root["f"] = 19500.0;
    root["g"] = 0.5f;
    root["h"] = true;
    root["i"] = false;
    root["j"] = std::vector<char>{'a', 'b', 'c'};
    // 978307200 seconds are the 11323 days from 1970-01-01 to 2001-01-01, at 86400 seconds each.
    root["k"] = PlistDate(978307200);
    // Empty containers collapse to one tag with a space before the slash, while the empty string
    // further down keeps separate opening and closing tags.
    root["l"] = PlistArray{std::string("one"), PlistArray{}, inner};
    root["m"] = inner;
    root["n"] = std::string();
    // An exponent of 20 is beyond the save precision of 18 digits, so the number turns to exponent
    // form. 19500 above stays plain and gets no decimal point.
    root["o"] = 1e20;
    root["\xc3\xa9"] = 1;  // a UTF-8 key sorts after ASCII: byte order
    root["Z"] = 0;

    // The whole text is compared, so indentation, spaces in tags and line ends are fixed as well
    // as the values.
    EXPECT_EQ(writeText(root), wrapped("\t<dict>\n"
                                       "\t\t<key>Z</key>\n\t\t<integer>0</integer>\n"
                                       "\t\t<key>a</key>\n\t\t<integer>5</integer>\n"
                                       "\t\t<key>b</key>\n\t\t<string>x&lt;&amp;&gt;y</string>\n"
                                       "\t\t<key>c</key>\n\t\t<integer>7</integer>\n"
                                       "\t\t<key>d</key>\n\t\t<integer>8</integer>\n"
                                       "\t\t<key>e</key>\n\t\t<integer>-9</integer>\n"
                                       "\t\t<key>f</key>\n\t\t<real>19500</real>\n"
                                       "\t\t<key>g</key>\n\t\t<real>0.5</real>\n"
                                       "\t\t<key>h</key>\n\t\t<true />\n"
                                       "\t\t<key>i</key>\n\t\t<false />\n"
                                       "\t\t<key>j</key>\n\t\t<data>YWJj</data>\n"
                                       "\t\t<key>k</key>\n\t\t<date>2001-01-01T00:00:00Z</date>\n"
                                       "\t\t<key>l</key>\n\t\t<array>\n"
                                       "\t\t\t<string>one</string>\n\t\t\t<array />\n\t\t\t<dict />\n"
                                       "\t\t</array>\n"
                                       "\t\t<key>m</key>\n\t\t<dict />\n"
                                       "\t\t<key>n</key>\n\t\t<string></string>\n"
                                       "\t\t<key>o</key>\n\t\t<real>1e+20</real>\n"
                                       "\t\t<key>\xc3\xa9</key>\n\t\t<integer>1</integer>\n"
                                       "\t</dict>\n"));
}

// pugixml must read the written text as the very tree, for every byte a
// string or key may hold: a carriage return among them, which only a
// character reference keeps.
TEST_F(PlistXmlTest, PugixmlReadsTheTextAsTheTree)
{
    std::string everyByte;
    // Starts at 1 because text ends at a NUL; that case has its own check at the end of the test.
    for (int c = 1; c < 256; ++c) {
        everyByte.push_back(static_cast<char>(c));
    }
    PlistDictionary nested{{"deep", PlistArray{PlistArray{PlistDictionary{{"x", 1.25}}}}}};
    // The string of all bytes is used as a value and as a key, so both ways of writing text are
    // covered. The 200 data bytes take several base64 lines, and LLONG_MIN is the integer whose
    // magnitude does not fit in a long long.
    PlistDictionary root{{"bytes", everyByte},
                         {everyByte, std::string("as a key")},
                         {"data", std::vector<char>(200, '\x7f')},
                         {"nested", nested},
                         {"min", static_cast<long long>(LLONG_MIN)},
                         {"blank", std::string(" \t\n ")},
                         {"lines", std::string("a\r\nb\rc")},
                         {"empty", PlistArray{}}};
    const std::string text = writeText(root);
    EXPECT_TRUE(sameTree(pugixmlTree(text), root));
    // An XML parser turns a literal carriage return into a line feed, so it must be written as a
    // reference. The line feed itself can stay as it is.
    EXPECT_NE(text.find("<string>a&#13;\nb&#13;c</string>"), std::string::npos);
    // Text ends at a NUL, as C strings do.
    EXPECT_NE(writeText(PlistDictionary{{"cut", std::string("before\0after", 12)}}).find("<string>before</string>"),
              std::string::npos);
}

// Writes the tree and has pugixml confirm the text before returning it, so that the caller can use
// it as a correct reference for later writes. Not suited to strings with a NUL, since the tree is
// compared uncut.
std::string documentText(const PlistDictionary& root)
{
    const std::string text = writeText(root);
    EXPECT_TRUE(sameTree(pugixmlTree(text), root));
    return text;
}

// Plain runs of text are skipped eight bytes at a time: a byte to escape (or
// a NUL, or a tab let through) must be found at any place in or after such
// a run, in keys and in strings.
TEST_F(PlistXmlTest, EscapingFindsEveryByteWhereverItStands)
{
    // 24 letters, three runs of eight, so the position loop below puts the special byte at every
    // place of a first, a middle and a last run.
    const std::string plain = "abcdefghijklmnopqrstuvwx";
    PlistDictionary root;
    for (const char c : {'&', '<', '>', '\x01', '\x1f', '\t', '\n', '\r', '\0', '\x7f', '\xc3', ' '}) {
        for (std::size_t at = 0; at < plain.size(); ++at) {
            std::string text = plain;
            text[at] = c;
            // Puts the byte into a key and its value at once. The entry after it repeats the value
            // under a plain key.
            root[text] = text;
            // The key names the byte and its position, such as v38-5 for '&' at 5. The cast to
            // unsigned char keeps 0xC3 at 195 where char is signed.
            root["v" + std::to_string(static_cast<unsigned char>(c)) + "-" + std::to_string(at)] = text;
        }
    }
    // Lengths 0 to 17 cover no full run, one and two, with every possible rest after the first,
    // and the empty string.
    for (std::size_t length = 0; length <= 17; ++length) {
        root["plain-" + std::to_string(length)] = plain.substr(0, length);
    }
    const std::string text = writeText(root);
    // The NUL entries come back shortened, so the tree is cut in the same way before the
    // comparison.
    EXPECT_TRUE(sameTree(pugixmlTree(text), cutAtNul(root)));
}

// A city's thousands of cells are written in parts on several threads; the
// joined text must be that of one thread all the same.
PlistArray manyCells(std::size_t count)
{
    // Cell i depends on i alone, so two calls with the same count give equal arrays. The slots
    // array grows from none to four items and repeats, which gives the cells uneven text lengths.
    PlistArray cells;
    for (std::size_t i = 0; i < count; ++i) {
        PlistDictionary cell{{"i", static_cast<long long>(i)},
                             {"name", "cell <" + std::to_string(i) + "> & co"},
                             {"x", static_cast<double>(i) / 7.0},
                             {"on", i % 3 == 0},
                             {"slots", PlistArray(i % 5, boost::any(PlistDictionary{{"k", 1LL}}))}};
        // True for cells 0, 97, 194 and so on.
        if (i % 97 == 0) {
            // A nested array long enough to be split, were parts split again.
            cell["many"] = PlistArray(600, boost::any(std::string("n")));
            // The length varies too: no bytes in cell 0, 17 in cell 97, 34 in cell 194.
            cell["data"] = std::vector<char>(i % 80, 'd');
        }
        cells.push_back(cell);
    }
    return cells;
}

TEST_F(PlistXmlTest, LargeArraysWrittenInPartsMatchOneThread)
{
    // The counts lie on and next to powers of two, where a division into parts could lose or
    // repeat a cell, and 3001 does not divide evenly by eight.
    for (std::size_t count : {127u, 128u, 255u, 256u, 257u, 3001u}) {
        PlistDictionary root{{"allTerrain", manyCells(count)}, {"coins", 5LL}, {"after", PlistArray{1LL}}};
        // The setting stays in force for the writes that follow, so the text of one part must be
        // made before the limit is raised to eight.
        engine::parallel::setMaxParts(1);
        const std::string oneThread = writeText(root);
        engine::parallel::setMaxParts(8);
        EXPECT_EQ(writeText(root), oneThread) << count << " cells";
        // Two equal texts could still be wrong in the same way, so the reference is also checked
        // by pugixml.
        EXPECT_TRUE(sameTree(pugixmlTree(oneThread), root)) << count << " cells";
    }
}

// The cells of a save are made while they are written: a lazy array writes
// as the array of its items, each made once, whether it is split or not.
TEST_F(PlistXmlTest, LazyArraysWriteAsTheArrayOfTheirItems)
{
    for (std::size_t count : {0u, 1u, 255u, 256u, 257u, 3001u}) {
        const PlistArray cells = manyCells(count);
        // Atomic because items may be made on several threads at once. Atomics cannot be copied or
        // moved, so the vector gets its full size here and does not grow.
        std::vector<std::atomic<int>> made(count);
        PlistLazyArray lazy;
        lazy.count = count;
        // Captures by reference, so cells and made must outlive every write of lazy; both are
        // declared in the same loop body.
        lazy.item = [&](std::size_t i) {
            ++made[i];
            return boost::any(cells[i]);
        };
        // The same cells appear directly under a key and inside another array, so a lazy array is
        // written at two depths.
        const PlistDictionary held{{"allTerrain", cells}, {"coins", 5LL}, {"nested", PlistArray{cells}}};
        const PlistDictionary asMade{{"allTerrain", lazy}, {"coins", 5LL}, {"nested", PlistArray{lazy}}};
        const std::string expected = writeText(held);
        EXPECT_EQ(writeText(asMade), expected) << count << " cells";
        for (std::size_t i = 0; i < count; ++i) {
            // Only the single write of asMade calls the function, since held contains real items.
            // Two arrays make two calls per cell: fewer would mean a lost cell, more a cell made
            // again. ASSERT stops at the first wrong cell instead of listing thousands.
            ASSERT_EQ(made[i].load(), 2) << "cell " << i << " of " << count; // once in each of the two arrays
        }
        EXPECT_TRUE(sameTree(pugixmlTree(expected), held)) << count << " cells";
    }
}

TEST_F(PlistXmlTest, AnItemThatCannotBeMadeRefusesTheWholeText)
{
    const PlistArray cells = manyCells(3000);
    // The first, a middle and the last cell, so the failure falls into different parts when the
    // array is split.
    for (std::size_t bad : {0u, 1500u, 2999u}) {
        PlistLazyArray lazy;
        lazy.count = cells.size();
        lazy.item = [&](std::size_t i) {
            if (i == bad) {
                throw std::runtime_error("cell " + std::to_string(i) + " cannot be saved");
            }
            return boost::any(cells[i]);
        };
        // Filled beforehand, so the check after the failed write can tell an untouched output from
        // one that was cleared or partly written.
        std::vector<char> out{'o', 'l', 'd'};
        try {
            Plist::writePlistXML(out, PlistDictionary{{"allTerrain", lazy}}, Plist::kSavePrecision);
            // ADD_FAILURE does not leave the function as FAIL would, so the output is still
            // checked and the other positions still run.
            ADD_FAILURE() << "written without cell " << bad;
        } catch (const std::runtime_error& e) {
            // The message must arrive unchanged even if the item was being made on another thread.
            EXPECT_EQ(std::string(e.what()), "cell " + std::to_string(bad) + " cannot be saved");
        }
        EXPECT_EQ(out, (std::vector<char>{'o', 'l', 'd'}));
    }
}

TEST_F(PlistXmlTest, AnUnwritableValueInAnyPartRefusesTheWholeText)
{
    for (std::size_t bad : {0u, 1500u, 2999u}) {
        PlistArray cells = manyCells(3000);
        // The reference form of any_cast changes the cell in place. An unsigned int is a type that
        // the writer does not accept.
        boost::any_cast<PlistDictionary&>(cells[bad])["u"] = 5u;
        PlistDictionary root{{"allTerrain", cells}};
        std::vector<char> out{'o', 'l', 'd'};
        try {
            Plist::writePlistXML(out, root, Plist::kSavePrecision);
            ADD_FAILURE() << "written with the bad value in cell " << bad;
        } catch (const std::runtime_error& e) {
            // The name in the message comes from typeid and differs between compilers, so the
            // expected text is built in the same way.
            EXPECT_EQ(std::string(e.what()), std::string("Plist Error: Can't serialize type ") + typeid(unsigned).name());
        }
        EXPECT_EQ(out, (std::vector<char>{'o', 'l', 'd'}));
    }
}

// Each write reuses the buffers of the last one; no byte of an earlier,
// longer text may show through in a later, shorter one.
TEST_F(PlistXmlTest, ReusedBuffersHoldOnlyTheNewText)
{
    const PlistDictionary large{{"allTerrain", manyCells(2000)}};
    const PlistDictionary small{{"coins", 5LL}};
    PlistDictionary broken{{"allTerrain", manyCells(2000)}};
    // The bad value is the last of 2000 items, so much of the text may already be in the buffers
    // when the write is refused.
    boost::any_cast<PlistArray&>(broken["allTerrain"])[1999] = 7u;
    // Each checked by pugixml as it is first written.
    const std::string largeText = documentText(large);
    const std::string smallText = documentText(small);

    std::vector<char> out;
    std::vector<char> other;
    std::string asText;
    // The order is the test: a long text, then a short one into the same output, which would show
    // leftover bytes; then a refused write, followed by a good one that must not carry anything of
    // it. The last writes do the same with a std::string as output.
    Plist::writePlistXML(out, large, Plist::kSavePrecision);
    EXPECT_EQ(std::string(out.begin(), out.end()), largeText);
    Plist::writePlistXML(out, small, Plist::kSavePrecision);
    EXPECT_EQ(std::string(out.begin(), out.end()), smallText);
    EXPECT_THROW(Plist::writePlistXML(other, broken, Plist::kSavePrecision), std::runtime_error);
    // The refused write must leave the output empty, not holding the items before the bad one.
    EXPECT_TRUE(other.empty());
    Plist::writePlistXML(other, large, Plist::kSavePrecision);
    EXPECT_EQ(std::string(other.begin(), other.end()), largeText);
    Plist::writePlistXML(asText, small, Plist::kSavePrecision);
    EXPECT_EQ(asText, smallText);
    Plist::writePlistXML(out, large, Plist::kSavePrecision);
    EXPECT_EQ(std::string(out.begin(), out.end()), largeText);
    Plist::writePlistXML(asText, large, Plist::kSavePrecision);
    EXPECT_EQ(asText, largeText);
}

TEST_F(PlistXmlTest, UnsignedIntIsRefusedAndNothingIsWritten)
{
    // The key a sorts before u and can be written, so the refusal comes when some text already
    // exists. None of it may reach out.
    PlistDictionary root{{"a", 1}, {"u", 5u}};
    std::vector<char> out{'o', 'l', 'd'};
    try {
        Plist::writePlistXML(out, root, Plist::kSavePrecision);
        FAIL() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Plist Error: Can't serialize type ") + typeid(unsigned).name());
    }
    EXPECT_EQ(out, (std::vector<char>{'o', 'l', 'd'}));
}

TEST_F(PlistXmlTest, CharPointerIsRefused)
{
    // The literal is held as a char pointer, not as a std::string. The same mistake in calling
    // code ends in an exception and not in a wrong text.
    PlistDictionary root{{"p", "text"}};
    EXPECT_THROW(writeText(root), std::runtime_error);
}

TEST_F(PlistXmlTest, IntegersReadBackAs64Bit)
{
    // The text does not record the width of an integer, so int, short and long all come back as
    // long long.
    PlistDictionary root{{"five", 5}, {"short", static_cast<short>(3)}, {"long", 4L}};
    const PlistDictionary back = readText(writeText(root));
    EXPECT_EQ(back.at("five").type(), typeid(long long));
    EXPECT_EQ(boost::any_cast<long long>(back.at("five")), 5);
    EXPECT_EQ(boost::any_cast<long long>(back.at("short")), 3);
    // any_cast wants the exact type held, so code that stored an int must ask for a long long
    // after reading.
    EXPECT_THROW(boost::any_cast<int>(back.at("five")), boost::bad_any_cast);
}

TEST_F(PlistXmlTest, FloatWithPrecision18)
{
    const std::string text = writeText(PlistDictionary{{"f", 0.1f}}, Plist::kSavePrecision);
    // 0.1f is not exactly a tenth. Widened to double and written with 18 digits it shows the value
    // that the float really holds.
    EXPECT_NE(text.find("<real>0.100000001490116119</real>"), std::string::npos) << text;
    const PlistDictionary back = readText(text);
    // Exact equality is right here: 17 or more digits identify one double, so nothing is lost in
    // the text.
    EXPECT_EQ(boost::any_cast<double>(back.at("f")), 0.100000001490116119);
}

TEST_F(PlistXmlTest, StreamPrecisionIsSixDigits)
{
    const std::string text = writeText(PlistDictionary{{"pi", 3.14159265358979}}, Plist::kStreamPrecision);
    EXPECT_NE(text.find("<real>3.14159</real>"), std::string::npos) << text;
    // The precision belongs to the one write: the next is as it asks.
    EXPECT_NE(writeText(PlistDictionary{{"pi", 3.14159265358979}}, Plist::kSavePrecision)
                  .find("<real>3.14159265358979001</real>"),
              std::string::npos);
}

// Whole numbers take a quicker path than other reals; the text must be the
// general form's at every precision, up to where that form turns to an
// exponent.
TEST_F(PlistXmlTest, WholeRealsAreWrittenAsTheGeneralFormWritesThem)
{
    // The values lie around the turning points: 999999 and 1e6 for six digits, 999999999999999 and
    // 1e15 for fifteen, and 9007199254740992, which is 2^53, where doubles stop holding every
    // integer. Minus zero must keep its sign, and fractions, infinity and NaN show that other
    // values are not taken for whole ones.
    const double values[] = {0.0,     -0.0,    1.0,    -1.0,    9.0,      10.0,     12.0,   -640.0,
                             99999.0, 999999.0, 1e6,   1234567.0, 1e14,   999999999999999.0, 1e15, -1e15,
                             1e16,    9007199254740992.0, 123456789012345678.0, 0.5, -2.5, 1e-7, 1e300,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (int precision : {-1, 0, 1, 2, 6, 15, 17, 18}) {
        // A negative precision means the usual six digits. The general form turns to an exponent
        // when the exponent reaches the precision: 12 at precision 1 is 1e+01, and 1234567 at
        // precision 6 is 1.23457e+06.
        const int digits = precision >= 0 ? precision : 6;
        for (double value : values) {
            char buffer[64];
            const auto written =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
            // to_chars writes no closing NUL, so the length comes from the returned pointer.
            const std::string expected(buffer, static_cast<std::size_t>(written.ptr - buffer));
            const std::string text = writeText(PlistDictionary{{"r", value}}, precision);
            EXPECT_NE(text.find("<real>" + expected + "</real>"), std::string::npos)
                << value << " at precision " << precision << ": " << text;
        }
    }
}

// One data length and the layout it must give. In the shape, padding signs and line feeds stand
// for themselves.
struct DataLayoutCase {
    std::size_t bytes;
    std::string expectedShape;  // 'x' for a base64 character
};

class PlistDataLayoutTest : public ::testing::TestWithParam<DataLayoutCase> {};

TEST_P(PlistDataLayoutTest, LineFeedAfterEvery72Characters)
{
    const auto& c = GetParam();
    std::vector<char> data(c.bytes);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The values step by 7, so neighbouring bytes differ and a swapped or lost byte shows when
        // the data is read back.
        data[i] = static_cast<char>(i * 7 + 3);
    }
    const std::string text = writeText(PlistDictionary{{"d", data}});
    // 6 is the length of "<data>", so start is the first character after the tag.
    const auto start = text.find("<data>") + 6;
    std::string shape = text.substr(start, text.find("</data>") - start);
    // Line feeds and padding are left alone and everything else becomes 'x', so the comparison is
    // about layout only. The content is checked by the read below.
    for (char& ch : shape) {
        if (ch != '\n' && ch != '=') {
            ch = 'x';
        }
    }
    EXPECT_EQ(shape, c.expectedShape);
    // The reader must ignore the line feeds that the writer put in.
    EXPECT_EQ(boost::any_cast<std::vector<char>>(readText(text).at("d")), data);
}

// Three bytes give four characters, so 54 bytes fill a line of 72, and a line feed follows even
// with nothing after it. 53 bytes also give 72 characters, but the last group is padded and no
// line feed follows. 55 bytes put the padded group on a second line.
INSTANTIATE_TEST_SUITE_P(Sizes, PlistDataLayoutTest,
                         ::testing::Values(DataLayoutCase{0, ""}, DataLayoutCase{1, "xx=="},
                                           DataLayoutCase{2, "xxx="}, DataLayoutCase{3, "xxxx"},
                                           DataLayoutCase{53, std::string(68, 'x') + "xxx="},
                                           DataLayoutCase{54, std::string(72, 'x') + "\n"},
                                           DataLayoutCase{55, std::string(72, 'x') + "\nxx=="},
                                           DataLayoutCase{108, std::string(72, 'x') + "\n" + std::string(72, 'x') +
                                                                   "\n"}));

TEST(PlistBase64Test, DecodeSkipsForeignCharactersAndStopsAtPadding)
{
    // The line feed, tab and space are passed over, which leaves YWJj for abc and ZA== for d.
    EXPECT_EQ(Plist::base64Decode("YW\n\tJj ZA=="), (std::vector<char>{'a', 'b', 'c', 'd'}));
    // Whatever follows the padding is ignored, though ZZZZ would be a valid group by itself.
    EXPECT_EQ(Plist::base64Decode("YWJjZA==ZZZZ"), (std::vector<char>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(Plist::base64Decode("YWI="), (std::vector<char>{'a', 'b'}));
    // A group cut short by the end of the text is dropped.
    EXPECT_EQ(Plist::base64Decode("YWJjZA"), (std::vector<char>{'a', 'b', 'c'}));
    EXPECT_EQ(Plist::base64Decode(""), std::vector<char>{});
    // A null pointer counts as empty text.
    EXPECT_EQ(Plist::base64Decode(nullptr), std::vector<char>{});
}

// The expected value also fixes the held type, because sameTree compares types first.
struct WholeTextCase {
    const char* name;
    std::string element; // the value of key "v", or a key of its own
    boost::any expected;
};

class PlistWholeTextTest : public ::testing::TestWithParam<WholeTextCase> {};

// Element text is all of its text: blanks, text on both sides of a comment
// and CDATA sections joined with the text around them, on both XML paths.
TEST_P(PlistWholeTextTest, ReadsTheWholeTextOnBothPaths)
{
    const auto& c = GetParam();
    // rfind from position 0 can only match at the start, so this asks whether the element begins
    // with "<key>".
    const bool isKey = c.element.rfind("<key>", 0) == 0;
    // A key case gets a true element as its value, and the key itself is checked. Any other
    // element becomes the value of v.
    const std::string text = plistText("<dict>" + (isKey ? c.element + "<true/>" : "<key>v</key>" + c.element) +
                                       "</dict>");
    // Both functions have the same signature, so one loop can run them; each starts with a fresh
    // root, and nothing is left over from the other.
    for (auto read : {Plist::readPlistValue, Plist::readPlistValueThroughDocument}) {
        boost::any root;
        read(text.data(), static_cast<long long>(text.size()), root);
        const auto& dict = boost::any_cast<const PlistDictionary&>(root);
        if (isKey) {
            // Fatal, because the next line reads the first entry and must not do so on an empty
            // dictionary.
            ASSERT_EQ(dict.size(), 1u);
            EXPECT_EQ(dict.begin()->first, boost::any_cast<std::string>(c.expected));
        } else {
            EXPECT_TRUE(sameTree(dict.at("v"), c.expected));
        }
    }
}

// Inside CDATA a reference is plain text, so &amp; stays five characters there but becomes one
// outside. Numbers follow the same joining rule: " 4", a comment and "2 " give 42. The names label
// the tests, so each must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlistWholeTextTest,
    ::testing::Values(
        WholeTextCase{"Blanks", "<string>   </string>", std::string("   ")},
        WholeTextCase{"BlanksAround", "<string> a </string>", std::string(" a ")},
        WholeTextCase{"TabsAndLines", "<string>\n\t</string>", std::string("\n\t")},
        WholeTextCase{"Comment", "<string>ab<!-- c -->cd</string>", std::string("abcd")},
        WholeTextCase{"CommentFirst", "<string><!-- c -->cd</string>", std::string("cd")},
        WholeTextCase{"CData", "<string>ab<![CDATA[<x>&amp;]]>cd</string>", std::string("ab<x>&amp;cd")},
        WholeTextCase{"EmptyCData", "<string><![CDATA[]]></string>", std::string()},
        WholeTextCase{"ReferencesAroundAComment", "<string>a&amp;<!--x-->&lt;b</string>", std::string("a&<b")},
        WholeTextCase{"LineEndsNormalised", "<string>a\r\nb\rc</string>", std::string("a\nb\nc")},
        WholeTextCase{"CarriageReturnReference", "<string>a&#13;b</string>", std::string("a\rb")},
        WholeTextCase{"BlankKey", "<key>  </key>", std::string("  ")},
        WholeTextCase{"KeyAroundAComment", "<key>k<!-- -->ey</key>", std::string("key")},
        WholeTextCase{"KeyInCData", "<key><![CDATA[a<b]]></key>", std::string("a<b")},
        WholeTextCase{"IntegerAroundAComment", "<integer> 4<!-- -->2 </integer>", 42LL},
        WholeTextCase{"RealInCData", "<real><![CDATA[2.5]]></real>", 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

// What the writer writes the reader reads back: blank strings and keys,
// and carriage returns, which the writer sends as references.
TEST_F(PlistXmlTest, BlankTextAndCarriageReturnsRoundTrip)
{
    // Blank and carriage-return text stands in keys, in values and in array items, so each place
    // where text is written and read is covered.
    const PlistDictionary root{{"  ", std::string("  ")},
                               {"s", std::string(" \t\n")},
                               {"cr", std::string("line\r\nend\r")},
                               {"\r", PlistArray{std::string(" "), std::string("\r")}}};
    const std::string text = writeText(root);
    // Compares with the original tree and not only between the readers, which could both lose the
    // same blanks.
    EXPECT_TRUE(sameTree(readText(text), root)) << text;
    boost::any reference;
    Plist::readPlistValueThroughDocument(text.data(), static_cast<long long>(text.size()), reference);
    EXPECT_TRUE(sameTree(reference, root));
}

TEST_F(PlistXmlTest, EntitiesAndRepeatedKeys)
{
    // k stands twice, and the value 2 of the later entry must win. The reference &#65; is the
    // letter A, and the blanks around -42 are no part of the number.
    const PlistDictionary back = readText(plistText(
        "<dict><key>a&amp;b</key><string>&lt;&#65;&gt;</string><key>k</key><integer>1</integer>"
        "<key>k</key><integer>2</integer><key>r</key><real>-1.5e3</real><key>n</key><integer> -42 </integer></dict>"));
    EXPECT_EQ(boost::any_cast<std::string>(back.at("a&b")), "<A>");
    EXPECT_EQ(boost::any_cast<long long>(back.at("k")), 2);
    EXPECT_EQ(boost::any_cast<double>(back.at("r")), -1500.0);
    EXPECT_EQ(boost::any_cast<long long>(back.at("n")), -42);
}

// Keys in any order, repeated anywhere, with dictionaries read between
// them: each dictionary holds its keys sorted, the later value of a repeated
// key, and nothing of the dictionaries around it.
struct KeyOrderCase {
    const char* name;
    // Ready XML for the inside of a dictionary, put into the text without escaping.
    std::string entries;
    // A list of pairs and not a map, so the order in which the dictionary yields its keys is part
    // of the comparison.
    std::vector<std::pair<std::string, long long>> expected;
};

class PlistKeyOrderTest : public ::testing::TestWithParam<KeyOrderCase> {};

// The root as the one-pass reader and as the document reader read it.
std::vector<boost::any> readOnBothPaths(const std::string& text)
{
    // Index 0 is the one-pass reader and index 1 the document reader. If either throws, the test
    // fails and neither result is returned.
    std::vector<boost::any> roots(2);
    Plist::readPlistValue(text.data(), static_cast<long long>(text.size()), roots[0]);
    Plist::readPlistValueThroughDocument(text.data(), static_cast<long long>(text.size()), roots[1]);
    return roots;
}

TEST_P(PlistKeyOrderTest, SortedWithTheLaterValueOfARepeatedKey)
{
    const auto& c = GetParam();
    // The dictionary under test lies between two entries for m, and a small one follows. Its
    // surroundings use the values -1, -2 and 0, which the cases do not, so an entry that strays
    // from one dictionary into another can be recognised.
    const std::string text =
        plistText("<dict><key>m</key><integer>-1</integer><key>inner</key><dict>" + c.entries +
                  "</dict><key>m</key><integer>-2</integer><key>after</key><dict><key>z</key><integer>0</integer>"
                  "</dict></dict>");
    for (const boost::any& root : readOnBothPaths(text)) {
        const auto& outer = boost::any_cast<const PlistDictionary&>(root);
        // Four entries with m repeated leave three keys: after, inner and m.
        ASSERT_EQ(outer.size(), 3u);
        EXPECT_EQ(boost::any_cast<long long>(outer.at("m")), -2);
        // Exactly one key: anything more would have been left over from a dictionary read earlier.
        EXPECT_EQ(boost::any_cast<const PlistDictionary&>(outer.at("after")).size(), 1u);
        const auto& inner = boost::any_cast<const PlistDictionary&>(outer.at("inner"));
        std::vector<std::pair<std::string, long long>> got;
        for (const auto& [key, value] : inner) {
            got.emplace_back(key, boost::any_cast<long long>(value));
        }
        EXPECT_EQ(got, c.expected);
    }
}

std::string entry(const char* key, int value)
{
    return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
}

// In RepeatedApart the entries b=1, a=2, b=3, a=4 must give a=4, b=3: sorted, with the later value
// each time. PrefixSortsFirst fixes that the empty key comes before a, and a before ab.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlistKeyOrderTest,
    ::testing::Values(KeyOrderCase{"InOrder", entry("a", 1) + entry("b", 2), {{"a", 1}, {"b", 2}}},
                      KeyOrderCase{"Reversed", entry("c", 3) + entry("b", 2) + entry("a", 1),
                                   {{"a", 1}, {"b", 2}, {"c", 3}}},
                      KeyOrderCase{"RepeatedApart", entry("b", 1) + entry("a", 2) + entry("b", 3) + entry("a", 4),
                                   {{"a", 4}, {"b", 3}}},
                      KeyOrderCase{"RepeatedInOrder", entry("a", 1) + entry("a", 2) + entry("b", 3) + entry("b", 4),
                                   {{"a", 2}, {"b", 4}}},
                      KeyOrderCase{"ThreeTimes", entry("k", 1) + entry("k", 2) + entry("k", 3), {{"k", 3}}},
                      KeyOrderCase{"PrefixSortsFirst", entry("ab", 1) + entry("a", 2) + entry("", 3),
                                   {{"", 3}, {"a", 2}, {"ab", 1}}},
                      KeyOrderCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers as saves write them (whole numbers) and at the edges of the
// short forms, read alike on both paths.
struct NumberCase {
    const char* name;
    std::string element;
    boost::any expected;
};

class PlistNumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PlistNumberTextTest, ReadsTheNumberOnBothPaths)
{
    const auto& c = GetParam();
    const std::string text = plistText("<dict><key>v</key>" + c.element + "</dict>");
    for (const boost::any& root : readOnBothPaths(text)) {
        const boost::any& value = boost::any_cast<const PlistDictionary&>(root).at("v");
        // Fatal when the types differ, since the casts below depend on it. An integer element must
        // give a long long and a real element a double, even for a whole number such as 600.
        ASSERT_EQ(value.type(), c.expected.type());
        if (value.type() == typeid(double)) {
            const double got = boost::any_cast<double>(value);
            const double want = boost::any_cast<double>(c.expected);
            EXPECT_EQ(got, want);
            // -0.0 == 0.0 is true, so the sign of zero needs a check of its own.
            EXPECT_EQ(std::signbit(got), std::signbit(want));
        } else {
            EXPECT_EQ(boost::any_cast<long long>(value), boost::any_cast<long long>(c.expected));
        }
    }
}

// 18 digits always fit in a long long, while 19 may not, so the largest and smallest values need
// exact range checks. For reals, every whole number of 15 digits is an exact double, but
// 12345678901234567 lies above 2^53 and has to be rounded to the nearest one.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlistNumberTextTest,
    ::testing::Values(NumberCase{"Zero", "<integer>0</integer>", 0LL},
                      NumberCase{"LeadingZeros", "<integer>007</integer>", 7LL},
                      NumberCase{"Negative", "<integer>-65535</integer>", -65535LL},
                      NumberCase{"EighteenDigits", "<integer>-999999999999999999</integer>", -999999999999999999LL},
                      NumberCase{"Largest", "<integer>9223372036854775807</integer>", LLONG_MAX},
                      NumberCase{"Smallest", "<integer>-9223372036854775808</integer>", LLONG_MIN},
                      NumberCase{"PlusSign", "<integer>+12</integer>", 12LL},
                      NumberCase{"WholeReal", "<real>600</real>", 600.0},
                      NumberCase{"NegativeWholeReal", "<real>-65535</real>", -65535.0},
                      NumberCase{"NegativeZero", "<real>-0</real>", -0.0},
                      NumberCase{"FifteenDigits", "<real>999999999999999</real>", 999999999999999.0},
                      NumberCase{"SeventeenDigits", "<real>12345678901234567</real>", 12345678901234567.0},
                      NumberCase{"Fraction", "<real>0.25</real>", 0.25},
                      NumberCase{"Exponent", "<real>1e3</real>", 1000.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The error is the complete message, so a change of wording in the reader must be made here too.
struct ErrorCase {
    const char* name;
    std::string text;
    std::string error;
};

class PlistXmlErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PlistXmlErrorTest, ThrowsWithTheText)
{
    // Only std::runtime_error is caught. A boost::bad_any_cast is not one, so it would escape and
    // fail the case instead of passing for a parse error.
    try {
        readText(GetParam().text);
        FAIL() << "read without error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

// 9223372036854775808 is one more than the largest long long and must be refused, not wrapped or
// clamped. The two date cases are well formed but lie outside the range of PlistDate, so their
// message comes from there and not from the reader.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlistXmlErrorTest,
    ::testing::Values(
        ErrorCase{"KeyLast", plistText("<dict><key>a</key></dict>"),
                  "Plist: XML dictionary value expected for key abut not found"},
        ErrorCase{"KeyThenKey", plistText("<dict><key>a</key><key>b</key><true/></dict>"),
                  "Plist: XML dictionary value expected for key abut found another key node"},
        ErrorCase{"NoKey", plistText("<dict><string>a</string><true/></dict>"),
                  "Plist: XML dictionary key expected but not found"},
        ErrorCase{"UnknownNode", plistText("<dict><key>a</key><set/></dict>"), "Plist: XML unknown node type set"},
        ErrorCase{"BadXml", "<plist><dict>", "Plist: XML parsed with error Start-end tags mismatch"},
        ErrorCase{"BadInteger", plistText("<dict><key>a</key><integer>12x</integer></dict>"),
                  "Plist: XML integer not understood 12x"},
        ErrorCase{"IntegerOverflow", plistText("<dict><key>a</key><integer>9223372036854775808</integer></dict>"),
                  "Plist: XML integer not understood 9223372036854775808"},
        ErrorCase{"BareMinus", plistText("<dict><key>a</key><integer>-</integer></dict>"),
                  "Plist: XML integer not understood -"},
        ErrorCase{"EmptyInteger", plistText("<dict><key>a</key><integer></integer></dict>"),
                  "Plist: XML integer not understood "},
        ErrorCase{"BadDate", plistText("<dict><key>a</key><date>yesterday</date></dict>"),
                  "Plist: XML date not understood yesterday"},
        ErrorCase{"DateBefore1970", plistText("<dict><key>a</key><date>1960-01-01T00:00:00Z</date></dict>"),
                  "PlistDate::set() date invalid"},
        ErrorCase{"DateAfter2038", plistText("<dict><key>a</key><date>2040-01-01T00:00:00Z</date></dict>"),
                  "PlistDate::set() date invalid"},
        ErrorCase{"TooDeep",
                  plistText("<dict><key>a</key>" + [] {
                      // The lambda is called on the spot to build 600 arrays within each other,
                      // all properly closed. The text is valid XML, so only the limit of 512
                      // levels can refuse it.
                      std::string s;
                      for (int i = 0; i < 600; ++i) {
                          s += "<array>";
                      }
                      for (int i = 0; i < 600; ++i) {
                          s += "</array>";
                      }
                      return s;
                  }() + "</dict>"),
                  "Plist: nesting deeper than 512 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlistReadTest, EmptyDataIsRefused)
{
    PlistDictionary out;
    // The pointer is valid here, so it is the size alone that is refused; a negative one gets the
    // same message as zero.
    for (long long size : {0LL, -1LL}) {
        try {
            Plist::readPlist("x", size, out);
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Plist: Empty plist data");
        }
    }
    // A null pointer is refused even with a positive size, before anything is read from it.
    EXPECT_THROW(Plist::readPlist(nullptr, 10, out), std::runtime_error);
}

TEST(PlistReadTest, XmlRootThatIsNotADictionaryFailsTheCast)
{
    // The array itself is valid and can be read. It fails because readPlist hands out a
    // dictionary, so callers that accept any root must use readPlistValue.
    EXPECT_THROW(readText(plistText("<array/>")), boost::bad_any_cast);
}

TEST(PlistDateTest, XmlConventionRoundTrip)
{
    PlistDate date;
    // A leap day two seconds before midnight: 2024-03-01 begins at 1709251200, so the result must
    // be 1709251198. A calendar without the leap day would be off by 86400.
    date.setTimeFromXMLConvention("2024-02-29T23:59:58Z");
    EXPECT_EQ(date.timeAsEpoch(), 1709251198);
    EXPECT_EQ(date.timeAsXMLConvention(), "2024-02-29T23:59:58Z");
    // Month, day and year come first, then the time. One second before 1970 gives -1, the lowest
    // value accepted: the next line goes back one more second and must throw.
    date.set(12, 31, 1969, 23, 59, 59, true);
    EXPECT_EQ(date.timeAsEpoch(), -1);
    EXPECT_THROW(date.set(12, 31, 1969, 23, 59, 58, true), std::runtime_error);
}

} // namespace
