#include "state/EncryptXOR.h"

#include <cstddef>

namespace {

// `in` and `dst` may be the same buffer; `start` is where `data` lies in
// the whole scrambled text.
void scramble(const char* data, char* into, int key, std::size_t length, std::size_t start = 0)
{
    if (length == 0) {
        return;
    }
    // The mask repeats every 256 bytes, so one block of it serves the whole
    // buffer and the inner loop vectorises.
    unsigned char mask[256];
    for (unsigned i = 0; i < 256; ++i) {
        mask[i] = static_cast<unsigned char>(static_cast<unsigned>(key) + static_cast<unsigned>(start) + i);
    }
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    auto* dst = reinterpret_cast<unsigned char*>(into);
    std::size_t i = 0;
    for (; i + 256 <= length; i += 256) {
        for (std::size_t j = 0; j < 256; ++j) {
            dst[i + j] = in[i + j] ^ mask[j];
        }
    }
    for (std::size_t j = 0; i + j < length; ++j) {
        dst[i + j] = in[i + j] ^ mask[j];
    }
}

} // namespace

std::vector<char> EncryptXOR::encryptXOR(const char* data, int key, unsigned int length)
{
    std::vector<char> out(length);
    scramble(data, out.data(), key, length);
    return out;
}

void EncryptXOR::scrambleInPlace(std::vector<char>& bytes, int key)
{
    scramble(bytes.data(), bytes.data(), key, bytes.size());
}

void EncryptXOR::scrambleAt(char* data, std::size_t size, std::size_t offset, int key)
{
    scramble(data, data, key, size, offset);
}

std::vector<char> EncryptXOR::decryptXOR(const char* data, int key, unsigned int length)
{
    return encryptXOR(data, key, length);
}
