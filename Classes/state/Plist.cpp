#include "state/Plist.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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

long long parseXMLInteger(const char* text)
{
    const char* begin = text;
    const char* end = text + std::strlen(text);
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (begin < end && isBlank(*begin)) {
        ++begin;
    }
    while (end > begin && isBlank(end[-1])) {
        --end;
    }
    if (begin < end && *begin == '+') {
        ++begin;
    }
    long long value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    // Text that is not a whole 64-bit decimal number is refused rather than
    // read as some other number.
    if (ec != std::errc() || ptr != end || begin == end) {
        throw std::runtime_error(std::string("Plist: XML integer not understood ") + text);
    }
    return value;
}

double parseXMLReal(const char* text)
{
    const char* end = text + std::strlen(text);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec == std::errc() && ptr == end) {
        return value;
    }
    // Leading blanks, a plus sign, hexadecimal and the like: strtod's rules.
    return std::strtod(text, nullptr);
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

void readXML(const char* data, long long size, boost::any& root)
{
    pugi::xml_document doc;
    pugi::xml_parse_result result =
        doc.load_buffer(data, static_cast<std::size_t>(size), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        throw std::runtime_error(std::string("Plist: XML parsed with error ") + result.description());
    }
    parse(doc.child("plist").first_child(), root, 0);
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

std::string realText(double value)
{
    char buffer[64];
    std::to_chars_result result;
    if (Plist::doublePrecision >= 0) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                               std::min(Plist::doublePrecision, 40));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    }
    return std::string(buffer, result.ptr);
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

// Writes the same bytes as the document above saved with a tab per level,
// without building the document: saves are large and written often.
class TextWriter {
public:
    explicit TextWriter(std::string& out) : _out(out) {}

    void value(const boost::any& value, int depth)
    {
        if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
            if (dict->empty()) {
                emptyElement("dict", depth);
                return;
            }
            open("dict", depth);
            for (const auto& [key, item] : *dict) {
                simple("key", key.c_str(), depth + 1);
                this->value(item, depth + 1);
            }
            close("dict", depth);
        } else if (const auto* array = boost::any_cast<PlistArray>(&value)) {
            if (array->empty()) {
                emptyElement("array", depth);
                return;
            }
            open("array", depth);
            for (const auto& item : *array) {
                this->value(item, depth + 1);
            }
            close("array", depth);
        } else if (const auto* text = boost::any_cast<std::string>(&value)) {
            simple("string", text->c_str(), depth);
        } else if (const auto* i64 = boost::any_cast<long long>(&value)) {
            integer(*i64, depth);
        } else if (const auto* i32 = boost::any_cast<int>(&value)) {
            integer(*i32, depth);
        } else if (const auto* l = boost::any_cast<long>(&value)) {
            integer(*l, depth);
        } else if (const auto* s = boost::any_cast<short>(&value)) {
            integer(*s, depth);
        } else if (const auto* d = boost::any_cast<double>(&value)) {
            simple("real", realText(*d).c_str(), depth);
        } else if (const auto* f = boost::any_cast<float>(&value)) {
            simple("real", realText(static_cast<double>(*f)).c_str(), depth);
        } else if (const auto* b = boost::any_cast<bool>(&value)) {
            emptyElement(*b ? "true" : "false", depth);
        } else if (const auto* data = boost::any_cast<std::vector<char>>(&value)) {
            indent(depth);
            _out += "<data>";
            Plist::base64Encode(data->data(), data->size(), _out);
            _out += "</data>\n";
        } else if (const auto* date = boost::any_cast<PlistDate>(&value)) {
            simple("date", date->timeAsXMLConvention().c_str(), depth);
        } else {
            throwUnserializable(value);
        }
    }

private:
    void indent(int depth) { _out.append(static_cast<std::size_t>(depth), '\t'); }

    void open(const char* name, int depth)
    {
        indent(depth);
        _out += '<';
        _out += name;
        _out += ">\n";
    }

    void close(const char* name, int depth)
    {
        indent(depth);
        _out += "</";
        _out += name;
        _out += ">\n";
    }

    void emptyElement(const char* name, int depth)
    {
        indent(depth);
        _out += '<';
        _out += name;
        _out += " />\n";
    }

    template <typename T>
    void integer(T number, int depth)
    {
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        indent(depth);
        _out += "<integer>";
        _out.append(buffer, result.ptr);
        _out += "</integer>\n";
    }

    void simple(const char* name, const char* text, int depth)
    {
        indent(depth);
        _out += '<';
        _out += name;
        _out += '>';
        escaped(text);
        _out += "</";
        _out += name;
        _out += ">\n";
    }

    // pugixml's escaping of element text; the text ends at a NUL as it does there.
    void escaped(const char* text)
    {
        const char* run = text;
        for (const char* p = text;; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 32 && c != '&' && c != '<' && c != '>') {
                continue;
            }
            if (c == '\t' || c == '\n' || c == '\r') {
                continue;
            }
            _out.append(run, p);
            run = p + 1;
            switch (c) {
            case 0:
                return;
            case '&':
                _out += "&amp;";
                break;
            case '<':
                _out += "&lt;";
                break;
            case '>':
                _out += "&gt;";
                break;
            default:
                _out += "&#";
                _out += static_cast<char>('0' + c / 10);
                _out += static_cast<char>('0' + c % 10);
                _out += ';';
                break;
            }
        }
    }

    std::string& _out;
};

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
    std::string text;
    text.reserve(4096);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ";
    text += kDoctype;
    text += ">\n<plist version=\"1.0\">\n";
    TextWriter(text).value(root, 1);
    text += "</plist>\n";
    out = std::move(text);
}

void Plist::writePlistXML(std::vector<char>& out, const boost::any& root)
{
    std::string text;
    writePlistXML(text, root);
    out.assign(text.begin(), text.end());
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
