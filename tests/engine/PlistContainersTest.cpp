// Property lists as engine containers: the same parser as the saves, built
// into the engine's Dictionary (in the file's order), Array and boxed values.

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/plist/Containers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The tests never release what they create or read, so the pool is drained after each one.
// Containers stay usable until a test's end and are let go before the next begins.
class PlistContainersTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::current().drain(); }
};

// The size is passed along with the pointer, so zero bytes inside a binary list do not cut it
// short.
Ref* readText(const std::string& text)
{
    return plist::readContainers(text.data(), text.size());
}

std::string xml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// A key that is missing or holds something other than a String fails the expectation, names the
// key and reads as empty, so the test goes on to its other checks. The fallback is static because
// a reference to it is returned.
const std::string& stringAt(Dictionary* dict, const char* key)
{
    auto* text = dynamicCast<String>(dict->objectForKey(key));
    EXPECT_NE(text, nullptr) << key;
    static const std::string none;
    return text ? text->getStdString() : none;
}

using Bytes = std::vector<unsigned char>;

// A binary property list of `objects` (one-byte offsets and references);
// object 0 is the root.
std::string bplist(const std::vector<Bytes>& objects)
{
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        // Taken before the object is appended, and counted from the start of the header: object 0
        // stands at offset 8.
        offsets.push_back(out.size());
        out.append(object.begin(), object.end());
    }
    const std::size_t table = out.size();
    for (std::size_t offset : offsets) {
        // One byte for each offset, so the header and objects together must stay under 256 bytes.
        out.push_back(static_cast<char>(offset));
    }
    std::string trailer(32, '\0');
    // Bytes 6 and 7 of the trailer give the width of an offset and of a reference, one byte each.
    // The object count, root index and table offset are eight-byte big-endian numbers, so setting
    // their last bytes (15 and 31) is enough for small values, and the root index left at zero
    // picks object 0.
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = static_cast<char>(table);
    return out + trailer;
}

Bytes ascii(const char* text)
{
    // The low half of the marker byte holds the length, so "zeta" starts with 0x54. Only texts of
    // up to 14 characters fit: 15 there means that a separate length follows.
    Bytes out{static_cast<unsigned char>(0x50 | std::strlen(text))};
    out.insert(out.end(), text, text + std::strlen(text));
    return out;
}

