#pragma once

#include "engine/base/Parallel.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace engine::plist {

// Writes XML property-list text straight into a buffer: the declaration,
// the DOCTYPE and `plist`, then one element per line indented by a tab per
// level, with pugixml's escaping of text. The tree's own walk calls the
// pieces below; long arrays may be written in parts on several threads
// (items), with bytes that are those of one writer.
class XMLWriter {
public:
    // `precision`: significant digits of reals (see Scalars.h). `spares`,
    // when given, holds buffers of earlier writes to write into again (slot
    // 0 for this writer, 1 and on for its parts); it gets them back, with
    // what `out` held before, when the writer is done.
    XMLWriter(int precision, std::size_t expected, std::vector<std::vector<char>>* spares = nullptr,
              std::size_t slot = 0);
    XMLWriter(XMLWriter&& other) noexcept;
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;
    ~XMLWriter();

    void head();
    void tail();

    void openDictionary(int depth, bool empty);
    void closeDictionary(int depth);
    void key(int depth, const std::string& text);
    void openArray(int depth, bool empty);
    void closeArray(int depth);

    void string(int depth, const std::string& text);
    void integer(int depth, long long number);
    void real(int depth, double number);
    void real(int depth, float number);
    void boolean(int depth, bool value);
    void data(int depth, const char* bytes, std::size_t size);
    void date(int depth, const std::string& text);

    // Writes items [0, count) with write(writer, i). With
    // `threads`, a long array is split into runs written by writers of their
    // own on several threads and joined in order: `write` must then only
    // read, and give an item's text from the item alone.
    template <typename Write>
    void items(std::size_t count, bool threads, const Write& write);

    // Hands the bytes over; the writer is spent.
    void finish(std::vector<char>& out);
    void finish(std::string& out);

    std::size_t size() const { return _size; }

private:
    template <std::size_t N>
    void literal(const char (&s)[N])
    {
        text(s, N - 1);
    }
    void text(const char* s, std::size_t n)
    {
        std::memcpy(room(n), s, n);
        _size += n;
    }
    char* room(std::size_t n)
    {
        if (_buffer.size() - _size < n) {
            grow(n);
        }
        return _buffer.data() + _size;
    }
    void grow(std::size_t n);
    void indent(int depth);
    void escaped(const std::string& s);
    void escaped(const char* s);

    // Shorter arrays are written by one thread. Longer ones are split into
    // parts of at least kItemsPerPart items, several per thread: a city's
    // buildings take far longer to write than its bare ground.
    static constexpr std::size_t kItemsToSplit = 256;
    static constexpr std::size_t kItemsPerPart = 32;

    std::vector<char> _buffer;
    std::size_t _size = 0;
    int _precision;
    bool _inPart = false; // parts do not split their items again
    std::vector<std::vector<char>>* _spares = nullptr;
    std::size_t _slot = 0;
};

template <typename Write>
void XMLWriter::items(std::size_t count, bool threads, const Write& write)
{
    const std::size_t parts = !threads || _inPart || count < kItemsToSplit
                                  ? 1
                                  : engine::parallel::unevenPartsFor(count, kItemsPerPart);
    if (parts <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            write(*this, i);
        }
        return;
    }
    std::vector<XMLWriter> pieces;
    pieces.reserve(parts);
    for (std::size_t part = 0; part < parts; ++part) {
        pieces.emplace_back(_precision, _buffer.size() / parts, _spares, _spares ? part + 1 : 0);
        pieces.back()._inPart = true;
    }
    engine::parallel::runOver(count, parts, [&](std::size_t part, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            write(pieces[part], i);
        }
    });
    for (const auto& piece : pieces) {
        text(piece._buffer.data(), piece._size);
    }
}

} // namespace engine::plist
