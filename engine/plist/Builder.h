#pragma once

// What the property-list readers build with. One parser serves two trees:
// the save format's value tree (sorted dictionaries of boost::any) and the
// engine's containers for tables (dictionaries in the file's order). The
// readers are templates over the builder, so each tree is built with direct
// calls and the save path pays nothing for the choice.

#include <concepts>
#include <cstddef>
#include <string>

namespace engine::plist {

// Bytes of memory the parts of a tree take at most, beside what their text
// holds: a binary document, whose objects may be shared, is refused before
// its tree would outgrow its bound.
struct Costs {
    std::size_t slot;      // an array's place for an item
    std::size_t entry;     // a dictionary's entry, its value aside
    std::size_t leaf;      // a number, boolean or date
    std::size_t text;      // a string or data, its bytes aside
    std::size_t container; // an array or a dictionary, its items aside
};

// A builder makes values from what a reader has found: leaves from their
// decoded contents, containers filled item by item and then finished into
// values. A repeated dictionary key keeps the later value. Errors are thrown
// as std::runtime_error; the reader adds nothing to the text.
template <typename B>
concept Builder = requires(B& b, typename B::Value value, typename B::Dictionary dictionary,
                           typename B::Array array, std::string text, const char* bytes, std::size_t size) {
    // Nesting deeper than this is refused, so hostile input can exhaust
    // neither the stack nor the tree's destructor.
    { B::kMaxDepth } -> std::convertible_to<int>;
    // Long arrays may be read in parts on several threads: every call must
    // then be safe from several threads at once.
    { B::kReadsInParts } -> std::convertible_to<bool>;
    // A document whose root element is not `plist` is read as that value.
    { B::kBareRoot } -> std::convertible_to<bool>;
    { B::kCosts } -> std::convertible_to<Costs>;

    { b.dictionary() } -> std::same_as<typename B::Dictionary>;
    b.insert(dictionary, std::move(text), std::move(value));
    { b.finish(std::move(dictionary)) } -> std::same_as<typename B::Value>;
    { b.array(size) } -> std::same_as<typename B::Array>;
    b.append(array, std::move(value));
    // Moves the items of a part read apart to the end of `array`.
    b.appendAll(array, std::move(array));
    { b.finish(std::move(array)) } -> std::same_as<typename B::Value>;

    { b.string(std::move(text)) } -> std::same_as<typename B::Value>;
    { b.integer(0LL) } -> std::same_as<typename B::Value>;
    { b.real(0.0) } -> std::same_as<typename B::Value>;
    { b.boolean(true) } -> std::same_as<typename B::Value>;
    // An XML <data> element's base64 text, and a binary data object's bytes.
    { b.dataText(bytes, size) } -> std::same_as<typename B::Value>;
    { b.dataBytes(bytes, size) } -> std::same_as<typename B::Value>;
    // An XML <date> element's text, and a binary date's seconds since 2001.
    { b.dateText(std::move(text)) } -> std::same_as<typename B::Value>;
    { b.dateSince2001(0.0) } -> std::same_as<typename B::Value>;
};

} // namespace engine::plist
