#include "Crypto.h"

#include "CityPacking.h"

#include <boost/beast/core/detail/base64.hpp>
#include <openssl/evp.h>
#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gfserver {

namespace {

void initSodium()
{
    static const int ready = sodium_init();
    if (ready < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
}

std::string hex(const unsigned char* bytes, std::size_t size)
{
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
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newToken()
{
    initSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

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
    // Line feeds out and "+" back in one pass, then Boost's table decoder:
    // a city is megabytes, and constant-time or line-aware decoders take
    // several times as long over it; nothing secret is decoded here.
    std::string b64(text.size(), '\0');
    std::size_t n = 0;
    for (char c : text) {
        if (c != '\n' && c != '\r') {
            b64[n++] = c == ',' ? '+' : c;
        }
    }
    b64.resize(n);
    if (n % 4 != 0) {
        return std::nullopt;
    }
    std::string out(boost::beast::detail::base64::decoded_size(n), '\0');
    auto [written, read] = boost::beast::detail::base64::decode(out.data(), b64.data(), n);
    // Only up to two "=" may follow what decoded.
    if (n - read > 2 || b64.find_first_not_of('=', read) != std::string::npos) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

long long giftTimeOfSave(std::string_view saveText, int scrambleKey)
{
    auto bytes = decodeSaveText(saveText);
    return bytes ? giftTimeOfSaveBytes(*bytes, scrambleKey) : 0;
}

long long giftTimeOfSaveBytes(std::string& bytes, int scrambleKey)
{
    scramble(bytes, scrambleKey);
    const std::string key = "<key>dateGiftSet</key>";
    auto at = bytes.find(key);
    if (at == std::string::npos) {
        return 0;
    }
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
    if (std::sscanf(bytes.c_str() + open + 9, "%lld", &value) != 1 || value < 0) {
        return 0;
    }
    return value;
}

} // namespace gfserver
