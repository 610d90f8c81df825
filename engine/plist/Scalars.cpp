/*
 * Converts between the text or bytes of a property list and plain values: integers, reals, base64,
 * UTF-16 to UTF-8 and dates, with a block-wise substring search beside them. Input comes as a
 * pointer pair or a pointer and a count, so it need not end in a NUL. Both number parsers try a
 * digits-only path first and leave other text to a general conversion. Integers that cannot be
 * read, unpaired surrogates and dates outside the calendar throw, while base64 decoding skips
 * characters it does not know. Nothing mutable is shared; the tables are constants.
 */
#include "engine/plist/Scalars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

namespace engine::plist {

// Tests 64 start positions per round for the needle's first byte and its byte at `probe`, and runs
// memcmp only in a block where some position has both. Blocks go forward and each is rescanned
// from its start, so the match returned is the first one.
const char* findText(const char* from, const char* end, const char* needle, std::size_t n, std::size_t probe)
{
    // Also keeps `starts` below from wrapping around: past this point at least one position fits.
    if (end - from < static_cast<std::ptrdiff_t>(n)) {
        return nullptr;
    }
    // The pair test needs a second needle byte at another place than the first; other arguments go
    // to memmem.
    if (n < 2 || probe == 0 || probe >= n) {
        return static_cast<const char*>(::memmem(from, static_cast<std::size_t>(end - from), needle, n));
    }
    using Lane = unsigned char __attribute__((vector_size(16)));
    constexpr std::size_t kLane = sizeof(Lane);
    constexpr std::size_t kLanes = 4;
    constexpr std::size_t kBlock = kLane * kLanes;
    // Positions where a whole needle still fits: 100 bytes of text and a needle of 8 give 93,
    // offsets 0 to 92.
    const std::size_t starts = static_cast<std::size_t>(end - from) - n + 1;
    // Adding a single byte to a zero vector copies it into all 16 places.
    const Lane first = Lane{} + static_cast<unsigned char>(needle[0]);
    const Lane probed = Lane{} + static_cast<unsigned char>(needle[probe]);
    std::size_t i = 0;
    // Every place in a block is a possible start of the needle, so the
    // probe's loads stay inside the text.
    for (; i + kBlock <= starts; i += kBlock) {
        Lane any{};
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            Lane at;
            Lane ahead;
            // Copied rather than dereferenced, since `from` may have any alignment.
            std::memcpy(&at, from + i + lane * kLane, kLane);
            std::memcpy(&ahead, from + i + lane * kLane + probe, kLane);
            // A comparison gives all ones where bytes are equal and zero elsewhere, so a place
            // survives only if both bytes match there.
            any |= (at == first) & (ahead == probed);
        }
        std::uint64_t words[2];
        std::memcpy(words, &any, sizeof words);
        if ((words[0] | words[1]) == 0) {
            continue;
        }
        // The four lanes were merged into one, which loses the position of the hit, so the block
        // is gone through again byte by byte. If no full comparison succeeds, the search goes on
        // with the next block.
        for (std::size_t k = i; k < i + kBlock; ++k) {
            if (from[k] == needle[0] && from[k + probe] == needle[probe] && std::memcmp(from + k, needle, n) == 0) {
                return from + k;
            }
        }
    }
    // Fewer than 64 positions remain; loading a whole block here could read past `end`.
    for (; i < starts; ++i) {
        if (std::memcmp(from + i, needle, n) == 0) {
            return from + i;
        }
    }
    return nullptr;
}

namespace {

// Whole numbers of up to `maxDigits` digits with an optional minus sign, the
// form nearly every saved number has, read without the general conversion;
// false for any other text.
bool shortWholeNumber(const char* text, const char* end, std::size_t maxDigits, bool& negative,
                      unsigned long long& magnitude)
{
    // `negative` is set even when the result is false; `magnitude` is set only on success.
    negative = text < end && *text == '-';
    const char* digits = text + (negative ? 1 : 0);
    // Refuses empty text and a lone minus. Leading zeros count towards the limit, which bounds
    // `value` before any digit is read.
    if (digits == end || static_cast<std::size_t>(end - digits) > maxDigits) {
        return false;
    }
    unsigned long long value = 0;
    for (const char* p = digits; p < end; ++p) {
        // Unsigned subtraction wraps for characters below '0', so the one test against 9 refuses
        // those on either side: '7' gives 7, '/' a huge number.
        const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit > 9) {
            return false;
        }
        value = value * 10 + digit;
    }
    magnitude = value;
    return true;
}

} // namespace

