#pragma once

#include <boost/any.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/PlistDate.h"

namespace pugi {
class xml_document;
class xml_node;
}

// The value tree every save is made of: a dictionary sorted by key (byte
// order), arrays, and leaves held as exactly the types listed in Plist.
using PlistDictionary = std::map<std::string, boost::any>;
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

// Reads XML and binary property lists into value trees and writes value trees
// as XML property lists. Every integer reads back as long long and every real
// as double, whatever was written. Failures throw std::runtime_error; a root
// of the wrong type throws boost::bad_any_cast.
class Plist {
public:
    using dictionary_type = PlistDictionary;
    using array_type = PlistArray;
    using data_type = std::vector<char>;

    // Significant digits of written reals; -1 keeps the stream default (6).
    static int doublePrecision;
    static void setPrecision(int digits) { doublePrecision = digits; }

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

    // Replaces the contents of `out` with the XML text of `root`; on failure
    // `out` is left as it was. The dictionary forms spare a copy of the tree
    // into a boost::any.
    static void writePlistXML(std::vector<char>& out, const boost::any& root);
    static void writePlistXML(std::string& out, const boost::any& root);
    static void writePlistXML(std::vector<char>& out, const PlistDictionary& root);
    static void writePlistXML(std::string& out, const PlistDictionary& root);
    // Builds the document the forms above serialise.
    static void writePlistXML(pugi::xml_document& doc, const boost::any& root);

    static std::vector<char> base64Decode(const char* text);
    static std::vector<char> base64Decode(const char* text, std::size_t length);
    // Line feed after every 72 characters; none after a final partial group.
    static std::string base64Encode(const char* data, std::size_t length);
    static void base64Encode(const char* data, std::size_t length, std::string& out);

    // The working record of the binary reader.
    struct PlistHelperData {
        std::vector<uint32_t> _offsetTable;
        const unsigned char* _objects = nullptr; // from the header up to the offset table
        std::size_t _objectsSize = 0;
        int _offsetByteSize = 0;
        int64_t _offsetTableOffset = 0;
        int _objRefSize = 0;
        int32_t _objectCount = 0;
        // Reading state: containers being read (cycle guard), nesting depth and
        // the number of objects still allowed to be read (shared containers
        // must not let a small file unfold into an enormous tree).
        std::vector<char> _inProgress;
        int _depth = 0;
        int64_t _budget = 0;
        // A part of a large array read on another thread: it shares the
        // offset table of the reader it came from, and splits nothing again.
        const uint32_t* _offsets = nullptr;
        std::size_t _offsetCount = 0;
        bool _inPart = false;
    };
};
