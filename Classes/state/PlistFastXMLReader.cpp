#include "state/PlistInternal.h"

#include "engine/base/Parallel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using plist_detail::isXMLSpace;
using plist_detail::parseXMLInteger;
using plist_detail::parseXMLReal;

namespace {

// Classes of bytes in element text: 1 blank, 2 ends or complicates the
// text ('<', '&', '\r').
struct TextTable {
    unsigned char kind[256];
    constexpr TextTable() : kind()
    {
        kind[static_cast<unsigned char>(' ')] = 1;
        kind[static_cast<unsigned char>('\t')] = 1;
        kind[static_cast<unsigned char>('\n')] = 1;
        kind[static_cast<unsigned char>('<')] = 2;
        kind[static_cast<unsigned char>('&')] = 2;
        kind[static_cast<unsigned char>('\r')] = 2;
    }
};
constexpr TextTable kText{};

// A one-pass reader for the XML that saves and common tools write: UTF-8,
// the usual declaration, DOCTYPE and `plist` tag, elements without
// attributes, text with the predefined and numeric character references. It
// builds the tree straight from the bytes. Whatever it does not recognise,
// and every error, makes it give up; the document reader below then reads
// the same bytes, so results and error texts are those of the document path.
class PlistFastXMLReader {
public:
    PlistFastXMLReader(const char* data, std::size_t size) : _begin(data), _p(data), _end(data + size) {}

    bool read(boost::any& root)
    {
        try {
            return readDocument(root);
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    static constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    static constexpr char kDoctype[] = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

    bool readDocument(boost::any& root)
    {
        // pugixml takes a NUL for the end of the text; such input is left to it.
        if (std::memchr(_p, '\0', static_cast<std::size_t>(_end - _p))) {
            return false;
        }
        if (literal(kDeclaration)) {
            skipSpace();
        } else if (startsWith("<?")) {
            return false;
        }
        if (literal(kDoctype)) {
            skipSpace();
        } else if (startsWith("<!")) {
            return false;
        }
        if (!literal("<plist version=\"1.0\">") && !literal("<plist>")) {
            return false;
        }
        skipSpace();
        if (!element(root, 0)) {
            return false;
        }
        skipSpace();
        if (!closeTag("plist", 5)) {
            return false;
        }
        skipSpace();
        return _p == _end;
    }

    bool startsWith(const char* text) const
    {
        const std::size_t n = std::strlen(text);
        return static_cast<std::size_t>(_end - _p) >= n && std::memcmp(_p, text, n) == 0;
    }

    bool literal(const char* text)
    {
        if (!startsWith(text)) {
            return false;
        }
        _p += std::strlen(text);
        return true;
    }

    void skipSpace()
    {
        while (_p < _end && isXMLSpace(*_p)) {
            ++_p;
        }
    }

    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
               c == '-' || c == '.';
    }

    // At "</": the closing tag of `name`.
    bool closeTag(const char* name, std::size_t length)
    {
        if (static_cast<std::size_t>(_end - _p) < length + 3 || _p[0] != '<' || _p[1] != '/' ||
            std::memcmp(_p + 2, name, length) != 0) {
            return false;
        }
        _p += 2 + length;
        skipSpace();
        if (_p == _end || *_p != '>') {
            return false;
        }
        ++_p;
        return true;
    }


    // The raw text of a leaf element up to its closing tag: [begin, end),
    // whether it is blank (pugixml drops blank text) and whether it holds
    // character references.
    bool leafRange(const char* name, std::size_t length, bool selfClosing, const char*& begin, const char*& end,
                   bool& blank, bool& references)
    {
        begin = end = _p;
        blank = true;
        references = false;
        if (selfClosing) {
            return true;
        }
        for (;;) {
            while (_p < _end && kText.kind[static_cast<unsigned char>(*_p)] == 0) {
                blank = false;
                ++_p;
            }
            if (_p == _end) {
                return false;
            }
            const char c = *_p;
            if (c == '<') {
                break;
            }
            if (c == '\r') {
                return false;
            }
            if (c == '&') {
                references = true;
                blank = false;
            }
            ++_p;
        }
        end = _p;
        return closeTag(name, length);
    }

    // The text of a leaf element, decoded into `out`.
    bool leafText(const char* name, std::size_t length, bool selfClosing, std::string& out)
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        bool blank = false;
        bool references = false;
        if (!leafRange(name, length, selfClosing, begin, end, blank, references)) {
            return false;
        }
        out.clear();
        if (blank) {
            return true;
        }
        if (!references) {
            out.assign(begin, end);
            return true;
        }
        return decode(begin, end, out);
    }

