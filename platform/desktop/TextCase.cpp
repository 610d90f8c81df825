/*
 * Changes the case of UTF-8 text in three steps: decode splits it into code points, mapCase looks
 * each one up in the C library's tables, and encode writes the result. Bytes that do not decode
 * travel along marked as raw and are copied out untouched. One rule needs context: a capital sigma
 * is lowered according to the letters beside it.
 */
#include "platform/desktop/TextCase.h"

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <vector>

#include <locale.h>
#include <wctype.h>

namespace platform {

namespace {

// One code point, or a raw byte that did not decode (kept as it was).
struct Unit {
    char32_t codePoint;
    bool raw;
};

// A bad sequence costs one byte only and decoding resumes at the next, so valid text after damage
// is still recognised.
std::vector<Unit> decode(const std::string& text)
{
    std::vector<Unit> units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        unsigned char lead = bytes[i];
        // The lead byte's high bits give the length, 0 meaning that no sequence can start here. C3
        // A9 has length 2 and gives 3 << 6 | 0x29 = 0xE9.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= size;
        for (int k = 1; ok && k < length; ++k) {
            unsigned char next = bytes[i + static_cast<std::size_t>(k)];
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Refuse overlong forms, surrogates and values past the last plane.
        static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // `minimum` is indexed by length. C0 80 decodes to 0, below the 0x80 that two bytes must
        // reach, so both bytes are kept raw.
        if (ok && (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (ok) {
            units.push_back({cp, false});
            i += static_cast<std::size_t>(length);
        } else {
            units.push_back({lead, true});
            ++i;
        }
    }
    return units;
}

// Expects a valid code point. Raw bytes must bypass it, since 0xC3 would come out as the two bytes
// C3 83.
void encode(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The case tables of a UTF-8 locale, without touching the process locale.
locale_t utf8Locale()
{
    // Made once on first use and kept for the life of the process; a failed attempt is remembered
    // too, so the message appears once.
    static locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!made) {
            std::fprintf(stderr, "TextCase: no UTF-8 locale; only ASCII letters change case\n");
        }
        return made;
    }();
    return locale;
}

char32_t mapCase(char32_t cp, bool upper)
{
    locale_t locale = utf8Locale();
    if (!locale) {
        if (cp < 0x80) {
            return upper ? static_cast<char32_t>(std::toupper(static_cast<int>(cp)))
                         : static_cast<char32_t>(std::tolower(static_cast<int>(cp)));
        }
        return cp;
    }
    auto wide = static_cast<wint_t>(cp);
    return static_cast<char32_t>(upper ? towupper_l(wide, locale) : towlower_l(wide, locale));
}

bool isLetter(const Unit& unit)
{
    locale_t locale = utf8Locale();
    if (unit.raw) {
        return false;
    }
    return locale ? iswalpha_l(static_cast<wint_t>(unit.codePoint), locale) != 0
                  : (unit.codePoint < 0x80 && std::isalpha(static_cast<int>(unit.codePoint)));
}

std::string convert(const std::string& text, bool upper)
{
    std::vector<Unit> units = decode(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (unit.raw) {
            out += static_cast<char>(unit.codePoint);
            continue;
        }
        char32_t mapped = mapCase(unit.codePoint, upper);
        constexpr char32_t kCapitalSigma = 0x03A3;
        constexpr char32_t kFinalSigma = 0x03C2;
        // Neighbours are judged in the source text, before mapping. In "ΟΔΟΣ" the last sigma
        // follows a letter and ends the text, so it becomes "ς"; a sigma standing alone becomes
        // "σ".
        if (!upper && unit.codePoint == kCapitalSigma && i > 0 && isLetter(units[i - 1]) &&
            (i + 1 == units.size() || !isLetter(units[i + 1]))) {
            mapped = kFinalSigma;
        }
        encode(mapped, out);
    }
    return out;
}

} // namespace

std::string toUpperUtf8(const std::string& text)
{
    return convert(text, true);
}

std::string toLowerUtf8(const std::string& text)
{
    return convert(text, false);
}

} // namespace platform
