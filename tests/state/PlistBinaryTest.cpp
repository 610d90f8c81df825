// The binary form: the codec's choices and its refusal of hostile bytes.

#include "PlistTestSupport.h"

#include "engine/base/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <functional>

using namespace plisttest;

namespace {

using Bytes = std::vector<unsigned char>;

// A binary plist from raw objects; object `top` is the root.
Bytes bplist(const std::vector<Bytes>& objects, int refSize = 1, int offsetSize = 1, std::size_t top = 0)
{
    // The layout is an eight-byte header, the objects in order, the offset table and a 32-byte
    // trailer. Objects refer to each other by their place in `objects`, not by position in the
    // file.
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        // Offsets count from the start of the file, so object 0 is at 8.
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::size_t tableStart = out.size();
    for (std::size_t offset : offsets) {
        // Big-endian, in exactly offsetSize bytes: 300 becomes 01 2C in two. An offset too large
        // for the size loses its high bytes, so callers with many objects must pass a wider one.
        for (int i = offsetSize - 1; i >= 0; --i) {
            out.push_back(static_cast<unsigned char>(offset >> (8 * i)));
        }
    }
    Bytes trailer(32, 0);
    trailer[6] = static_cast<unsigned char>(offsetSize);
    // The reference size is only announced here. The caller has already written the references
    // inside the objects and must have used that width.
    trailer[7] = static_cast<unsigned char>(refSize);
    // Three big-endian 64-bit numbers, filled from their last byte back: the object count in bytes
    // 8 to 15, the root's index in 16 to 23 and the table's start in 24 to 31.
    for (int i = 0; i < 8; ++i) {
        trailer[15 - i] = static_cast<unsigned char>(objects.size() >> (8 * i));
        trailer[23 - i] = static_cast<unsigned char>(top >> (8 * i));
        trailer[31 - i] = static_cast<unsigned char>(tableStart >> (8 * i));
    }
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

Bytes key(const char* text)
{
    // The low half of the marker is the length, so this works for up to 14 characters; 0x5F would
    // announce a length stored separately. "v" becomes 51 76.
    Bytes out{static_cast<unsigned char>(0x50 | std::strlen(text))};
    out.insert(out.end(), text, text + std::strlen(text));
    return out;
}

// {"v": value} with the value as object 2.
Bytes oneEntry(const Bytes& value)
{
    // 0xD1 is a dictionary of one pair, followed by the key's reference and the value's. The root
    // is at offset 8, the key at 11 and the value at 13.
    return bplist({{0xD1, 1, 2}, key("v"), value});
}

PlistDictionary read(const Bytes& bytes)
{
    PlistDictionary out;
    Plist::readPlist(reinterpret_cast<const char*>(bytes.data()), static_cast<long long>(bytes.size()), out);
    return out;
}

std::string errorOf(const Bytes& bytes)
{
    // Only runtime_error is turned into text. boost::bad_any_cast is not one, so it passes through
    // and fails a test that expected a message.
    try {
        read(bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// Sets the byte `fromEnd` bytes before the end: 1 to 32 are the trailer, 33
// the last offset-table entry.
Bytes withTrailerByte(Bytes bytes, std::size_t fromEnd, unsigned char value)
{
    // Counted from the end, 26 is trailer byte 6, the offset size; 25 is the reference size; 9 is
    // the last byte of the root's index; 8 and 1 are the first and last bytes of the table's
    // start.
    bytes[bytes.size() - fromEnd] = value;
    return bytes;
}

TEST(PlistBinaryTest, OneByteIntegerIsUnsigned)
{
    // The marker's low digit is the power of two of the byte count. One, two and four bytes are
    // unsigned, but eight bytes are two's complement, so FF...FE reads as -2 and not as a huge
    // number.
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x10, 0xFF})).at("v")), 255);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x11, 0xFF, 0xFF})).at("v")), 65535);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x12, 0xFF, 0xFF, 0xFF, 0xFF})).at("v")), 4294967295LL);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}))
                                             .at("v")),
              -2);
}

