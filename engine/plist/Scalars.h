#pragma once

// The pieces of property-list reading and writing that do not depend on the
// tree being built: numbers, base64, text encodings and error texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::plist {

inline bool isXMLSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A whole decimal 64-bit integer, blanks around it allowed; throws otherwise.
long long parseXMLInteger(const char* text, const char* end);
// strtod's reading of the text.
double parseXMLReal(const char* text, const char* end);

// Significant digits of written reals: 0 to 40, or one of these.
inline constexpr int kStreamPrecision = -1; // an output stream's default, 6 digits
inline constexpr int kShortestPrecision = -2; // the fewest digits that read back exactly

// The text of a real at `precision`; returns its end. `last - first` >= 64.
char* realText(double value, int precision, char* first, char* last);
// The same for a single-precision value: only the shortest form differs.
char* realText(float value, int precision, char* first, char* last);

// Characters outside the alphabet are skipped and the first '=' ends the
// data; a group cut short by the end of the text is dropped.
std::vector<char> base64Decode(const char* text, std::size_t length);
// Appends the base64 text of the bytes: a line feed after every 72
// characters with `lineBreaks`, none after a final partial group.
void base64Encode(const char* data, std::size_t length, std::string& out, bool lineBreaks = true);

void appendUTF8(std::uint32_t code, std::string& out);
// Big-endian UTF-16 code units as UTF-8; throws on an unpaired surrogate.
void appendUTF16BigEndian(const unsigned char* units, std::size_t count, std::string& out);

// The first place of `needle` (n >= 2 bytes) in [from, end), or null, as
// memmem finds it, but quicker where the needle's first byte and its byte
// at `probe` (1 to n - 1) seldom stand that far apart in the text: blocks
// of text are tested for the two at once before any comparison. Long
// property lists are searched for their closing lines with it.
const char* findText(const char* from, const char* end, const char* needle, std::size_t n, std::size_t probe);

// "YYYY-MM-DDTHH:MM:SSZ" of whole seconds since 1970, in UTC.
std::string xmlDateText(long long secondsSince1970);

// Seconds from 1970 to 2001, where binary dates count from.
inline constexpr double kSecondsFrom1970To2001 = 978307200.0;

[[noreturn]] void throwDepth(int limit);

} // namespace engine::plist
