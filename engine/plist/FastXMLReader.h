#pragma once

#include "engine/base/Parallel.h"
#include "engine/plist/Builder.h"
#include "engine/plist/Scalars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace engine::plist {

// A one-pass reader for the XML that saves and common tools write: UTF-8,
// the usual declaration, DOCTYPE and `plist` tag, elements without
// attributes, text with the predefined and numeric character references,
// comments and CDATA sections. It builds the tree straight from the bytes.
// Whatever it does not recognise, and every error, makes it give up; the
// document reader then reads the same bytes, so results and error texts are
// those of the document path.
template <Builder B>
class FastXMLReader {
public:
    using Value = typename B::Value;

    FastXMLReader(B& builder, const char* data, std::size_t size)
        : _b(builder), _begin(data), _p(data), _end(data + size)
    {
    }

    // False when it gives up, leaving the input to the document reader.
    bool read(Value& root)
    {
        try {
            return readDocument(root);
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    // Bytes that end or complicate a run of element text.
    struct TextTable {
        bool special[256];
        constexpr TextTable() : special()
        {
            special[static_cast<unsigned char>('<')] = true;
            special[static_cast<unsigned char>('&')] = true;
            special[static_cast<unsigned char>('\r')] = true;
        }
    };
    static constexpr TextTable kText{};

    static constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    static constexpr char kDoctype[] = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

    bool readDocument(Value& root)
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

    // Blanks and runs of text are short (a line's tabs, a key), but they
    // are most of the bytes: sixteen are tested at once wherever sixteen
    // are left.
    [[gnu::always_inline]] void skipSpace()
    {
#if defined(__SSE2__)
        while (_end - _p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_p));
            const __m128i blank =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
            const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
            if (other != 0) {
                _p += __builtin_ctz(other);
                return;
            }
            _p += 16;
        }
#endif
        while (_p < _end && isXMLSpace(*_p)) {
            ++_p;
        }
    }

    // Past the run of text at _p: up to the first '<', '&' or carriage
    // return, or the end.
    [[gnu::always_inline]] void skipText()
    {
#if defined(__SSE2__)
        while (_end - _p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_p));
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))),
                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
            const auto found = static_cast<unsigned>(_mm_movemask_epi8(special));
            if (found != 0) {
                _p += __builtin_ctz(found);
                return;
            }
            _p += 16;
        }
