#include "CityPacking.h"
#include "Crypto.h"
#include "Form.h"
#include "Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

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

TEST(ServerCityPacking, KeepsASaveTextPackedAndGivesItBackByteForByte)
{
    const int key = Settings{}.saveScrambleKey;
    struct Layout {
        std::size_t lineLength;
        bool finalLineFeed;
    };
    // The game's 72-character lines, with and without a last line feed, and
    // the layouts of other encoders.
    const Layout layouts[] = {{72, false}, {72, true}, {76, false}, {64, true}, {0, false}, {0, true}};
    // Sizes whose Base64 ends with one, two and no "=", and one of four whole
    // 72-character lines.
    const std::size_t sizes[] = {200, 201, 202, 216, 4000};
    for (const auto& layout : layouts) {
        for (std::size_t size : sizes) {
            std::string plain = gftest::cityPlist(1798416000, size);
            std::string scrambled = plain;
            scramble(scrambled, key);
            std::string text = encodeSaveText(scrambled, layout.lineLength, layout.finalLineFeed);
            auto packed = packSaveText(text, plain, key);
            ASSERT_TRUE(packed) << layout.lineLength << " " << size;
            EXPECT_TRUE(packed->starts_with("zs1:"));
            EXPECT_EQ(unpackSaveText(*packed), text) << layout.lineLength << " " << size;
        }
    }
    // The tests' own encoder is the game's: its texts pack too.
    std::string plain = gftest::cityPlist(0, 200000);
    auto packed = packSaveText(gftest::saveText(plain), plain, key);
    ASSERT_TRUE(packed);
    EXPECT_EQ(unpackSaveText(*packed), gftest::saveText(plain));
    // A city's property list is mostly the same few keys: the point of it.
    std::string city;
    for (int cell = 0; city.size() < 1000000; ++cell) {
        city += "\t<dict>\n\t\t<key>location</key>\n\t\t<string>{" + std::to_string(cell % 70) + ", " +
                std::to_string(cell / 70) + "}</string>\n\t\t<key>type</key>\n\t\t<integer>" +
                std::to_string(cell % 13) + "</integer>\n\t</dict>\n";
    }
    packed = packSaveText(gftest::saveText(city), city, key);
    ASSERT_TRUE(packed);
    EXPECT_LT(packed->size() * 5, gftest::saveText(city).size());
}

TEST(ServerCityPacking, KeepsAsItCameWhatItCannotGiveBackAndRefusesDamage)
{
    const int key = Settings{}.saveScrambleKey;
    std::string plain = gftest::cityPlist(0, 500);
    std::string text = gftest::saveText(plain);
    std::string crlf;
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string ragged = text;
    ragged.erase(ragged.find('\n', 80), 1);
    std::string otherBytes = plain;
    otherBytes[3] ^= 1;
    // Texts whose layout this packing cannot reproduce, or whose bytes are
    // not the ones given, stay as they came.
    EXPECT_FALSE(packSaveText(crlf, plain, key));
    EXPECT_FALSE(packSaveText(ragged, plain, key));
    EXPECT_FALSE(packSaveText(text, otherBytes, key));
    EXPECT_FALSE(packSaveText(text, plain, key + 1));
    EXPECT_FALSE(packSaveText("", "", key));
    // Rows kept before packing read back unchanged.
    EXPECT_EQ(unpackSaveText(text), text);
    EXPECT_EQ(unpackSaveText(crlf), crlf);

    auto packed = *packSaveText(text, plain, key);
    const std::string damaged[] = {
        "zs1:",
        "zs1:1:72:0:",
        packed.substr(0, packed.size() / 2),
        "zs1:x:72:0:500:" + packed.substr(packed.rfind(':') + 1),
        "zs1:1:72:2:500:" + packed.substr(packed.rfind(':') + 1),
        // A size it does not unpack to, and one no city has.
        "zs1:1:72:0:499:" + packed.substr(packed.rfind(':') + 1),
        "zs1:1:72:0:99999999999:" + packed.substr(packed.rfind(':') + 1),
        "zs1:1:72:0:500:!!!!",
        "zs1:1:72:0:500:QUJD",
    };
    for (const auto& row : damaged) {
        EXPECT_FALSE(unpackSaveText(row)) << row.substr(0, 40);
    }
}

TEST(ServerSqlite, WritersSharingACommitLoseOnlyTheirOwnFailedWrites)
{
    gftest::TempDir dir;
    auto db = openSqlite(dir.path().string(), 4);
    db->withWriter([](SqlConnection& c) { c.exec("CREATE TABLE t (k TEXT PRIMARY KEY)"); });
    // Many writers at once share commits; the ones that fail, with their
    // transaction open or not, take back only their own rows.
    constexpr int WRITERS = 24;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < WRITERS; ++i) {
        threads.emplace_back([&, i] {
            try {
                db->withWriter([&](SqlConnection& c) {
                    inTransaction(c, [&] {
                        c.exec("INSERT INTO t (k) VALUES ($1)", {std::to_string(i)});
                        c.exec("INSERT INTO t (k) VALUES ($1)", {"second-" + std::to_string(i)});
                        if (i % 5 == 0) {
                            throw SqlError("refused");
                        }
                    });
                    if (i % 7 == 0) {
                        // Its own key again: fails after its transaction.
                        c.exec("INSERT INTO t (k) VALUES ($1)", {std::to_string(i)});
                    }
                });
            } catch (const SqlError&) {
                ++failures;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::set<std::string> kept;
    db->with([&](SqlConnection& c) {
        for (const auto& row : c.exec("SELECT k FROM t").rows) {
            kept.insert(*row.at(0));
        }
    });
    std::set<std::string> expected;
    int expectedFailures = 0;
    for (int i = 0; i < WRITERS; ++i) {
        bool failed = i % 5 == 0 || i % 7 == 0;
        expectedFailures += failed;
        if (!failed) {
            expected.insert(std::to_string(i));
            expected.insert("second-" + std::to_string(i));
        }
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(failures.load(), expectedFailures);
}

TEST(ServerCityPacking, SaveTextCodecAgreesWithItselfAndRefusesWhatIsNoBase64)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"QQ==", "A"},   {"QUI=", "AB"},  {"QUJD", "ABC"}, {"QUJD\nQQ==\n", "ABCA"}, {"Pz8,", "?\?>"},
        {"Pz8+", "?\?>"}, {"", ""},        {"QQ=", {}},     {"QQ===", {}},            {"Q===", {}},
        {"QQ==QQ==", {}}, {"QUJDQQ", {}}, {"QU-D", {}},    {"QUJD==", {}},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(decodeSaveText(text), bytes) << text;
    }
    // Every length and line layout back to its bytes.
    std::string bytes;
    for (int size = 0; size < 300; ++size) {
        for (std::size_t line : {std::size_t{0}, std::size_t{72}, std::size_t{70}}) {
            for (bool finalLineFeed : {false, true}) {
                std::string text = encodeSaveText(bytes, line, finalLineFeed);
                EXPECT_EQ(decodeSaveText(text), bytes) << size << " " << line;
                EXPECT_EQ(text.find('+'), std::string::npos);
            }
        }
        bytes += static_cast<char>(size * 37 + 11);
    }
    // 55 bytes make 76 characters: one whole line, then the rest.
    const std::string oneLine = encodeSaveText(std::string(55, '\xfb'), 0, false);
    EXPECT_EQ(encodeSaveText(std::string(55, '\xfb'), 72, true), oneLine.substr(0, 72) + "\n" + oneLine.substr(72) + "\n");
}