// Binary tables read as XML ones do: keys in the file's order, numbers that
// fit an int as Integer and larger ones as Double, dates as their XML text,
// data as base64 text, text beyond ASCII as UTF-8.
TEST_F(PlistContainersTest, BinaryReadsAsTheXmlFormWould)
{
    // 0xD7 is a dictionary of seven entries: seven key references (1 to 7), then seven value
    // references (8 to 13, and 16). Objects 14 and 15 are reached only through the array at 13.
    // Adding or moving an object means renumbering these references.
    const std::string bytes = bplist({{0xD7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16},
                                      ascii("zeta"),
                                      ascii("large"),
                                      ascii("date"),
                                      ascii("data"),
                                      ascii("text"),
                                      ascii("list"),
                                      ascii("flag"),
                                      {0x10, 7},
                                      {0x13, 0, 0, 0, 1, 0, 0, 0, 0},
                                      {0x33, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {0x43, 'a', 'b', 'c'},
                                      {0x64, 0x00, 'c', 0x00, 0xE9, 0xD8, 0x3C, 0xDF, 0x31},
                                      {0xA2, 14, 15},
                                      {0x23, 0x3F, 0xD0, 0, 0, 0, 0, 0, 0},
                                      {0x09},
                                      {0x08}});
    auto* table = dynamicCast<Dictionary>(readText(bytes));
    ASSERT_NE(table, nullptr);
    std::vector<std::string> order;
    for (const auto& element : *table) {
        order.push_back(element.strKey);
    }
    // The keys are not in alphabetical order, so a container that sorted them would fail here.
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "large", "date", "data", "text", "list", "flag"}));
    ASSERT_NE(dynamicCast<Integer>(table->objectForKey("zeta")), nullptr);
    EXPECT_EQ(dynamicCast<Integer>(table->objectForKey("zeta"))->getValue(), 7);
    ASSERT_NE(dynamicCast<Double>(table->objectForKey("large")), nullptr);
    // The eight bytes hold 2 to the power 32, which is too large for a 32-bit int.
    EXPECT_EQ(dynamicCast<Double>(table->objectForKey("large"))->getValue(), 4294967296.0);
    // A binary date counts seconds from the start of 2001 in UTC, so a zero real is that very
    // moment.
    EXPECT_EQ(stringAt(table, "date"), "2001-01-01T00:00:00Z");
    EXPECT_EQ(stringAt(table, "data"), "YWJj");
    // The UTF-16 units are c, U+00E9 and the pair D83C DF31. The pair joins into the single
    // character U+1F331, four bytes in UTF-8, rather than three bytes for each half.
    EXPECT_EQ(stringAt(table, "text"), "c\xc3\xa9\xf0\x9f\x8c\xb1");
    auto* list = dynamicCast<Array>(table->objectForKey("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2u);
    EXPECT_DOUBLE_EQ(dynamicCast<Double>(list->objectAtIndex(0))->getValue(), 0.25);
    EXPECT_TRUE(dynamicCast<Bool>(list->objectAtIndex(1))->getValue());
    ASSERT_NE(dynamicCast<Bool>(table->objectForKey("flag")), nullptr);
    EXPECT_FALSE(dynamicCast<Bool>(table->objectForKey("flag"))->getValue());
}

// Element text is the whole text, as in saves: blanks, comments and CDATA.
TEST_F(PlistContainersTest, XmlTextIsTheWholeText)
{
    // The integer has blanks around it and a comment between its digits: the pieces 4 and 2 must
    // be joined before the number is read, giving 42. The key of one blank and the value of one
    // tab must not be trimmed away.
    auto* table = dynamicCast<Dictionary>(readText(
        xml("<dict><key>a</key><string>ab<!-- c -->cd</string><key>b</key><string><![CDATA[<&>]]></string>"
            "<key> </key><string>\t</string><key>n</key><integer> 4<!-- -->2 </integer></dict>")));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(stringAt(table, "a"), "abcd");
    EXPECT_EQ(stringAt(table, "b"), "<&>");
    EXPECT_EQ(stringAt(table, " "), "\t");
    EXPECT_EQ(dynamicCast<Integer>(table->objectForKey("n"))->getValue(), 42);
}

TEST_F(PlistContainersTest, RefusalsThrowWithTheReadersText)
{
    // Gives the message of the refusal, or "read" when the text was accepted, so a missing refusal
    // shows up as a plain mismatch. An exception of another kind is not caught and fails the test.
    const auto errorOf = [](const std::string& text) -> std::string {
        try {
            readText(text);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "read";
    };
    std::string deep;
    // Each round wraps the last, giving 300 arrays inside one another, well past the 256 levels
    // named in the message.
    for (int i = 0; i < 300; ++i) {
        deep = "<array>" + deep + "</array>";
    }
    EXPECT_EQ(errorOf(xml("<dict><key>d</key>" + deep + "</dict>")), "Plist: nesting deeper than 256 levels");
    // Messages are compared whole, down to their spacing.
    EXPECT_EQ(errorOf(xml("<dict><key>a</key></dict>")), "Plist: XML dictionary value expected for key abut not found");
    EXPECT_EQ(errorOf(xml("<dict><key>a</key><integer>12x</integer></dict>")), "Plist: XML integer not understood 12x");
    EXPECT_EQ(errorOf(""), "Plist: Empty plist data");
    // The dictionary has one entry, with key "v" and object 2 as its value. The marker 0x80 begins
    // a UID, a kind with no container to stand for it, so the refusal comes from the value's type.
    EXPECT_EQ(errorOf(bplist({{0xD1, 1, 2}, ascii("v"), {0x80, 1}})), "This type is not supported");
}

// The engine's files are written by the save's writer: the same layout and
// escaping, reals in the fewest digits that read back exactly.
TEST_F(PlistContainersTest, WritesTheSaveLayoutWithShortestReals)
{
    Dictionary* root = Dictionary::create();
    // An XML reader turns a bare carriage return into a newline, so it has to be written as a
    // character reference to come back unchanged.
    root->setObject(String::create("a\r<b>"), "text");
    root->setObject(Double::create(0.1), "double");
    // Widened to a double, 0.1f would print as 0.10000000149011612. The expected 0.1 shows that
    // the digits are chosen for the float's own precision.
    root->setObject(Float::create(0.1f), "float");
    root->setObject(Integer::create(-5), "int");
    Dictionary* byNumber = Dictionary::create();
    // An integer key is written as its decimal text, the same as a string key would be.
    byNumber->setObject(Bool::create(true), 3);
    root->setObject(byNumber, "byNumber");
    Array* list = Array::create();
    // Empty containers inside a list are written as single self-closing tags and still keep their
    // places.
    list->addObject(Array::create());
    list->addObject(Dictionary::create());
    root->setObject(list, "list");
    root->setObject(Array::createWithObject(Dictionary::create()), "kept");

    const std::string text = plist::writeContainers(root);
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n"
                    "\t<dict>\n"
                    "\t\t<key>text</key>\n\t\t<string>a&#13;&lt;b&gt;</string>\n"
                    "\t\t<key>double</key>\n\t\t<real>0.1</real>\n"
                    "\t\t<key>float</key>\n\t\t<real>0.1</real>\n"
                    "\t\t<key>int</key>\n\t\t<integer>-5</integer>\n"
                    "\t\t<key>byNumber</key>\n\t\t<dict>\n\t\t\t<key>3</key>\n\t\t\t<true />\n\t\t</dict>\n"
                    "\t\t<key>list</key>\n\t\t<array>\n\t\t\t<array />\n\t\t\t<dict />\n\t\t</array>\n"
                    "\t\t<key>kept</key>\n\t\t<array>\n\t\t\t<dict />\n\t\t</array>\n"
                    "\t</dict>\n"
                    "</plist>\n");
    auto* back = dynamicCast<Dictionary>(readText(text));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(stringAt(back, "text"), "a\r<b>");
    // Writing what was read must give the same text byte for byte, so the trip through the reader
    // keeps the order, kinds and digits.
    EXPECT_EQ(plist::writeContainers(back), text);
}

TEST_F(PlistContainersTest, TooDeepOrUnwritableWritesNothing)
{
    // The outermost array and the 300 put into it make 301 levels. Each new array is added to its
    // parent before the walk steps into it.
    Array* deep = Array::create();
    Array* inner = deep;
    for (int i = 0; i < 300; ++i) {
        Array* next = Array::create();
        inner->addObject(next);
        inner = next;
    }
    // Failure is told by empty text, not by an exception or by the levels written so far. A null
    // root gives the same answer.
    EXPECT_EQ(plist::writeContainers(deep), "");
    EXPECT_EQ(plist::writeContainers(nullptr), "");
}

} // namespace