// The short form is tried on the text as it stands. Blanks around the number make it fail there,
// and the slower path trims them.
long long parseXMLInteger(const char* text, const char* end)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    // 18 digits cannot overflow.
    if (shortWholeNumber(text, end, 18, negative, magnitude)) {
        const auto value = static_cast<long long>(magnitude);
        return negative ? -value : value;
    }
    const char* begin = text;
    while (begin < end && isXMLSpace(*begin)) {
        ++begin;
    }
    const char* last = end;
    while (last > begin && isXMLSpace(last[-1])) {
        --last;
    }
    // from_chars accepts a minus sign but no plus.
    if (begin < last && *begin == '+') {
        ++begin;
    }
    long long value = 0;
    // from_chars stops without an error at the first character it cannot use, so "12ab" is caught
    // by `ptr != last`; 9223372036854775808 is caught by `ec`.
    auto [ptr, ec] = std::from_chars(begin, last, value, 10);
    // Text that is not a whole 64-bit decimal number is refused rather than
    // read as some other number.
    if (ec != std::errc() || ptr != last || begin == last) {
        throw std::runtime_error("Plist: XML integer not understood " + std::string(text, end));
    }
    return value;
}

// Text in which strtod finds no number gives 0 rather than an exception, unlike parseXMLInteger.
double parseXMLReal(const char* text, const char* end)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    // Up to 15 digits are exact as a double; "-0" keeps its sign.
    if (shortWholeNumber(text, end, 15, negative, magnitude)) {
        // Negated after the conversion, because an integer has no negative zero.
        const auto whole = static_cast<double>(magnitude);
        return negative ? -whole : whole;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(text, end, value);
    // Text beyond a double's range, such as "1e999", sets `ec` and also goes on to strtod, which
    // gives infinity.
    if (ec == std::errc() && ptr == end) {
        return value;
    }
    // Leading blanks, a plus sign, hexadecimal and the like: strtod's rules.
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

char* realText(double value, int precision, char* first, char* last)
{
    if (precision == kShortestPrecision) {
        return std::to_chars(first, last, value).ptr;
    }
    // Negative precisions other than the shortest form mean 6 digits. The cap of 40 keeps sign,
    // digits, point and exponent within the 64 bytes the caller provides.
    const int digits = precision >= 0 ? std::min(precision, 40) : 6;
    // A whole number of fewer digits than the precision is written as its
    // digits alone, which the integer conversion gives far faster (a city's
    // positions are whole numbers, and a fifth of a save went to them).
    // Negative zero keeps its sign through the general path.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // With 6 digits the bound is 1e6: 123456 takes the integer path, 1234567 the general one,
    // which writes 1.23457e+06. The cap of 15 keeps the index inside the table.
    const double below = kPowers[std::min(digits, 15)];
    // The range tests come first because casting a NaN or a huge value to long long is undefined;
    // both fail here before the cast.
    if (value > -below && value < below && value == static_cast<double>(static_cast<long long>(value)) &&
        !(value == 0.0 && std::signbit(value))) {
        return std::to_chars(first, last, static_cast<long long>(value)).ptr;
    }
    return std::to_chars(first, last, value, std::chars_format::general, digits).ptr;
}

// The shortest form must see the float itself: 0.1f gives "0.1", but widened to double it would
// give 0.10000000149011612.
char* realText(float value, int precision, char* first, char* last)
{
    if (precision == kShortestPrecision) {
        return std::to_chars(first, last, value).ptr;
    }
    return realText(static_cast<double>(value), precision, first, last);
}

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a byte to its six-bit value, or to -1 for one to skip and -2 for '='. It is filled at
// compile time and must be indexed by unsigned char, as a plain char may be negative.
struct Base64Table {
    signed char value[256];
    constexpr Base64Table() : value()
    {
        for (int i = 0; i < 256; ++i) {
            value[i] = -1;
        }
        for (int i = 0; i < 64; ++i) {
            value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
        }
        value[static_cast<unsigned char>('=')] = -2;
    }
};
constexpr Base64Table kBase64Table;

} // namespace

// Gathers six bits per character and puts out three bytes after each fourth: "TWFu" is 19, 22, 5,
// 46, which gives "Man".
std::vector<char> base64Decode(const char* text, std::size_t length)
{
    std::vector<char> out;
    out.reserve(length / 4 * 3 + 3);
    unsigned group = 0;
    int have = 0;
    bool padded = false;
    for (std::size_t i = 0; i < length; ++i) {
        const int v = kBase64Table.value[static_cast<unsigned char>(text[i])];
        if (v == -1) {
            continue;
        }
        if (v == -2) {
            padded = true;
            break;
        }
        group = (group << 6) | static_cast<unsigned>(v);
        if (++have == 4) {
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            have = 0;
        }
    }
    // A group ended by padding after two or three characters; one cut short
    // by the end of the text is dropped.
    if (padded && have == 2) {
        // Two characters hold 12 bits, of which the low four are filler: "TQ==" gives the single
        // byte 'M'.
        out.push_back(static_cast<char>(group >> 4));
    } else if (padded && have == 3) {
        // Three characters hold 18 bits: two bytes and two bits of filler.
        out.push_back(static_cast<char>(group >> 10));
        out.push_back(static_cast<char>(group >> 2));
    }
    return out;
}