    static bool decode(const char* p, const char* end, std::string& out)
    {
        out.clear();
        out.reserve(static_cast<std::size_t>(end - p));
        while (p < end) {
            const char* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
            if (!amp) {
                out.append(p, end);
                return true;
            }
            out.append(p, amp);
            const char* semi = static_cast<const char*>(std::memchr(amp, ';', static_cast<std::size_t>(end - amp)));
            if (!semi || semi - amp > 10) {
                return false;
            }
            const std::string_view name(amp + 1, static_cast<std::size_t>(semi - amp - 1));
            if (name == "lt") {
                out += '<';
            } else if (name == "gt") {
                out += '>';
            } else if (name == "amp") {
                out += '&';
            } else if (name == "quot") {
                out += '"';
            } else if (name == "apos") {
                out += '\'';
            } else if (name.size() >= 2 && name[0] == '#') {
                unsigned code = 0;
                const bool hex = name[1] == 'x';
                const char* digits = name.data() + (hex ? 2 : 1);
                const char* digitsEnd = name.data() + name.size();
                if (digits == digitsEnd || digitsEnd - digits > 6) {
                    return false;
                }
                auto [ptr, ec] = std::from_chars(digits, digitsEnd, code, hex ? 16 : 10);
                if (ec != std::errc() || ptr != digitsEnd || code == 0 || code >= 0xD800) {
                    return false;
                }
                appendUTF8(code, out);
            } else {
                return false;
            }
            p = semi + 1;
        }
        return true;
    }

    static void appendUTF8(unsigned code, std::string& out)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // At "<name" of an element: its name and whether it closes itself.
    bool startTag(const char*& name, std::size_t& length, bool& selfClosing)
    {
        if (_p == _end || *_p != '<') {
            return false;
        }
        ++_p;
        name = _p;
        while (_p < _end && isNameChar(*_p)) {
            ++_p;
        }
        length = static_cast<std::size_t>(_p - name);
        if (length == 0) {
            return false;
        }
        skipSpace();
        if (_p < _end && *_p == '>') {
            ++_p;
            selfClosing = false;
            return true;
        }
        if (_end - _p >= 2 && _p[0] == '/' && _p[1] == '>') {
            _p += 2;
            selfClosing = true;
            return true;
        }
        return false;
    }

    static bool is(const char* name, std::size_t length, const char* expected, std::size_t expectedLength)
    {
        return length == expectedLength && std::memcmp(name, expected, length) == 0;
    }

    bool element(boost::any& out, int depth)
    {
        if (depth > Plist::maxNestingDepth) {
            return false;
        }
        const char* name = nullptr;
        std::size_t length = 0;
        bool selfClosing = false;
        if (!startTag(name, length, selfClosing)) {
            return false;
        }
        if (is(name, length, "dict", 4)) {
            out = PlistDictionary();
            return selfClosing || dictionary(*boost::any_cast<PlistDictionary>(&out), depth);
        }
        if (is(name, length, "array", 5)) {
            out = PlistArray();
            return selfClosing || array(*boost::any_cast<PlistArray>(&out), depth, name - 1);
        }
        if (is(name, length, "string", 6)) {
            out = std::string();
            return leafText(name, length, selfClosing, *boost::any_cast<std::string>(&out));
        }
        if (is(name, length, "integer", 7) || is(name, length, "real", 4) || is(name, length, "date", 4) ||
            is(name, length, "data", 4)) {
            const char* text = nullptr;
            const char* textEnd = nullptr;
            bool blank = false;
            bool references = false;
            if (!leafRange(name, length, selfClosing, text, textEnd, blank, references)) {
                return false;
            }
            if (blank) {
                text = textEnd;
            } else if (references) {
                if (!decode(text, textEnd, _text)) {
                    return false;
                }
                text = _text.data();
                textEnd = text + _text.size();
            }
            if (name[0] == 'i') {
                out = parseXMLInteger(text, textEnd);
            } else if (name[0] == 'r') {
                out = parseXMLReal(text, textEnd);
            } else if (name[3] == 'e') {
                PlistDate date;
                date.setTimeFromXMLConvention(std::string(text, textEnd));
                out = date;
            } else {
                out = Plist::base64Decode(text, static_cast<std::size_t>(textEnd - text));
            }
            return true;
        }
        const bool isTrue = is(name, length, "true", 4);
        if (isTrue || is(name, length, "false", 5)) {
            out = isTrue;
            if (selfClosing) {
                return true;
            }
            skipSpace();
            return closeTag(name, length);
        }
        return false;
    }

