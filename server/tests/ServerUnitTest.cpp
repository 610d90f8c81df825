#include "Crypto.h"
#include "Form.h"
#include "Support.h"

#include <gtest/gtest.h>

using namespace gfserver;

TEST(ServerForm, CutsTheBodyAtItsKeysInOrder)
{
    struct Case {
        const char* body;
        std::vector<std::string> keys;
        bool ok;
        std::map<std::string, std::string> fields;
    };
    const Case cases[] = {
        {"func=load&uid=a1&header={\"k\":\t\"v=1\"}&data=AB,C\nD=", {"uid", "header", "data"}, true,
         {{"uid", "a1"}, {"header", "{\"k\":\t\"v=1\"}"}, {"data", "AB,C\nD="}}},
        // The last field takes the rest, "&" and all.
        {"func=ptrade&uid=a&data={\"reqItem\":\"Cat & Dog\"}", {"uid", "data"}, true,
         {{"uid", "a"}, {"data", "{\"reqItem\":\"Cat & Dog\"}"}}},
        {"func=load&uid=a&header=h&data=", {"uid", "header", "data"}, true, {{"uid", "a"}, {"header", "h"}, {"data", ""}}},
        // Fields missing at the end are absent, not empty.
        {"func=load&uid=a", {"uid", "header", "data"}, true, {{"uid", "a"}}},
        {"func=load&header=h&uid=a", {"uid", "header", "data"}, false, {}},
        {"fun=load&uid=a", {"uid"}, false, {}},
        {"", {"uid"}, false, {}},
    };
    for (const auto& c : cases) {
        auto form = parseForm(c.body, c.keys);
        ASSERT_EQ(form.has_value(), c.ok) << c.body;
        if (form) {
            std::map<std::string, std::string> got(form->fields.begin(), form->fields.end());
            EXPECT_EQ(got, c.fields) << c.body;
        }
    }
    EXPECT_EQ(formFunction("func=gtrade&uid=x").value_or("?"), "gtrade");
}

TEST(ServerForm, IdsAreUpToSixtyFourSafeCharacters)
{
    EXPECT_TRUE(isValidId("A-z_09"));
    EXPECT_TRUE(isValidId(std::string(64, 'a')));
    for (std::string bad : {std::string(), std::string(65, 'a'), std::string("a b"), std::string("a'b"),
                            std::string("a,b"), std::string("\xc3\xa9")}) {
        EXPECT_FALSE(isValidId(bad)) << bad;
    }
}

TEST(ServerCrypto, DigestsTokensAndPasswords)
{
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    auto hash = hashPassword("secret pass", true);
    EXPECT_EQ(hash.find("secret"), std::string::npos);
    EXPECT_TRUE(verifyPassword("secret pass", hash));
    EXPECT_FALSE(verifyPassword("secret pasS", hash));
    // The same password twice gets two salts.
    EXPECT_NE(hashPassword("secret pass", true), hash);
    EXPECT_NE(newToken(), newToken());
    EXPECT_EQ(tokenDigest("t"), tokenDigest("t"));
}

TEST(ServerCrypto, ReadsTheSaveTextAndItsGiftDay)
{
    // 55 bytes: 72 characters, a line feed, 4 more ending "==".
    std::string bytes(55, '\xfb');
    auto text = gftest::saveText(std::string(bytes.size(), '\0'), 0);
    ASSERT_EQ(text.size(), 77u);
    EXPECT_EQ(text[72], '\n');
    auto plain = decodeSaveText(gftest::saveText(bytes, 0));
    ASSERT_TRUE(plain);
    // Scrambled with key 0, so decode gives byte i XOR i.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>((*plain)[i]), static_cast<unsigned char>(0xfb ^ i));
    }
    EXPECT_FALSE(decodeSaveText("AB$C"));
    EXPECT_FALSE(decodeSaveText("ABC"));

    EXPECT_EQ(giftTimeOfSave(gftest::saveText(gftest::cityPlist(1798416000)), Settings{}.saveScrambleKey),
              1798416000);
    EXPECT_EQ(giftTimeOfSave(gftest::saveText(gftest::cityPlist(0)), Settings{}.saveScrambleKey), 0);
    // Another key reads nothing, as does text that is no save.
    EXPECT_EQ(giftTimeOfSave(gftest::saveText(gftest::cityPlist(1798416000)), 7), 0);
    EXPECT_EQ(giftTimeOfSave("no_data_found", Settings{}.saveScrambleKey), 0);
}
