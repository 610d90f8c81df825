#pragma once

#include <boost/any.hpp>
#include <boost/container/flat_map.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/PlistDate.h"

namespace engine::plist {
class XMLWriter;
}

// The value tree every save is made of: a dictionary sorted by key (byte
// order), arrays, and leaves held as exactly the types listed in Plist.
// A dictionary is one block of its entries in key order: a save holds
// thousands of small ones, and a node for each entry cost more to make, walk
// and free than the entries themselves. Inserting moves the entries after
// it, so no reference into a dictionary outlives an insertion into it.
using PlistDictionary = boost::container::flat_map<std::string, boost::any>;
using PlistArray = std::vector<boost::any>;

// An array that the writers take as if its items were there, each item made
// just before it is written and freed just after: a save's thousands of cells
// are made and written a part at a time on several threads, hot in the cache,
// and the tree of the whole city never exists at once. The text is byte for
// byte that of the array of the items. Only the writers know it; `item` is
// called from several threads at once, so it must only read.
struct PlistLazyArray {
    std::size_t count = 0;
    std::function<boost::any(std::size_t index)> item;
};

// What a save took of an object of the game at one moment: plain values,
// no engine object, so that its text can be written later on any thread.
// Held in a value tree as a PlistCapturedValue; only the XML writer knows
// it, and writes the text the object's dictionary would have.
class PlistCaptured {
public:
    virtual ~PlistCaptured() = default;
    virtual void writeXML(engine::plist::XMLWriter& writer, int depth) const = 0;
};
using PlistCapturedValue = std::shared_ptr<const PlistCaptured>;

// A value tree taken whole, for objects that have nothing faster.
class PlistCapturedTree final : public PlistCaptured {
public:
    explicit PlistCapturedTree(boost::any tree) : tree_(std::move(tree)) {}
    void writeXML(engine::plist::XMLWriter& writer, int depth) const override;

private:
    boost::any tree_;
};

// Reads XML and binary property lists into value trees and writes value trees
// as XML property lists, through the engine's one reader and one writer.
// Every integer reads back as long long and every real as double, whatever
// was written. Failures throw std::runtime_error; a root of the wrong type
// throws boost::bad_any_cast.
class Plist {
public:
    using dictionary_type = PlistDictionary;
    using array_type = PlistArray;
    using data_type = std::vector<char>;

    // Significant digits of written reals: the game saves with 18, so that
    // no coin is rounded away; the stream default writes 6.
    static constexpr int kSavePrecision = 18;
    static constexpr int kStreamPrecision = -1;

    // Nesting deeper than this is refused on read, so hostile input can
    // neither exhaust the stack nor the tree's destructor.
    static constexpr int maxNestingDepth = 512;

    template <typename T>
    static void readPlist(const char* data, long long size, T& out)
    {
        boost::any root;
        readPlistValue(data, size, root);
        out = std::move(boost::any_cast<T&>(root));
    }

    // Reads any root, dictionary or not.
    static void readPlistValue(const char* data, long long size, boost::any& root);
    // The same, reading XML always through a pugixml document rather than
    // the one-pass reader: the reference the one-pass reader is checked
    // against.
    static void readPlistValueThroughDocument(const char* data, long long size, boost::any& root);

    // Replaces the contents of `out` with the XML text of `root`, reals with
    // `precision` significant digits (0 to 40, or kStreamPrecision); on
    // failure `out` is left as it was. The dictionary forms spare a copy of
    // the tree into a boost::any.
    static void writePlistXML(std::vector<char>& out, const boost::any& root, int precision);
    static void writePlistXML(std::string& out, const boost::any& root, int precision);
    static void writePlistXML(std::vector<char>& out, const PlistDictionary& root, int precision);
    static void writePlistXML(std::string& out, const PlistDictionary& root, int precision);
    // One value of a tree at `depth`, as writePlistXML writes it there.
    static void writeXMLValue(engine::plist::XMLWriter& writer, const boost::any& value, int depth);
    static void writeXMLDictionary(engine::plist::XMLWriter& writer, const PlistDictionary& value, int depth);

    static std::vector<char> base64Decode(const char* text);
    static std::vector<char> base64Decode(const char* text, std::size_t length);
    // Line feed after every 72 characters; none after a final partial group.
    static std::string base64Encode(const char* data, std::size_t length);
    static void base64Encode(const char* data, std::size_t length, std::string& out);
};
