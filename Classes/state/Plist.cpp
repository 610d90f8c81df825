#include "state/Plist.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <stdexcept>
#include <typeinfo>

int Plist::doublePrecision = -1;

namespace {

using Helper = Plist::PlistHelperData;

// ---------------------------------------------------------------- base64

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct Base64Table {
    signed char value[256];
    constexpr Base64Table() : value()
    {
        for (int i = 0; i < 256; ++i) {
            value[i] = -1;
        }
        for (int i = 0; i < 64; ++i) {
            value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
        }
        value[static_cast<unsigned char>('=')] = -2;
    }
};
constexpr Base64Table kBase64Table;

void throwDepth()
{
    throw std::runtime_error("Plist: nesting deeper than " + std::to_string(Plist::maxNestingDepth) + " levels");
}

// ---------------------------------------------------------------- XML reading

bool nameIs(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

const char* textOf(const pugi::xml_node& node)
{
    return node.first_child().value();
}

bool isXMLSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

long long parseXMLInteger(const char* text, const char* end)
{
    const char* begin = text;
    while (begin < end && isXMLSpace(*begin)) {
        ++begin;
    }
    const char* last = end;
    while (last > begin && isXMLSpace(last[-1])) {
        --last;
    }
    if (begin < last && *begin == '+') {
        ++begin;
    }
    long long value = 0;
    auto [ptr, ec] = std::from_chars(begin, last, value, 10);
    // Text that is not a whole 64-bit decimal number is refused rather than
    // read as some other number.
    if (ec != std::errc() || ptr != last || begin == last) {
        throw std::runtime_error("Plist: XML integer not understood " + std::string(text, end));
    }
    return value;
}

long long parseXMLInteger(const char* text)
{
    return parseXMLInteger(text, text + std::strlen(text));
}

double parseXMLReal(const char* text, const char* end)
{
    double value = 0;
    auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec == std::errc() && ptr == end) {
        return value;
    }
    // Leading blanks, a plus sign, hexadecimal and the like: strtod's rules.
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

double parseXMLReal(const char* text)
{
    return parseXMLReal(text, text + std::strlen(text));
}

void parse(const pugi::xml_node& node, boost::any& out, int depth);

void parseDictionary(const pugi::xml_node& node, boost::any& out, int depth)
{
    out = PlistDictionary();
    PlistDictionary& dict = *boost::any_cast<PlistDictionary>(&out);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (!nameIs(child.name(), "key")) {
            throw std::runtime_error("Plist: XML dictionary key expected but not found");
        }
        std::string key = textOf(child);
        pugi::xml_node value = child.next_sibling();
        if (!value) {
            throw std::runtime_error("Plist: XML dictionary value expected for key " + key + "but not found");
        }
        if (nameIs(value.name(), "key")) {
            throw std::runtime_error("Plist: XML dictionary value expected for key " + key +
                                     "but found another key node");
        }
        // Saves list keys in order, so the end is the right hint; a repeated
        // key lands on the old entry and the later value wins.
        auto it = dict.emplace_hint(dict.end(), std::move(key), boost::any());
        parse(value, it->second, depth + 1);
        child = value;
    }
}

void parseArray(const pugi::xml_node& node, boost::any& out, int depth)
{
    out = PlistArray();
    PlistArray& array = *boost::any_cast<PlistArray>(&out);
    std::size_t count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        ++count;
    }
    array.resize(count);
    std::size_t i = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        parse(child, array[i++], depth + 1);
    }
}

void parseDate(const pugi::xml_node& node, boost::any& out)
{
    PlistDate date;
    date.setTimeFromXMLConvention(textOf(node));
    out = date;
}

