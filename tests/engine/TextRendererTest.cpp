/*
 * Checks how text is measured, broken into lines and drawn through the shared TextRenderer. The
 * first tests use a real font file and mostly compare results with each other or with loose
 * bounds, since exact glyph sizes belong to the font. The later ones install BoxRasterizer, whose
 * glyphs are plain boxes, so sizes and pixel positions can be worked out by hand. The renderer is
 * a singleton and keeps its rasterizer and fonts from one test to the next, so a test that swaps
 * the rasterizer must have the SDL one put back.
 */
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

const std::string kFont = std::string(GF_RESOURCES_DIR) + "/fonts/04b03.ttf";

// A zero in the box leaves that dimension to the text: {80, 0} wraps at 80 pixels and lets the
// height follow the number of lines, while the default {} gives the text its natural size.
FontDefinition definition(float size, Size box = {}, TextHAlignment h = TextHAlignment::Left,
                          TextVAlignment v = TextVAlignment::Top)
{
    FontDefinition d;
    d.fontName = kFont;
    d.fontSize = size;
    d.dimensions = box;
    d.alignment = h;
    d.vertAlignment = v;
    return d;
}

// Bounding box of the pixels with any coverage.
struct Ink {
    // The bounds start inside out, so the first inked pixel sets all four. An image without ink
    // keeps maxX at -1, which the tests read as nothing drawn.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// The bounds are inclusive: ink 10 pixels wide that starts at x = 30 gives minX 30 and maxX 39.
Ink inkOf(const Image& image)
{
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (image.getPixel(x, y).a > 0) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    }
    return ink;
}

class TextRendererTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::current().drain(); }
};

TEST_F(TextRendererTest, MeasuringIsDeterministicAndGrowsWithSizeAndText)
{
    auto& text = TextRenderer::getInstance();
    Size a = text.measure("Zenara 42", definition(16));
    // Clearing the fonts in between makes the second result independent of what the first call
    // left behind.
    text.clearFonts();
    Size b = text.measure("Zenara 42", definition(16));
    EXPECT_EQ(a, b);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 0);
    EXPECT_GT(text.measure("Zenara 42", definition(32)).width, a.width);
    EXPECT_GT(text.measure("Zenara 42 and more", definition(16)).width, a.width);
    // The rendered image has exactly the measured size.
    Image* image = text.render("Zenara 42", definition(16));
    EXPECT_EQ(image->getWidth(), static_cast<int>(a.width));
    EXPECT_EQ(image->getHeight(), static_cast<int>(a.height));
}

TEST_F(TextRendererTest, ABoxFixesTheSizeAndWrapsLongText)
{
    auto& text = TextRenderer::getInstance();
    Size box{80, 100};
    Size measured = text.measure("one two three four five six seven", definition(12, box));
    EXPECT_EQ(measured, box);
    auto lines = text.layoutLines("one two three four five six seven", definition(12, {80, 0}));
    // With a single line the loop below would say nothing about wrapping, so the test stops here.
    ASSERT_GT(lines.size(), 1u);
    for (const auto& line : lines) {
        // Each line is measured without a box, because a box would report its own width instead of
        // the line's.
        EXPECT_LE(text.measure(line, definition(12)).width, 80) << line;
    }
    // A width alone keeps the height of the wrapped lines.
    Size wrapped = text.measure("one two three four five six seven", definition(12, {80, 0}));
    EXPECT_EQ(wrapped.width, 80);
    // No extra space goes between lines: three wrapped lines are three times as high as a single
    // "x".
    EXPECT_EQ(wrapped.height, text.measure("x", definition(12)).height * static_cast<float>(lines.size()));
    // A single word wider than the box is broken rather than overflowing.
    for (const auto& line : text.layoutLines("Supercalifragilistic", definition(12, {30, 0}))) {
        EXPECT_LE(text.measure(line, definition(12)).width, 30) << line;
    }
}

struct AlignmentCase {
    TextHAlignment h;
    TextVAlignment v;
};

