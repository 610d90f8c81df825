/*
 * Guards a loaded save in two stages. The tree check walks a whole property list, dictionaries and
 * arrays recursively, and stops at the first non-finite real or malformed text. The remaining
 * checks take one number each and hand it back unchanged or narrowed, so a caller can wrap them
 * around an assignment. Failures all go through one helper that throws OutOfRange; no value is
 * clamped or repaired.
 */
#include "state/SaveLimits.h"

#include <boost/any.hpp>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace savelimits {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw OutOfRange("the save holds " + what); }

void checkText(std::string_view text, const std::string& where)
{
    if (!isUtf8(text)) {
        refuse("text that is not UTF-8 at " + where);
    }
}

void checkValue(const boost::any& value, const std::string& where);

void checkDictionary(const PlistDictionary& dict, const std::string& where)
{
    for (const auto& [key, value] : dict) {
        checkText(key, where);
        // Passes the entry's own key, not a path, so a message names the nearest key; array items
        // reuse the key of their array.
        checkValue(value, key);
    }
}

// `where` names the nearest key, enough to find the value in the file.
void checkValue(const boost::any& value, const std::string& where)
{
    // The pointer form of any_cast matches the exact type and gives null otherwise, so values of
    // other types, integers among them, pass unchecked here.
    if (const auto* real = boost::any_cast<double>(&value)) {
        if (!std::isfinite(*real)) {
            refuse("a real that is no number at \"" + where + "\"");
        }
    } else if (const auto* text = boost::any_cast<std::string>(&value)) {
        checkText(*text, "\"" + where + "\"");
    } else if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
        checkDictionary(*dict, "a key under \"" + where + "\"");
    } else if (const auto* array = boost::any_cast<PlistArray>(&value)) {
        for (const boost::any& item : *array) {
            checkValue(item, where);
        }
    }
}

} // namespace

bool isUtf8(std::string_view text)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int follow = 0;
        unsigned long code = 0;
        // C0 and C1 could only start overlong forms of ASCII, so they fall through to the refusal,
        // and the later overlong test needs no two-byte case.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the loop reads at[follow]: E2 with one byte after it leaves 2 <= 2 and
        // is refused.
        if (end - at <= follow) {
            return false;
        }
        for (int i = 1; i <= follow; ++i) {
            if ((at[i] & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (at[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode.
        if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) || (code >= 0xD800 && code <= 0xDFFF) ||
            code > 0x10FFFF) {
            return false;
        }
        at += follow + 1;
    }
    return true;
}

void checkTree(const PlistDictionary& root) { checkDictionary(root, "the root"); }

int toInt(long long value, const char* what)
{
    if (value < INT_MIN || value > INT_MAX) {
        refuse(std::string(what) + " beyond its type: " + std::to_string(value));
    }
    return static_cast<int>(value);
}

float toFloat(double value, const char* what)
{
    // NaN compares false with everything, so the magnitude test alone would let it through.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        refuse(std::string(what) + " beyond its type");
    }
    return static_cast<float>(value);
}

int count(int value, const char* what)
{
    if (value < 0) {
        refuse(std::string("a negative ") + what + ": " + std::to_string(value));
    }
    return value;
}

int within(int value, int low, int high, const char* what)
{
    if (value < low || value > high) {
        notInTable(value, what);
    }
    return value;
}

void notInTable(int value, const char* what)
{
    refuse(std::string("a ") + what + " beyond the game's tables: " + std::to_string(value));
}

double coins(double value, const char* what)
{
    // Negated as a whole so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0 && value <= MAX_COINS)) {
        refuse(std::string(what) + " out of range");
    }
    return value;
}

} // namespace savelimits
