/*
 * Supplies what the codec tests compare and the means to compare it. Expected results start as
 * typed JSON files, which readExpected turns into a value tree or an error text through fromJson.
 * Written text takes another path: pugixmlTree parses it with pugixml and rebuilds a tree through
 * pugixmlValue, while cutAtNul trims the source tree to what text can carry. Both paths end in
 * sameTree, which stops at the first difference and names its place in the tree. The helpers keep
 * no state between calls.
 */
#pragma once

// Helpers shared by the codec tests: files, the typed JSON trees written by
// tests/fixtures/plist/make_fixtures.py, and exact comparison of value trees.

#include "state/Plist.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace plisttest {

// GF_FIXTURES_DIR is a macro that the build must define. The name is appended as given, so "a.xml"
// becomes the fixtures directory followed by "/plist/a.xml".
inline std::string fixturePath(const std::string& name)
{
    return std::string(GF_FIXTURES_DIR) + "/plist/" + name;
}

inline std::string readFile(const std::string& path)
{
    // Binary mode matters where text mode would translate line ends: the tests depend on exact
    // carriage returns and line feeds.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    // Truncation leaves nothing of a longer earlier file behind the new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lets every exception of readPlist through, which the error tests rely on. A root that is not a
// dictionary comes out as boost::bad_any_cast, not as std::runtime_error.
inline PlistDictionary readText(const std::string& bytes)
{
    PlistDictionary out;
    Plist::readPlist(bytes.data(), static_cast<long long>(bytes.size()), out);
    return out;
}

// Takes a boost::any, so a dictionary or a single value can be passed directly. Unless a test asks
// otherwise, reals are written at the precision of saves.
inline std::string writeText(const boost::any& root, int precision = Plist::kSavePrecision)
{
    std::vector<char> out;
    Plist::writePlistXML(out, root, precision);
    return std::string(out.begin(), out.end());
}

// Reads two digits per byte: "616263" gives 'a', 'b', 'c'. The test i + 1 < size leaves out an odd
// last digit and stays correct for an empty string, where size - 1 would wrap around. std::stoi
// throws if a pair does not start with a hex digit.
inline std::vector<char> hexBytes(const std::string& hex)
{
    std::vector<char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Builds a tree from nodes of the form {"t": kind, "v": value}. Each node needs a string "t".
// Numbers and dates are strings too, because cJSON holds numbers as doubles, which cannot keep
// every 64-bit integer: above 2^53 neighbouring values merge.
inline boost::any fromJson(const cJSON* node)
{
    const std::string kind = cJSON_GetObjectItemCaseSensitive(node, "t")->valuestring;
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(node, "v");
    if (kind == "bool") {
        // The cast is needed because cJSON_IsTrue returns an int type, and a boost::any holding an
        // int would not match the bool of the reader.
        return static_cast<bool>(cJSON_IsTrue(v));
    }
    if (kind == "int") {
        return std::stoll(v->valuestring);
    }
    if (kind == "real") {
        // Unlike std::stod, strtod does not throw when a value is out of range: 1e400 becomes
        // infinity.
        return std::strtod(v->valuestring, nullptr);
    }
    if (kind == "string") {
        return std::string(v->valuestring);
    }
    if (kind == "data") {
        return hexBytes(v->valuestring);
    }
    if (kind == "date") {
        return PlistDate(static_cast<int32_t>(std::stoll(v->valuestring)));
    }
    if (kind == "array") {
        PlistArray array;
        const cJSON* item = nullptr;
        // The macro walks the linked list of children, which works for JSON objects too, so the
        // dict branch below uses it as well.
        cJSON_ArrayForEach(item, v)
        {
            array.push_back(fromJson(item));
        }
        return array;
    }
    if (kind == "dict") {
        PlistDictionary dict;
        const cJSON* item = nullptr;
        cJSON_ArrayForEach(item, v)
        {
            // The member name is the key. If a name is repeated, the later value replaces the
            // earlier one.
            dict[item->string] = fromJson(item);
        }
        return dict;
    }
    throw std::runtime_error("unknown kind " + kind);
}

// An expected fixture result: a tree, or the error text the reader must give.
struct Expected {
    // Decides which of the other two members counts: error when true, tree when false.
    bool isError = false;
    std::string error;
    boost::any tree;
};

inline Expected readExpected(const std::string& jsonPath)
{
    const std::string text = readFile(jsonPath);
    cJSON* json = cJSON_Parse(text.c_str());
    if (!json) {
        throw std::runtime_error("bad JSON in " + jsonPath);
    }
    Expected expected;
    // A top-level "error" member marks a fixture that must be refused; without one, the whole
    // document is a typed node.
    if (const cJSON* error = cJSON_GetObjectItemCaseSensitive(json, "error")) {
        expected.isError = true;
        expected.error = error->valuestring;
    } else {
        expected.tree = fromJson(json);
    }
    // Must come after the last use of json and error. The strings have been copied into expected
    // by now, and this frees the nodes they came from.
    cJSON_Delete(json);
    return expected;
}

// Exact comparison: same held types, same values (reals bit for bit).
inline ::testing::AssertionResult sameTree(const boost::any& a, const boost::any& b, const std::string& path = "root")
{
    // Types are compared before values, so an int 5 and a long long 5 differ. It also means that
    // the casts of b in the branches below cannot throw.
    if (a.type() != b.type()) {
        return ::testing::AssertionFailure() << path << ": held type " << a.type().name() << " vs " << b.type().name();
    }
    if (const auto* da = boost::any_cast<PlistDictionary>(&a)) {
        const auto& db = boost::any_cast<const PlistDictionary&>(b);
        // Equal sizes let the loop below advance both iterators while testing only the first for
        // its end.
        if (da->size() != db.size()) {
            return ::testing::AssertionFailure() << path << ": " << da->size() << " keys vs " << db.size();
        }
        for (auto ia = da->begin(), ib = db.begin(); ia != da->end(); ++ia, ++ib) {
            if (ia->first != ib->first) {
                return ::testing::AssertionFailure() << path << ": key " << ia->first << " vs " << ib->first;
            }
            // The path grows with each level, so a failure reads like root/allTerrain[3]/x.
            auto r = sameTree(ia->second, ib->second, path + "/" + ia->first);
            if (!r) {
                return r;
            }
        }
        return ::testing::AssertionSuccess();
    }
    if (const auto* aa = boost::any_cast<PlistArray>(&a)) {
        const auto& ab = boost::any_cast<const PlistArray&>(b);
        if (aa->size() != ab.size()) {
            return ::testing::AssertionFailure() << path << ": " << aa->size() << " items vs " << ab.size();
        }
        for (std::size_t i = 0; i < aa->size(); ++i) {
            auto r = sameTree((*aa)[i], ab[i], path + "[" + std::to_string(i) + "]");
            if (!r) {
                return r;
            }
        }
        return ::testing::AssertionSuccess();
    }
    bool equal = false;
    std::ostringstream shown;
    if (const auto* s = boost::any_cast<std::string>(&a)) {
        equal = *s == boost::any_cast<std::string>(b);
        shown << '"' << *s << "\" vs \"" << boost::any_cast<std::string>(b) << '"';
    } else if (const auto* i = boost::any_cast<long long>(&a)) {
        equal = *i == boost::any_cast<long long>(b);
        shown << *i << " vs " << boost::any_cast<long long>(b);
    } else if (const auto* d = boost::any_cast<double>(&a)) {
        const double other = boost::any_cast<double>(b);
        // Comparing bytes tells 0.0 from -0.0, which == calls equal, and lets a NaN match a NaN
        // with the same bits, which == never does.
        equal = std::memcmp(d, &other, sizeof other) == 0;
        // Seventeen significant digits are enough to show any two different finite doubles as
        // different text.
        shown.precision(17);
        shown << *d << " vs " << other;
    } else if (const auto* f = boost::any_cast<bool>(&a)) {
        equal = *f == boost::any_cast<bool>(b);
        shown << *f << " vs " << boost::any_cast<bool>(b);
    } else if (const auto* data = boost::any_cast<std::vector<char>>(&a)) {
        equal = *data == boost::any_cast<std::vector<char>>(b);
        // Only sizes are shown, so two equal counts in a failure mean that the contents differ.
        shown << data->size() << " bytes vs " << boost::any_cast<std::vector<char>>(b).size();
    } else if (const auto* date = boost::any_cast<PlistDate>(&a)) {
        equal = *date == boost::any_cast<PlistDate>(b);
        shown << date->timeAsEpoch() << " vs " << boost::any_cast<PlistDate>(b).timeAsEpoch();
    } else {
        // Reached by types that the reader does not produce, and by two empty values: these fail
        // even though both sides are alike.
        return ::testing::AssertionFailure() << path << ": unexpected held type " << a.type().name();
    }
    if (equal) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << path << ": " << shown.str();
}

// The tree that pugixml, an XML reader none of ours, finds in the text:
// whole element text, whitespace included, as the save format holds it.
// Checks the writer's escaping and layout against a reader it does not share
// code with.
inline boost::any pugixmlValue(const pugi::xml_node& node)
{
    // Joins all text and CDATA children, because a comment splits the text into several nodes:
    // "ab<!-- c -->cd" must give "abcd", not just "ab".
    const auto text = [&node] {
        std::string out;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                out += child.value();
            }
        }
        return out;
    };
    // Whitespace between tags is kept as text nodes by the parse options in pugixmlTree, so
    // containers must pick out the elements.
    const auto elements = [&node] {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                out.push_back(child);
            }
        }
        return out;
    };
    const std::string name = node.name();
    if (name == "dict") {
        PlistDictionary dict;
        const auto children = elements();
        // Children are taken in pairs of key and value; a last key without a value is left out.
        // The key is built by the same function, and the cast throws if its element did not give a
        // string.
        for (std::size_t i = 0; i + 1 < children.size(); i += 2) {
            dict[boost::any_cast<std::string>(pugixmlValue(children[i]))] = pugixmlValue(children[i + 1]);
        }
        return dict;
    }
    if (name == "key" || name == "string") {
        return text();
    }
    if (name == "array") {
        PlistArray items;
        for (const auto& child : elements()) {
            items.push_back(pugixmlValue(child));
        }
        return items;
    }
    if (name == "integer") {
        return std::stoll(text());
    }
    if (name == "real") {
        return std::strtod(text().c_str(), nullptr);
    }
    if (name == "true" || name == "false") {
        return name == "true";
    }
    if (name == "data") {
        const std::string encoded = text();
        // Uses the decoder of the code under test, so a mistake in base64Decode could show up here
        // as a difference in the tree. The date branch depends on PlistDate in the same way.
        return Plist::base64Decode(encoded.c_str());
    }
    if (name == "date") {
        PlistDate date;
        date.setTimeFromXMLConvention(text());
        return date;
    }
    throw std::runtime_error("pugixml found an element <" + name + ">");
}

