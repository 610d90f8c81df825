/*
 * Splits, joins, shortens, fills and converts text, and writes dictionaries out as text. Plain
 * helpers count bytes, while the utf ones count characters by looking for the bytes that start
 * one. Case changes go to the host as a JSON request and wait for its answer; toLower, toUpper and
 * their copying forms all end in androidCaseChange. The toString overloads serve different
 * containers and forms of output, and log() uses the JSON one.
 */
#include "state/Utilities.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"
#include "platform/Host.h"
#include "state/Constants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Utilities {

// Keeps empty pieces, also at the end: "a,,b," at "," gives "a", "", "b" and "". Empty text gives
// one empty piece.
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    // An empty separator would be found at every start without moving on, so the loop below would
    // never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
        pieces.push_back(text.substr(start, at - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    return split(text, separator, pieces);
}

// Appends to `out` without clearing it. Unlike the string separator form, a separator at the end
// adds no empty piece: "a,,b," gives "a", "" and "b", and empty text gives nothing.
std::vector<std::string>& split(const std::string& text, char separator, std::vector<std::string>& out)
{
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator)) {
        out.push_back(piece);
    }
    return out;
}

std::string join(const std::vector<std::string>& pieces, const std::string& separator)
{
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += pieces[i];
    }
    return out;
}

void replace(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        return;
    }
    // Goes on after the inserted text, so replacing "a" by "aa" does not match its own result
    // again and ends.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

// Compares over the shorter length, so the order of the arguments does not matter: "ab" and "abc"
// match either way round, and an empty string matches anything.
bool hasPrefix(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    return a.compare(0, n, b, 0, n) == 0;
}

// Counts bytes, so the cut can fall inside a multi-byte character; utfTruncate cuts between
// characters. The suffix comes on top of the limit.
std::string truncate(const std::string& text, std::size_t bytes, const std::string& suffix)
{
    if (text.size() > bytes) {
        return text.substr(0, bytes) + suffix;
    }
    return text;
}

namespace {

// In UTF-8 the bytes 0x80 to 0xBF continue a character. "é" is C3 A9, so it counts once, by its
// first byte.
bool startsCharacter(unsigned char byte)
{
    return byte < 0x80 || byte >= 0xC0;
}

} // namespace

std::size_t utfstrlen(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char byte : text) {
        count += startsCharacter(byte) ? 1 : 0;
    }
    return count;
}

std::string utfsubstr(const std::string& text, std::size_t characters)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsCharacter(static_cast<unsigned char>(text[i]))) {
            // The cut falls where the first unwanted character starts, which keeps the
            // continuation bytes of the last wanted one. For "é1" and one character that is at
            // byte 2.
            if (seen == characters) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

std::string utfTruncate(const std::string& text, std::size_t characters, const std::string& suffix)
{
    if (utfstrlen(text) > characters) {
        return utfsubstr(text, characters) + suffix;
    }
    return text;
}

std::string itoa(int n)
{
    return std::to_string(n);
}

int intKey(const std::string& text)
{
    return engine::intFromText(text);
}

// Puts the arguments, already text, in place of %s, %d, %i and %u in order: "%d of %s, 5%%" with
// "3" and "10" gives "3 of 10, 5%". Widths are not understood, so "%02d" is copied as it stands,
// and so is a lone % at the end.
std::string fillFormat(const std::string& format, const std::vector<std::string>& arguments)
{
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const char kind = format[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (kind != 's' && kind != 'd' && kind != 'i' && kind != 'u') {
            out += format[i];
            continue;
        }
        // What follows the directive is text: the "u" of "%iu" is the
        // currency's sign, not part of the number.
        if (next < arguments.size()) {
            out += arguments[next++];
        } else {
            // With too few arguments the directive itself stays visible in the text.
            out.append(format, i, 2);
        }
        ++i;
    }
    return out;
}

// Changes `text` in place, and only when the reply holds a string under "string", the same key the
// request uses.
void androidCaseChange(std::string& text, bool upper)
{
    engine::Dictionary* request = engine::Dictionary::create();
    request->setObject(engine::String::create(text), "string");
    const std::string answer = platform::Host::current().callSync(
        upper ? "NDKReceiver::toUpperCase" : "NDKReceiver::toLowerCase", engine::Json::stringify(request));
    // Without an answer the text stays readable rather than vanishing.
    engine::Dictionary* reply = engine::Json::toDictionary(answer);
    if (auto* converted = reply ? engine::dynamicCast<engine::String>(reply->objectForKey("string")) : nullptr) {
        text = converted->getStdString();
    }
}

void toLower(std::string& text)
{
    androidCaseChange(text, false);
}

// With LOWERCASE_NONENGLISH set, a language other than English comes out in lower case here, and
// so from toUpperCopy too.
void toUpper(std::string& text)
{
    const bool english = constants::getLanguageFileName() == constants::EN_MO;
    androidCaseChange(text, english || !constants::LOWERCASE_NONENGLISH);
}

std::string toUpperCopy(const std::string& text)
{
    std::string copy = text;
    toUpper(copy);
    return copy;
}

std::string toLowerCopy(const std::string& text)
{
    std::string copy = text;
    toLower(copy);
    return copy;
}

// One "key: value" line for each entry. A value that is not an engine::String leaves its place
// empty, so nested containers show by key alone.
std::string toString(engine::Dictionary* dictionary)
{
    std::string out;
    if (!dictionary) {
        return out;
    }
    for (const auto& element : *dictionary) {
        auto* value = engine::dynamicCast<engine::String>(element.object);
        const std::string key =
            dictionary->getKeyType() == engine::Dictionary::KeyType::Int ? std::to_string(element.intKey) : element.strKey;
        out += key + ": " + (value ? value->getStdString() : std::string()) + "\n";
    }
    return out;
}

std::string toString(const PlistDictionary& map)
{
    std::string out;
    try {
        Plist::writePlistXML(out, boost::any(map), Plist::kSavePrecision);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Utilities::toString: %s\n", error.what());
        // Drops whatever was written before the exception, so the caller gets a complete document
        // or nothing.
        out.clear();
    }
    return out;
}

std::string toString(engine::Dictionary* dictionary, bool intKeys)
{
    if (!dictionary) {
        return "";
    }
    // The JSON writer already writes integer keys as their decimal text;
    // without the flag an integer-keyed dictionary shows as such.
    if (!intKeys && dictionary->getKeyType() == engine::Dictionary::KeyType::Int) {
        return "<dictionary with integer keys, " + std::to_string(dictionary->count()) + " entries>";
    }
    engine::Json::WriteOptions options;
    options.compact = false;
    return engine::Json::stringify(dictionary, options);
}

void log(engine::Dictionary* dictionary, const std::string& title)
{
    // Formatted as for debugging, then dropped: the release game prints nothing.
    const std::string text = title + "\n" + toString(dictionary, true);
    (void)text;
}

} // namespace Utilities