#endif
        while (_p < _end && !kText.special[static_cast<unsigned char>(*_p)]) {
            ++_p;
        }
    }

    struct NameTable {
        bool name[256];
        constexpr NameTable() : name()
        {
            for (int c = 0; c < 256; ++c) {
                name[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == ':' || c == '-' || c == '.';
            }
        }
    };
    static constexpr NameTable kName{};

    static bool isNameChar(char c) { return kName.name[static_cast<unsigned char>(c)]; }

    // At "</": the closing tag of `name`. Inlined, as every element ends
    // with one; "</name>" without blanks is checked first.
    [[gnu::always_inline]] bool closeTag(const char* name, std::size_t length)
    {
        if (static_cast<std::size_t>(_end - _p) < length + 3 || _p[0] != '<' || _p[1] != '/') {
            return false;
        }
        // Names are a few bytes: compared here rather than by a call.
        for (std::size_t i = 0; i < length; ++i) {
            if (_p[2 + i] != name[i]) {
                return false;
            }
        }
        _p += 2 + length;
        if (*_p == '>') {
            ++_p;
            return true;
        }
        skipSpace();
        if (_p == _end || *_p != '>') {
            return false;
        }
        ++_p;
        return true;
    }

    // Past the end of a comment or a CDATA section starting at _p, which
    // begins with `open` and ends with `close`; [inside, insideEnd) is what
    // it holds. False when it is not closed, holds a carriage return (line
    // ends are the document's to normalise) or is a comment holding "--".
    bool section(const char* open, std::size_t openLength, const char* close, const char*& inside,
                 const char*& insideEnd)
    {
        inside = _p + openLength;
        const auto* found = static_cast<const char*>(
            ::memmem(inside, static_cast<std::size_t>(_end - inside), close, std::strlen(close)));
        if (!found || std::memchr(inside, '\r', static_cast<std::size_t>(found - inside))) {
            return false;
        }
        if (open[1] == '!' && open[2] == '-' && ::memmem(inside, static_cast<std::size_t>(found - inside), "--", 2)) {
            return false;
        }
        insideEnd = found;
        _p = found + std::strlen(close);
        return true;
    }

    // The text of a leaf element up to and past its closing tag: the whole
    // text, blanks included. Text that is one run without references is
    // viewed where it lies; any other is put together in _text.
    [[gnu::always_inline]] bool leaf(const char* name, std::size_t length, bool selfClosing, std::string_view& text)
    {
        text = {};
        if (selfClosing) {
            return true;
        }
        // Most text is one run up to its closing tag: that is viewed here,
        // any other read again by piecedLeaf.
        const char* run = _p;
        skipText();
        if (_end - _p >= 2 && _p[0] == '<' && _p[1] == '/') {
            text = std::string_view(run, static_cast<std::size_t>(_p - run));
            return closeTag(name, length);
        }
        _p = run;
        return piecedLeaf(name, length, text);
    }

    // Text with references, comments or CDATA; kept out of line, as saves
    // rarely hold any.
    [[gnu::noinline]] bool piecedLeaf(const char* name, std::size_t length, std::string_view& text)
    {
        const char* run = _p;
        bool references = false;
        bool pieced = false;
        for (;;) {
            skipText();
            if (_p == _end || *_p == '\r') {
                return false;
            }
            if (*_p == '&') {
                references = true;
                ++_p;
                continue;
            }
            // At '<': the closing tag, a comment, a CDATA section or
            // something this reader leaves to the document.
            if (_end - _p >= 2 && _p[1] != '!') {
                break;
            }
            const bool comment = startsWith("<!--");
            const bool cdata = !comment && startsWith("<![CDATA[");
            if (!comment && !cdata) {
                break;
            }
            if (!pieced) {
                _text.clear();
                pieced = true;
            }
            if (!appendRun(run, _p, references)) {
                return false;
            }
            references = false;
            const char* inside = nullptr;
            const char* insideEnd = nullptr;
            if (comment ? !section("<!--", 4, "-->", inside, insideEnd)
                        : !section("<![CDATA[", 9, "]]>", inside, insideEnd)) {
                return false;
            }
            if (cdata) {
                _text.append(inside, insideEnd);
            }
            run = _p;
        }
        if (!pieced && !references) {
            text = std::string_view(run, static_cast<std::size_t>(_p - run));
        } else {
            if (!pieced) {
                _text.clear();
            }
            if (!appendRun(run, _p, references)) {
                return false;
            }
            text = _text;
        }
        return closeTag(name, length);
    }

    bool appendRun(const char* run, const char* end, bool references)
    {
        if (!references) {
            _text.append(run, end);
            return true;
        }
        return decode(run, end, _text);
    }

    // Appends the text with its character references replaced.
    static bool decode(const char* p, const char* end, std::string& out)
    {
        out.reserve(out.size() + static_cast<std::size_t>(end - p));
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

    bool element(Value& out, int depth)
    {
        if (depth > B::kMaxDepth) {
            return false;
        }
        const char* name = nullptr;
        std::size_t length = 0;
        bool selfClosing = false;
        if (!startTag(name, length, selfClosing)) {
            return false;
        }
        if (is(name, length, "dict", 4)) {
            auto dict = _b.dictionary();
            if (!selfClosing && !dictionary(dict, depth)) {
                return false;
            }
            out = _b.finish(std::move(dict));
            return true;
        }
        if (is(name, length, "array", 5)) {
            auto items = _b.array(0);
            if (!selfClosing && !array(items, depth, name - 1)) {
                return false;
            }
            out = _b.finish(std::move(items));
            return true;
        }
        const bool isTrue = is(name, length, "true", 4);
        if (isTrue || is(name, length, "false", 5)) {
            out = _b.boolean(isTrue);
            if (selfClosing) {
                return true;
            }
            skipSpace();
            return closeTag(name, length);
        }
        const bool isString = is(name, length, "string", 6);
        if (!isString && !is(name, length, "integer", 7) && !is(name, length, "real", 4) &&
            !is(name, length, "date", 4) && !is(name, length, "data", 4)) {
            return false;
        }
        std::string_view text;
        if (!leaf(name, length, selfClosing, text)) {
            return false;
        }
        const char* first = text.data();
        const char* last = first + text.size();
        if (isString) {
            out = _b.string(std::string(text));
        } else if (name[0] == 'i') {
            out = _b.integer(parseXMLInteger(first, last));
        } else if (name[0] == 'r') {
            out = _b.real(parseXMLReal(first, last));
        } else if (name[3] == 'e') {
            out = _b.dateText(std::string(text));
        } else {
            out = _b.dataText(first, text.size());
        }
        return true;
    }

    bool dictionary(typename B::Dictionary& dict, int depth)
    {
        for (;;) {
            skipSpace();
            if (_end - _p >= 2 && _p[0] == '<' && _p[1] == '/') {
                return closeTag("dict", 4);
            }
            std::string_view text;
            // Nearly every key is written "<key>": that start tag is taken
            // as it stands, any other form read as a tag.
            if (_end - _p >= 5 && std::memcmp(_p, "<key>", 5) == 0) {
                _p += 5;
                if (!leaf("key", 3, false, text)) {
                    return false;
                }
            } else {
                const char* name = nullptr;
                std::size_t length = 0;
                bool selfClosing = false;
                if (!startTag(name, length, selfClosing) || !is(name, length, "key", 3) ||
                    !leaf(name, length, selfClosing, text)) {
                    return false;
                }
            }
            // Made straight from the text: the key is moved into the entry.
            std::string key(text);
            skipSpace();
            if (_end - _p >= 2 && _p[0] == '<' &&
                (_p[1] == '/' || (_end - _p >= 4 && _p[1] == 'k' && _p[2] == 'e' && _p[3] == 'y'))) {
                return false;
            }
            Value value{};
            if (!element(value, depth + 1)) {
                return false;
            }
            _b.insert(dict, std::move(key), std::move(value));
        }
    }

    // `tagStart` is the '<' of the array's start tag.
    bool array(typename B::Array& items, int depth, const char* tagStart)
    {
        if constexpr (B::kReadsInParts) {
            // Only worth it with threads to share the parts (partsFor gives
            // one part on one thread).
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
        }
        for (;;) {
            skipSpace();
            if (_end - _p >= 2 && _p[0] == '<' && _p[1] == '/') {
                return closeTag("array", 5);
            }
            Value value{};
            if (!element(value, depth + 1)) {
                return false;
            }
            _b.append(items, std::move(value));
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
    static constexpr std::ptrdiff_t kBytesWorthSplitting = 256 * 1024;

    // A long array laid out as saves are: its start tag and its closing tag
    // each alone on a line after the same tabs, each item starting a line of
    // one tab more. Parts can then start at item lines found near even cuts
    // of the text, with no scan of the whole array. A wrong guess cannot read
    // differently: a cut that is not an item's start leaves an item cut in
    // two, which fails the part before it, and a closing tag guessed early
    // or late fails the last part. False, with nothing read or moved, when
    // the layout is not there or any part fails; the exact scan then decides.
    bool arrayInPartsByLayout(typename B::Array& items, int depth, const char* tagStart)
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
        // Probed at its '/', which starts no line of another indent.
        const char* found = findText(_p, _end, closing, indent + 9, indent + 2);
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
        std::vector<typename B::Array> pieces(pieceCount);
        std::vector<char> read(pieceCount, 0);
        engine::parallel::run(pieceCount, [&](std::size_t part) {
            FastXMLReader reader(_b, cuts[part], static_cast<std::size_t>(cuts[part + 1] - cuts[part]));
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
    bool joined(typename B::Array& items, std::vector<typename B::Array>& pieces, const std::vector<char>& read)
    {
        if (std::find(read.begin(), read.end(), 0) != read.end()) {
            return false;
        }
        for (auto& piece : pieces) {
            _b.appendAll(items, std::move(piece));
        }
        return true;
    }

    // Items of an array at `depth` up to the end of the text, and nothing else.
    bool itemsToEnd(typename B::Array& out, int depth)
    {
        try {
            for (;;) {
                skipSpace();
                if (_p == _end) {
                    return true;
                }
                Value value{};
                if (!element(value, depth + 1)) {
                    return false;
                }
                _b.append(out, std::move(value));
            }
        } catch (const std::exception&) {
            return false;
        }
    }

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
    bool arrayInParts(typename B::Array& items, int depth, const std::vector<const char*>& starts, const char* close)
    {
        const std::size_t count = starts.size();
        const std::size_t parts = engine::parallel::unevenPartsFor(count, kItemsPerPart);
        std::vector<typename B::Array> pieces(parts);
        std::vector<char> read(parts, 0);
        engine::parallel::runOver(count, parts, [&](std::size_t part, std::size_t first, std::size_t last) {
            const char* from = starts[first];
            const char* to = last < count ? starts[last] : close;
            FastXMLReader reader(_b, from, static_cast<std::size_t>(to - from));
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
    bool items(typename B::Array& out, int depth, std::size_t count)
    {
        try {
            out = _b.array(count);
            for (std::size_t i = 0; i < count; ++i) {
                skipSpace();
                Value value{};
                if (!element(value, depth + 1)) {
                    return false;
                }
                _b.append(out, std::move(value));
            }
            skipSpace();
            return _p == _end;
        } catch (const std::exception&) {
            return false;
        }
    }

    B& _b;
    const char* _begin;
    const char* _p;
    const char* _end;
    std::string _text;
    bool _inPart = false; // parts do not split their items again
};

} // namespace engine::plist