// Builds the readable suffix of each test name, such as "RightMiddle" for Right and Center. The
// enum values index the arrays, so the entries must stay in the enumerators' order. GoogleTest
// needs the names to be unique and free of spaces and punctuation.
std::string alignmentName(const ::testing::TestParamInfo<AlignmentCase>& info)
{
    static const char* h[] = {"Left", "Centre", "Right"};
    static const char* v[] = {"Top", "Middle", "Bottom"};
    return std::string(h[static_cast<int>(info.param.h)]) + v[static_cast<int>(info.param.v)];
}

class TextAlignmentTest : public TextRendererTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignmentTest, TextSitsInsideTheBoxWhereAligned)
{
    const Size box{200, 100};
    Image* image = TextRenderer::getInstance().render("Hi", definition(16, box, GetParam().h, GetParam().v));
    ASSERT_EQ(image->getWidth(), 200);
    ASSERT_EQ(image->getHeight(), 100);
    Ink ink = inkOf(*image);
    // Without this check a blank image would pass the Left and Top cases, as its maxX and maxY of
    // -1 lie below both limits.
    ASSERT_GE(ink.maxX, 0) << "nothing drawn";
    int midX = (ink.minX + ink.maxX) / 2;
    int midY = (ink.minY + ink.maxY) / 2;
    switch (GetParam().h) {
    // The limits mirror each other across the 200 pixel box: left-aligned ink ends before 60,
    // right-aligned ink starts after 140, and centred ink has its middle between 94 and 106.
    case TextHAlignment::Left: EXPECT_LT(ink.maxX, 60); break;
    case TextHAlignment::Center: EXPECT_NEAR(midX, 100, 6); break;
    case TextHAlignment::Right: EXPECT_GT(ink.minX, 140); break;
    }
    switch (GetParam().v) {
    case TextVAlignment::Top: EXPECT_LT(ink.maxY, 30); break;
    // The tolerance is wider than the horizontal one because the ink of "Hi" need not lie at the
    // exact middle of its line, which also has room for descenders.
    case TextVAlignment::Center: EXPECT_NEAR(midY, 50, 8); break;
    case TextVAlignment::Bottom: EXPECT_GT(ink.minY, 70); break;
    }
}

INSTANTIATE_TEST_SUITE_P(AllNine, TextAlignmentTest,
                         ::testing::Values(AlignmentCase{TextHAlignment::Left, TextVAlignment::Top},
                                           AlignmentCase{TextHAlignment::Center, TextVAlignment::Top},
                                           AlignmentCase{TextHAlignment::Right, TextVAlignment::Top},
                                           AlignmentCase{TextHAlignment::Left, TextVAlignment::Center},
                                           AlignmentCase{TextHAlignment::Center, TextVAlignment::Center},
                                           AlignmentCase{TextHAlignment::Right, TextVAlignment::Center},
                                           AlignmentCase{TextHAlignment::Left, TextVAlignment::Bottom},
                                           AlignmentCase{TextHAlignment::Center, TextVAlignment::Bottom},
                                           AlignmentCase{TextHAlignment::Right, TextVAlignment::Bottom}),
                         alignmentName);

TEST_F(TextRendererTest, FillColourIsBakedIntoTheGlyphs)
{
    FontDefinition d = definition(24);
    d.fontFillColor = {200, 30, 40};
    Image* image = TextRenderer::getInstance().render("H", d);
    bool found = false;
    for (int y = 0; y < image->getHeight() && !found; ++y) {
        for (int x = 0; x < image->getWidth() && !found; ++x) {
            Color4B p = image->getPixel(x, y);
            // Only a fully opaque pixel counts, since the smoothed edge of a glyph can have
            // partial alpha. One match is enough and ends both loops.
            found = p.a == 255 && p.r == 200 && p.g == 30 && p.b == 40;
        }
    }
    EXPECT_TRUE(found);
}

