/*
 * Checks the two label kinds: one that draws text through the text renderer, and one that places
 * glyph sprites described by a font file. The first group counts renders and compares sizes, so a
 * needless redraw or a wrong scale shows up as a number. The second writes small font files of its
 * own, where positions can be worked out by hand, and also loads a font from the search paths.
 * Both groups end with fonts that cannot be loaded, where a label must still appear.
 */
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

#include "engine/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const char* const kFont = "04b03.ttf";

class LabelTest : public rendertest::RenderTest {};

TEST_F(LabelTest, GameFontResolvesThroughTheSearchPaths)
{
    EXPECT_FALSE(TextRenderer::getInstance().resolveFont(kFont).empty());
    EXPECT_TRUE(TextRenderer::getInstance().resolveFont("No Such Font.ttf").empty());
}

TEST_F(LabelTest, TextIsRenderedOnlyWhenItChanges)
{
    LabelTTF* label = LabelTTF::create("Coins", kFont, 16);
    ASSERT_NE(label, nullptr);
    // Later checks are relative to this count, so each one reads as the number of renders caused
    // since creation.
    unsigned int renders = label->getRenderCount();
    EXPECT_EQ(renders, 1u);
    label->setString("Coins");
    EXPECT_EQ(label->getRenderCount(), renders);
    label->setString("Zenium");
    EXPECT_EQ(label->getRenderCount(), renders + 1);
    label->setHorizontalAlignment(TextHAlignment::Left); // create() without a box is already left-aligned
    EXPECT_EQ(label->getRenderCount(), renders + 1);
    label->setFontSize(16);
    EXPECT_EQ(label->getRenderCount(), renders + 1);
    label->setFontSize(20);
    EXPECT_EQ(label->getRenderCount(), renders + 2);
    // With false as the last argument the stroke is stored but nothing is drawn. The enableShadow
    // call below passes true and adds a single render for both changes; repeating it with equal
    // values adds none.
    label->enableStroke({0, 0, 0}, 1, false);
    EXPECT_EQ(label->getRenderCount(), renders + 2);
    label->enableShadow({1, -1}, 0.5f, 0, true);
    EXPECT_EQ(label->getRenderCount(), renders + 3);
    label->enableShadow({1, -1}, 0.5f, 0, true);
    EXPECT_EQ(label->getRenderCount(), renders + 3);
}

TEST_F(LabelTest, EmptyLabelStoresSettingsWithoutRendering)
{
    LabelTTF* label = LabelTTF::create();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 12);
    // Taken as a baseline, since the test only cares that the setters below add no render.
    unsigned int renders = label->getRenderCount();
    label->setFontSize(8);
    label->setFontName(kFont);
    label->setDimensions({50, 20});
    EXPECT_EQ(label->getFontSize(), 8);
    EXPECT_EQ(label->getRenderCount(), renders);
    // The 50 x 20 box is stored, yet the size stays zero while there is no text.
    EXPECT_EQ(label->getContentSize(), (Size{0, 0}));
}

TEST_F(LabelTest, SizeIsTheMeasuredTextOrTheBox)
{
    LabelTTF* label = LabelTTF::create("Mayor of Zenara", kFont, 16);
    // The label's own definition is passed to measure(), so the expected size follows the font and
    // no pixel numbers are fixed here.
    FontDefinition d = label->getTextDefinition();
    Size measured = TextRenderer::getInstance().measure("Mayor of Zenara", d);
    EXPECT_EQ(label->getContentSize(), measured);
    EXPECT_EQ(LabelTTF::create("Mayor of Zenara", kFont, 16)->getContentSize(), measured);

    LabelTTF* boxed = LabelTTF::create("Hi", kFont, 16, {120, 40}, TextHAlignment::Right, TextVAlignment::Bottom);
    // Once a box is given, its 120 x 40 is the size, however little room "Hi" takes.
    EXPECT_EQ(boxed->getContentSize(), (Size{120, 40}));
    EXPECT_EQ(boxed->getHorizontalAlignment(), TextHAlignment::Right);
    EXPECT_EQ(boxed->getVerticalAlignment(), TextVAlignment::Bottom);
}

TEST_F(LabelTest, LargeScreensRenderAtTheContentScaleAndKeepThePointSize)
{
    // Must be measured before the scale factor changes, as it is the reference for the scaled
    // label.
    Size atOne = LabelTTF::create("Zenium", kFont, 8)->getContentSize();
    director().setContentScaleFactor(2);
    LabelTTF* label = LabelTTF::create("Zenium", kFont, 8);
    EXPECT_EQ(label->getTextDefinition().fontSize, 8); // the definition itself is unscaled
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    // Rendered at 16 pixels, shown as about the 8-point label.
    EXPECT_GT(texture->getPixelsWide(), atOne.width * 1.5f);
    // Points are pixels divided by the factor 2, so a 50-pixel texture would be 25 points wide.
    // The height is only held to within a quarter of the unscaled label, because glyph metrics at
    // 16 pixels need not be exactly twice those at 8.
    EXPECT_NEAR(label->getContentSize().width, texture->getPixelsWide() / 2.0f, 0.01);
    EXPECT_NEAR(label->getContentSize().height, atOne.height, atOne.height * 0.25f);
}

