#include "state/PlistInternal.h"

#include "engine/base/Parallel.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Bytes that element text cannot hold as they are (a NUL ends the text).
struct EscapeTable {
    bool special[256];
    constexpr EscapeTable() : special()
    {
        for (int c = 0; c < 32; ++c) {
            special[c] = c != '\t' && c != '\n' && c != '\r';
        }
        special[static_cast<unsigned char>('&')] = true;
        special[static_cast<unsigned char>('<')] = true;
        special[static_cast<unsigned char>('>')] = true;
    }
};
constexpr EscapeTable kEscapes;

// Writes the same bytes as the document above saved with a tab per level,
// without building the document: saves are large and written often.
class PlistXMLWriter {
public:
    // `spares`, when given, holds buffers of earlier writes to write into
    // again (slot 0 for this writer, 1 and on for its parts); it gets them
    // back, with what `out` held before, when the writer is done.
    PlistXMLWriter(std::size_t expected, std::vector<std::vector<char>>* spares = nullptr, std::size_t slot = 0)
        : _spares(spares), _slot(slot)
    {
        if (_spares && _spares->size() > _slot) {
            _buffer.swap((*_spares)[_slot]);
        }
        // Growing only: memory already written to once costs no page faults.
        if (_buffer.size() < std::max<std::size_t>(expected, 4096)) {
            _buffer.resize(std::max<std::size_t>(expected, 4096));
        }
    }

    PlistXMLWriter(PlistXMLWriter&& other) noexcept
        : _buffer(std::move(other._buffer)), _size(other._size), _inPart(other._inPart), _spares(other._spares),
          _slot(other._slot)
    {
        other._spares = nullptr;
    }
    PlistXMLWriter(const PlistXMLWriter&) = delete;
    PlistXMLWriter& operator=(const PlistXMLWriter&) = delete;

    ~PlistXMLWriter()
    {
        if (_spares) {
            if (_spares->size() <= _slot) {
                _spares->resize(_slot + 1);
            }
            (*_spares)[_slot].swap(_buffer);
        }
    }

    void text(const char* s, std::size_t n)
    {
        char* p = room(n);
        std::memcpy(p, s, n);
        _size += n;
    }

    template <std::size_t N>
    void literal(const char (&s)[N])
    {
        text(s, N - 1);
    }

    void dictionary(const PlistDictionary& dict, int depth)
    {
        indent(depth);
        if (dict.empty()) {
            literal("<dict />\n");
            return;
        }
        literal("<dict>\n");
        for (const auto& [key, item] : dict) {
            indent(depth + 1);
            literal("<key>");
            escaped(key);
            literal("</key>\n");
            value(item, depth + 1);
        }
        indent(depth);
        literal("</dict>\n");
    }

    void value(const boost::any& value, int depth)
    {
        // Type names of one program are one pointer per type, so the common
        // kinds are told apart by pointer before the general test below.
        const char* name = value.type().name();
        if (name == typeid(PlistDictionary).name()) {
            dictionary(*boost::unsafe_any_cast<PlistDictionary>(&value), depth);
        } else if (name == typeid(std::string).name()) {
            indent(depth);
            literal("<string>");
            escaped(*boost::unsafe_any_cast<std::string>(&value));
            literal("</string>\n");
        } else if (name == typeid(long long).name()) {
            integer(*boost::unsafe_any_cast<long long>(&value), depth);
        } else if (name == typeid(double).name()) {
            real(*boost::unsafe_any_cast<double>(&value), depth);
        } else if (name == typeid(int).name()) {
            integer(*boost::unsafe_any_cast<int>(&value), depth);
        } else if (name == typeid(bool).name()) {
            boolean(*boost::unsafe_any_cast<bool>(&value), depth);
        } else if (name == typeid(float).name()) {
            real(static_cast<double>(*boost::unsafe_any_cast<float>(&value)), depth);
        } else if (name == typeid(PlistArray).name()) {
            array(*boost::unsafe_any_cast<PlistArray>(&value), depth);
        } else {
            anyValue(value, depth);
        }
    }