void parse(const pugi::xml_node& node, boost::any& out, int depth)
{
    if (depth > Plist::maxNestingDepth) {
        throwDepth();
    }
    const char* name = node.name();
    if (nameIs(name, "dict")) {
        parseDictionary(node, out, depth);
    } else if (nameIs(name, "array")) {
        parseArray(node, out, depth);
    } else if (nameIs(name, "string")) {
        out = std::string(textOf(node));
    } else if (nameIs(name, "integer")) {
        out = parseXMLInteger(textOf(node));
    } else if (nameIs(name, "real")) {
        out = parseXMLReal(textOf(node));
    } else if (nameIs(name, "false")) {
        out = false;
    } else if (nameIs(name, "true")) {
        out = true;
    } else if (nameIs(name, "data")) {
        out = Plist::base64Decode(textOf(node));
    } else if (nameIs(name, "date")) {
        parseDate(node, out);
    } else {
        throw std::runtime_error(std::string("Plist: XML unknown node type ") + name);
    }
}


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
class FastXMLReader {
public:
    FastXMLReader(const char* data, std::size_t size) : _p(data), _end(data + size) {}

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
            return selfClosing || array(*boost::any_cast<PlistArray>(&out), depth);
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

    bool array(PlistArray& items, int depth)
    {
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

    const char* _p;
    const char* _end;
    std::string _text;
};

void readXMLDocument(const char* data, long long size, boost::any& root)
{
    pugi::xml_document doc;
    pugi::xml_parse_result result =
        doc.load_buffer(data, static_cast<std::size_t>(size), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        throw std::runtime_error(std::string("Plist: XML parsed with error ") + result.description());
    }
    parse(doc.child("plist").first_child(), root, 0);
}

void readXML(const char* data, long long size, boost::any& root)
{
    if (FastXMLReader(data, static_cast<std::size_t>(size)).read(root)) {
        return;
    }
    root = boost::any();
    readXMLDocument(data, size, root);
}

// ---------------------------------------------------------------- binary reading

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
    if (offset > d._objectsSize || length > d._objectsSize - offset) {
        throw std::runtime_error("Out of bounds getRange");
    }
    return d._objects + offset;
}

void parseTrailer(Helper& d, const unsigned char* data, std::size_t size)
{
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
    if (tableStart < 8 || tableStart > size - 32) {
        throw std::runtime_error("Plist: binary offset table lies outside the data");
    }
    d._offsetTableOffset = static_cast<int64_t>(tableStart);
    d._objects = data;
    d._objectsSize = static_cast<std::size_t>(tableStart);
}

void parseOffsetTable(Helper& d, const unsigned char* data, std::size_t size)
{
    const std::size_t tableStart = static_cast<std::size_t>(d._offsetTableOffset);
    const std::size_t entrySize = static_cast<std::size_t>(d._offsetByteSize);
    const std::size_t count = (size - 32 - tableStart) / entrySize;
    if (count == 0) {
        throw std::runtime_error("Plist: binary offset table is empty");
    }
    d._offsetTable.resize(count);
    const unsigned char* entry = data + tableStart;
    for (std::size_t i = 0; i < count; ++i, entry += entrySize) {
        d._offsetTable[i] = static_cast<uint32_t>(bytesToInt(entry, entrySize));
    }
    d._inProgress.assign(count, 0);
    // Objects may be shared; a tree may unfold to more values than the file
    // holds objects, but not without bound.
    d._budget = static_cast<int64_t>(size) * 64 + 65536;
}

int64_t parseBinaryInt(const Helper& d, uint64_t offset, unsigned char marker)
{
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
    start = offset + 2 + (uint64_t{1} << (lengthMarker & 0x0F));
    return static_cast<uint64_t>(length);
}

void checkCount(const Helper& d, uint64_t start, uint64_t count, uint64_t itemSize)
{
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
    if (count != 4 && count != 8) {
        throw std::runtime_error("Plist: binary real of " + std::to_string(count) + " bytes");
    }
    out = bytesToDouble(getRange(d, offset + 1, count), count);
}

void parseBinaryDate(const Helper& d, uint64_t offset, boost::any& out)
{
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
    checkCount(d, start, count, perItem * static_cast<uint64_t>(d._objRefSize));
    return d._objects + start;
}

