#pragma once

#include "engine/base/Parallel.h"
#include "engine/plist/Builder.h"
#include "engine/plist/Scalars.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::plist {

// Bytes of memory the tree of a binary document may take: objects may be
// shared, so a small file could otherwise describe an enormous tree. With
// what reading itself takes, it stays within ten times the input plus 50 MB.
inline std::int64_t binaryTreeBudget(std::size_t inputSize)
{
    return static_cast<std::int64_t>(inputSize) * 10 + (std::int64_t{48} << 20);
}

// Reads a binary property list ("bplist00"). Every length, offset and
// reference is checked against the bytes that remain; containers that hold
// themselves, nesting deeper than the builder allows and trees that would
// outgrow binaryTreeBudget are refused.
template <Builder B>
class BinaryReader {
public:
    using Value = typename B::Value;

    BinaryReader(B& builder, const char* data, std::size_t size) : _b(builder), _shared(&_budget)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        parseTrailer(bytes, size);
        parseOffsetTable(bytes, size);
    }

    Value read() { return parseBinary(_topObject); }

    // A part of a long array read on another thread: it shares the object
    // bytes, the offset table and the budget, and splits nothing again.
    struct Part {};
    BinaryReader(const BinaryReader& parent, Part)
        : _b(parent._b), _objects(parent._objects), _objectsSize(parent._objectsSize),
          _offsets(parent._offsets), _offsetCount(parent._offsetCount), _refSize(parent._refSize),
          _ancestors(parent._ancestors), _depth(parent._depth), _shared(parent._shared), _inPart(true)
    {
    }

