#pragma once

// Builds the save format's value tree for the engine's property-list
// readers: sorted dictionaries and leaves of exactly the types Plist lists.

#include "state/Plist.h"

#include "engine/plist/Builder.h"
#include "engine/plist/Scalars.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct PlistValueBuilder {
    using Value = boost::any;
    using Dictionary = PlistDictionary;
    using Array = PlistArray;

    static constexpr int kMaxDepth = Plist::maxNestingDepth;
    static constexpr bool kReadsInParts = true;
    static constexpr bool kBareRoot = false;
    // boost::any's holders and the map's nodes; a slot counts twice, as
    // the parts of a long array are joined into it.
    static constexpr engine::plist::Costs kCosts{
        .slot = 2 * sizeof(boost::any), .entry = 72, .leaf = 16, .text = 40, .container = 56};

    Dictionary dictionary() const { return {}; }
    void insert(Dictionary& dict, std::string&& key, Value&& value) const
    {
        // Saves list keys in order, so the end is the right hint; a repeated
        // key lands on the old entry and the later value wins.
        auto it = dict.emplace_hint(dict.end(), std::move(key), boost::any());
        it->second = std::move(value);
    }
    Value finish(Dictionary&& dict) const { return boost::any(std::move(dict)); }

    Array array(std::size_t expected) const
    {
        Array items;
        items.reserve(expected);
        return items;
    }
    void append(Array& items, Value&& value) const { items.push_back(std::move(value)); }
    void appendAll(Array& items, Array&& part) const
    {
        if (items.empty() && items.capacity() < part.size()) {
            items = std::move(part);
            return;
        }
        items.insert(items.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    Value finish(Array&& items) const { return boost::any(std::move(items)); }

    Value string(std::string&& text) const { return boost::any(std::move(text)); }
    Value integer(long long number) const { return number; }
    Value real(double number) const { return number; }
    Value boolean(bool value) const { return value; }
    Value dataText(const char* text, std::size_t size) const { return engine::plist::base64Decode(text, size); }
    Value dataBytes(const char* bytes, std::size_t size) const { return std::vector<char>(bytes, bytes + size); }
    Value dateText(std::string&& text) const
    {
        PlistDate date;
        date.setTimeFromXMLConvention(text);
        return date;
    }
    Value dateSince2001(double seconds) const
    {
        const double since1970 = seconds + engine::plist::kSecondsFrom1970To2001;
        // Truncation of a value the 32-bit field cannot hold would be undefined.
        if (!(since1970 > -2147483649.0 && since1970 < 2147483648.0)) {
            throw std::runtime_error("Plist: binary date outside the range of a date");
        }
        return PlistDate(static_cast<int32_t>(since1970));
    }
};
