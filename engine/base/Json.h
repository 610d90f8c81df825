#pragma once

#include <string>

namespace engine {

class Array;
class Dictionary;
class Ref;

// Converts between engine values and JSON text (jansson underneath), for the
// preference caches, server replies and the host bridge.
//
// Reading, by default: object -> Dictionary with text keys (in the text's
// order), array -> Array, string -> String, integer -> Integer (one outside
// the int range -> Double, so no value is silently cut), real -> Double,
// true/false -> Bool, null -> left out. Text that is not valid JSON, or
// nests deeper than the parser allows, gives null; nothing throws.
//
// Writing: Dictionary -> object (integer keys as decimal text), Array ->
// array, String -> string, Integer -> integer, Float/Double -> real, Bool ->
// true/false. Other objects are left out.
class Json {
public:
    struct ReadOptions {
        // Every scalar becomes a String: numbers as decimal text (reals with
        // six significant digits), true/false as "1"/"0". The named-message
        // bridge reads its callbacks this way.
        bool scalarsAsText = false;
        // null becomes an empty String instead of being left out.
        bool nullAsEmptyString = false;
    };

    struct WriteOptions {
        // Only containers and strings are written; other values are left out.
        bool stringsOnly = false;
        // Escape every non-ASCII character as \uXXXX.
        bool ensureAscii = false;
        bool compact = true;
    };

    // Any JSON value; autoreleased; null on invalid text.
    static Ref* parse(const std::string& text);
    static Ref* parse(const std::string& text, const ReadOptions& options);
    // Null unless the text is a JSON object / array.
    static Dictionary* toDictionary(const std::string& text);
    static Dictionary* toDictionary(const std::string& text, const ReadOptions& options);
    static Array* toArray(const std::string& text);

    // Empty text when the value cannot be written (null, a lone unsupported
    // object, or a container that contains itself).
    static std::string stringify(Ref* value);
    static std::string stringify(Ref* value, const WriteOptions& options);
};

} // namespace engine