// The font keeps its glyphs between texts and sets the outline only for a
// stroked line: what follows a stroked text is drawn and measured as if it
// had never been.
TEST_F(TextRendererTest, AStrokedTextLeavesThePlainOnesAfterItAsBefore)
{
    auto& text = TextRenderer::getInstance();
    // Copies an image into its size and one number per pixel, row by row, so that two renderings
    // compare with a single ==. Opaque blue packs to 0x0000FFFF. Red is cast to unsigned first
    // because 200 << 24 does not fit in a signed int.
    auto pixelsOf = [](const Image& image) {
        std::vector<unsigned> pixels;
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                const Color4B p = image.getPixel(x, y);
                pixels.push_back(static_cast<unsigned>(p.r) << 24 | p.g << 16 | p.b << 8 | p.a);
            }
        }
        return std::pair{Size(static_cast<float>(image.getWidth()), static_cast<float>(image.getHeight())), pixels};
    };
    const FontDefinition plain = definition(16, Size(120, 20));
    FontDefinition stroked = plain;
    stroked.strokeEnabled = true;
    stroked.strokeSize = 2;
    stroked.strokeColor = {0, 0, 255};

    const auto before = pixelsOf(*text.render("Zenara 42", plain));
    // Measured without the box, whose fixed size would hide a change in the glyph widths.
    const Size measured = text.measure("Zenara 42", definition(16));
    const auto outlined = pixelsOf(*text.render("Zenara 42", stroked));
    // Shows that the stroke really changed the picture; otherwise the two checks after it would
    // prove nothing.
    EXPECT_NE(outlined.second, before.second);
    EXPECT_EQ(pixelsOf(*text.render("Zenara 42", plain)).second, before.second);
    EXPECT_EQ(text.measure("Zenara 42", definition(16)), measured);
}

TEST_F(TextRendererTest, UnknownFontStillMeasuresStably)
{
    FontDefinition d = definition(12);
    // This name leads to no font, so the test covers what the renderer falls back on: the size
    // must be repeatable and wider than zero, an image must still come back, and empty text must
    // still measure 0 by 0.
    d.fontName = "No Such Font Anywhere";
    Size a = TextRenderer::getInstance().measure("abc", d);
    Size b = TextRenderer::getInstance().measure("abc", d);
    EXPECT_EQ(a, b);
    EXPECT_GT(a.width, 0);
    EXPECT_NE(TextRenderer::getInstance().render("abc", d), nullptr);
    EXPECT_EQ(TextRenderer::getInstance().measure("", d), (Size{0, 0}));
}

// --- The rasteriser seam ---------------------------------------------------------

// Glyphs as solid boxes: each byte half the pixel size wide, lines the pixel
// size plus 2 apart. It keeps count of its open fonts and notes whether any
// was still open when it went, which with SDL2_ttf would close a font after
// its library.
class BoxRasterizer : public TextRasterizer {
public:
    // Kept outside the rasterizer so that a test can read the numbers after the rasterizer is
    // destroyed. opened only grows, while open drops again as fonts close.
    struct Counts {
        int opened = 0;
        int open = 0;
        bool wentWithFontsOpen = false;
    };

    explicit BoxRasterizer(Counts* counts) : counts_(counts) {}
    // Takes the count at the moment of destruction, so a font that closes later still leaves the
    // flag set.
    ~BoxRasterizer() override { counts_->wentWithFontsOpen = counts_->open > 0; }

    // Accepts only paths containing the test font's name. A refusal sets the error, returns null
    // and leaves both counters alone.
    std::unique_ptr<Font> openFont(const std::string& path, int pixelSize, std::string& error) override
    {
        if (path.find("04b03") == std::string::npos) {
            error = "not a box font";
            return nullptr;
        }
        ++counts_->opened;
        ++counts_->open;
        return std::make_unique<BoxFont>(pixelSize, counts_);
    }

private:
    // Points at the counts and not at the rasterizer, so closing a font touches nothing that the
    // rasterizer owns.
    struct BoxFont : Font {
        BoxFont(int size, Counts* counts) : size(size), counts(counts) {}
        ~BoxFont() override { --counts->open; }
        // Multiplies before halving, so an odd size loses at most half a pixel a line: three
        // letters at size 5 give 15 / 2 = 7, not 3 * 2 = 6.
        int lineWidth(const std::string& line) override { return static_cast<int>(line.size()) * size / 2; }
        int lineSkip() override { return size + 2; }
        // The box is as high as the pixel size, 2 less than the line skip, and an outline widens
        // it on both sides: "ab" at size 10 with outline 2 is 14 by 14.
        Image* renderLine(const std::string& line, Color3B colour, int outline) override
        {
            return Image::createWithSize(lineWidth(line) + 2 * outline, size + 2 * outline,
                                         {colour.r, colour.g, colour.b, 255});
        }
        int size;
        Counts* counts;
    };

    Counts* counts_;
};

