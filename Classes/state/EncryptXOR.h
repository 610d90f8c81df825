#pragma once

#include <cstddef>
#include <vector>

// The save file's scrambler: byte i XOR the low byte of (key + i). Its own
// inverse.
class EncryptXOR {
public:
    static std::vector<char> encryptXOR(const char* data, int key, unsigned int length);
    static std::vector<char> decryptXOR(const char* data, int key, unsigned int length);
    // The same, over the bytes themselves: a save is megabytes, and a second
    // buffer of that size costs more than the scrambling.
    static void scrambleInPlace(std::vector<char>& bytes, int key);
    // Bytes [offset, offset + size) of a buffer scrambled from its start,
    // scrambled or unscrambled in place: a save read in pieces is
    // descrambled piece by piece.
    static void scrambleAt(char* data, std::size_t size, std::size_t offset, int key);
};
