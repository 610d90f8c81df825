/*
 * Turns the bytes of a binary property list into a tree of boost::any values. The trailer is read
 * first, as it gives the entry sizes and the position of the offset table; the table then maps
 * object references to byte offsets, and parsing starts at reference 0. parseBinary picks a reader
 * by the high four bits of an object's marker byte, and arrays and dictionaries call back into it
 * for their items. One helper carries the input bounds, nesting depth, containers in progress and
 * value budget through the recursion. Malformed input ends in an exception.
 */
#include "state/PlistInternal.h"

#include "engine/base/Parallel.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Helper = Plist::PlistHelperData;
using plist_detail::throwDepth;

// Big-endian: the bytes 01 02 give 258. A count of 0 gives 0, and beyond eight bytes the earliest
// ones are shifted out.
uint64_t bytesToInt(const unsigned char* bytes, std::size_t count)
{
    uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

double bytesToDouble(const unsigned char* bytes, std::size_t count)
{
    // Any count other than 4 is read as 8 bytes, so callers must have settled the size before. The
    // bits go through an integer, which makes the result independent of the host's byte order.
    if (count == 4) {
        uint32_t bits = static_cast<uint32_t>(bytesToInt(bytes, 4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    uint64_t bits = bytesToInt(bytes, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const unsigned char* getRange(const Helper& d, uint64_t offset, uint64_t length)
{
    // Subtracting instead of adding offset and length keeps a huge length from wrapping past the
    // check. With 100 bytes of objects, offset 90 and length 20, 20 > 10 throws.
    if (offset > d._objectsSize || length > d._objectsSize - offset) {
        throw std::runtime_error("Out of bounds getRange");
    }
    return d._objects + offset;
}

[[noreturn]] void throwBudget()
{
    throw std::runtime_error("Plist: binary plist unfolds into too many values");
}

void parseTrailer(Helper& d, const unsigned char* data, std::size_t size)
{
    // Eight bytes of header and 32 of trailer are the least possible; this also keeps the
    // subtractions of 32 from size below from wrapping.
    if (size < 8 + 32) {
        throw std::runtime_error("Plist: binary plist shorter than its header and trailer");
    }
    const unsigned char* trailer = data + size - 32;
    d._offsetByteSize = trailer[6];
    d._objRefSize = trailer[7];
    d._objectCount = static_cast<int32_t>(bytesToInt(trailer + 12, 4));
    uint64_t tableStart = bytesToInt(trailer + 24, 8);
    if (d._offsetByteSize < 1 || d._offsetByteSize > 8 || d._objRefSize < 1 || d._objRefSize > 8) {
        throw std::runtime_error("Plist: binary trailer gives an offset or reference size outside 1 to 8");
    }
    // A table starting right at the trailer passes here and is refused as empty by
    // parseOffsetTable.
    if (tableStart < 8 || tableStart > size - 32) {
        throw std::runtime_error("Plist: binary offset table lies outside the data");
    }
    d._offsetTableOffset = static_cast<int64_t>(tableStart);
    d._objects = data;
    // Objects must lie before the offset table, so getRange and checkCount refuse reads that would
    // run into the table or trailer. Offsets count from the start of the data, header included.
    d._objectsSize = static_cast<std::size_t>(tableStart);
}

void parseOffsetTable(Helper& d, const unsigned char* data, std::size_t size)
{
    const std::size_t tableStart = static_cast<std::size_t>(d._offsetTableOffset);
    const std::size_t entrySize = static_cast<std::size_t>(d._offsetByteSize);
    // The count comes from the room between table and trailer, so reading the entries cannot
    // overrun. For size 1000, a table at 900 and 2-byte entries it is (1000 - 32 - 900) / 2 = 34;
    // a leftover partial entry is dropped.
    const std::size_t count = (size - 32 - tableStart) / entrySize;
    if (count == 0) {
        throw std::runtime_error("Plist: binary offset table is empty");
    }
    d._offsetTable.resize(count);
    const unsigned char* entry = data + tableStart;
    for (std::size_t i = 0; i < count; ++i, entry += entrySize) {
        d._offsetTable[i] = static_cast<uint32_t>(bytesToInt(entry, entrySize));
    }
    // Lookups go through this pointer so that the readers of parseItemsInParts can share the table
    // without copying it. The helper that owns the table must outlive them, and the table must not
    // be resized after this.
    d._offsets = d._offsetTable.data();
    d._offsetCount = d._offsetTable.size();
    // One flag for each table entry, so a reference that objectOffset accepts is also a valid
    // index here.
    d._inProgress.assign(count, 0);
    // Objects may be shared; a tree may unfold to more values than the file
    // holds objects, but not without bound.
    d._budget = static_cast<int64_t>(size) * 64 + 65536;
}

int64_t parseBinaryInt(const Helper& d, uint64_t offset, unsigned char marker)
{
    // The low four bits are a power of two: marker 0x12 means 1 << 2 = 4 bytes. Values of up to
    // four bytes are taken as unsigned, so a single byte FF is 255, not -1.
    const uint64_t count = uint64_t{1} << (marker & 0x0F);
    const unsigned char* bytes = getRange(d, offset + 1, count);
    if (count <= 4) {
        return static_cast<int64_t>(bytesToInt(bytes, count));
    }
    // Eight bytes are two's complement; of a longer value the low eight count.
    return static_cast<int64_t>(bytesToInt(bytes + count - 8, 8));
}

// The length of a string, data or container and where its content starts.
uint64_t regulateNullBytes(const Helper& d, uint64_t offset, unsigned char marker, uint64_t& start)
{
    // Lengths 0 to 14 fit in the marker itself. 15 means that an integer object with the real
    // length follows, and the content comes after that.
    const unsigned low = marker & 0x0F;
    if (low != 0x0F) {
        start = offset + 1;
        return low;
    }
    const unsigned char lengthMarker = *getRange(d, offset + 1, 1);
    if ((lengthMarker >> 4) != 0x1) {
        throw std::runtime_error("Plist: binary length is not an integer object");
    }
    const int64_t length = parseBinaryInt(d, offset + 1, lengthMarker);
    if (length < 0) {
        throw std::runtime_error("Plist: binary length is negative");
    }
    // Skips the marker, the length's own marker and the length bytes. For 5F 10 14 at offset 100
    // the length is 20 and the content starts at 100 + 2 + 1 = 103.
    start = offset + 2 + (uint64_t{1} << (lengthMarker & 0x0F));
    return static_cast<uint64_t>(length);
}

void checkCount(const Helper& d, uint64_t start, uint64_t count, uint64_t itemSize)
{
    // Dividing the room avoids overflow in count * itemSize; itemSize must not be 0. With 100
    // bytes left and 4 bytes per item, 25 items pass and 26 throw. Containers rely on this before
    // they allocate for count items.
    if (start > d._objectsSize || count > (d._objectsSize - start) / itemSize) {
        throw std::runtime_error("Plist: binary count larger than the bytes that remain");
    }
}

void parseBinary(Helper& d, uint64_t objRef, boost::any& out);

void parseBinaryBool(unsigned char marker, boost::any& out)
{
    switch (marker) {
    case 0x08:
        out = false;
        return;
    case 0x09:
        out = true;
        return;
    case 0x00:
        throw std::runtime_error("Plist: null byte encountered, unsure how to parse");
    case 0x0F:
        throw std::runtime_error("Plist: fill byte encountered, unsure how to parse");
    default:
        throw std::runtime_error(std::string("Plist: unknown header ") + static_cast<char>(marker));
    }
}

void parseBinaryReal(const Helper& d, uint64_t offset, unsigned char marker, boost::any& out)
{
    const uint64_t count = uint64_t{1} << (marker & 0x0F);
    // bytesToDouble knows only these two widths, so markers 0x22 and 0x23 pass and others are
    // refused.
    if (count != 4 && count != 8) {
        throw std::runtime_error("Plist: binary real of " + std::to_string(count) + " bytes");
    }
    out = bytesToDouble(getRange(d, offset + 1, count), count);
}

void parseBinaryDate(const Helper& d, uint64_t offset, boost::any& out)
{
    // Binary dates count from 2001-01-01 UTC, PlistDate from 1970; the constant is the seconds
    // between. A stored 0.0 thus becomes 978307200. The test below is written as a negated range
    // so that NaN, which fails both comparisons, is refused too.
    const double seconds = bytesToDouble(getRange(d, offset + 1, 8), 8) + 978307200.0;
    // Truncation of a value the 32-bit field cannot hold would be undefined.
    if (!(seconds > -2147483649.0 && seconds < 2147483648.0)) {
        throw std::runtime_error("Plist: binary date outside the range of a date");
    }
    out = PlistDate(static_cast<int32_t>(seconds));
}

void parseBinaryByteArray(const Helper& d, uint64_t offset, unsigned char marker, boost::any& out)
{
    uint64_t start = 0;
    const uint64_t length = regulateNullBytes(d, offset, marker, start);
    // Must come before the pointer is formed, as the copy below does no bounds check of its own.
    checkCount(d, start, length, 1);
    const char* bytes = reinterpret_cast<const char*>(d._objects + start);
    out = std::vector<char>(bytes, bytes + length);
}

void parseBinaryString(const Helper& d, uint64_t offset, unsigned char marker, std::string& out)
{
    uint64_t start = 0;
    const uint64_t length = regulateNullBytes(d, offset, marker, start);
    checkCount(d, start, length, 1);
    out.assign(reinterpret_cast<const char*>(d._objects + start), length);
}

// Where a container's references start, and how many there are.
const unsigned char* getRefsForContainers(const Helper& d, uint64_t offset, unsigned char marker, uint64_t& count,
                                          uint64_t perItem)
{
    uint64_t start = 0;
    count = regulateNullBytes(d, offset, marker, start);
    // perItem is the number of references an item takes: 1 in an array, 2 in a dictionary for its
    // key and value.
    checkCount(d, start, count, perItem * static_cast<uint64_t>(d._objRefSize));
    return d._objects + start;
}

// Arrays of more items than two parts of this (a city's cells) are read in
// parts on several threads.
constexpr std::size_t kItemsPerPart = 128;

// Each part reads its run of items with a reader of its own: the containers
// being read above it still count as in progress, and it has an equal share
// of what is left of the value budget, so the parts together unfold no more
// than one reader would.
void parseItemsInParts(Helper& d, const unsigned char* refs, std::size_t refSize, PlistArray& array,
                       std::size_t parts)
{
    const std::size_t count = array.size();
    std::vector<Helper> readers(parts);
    for (Helper& reader : readers) {
        reader._objects = d._objects;
        reader._objectsSize = d._objectsSize;
        reader._offsetByteSize = d._offsetByteSize;
        reader._offsetTableOffset = d._offsetTableOffset;
        reader._objRefSize = d._objRefSize;
        reader._objectCount = d._objectCount;
        reader._offsets = d._offsets;
        reader._offsetCount = d._offsetCount;
        reader._inProgress = d._inProgress;
        reader._depth = d._depth;
        reader._budget = d._budget / static_cast<int64_t>(parts);
        reader._inPart = true;
    }
    // A part changes only its own reader and its own run of array slots, so no locking is needed.
    // The array must already have its full size.
    engine::parallel::runOver(count, parts, [&](std::size_t part, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            parseBinary(readers[part], bytesToInt(refs + i * refSize, refSize), array[i]);
        }
    });
    // The same division as above, so share is what each reader began with. With 1000 left and 3
    // parts each gets 333; if each uses 100, d ends at 700.
    const int64_t share = d._budget / static_cast<int64_t>(parts);
    for (const Helper& reader : readers) {
        d._budget -= share - reader._budget; // what the part used
    }
}

void parseBinaryArray(Helper& d, uint64_t offset, unsigned char marker, boost::any& out)
{
    uint64_t count = 0;
    const unsigned char* refs = getRefsForContainers(d, offset, marker, count, 1);
    const std::size_t refSize = static_cast<std::size_t>(d._objRefSize);
    // The empty container is stored first and then filled in place through the pointer, which
    // avoids copying a finished tree into out.
    out = PlistArray();
    PlistArray& array = *boost::any_cast<PlistArray>(&out);
    array.resize(count);
    const std::size_t parts =
        d._inPart || d._depth > 2 ? 1 : engine::parallel::partsFor(static_cast<std::size_t>(count), kItemsPerPart);
    if (parts > 1) {
        parseItemsInParts(d, refs, refSize, array, parts);
        return;
    }
    for (uint64_t i = 0; i < count; ++i) {
        parseBinary(d, bytesToInt(refs + i * refSize, refSize), array[i]);
    }
}

uint32_t objectOffset(const Helper& d, uint64_t objRef)
{
    if (objRef >= d._offsetCount) {
        throw std::runtime_error("Plist: binary object reference " + std::to_string(objRef) +
                                 " beyond the offset table");
    }
    return d._offsets[objRef];
}

void parseBinaryKey(Helper& d, uint64_t objRef, std::string& key)
{
    const uint32_t offset = objectOffset(d, objRef);
    const unsigned char marker = *getRange(d, offset, 1);
    if ((marker >> 4) == 0x5) {
        // This shortcut bypasses parseBinary, so it has to charge the budget itself.
        if (--d._budget < 0) {
            throwBudget();
        }
        parseBinaryString(d, offset, marker, key);
        return;
    }
    boost::any value;
    parseBinary(d, objRef, value);
    if (std::string* text = boost::any_cast<std::string>(&value)) {
        key = std::move(*text);
        return;
    }
    throw std::runtime_error("Error parsing dictionary.  Key can't be parsed as a string");
}

void parseBinaryDictionary(Helper& d, uint64_t offset, unsigned char marker, boost::any& out)
{
    uint64_t count = 0;
    const unsigned char* refs = getRefsForContainers(d, offset, marker, count, 2);
    const std::size_t refSize = static_cast<std::size_t>(d._objRefSize);
    out = PlistDictionary();
    PlistDictionary& dict = *boost::any_cast<PlistDictionary>(&out);
    std::string key;
    for (uint64_t i = 0; i < count; ++i) {
        // All key references come first, then all values in the same order. With 3 entries of
        // 1-byte references, the key of entry 1 is at byte 1 and its value at byte 4.
        parseBinaryKey(d, bytesToInt(refs + i * refSize, refSize), key);
        auto it = dict.emplace_hint(dict.end(), std::move(key), boost::any());
        parseBinary(d, bytesToInt(refs + (count + i) * refSize, refSize), it->second);
    }
}

void parseBinary(Helper& d, uint64_t objRef, boost::any& out)
{
    const uint32_t offset = objectOffset(d, objRef);
    // Charged on each visit, not once per object, so containers that share children cannot
    // multiply the work without limit.
    if (--d._budget < 0) {
        throwBudget();
    }
    const unsigned char marker = *getRange(d, offset, 1);
    const unsigned kind = marker >> 4;
    switch (kind) {
    case 0x0:
        parseBinaryBool(marker, out);
        return;
    case 0x1:
        out = static_cast<long long>(parseBinaryInt(d, offset, marker));
        return;
    case 0x2:
        parseBinaryReal(d, offset, marker, out);
        return;
    case 0x3:
        parseBinaryDate(d, offset, out);
        return;
    case 0x4:
        parseBinaryByteArray(d, offset, marker, out);
        return;
    case 0x5: {
        out = std::string();
        parseBinaryString(d, offset, marker, *boost::any_cast<std::string>(&out));
        return;
    }
    case 0xA:
    case 0xD:
        break;
    default:
        throw std::runtime_error("This type is not supported");
    }
    // A container: guard against reference cycles and runaway nesting.
    if (d._inProgress[objRef]) {
        throw std::runtime_error("Plist: binary container " + std::to_string(objRef) + " contains itself");
    }
    if (++d._depth > Plist::maxNestingDepth) {
        throwDepth();
    }
    d._inProgress[objRef] = 1;
    if (kind == 0xA) {
        parseBinaryArray(d, offset, marker, out);
    } else {
        parseBinaryDictionary(d, offset, marker, out);
    }
    // Cleared once the content is read, so the same container may appear again beside itself; only
    // nesting inside itself is refused. A throw skips this, which is harmless as the whole read is
    // then abandoned.
    d._inProgress[objRef] = 0;
    --d._depth;
}

} // namespace

// The tree is built directly in root, so an exception can leave it partly filled.
void plist_detail::readBinary(const char* data, long long size, boost::any& root)
{
    Helper d;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    parseTrailer(d, bytes, static_cast<std::size_t>(size));
    parseOffsetTable(d, bytes, static_cast<std::size_t>(size));
    parseBinary(d, 0, root);
}
