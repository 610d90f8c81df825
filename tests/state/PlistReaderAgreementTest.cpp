// The one-pass XML reader must give what the pugixml document reader gives:
// the same tree, or the same error, for every input.

#include "PlistTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "state/Deserializer.h"
#include "state/SerializedObjectsTracker.h"

#include <filesystem>

using namespace plisttest;

namespace {

// The result of one read. An empty error means the tree is to be looked at; a caught exception
// leaves a non-empty text even when its own message is empty, because outcome() puts "error: " in
// front of it.
struct Outcome {
    std::string error;  // empty when read
    boost::any tree;
};

// Runs one reader and turns what it throws into text, so that two failures can be compared as
// easily as two trees. Read is a template parameter, so either reader function can be passed as it
// is. Anything not derived from std::exception still escapes and fails the test.
template <typename Read>
Outcome outcome(const std::string& bytes, Read read)
{
    Outcome o;
    try {
        // Pointer and length are passed, not a C string, so a NUL inside the bytes does not end
        // the input here.
        read(bytes.data(), static_cast<long long>(bytes.size()), o.tree);
    } catch (const boost::bad_any_cast&) {
        o.error = "bad_any_cast";
    } catch (const std::exception& e) {
        o.error = std::string("error: ") + e.what();
    }
    return o;
}

// Reads the same bytes with both readers. Errors are compared first and word for word, so an input
// that both refuse with the same message counts as agreement. Trees are compared only when neither
// failed.
void expectAgreement(const std::string& bytes)
{
    const Outcome fast = outcome(bytes, Plist::readPlistValue);
    const Outcome reference = outcome(bytes, Plist::readPlistValueThroughDocument);
    EXPECT_EQ(fast.error, reference.error) << bytes;
    if (fast.error.empty() && reference.error.empty()) {
        EXPECT_TRUE(sameTree(fast.tree, reference.tree)) << bytes;
    }
}

// Holds the XML declaration and the DOCTYPE but no plist tag, so each case below can write its own
// opening tag: with a version, self-closed, or with other attributes.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

class PlistReaderAgreementTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PlistReaderAgreementTest, SameResultBothWays)
{
    expectAgreement(GetParam());
}

// The cases carry no expected result, since the document reader supplies it at run time. A new
// input, well formed or broken, is added as one more string.
INSTANTIATE_TEST_SUITE_P(
    Documents, PlistReaderAgreementTest,
    ::testing::Values(
        kHead + "<plist version=\"1.0\"><dict/></plist>",
        kHead + "<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n\t<string>x &amp; &lt;y&gt; &quot;&apos;</string>\n</dict>\n</plist>\n",
        kHead + "<plist version=\"1.0\"><dict><key>n</key><string>&#65;&#x42;&#233;&#x20AC;</string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>n</key><string>a & b</string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>n</key><string>&unknown;</string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>n</key><string>&#0;x</string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>n</key><string>   </string><key>m</key><string> a </string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>n</key><string>line\r\nend\rx</string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>c</key><string><![CDATA[<raw>]]></string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><!-- note --><key>a</key><true/></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><true>ignored</true><key>b</key><false></false></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><key>b</key><true/></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><string>a</string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><set/></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><set/></dict><broken></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><integer> 12 </integer><key>b</key><integer>x</integer></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><real>1e400</real><key>b</key><real>+.5</real></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><date>2001-01-01T00:00:00Z</date></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><date>bad</date></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><data>  YW Jj\n</data></dict></plist>",
        kHead + "<plist version=\"1.0\"><array><integer>1</integer></array></plist>",
        kHead + "<plist version=\"1.0\"><dict/><array/></plist>",
        kHead + "<plist version=\"1.0\"></plist>",
        kHead + "<plist version=\"1.0\"/>",
        kHead + "<plist version=\"1.0\">text<dict/></plist>",
        kHead + "<plist version=\"1.0\"><dict></array></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><string>x</strin></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict ><key >a</key ><string >x</string ></dict ></plist >",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><string attr=\"1\">x</string></dict></plist>",
        kHead + "<plist version=\"1.0\"><dict><key>a</key><string><b/>x</string></dict></plist>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><dict><key>a</key><string>\xe9</string></dict></plist>",
        "<?xml version=\"1.0\"?><plist><dict/></plist>",
        "\xef\xbb\xbf<plist><dict><key>b</key><string>bom</string></dict></plist>",
        "<plist><dict/></plist>",
        "  <plist><dict/></plist>",
        "<plist><dict/></plist>trailing",
        "<plist><dict/></plist><!-- after -->",
        "<plistx><dict/></plistx>",
        "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><dict><key>a</key><string>&e;</string></dict></plist>",
        "<plist version='1.0' other=\"a>b\"><dict/></plist>",
        "<plist><dict><key>a</key><string>x",
        "<plist><dict><key>a\0b</key><true/></dict></plist>",
        "not xml at all",
        std::string("<plist><dict><key>a</key><string>nul\0inside</string></dict></plist>", 61)));