TEST(PlistBinaryTest, LongIntegersWithinSixtyFourBitsRead)
{
    // Sixteen bytes whose high half repeats the sign of the low half.
    Bytes minusTwo{0x14};
    minusTwo.insert(minusTwo.end(), 15, 0xFF);
    minusTwo.push_back(0xFE);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry(minusTwo)).at("v")), -2);
    Bytes largest{0x14};
    // The high half is zero and the low half is 7F FF..., the largest value that fits. One more
    // would set the low half's sign bit and no longer fit.
    largest.insert(largest.end(), 8, 0x00);
    largest.push_back(0x7F);
    largest.insert(largest.end(), 7, 0xFF);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry(largest)).at("v")), INT64_MAX);
}

// Other tools write any text beyond ASCII as UTF-16, keys too.
TEST(PlistBinaryTest, UTF16StringsReadAsUTF8)
{
    // "c", e acute, then a sprout beyond the basic plane as a surrogate pair.
    const auto back = read(oneEntry({0x64, 0x00, 'c', 0x00, 0xE9, 0xD8, 0x3C, 0xDF, 0x31}));
    // The marker counts UTF-16 units, not characters: the four units make three characters. The
    // pair D83C DF31 joins to U+1F331, which takes four bytes in UTF-8.
    EXPECT_EQ(boost::any_cast<std::string>(back.at("v")), "c\xc3\xa9\xf0\x9f\x8c\xb1");
    const auto keyed = read(bplist({{0xD1, 1, 2}, {0x61, 0x00, 0xFC}, {0x09}}));
    EXPECT_TRUE(boost::any_cast<bool>(keyed.at("\xc3\xbc")));
    EXPECT_EQ(boost::any_cast<std::string>(read(oneEntry({0x60})).at("v")), "");
}

// The trailer names the root; object 0 is just the first object.
TEST(PlistBinaryTest, TheTrailersTopObjectIsTheRoot)
{
    // Objects 0 and 4 are both dictionaries with the key "v". Starting at object 0 would give 1;
    // the trailer names object 4, whose value is object 3, the number 2.
    const Bytes file = bplist({{0xD1, 1, 2}, key("v"), {0x10, 1}, {0x10, 2}, {0xD1, 1, 3}}, 1, 1, 4);
    EXPECT_EQ(boost::any_cast<long long>(read(file).at("v")), 2);
    // Here the root comes last and its key is object 0, so a reference of 0 must be accepted as an
    // ordinary one.
    EXPECT_EQ(boost::any_cast<long long>(read(bplist({key("v"), {0x10, 7}, {0xD1, 0, 1}}, 1, 1, 2)).at("v")), 7);
}

TEST(PlistBinaryTest, DateZeroIsTheStartOf2001)
{
    // 0x33 is an eight-byte real counting seconds from the start of 2001 in UTC; 978307200 is that
    // moment in Unix time.
    const auto back = read(oneEntry({0x33, 0, 0, 0, 0, 0, 0, 0, 0}));
    const PlistDate date = boost::any_cast<PlistDate>(back.at("v"));
    EXPECT_EQ(date.timeAsEpoch(), 978307200);
    EXPECT_NE(writeText(back).find("<date>2001-01-01T00:00:00Z</date>"), std::string::npos);
}

TEST(PlistBinaryTest, BooleansStringsDataAndSharedObjects)
{
    // {"a": true, "b": "v", "c": <data 01 02>, "d": ["v", "v"]} with "v" shared.
    const auto back = read(bplist({{0xD4, 1, 2, 3, 4, 5, 6, 7, 8},
                                   key("a"),
                                   key("b"),
                                   key("c"),
                                   key("d"),
                                   {0x09},
                                   key("v"),
                                   {0x42, 1, 2},
                                   {0xA2, 6, 6}}));
    // A dictionary lists all its key references first and then the values in the same order, so
    // "a" to "d" are objects 1 to 4 and their values 5 to 8. Object 6, the string "v", is used
    // three times, which is sharing and not a cycle.
    EXPECT_TRUE(boost::any_cast<bool>(back.at("a")));
    EXPECT_EQ(boost::any_cast<std::string>(back.at("b")), "v");
    EXPECT_EQ(boost::any_cast<std::vector<char>>(back.at("c")), (std::vector<char>{1, 2}));
    EXPECT_EQ(boost::any_cast<PlistArray>(back.at("d")).size(), 2u);
}

