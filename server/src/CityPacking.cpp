/*
 * Turns a city's save text into a compact stored form and back without losing a byte. Packing
 * compresses the unscrambled bytes and notes in a prefix what is needed to rebuild the text: key,
 * line length, final line feed and plain size. Unpacking reads that prefix, decompresses,
 * scrambles again and re-encodes. Both directions share scramble and encodeSaveText, so a change
 * to either one's output alters what already stored rows unpack to.
 */
#include "CityPacking.h"

#include <boost/beast/core/detail/base64.hpp>
#include <zstd.h>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace gfserver {

namespace {

namespace b64 = boost::beast::detail::base64;

constexpr std::string_view PACKED = "zs1:";
// No city comes near this unpacked; a damaged size is not allocated.
constexpr std::size_t MAX_PLAIN_BYTES = std::size_t{1} << 29;

std::string plainBase64(std::string_view bytes)
{
    std::string out(b64::encoded_size(bytes.size()), '\0');
    out.resize(b64::encode(out.data(), bytes.data(), bytes.size()));
    return out;
}

std::optional<std::string> fromPlainBase64(std::string_view text)
{
    std::string out(b64::decoded_size(text.size()), '\0');
    auto [written, read] = b64::decode(out.data(), text.data(), text.size());
    // Decoding stops at the first character outside the alphabet, padding included. Only "=" may
    // remain from there on; anything else means damaged text.
    if (read != text.size() && text.find_first_not_of('=', read) != std::string_view::npos) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

// The next ":"-ended number of a packed text's prefix.
template <typename Number>
bool takeNumber(std::string_view& rest, Number& value)
{
    auto colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    auto [end, error] = std::from_chars(rest.data(), rest.data() + colon, value);
    // The whole field must be a number: "76x:" and an empty field fail. A minus sign is accepted
    // for signed types only, which lets a negative key through.
    if (error != std::errc() || end != rest.data() + colon) {
        return false;
    }
    rest.remove_prefix(colon + 1);
    return true;
}

} // namespace

void scramble(std::string& bytes, int key)
{
    // The mask repeats every 256 bytes: one block of it serves the whole
    // city and the loop vectorises.
    unsigned char mask[256];
    // Unsigned arithmetic wraps, so negative keys work too. With key 250, mask[10] is the low byte
    // of 260, which is 4.
    for (unsigned i = 0; i < 256; ++i) {
        mask[i] = static_cast<unsigned char>(static_cast<unsigned>(key) + i);
    }
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        data[i] ^= mask[i & 255];
    }
}

std::string encodeSaveText(std::string_view bytes, std::size_t lineLength, bool finalLineFeed)
{
    // Straight into the lines, "," in place of "+": one pass over the city.
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,/";
    const std::size_t chars = (bytes.size() + 2) / 3 * 4;
    // No break follows the last line. 100 bytes give 136 characters, and at 76 a line that is 135
    // / 76 = 1 break; exactly 152 characters also need just one.
    const std::size_t breaks = lineLength && chars > lineLength ? (chars - 1) / lineLength : 0;
    std::string out(chars + breaks + (finalLineFeed ? 1 : 0), '\n');
    char* to = out.data();
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 3;
    std::size_t column = 0;
    auto put = [&](char c) {
        // The break is taken only when another character follows, so a full last line gets none
        // here. Moving on is enough, as `out` was filled with line feeds.
        if (lineLength && column == lineLength) {
            ++to; // the line feed already in place
            column = 0;
        }
        *to++ = c;
        ++column;
    };
    for (std::size_t i = 0; i < whole; ++i, from += 3) {
        const std::uint32_t v = std::uint32_t{from[0]} << 16 | std::uint32_t{from[1]} << 8 | from[2];
        // A group that fits the current line is written directly. One that would cross its end, or
        // starts when the line is full, goes through `put`, which handles the break.
        if (!lineLength || column + 4 <= lineLength) {
            to[0] = ALPHABET[v >> 18];
            to[1] = ALPHABET[(v >> 12) & 63];
            to[2] = ALPHABET[(v >> 6) & 63];
            to[3] = ALPHABET[v & 63];
            to += 4;
            column += 4;
        } else {
            put(ALPHABET[v >> 18]);
            put(ALPHABET[(v >> 12) & 63]);
            put(ALPHABET[(v >> 6) & 63]);
            put(ALPHABET[v & 63]);
        }
    }
    const std::size_t rest = bytes.size() - whole * 3;
    if (rest) {
        const std::uint32_t v = std::uint32_t{from[0]} << 16 | (rest == 2 ? std::uint32_t{from[1]} << 8 : 0);
        put(ALPHABET[v >> 18]);
        put(ALPHABET[(v >> 12) & 63]);
        put(rest == 2 ? ALPHABET[(v >> 6) & 63] : '=');
        put('=');
    }
    return out;
}

