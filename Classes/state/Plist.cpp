#include "state/Plist.h"

#include "state/PlistInternal.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>

int Plist::doublePrecision = -1;

using plist_detail::isXMLSpace;

void plist_detail::throwDepth()
{
    throw std::runtime_error("Plist: nesting deeper than " + std::to_string(Plist::maxNestingDepth) + " levels");
}

long long plist_detail::parseXMLInteger(const char* text, const char* end)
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

double plist_detail::parseXMLReal(const char* text, const char* end)
{
    double value = 0;
    auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec == std::errc() && ptr == end) {
        return value;
    }
    // Leading blanks, a plus sign, hexadecimal and the like: strtod's rules.
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

char* plist_detail::realText(double value, char* first, char* last)
{
    const int digits = Plist::doublePrecision >= 0 ? std::min(Plist::doublePrecision, 40) : 6;
    // A whole number of fewer digits than the precision is written as its
    // digits alone, which the integer conversion gives far faster (a city's
    // positions are whole numbers, and a fifth of a save went to them).
    // Negative zero keeps its sign through the general path.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double below = kPowers[std::min(digits, 15)];
    if (value > -below && value < below && value == static_cast<double>(static_cast<long long>(value)) &&
        !(value == 0.0 && std::signbit(value))) {
        return std::to_chars(first, last, static_cast<long long>(value)).ptr;
    }
    return std::to_chars(first, last, value, std::chars_format::general, digits).ptr;
}

void plist_detail::throwUnserializable(const boost::any& value)
{
    throw std::runtime_error(std::string("Plist Error: Can't serialize type ") + value.type().name());
}

namespace {

using plist_detail::throwDepth;
using plist_detail::throwUnserializable;

long long parseXMLInteger(const char* text)
{
    return plist_detail::parseXMLInteger(text, text + std::strlen(text));
}

double parseXMLReal(const char* text)
{
    return plist_detail::parseXMLReal(text, text + std::strlen(text));
}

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

// ---------------------------------------------------------------- XML document reading

bool nameIs(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

const char* textOf(const pugi::xml_node& node)
{
    return node.first_child().value();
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
    if (plist_detail::readXMLInOnePass(data, static_cast<std::size_t>(size), root)) {
        return;
    }
    root = boost::any();
    readXMLDocument(data, size, root);
}
// ---------------------------------------------------------------- XML document

constexpr char kDoctype[] =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

std::string realText(double value)
{
    char buffer[64];
    return std::string(buffer, plist_detail::realText(value, buffer, buffer + sizeof buffer));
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
    } else if (const auto* lazy = boost::any_cast<PlistLazyArray>(&value)) {
        pugi::xml_node node = parent.append_child("array");
        for (std::size_t i = 0; i < lazy->count; ++i) {
            writeXMLNode(node, lazy->item(i));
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
} // namespace

void Plist::readPlistValue(const char* data, long long size, boost::any& root)
{
    if (data == nullptr || size <= 0) {
        throw std::runtime_error("Plist: Empty plist data");
    }
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        plist_detail::readBinary(data, size, root);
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
    plist_detail::writeXMLText(out, root);
}

void Plist::writePlistXML(std::vector<char>& out, const boost::any& root)
{
    plist_detail::writeXMLText(out, root);
}

void Plist::writePlistXML(std::string& out, const PlistDictionary& root)
{
    plist_detail::writeXMLText(out, root);
}

void Plist::writePlistXML(std::vector<char>& out, const PlistDictionary& root)
{
    plist_detail::writeXMLText(out, root);
}

void Plist::readPlistValueThroughDocument(const char* data, long long size, boost::any& root)
{
    if (data == nullptr || size <= 0) {
        throw std::runtime_error("Plist: Empty plist data");
    }
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        plist_detail::readBinary(data, size, root);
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