    bool dictionary(PlistDictionary& dict, int depth)
    {
        std::string key;
        for (;;) {
            skipSpace();
            if (_end - _p >= 2 && _p[0] == '<' && _p[1] == '/') {
                return closeTag("dict", 4);
            }
            const char* name = nullptr;
            std::size_t length = 0;
            bool selfClosing = false;
            if (!startTag(name, length, selfClosing) || !is(name, length, "key", 3) ||
                !leafText(name, length, selfClosing, key)) {
                return false;
            }
            skipSpace();
            if (startsWith("<key") || startsWith("</")) {
                return false;
            }
            auto it = dict.emplace_hint(dict.end(), std::move(key), boost::any());
            if (!element(it->second, depth + 1)) {
                return false;
            }
        }
    }

    // `tagStart` is the '<' of the array's start tag.
    bool array(PlistArray& items, int depth, const char* tagStart)
    {
        // Only worth it with threads to share the parts (partsFor gives one
        // part on one thread).
        if (!_inPart && depth <= 2 && _end - _p >= kBytesWorthSplitting && engine::parallel::partsFor(2, 1) > 1) {
            if (arrayInPartsByLayout(items, depth, tagStart)) {
                return closeTag("array", 5);
            }
            std::vector<const char*> starts;
            const char* close = nullptr;
            if (children(starts, close) && starts.size() >= kItemsToSplit) {
                return arrayInParts(items, depth, starts, close);
            }
        }
        for (;;) {
            skipSpace();
            if (_end - _p >= 2 && _p[0] == '<' && _p[1] == '/') {
                return closeTag("array", 5);
            }
            items.emplace_back();
            if (!element(items.back(), depth + 1)) {
                return false;
            }
        }
    }

    // Arrays of this many items or more (a city's cells) are read in parts
    // on several threads, when there is enough text left for one: parts of
    // at least kItemsPerPart items, several per thread, as items differ in
    // length (buildings beside bare ground).
    static constexpr std::size_t kItemsToSplit = 256;
    static constexpr std::size_t kItemsPerPart = 32;
    // Split by layout, parts of at least this much text.
    static constexpr std::size_t kBytesPerPart = 16 * 1024;
    static constexpr std::size_t kMaxLayoutIndent = 16;

    // A long array laid out as saves are: its start tag and its closing tag
    // each alone on a line after the same tabs, each item starting a line of
    // one tab more. Parts can then start at item lines found near even cuts
    // of the text, with no scan of the whole array. A wrong guess cannot read
    // differently: a cut that is not an item's start leaves an item cut in
    // two, which fails the part before it, and a closing tag guessed early
    // or late fails the last part. False, with nothing read or moved, when
    // the layout is not there or any part fails; the exact scan then decides.
    bool arrayInPartsByLayout(PlistArray& items, int depth, const char* tagStart)
    {
        const char* lineStart = tagStart;
        while (lineStart > _begin && lineStart[-1] == '\t') {
            --lineStart;
        }
        const auto indent = static_cast<std::size_t>(tagStart - lineStart);
        if (lineStart == _begin || lineStart[-1] != '\n' || indent + 1 > kMaxLayoutIndent) {
            return false;
        }
        char closing[kMaxLayoutIndent + 10] = "\n";
        std::memset(closing + 1, '\t', indent);
        std::memcpy(closing + 1 + indent, "</array>", 8);
        const char* found = static_cast<const char*>(
            ::memmem(_p, static_cast<std::size_t>(_end - _p), closing, indent + 9));
        if (!found) {
            return false;
        }
        const char* close = found + 1 + indent;
        const auto bytes = static_cast<std::size_t>(close - _p);
        const std::size_t parts = engine::parallel::unevenPartsFor(bytes, kBytesPerPart);
        if (bytes < static_cast<std::size_t>(kBytesWorthSplitting) || parts < 2) {
            return false;
        }
        char itemLine[kMaxLayoutIndent + 3] = "\n";
        std::memset(itemLine + 1, '\t', indent + 1);
        itemLine[indent + 2] = '<';
        const std::size_t itemLineLength = indent + 3;
        std::vector<const char*> cuts{_p};
        for (std::size_t k = 1; k < parts; ++k) {
            const char* from = std::max(_p + bytes * k / parts, cuts.back());
            const char* at = nullptr;
            while (from < close) {
                const char* hit = static_cast<const char*>(
                    ::memmem(from, static_cast<std::size_t>(close - from), itemLine, itemLineLength));
                if (!hit) {
                    break;
                }
                const char* tag = hit + itemLineLength - 1;
                if (tag + 1 < close && tag[1] != '/') {
                    at = tag;
                    break;
                }
                from = tag + 1;
            }
            if (at && at > cuts.back()) {
                cuts.push_back(at);
            }
        }
        cuts.push_back(close);
        const std::size_t pieceCount = cuts.size() - 1;
        if (pieceCount < 2) {
            return false;
        }
        std::vector<PlistArray> pieces(pieceCount);
        std::vector<char> read(pieceCount, 0);
        engine::parallel::run(pieceCount, [&](std::size_t part) {
            PlistFastXMLReader reader(cuts[part], static_cast<std::size_t>(cuts[part + 1] - cuts[part]));
            reader._inPart = true;
            read[part] = reader.itemsToEnd(pieces[part], depth);
        });
        if (!joined(items, pieces, read)) {
            return false;
        }
        _p = close;
        return true;
    }

