#pragma once

#include "state/Plist.h"

namespace engine {
class Array;
class Dictionary;
class Ref;
}

// Conversions between the engine containers the saved systems keep and the
// value tree they are saved as. Integer keys are written as their decimal
// text and read back as integers.
namespace records {

// Integer -> int, String -> string, Bool -> bool, Float -> float,
// Double -> double, a saved object -> its toMap(), Dictionary -> map,
// Array -> array; anything else (or null) -> an empty value.
boost::any toValue(engine::Ref* object);
// Empty for null.
PlistDictionary toMap(const engine::Dictionary* dict);
PlistArray toArray(const engine::Array* array);

// A value of the tree as an engine object: 64-bit integers -> Integer (low
// 32 bits), strings -> String, bools -> Bool, reals -> Double, arrays ->
// Array, maps -> Dictionary with text keys, or integer keys when `nested`.
// Null for any other held type. Autoreleased.
engine::Ref* toObject(const boost::any& value, bool nested);
// Keys read as integers (as atoi, clamped); values by toObject(value, false),
// or toObject(value, true) for the nested form. Autoreleased.
engine::Dictionary* toIntDict(const PlistDictionary& map);
engine::Dictionary* toNestedIntDict(const PlistDictionary& map);

// A number of a data-table entry: tables hold numbers as text, integers or
// reals. 0 for a missing entry or key, or another kind of value.
int tableInt(const engine::Dictionary* entry, const std::string& key);
float tableFloat(const engine::Dictionary* entry, const std::string& key);
// The data table `file` read through the file search paths; an empty
// dictionary when it is missing or malformed (the reader logs that).
engine::Dictionary* readTable(const char* file);

// Required keys of a saved map: a missing key or a value of another held
// type throws boost::bad_any_cast, which fails the whole load.
int requiredInt(const PlistDictionary& map, const char* key);
bool requiredBool(const PlistDictionary& map, const char* key);
const PlistDictionary& requiredMap(const PlistDictionary& map, const char* key);

// atoi's reading of a key, without its undefined overflow.
int intKey(const std::string& text);

} // namespace records