void parseBinaryArray(Helper& d, uint64_t offset, unsigned char marker, boost::any& out)
{
    uint64_t count = 0;
    const unsigned char* refs = getRefsForContainers(d, offset, marker, count, 1);
    const std::size_t refSize = static_cast<std::size_t>(d._objRefSize);
    out = PlistArray();
    PlistArray& array = *boost::any_cast<PlistArray>(&out);
    array.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        parseBinary(d, bytesToInt(refs + i * refSize, refSize), array[i]);
    }
}

uint32_t objectOffset(const Helper& d, uint64_t objRef)
{
    if (objRef >= d._offsetTable.size()) {
        throw std::runtime_error("Plist: binary object reference " + std::to_string(objRef) +
                                 " beyond the offset table");
    }
    return d._offsetTable[objRef];
}

void parseBinaryKey(Helper& d, uint64_t objRef, std::string& key)
{
    const uint32_t offset = objectOffset(d, objRef);
    const unsigned char marker = *getRange(d, offset, 1);
    if ((marker >> 4) == 0x5) {
        if (--d._budget < 0) {
            throw std::runtime_error("Plist: binary plist unfolds into too many values");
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
        parseBinaryKey(d, bytesToInt(refs + i * refSize, refSize), key);
        auto it = dict.emplace_hint(dict.end(), std::move(key), boost::any());
        parseBinary(d, bytesToInt(refs + (count + i) * refSize, refSize), it->second);
    }
}

void parseBinary(Helper& d, uint64_t objRef, boost::any& out)
{
    const uint32_t offset = objectOffset(d, objRef);
    if (--d._budget < 0) {
        throw std::runtime_error("Plist: binary plist unfolds into too many values");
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
    d._inProgress[objRef] = 0;
    --d._depth;
}

void readBinary(const char* data, long long size, boost::any& root)
{
    Helper d;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    parseTrailer(d, bytes, static_cast<std::size_t>(size));
    parseOffsetTable(d, bytes, static_cast<std::size_t>(size));
    parseBinary(d, 0, root);
}

// ---------------------------------------------------------------- XML writing

constexpr char kDoctype[] =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

char* realText(double value, char* first, char* last)
{
    const int digits = Plist::doublePrecision >= 0 ? std::min(Plist::doublePrecision, 40) : 6;
    return std::to_chars(first, last, value, std::chars_format::general, digits).ptr;
}

std::string realText(double value)
{
    char buffer[64];
    return std::string(buffer, realText(value, buffer, buffer + sizeof buffer));
}

[[noreturn]] void throwUnserializable(const boost::any& value)
{
    throw std::runtime_error(std::string("Plist Error: Can't serialize type ") + value.type().name());
}

// Builds a pugixml document.
void writeXMLNode(pugi::xml_node parent, const boost::any& value);

template <typename T>
void writeXMLSimpleNode(pugi::xml_node parent, const char* name, const T& text)
{
    parent.append_child(name).text().set(text);
}

void writeXMLDictionary(pugi::xml_node parent, const PlistDictionary& dict)
{
    pugi::xml_node node = parent.append_child("dict");
    for (const auto& [key, value] : dict) {
        node.append_child("key").text().set(key.c_str());
        writeXMLNode(node, value);
    }
}

void writeXMLNode(pugi::xml_node parent, const boost::any& value)
{
    if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
        writeXMLDictionary(parent, *dict);
    } else if (const auto* array = boost::any_cast<PlistArray>(&value)) {
        pugi::xml_node node = parent.append_child("array");
        for (const auto& item : *array) {
            writeXMLNode(node, item);
        }
    } else if (const auto* text = boost::any_cast<std::string>(&value)) {
        writeXMLSimpleNode(parent, "string", text->c_str());
    } else if (const auto* i64 = boost::any_cast<long long>(&value)) {
        writeXMLSimpleNode(parent, "integer", std::to_string(*i64).c_str());
    } else if (const auto* i32 = boost::any_cast<int>(&value)) {
        writeXMLSimpleNode(parent, "integer", std::to_string(*i32).c_str());
    } else if (const auto* l = boost::any_cast<long>(&value)) {
        writeXMLSimpleNode(parent, "integer", std::to_string(*l).c_str());
    } else if (const auto* s = boost::any_cast<short>(&value)) {
        writeXMLSimpleNode(parent, "integer", std::to_string(*s).c_str());
    } else if (const auto* d = boost::any_cast<double>(&value)) {
        writeXMLSimpleNode(parent, "real", realText(*d).c_str());
    } else if (const auto* f = boost::any_cast<float>(&value)) {
        writeXMLSimpleNode(parent, "real", realText(static_cast<double>(*f)).c_str());
    } else if (const auto* b = boost::any_cast<bool>(&value)) {
        parent.append_child(*b ? "true" : "false");
    } else if (const auto* data = boost::any_cast<std::vector<char>>(&value)) {
        writeXMLSimpleNode(parent, "data", Plist::base64Encode(data->data(), data->size()).c_str());
    } else if (const auto* date = boost::any_cast<PlistDate>(&value)) {
        writeXMLSimpleNode(parent, "date", date->timeAsXMLConvention().c_str());
    } else {
        throwUnserializable(value);
    }
}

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
class TextWriter {
public:
    explicit TextWriter(std::size_t expected) { _buffer.resize(std::max<std::size_t>(expected, 4096)); }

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
            escaped(key.c_str());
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
            escaped(boost::unsafe_any_cast<std::string>(&value)->c_str());
            literal("</string>\n");
        } else if (name == typeid(long long).name()) {
            integer(*boost::unsafe_any_cast<long long>(&value), depth);
        } else if (name == typeid(double).name()) {
            real(*boost::unsafe_any_cast<double>(&value), depth);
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
            escaped(str->c_str());
            literal("</string>\n");
        } else if (const auto* i64 = boost::any_cast<long long>(&value)) {
            integer(*i64, depth);
        } else if (const auto* d = boost::any_cast<double>(&value)) {
            real(*d, depth);
        } else if (const auto* b = boost::any_cast<bool>(&value)) {
            indent(depth);
            if (*b) {
                literal("<true />\n");
            } else {
                literal("<false />\n");
            }
        } else if (const auto* array = boost::any_cast<PlistArray>(&value)) {
            if (array->empty()) {
                indent(depth);
                literal("<array />\n");
                return;
            }
            indent(depth);
            literal("<array>\n");
            for (const auto& item : *array) {
                this->value(item, depth + 1);
            }
            indent(depth);
            literal("</array>\n");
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
        } else if (const auto* date = boost::any_cast<PlistDate>(&value)) {
            indent(depth);
            literal("<date>");
            const std::string when = date->timeAsXMLConvention();
            text(when.data(), when.size());
            literal("</date>\n");
        } else {
            throwUnserializable(value);
        }
    }

    // Hands the bytes over; the writer is spent.
    void finish(std::vector<char>& out)
    {
        _buffer.resize(_size);
        out.swap(_buffer);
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
        std::memset(room(n), '\t', n);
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
        char* p = realText(number, buffer + 6, buffer + 70);
        std::memcpy(p, "</real>\n", 8);
        text(buffer, static_cast<std::size_t>(p + 8 - buffer));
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

    std::vector<char> _buffer;
    std::size_t _size = 0;
};