    // The pieces' items appended in order, when every part was read.
    static bool joined(PlistArray& items, std::vector<PlistArray>& pieces, const std::vector<char>& read)
    {
        if (std::find(read.begin(), read.end(), 0) != read.end()) {
            return false;
        }
        std::size_t count = 0;
        for (const auto& piece : pieces) {
            count += piece.size();
        }
        items.reserve(items.size() + count);
        for (auto& piece : pieces) {
            for (auto& item : piece) {
                items.push_back(std::move(item));
            }
        }
        return true;
    }

    // Items of an array at `depth` up to the end of the text, and nothing else.
    bool itemsToEnd(PlistArray& out, int depth)
    {
        for (;;) {
            skipSpace();
            if (_p == _end) {
                return true;
            }
            out.emplace_back();
            if (!element(out.back(), depth + 1)) {
                return false;
            }
        }
    }
    static constexpr std::ptrdiff_t kBytesWorthSplitting = 256 * 1024;

    static bool startsWithName(const char* p, const char* end, const char* name, std::size_t length)
    {
        return end - p > static_cast<std::ptrdiff_t>(length) && std::memcmp(p, name, length) == 0 &&
               !isNameChar(p[length]);
    }

    // From inside an array's start tag: where each of its items starts, and
    // its closing tag. Element text cannot hold a bare '<', so every '<' is
    // a tag; comments, CDATA and instructions make it give up. A wrong
    // split could only make a part fail, never read differently.
    bool children(std::vector<const char*>& starts, const char*& close) const
    {
        int level = 0;
        const char* p = _p;
        for (;;) {
            p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(_end - p)));
            if (!p || _end - p < 2) {
                return false;
            }
            if (p[1] == '/') {
                if (startsWithName(p + 2, _end, "array", 5)) {
                    if (level == 0) {
                        close = p;
                        return true;
                    }
                    --level;
                } else if (startsWithName(p + 2, _end, "dict", 4)) {
                    if (level == 0) {
                        return false;
                    }
                    --level;
                }
                p += 2;
                continue;
            }
            if (p[1] == '!' || p[1] == '?') {
                return false;
            }
            if (level == 0) {
                starts.push_back(p);
            }
            if (startsWithName(p + 1, _end, "dict", 4) || startsWithName(p + 1, _end, "array", 5)) {
                const char* tagEnd = static_cast<const char*>(std::memchr(p, '>', static_cast<std::size_t>(_end - p)));
                if (!tagEnd) {
                    return false;
                }
                if (tagEnd[-1] != '/') {
                    ++level;
                }
            }
            ++p;
        }
    }

    // The items between `starts` and `close`, read in parts and joined in
    // order. Any part failing fails the whole read, as one reader would.
    bool arrayInParts(PlistArray& items, int depth, const std::vector<const char*>& starts, const char* close)
    {
        const std::size_t count = starts.size();
        const std::size_t parts = engine::parallel::unevenPartsFor(count, kItemsPerPart);
        std::vector<PlistArray> pieces(parts);
        std::vector<char> read(parts, 0);
        engine::parallel::runOver(count, parts, [&](std::size_t part, std::size_t first, std::size_t last) {
            const char* from = starts[first];
            const char* to = last < count ? starts[last] : close;
            PlistFastXMLReader reader(from, static_cast<std::size_t>(to - from));
            reader._inPart = true;
            read[part] = reader.items(pieces[part], depth, last - first);
        });
        if (!joined(items, pieces, read)) {
            return false;
        }
        _p = close;
        return closeTag("array", 5);
    }

    // Exactly `count` items of an array at `depth`, and nothing after them.
    bool items(PlistArray& out, int depth, std::size_t count)
    {
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            skipSpace();
            out.emplace_back();
            if (!element(out.back(), depth + 1)) {
                return false;
            }
        }
        skipSpace();
        return _p == _end;
    }

    const char* _begin;
    const char* _p;
    const char* _end;
    std::string _text;
    bool _inPart = false; // parts do not split their items again
};

} // namespace

bool plist_detail::readXMLInOnePass(const char* data, std::size_t size, boost::any& root)
{
    return PlistFastXMLReader(data, size).read(root);
}
