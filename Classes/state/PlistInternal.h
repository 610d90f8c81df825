#pragma once

// Shared by the codec's translation units; not for the rest of the game.

#include "state/Plist.h"

#include <string>
#include <vector>

namespace plist_detail {

[[noreturn]] void throwUnserializable(const boost::any& value);

// The value tree's walk over the engine's XML writer (PlistXMLWriter.cpp).
void writeXMLText(std::vector<char>& out, const boost::any& root, int precision);
void writeXMLText(std::string& out, const boost::any& root, int precision);
void writeXMLText(std::vector<char>& out, const PlistDictionary& root, int precision);
void writeXMLText(std::string& out, const PlistDictionary& root, int precision);

} // namespace plist_detail