TEST(PlistBinaryTest, LongLengthsAndWideReferences)
{
    // A 20-byte string: marker 0x5F then the integer 20; two-byte references
    // and offsets.
    Bytes text{0x5F, 0x10, 20};
    for (int i = 0; i < 20; ++i) {
        text.push_back(static_cast<unsigned char>('a' + i));
    }
    const auto back = read(bplist({{0xD1, 0, 1, 0, 2}, key("v"), text}, 2, 2));
    EXPECT_EQ(boost::any_cast<std::string>(back.at("v")), "abcdefghijklmnopqrst");
}

TEST(PlistBinaryTest, RepeatedKeyKeepsTheLaterValue)
{
    // Both pairs name key object 1, with objects 2 and 3 as values, so the second one's number, 2,
    // wins.
    const auto back = read(bplist({{0xD2, 1, 1, 2, 3}, key("v"), {0x10, 1}, {0x10, 2}}));
    EXPECT_EQ(boost::any_cast<long long>(back.at("v")), 2);
}

TEST(PlistBinaryTest, BplistHeaderIsNeverTriedAsXml)
{
    // The spaces make the text longer than the 40 bytes of header and trailer, so the length check
    // does not settle it. Read as a trailer, they give an offset size of 32, which is refused.
    const std::string text = "bplist00<plist><dict/></plist>                                     ";
    EXPECT_THROW(readText(text), std::runtime_error);
}

TEST(PlistBinaryTest, RootThatIsNotADictionaryFailsTheCast)
{
    // An empty array is a well-formed root, but readPlist casts the root to a dictionary. The
    // error is therefore a bad_any_cast, not the runtime_error of damaged bytes.
    EXPECT_THROW(read(bplist({{0xA0}})), boost::bad_any_cast);
}

struct HostileCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    // `error` is the whole message, compared exactly.
    const char* name;
    Bytes bytes;
    std::string error;
};

class PlistHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(PlistHostileTest, ThrowsInsteadOfReadingOutOfBounds)
{
    // Bytes that read without complaint give "no error", which matches no case and so fails too.
    EXPECT_EQ(errorOf(GetParam().bytes), GetParam().error);
}

Bytes nested(int depth)
{
    // Each array holds the next one; the last is empty. Two-byte references,
    // as there are more than 255 objects.
    std::vector<Bytes> wide{{0xD1, 0, 1, 0, 2}, key("v")};
    for (int i = 0; i < depth; ++i) {
        // The arrays start at object 2, after the root and the key, so array i is object 2 + i and
        // the next one is 3 + i. A depth of 600 makes 602 objects.
        const int nextRef = 3 + i;
        wide.push_back(i + 1 == depth ? Bytes{0xA0}
                                      : Bytes{0xA1, static_cast<unsigned char>(nextRef >> 8),
                                              static_cast<unsigned char>(nextRef & 0xFF)});
    }
    // Two-byte offsets as well: 600 nested arrays take about 1800 bytes, far past what one byte
    // can address.
    return bplist(wide, 2, 2);
}

Bytes doublingBomb()
{
    // Array i holds array i+1 twice: 2^60 values if unfolded.
    std::vector<Bytes> objects{{0xD1, 1, 2}, key("v")};
    // 62 objects in a file of 285 bytes, with no cycle and only about 60 levels. Neither the cycle
    // check nor the depth limit stops it, so the reader has to count the values it unfolds.
    for (int i = 0; i < 60; ++i) {
        const auto next = static_cast<unsigned char>(3 + i);
        objects.push_back(i + 1 == 60 ? Bytes{0xA0} : Bytes{0xA2, next, next});
    }
    return bplist(objects);
}