std::optional<std::string> packSaveText(std::string_view text, std::string_view plain, int scrambleKey)
{
    // Mirrors the limits unpackSaveText enforces, so nothing is packed that it would refuse to
    // read.
    if (plain.empty() || plain.size() > MAX_PLAIN_BYTES) {
        return std::nullopt;
    }
    const bool finalLineFeed = text.ends_with('\n');
    const auto firstBreak = text.find('\n');
    // A single line, with or without its final line feed, is noted as length 0, meaning no inner
    // breaks.
    const std::size_t lineLength =
        firstBreak == std::string_view::npos || firstBreak + 1 == text.size() ? 0 : firstBreak;
    std::string scrambled(plain);
    scramble(scrambled, scrambleKey);
    // Rebuilding the text proves the round trip before anything is packed. Uneven lines, carriage
    // returns or "+" in place of "," make it differ, and the caller gets nullopt.
    if (encodeSaveText(scrambled, lineLength, finalLineFeed) != text) {
        return std::nullopt;
    }
    std::string compressed(ZSTD_compressBound(plain.size()), '\0');
    // The fastest level: a save is packed while its player waits, and the
    // higher levels shrink a city only a little more.
    const std::size_t packedSize = ZSTD_compress(compressed.data(), compressed.size(), plain.data(), plain.size(), 1);
    if (ZSTD_isError(packedSize)) {
        return std::nullopt;
    }
    compressed.resize(packedSize);
    std::string out(PACKED);
    // Key 5, lines of 76, a final line feed and 1000 plain bytes give "zs1:5:76:1:1000:" before
    // the Base64.
    out += std::to_string(scrambleKey) + ':' + std::to_string(lineLength) + ':' + (finalLineFeed ? '1' : '0') + ':' +
           std::to_string(plain.size()) + ':';
    out += plainBase64(compressed);
    return out;
}

std::optional<std::string> unpackSaveText(std::string_view stored)
{
    if (!stored.starts_with(PACKED)) {
        return std::string(stored);
    }
    std::string_view rest = stored.substr(PACKED.size());
    int key = 0;
    std::size_t lineLength = 0;
    int finalLineFeed = 0;
    std::size_t plainSize = 0;
    if (!takeNumber(rest, key) || !takeNumber(rest, lineLength) || !takeNumber(rest, finalLineFeed) ||
        !takeNumber(rest, plainSize) || finalLineFeed < 0 || finalLineFeed > 1 || plainSize == 0 ||
        plainSize > MAX_PLAIN_BYTES) {
        return std::nullopt;
    }
    auto compressed = fromPlainBase64(rest);
    if (!compressed) {
        return std::nullopt;
    }
    std::string plain(plainSize, '\0');
    const std::size_t size = ZSTD_decompress(plain.data(), plain.size(), compressed->data(), compressed->size());
    // A frame larger than the noted size is an error from the library; a smaller one is caught by
    // the comparison.
    if (ZSTD_isError(size) || size != plainSize) {
        return std::nullopt;
    }
    // XOR with the same mask is its own inverse, so this call restores the scrambled bytes the
    // save text was made from.
    scramble(plain, key);
    return encodeSaveText(plain, lineLength, finalLineFeed == 1);
}

} // namespace gfserver
