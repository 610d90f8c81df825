#pragma once

#include <string>

namespace engine {
class Dictionary;
class Ref;
}

// Small readers shared by the saved records: numbers of data-table entries
// and the tables themselves.
namespace records {

// A number of a data-table entry: tables hold numbers as text, integers or
// reals. 0 for a missing entry or key, or another kind of value.
int tableInt(const engine::Dictionary* entry, const std::string& key);
float tableFloat(const engine::Dictionary* entry, const std::string& key);
// A text of a data-table entry; empty for a missing entry or key, or
// another kind of value.
std::string tableText(const engine::Dictionary* entry, const std::string& key);
// The same of a value itself (an element of an array of numbers).
float realValue(const engine::Ref* value);
// The data table `file` read through the file search paths; an empty
// dictionary when it is missing or malformed (the reader logs that).
engine::Dictionary* readTable(const char* file);

} // namespace records