void base64Encode(const char* data, std::size_t length, std::string& out, bool lineBreaks)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const std::size_t groups = length / 3;
    const std::size_t start = out.size();
    // The exact final size, as the loop writes through a raw pointer. 55 bytes make 19 groups of
    // four characters and one line feed, 77 in all.
    out.resize(start + (length + 2) / 3 * 4 + (lineBreaks ? groups / 18 : 0));
    // Taken after the resize, which may move the string's storage.
    char* p = out.data() + start;
    for (std::size_t g = 0; g < groups; ++g) {
        const unsigned v = (unsigned{bytes[0]} << 16) | (unsigned{bytes[1]} << 8) | bytes[2];
        bytes += 3;
        p[0] = kBase64Alphabet[v >> 18];
        p[1] = kBase64Alphabet[(v >> 12) & 63];
        p[2] = kBase64Alphabet[(v >> 6) & 63];
        p[3] = kBase64Alphabet[v & 63];
        p += 4;
        if (lineBreaks && (g + 1) % 18 == 0) {
            *p++ = '\n';
        }
    }
    const std::size_t rest = length % 3;
    if (rest != 0) {
        // With one byte left, `bytes[1]` lies past the input and must not be read.
        const unsigned v = (unsigned{bytes[0]} << 16) | (rest == 2 ? unsigned{bytes[1]} << 8 : 0u);
        p[0] = kBase64Alphabet[v >> 18];
        p[1] = kBase64Alphabet[(v >> 12) & 63];
        p[2] = rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        p[3] = '=';
    }
}

namespace {

// The UTF-8 bytes of `code` at `p`; returns their end.
char* putUTF8(std::uint32_t code, char* p)
{
    // Each branch is the shortest form for its range, so `p` needs room for up to four bytes.
    // 0x20AC takes the third and gives E2 82 AC.
    if (code < 0x80) {
        *p++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *p++ = static_cast<char>(0xC0 | (code >> 6));
        *p++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (code >> 12));
        *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (code >> 18));
        *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return p;
}

} // namespace

void appendUTF8(std::uint32_t code, std::string& out)
{
    char bytes[4];
    out.append(bytes, putUTF8(code, bytes));
}

// `count` is in units of two bytes. The text is written in place into room for the worst case,
// then cut to its real length.
void appendUTF16BigEndian(const unsigned char* units, std::size_t count, std::string& out)
{
    // At most three bytes of UTF-8 per unit (four per pair of surrogates).
    const std::size_t start = out.size();
    out.resize(start + count * 3);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < count; ++i) {
        // Built from single bytes, so neither the machine's byte order nor the alignment of
        // `units` matters.
        const std::uint32_t unit = (std::uint32_t{units[2 * i]} << 8) | units[2 * i + 1];
        if (unit < 0xD800 || unit > 0xDFFF) {
            p = putUTF8(unit, p);
            continue;
        }
        // A low surrogate cannot come first, and a high one in the last unit has no partner; the
        // second test also keeps the next read inside the input.
        if (unit > 0xDBFF || i + 1 == count) {
            throw std::runtime_error("Plist: binary UTF-16 string holds an unpaired surrogate");
        }
        const std::uint32_t low = (std::uint32_t{units[2 * i + 2]} << 8) | units[2 * i + 3];
        if (low < 0xDC00 || low > 0xDFFF) {
            throw std::runtime_error("Plist: binary UTF-16 string holds an unpaired surrogate");
        }
        // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
        // 0x1F600.
        p = putUTF8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), p);
        // Steps over the low surrogate, in addition to the loop's own step.
        ++i;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string xmlDateText(long long secondsSince1970)
{
    const auto seconds = static_cast<std::time_t>(secondsSince1970);
    std::tm fields{};
    // gmtime_r fills the local `fields`, so threads share no buffer; it gives null when the year
    // does not fit.
    if (!gmtime_r(&seconds, &fields)) {
        throw std::runtime_error("Plist: date outside the calendar");
    }
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

// Declared noreturn, so a caller needs no return value after it.
void throwDepth(int limit)
{
    throw std::runtime_error("Plist: nesting deeper than " + std::to_string(limit) + " levels");
}

} // namespace engine::plist