// Most cases damage one thing in an otherwise valid file. OffsetPastObjects moves the last object
// to byte 238 of a 49-byte file. TableStartHuge sets the top bit of a 64-bit number, and
// ArrayCountPastEnd claims 2^63 - 1 items, so a bounds check that adds or multiplies first could
// overflow and let them in. The 16-byte integers fail because their high half does not repeat the
// low half's sign. The two date cases hold infinity and NaN, which no calendar date can represent.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PlistHostileTest,
    ::testing::Values(
        HostileCase{"HeaderOnly", Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'},
                    "Plist: binary plist shorter than its header and trailer"},
        HostileCase{"ShorterThanTrailer", Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD0, 0, 0, 0, 0, 0, 0, 0},
                    "Plist: binary plist shorter than its header and trailer"},
        HostileCase{"OffsetSizeZero", withTrailerByte(oneEntry({0x09}), 26, 0),
                    "Plist: binary trailer gives an offset or reference size outside 1 to 8"},
        HostileCase{"OffsetSizeNine", withTrailerByte(oneEntry({0x09}), 26, 9),
                    "Plist: binary trailer gives an offset or reference size outside 1 to 8"},
        HostileCase{"RefSizeZero", withTrailerByte(oneEntry({0x09}), 25, 0),
                    "Plist: binary trailer gives an offset or reference size outside 1 to 8"},
        HostileCase{"TableStartPastEnd", withTrailerByte(oneEntry({0x09}), 1, 0xF0),
                    "Plist: binary offset table lies outside the data"},
        HostileCase{"TableStartHuge", withTrailerByte(oneEntry({0x09}), 8, 0x80),
                    "Plist: binary offset table lies outside the data"},
        HostileCase{"OffsetPastObjects", withTrailerByte(oneEntry({0x09}), 33, 0xEE), "Out of bounds getRange"},
        HostileCase{"ReferencePastTable", bplist({{0xD1, 1, 9}, key("v")}),
                    "Plist: binary object reference 9 beyond the offset table"},
        HostileCase{"ArrayCountPastEnd", oneEntry({0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                    "Plist: binary count larger than the bytes that remain"},
        HostileCase{"DictCountPastEnd", oneEntry({0xDE, 1, 1}),
                    "Plist: binary count larger than the bytes that remain"},
        HostileCase{"StringCountPastEnd", oneEntry({0x5F, 0x12, 0xFF, 0xFF, 0xFF, 0xF0}),
                    "Plist: binary count larger than the bytes that remain"},
        HostileCase{"DataCountPastEnd", oneEntry({0x4E, 'a'}), "Plist: binary count larger than the bytes that remain"},
        HostileCase{"NegativeLength", oneEntry({0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                    "Plist: binary length is negative"},
        HostileCase{"LengthNotInteger", oneEntry({0x4F, 0x22, 0, 0, 0, 0}),
                    "Plist: binary length is not an integer object"},
        HostileCase{"IntegerPastEnd", oneEntry({0x13, 1}), "Out of bounds getRange"},
        HostileCase{"ArrayContainsItself", bplist({{0xD1, 1, 2}, key("v"), {0xA1, 2}}),
                    "Plist: binary container 2 contains itself"},
        HostileCase{"IndirectCycle", bplist({{0xD1, 1, 2}, key("v"), {0xA1, 3}, {0xD1, 1, 2}}),
                    "Plist: binary container 2 contains itself"},
        HostileCase{"RootContainsItself", bplist({{0xD1, 1, 0}, key("v")}),
                    "Plist: binary container 0 contains itself"},
        HostileCase{"TooDeep", nested(600), "Plist: nesting deeper than 512 levels"},
        HostileCase{"SharedContainerBomb", doublingBomb(), "Plist: binary plist unfolds into too many values"},
        HostileCase{"NullByte", oneEntry({0x00}), "Plist: null byte encountered, unsure how to parse"},
        HostileCase{"FillByte", oneEntry({0x0F}), "Plist: fill byte encountered, unsure how to parse"},
        HostileCase{"UnknownHeader", oneEntry({0x0C}), std::string("Plist: unknown header \x0c")},
        HostileCase{"UnpairedHighSurrogate", oneEntry({0x62, 0xD8, 0x3C, 0x00, 'a'}),
                    "Plist: binary UTF-16 string holds an unpaired surrogate"},
        HostileCase{"HighSurrogateLast", oneEntry({0x61, 0xD8, 0x3C}),
                    "Plist: binary UTF-16 string holds an unpaired surrogate"},
        HostileCase{"LoneLowSurrogate", oneEntry({0x61, 0xDF, 0x31}),
                    "Plist: binary UTF-16 string holds an unpaired surrogate"},
        HostileCase{"UTF16CountPastEnd", oneEntry({0x62, 0x00, 'a'}),
                    "Plist: binary count larger than the bytes that remain"},
        HostileCase{"IntegerBeyond64Bits",
                    oneEntry({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 5}),
                    "Plist: binary integer beyond 64 bits"},
        HostileCase{"NegativeBeyond64Bits",
                    oneEntry({0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 5}),
                    "Plist: binary integer beyond 64 bits"},
        HostileCase{"TopObjectPastTable", withTrailerByte(oneEntry({0x09}), 9, 3),
                    "Plist: binary top object 3 beyond the offset table"},
        HostileCase{"Set", oneEntry({0xC0}), "This type is not supported"},
        HostileCase{"KeyNotString", bplist({{0xD1, 1, 1}, {0x10, 1}}),
                    "Error parsing dictionary.  Key can't be parsed as a string"},
        HostileCase{"RealOfOddSize", oneEntry({0x21, 0, 0}), "Plist: binary real of 2 bytes"},
        HostileCase{"DateOutOfRange", oneEntry({0x33, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0}),
                    "Plist: binary date outside the range of a date"},
        HostileCase{"DateNaN", oneEntry({0x33, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}),
                    "Plist: binary date outside the range of a date"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlistBinaryTest, DeepButWithinTheLimitReads)
{
    // The counterpart of TooDeep: 400 arrays inside the root stay under the limit of 512, so the
    // limit does not refuse everything deep.
    EXPECT_NO_THROW(read(nested(400)));
}

// What reading damaged bytes may give: the tree, a wrong root, or one of
// the reader's own errors, never anything else (the sanitizers watch for
// reads out of bounds).
struct Damaged {
    // True only when the whole read succeeded, and then `tree` is filled; otherwise `error` says
    // why and `tree` stays empty.
    bool read = false;
    std::string error;
    PlistDictionary tree;
};

Damaged readDamaged(const Bytes& bytes)
{
    // Beginnings of messages, as many go on with a number or a byte. A new message in the reader
    // that starts differently has to be added here, or the damage tests fail.
    static const char* const kKnown[] = {"Out of bounds getRange",
                                         "Plist: binary ",
                                         "Plist: null byte encountered",
                                         "Plist: fill byte encountered",
                                         "Plist: unknown header ",
                                         "Plist: nesting deeper than ",
                                         "This type is not supported",
                                         "Error parsing dictionary.  Key can't be parsed as a string",
                                         "PlistDate::set() date invalid"};
    Damaged outcome;
    try {
        outcome.tree = read(bytes);
        outcome.read = true;
    } catch (const boost::bad_any_cast&) {
        // Stored under a fixed name: the damage left a readable value of the wrong type, such as a
        // root that is no dictionary.
        outcome.error = "bad_any_cast";
    } catch (const std::runtime_error& e) {
        outcome.error = e.what();
        const bool known = std::any_of(std::begin(kKnown), std::end(kKnown), [&](const char* text) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            return outcome.error.rfind(text, 0) == 0;
        });
        EXPECT_TRUE(known) << outcome.error;
    }
    return outcome;
}

TEST(PlistBinaryTest, EveryTruncationIsRefused)
{
    const std::string common = readFile(fixturePath("common_bin.bin"));
    const Bytes full(common.begin(), common.end());
    // Shorter than the header, the bytes are not binary at all.
    for (std::size_t size = 8; size < full.size(); ++size) {
        // A cut also moves the trailer: the last 32 bytes of what remains are read as one, so
        // object or table bytes become sizes and offsets. Below 40 bytes the length check refuses
        // the file first.
        const Damaged outcome = readDamaged(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(outcome.read) << "a cut to " << size << " of " << full.size() << " bytes read";
    }
}

TEST(PlistBinaryTest, EveryByteFlipIsReadOrRefusedWithTheReadersOwnError)
{
    const std::string common = readFile(fixturePath("common_bin.bin"));
    const Bytes full(common.begin(), common.end());
    const PlistDictionary original = read(full);
    // The trailer's unused bytes and its object count are not read: flipping
    // them changes nothing.
    std::vector<std::size_t> unread;
    // The trailer starts 32 bytes before the end. Its first six bytes are unused and bytes 8 to 15
    // hold the object count; bytes 6 and 7, the two sizes, lie between and are read.
    for (std::size_t i = 0; i < 6; ++i) {
        unread.push_back(full.size() - 32 + i);
    }
    for (std::size_t i = 8; i < 16; ++i) {
        unread.push_back(full.size() - 32 + i);
    }
    int refused = 0;
    // Starts after the header, since a changed header would no longer mark the bytes as binary.
    for (std::size_t i = 8; i < full.size(); ++i) {
        Bytes flipped = full;
        // XOR with a nonzero value always changes the byte, here in four of its bits, so no round
        // tests the undamaged file.
        flipped[i] ^= 0xA5;
        const Damaged outcome = readDamaged(flipped);
        refused += outcome.read ? 0 : 1;
        if (std::find(unread.begin(), unread.end(), i) != unread.end()) {
            // A flip elsewhere may still read, for instance with a changed letter in a string, so
            // the tree is compared only for the unread bytes.
            ASSERT_TRUE(outcome.read) << "byte " << i << ": " << outcome.error;
            EXPECT_TRUE(sameTree(outcome.tree, original)) << "byte " << i;
        }
    }
    // Markers, lengths, references and the trailer's sizes are checked: a
    // good share of flips cannot read.
    EXPECT_GT(refused, static_cast<int>(full.size()) / 10);
}

} // namespace

namespace {

// A city-sized array of cells, read in parts on several threads: {"v": [
// {"i": 0}, {"i": 1}, ...]} with two-byte references. `change` edits the
// objects before they are laid out.
constexpr int kCells = 3000;

Bytes ref2(int ref)
{
    // High byte first. The second cast keeps the low byte, so 3004 (0x0BBC) becomes 0B BC;
    // references up to 65535 fit.
    return {static_cast<unsigned char>(ref >> 8), static_cast<unsigned char>(ref)};
}

Bytes largeArray(const std::function<void(std::vector<Bytes>&)>& change = {})
{
    // Object 0 is the root, 1 the key "v", 2 the array and 3 the key "i". The cells are objects 4
    // to 3003 and their values 3004 to 6003; the tests below rely on these numbers.
    const int firstCell = 4;
    const int firstValue = firstCell + kCells;
    std::vector<Bytes> objects;
    Bytes root{0xD1};
    for (int r : {1, 2}) {
        const Bytes b = ref2(r);
        root.insert(root.end(), b.begin(), b.end());
    }
    objects.push_back(root);
    objects.push_back(key("v"));
    // 0xAF says that the count follows as an integer object, here the two-byte 0x0BB8 for 3000.
    Bytes array{0xAF, 0x11, static_cast<unsigned char>(kCells >> 8), static_cast<unsigned char>(kCells)};
    for (int i = 0; i < kCells; ++i) {
        const Bytes b = ref2(firstCell + i);
        array.insert(array.end(), b.begin(), b.end());
    }
    objects.push_back(array);
    objects.push_back(key("i"));
    for (int i = 0; i < kCells; ++i) {
        Bytes cell{0xD1};
        // All cells share key object 3, while each has a value object of its own.
        for (int r : {3, firstValue + i}) {
            const Bytes b = ref2(r);
            cell.insert(cell.end(), b.begin(), b.end());
        }
        objects.push_back(cell);
    }
    for (int i = 0; i < kCells; ++i) {
        objects.push_back({0x11, static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)});
    }
    // References are already written by now, so a change may edit objects or append new ones, but
    // inserting or removing one would shift the numbers the others use.
    if (change) {
        change(objects);
    }
    return bplist(objects, 2, 4);
}

// Points cell `cell`'s value at object `target`.
void pointCellAt(std::vector<Bytes>& objects, int cell, int target)
{
    // A cell is 0xD1, two bytes for the key's reference and two for the value's, so the value's
    // reference sits at bytes 3 and 4.
    Bytes& bytes = objects[4 + cell];
    const Bytes b = ref2(target);
    bytes[3] = b[0];
    bytes[4] = b[1];
}

TEST(PlistBinaryTest, LargeArraysReadInPartsAsInOne)
{
  // On one thread and on several, the same tree and the same errors.
  for (std::size_t threads : {1u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    // The setting outlives this test, which is why the loop is followed by a call that sets it to
    // 8.
    engine::parallel::setMaxParts(threads);
    const PlistDictionary read1 = read(largeArray());
    const auto& cells = boost::any_cast<const PlistArray&>(read1.at("v"));
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(kCells));
    for (int i = 0; i < kCells; ++i) {
        // Each cell holds its own index, so parts joined in the wrong order or with a gap between
        // them fail here.
        ASSERT_EQ(boost::any_cast<long long>(boost::any_cast<const PlistDictionary&>(cells[i]).at("i")), i);
    }

    // Errors in any part are those one reader meets first.
    EXPECT_EQ(errorOf(largeArray([](auto& o) { pointCellAt(o, kCells - 1, 0xFFFF); })),
              "Plist: binary object reference 65535 beyond the offset table");
    // Object 2 is the array that holds this cell. A thread reading only a part from the middle
    // must still know the containers around it, or it would miss the cycle and go on unfolding.
    EXPECT_EQ(errorOf(largeArray([](auto& o) { pointCellAt(o, 2500, 2); })),
              "Plist: binary container 2 contains itself");
    EXPECT_EQ(errorOf(largeArray([](auto& o) { pointCellAt(o, 2500, 0); })),
              "Plist: binary container 0 contains itself");
    // Two bad cells that can fall into different parts. A single reader meets cell 100 first, so
    // its error must win even if the part with the last cell fails sooner.
    EXPECT_EQ(errorOf(largeArray([](auto& o) {
                  pointCellAt(o, 100, 0xFFF0);
                  pointCellAt(o, kCells - 1, 2);
              })),
              "Plist: binary object reference 65520 beyond the offset table");
    // Every cell pointing at the array of all cells' values, shared: parts
    // may not unfold more between them than one reader could.
    EXPECT_EQ(errorOf(largeArray([](auto& o) {
                  // One appended array refers to all 3000 values. With every cell pointing at it,
                  // the file stays small but unfolds into 9 million values.
                  Bytes all{0xAF, 0x11, static_cast<unsigned char>(kCells >> 8), static_cast<unsigned char>(kCells)};
                  for (int i = 0; i < kCells; ++i) {
                      const Bytes b = ref2(4 + kCells + i);
                      all.insert(all.end(), b.begin(), b.end());
                  }
                  o.push_back(all);
                  for (int i = 0; i < kCells; ++i) {
                      // The appended array is the last object, number 6004.
                      pointCellAt(o, i, static_cast<int>(o.size()) - 1);
                  }
              })),
              "Plist: binary plist unfolds into too many values");
  }
  engine::parallel::setMaxParts(8);
}

// A cell whose value is an array of `copies` references to one shared array
// of 256 of the cells' values.
Bytes oneCellUnfolding(int copies)
{
    return largeArray([copies](std::vector<Bytes>& o) {
        // The count 0x0100 is 256, so each reference to this array unfolds into 256 numbers.
        Bytes shared{0xAF, 0x11, 0x01, 0x00};
        for (int i = 0; i < 256; ++i) {
            const Bytes b = ref2(4 + kCells + i);
            shared.insert(shared.end(), b.begin(), b.end());
        }
        o.push_back(shared);
        const int sharedRef = static_cast<int>(o.size()) - 1;
        // The count has two bytes, so `copies` must stay below 65536.
        Bytes wide{0xAF, 0x11, static_cast<unsigned char>(copies >> 8), static_cast<unsigned char>(copies)};
        for (int i = 0; i < copies; ++i) {
            const Bytes b = ref2(sharedRef);
            wide.insert(wide.end(), b.begin(), b.end());
        }
        o.push_back(wide);
        // Only cell 0 is changed, so nearly all the unfolding falls to whichever part reads it,
        // while the others stay small.
        pointCellAt(o, 0, static_cast<int>(o.size()) - 1);
    });
}

// The guard against small files unfolding into huge trees counts the whole
// tree, however it is split: one part may take what the others leave.
TEST(PlistBinaryTest, TheUnfoldingGuardDoesNotDependOnTheThreadCount)
{
    // 2000 copies unfold into 512,000 values and must read; 8000 make 2,048,000 and must not. A
    // limit divided evenly among the parts could refuse the first on several threads.
    const Bytes fits = oneCellUnfolding(2000);
    const Bytes tooMuch = oneCellUnfolding(8000);
    engine::parallel::setMaxParts(1);
    const PlistDictionary oneThread = read(fits);
    // Taken on one thread, these results are the measure for the run on eight.
    const std::string oneThreadError = errorOf(tooMuch);
    engine::parallel::setMaxParts(8);
    EXPECT_TRUE(sameTree(read(fits), oneThread));
    const auto& wide = boost::any_cast<const PlistDictionary&>(boost::any_cast<const PlistArray&>(oneThread.at("v"))[0]);
    // Confirms that the wide array was really read, so that the equal trees above are not equal
    // merely because both lack it.
    EXPECT_EQ(boost::any_cast<const PlistArray&>(wide.at("i")).size(), 2000u);
    EXPECT_EQ(oneThreadError, "Plist: binary plist unfolds into too many values");
    EXPECT_EQ(errorOf(tooMuch), oneThreadError);
}

} // namespace
