#include "CityPacking.h"

#include <boost/beast/core/detail/base64.hpp>
#include <zstd.h>

#include <charconv>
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
    std::string flat = plainBase64(bytes);
    for (char& c : flat) {
        c = c == '+' ? ',' : c;
    }
    if (lineLength == 0 || flat.size() <= lineLength) {
        if (finalLineFeed) {
            flat += '\n';
        }
        return flat;
    }
    const std::size_t lines = (flat.size() + lineLength - 1) / lineLength;
    std::string out(flat.size() + lines - 1 + (finalLineFeed ? 1 : 0), '\n');
    char* to = out.data();
    for (std::size_t at = 0; at < flat.size(); at += lineLength) {
        std::size_t line = std::min(lineLength, flat.size() - at);
        std::memcpy(to, flat.data() + at, line);
        to += line + 1;
    }
    return out;
}

std::optional<std::string> packSaveText(std::string_view text, std::string_view plain, int scrambleKey)
{
    if (plain.empty() || plain.size() > MAX_PLAIN_BYTES) {
        return std::nullopt;
    }
    const bool finalLineFeed = text.ends_with('\n');
    const auto firstBreak = text.find('\n');
    const std::size_t lineLength =
        firstBreak == std::string_view::npos || firstBreak + 1 == text.size() ? 0 : firstBreak;
    std::string scrambled(plain);
    scramble(scrambled, scrambleKey);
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
    if (ZSTD_isError(size) || size != plainSize) {
        return std::nullopt;
    }
    scramble(plain, key);
    return encodeSaveText(plain, lineLength, finalLineFeed == 1);
}

} // namespace gfserver