TEST(PlistReaderAgreementTest, Fixtures)
{
    // readFile throws when a fixture is absent, so a missing file fails the test and is not
    // skipped.
    for (const char* name : {"common_xml.xml", "unicode_xml.xml", "empty_xml.xml", "array_root_xml.xml"}) {
        expectAgreement(readFile(fixturePath(name)));
    }
}

TEST(PlistReaderAgreementTest, OurOwnOutput)
{
    // Chosen to bring out the writer's special forms: a tab, a control byte, characters to escape,
    // UTF-8, an empty key and an empty dictionary. The 60 data bytes become 80 base64 characters,
    // more than the 72 of one line, so the data text holds a line feed.
    PlistDictionary root{{"s", std::string("tab\there <&> \x01 \xc3\xa9")},
                         {"n", PlistArray{1LL, 2.5, true, false, PlistDate(0), std::vector<char>(60, 'x')}},
                         {"", PlistDictionary{}}};
    expectAgreement(writeText(root));
}

// A city's worth of cells: read in parts on several threads, which must give
// the one reader's tree, or its error, whatever a part holds.
std::string largeCity(std::size_t cells)
{
    PlistArray all;
    for (std::size_t i = 0; i < cells; ++i) {
        // Each cell mixes numbers, text to escape, a boolean, empty containers and a nested array.
        // The slots array has i % 4 items, from none to three, so cells differ in length and do
        // not start at regular byte offsets.
        PlistDictionary cell{{"id", static_cast<long long>(i)},
                             {"name", "c <" + std::to_string(i) + "> &"},
                             {"x", static_cast<double>(i) / 3.0},
                             {"on", i % 2 == 0},
                             {"none", PlistDictionary{}},
                             {"empty", PlistArray{}},
                             {"slots", PlistArray(i % 4, boost::any(PlistDictionary{{"k", 1LL}}))}};
        all.push_back(cell);
    }
    // Two items that are not dictionaries end the array, a plain string and an array within an
    // array, which makes cells + 2 items in all.
    all.push_back(std::string("a leaf among them"));
    all.push_back(PlistArray{PlistArray{1LL}});
    // The big array stands between two other keys, so what comes before and after it must be read
    // correctly as well.
    return writeText(PlistDictionary{{"allHuman", PlistArray{1LL, 2LL}}, {"allTerrain", all}, {"z", 1LL}});
}

// Replaces the first match at or after the byte offset from. When there is none it records a
// failure and returns the text unchanged, so a change in the writer's layout cannot quietly turn a
// damaged case into a whole one.
std::string replacedOnce(std::string text, const std::string& what, const std::string& with, std::size_t from)
{
    const std::size_t at = text.find(what, from);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

// Copies the text in one pass and never searches what it has inserted, so a replacement may
// contain the searched text. With "a\tb\t" and an empty replacement it appends "a", then "b", then
// the empty rest. The searched text must not be empty, or from would stay where it is and the loop
// would not end.
std::string replacedEverywhere(const std::string& text, const std::string& what, const std::string& with)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from).append(with);
        from = at + what.size();
    }
    return out.append(text, from, std::string::npos);
}