// The tree as text can hold it: every string and key ends at its first NUL
// (a key cut to one already there takes the later value, as in the text).
inline boost::any cutAtNul(const boost::any& value)
{
    if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
        PlistDictionary out;
        for (const auto& [key, item] : *dict) {
            // c_str() makes the copy end at the first NUL. The keys "a\0b" and "a\0c" both become
            // "a"; the second comes later in key order, so its value stays.
            out[std::string(key.c_str())] = cutAtNul(item);
        }
        return out;
    }
    if (const auto* items = boost::any_cast<PlistArray>(&value)) {
        PlistArray out;
        for (const auto& item : *items) {
            out.push_back(cutAtNul(item));
        }
        return out;
    }
    if (const auto* text = boost::any_cast<std::string>(&value)) {
        return std::string(text->c_str());
    }
    // Other values pass unchanged. Data needs no cut, because base64 text can carry zero bytes.
    return value;
}

inline boost::any pugixmlTree(const std::string& text)
{
    pugi::xml_document doc;
    // By default pugixml drops text made only of whitespace, and "<string>   </string>" would come
    // out empty. parse_ws_pcdata keeps it.
    const auto parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        throw std::runtime_error(std::string("pugixml: ") + parsed.description());
    }
    // Takes the first element under plist and skips the whitespace nodes before it. Without a
    // plist element the child is a null node, the loop does not run, and the throw below reports
    // it.
    for (pugi::xml_node child = doc.child("plist").first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            return pugixmlValue(child);
        }
    }
    throw std::runtime_error("pugixml found no value");
}

} // namespace plisttest
