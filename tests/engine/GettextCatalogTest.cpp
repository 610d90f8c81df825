/*
 * Checks that a gettext catalogue gives the translation for a known text and the text itself for
 * an unknown one. Compiled catalogues of the build are loaded from disk, while small ones are
 * assembled in memory, where byte order and damage can be controlled. Objects are loaded more than
 * once on purpose: a load, whether it succeeds or fails, must leave nothing of the previous table.
 */
#include "engine/i18n/GettextCatalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A catalogue in the ".mo" layout: header, two tables of (length, offset)
// pairs, then the strings. `bigEndian` writes it as a big-endian machine would.
std::string makeCatalogue(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian)
{
    // Shifting takes the bytes from low to high whatever the host's own order is: 28 becomes 1C 00
    // 00 00, or 00 00 00 1C when bigEndian is set.
    auto put = [&](std::string& out, std::uint32_t v) {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i) {
            b[bigEndian ? 3 - i : i] = static_cast<unsigned char>(v >> (8 * i));
        }
        out.append(reinterpret_cast<char*>(b), 4);
    };
    std::uint32_t n = static_cast<std::uint32_t>(entries.size());
    // The header is seven words of 4 bytes, so 28, and each table takes 8 bytes per entry. With
    // one entry the tables start at 28 and 36 and the strings at 44.
    std::uint32_t originals = 28, translations = originals + 8 * n, strings = translations + 8 * n;
    std::string out;
    // The magic number is written in the chosen byte order too, which is how a reader can tell the
    // two orders apart.
    put(out, 0x950412de);
    put(out, 0);
    put(out, n);
    put(out, originals);
    put(out, translations);
    // The last two words describe the optional hash table; zeros mean there is none.
    put(out, 0);
    put(out, 0);
    std::string blob;
    std::string tables[2];
    for (int side = 0; side < 2; ++side) {
        for (const auto& e : entries) {
            const std::string& s = side == 0 ? e.first : e.second;
            // The stored length leaves out the closing zero that is added to the blob, but counts
            // zeros inside a plural entry.
            put(tables[side], static_cast<std::uint32_t>(s.size()));
            put(tables[side], strings + static_cast<std::uint32_t>(blob.size()));
            blob += s;
            blob += '\0';
        }
    }
    return out + tables[0] + tables[1] + blob;
}

TEST(GettextCatalog, CompiledFrenchCatalogueTranslatesAndFallsBack)
{
    engine::GettextCatalog catalog;
    ASSERT_TRUE(catalog.load(std::string(GF_RESOURCES_DIR) + "/Translations/fr.mo"));
    EXPECT_EQ(catalog.lookup("NOT ENOUGH COINS"), "PAS ASSEZ DE PIÈCES");
    EXPECT_EQ(catalog.lookup("NEW BUILDING ARRIVING!\n\nPLEASE SELECT LOCATION:"),
              "UN NOUVEAU BÂTIMENT ARRIVE !\n\nCHOISISSEZ UN EMPLACEMENT :");
    EXPECT_EQ(catalog.lookup("A TEXT NOBODY TRANSLATED"), "A TEXT NOBODY TRANSLATED");

    // A catalogue without translations still loads successfully; an empty table alone is no sign
    // of failure.
    ASSERT_TRUE(catalog.load(std::string(GF_RESOURCES_DIR) + "/Translations/en.mo"));
    EXPECT_TRUE(catalog.empty()); // loading clears the previous table
    EXPECT_EQ(catalog.lookup("NOT ENOUGH COINS"), "NOT ENOUGH COINS");
}

TEST(GettextCatalog, ReadsBothByteOrdersAndPluralEntries)
{
    for (bool bigEndian : {false, true}) {
        engine::GettextCatalog catalog;
        // The explicit length is needed because the zero between the two forms would otherwise end
        // the string: 9 + 1 + 9 = 19.
        std::string plural("ONE CLONE\0%i CLONES", 19);
        std::string pluralTr("UN CLONE\0%i CLONES", 18);
        ASSERT_TRUE(catalog.loadFromMemory(makeCatalogue({{"", "header"}, {"HELLO", "SALUT"}, {plural, pluralTr}},
                                                         bigEndian)));
        EXPECT_EQ(catalog.size(), 2u);
        EXPECT_EQ(catalog.lookup("HELLO"), "SALUT");
        // A plural entry is found by its singular alone and gives the first translated form.
        EXPECT_EQ(catalog.lookup("ONE CLONE"), "UN CLONE");
        EXPECT_EQ(catalog.lookup(""), ""); // the header is no translation of the empty text
    }
}

TEST(GettextCatalog, MalformedFilesLeaveAnEmptyTable)
{
    std::string good = makeCatalogue({{"HELLO", "SALUT"}}, false);
    std::string hugeCount = good;
    // Bytes 8 to 11 hold the entry count. It becomes 0x7f7f7f7f, and 8 bytes for each entry no
    // longer fit in 32 bits.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\x7f';
    std::string pastEnd = good;
    // The offset goes from 44 to 255, while the file has 56 bytes.
    pastEnd[28 + 4] = '\xff'; // offset of the first original far past the end
    // The cut at 20 ends inside the header; the one 3 bytes short leaves "SAL" of the last string.
    for (const std::string& bad : {std::string(), std::string("not a catalogue at all"), good.substr(0, 20),
                                   good.substr(0, good.size() - 3), hugeCount, pastEnd}) {
        engine::GettextCatalog catalog;
        // Loading a good catalogue first shows that the failed load empties the table, not that it
        // was empty all along.
        ASSERT_TRUE(catalog.loadFromMemory(good));
        EXPECT_FALSE(catalog.loadFromMemory(bad));
        EXPECT_TRUE(catalog.empty());
        EXPECT_EQ(catalog.lookup("HELLO"), "HELLO");
    }
    engine::GettextCatalog catalog;
    EXPECT_FALSE(catalog.load("no/such/catalogue.mo"));
}

} // namespace