TEST(PlistReaderAgreementTest, LargeArraysReadInParts)
{
    const std::string city = largeCity(3000);
    // Fatal on purpose: the cases below are about a large text, and tell little if the city comes
    // to 524288 bytes or fewer.
    ASSERT_GT(city.size(), 512u * 1024u);
    // Byte offsets, not cell numbers. Each replacement takes the first match from there on, so the
    // damage lands at about nine tenths or half of the text, with many good cells before it.
    const std::size_t late = city.size() * 9 / 10;
    const std::size_t middle = city.size() / 2;
    // The searched strings follow the writer's layout exactly: a space in "<true />", three tabs
    // before a cell and four before its keys. In the indentation cases a key line then looks like
    // the start of a cell, and an inner closing tag like the end of the whole array.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"whole", city},
        {"a bad integer in the last part", replacedOnce(city, "<integer>2", "<integer>2x", late)},
        {"an unclosed cell in the middle", replacedOnce(city, "</dict>", "", middle)},
        {"a stray closing array", replacedOnce(city, "<true />", "</array>", middle)},
        {"a comment among the cells", replacedOnce(city, "<dict>", "<!-- here --><dict>", middle)},
        {"CDATA in a cell", replacedOnce(city, "<string>", "<string><![CDATA[<dict>]]>", middle)},
        {"cut short", city.substr(0, late)},
        // Parts are cut where the layout says an item starts; text laid out
        // otherwise must read the same all the same.
        {"every key line at the cells' indentation", replacedEverywhere(city, "\n\t\t\t\t<key>", "\n\t\t\t<key>")},
        {"a cell's inner array closed at the array's indentation",
         replacedOnce(city, "\n\t\t\t\t</array>", "\n\t\t</array>", middle)},
        {"no indentation", replacedEverywhere(city, "\t", "")},
        {"one line", replacedEverywhere(replacedEverywhere(city, "\t", ""), "\n", "")},
    };
    // These are the checks of expectAgreement, but a failure is labelled with the case name and
    // does not print a text of half a megabyte.
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const Outcome fast = outcome(text, Plist::readPlistValue);
        const Outcome reference = outcome(text, Plist::readPlistValueThroughDocument);
        EXPECT_EQ(fast.error, reference.error);
        if (fast.error.empty() && reference.error.empty()) {
            EXPECT_TRUE(sameTree(fast.tree, reference.tree));
        }
    }
    // Agreement alone would not show that both readers are right, so the undamaged city is also
    // checked by itself: 3000 cells plus the string and the nested array give 3002 items, and
    // writing the tree again must give the same bytes.
    PlistDictionary read;
    Plist::readPlist(city.data(), static_cast<long long>(city.size()), read);
    EXPECT_EQ(boost::any_cast<const PlistArray&>(read.at("allTerrain")).size(), 3002u);
    EXPECT_EQ(writeText(read), city);
}

} // namespace

namespace {

// Hands every dictionary of a tree to the deserializer, as the saved-objects
// fuzz target does.
void rebuildAll(const boost::any& value)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so it serves
    // as the type test. Leaves and an empty boost::any match neither branch and end the recursion.
    if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
        // A dictionary that holds wrong types may be refused with bad_any_cast, which is an
        // accepted result here. Any other exception goes on to fail the test. The children are
        // visited even when their parent was refused.
        try {
            Deserializer::deserializeObject(*dict);
        } catch (const boost::bad_any_cast&) {
        }
        for (const auto& entry : *dict) {
            rebuildAll(entry.second);
        }
    } else if (const auto* array = boost::any_cast<PlistArray>(&value)) {
        for (const auto& item : *array) {
            rebuildAll(item);
        }
    }
}

// Inputs the fuzz targets once failed on: both readers agree, and rebuilding
// objects from what they read does not crash.
TEST(PlistRegressionTest, FuzzFindingsStayFixed)
{
    // A missing directory makes directory_iterator throw, which fails the test.
    const std::filesystem::path dir = std::string(GF_FIXTURES_DIR) + "/plist/regressions";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = readFile(entry.path().string());
        expectAgreement(bytes);
        // Read once more, because expectAgreement keeps its trees to itself. A refusal is ignored
        // here, since the comparison above has already covered the error.
        boost::any tree;
        try {
            Plist::readPlistValue(bytes.data(), static_cast<long long>(bytes.size()), tree);
        } catch (const std::exception&) {
        }
        rebuildAll(tree);
        // Done after each file and not once at the end, so that trouble in finishing the load or
        // in draining the pool is reported under the name of the file that caused it.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        engine::AutoreleasePool::current().drain();
        ++count;
    }
    // Without this, an empty directory would pass with nothing checked.
    EXPECT_GT(count, 0);
}

} // namespace