    void anyValue(const boost::any& value, int depth)
    {
        if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
            dictionary(*dict, depth);
        } else if (const auto* str = boost::any_cast<std::string>(&value)) {
            indent(depth);
            literal("<string>");
            escaped(*str);
            literal("</string>\n");
        } else if (const auto* i64 = boost::any_cast<long long>(&value)) {
            integer(*i64, depth);
        } else if (const auto* d = boost::any_cast<double>(&value)) {
            real(*d, depth);
        } else if (const auto* b = boost::any_cast<bool>(&value)) {
            boolean(*b, depth);
        } else if (const auto* items = boost::any_cast<PlistArray>(&value)) {
            array(*items, depth);
        } else if (const auto* i32 = boost::any_cast<int>(&value)) {
            integer(*i32, depth);
        } else if (const auto* l = boost::any_cast<long>(&value)) {
            integer(*l, depth);
        } else if (const auto* s = boost::any_cast<short>(&value)) {
            integer(*s, depth);
        } else if (const auto* f = boost::any_cast<float>(&value)) {
            real(static_cast<double>(*f), depth);
        } else if (const auto* data = boost::any_cast<std::vector<char>>(&value)) {
            indent(depth);
            literal("<data>");
            std::string encoded;
            Plist::base64Encode(data->data(), data->size(), encoded);
            text(encoded.data(), encoded.size());
            literal("</data>\n");
        } else if (const auto* lazy = boost::any_cast<PlistLazyArray>(&value)) {
            array(lazy->count, lazy->item, depth);
        } else if (const auto* date = boost::any_cast<PlistDate>(&value)) {
            indent(depth);
            literal("<date>");
            const std::string when = date->timeAsXMLConvention();
            text(when.data(), when.size());
            literal("</date>\n");
        } else {
            plist_detail::throwUnserializable(value);
        }
    }

    void boolean(bool b, int depth)
    {
        indent(depth);
        if (b) {
            literal("<true />\n");
        } else {
            literal("<false />\n");
        }
    }

    void array(const PlistArray& items, int depth)
    {
        array(items.size(), [&items](std::size_t i) -> const boost::any& { return items[i]; }, depth);
    }

    // `item(i)` gives the value of item i, held or made on the spot (a lazy
    // array's item lives only while it is written).
    template <typename Item>
    void array(std::size_t count, const Item& item, int depth)
    {
        indent(depth);
        if (count == 0) {
            literal("<array />\n");
            return;
        }
        literal("<array>\n");
        const std::size_t parts =
            _inPart || count < kItemsToSplit ? 1 : engine::parallel::unevenPartsFor(count, kItemsPerPart);
        if (parts > 1) {
            // A city's thousands of cells: each part writes its run of items
            // into a writer of its own, and the texts are joined in order.
            // An item's text depends on nothing but the item and its depth,
            // so the bytes are those of one writer.
            std::vector<PlistXMLWriter> pieces;
            pieces.reserve(parts);
            for (std::size_t part = 0; part < parts; ++part) {
                pieces.emplace_back(_buffer.size() / parts, _spares, _spares ? part + 1 : 0);
                pieces.back()._inPart = true;
            }
            engine::parallel::runOver(count, parts, [&](std::size_t part, std::size_t first, std::size_t last) {
                for (std::size_t i = first; i < last; ++i) {
                    pieces[part].value(item(i), depth + 1);
                }
            });
            for (const auto& piece : pieces) {
                text(piece._buffer.data(), piece._size);
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                value(item(i), depth + 1);
            }
        }
        indent(depth);
        literal("</array>\n");
    }

    // Hands the bytes over; the writer is spent.
    void finish(std::vector<char>& out)
    {
        _buffer.resize(_size);
        out.swap(_buffer);
        // What `out` held is kept for the next write, at its full size.
        _buffer.resize(_buffer.capacity());
    }

    void finish(std::string& out) { out.assign(_buffer.data(), _size); }

    std::size_t size() const { return _size; }

