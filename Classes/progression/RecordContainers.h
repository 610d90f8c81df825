#pragma once

#include "state/Plist.h"

namespace engine {
class Dictionary;
}

// Small readers shared by the saved records: numbers of data-table entries,
// the tables themselves, and the required keys of a saved map.
namespace records {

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

} // namespace records
