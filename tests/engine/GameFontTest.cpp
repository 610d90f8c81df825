/*
 * Draws text with the game's pixel font and judges the result by its pixels, without stored
 * reference images. Font names are first resolved by TextRenderer, then the same names render
 * sample words in several scripts, and one name renders at many sizes. The last test goes past the
 * renderer: it opens the resolved font file with SDL_ttf and asks it for a glyph for every
 * character quoted in the .po catalogues. The name list is shared, so a name added there must both
 * resolve to the game font and draw every script.
 */
#include "engine/render/Image.h"
#include "engine/render/TextRenderer.h"

#include "engine/RenderTestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The game font of the build's Resources folder: one pixel font under the
// game's name and the platform's names, with glyphs for every script the
// catalogues are written in.
class GameFontTest : public rendertest::RenderTest {
protected:
    static FontDefinition font(const std::string& name, float size)
    {
        FontDefinition d;
        d.fontName = name;
        d.fontSize = size;
        return d;
    }
    // Counts pixels with any alpha above zero, so faint edge pixels count like solid ones.
    static int inkedPixels(const Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                n += image.getPixel(x, y).a > 0 ? 1 : 0;
            }
        }
        return n;
    }
    static bool samePixels(const Image& a, const Image& b)
    {
        // Unequal sizes settle the answer, and the check also keeps the loops, which run to the
        // bounds of a, from reading outside b.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
            return false;
        }
        for (int y = 0; y < a.getHeight(); ++y) {
            for (int x = 0; x < a.getWidth(); ++x) {
                Color4B p = a.getPixel(x, y);
                Color4B q = b.getPixel(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
                    return false;
                }
            }
        }
        return true;
    }
};

// The font's file name with and without a folder, and platform names that must lead to the same
// file.
const char* const kFontNames[] = {"04b03.ttf", "fonts/04b03.ttf", "Helvetica", "Arial", ""};

