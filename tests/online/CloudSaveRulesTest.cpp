/*
 * Checks the rules for cloud data as plain functions from text to result, with no server, files or
 * game state. They cover the encoding of a save, the digest, the upload header, version and id
 * checks, and the reading of replies. The reply tests build on the others: a reply is accepted
 * only if its hash, its stated length and its encoded data all hold.
 */
#include "online/CloudSaveRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Any text would do here: checkLoadReply receives the expected hash as an argument, so the game's
// real settings are not needed.
const std::string kHash = cloud::md5Hex("glimmerfolk-key");

// The length is a string, not a number, so that rows can send a sign, trailing letters or too many
// digits.
std::string cityReply(const std::string& data, const std::string& hash, const std::string& serverLen,
                      const std::string& id = "0")
{
    return "{\"_id\":\"" + id + "\",\"data\":\"" + data + "\",\"hash\":\"" + hash +
           "\",\"header\":{\"buxEarned\":\"1\",\"serverLen\":\"" + serverLen + "\"},\"vers\":\"1.2\"}";
}

} // namespace

// 54 bytes fill one line of 72 characters. The 55th needs a group of its own, two characters and
// "==", after the line feed at index 72: 72 + 1 + 4 = 77.
TEST(CloudSaveTextTest, FiftyFiveBytesMakeSeventyTwoCharactersALineFeedAndFourMore)
{
    const std::string bytes(55, '\xfb'); // 0xfb 0xfb 0xfb encodes as "+/v7": the "+" shows
    const std::string text = cloud::encodeSaveText(bytes);
    ASSERT_EQ(text.size(), 77u);
    EXPECT_EQ(text[72], '\n');
    EXPECT_EQ(text.substr(75), "==");
    EXPECT_EQ(text.find('+'), std::string::npos);
    // The comma takes the place of the plus, which a form body would turn into a space.
    EXPECT_NE(text.find(','), std::string::npos);
    // Line feeds separate lines and do not end the text, so none follows the last group.
    EXPECT_EQ(text.find('\n', 73), std::string::npos);
}

TEST(CloudSaveTextTest, DecodingUndoesEncodingForEveryLengthAroundALine)
{
    // The range passes the line ends at 54 and 108 bytes and meets all three padding cases on both
    // sides of them.
    for (std::size_t size = 0; size < 120; ++size) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) {
            // Since 97 is odd, the bytes of one string are all different, and longer strings
            // include zero and values above 127.
            bytes += static_cast<char>((i * 97 + size) & 0xFF);
        }
        const std::string text = cloud::encodeSaveText(bytes);
        // Empty input has no round trip: it encodes to empty text, which decodeSaveText refuses.
        if (size == 0) {
            EXPECT_EQ(text, "");
            continue;
        }
        auto back = cloud::decodeSaveText(text);
        ASSERT_TRUE(back) << size;
        EXPECT_EQ(*back, bytes) << size;
    }
}

TEST(CloudSaveTextTest, TextThatIsNoBase64IsRefused)
{
    // Among these are a length that is no multiple of four, data after padding, a foreign
    // character and a group of padding alone. The last two are server answers that must not pass
    // for a save.
    for (const char* bad : {"", "abc", "ab=c", "a=bc", "ab*d", "abcd====", "no_data_found", "{\"_id\":\"1\"}"}) {
        EXPECT_FALSE(cloud::decodeSaveText(bad)) << bad;
    }
    EXPECT_EQ(cloud::decodeSaveText("aGk=").value_or("?"), "hi");
    // Line feeds are skipped wherever they stand, even inside a group of four.
    EXPECT_EQ(cloud::decodeSaveText("aG\nk=").value_or("?"), "hi");
}