constexpr char kXMLHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE "
                            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""
                            ">\n<plist version=\"1.0\">\n";

// The size of the last text written: the next save is much the same, so its
// buffer is reserved once rather than grown by doubling.
std::size_t lastWrittenSize = 0;

void writeRoot(TextWriter& writer, const boost::any& root)
{
    writer.value(root, 1);
}

void writeRoot(TextWriter& writer, const PlistDictionary& root)
{
    writer.dictionary(root, 1);
}

template <typename Out, typename Root>
void writeText(Out& out, const Root& root)
{
    TextWriter writer(lastWrittenSize + lastWrittenSize / 8);
    writer.literal(kXMLHead);
    writeRoot(writer, root);
    writer.literal("</plist>\n");
    lastWrittenSize = writer.size();
    writer.finish(out);
}

} // namespace

void Plist::readPlistValue(const char* data, long long size, boost::any& root)
{
    if (data == nullptr || size <= 0) {
        throw std::runtime_error("Plist: Empty plist data");
    }
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        readBinary(data, size, root);
    } else {
        readXML(data, size, root);
    }
}

void Plist::writePlistXML(pugi::xml_document& doc, const boost::any& root)
{
    doc.reset();
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype).set_value(kDoctype);
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeXMLNode(plist, root);
}

