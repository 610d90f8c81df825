#pragma once

#include "engine/base/Parallel.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine::plist {

// Bytes that element text cannot hold as they are (a NUL ends the text). A
// carriage return is one of them: XML reads a bare one back as a line feed.
struct EscapeTable {
    bool special[256];
    constexpr EscapeTable() : special()
    {
        for (int c = 0; c < 32; ++c) {
            special[c] = c != '\t' && c != '\n';
        }
        special[static_cast<unsigned char>('&')] = true;
        special[static_cast<unsigned char>('<')] = true;
        special[static_cast<unsigned char>('>')] = true;
    }
};
inline constexpr EscapeTable kEscapes;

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
    void key(int depth, const std::string& text)
    {
        indent(depth);
        literal("<key>");
        escaped(text);
        literal("</key>\n");
    }
    void openArray(int depth, bool empty);
    void closeArray(int depth);

    void string(int depth, const std::string& text)
    {
        indent(depth);
        literal("<string>");
        escaped(text);
        literal("</string>\n");
    }
    void integer(int depth, long long number)
    {
        indent(depth);
        char buffer[48];
        std::memcpy(buffer, "<integer>", 9);
        char* p = std::to_chars(buffer + 9, buffer + 30, number).ptr;
        std::memcpy(p, "</integer>\n", 11);
        text(buffer, static_cast<std::size_t>(p + 11 - buffer));
    }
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
    void indent(int depth)
    {
        const auto n = static_cast<std::size_t>(depth);
        // Up to 16 levels as one fixed-size copy, of which the first n count.
        static constexpr char kTabs[16] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                           '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
        if (n <= sizeof kTabs) {
            std::memcpy(room(sizeof kTabs), kTabs, sizeof kTabs);
        } else {
            std::memset(room(n), '\t', n);
        }
        _size += n;
    }
    // One element alone on its line.
    template <std::size_t N>
    void line(int depth, const char (&element)[N])
    {
        indent(depth);
        literal(element);
    }
    template <typename Real>
    void realElement(int depth, Real number);
    // True when any of the eight bytes of `w` may need escaping: below 0x20
    // (tabs and line feeds too, which the byte loop then lets through), or
    // '&', '<' or '>'.
    static bool mayNeedEscaping(std::uint64_t w)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t high = 0x8080808080808080ULL;
        const auto zeroIn = [](std::uint64_t v) { return (v - ones) & ~v & high; };
        return (((w - ones * 0x20) & ~w & high) | zeroIn(w ^ (ones * '&')) | zeroIn(w ^ (ones * '<')) |
                zeroIn(w ^ (ones * '>'))) != 0;
    }
    // Most keys and texts need no escaping at all, and are found so eight
    // bytes at a time; from the first byte that may, escapedFrom writes.
    void escaped(const std::string& s)
    {
        const char* p = s.c_str();
        const std::size_t n = s.size();
        std::size_t plain = 0;
        for (std::uint64_t w; plain + 8 <= n; plain += 8) {
            std::memcpy(&w, p + plain, 8);
            if (mayNeedEscaping(w)) {
                break;
            }
        }
        while (plain < n && !kEscapes.special[static_cast<unsigned char>(p[plain])]) {
            ++plain;
        }
        text(p, plain);
        if (plain < n) {
            escapedFrom(p + plain);
        }
    }
    void escapedFrom(const char* s);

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