TEST(CloudHashTest, Md5MatchesTheReferenceDigests)
{
    EXPECT_EQ(cloud::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(cloud::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(cloud::md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // At 80 bytes this input is longer than one 64-byte block, so it also tests carrying the state
    // from block to block.
    EXPECT_EQ(cloud::md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(CloudHeaderTest, RealsPrintAsAStreamPrintsThem)
{
    struct Case {
        double value;
        const char* printed;
    };
    // Six significant digits, as a stream prints by default: 123456.7 rounds to 123457 and 999999
    // still fits, while 1e6 would need a seventh digit and switches to an exponent. Small values
    // switch below 0.0001.
    const Case cases[] = {{19500, "19500"},       {1234567, "1.23457e+06"}, {999999, "999999"},
                          {1e6, "1e+06"},         {0.5, "0.5"},             {0.0001, "0.0001"},
                          {0.00001234, "1.234e-05"}, {0, "0"},              {-2.25, "-2.25"},
                          {123456.7, "123457"}};
    for (const Case& c : cases) {
        EXPECT_EQ(cloud::streamDouble(c.value), c.printed) << c.value;
    }
}

TEST(CloudHeaderTest, SixStringMembersOneALineInOrder)
{
    // The text is compared exactly, so order, tabs and quotes are part of the rule. serverLen is
    // not an argument and goes out as "0"; the coin values follow the stream format, hence
    // 1.23457e+06.
    EXPECT_EQ(cloud::headerJson(12, 3, 1234567, 19500, 13),
              "{\n\t\"buxEarned\":\t\"12\",\n\t\"buxSpent\":\t\"3\",\n\t\"coinEarned\":\t\"1.23457e+06\",\n"
              "\t\"coinSpent\":\t\"19500\",\n\t\"dataLen\":\t\"13\",\n\t\"serverLen\":\t\"0\"\n}");
}

TEST(CloudVersionTest, VersionsCompareAsDotSeparatedNumbers)
{
    struct Case {
        const char* server;
        const char* local;
        bool match;
    };
    // A match means that the server's version is not newer than the local one. Parts compare as
    // numbers, so 1.9 is below 1.10; missing parts count as 0, so "1.0" equals "1". A part too
    // large for 64 bits must still rank above 1 instead of wrapping round.
    const Case cases[] = {
        {"", "1.0", true},       {"1.0", "1.0", true},    {"1.9", "1.10", true},  {"1.10", "1.9", false},
        {"2.0", "10.0", true},   {"10.0", "2.0", false},  {"1.0", "1", true},     {"1.0.1", "1", false},
        {"01.2", "1.2", true},   {"1.2", "", false},      {"99999999999999999999.1", "1", false},
        {"1.x", "1.0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cloud::isVersionMatch(c.server, c.local), c.match) << c.server << " vs " << c.local;
    }
}

TEST(CloudIdTest, OnlyShortIdsOfTheSafeCharactersPass)
{
    EXPECT_TRUE(cloud::isValidId("alice"));
    EXPECT_TRUE(cloud::isValidId("A-b_9"));
    EXPECT_TRUE(cloud::isValidId(std::string(64, 'x')));
    // Length 64 is the last that passes and 65 the first that fails. The others contain characters
    // with a meaning in form bodies or paths, white space, or bytes outside ASCII.
    for (const std::string& bad : {std::string(), std::string(65, 'x'), std::string("a&uid=b"), std::string("a b"),
                                  std::string("a\nb"), std::string("ä"), std::string("a=1"), std::string("a/b")}) {
        EXPECT_FALSE(cloud::isValidId(bad)) << bad;
    }
}

TEST(CloudReplyTest, EachBrokenReplyIsRefusedAndAGoodOneDecodes)
{
    using Kind = cloud::LoadReply::Kind;
    const std::string save = cloud::encodeSaveText("a city");
    // "a city" has six bytes and encodes to eight characters, so the right length is "8" and the
    // row with one more sends "9".
    const std::string len = std::to_string(save.size());
    std::string wrongHash = kHash;
    wrongHash[5] = wrongHash[5] == 'a' ? 'b' : 'a';
    struct Case {
        std::string reply;
        Kind kind;
    };
    // An "_id" of "0" announces a city and needs data, hash and header to agree; other text ids
    // yield only a version, and a numeric id fails. "!!!!" has a correct hash and length and fails
    // on its content alone. The long run of brackets must be refused without exhausting the stack.
    const Case cases[] = {
        {"", Kind::Failed},
        {"garbage", Kind::Failed},
        {"[\"_id\",\"0\"]", Kind::Failed},
        {"{\"_id\":0}", Kind::Failed},
        {"{\"_id\":\"1\",\"_vers\":\"1.3\"}", Kind::VersionOnly},
        {"{\"_id\":\"-1\"}", Kind::VersionOnly},
        {cityReply(save, kHash, len), Kind::City},
        {cityReply(save, wrongHash, len), Kind::Failed},
        {cityReply(save, kHash, std::to_string(save.size() + 1)), Kind::Failed},
        {cityReply(save, kHash, "-" + len), Kind::Failed},
        {cityReply(save, kHash, len + "x"), Kind::Failed},
        {cityReply(save, kHash, "99999999999999999999999"), Kind::Failed},
        {cityReply("no_data_found", kHash, "13"), Kind::NoCity},
        {cityReply("!!!!", kHash, "4"), Kind::Failed},
        {"{\"_id\":\"0\",\"data\":\"" + save + "\",\"hash\":\"" + kHash + "\",\"vers\":\"1\"}", Kind::Failed},
        {"{\"_id\":\"0\",\"data\":\"" + save + "\",\"hash\":\"" + kHash + "\",\"header\":\"x\",\"vers\":\"1\"}",
         Kind::Failed},
        {std::string(100000, '['), Kind::Failed},
    };
    for (const Case& c : cases) {
        const cloud::LoadReply reply = cloud::checkLoadReply(c.reply, kHash);
        // The kinds are compared as numbers so that a failure prints readable values, and the
        // reply is shortened because one row has 100000 characters.
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(c.kind)) << c.reply.substr(0, 120);
    }
    const cloud::LoadReply good = cloud::checkLoadReply(cityReply(save, kHash, len), kHash);
    EXPECT_EQ(good.save, "a city");
    EXPECT_EQ(good.version, "1.2");
    // A reply without a city gives its version in "_vers", whereas a city reply uses "vers".
    EXPECT_EQ(cloud::checkLoadReply("{\"_id\":\"1\",\"_vers\":\"1.3\"}", kHash).version, "1.3");
}

TEST(CloudReplyTest, ServerTimeAndSaveAnswers)
{
    EXPECT_EQ(cloud::parseServerTime("{\"_id\":\"1\",\"_message\":\"1767225600\"}").value_or(-1), 1767225600);
    // The time must be text holding a number that is not negative; the bare number 5 is refused
    // for its type.
    for (const char* bad : {"", "{\"_id\":\"-1\"}", "{\"_id\":\"1\",\"_message\":\"soon\"}",
                            "{\"_id\":\"1\",\"_message\":\"-5\"}", "{\"_id\":\"1\",\"_message\":5}", "nonsense"}) {
        EXPECT_FALSE(cloud::parseServerTime(bad)) << bad;
    }
    EXPECT_TRUE(cloud::saveAccepted("{\"_id\":\"1\"}"));
    EXPECT_FALSE(cloud::saveAccepted("{\"_id\":\"-1\"}"));
    EXPECT_FALSE(cloud::saveAccepted("<html>1</html>"));
    EXPECT_FALSE(cloud::saveAccepted(""));
}