private:
    // What may still be allocated, shared by a reader and the parts it reads
    // on other threads. Each draws from it in chunks, so the count is exact
    // where it matters: a draw that cannot be met in full fails.
    struct Budget {
        std::atomic<std::int64_t> left{0};
    };
    static constexpr std::int64_t kChunk = 64 * 1024;

    static std::uint64_t bytesToInt(const unsigned char* bytes, std::size_t count)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value = (value << 8) | bytes[i];
        }
        return value;
    }

    static double bytesToDouble(const unsigned char* bytes, std::size_t count)
    {
        if (count == 4) {
            const auto bits = static_cast<std::uint32_t>(bytesToInt(bytes, 4));
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const std::uint64_t bits = bytesToInt(bytes, 8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    const unsigned char* getRange(std::uint64_t offset, std::uint64_t length) const
    {
        if (offset > _objectsSize || length > _objectsSize - offset) {
            throw std::runtime_error("Out of bounds getRange");
        }
        return _objects + offset;
    }

    [[noreturn]] static void throwBudget() { throw std::runtime_error("Plist: binary plist unfolds into too many values"); }

    // Counts `bytes` against the budget before they are allocated.
    void charge(std::uint64_t bytes)
    {
        if (bytes > static_cast<std::uint64_t>(INT64_MAX / 2)) {
            throwBudget();
        }
        _local -= static_cast<std::int64_t>(bytes);
        if (_local >= 0) {
            return;
        }
        const std::int64_t need = -_local;
        std::int64_t left = _shared->left.load(std::memory_order_relaxed);
        std::int64_t grant = 0;
        do {
            if (left < need) {
                _local = 0;
                throwBudget();
            }
            grant = std::min(left, std::max(need, kChunk));
        } while (!_shared->left.compare_exchange_weak(left, left - grant, std::memory_order_relaxed));
        _local += grant;
    }

    void giveBackAllowance()
    {
        _shared->left.fetch_add(_local, std::memory_order_relaxed);
        _local = 0;
    }

    void parseTrailer(const unsigned char* data, std::size_t size)
    {
        if (size < 8 + 32) {
            throw std::runtime_error("Plist: binary plist shorter than its header and trailer");
        }
        const unsigned char* trailer = data + size - 32;
        _offsetSize = trailer[6];
        _refSize = trailer[7];
        _topObject = bytesToInt(trailer + 16, 8);
        const std::uint64_t tableStart = bytesToInt(trailer + 24, 8);
        if (_offsetSize < 1 || _offsetSize > 8 || _refSize < 1 || _refSize > 8) {
            throw std::runtime_error("Plist: binary trailer gives an offset or reference size outside 1 to 8");
        }
        if (tableStart < 8 || tableStart > size - 32) {
            throw std::runtime_error("Plist: binary offset table lies outside the data");
        }
        _tableStart = static_cast<std::size_t>(tableStart);
        _objects = data;
        _objectsSize = _tableStart;
    }

    void parseOffsetTable(const unsigned char* data, std::size_t size)
    {
        const std::size_t count = (size - 32 - _tableStart) / _offsetSize;
        if (count == 0) {
            throw std::runtime_error("Plist: binary offset table is empty");
        }
        if (_topObject >= count) {
            throw std::runtime_error("Plist: binary top object " + std::to_string(_topObject) +
                                     " beyond the offset table");
        }
        _budget.left = binaryTreeBudget(size);
        charge(count * sizeof(std::uint32_t));
        _offsetTable.resize(count);
        const unsigned char* entry = data + _tableStart;
        for (std::size_t i = 0; i < count; ++i, entry += _offsetSize) {
            _offsetTable[i] = static_cast<std::uint32_t>(bytesToInt(entry, _offsetSize));
        }
        _offsets = _offsetTable.data();
        _offsetCount = _offsetTable.size();
    }

    std::int64_t parseBinaryInt(std::uint64_t offset, unsigned char marker) const
    {
        const std::uint64_t count = std::uint64_t{1} << (marker & 0x0F);
        const unsigned char* bytes = getRange(offset + 1, count);
        if (count <= 4) {
            return static_cast<std::int64_t>(bytesToInt(bytes, count));
        }
        // Eight bytes and more are two's complement. A longer value must fit
        // in 64 bits: its high bytes can only repeat the sign of the low eight.
        const std::uint64_t low = bytesToInt(bytes + count - 8, 8);
        const unsigned char sign = (low >> 63) != 0 ? 0xFF : 0x00;
        for (std::uint64_t i = 0; i + 8 < count; ++i) {
            if (bytes[i] != sign) {
                throw std::runtime_error("Plist: binary integer beyond 64 bits");
            }
        }
        return static_cast<std::int64_t>(low);
    }

    // The length of a string, data or container and where its content starts.
    std::uint64_t regulateNullBytes(std::uint64_t offset, unsigned char marker, std::uint64_t& start) const
    {
        const unsigned low = marker & 0x0F;
        if (low != 0x0F) {
            start = offset + 1;
            return low;
        }
        const unsigned char lengthMarker = *getRange(offset + 1, 1);
        if ((lengthMarker >> 4) != 0x1) {
            throw std::runtime_error("Plist: binary length is not an integer object");
        }
        const std::int64_t length = parseBinaryInt(offset + 1, lengthMarker);
        if (length < 0) {
            throw std::runtime_error("Plist: binary length is negative");
        }
        start = offset + 2 + (std::uint64_t{1} << (lengthMarker & 0x0F));
        return static_cast<std::uint64_t>(length);
    }

    void checkCount(std::uint64_t start, std::uint64_t count, std::uint64_t itemSize) const
    {
        if (start > _objectsSize || count > (_objectsSize - start) / itemSize) {
            throw std::runtime_error("Plist: binary count larger than the bytes that remain");
        }
    }

    Value parseBinaryBool(unsigned char marker)
    {
        switch (marker) {
        case 0x08:
            return _b.boolean(false);
        case 0x09:
            return _b.boolean(true);
        case 0x00:
            throw std::runtime_error("Plist: null byte encountered, unsure how to parse");
        case 0x0F:
            throw std::runtime_error("Plist: fill byte encountered, unsure how to parse");
        default:
            throw std::runtime_error(std::string("Plist: unknown header ") + static_cast<char>(marker));
        }
    }

    Value parseBinaryReal(std::uint64_t offset, unsigned char marker)
    {
        const std::uint64_t count = std::uint64_t{1} << (marker & 0x0F);
        if (count != 4 && count != 8) {
            throw std::runtime_error("Plist: binary real of " + std::to_string(count) + " bytes");
        }
        return _b.real(bytesToDouble(getRange(offset + 1, count), count));
    }

    // Text objects: one byte per character (kind 5) or big-endian UTF-16
    // (kind 6, how other tools write any text beyond ASCII), read as UTF-8.
    void parseBinaryString(std::uint64_t offset, unsigned char marker, std::string& out)
    {
        std::uint64_t start = 0;
        const std::uint64_t length = regulateNullBytes(offset, marker, start);
        const bool wide = (marker >> 4) == 0x6;
        checkCount(start, length, wide ? 2 : 1);
        // Made to measure: a string grown from the short form takes at
        // least 31 bytes.
        if (wide) {
            charge(std::max<std::uint64_t>(length * 3, 30) + 1);
            out = std::string();
            appendUTF16BigEndian(_objects + start, static_cast<std::size_t>(length), out);
        } else {
            charge(length + 1);
            out = std::string(reinterpret_cast<const char*>(_objects + start), static_cast<std::size_t>(length));
        }
    }

    Value parseBinaryByteArray(std::uint64_t offset, unsigned char marker)
    {
        std::uint64_t start = 0;
        const std::uint64_t length = regulateNullBytes(offset, marker, start);
        checkCount(start, length, 1);
        charge(length);
        return _b.dataBytes(reinterpret_cast<const char*>(_objects + start), static_cast<std::size_t>(length));
    }

    Value parseBinaryDate(std::uint64_t offset)
    {
        return _b.dateSince2001(bytesToDouble(getRange(offset + 1, 8), 8));
    }

    // Where a container's references start, and how many there are.
    const unsigned char* getRefsForContainers(std::uint64_t offset, unsigned char marker, std::uint64_t& count,
                                              std::uint64_t perItem) const
    {
        std::uint64_t start = 0;
        count = regulateNullBytes(offset, marker, start);
        checkCount(start, count, perItem * _refSize);
        return _objects + start;
    }

    std::uint64_t ref(const unsigned char* refs, std::uint64_t index) const
    {
        return bytesToInt(refs + index * _refSize, _refSize);
    }

    // Arrays of more items than two parts of this (a city's cells) are read
    // in parts on several threads.
    static constexpr std::size_t kItemsPerPart = 128;

    Value parseBinaryArray(std::uint64_t offset, unsigned char marker)
    {
        std::uint64_t count = 0;
        const unsigned char* refs = getRefsForContainers(offset, marker, count, 1);
        // Each item's place, before any is read.
        charge(count * B::kCosts.slot);
        if constexpr (B::kReadsInParts) {
            const std::size_t parts =
                _inPart || _depth > 2 ? 1 : engine::parallel::partsFor(static_cast<std::size_t>(count), kItemsPerPart);
            if (parts > 1) {
                typename B::Array items = _b.array(static_cast<std::size_t>(count));
                if (itemsInParts(refs, static_cast<std::size_t>(count), parts, items)) {
                    return _b.finish(std::move(items));
                }
            }
        }
        typename B::Array items = _b.array(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            _b.append(items, parseBinary(ref(refs, i)));
        }
        return _b.finish(std::move(items));
    }

    // Each part reads its run of items with a reader of its own: the
    // containers being read above it still count as being read, and all
    // draw on one budget. When any part fails, nothing of them is kept and
    // the budget is as it was: the caller reads the items again on this
    // thread, so that the error is the one a single reader meets first,
    // however many threads there are.
    bool itemsInParts(const unsigned char* refs, std::size_t count, std::size_t parts, typename B::Array& items)
    {
        giveBackAllowance();
        const std::int64_t before = _shared->left.load();
        std::vector<typename B::Array> pieces(parts);
        std::vector<char> read(parts, 0);
        {
            std::deque<BinaryReader> readers;
            for (std::size_t part = 0; part < parts; ++part) {
                readers.emplace_back(*this, Part{});
            }
            engine::parallel::runOver(count, parts, [&](std::size_t part, std::size_t first, std::size_t last) {
                try {
                    pieces[part] = _b.array(last - first);
                    for (std::size_t i = first; i < last; ++i) {
                        _b.append(pieces[part], readers[part].parseBinary(ref(refs, i)));
                    }
                    read[part] = 1;
                } catch (const std::exception&) {
                }
            });
            for (BinaryReader& reader : readers) {
                reader.giveBackAllowance();
            }
        }
        if (std::find(read.begin(), read.end(), 0) != read.end()) {
            pieces.clear();
            _shared->left.store(before);
            return false;
        }
        for (auto& piece : pieces) {
            _b.appendAll(items, std::move(piece));
        }
        return true;
    }

    std::uint32_t objectOffset(std::uint64_t objRef) const
    {
        if (objRef >= _offsetCount) {
            throw std::runtime_error("Plist: binary object reference " + std::to_string(objRef) +
                                     " beyond the offset table");
        }
        return _offsets[objRef];
    }

    void parseBinaryKey(std::uint64_t objRef, std::string& key)
    {
        const std::uint32_t offset = objectOffset(objRef);
        const unsigned char marker = *getRange(offset, 1);
        if ((marker >> 4) == 0x5 || (marker >> 4) == 0x6) {
            parseBinaryString(offset, marker, key);
            return;
        }
        // Whatever else it is, its own error comes first.
        parseBinary(objRef);
        throw std::runtime_error("Error parsing dictionary.  Key can't be parsed as a string");
    }

    Value parseBinaryDictionary(std::uint64_t offset, unsigned char marker)
    {
        std::uint64_t count = 0;
        const unsigned char* refs = getRefsForContainers(offset, marker, count, 2);
        charge(count * B::kCosts.entry);
        typename B::Dictionary dict = _b.dictionary();
        std::string key;
        for (std::uint64_t i = 0; i < count; ++i) {
            parseBinaryKey(ref(refs, i), key);
            _b.insert(dict, std::move(key), parseBinary(ref(refs, count + i)));
        }
        return _b.finish(std::move(dict));
    }

    Value parseBinary(std::uint64_t objRef)
    {
        const std::uint32_t offset = objectOffset(objRef);
        const unsigned char marker = *getRange(offset, 1);
        const unsigned kind = marker >> 4;
        charge(kind <= 0x3 ? B::kCosts.leaf : kind <= 0x6 ? B::kCosts.text : B::kCosts.container);
        switch (kind) {
        case 0x0:
            return parseBinaryBool(marker);
        case 0x1:
            return _b.integer(static_cast<long long>(parseBinaryInt(offset, marker)));
        case 0x2:
            return parseBinaryReal(offset, marker);
        case 0x3:
            return parseBinaryDate(offset);
        case 0x4:
            return parseBinaryByteArray(offset, marker);
        case 0x5:
        case 0x6: {
            std::string text;
            parseBinaryString(offset, marker, text);
            return _b.string(std::move(text));
        }
        case 0xA:
        case 0xD:
            break;
        default:
            throw std::runtime_error("This type is not supported");
        }
        // A container: guard against reference cycles and runaway nesting.
        if (std::find(_ancestors.begin(), _ancestors.end(), objRef) != _ancestors.end()) {
            throw std::runtime_error("Plist: binary container " + std::to_string(objRef) + " contains itself");
        }
        if (++_depth > B::kMaxDepth) {
            throwDepth(B::kMaxDepth);
        }
        _ancestors.push_back(objRef);
        Value value = kind == 0xA ? parseBinaryArray(offset, marker) : parseBinaryDictionary(offset, marker);
        _ancestors.pop_back();
        --_depth;
        return value;
    }

    B& _b;
    const unsigned char* _objects = nullptr; // from the header up to the offset table
    std::size_t _objectsSize = 0;
    std::vector<std::uint32_t> _offsetTable;
    const std::uint32_t* _offsets = nullptr;
    std::size_t _offsetCount = 0;
    std::size_t _offsetSize = 0;
    std::size_t _refSize = 0;
    std::size_t _tableStart = 0;
    std::uint64_t _topObject = 0;
    // The containers being read, outermost first (cycle guard), and how deep.
    std::vector<std::uint64_t> _ancestors;
    int _depth = 0;
    Budget _budget;
    Budget* _shared;
    std::int64_t _local = 0; // drawn from the budget and not yet used
    bool _inPart = false;
};

} // namespace engine::plist
