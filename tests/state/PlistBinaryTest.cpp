// The binary form: the codec's choices and its refusal of hostile bytes.

#include "PlistTestSupport.h"

#include <cstring>
#include <functional>

using namespace plisttest;

namespace {

using Bytes = std::vector<unsigned char>;

// A binary plist from raw objects; object 0 is the root.
Bytes bplist(const std::vector<Bytes>& objects, int refSize = 1, int offsetSize = 1)
{
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::size_t tableStart = out.size();
    for (std::size_t offset : offsets) {
        for (int i = offsetSize - 1; i >= 0; --i) {
            out.push_back(static_cast<unsigned char>(offset >> (8 * i)));
        }
    }
    Bytes trailer(32, 0);
    trailer[6] = static_cast<unsigned char>(offsetSize);
    trailer[7] = static_cast<unsigned char>(refSize);
    for (int i = 0; i < 8; ++i) {
        trailer[15 - i] = static_cast<unsigned char>(objects.size() >> (8 * i));
        trailer[31 - i] = static_cast<unsigned char>(tableStart >> (8 * i));
    }
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

Bytes key(const char* text)
{
    Bytes out{static_cast<unsigned char>(0x50 | std::strlen(text))};
    out.insert(out.end(), text, text + std::strlen(text));
    return out;
}

// {"v": value} with the value as object 2.
Bytes oneEntry(const Bytes& value)
{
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
    bytes[bytes.size() - fromEnd] = value;
    return bytes;
}

TEST(PlistBinaryTest, OneByteIntegerIsUnsigned)
{
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x10, 0xFF})).at("v")), 255);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x11, 0xFF, 0xFF})).at("v")), 65535);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x12, 0xFF, 0xFF, 0xFF, 0xFF})).at("v")), 4294967295LL);
    EXPECT_EQ(boost::any_cast<long long>(read(oneEntry({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}))
                                             .at("v")),
              -2);
}

TEST(PlistBinaryTest, DateZeroIsTheStartOf2001)
{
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
    const auto back = read(bplist({{0xD2, 1, 1, 2, 3}, key("v"), {0x10, 1}, {0x10, 2}}));
    EXPECT_EQ(boost::any_cast<long long>(back.at("v")), 2);
}

TEST(PlistBinaryTest, BplistHeaderIsNeverTriedAsXml)
{
    const std::string text = "bplist00<plist><dict/></plist>                                     ";
    EXPECT_THROW(readText(text), std::runtime_error);
}

TEST(PlistBinaryTest, RootThatIsNotADictionaryFailsTheCast)
{
    EXPECT_THROW(read(bplist({{0xA0}})), boost::bad_any_cast);
}

struct HostileCase {
    const char* name;
    Bytes bytes;
    std::string error;
};

class PlistHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(PlistHostileTest, ThrowsInsteadOfReadingOutOfBounds)
{
    EXPECT_EQ(errorOf(GetParam().bytes), GetParam().error);
}

Bytes nested(int depth)
{
    // Each array holds the next one; the last is empty. Two-byte references,
    // as there are more than 255 objects.
    std::vector<Bytes> wide{{0xD1, 0, 1, 0, 2}, key("v")};
    for (int i = 0; i < depth; ++i) {
        const int nextRef = 3 + i;
        wide.push_back(i + 1 == depth ? Bytes{0xA0}
                                      : Bytes{0xA1, static_cast<unsigned char>(nextRef >> 8),
                                              static_cast<unsigned char>(nextRef & 0xFF)});
    }
    return bplist(wide, 2, 2);
}

Bytes doublingBomb()
{
    // Array i holds array i+1 twice: 2^60 values if unfolded.
    std::vector<Bytes> objects{{0xD1, 1, 2}, key("v")};
    for (int i = 0; i < 60; ++i) {
        const auto next = static_cast<unsigned char>(3 + i);
        objects.push_back(i + 1 == 60 ? Bytes{0xA0} : Bytes{0xA2, next, next});
    }
    return bplist(objects);
}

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
        HostileCase{"UnicodeString", oneEntry({0x61, 0, 'a'}), "This type is not supported"},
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
    EXPECT_NO_THROW(read(nested(400)));
}

