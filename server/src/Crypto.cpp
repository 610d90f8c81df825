/*
 * Covers the server's hashing, random identifiers and the reading of save texts. The functions
 * that use libsodium call initSodium first, and binary results leave as lower-case hex. For a
 * save, decodeSaveText undoes the Base64, then giftTimeOfSaveBytes unscrambles the bytes in place
 * and searches them for the gift time.
 */
#include "Crypto.h"

#include "CityPacking.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gfserver {

namespace {

void initSodium()
{
    // The static runs sodium_init once, even with several threads arriving together. A repeated
    // start returns 1 and is fine; a failure is remembered, so later calls throw as well.
    static const int ready = sodium_init();
    if (ready < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
}

std::string hex(const unsigned char* bytes, std::size_t size)
{
    // sodium_bin2hex also writes a terminating NUL, hence the extra byte that is dropped again
    // afterwards.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

} // namespace

std::string md5Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 unavailable");
    }
    return hex(digest, size);
}

// The returned string carries its own salt and cost limits. Hashing one password twice therefore
// gives different strings, and verifyPassword handles `fast` and normal hashes alike.
std::string hashPassword(std::string_view password, bool fast)
{
    initSodium();
    char out[crypto_pwhash_STRBYTES];
    auto ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    auto mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) {
        throw std::runtime_error("out of memory hashing a password");
    }
    return out;
}

bool verifyPassword(std::string_view password, const std::string& hash)
{
    initSodium();
    // A malformed hash yields false, just like a wrong password.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newToken()
{
    initSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

// No key and no salt enter the digest, so equal tokens give equal digests and can be compared or
// looked up by them.
std::string tokenDigest(std::string_view token)
{
    initSodium();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return hex(digest, sizeof digest);
}

std::string newTradeId()
{
    initSodium();
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

std::optional<std::string> decodeSaveText(std::string_view text)
{
    // One pass over megabytes of city: line feeds skipped, "," (or "+")
    // read as 62, and "=" only as the last one or two characters that
    // count. Anything else makes it no save text.
    enum : std::uint8_t { SKIP = 64, PAD = 65, BAD = 66 };
    static const auto table = [] {
        std::array<std::uint8_t, 256> t;
        t.fill(BAD);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::uint8_t i = 0; i < 64; ++i) {
            t[static_cast<unsigned char>(alphabet[i])] = i;
        }
        t[','] = 62;
        t['\n'] = t['\r'] = SKIP;
        t['='] = PAD;
        return t;
    }();
    // Sized for the case that every character counts, plus room for a partial last group; skipped
    // characters only leave it too large, and the final resize trims it.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    std::uint32_t quad = 0;
    int held = 0;
    int pads = 0;
    for (unsigned char c : text) {
        const std::uint8_t v = table[c];
        if (v < 64) {
            // Data after "=" is refused, so padding can stand only at the end, though line feeds
            // may still follow or divide it.
            if (pads) {
                return std::nullopt;
            }
            quad = quad << 6 | v;
            if (++held == 4) {
                to[0] = static_cast<unsigned char>(quad >> 16);
                to[1] = static_cast<unsigned char>(quad >> 8);
                to[2] = static_cast<unsigned char>(quad);
                to += 3;
                quad = 0;
                held = 0;
            }
        } else if (v == PAD) {
            if (++pads > 2) {
                return std::nullopt;
            }
        } else if (v == BAD) {
            return std::nullopt;
        }
    }
    // `held` is what remains after the full groups. Missing padding fails the first test, and "="
    // after a complete group fails the second.
    if ((held + pads) % 4 != 0 || (pads && held + pads != 4)) {
        return std::nullopt;
    }
    // Two characters hold 12 bits, of which the lowest 4 are filler: "TQ==" gives 19 << 6 | 16 =
    // 1232, and 1232 >> 4 = 77, the letter M. Three characters hold 18 bits, with 2 to drop.
    if (held == 2) {
        *to++ = static_cast<unsigned char>(quad >> 4);
    } else if (held == 3) {
        *to++ = static_cast<unsigned char>(quad >> 10);
        *to++ = static_cast<unsigned char>(quad >> 2);
    }
    out.resize(static_cast<std::size_t>(to - reinterpret_cast<unsigned char*>(out.data())));
    return out;
}

long long giftTimeOfSave(std::string_view saveText, int scrambleKey)
{
    auto bytes = decodeSaveText(saveText);
    return bytes ? giftTimeOfSaveBytes(*bytes, scrambleKey) : 0;
}

// Leaves `bytes` unscrambled for the caller, so a second call on the same string would scramble it
// again. The result 0 stands for a missing, misplaced or negative time.
long long giftTimeOfSaveBytes(std::string& bytes, int scrambleKey)
{
    scramble(bytes, scrambleKey);
    const std::string key = "<key>dateGiftSet</key>";
    auto at = bytes.find(key);
    if (at == std::string::npos) {
        return 0;
    }
    // Finds the next integer anywhere after the key; the loop below rejects it if another element
    // lies between, so a later key's number is not taken for this one.
    auto open = bytes.find("<integer>", at + key.size());
    if (open == std::string::npos) {
        return 0;
    }
    // Only white space may lie between the key and its value.
    for (auto i = at + key.size(); i < open; ++i) {
        char c = bytes[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return 0;
        }
    }
    long long value = 0;
    // The 9 skips the length of "<integer>".
    if (std::sscanf(bytes.c_str() + open + 9, "%lld", &value) != 1 || value < 0) {
        return 0;
    }
    return value;
}

} // namespace gfserver
