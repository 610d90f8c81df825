/*
 * Checks that EncryptXOR masks byte i with the low eight bits of key + i, so that a second pass
 * with the same key restores the text. A plain byte-by-byte version gives the expected bytes, and
 * the copying, in-place and piecewise calls must all agree with it. The lengths lie around the
 * mask's period of 256, and the keys include negative and extreme ones.
 */
#include "state/EncryptXOR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::vector<char> naive(const std::string& text, int key)
{
    std::vector<char> out(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned addition lets key 0x7FFFFFFF wrap instead of overflowing. The cast keeps the
        // low byte: key 1234 (0x4D2) masks byte 0 with 0xD2 and byte 46 with 0x00.
        out[i] = static_cast<char>(text[i] ^ static_cast<char>(static_cast<unsigned>(key) + i));
    }
    return out;
}

std::string sample(std::size_t length)
{
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        // The text repeats every 251 bytes and the mask every 256, so the two drift apart and a
        // shifted mask shows.
        text[i] = static_cast<char>((i * 131 + 7) % 251);
    }
    return text;
}

struct XorCase {
    std::size_t length;
    int key;
};

class EncryptXORTest : public ::testing::TestWithParam<XorCase> {};

TEST_P(EncryptXORTest, MatchesTheRollingMaskAndIsItsOwnInverse)
{
    const std::string text = sample(GetParam().length);
    const int key = GetParam().key;
    const auto scrambled = EncryptXOR::encryptXOR(text.data(), key, static_cast<unsigned>(text.size()));
    EXPECT_EQ(scrambled, naive(text, key));
    ASSERT_EQ(scrambled.size(), text.size());
    const auto back = EncryptXOR::decryptXOR(scrambled.data(), key, static_cast<unsigned>(scrambled.size()));
    EXPECT_EQ(std::string(back.begin(), back.end()), text);

    // In place, as saves and loads do it: the same bytes.
    std::vector<char> buffer(text.begin(), text.end());
    EncryptXOR::scrambleInPlace(buffer, key);
    EXPECT_EQ(buffer, scrambled);
    EncryptXOR::scrambleInPlace(buffer, key);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text);

    // In pieces at any offsets, as a save read piece by piece is: the same
    // bytes whatever the cuts.
    for (std::size_t cut : {std::size_t{1}, std::size_t{100}, std::size_t{256}, std::size_t{777}}) {
        std::vector<char> pieces(text.begin(), text.end());
        for (std::size_t at = 0; at < pieces.size(); at += cut) {
            // The offset `at` keeps the mask in step: with cuts of 100 the third piece starts at
            // key + 200, not at key again. The minimum trims the last piece, 223 bytes when 1000
            // are cut at 777.
            EncryptXOR::scrambleAt(pieces.data() + at, std::min(cut, pieces.size() - at), at, key);
        }
        EXPECT_EQ(pieces, scrambled) << "pieces of " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, EncryptXORTest,
                         ::testing::Values(XorCase{0, 7}, XorCase{1, 7}, XorCase{255, 1234}, XorCase{256, -5},
                                           XorCase{257, 0x7FFFFFFF}, XorCase{1000, -2147483647 - 1},
                                           XorCase{4096 + 3, 99}));

TEST(EncryptXORMaskTest, Byte256UsesTheMaskOfByte0)
{
    // Zero bytes XORed with the mask give the mask itself. Its first byte is the key's low byte,
    // 0xCD, and byte 255 is 0xCD + 255, which wraps to 0xCC.
    const std::string zeros(600, '\0');
    const int key = 0x1234ABCD;
    const auto mask = EncryptXOR::encryptXOR(zeros.data(), key, static_cast<unsigned>(zeros.size()));
    EXPECT_EQ(static_cast<unsigned char>(mask[0]), 0xCD);
    EXPECT_EQ(mask[256], mask[0]);
    EXPECT_EQ(mask[512], mask[0]);
    EXPECT_EQ(static_cast<unsigned char>(mask[1]), 0xCE);
    EXPECT_NE(mask[255], mask[0]);
}

} // namespace
