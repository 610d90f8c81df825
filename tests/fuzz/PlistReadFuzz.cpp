// Property-list reading of hostile bytes, XML and binary. Beyond not
// crashing: the one-pass XML reader must agree with the document reader, and
// whatever reads must write and read again without trouble.

#include "state/Plist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What one reader made of the input. The tree counts only when read is true, as a reader that
// throws may leave it half filled.
struct Outcome {
    bool read = false;
    std::string error;
    boost::any tree;
};

// Turns a reader's exception into text, so that failures can be compared as well as trees.
// bad_any_cast derives from std::exception and must be caught first; it gets a fixed text.
// Anything not derived from std::exception passes through and stops the fuzzer.
template <typename Read>
Outcome attempt(const char* data, long long size, Read read)
{
    Outcome o;
    try {
        read(data, size, o.tree);
        o.read = true;
    } catch (const boost::bad_any_cast&) {
        o.error = "bad_any_cast";
    } catch (const std::exception& e) {
        o.error = e.what();
    }
    return o;
}

// Exact equality of two read trees (reals bit for bit).
bool same(const boost::any& a, const boost::any& b)
{
    // With equal types settled here, the casts of b below cannot throw.
    if (a.type() != b.type()) {
        return false;
    }
    if (const auto* d = boost::any_cast<PlistDictionary>(&a)) {
        const auto& e = boost::any_cast<const PlistDictionary&>(b);
        if (d->size() != e.size()) {
            return false;
        }
        // Equal sizes let one end test serve both iterators. Keys are compared in step, so both
        // dictionaries must iterate in the same order.
        for (auto i = d->begin(), j = e.begin(); i != d->end(); ++i, ++j) {
            if (i->first != j->first || !same(i->second, j->second)) {
                return false;
            }
        }
        return true;
    }
    if (const auto* v = boost::any_cast<PlistArray>(&a)) {
        const auto& w = boost::any_cast<const PlistArray&>(b);
        if (v->size() != w.size()) {
            return false;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!same((*v)[i], w[i])) {
                return false;
            }
        }
        return true;
    }
    if (const auto* s = boost::any_cast<std::string>(&a)) {
        return *s == boost::any_cast<const std::string&>(b);
    }
    if (const auto* i = boost::any_cast<long long>(&a)) {
        return *i == boost::any_cast<long long>(b);
    }
    if (const auto* r = boost::any_cast<double>(&a)) {
        const double other = boost::any_cast<double>(b);
        // Comparing bytes lets a NaN equal an identical NaN, which == would deny, and tells 0.0
        // from -0.0, which == would not.
        return std::memcmp(r, &other, sizeof other) == 0;
    }
    if (const auto* f = boost::any_cast<bool>(&a)) {
        return *f == boost::any_cast<bool>(b);
    }
    if (const auto* data = boost::any_cast<std::vector<char>>(&a)) {
        return *data == boost::any_cast<const std::vector<char>&>(b);
    }
    if (const auto* date = boost::any_cast<PlistDate>(&a)) {
        return *date == boost::any_cast<PlistDate>(b);
    }
    // Reached by a type not listed above, or by two empty values; both count as different.
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    const auto length = static_cast<long long>(size);
    const Outcome fast = attempt(data, length, Plist::readPlistValue);
    const Outcome reference = attempt(data, length, Plist::readPlistValueThroughDocument);
    // The readers must agree on failure too, down to the message. The trees are compared only
    // after both flags are known to be equal, so both are complete.
    if (fast.read != reference.read || fast.error != reference.error ||
        (fast.read && !same(fast.tree, reference.tree))) {
        std::fprintf(stderr, "readers disagree: \"%s\" vs \"%s\"\n", fast.error.c_str(), reference.error.c_str());
        // An abort makes the fuzzer keep this input as a crash.
        std::abort();
    }
    if (fast.read) {
        try {
            std::vector<char> text;
            Plist::writePlistXML(text, fast.tree, 17);
            // The second tree is not compared with the first; this step looks for crashes in
            // writing and reading back, not for lost values.
            boost::any back;
            Plist::readPlistValue(text.data(), static_cast<long long>(text.size()), back);
        } catch (const std::exception&) {
            // Some trees read from binary do not survive XML (dates before
            // 1970, say); refusing them is fine, crashing is not.
        }
    }
    return 0;
}