// Every cut of a valid file throws or reads; none reads out of bounds (the
// sanitizers watch).
TEST(PlistBinaryTest, EveryTruncationAndByteFlipIsSafe)
{
    const std::string common = readFile(fixturePath("common_bin.bin"));
    const Bytes full(common.begin(), common.end());
    for (std::size_t size = 1; size < full.size(); ++size) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            read(cut);
        } catch (const std::exception&) {
        }
    }
    for (std::size_t i = 8; i < full.size(); ++i) {
        Bytes flipped = full;
        flipped[i] ^= 0xA5;
        try {
            read(flipped);
        } catch (const std::exception&) {
        }
    }
}

} // namespace

namespace {

// A city-sized array of cells, read in parts on several threads: {"v": [
// {"i": 0}, {"i": 1}, ...]} with two-byte references. `change` edits the
// objects before they are laid out.
constexpr int kCells = 3000;

Bytes ref2(int ref)
{
    return {static_cast<unsigned char>(ref >> 8), static_cast<unsigned char>(ref)};
}

Bytes largeArray(const std::function<void(std::vector<Bytes>&)>& change = {})
{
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
    Bytes array{0xAF, 0x11, static_cast<unsigned char>(kCells >> 8), static_cast<unsigned char>(kCells)};
    for (int i = 0; i < kCells; ++i) {
        const Bytes b = ref2(firstCell + i);
        array.insert(array.end(), b.begin(), b.end());
    }
    objects.push_back(array);
    objects.push_back(key("i"));
    for (int i = 0; i < kCells; ++i) {
        Bytes cell{0xD1};
        for (int r : {3, firstValue + i}) {
            const Bytes b = ref2(r);
            cell.insert(cell.end(), b.begin(), b.end());
        }
        objects.push_back(cell);
    }
    for (int i = 0; i < kCells; ++i) {
        objects.push_back({0x11, static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)});
    }
    if (change) {
        change(objects);
    }
    return bplist(objects, 2, 4);
}

// Points cell `cell`'s value at object `target`.
void pointCellAt(std::vector<Bytes>& objects, int cell, int target)
{
    Bytes& bytes = objects[4 + cell];
    const Bytes b = ref2(target);
    bytes[3] = b[0];
    bytes[4] = b[1];
}

TEST(PlistBinaryTest, LargeArraysReadInPartsAsInOne)
{
    const PlistDictionary read1 = read(largeArray());
    const auto& cells = boost::any_cast<const PlistArray&>(read1.at("v"));
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(kCells));
    for (int i = 0; i < kCells; ++i) {
        ASSERT_EQ(boost::any_cast<long long>(boost::any_cast<const PlistDictionary&>(cells[i]).at("i")), i);
    }

    // Errors in any part are those one reader meets first.
    EXPECT_EQ(errorOf(largeArray([](auto& o) { pointCellAt(o, kCells - 1, 0xFFFF); })),
              "Plist: binary object reference 65535 beyond the offset table");
    EXPECT_EQ(errorOf(largeArray([](auto& o) { pointCellAt(o, 2500, 2); })),
              "Plist: binary container 2 contains itself");
    EXPECT_EQ(errorOf(largeArray([](auto& o) { pointCellAt(o, 2500, 0); })),
              "Plist: binary container 0 contains itself");
    EXPECT_EQ(errorOf(largeArray([](auto& o) {
                  pointCellAt(o, 100, 0xFFF0);
                  pointCellAt(o, kCells - 1, 2);
              })),
              "Plist: binary object reference 65520 beyond the offset table");
    // Every cell pointing at the array of all cells' values, shared: parts
    // may not unfold more between them than one reader could.
    EXPECT_EQ(errorOf(largeArray([](auto& o) {
                  Bytes all{0xAF, 0x11, static_cast<unsigned char>(kCells >> 8), static_cast<unsigned char>(kCells)};
                  for (int i = 0; i < kCells; ++i) {
                      const Bytes b = ref2(4 + kCells + i);
                      all.insert(all.end(), b.begin(), b.end());
                  }
                  o.push_back(all);
                  for (int i = 0; i < kCells; ++i) {
                      pointCellAt(o, i, static_cast<int>(o.size()) - 1);
                  }
              })),
              "Plist: binary plist unfolds into too many values");
}

} // namespace