TEST_F(LabelTest, FontDefinitionRoundTrips)
{
    // The two colours and most other fields get distinct values, so that a lost or swapped setting
    // makes the comparison fail.
    FontDefinition d;
    d.fontName = kFont;
    d.fontSize = 14;
    d.dimensions = {100, 30};
    d.alignment = TextHAlignment::Right;
    d.vertAlignment = TextVAlignment::Center;
    d.fontFillColor = {10, 20, 30};
    d.strokeEnabled = true;
    d.strokeColor = {1, 2, 3};
    d.strokeSize = 2;
    d.shadowEnabled = true;
    d.shadowOffset = {2, -2};
    d.shadowOpacity = 0.5f;
    LabelTTF* label = LabelTTF::createWithFontDefinition("Splice", d);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTextDefinition(), d);
    EXPECT_EQ(label->getString(), "Splice");
    EXPECT_NE(label->description().find("14"), std::string::npos);
}

TEST_F(LabelTest, UnknownFontStillShowsText)
{
    // The font name matches no file, but creation must still succeed and give text with a width.
    LabelTTF* label = LabelTTF::create("Hello", "Nonexistent Sans", 16);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(LabelTest, BitmapFontPlacesGlyphsFromItsFontFile)
{
    // Two glyphs in a 16 x 8 page: "A" 4 wide advancing 5, "B" 3 wide
    // advancing 4, with a kerning pair pulling B one pixel closer.
    writePng("digits.png", 16, 8, {255, 255, 255, 255});
    // Offsets in this format count down from the top of the line, while node positions count up
    // from the bottom; the expected y values below depend on that flip.
    art.write("digits.fnt", "info face=\"test\" size=8\n"
                            "common lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1\n"
                            "page id=0 file=\"digits.png\"\n"
                            "chars count=2\n"
                            "char id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0\n"
                            "char id=66 x=5 y=0 width=3 height=6 xoffset=1 yoffset=1 xadvance=4 page=0\n"
                            "kerning first=65 second=66 amount=-1\n");
    LabelBMFont* label = LabelBMFont::create("AB", "digits.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->usesFallbackFont());
    // Width: A advances 5, kerning takes back 1, B advances 4, which makes 8. Height is one line
    // of 8.
    EXPECT_EQ(label->getContentSize(), (Size{8, 8}));
    ASSERT_EQ(label->getChildrenCount(), 2u);
    // y is the line height less yoffset less glyph height: 8 - 1 - 6 = 1.
    EXPECT_EQ(label->getChildren()[0]->getPosition(), (Point{0, 1}));
    // x is A's advance 5, less 1 for kerning, plus B's own xoffset of 1, giving 5.
    EXPECT_EQ(label->getChildren()[1]->getPosition(), (Point{5, 1}));
    ASSERT_NE(label->getTexture(), nullptr);

    label->setString("A\nA");
    // The width is that of the widest line, a lone A advancing 5, and two lines of 8 make 16. No
    // kerning applies between the two.
    EXPECT_EQ(label->getContentSize(), (Size{5, 16}));
    // Unknown characters are skipped.
    label->setString("AZA");
    // Z has no char entry in the font, so only the two A glyphs become children.
    EXPECT_EQ(label->getChildrenCount(), 2u);
}

TEST_F(LabelTest, GeneratedNumberFontLoads)
{
    LabelBMFont* label = LabelBMFont::create("120 +5", "fonts/digits.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->usesFallbackFont());
    // Five visible glyphs; the space only advances.
    EXPECT_EQ(label->getChildrenCount(), 5u);
    // Six characters at 8 points each: the space has no child but still counts towards the width.
    EXPECT_EQ(label->getContentSize().width, 6 * 8);
    label->getTexture()->setAliasTexParameters();
    EXPECT_TRUE(label->getTexture()->isAliased());
}

TEST_F(LabelTest, BitmapFontFallsBackToTheTtfFont)
{
    LabelBMFont* label = LabelBMFont::create("123", "missing.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->usesFallbackFont());
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_NE(label->getTexture(), nullptr);
    // The second way to the fallback: the file exists, but its contents are no font description.
    art.write("garbage.fnt", "this is not a font\n\x01\x02=\"\n");
    EXPECT_TRUE(LabelBMFont::create("1", "garbage.fnt")->usesFallbackFont());
}

} // namespace