class TextRasterizerSeamTest : public TextRendererTest {
protected:
    // GoogleTest runs this even after a failed ASSERT, so a test that stops early still hands the
    // real rasterizer back.
    void TearDown() override
    {
        // The rest of the suite draws through SDL2_ttf again.
        TextRenderer::getInstance().setRasterizer(std::make_unique<SdlTextRasterizer>());
        TextRendererTest::TearDown();
    }
    // The box rasterizer writes here from its destructor. As a member of the fixture this is still
    // alive when TearDown replaces that rasterizer.
    BoxRasterizer::Counts counts;
};

TEST_F(TextRasterizerSeamTest, LayoutAndDrawingFollowTheInstalledRasterizer)
{
    auto& text = TextRenderer::getInstance();
    text.setRasterizer(std::make_unique<BoxRasterizer>(&counts));
    // Four letters of 5 pixels make 20, and one line is 10 + 2 = 12 high.
    EXPECT_EQ(text.measure("abcd", definition(10)), (Size{20, 12}));
    // The longest line sets the width: "cdef" is 20 wide, and two lines are 24 high.
    EXPECT_EQ(text.measure("ab\ncdef", definition(10)), (Size{20, 24}));
    // "aa bb" is 5 * 5 = 25 pixels and just fits, so the limit is inclusive; with " cc" it would
    // be 40.
    EXPECT_EQ(text.layoutLines("aa bb cc", definition(10, {25, 0})), (std::vector<std::string>{"aa bb", "cc"}));

    FontDefinition d = definition(10, {40, 30}, TextHAlignment::Right, TextVAlignment::Bottom);
    d.fontFillColor = {200, 30, 40};
    Image* image = text.render("ab", d);
    ASSERT_EQ(image->getWidth(), 40);
    ASSERT_EQ(image->getHeight(), 30);
    Ink ink = inkOf(*image);
    // "ab" is 10 wide, so right alignment puts it at 40 - 10 = 30, up to 39. Its line is 12 high
    // and starts at 30 - 12 = 18; the box fills 10 of those rows, 18 to 27, and leaves the last
    // two blank.
    EXPECT_EQ(ink.minX, 30);
    EXPECT_EQ(ink.maxX, 39);
    EXPECT_EQ(ink.minY, 18);
    EXPECT_EQ(ink.maxY, 27);
    EXPECT_EQ(image->getPixel(35, 20), (Color4B{200, 30, 40, 255}));
    // One font a file and size, opened once however often it is used.
    EXPECT_EQ(counts.opened, 1);
}

TEST_F(TextRasterizerSeamTest, FontsCloseBeforeTheirRasterizerGoes)
{
    auto& text = TextRenderer::getInstance();
    text.setRasterizer(std::make_unique<BoxRasterizer>(&counts));
    text.measure("abc", definition(10));
    // A second size of the same file is a font of its own, which makes two open ones to close.
    text.measure("abc", definition(14));
    ASSERT_EQ(counts.open, 2);

    BoxRasterizer::Counts next;
    text.setRasterizer(std::make_unique<BoxRasterizer>(&next));
    EXPECT_EQ(counts.open, 0);
    EXPECT_FALSE(counts.wentWithFontsOpen);
    text.measure("abc", definition(10));
    EXPECT_EQ(next.opened, 1) << "the new rasteriser opens its own fonts";

    // next is a local variable, so its rasterizer has to go before the test returns. It goes with
    // one font in use, which repeats the check for removal without a successor.
    text.setRasterizer(nullptr);
    EXPECT_FALSE(next.wentWithFontsOpen);
}

TEST_F(TextRasterizerSeamTest, WithoutARasterizerTextKeepsFixedMetricsAndDrawsNothing)
{
    auto& text = TextRenderer::getInstance();
    text.setRasterizer(nullptr);
    EXPECT_FALSE(text.hasRasterizer());
    // Three letters at 12 pixels: 7 pixels each, one line of 14.
    EXPECT_EQ(text.measure("abc", definition(12)), (Size{21, 14}));
    Image* image = text.render("abc", definition(12));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 21);
    // Each pixel is fully transparent, so maxX keeps its starting value of -1.
    EXPECT_LT(inkOf(*image).maxX, 0) << "nothing is drawn";
}

} // namespace