private:
    char* room(std::size_t n)
    {
        if (_buffer.size() - _size < n) {
            _buffer.resize(std::max(_buffer.size() * 2, _size + n));
        }
        return _buffer.data() + _size;
    }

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

    template <typename T>
    void integer(T number, int depth)
    {
        indent(depth);
        char buffer[48];
        std::memcpy(buffer, "<integer>", 9);
        char* p = std::to_chars(buffer + 9, buffer + 30, number).ptr;
        std::memcpy(p, "</integer>\n", 11);
        text(buffer, static_cast<std::size_t>(p + 11 - buffer));
    }

    void real(double number, int depth)
    {
        indent(depth);
        char buffer[96];
        std::memcpy(buffer, "<real>", 6);
        char* p = plist_detail::realText(number, buffer + 6, buffer + 70);
        std::memcpy(p, "</real>\n", 8);
        text(buffer, static_cast<std::size_t>(p + 8 - buffer));
    }

    // True when any of the eight bytes of `w` may need escaping: below 0x20
    // (tabs and line ends too, which the byte loop then lets through), or
    // '&', '<' or '>'.
    static bool mayNeedEscaping(std::uint64_t w)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t high = 0x8080808080808080ULL;
        const auto zeroIn = [](std::uint64_t v) { return (v - ones) & ~v & high; };
        return (((w - ones * 0x20) & ~w & high) | zeroIn(w ^ (ones * '&')) | zeroIn(w ^ (ones * '<')) |
                zeroIn(w ^ (ones * '>'))) != 0;
    }

    // The same for a string of known length: most keys and texts need no
    // escaping at all, and are found so eight bytes at a time.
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
            escaped(p + plain);
        }
    }

    // pugixml's escaping of element text; the text ends at a NUL as it does there.
    void escaped(const char* s)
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

    // Shorter arrays are written by one thread. Longer ones are split into
    // parts of at least kItemsPerPart items, several per thread: a city's
    // buildings take far longer to write than its bare ground.
    static constexpr std::size_t kItemsToSplit = 256;
    static constexpr std::size_t kItemsPerPart = 32;

    std::vector<char> _buffer;
    std::size_t _size = 0;
    bool _inPart = false; // parts do not split their items again
    std::vector<std::vector<char>>* _spares = nullptr;
    std::size_t _slot = 0;
};

constexpr char kXMLHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE "
                            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""
                            ">\n<plist version=\"1.0\">\n";

// The buffers of the last write and the size of its text: the next save is
// much the same, so it writes into memory already in use, reserved once
// rather than grown by doubling. A write on another thread at the same time
// takes fresh buffers.
std::mutex sparesInUse;
std::vector<std::vector<char>> spareBuffers;
std::size_t lastWrittenSize = 0;

void writeRoot(PlistXMLWriter& writer, const boost::any& root)
{
    writer.value(root, 1);
}

void writeRoot(PlistXMLWriter& writer, const PlistDictionary& root)
{
    writer.dictionary(root, 1);
}

template <typename Out, typename Root>
void writeText(Out& out, const Root& root)
{
    std::unique_lock<std::mutex> spares(sparesInUse, std::try_to_lock);
    const bool reuse = spares.owns_lock();
    PlistXMLWriter writer(reuse ? lastWrittenSize + lastWrittenSize / 8 : 0, reuse ? &spareBuffers : nullptr);
    writer.literal(kXMLHead);
    writeRoot(writer, root);
    writer.literal("</plist>\n");
    if (reuse) {
        lastWrittenSize = writer.size();
    }
    writer.finish(out);
}

} // namespace

void plist_detail::writeXMLText(std::vector<char>& out, const boost::any& root)
{
    writeText(out, root);
}

void plist_detail::writeXMLText(std::string& out, const boost::any& root)
{
    writeText(out, root);
}

void plist_detail::writeXMLText(std::vector<char>& out, const PlistDictionary& root)
{
    writeText(out, root);
}

void plist_detail::writeXMLText(std::string& out, const PlistDictionary& root)
{
    writeText(out, root);
}
