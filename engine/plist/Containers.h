#pragma once

// Property lists as the engine's containers, for tables and small files of
// the engine's own: <dict> -> Dictionary with text keys in the file's order,
// <array> -> Array, <string> -> String, <integer> -> Integer (Double when it
// does not fit an int), <real> -> Double, <true/> and <false/> -> Bool,
// <date> -> String of the date text, <data> -> String of the base64 text
// without whitespace. Binary property lists read the same way (dates as the
// text an XML file would hold, data as base64 without line breaks).

#include <cstddef>
#include <string>

namespace engine {

class Ref;

namespace plist {

// Nesting deeper than this is refused, in reading and in writing.
inline constexpr int kContainerMaxDepth = 256;

// The root value, autoreleased; a document whose root element is not
// `plist` is read as that element. Reads on the calling thread (engine
// objects belong to the main thread). Throws std::runtime_error.
Ref* readContainers(const char* data, std::size_t size);

// The XML text of the value: reals in the fewest digits that read back
// exactly, integer keys as text, objects of other kinds left out (with
// their keys). Empty when the value is too deep or of no kind written.
std::string writeContainers(Ref* value);

} // namespace plist
} // namespace engine