void Plist::writePlistXML(std::string& out, const boost::any& root)
{
    writeText(out, root);
}

void Plist::writePlistXML(std::vector<char>& out, const boost::any& root)
{
    writeText(out, root);
}

void Plist::writePlistXML(std::string& out, const PlistDictionary& root)
{
    writeText(out, root);
}

void Plist::writePlistXML(std::vector<char>& out, const PlistDictionary& root)
{
    writeText(out, root);
}

void Plist::readPlistValueThroughDocument(const char* data, long long size, boost::any& root)
{
    if (data == nullptr || size <= 0) {
        throw std::runtime_error("Plist: Empty plist data");
    }
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        readBinary(data, size, root);
    } else {
        readXMLDocument(data, size, root);
    }
}

std::vector<char> Plist::base64Decode(const char* text)
{
    return base64Decode(text, text ? std::strlen(text) : 0);
}

std::vector<char> Plist::base64Decode(const char* text, std::size_t length)
{
    std::vector<char> out;
    out.reserve(length / 4 * 3 + 3);
    unsigned group = 0;
    int have = 0;
    bool padded = false;
    for (std::size_t i = 0; i < length; ++i) {
        const int v = kBase64Table.value[static_cast<unsigned char>(text[i])];
        if (v == -1) {
            continue;
        }
        if (v == -2) {
            padded = true;
            break;
        }
        group = (group << 6) | static_cast<unsigned>(v);
        if (++have == 4) {
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            have = 0;
        }
    }
    // A group ended by padding after two or three characters; one cut short
    // by the end of the text is dropped.
    if (padded && have == 2) {
        out.push_back(static_cast<char>(group >> 4));
    } else if (padded && have == 3) {
        out.push_back(static_cast<char>(group >> 10));
        out.push_back(static_cast<char>(group >> 2));
    }
    return out;
}

std::string Plist::base64Encode(const char* data, std::size_t length)
{
    std::string out;
    base64Encode(data, length, out);
    return out;
}

void Plist::base64Encode(const char* data, std::size_t length, std::string& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const std::size_t groups = length / 3;
    const std::size_t start = out.size();
    out.resize(start + (length + 2) / 3 * 4 + groups / 18);
    char* p = out.data() + start;
    for (std::size_t g = 0; g < groups; ++g) {
        const unsigned v = (unsigned{bytes[0]} << 16) | (unsigned{bytes[1]} << 8) | bytes[2];
        bytes += 3;
        p[0] = kBase64Alphabet[v >> 18];
        p[1] = kBase64Alphabet[(v >> 12) & 63];
        p[2] = kBase64Alphabet[(v >> 6) & 63];
        p[3] = kBase64Alphabet[v & 63];
        p += 4;
        if ((g + 1) % 18 == 0) {
            *p++ = '\n';
        }
    }
    const std::size_t rest = length % 3;
    if (rest != 0) {
        const unsigned v = (unsigned{bytes[0]} << 16) | (rest == 2 ? unsigned{bytes[1]} << 8 : 0u);
        p[0] = kBase64Alphabet[v >> 18];
        p[1] = kBase64Alphabet[(v >> 12) & 63];
        p[2] = rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        p[3] = '=';
    }
}