TEST_F(GameFontTest, SystemNamesResolveToTheGameFontWithoutComplaint)
{
    auto& text = TextRenderer::getInstance();
    std::string game = text.resolveFont("04b03.ttf");
    // An unknown name resolves to an empty string, as the last check shows, so without this the
    // comparisons below could pass with nothing found.
    ASSERT_FALSE(game.empty());
    // Capturing starts after the reference lookup and ends before the unknown name is tried, so
    // messages from those two do not count here.
    testing::internal::CaptureStderr();
    for (const char* name : kFontNames) {
        EXPECT_EQ(text.resolveFont(name), game) << '"' << name << '"';
        EXPECT_GT(text.measure("Abc", font(name, 16)).width, 0) << '"' << name << '"';
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(text.resolveFont("Times New Roman").empty());
}

// Two different words of one script: the glyphs are real when each word
// inks pixels and the two words do not draw the same (a font without the
// script would draw the same empty boxes for both).
struct Script {
    const char* name;
    const char* word;
    const char* other;
    // GoogleTest finds this by argument-dependent lookup and prints the script's name for a
    // failing parameter instead of its raw bytes.
    friend void PrintTo(const Script& script, std::ostream* os) { *os << script.name; }
};

// Keeps the pixel helpers of the fixture and adds GetParam().
class GameFontScriptTest : public GameFontTest, public testing::WithParamInterface<Script> {};

TEST_P(GameFontScriptTest, EveryFontNameDrawsRealGlyphs)
{
    const Script& script = GetParam();
    auto& text = TextRenderer::getInstance();
    for (const char* name : kFontNames) {
        Image* word = text.render(script.word, font(name, 16));
        Image* other = text.render(script.other, font(name, 16));
        ASSERT_NE(word, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_GT(word->getWidth(), 1) << '"' << name << '"';
        EXPECT_GT(inkedPixels(*word), 10) << '"' << name << '"';
        // Images of different sizes also count as different, so the pixels decide when the widths
        // agree.
        EXPECT_FALSE(samePixels(*word, *other)) << '"' << name << '"';
    }
}

// Both words of a pair have the same number of characters, such as two in "城市" and "建筑". Keep that
// when adding a script: words of unequal length would differ even if drawn as empty boxes. The
// lambda names the tests after the script, so a name may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Catalogues, GameFontScriptTest,
                         testing::Values(Script{"Latin", "Stadt", "Ville"}, Script{"Cyrillic", "Город", "Жизнь"},
                                         Script{"CJK", "城市", "建筑"}, Script{"Kana", "まち", "ビル"},
                                         Script{"Hangul", "도시", "건물"}),
                         [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

TEST_F(GameFontTest, SizesAwayFromTheDesignSizeStillDrawLegibly)
{
    // The font is drawn on a 16-pixel grid; labels ask for any size.
    auto& text = TextRenderer::getInstance();
    int lastWidth = 0;
    // The sizes must stay in ascending order, since each width is compared with the one before.
    // Equal widths pass, so neighbouring sizes may come out alike.
    for (float size : {1.0f, 6.0f, 8.0f, 10.0f, 12.5f, 16.0f, 20.0f, 24.0f, 32.0f, 48.0f, 100.0f}) {
        Image* image = text.render("BUILD 城市", font("04b03.ttf", size));
        ASSERT_NE(image, nullptr) << size;
        EXPECT_GE(image->getWidth(), lastWidth) << size;
        lastWidth = image->getWidth();
        // Below 8 an image of ordered width is enough; sizes 1 and 6 are too small to ask for a
        // number of inked pixels.
        if (size >= 8) {
            EXPECT_GT(inkedPixels(*image), 20) << size;
        }
    }
}

// Code points of the quoted texts of a gettext source, comments skipped.
std::vector<char32_t> catalogueCodepoints(const std::filesystem::path& po)
{
    // A file that cannot be opened gives no lines and so an empty result.
    std::ifstream in(po);
    std::vector<char32_t> out;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t open = line.find('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos) {
            continue;
        }
        // Takes what lies between the first and the last quote, so msgid, msgstr and continuation
        // lines are treated alike. Escapes are not decoded: \n adds a backslash and an n. With a
        // single quote on the line the length wraps to the largest value and substr takes the rest
        // of the line.
        const std::string text = line.substr(open + 1, line.rfind('"') - open - 1);
        for (std::size_t i = 0; i < text.size();) {
            auto lead = static_cast<unsigned char>(text[i]);
            // The top bits of the lead byte give the length of the UTF-8 sequence: 0xC3 >> 5 is 6,
            // so two bytes; 0xE5 >> 4 is 0xE, so three.
            int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
            // The mask drops the length bits. For "é" (C3 A9), 0xC3 & 0x1F is 3, and the loop
            // makes it (3 << 6) | 0x29 = 0xE9.
            char32_t c = length == 1 ? lead : lead & (0x7F >> length);
            // The second condition keeps a sequence cut off by the end of the text from reading
            // past it.
            for (int k = 1; k < length && i + k < text.size(); ++k) {
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            // Control characters have no glyph to look for.
            if (c >= 0x20) {
                out.push_back(c);
            }
            i += length;
        }
    }
    return out;
}

TEST_F(GameFontTest, HasAGlyphForEveryCharacterOfEveryCatalogue)
{
    // The test opens the font itself because it needs the SDL_ttf handle, so it pairs its own
    // TTF_Init with TTF_Quit and closes the font before that.
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(TextRenderer::getInstance().resolveFont("04b03.ttf").c_str(), 16);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int catalogues = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GF_SOURCE_DIR) + "/Resources/Translations")) {
        if (entry.path().extension() != ".po") {
            continue;
        }
        ++catalogues;
        // Gathers the missing code points of a catalogue, so one failure names them all.
        std::ostringstream missing;
        for (char32_t c : catalogueCodepoints(entry.path())) {
            if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
                missing << " U+" << std::hex << static_cast<unsigned>(c);
            }
        }
        EXPECT_EQ(missing.str(), "") << entry.path().filename();
    }
    // Without this the test would pass on a folder that holds no catalogues.
    EXPECT_GT(catalogues, 0);
    TTF_CloseFont(font);
    TTF_Quit();
}

} // namespace
