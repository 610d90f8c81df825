#pragma once

// Shared by the codec's translation units; not for the rest of the game.

#include "state/Plist.h"

#include <cstddef>
#include <string>
#include <vector>

namespace plist_detail {

inline bool isXMLSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A whole decimal 64-bit integer, blanks around it allowed; throws otherwise.
long long parseXMLInteger(const char* text, const char* end);
// strtod's reading of the text.
double parseXMLReal(const char* text, const char* end);
// The text of a real with Plist::doublePrecision digits; returns its end.
char* realText(double value, char* first, char* last);

[[noreturn]] void throwDepth();
[[noreturn]] void throwUnserializable(const boost::any& value);

// The one-pass XML reader (PlistFastXMLReader.cpp): false when it gives up,
// leaving the input to the pugixml document reader.
bool readXMLInOnePass(const char* data, std::size_t size, boost::any& root);

// The binary reader (PlistBinaryReader.cpp).
void readBinary(const char* data, long long size, boost::any& root);

// The XML writer (PlistXMLWriter.cpp).
void writeXMLText(std::vector<char>& out, const boost::any& root);
void writeXMLText(std::string& out, const boost::any& root);
void writeXMLText(std::vector<char>& out, const PlistDictionary& root);
void writeXMLText(std::string& out, const PlistDictionary& root);

} // namespace plist_detail
