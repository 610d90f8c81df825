#pragma once

// Builds the save format's value tree for the engine's property-list
// readers: sorted dictionaries and leaves of exactly the types Plist lists.

#include "state/Plist.h"

#include "engine/plist/Builder.h"
#include "engine/plist/Scalars.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct PlistValueBuilder {
    using Value = boost::any;
    using Array = PlistArray;

    static constexpr int kMaxDepth = Plist::maxNestingDepth;
    static constexpr bool kReadsInParts = true;
    static constexpr bool kBareRoot = false;
    // boost::any's holders and the map's nodes; a slot counts twice, as
    // the parts of a long array are joined into it.
    static constexpr engine::plist::Costs kCosts{
        .slot = 2 * sizeof(boost::any), .entry = 72, .leaf = 16, .text = 40, .container = 56};

    // A dictionary being read. Its entries wait at the top of this thread's
    // stack of entries, above those of the dictionaries that hold it (readers
    // finish a dictionary before the entry that holds it is added), and are
    // moved into a block of exactly their number when it is finished: one
    // allocation for each dictionary instead of one for each entry. A
    // dictionary left unfinished, by a read that failed, takes its entries
    // off the stack.
    class Dictionary {
    public:
        Dictionary() : start_(pending().size()) {}
        Dictionary(Dictionary&& other) noexcept : start_(other.start_), open_(std::exchange(other.open_, false)) {}
        Dictionary& operator=(Dictionary&&) = delete;
        ~Dictionary()
        {
            if (open_) {
                pending().resize(start_);
            }
        }

    private:
        friend struct PlistValueBuilder;
        std::size_t start_;
        bool open_ = true;
    };

    Dictionary dictionary() const { return {}; }
    void insert(Dictionary&, std::string&& key, Value&& value) const
    {
        pending().emplace_back(std::move(key), std::move(value));
    }
    Value finish(Dictionary&& dict) const
    {
        auto& entries = pending();
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(dict.start_);
        const auto last = entries.end();
        const auto before = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        // Saves list keys in order; any other text is sorted, and of a
        // repeated key the later value wins.
        const bool ordered = std::adjacent_find(first, last, [&](const Entry& a, const Entry& b) {
                                 return !before(a, b);
                             }) == last;
        if (!ordered) {
            std::stable_sort(first, last, before);
        }
        PlistDictionary::sequence_type sorted;
        sorted.reserve(static_cast<std::size_t>(last - first));
        for (auto it = first; it != last; ++it) {
            if (!ordered && it + 1 != last && it->first == (it + 1)->first) {
                continue;
            }
            sorted.emplace_back(std::move(it->first), std::move(it->second));
        }
        entries.resize(dict.start_);
        dict.open_ = false;
        PlistDictionary made;
        made.adopt_sequence(boost::container::ordered_unique_range, std::move(sorted));
        return boost::any(std::move(made));
    }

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
    // The entries of the dictionaries this thread is reading.
    using Entry = std::pair<std::string, boost::any>;
    static std::vector<Entry>& pending()
    {
        thread_local std::vector<Entry> entries;
        return entries;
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
