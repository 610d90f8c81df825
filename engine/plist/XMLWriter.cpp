#include "engine/plist/XMLWriter.h"

#include "engine/plist/Scalars.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace engine::plist {

namespace {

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
constexpr EscapeTable kEscapes;

constexpr char kXMLHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE "
                            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""
                            ">\n<plist version=\"1.0\">\n";

// True when any of the eight bytes of `w` may need escaping: below 0x20
// (tabs and line feeds too, which the byte loop then lets through), or
// '&', '<' or '>'.
bool mayNeedEscaping(std::uint64_t w)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const auto zeroIn = [](std::uint64_t v) { return (v - ones) & ~v & high; };
    return (((w - ones * 0x20) & ~w & high) | zeroIn(w ^ (ones * '&')) | zeroIn(w ^ (ones * '<')) |
            zeroIn(w ^ (ones * '>'))) != 0;
}

} // namespace

XMLWriter::XMLWriter(int precision, std::size_t expected, std::vector<std::vector<char>>* spares, std::size_t slot)
    : _precision(precision), _spares(spares), _slot(slot)
{
    if (_spares && _spares->size() > _slot) {
        _buffer.swap((*_spares)[_slot]);
    }
    // Growing only: memory already written to once costs no page faults.
    if (_buffer.size() < std::max<std::size_t>(expected, 4096)) {
        _buffer.resize(std::max<std::size_t>(expected, 4096));
    }
}

XMLWriter::XMLWriter(XMLWriter&& other) noexcept
    : _buffer(std::move(other._buffer)), _size(other._size), _precision(other._precision), _inPart(other._inPart),
      _spares(other._spares), _slot(other._slot)
{
    other._spares = nullptr;
}

XMLWriter::~XMLWriter()
{
    if (_spares) {
        if (_spares->size() <= _slot) {
            _spares->resize(_slot + 1);
        }
        (*_spares)[_slot].swap(_buffer);
    }
}

void XMLWriter::head()
{
    literal(kXMLHead);
}

void XMLWriter::tail()
{
    literal("</plist>\n");
}

void XMLWriter::grow(std::size_t n)
{
    _buffer.resize(std::max(_buffer.size() * 2, _size + n));
}

void XMLWriter::indent(int depth)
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

void XMLWriter::openDictionary(int depth, bool empty)
{
    indent(depth);
    if (empty) {
        literal("<dict />\n");
    } else {
        literal("<dict>\n");
    }
}

void XMLWriter::closeDictionary(int depth)
{
    indent(depth);
    literal("</dict>\n");
}

void XMLWriter::key(int depth, const std::string& text)
{
    indent(depth);
    literal("<key>");
    escaped(text);
    literal("</key>\n");
}

void XMLWriter::openArray(int depth, bool empty)
{
    indent(depth);
    if (empty) {
        literal("<array />\n");
    } else {
        literal("<array>\n");
    }
}

void XMLWriter::closeArray(int depth)
{
    indent(depth);
    literal("</array>\n");
}

void XMLWriter::string(int depth, const std::string& text)
{
    indent(depth);
    literal("<string>");
    escaped(text);
    literal("</string>\n");
}

void XMLWriter::integer(int depth, long long number)
{
    indent(depth);
    char buffer[48];
    std::memcpy(buffer, "<integer>", 9);
    char* p = std::to_chars(buffer + 9, buffer + 30, number).ptr;
    std::memcpy(p, "</integer>\n", 11);
    text(buffer, static_cast<std::size_t>(p + 11 - buffer));
}

void XMLWriter::real(int depth, double number)
{
    indent(depth);
    char buffer[96];
    std::memcpy(buffer, "<real>", 6);
    char* p = realText(number, _precision, buffer + 6, buffer + 70);
    std::memcpy(p, "</real>\n", 8);
    text(buffer, static_cast<std::size_t>(p + 8 - buffer));
}

void XMLWriter::real(int depth, float number)
{
    indent(depth);
    char buffer[96];
    std::memcpy(buffer, "<real>", 6);
    char* p = realText(number, _precision, buffer + 6, buffer + 70);
    std::memcpy(p, "</real>\n", 8);
    text(buffer, static_cast<std::size_t>(p + 8 - buffer));
}

void XMLWriter::boolean(int depth, bool value)
{
    indent(depth);
    if (value) {
        literal("<true />\n");
    } else {
        literal("<false />\n");
    }
}

void XMLWriter::data(int depth, const char* bytes, std::size_t size)
{
    indent(depth);
    literal("<data>");
    std::string encoded;
    base64Encode(bytes, size, encoded);
    text(encoded.data(), encoded.size());
    literal("</data>\n");
}

void XMLWriter::date(int depth, const std::string& when)
{
    indent(depth);
    literal("<date>");
    text(when.data(), when.size());
    literal("</date>\n");
}

// Most keys and texts need no escaping at all, and are found so eight bytes
// at a time.
void XMLWriter::escaped(const std::string& s)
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
        escaped(p + plain);
    }
}

// pugixml's escaping of element text, and a carriage return as a
// reference; the text ends at a NUL as it does there.
void XMLWriter::escaped(const char* s)
{
    const char* run = s;
    for (const char* p = s;; ++p) {
        while (!kEscapes.special[static_cast<unsigned char>(*p)]) {
            ++p;
        }
        const unsigned char c = static_cast<unsigned char>(*p);
        text(run, static_cast<std::size_t>(p - run));
        run = p + 1;
        switch (c) {
        case 0:
            return;
        case '&':
            literal("&amp;");
            break;
        case '<':
            literal("&lt;");
            break;
        case '>':
            literal("&gt;");
            break;
        default: {
            const char reference[5] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10),
                                       ';'};
            text(reference, 5);
            break;
        }
        }
    }
}

void XMLWriter::finish(std::vector<char>& out)
{
    _buffer.resize(_size);
    out.swap(_buffer);
    // What `out` held is kept for the next write, at its full size.
    _buffer.resize(_buffer.capacity());
}

void XMLWriter::finish(std::string& out)
{
    out.assign(_buffer.data(), _size);
}

} // namespace engine::plist
