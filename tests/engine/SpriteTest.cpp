/*
 * Checks how sprites, batches and nine-slice panels find their pictures and what they hand to the
 * renderer. The fixture writes a small sheet and its image to disk; the tests load it into the
 * shared frame cache, make sprites by frame or file name, and either ask them directly or draw
 * them once through a renderer that records its calls. Much of it concerns missing art: an unknown
 * name gives a placeholder that still has a size and draws, so callers need not handle null. A
 * sheet has to be loaded before its frames can be found by name.
 */
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

#include "engine/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The frames are measured against a 16 x 16 image. Three are usable: one plain, one trimmed from
// 10 x 8 to 4 x 4, and one marked as rotated. The other two must be refused: outside.png reaches
// to 12 + 8 = 20, past the edge, and broken.png has no numbers to read. The image name ends in
// .pvr.ccz, while the file on disk is a PNG.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>plain.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{8,4}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{8,4}</string>
        </dict>
        <key>trimmed.png</key>
        <dict>
            <key>frame</key><string>{{8,0},{4,4}}</string>
            <key>offset</key><string>{2,-1}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{10,8}</string>
        </dict>
        <key>turned.png</key>
        <dict>
            <key>frame</key><string>{{0,4},{6,2}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{6,2}</string>
        </dict>
        <key>outside.png</key>
        <dict>
            <key>frame</key><string>{{12,12},{8,8}}</string>
        </dict>
        <key>broken.png</key>
        <dict>
            <key>frame</key><string>{{nonsense}}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>textureFileName</key><string>sheet.pvr.ccz</string>
    </dict>
</dict>
</plist>
)";

class SpriteTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, before anything is written into its art folder.
        RenderTest::SetUp();
        writePng("sheet.png", 16, 16, {0, 128, 0, 255});
        art.write("sheet.plist", kSheet);
    }

    // Draws the scene once through a recording renderer.
    HeadlessRenderer drawn(Node* content)
    {
        // The content becomes the child of a new scene, and one step of 1/60 second draws it. In
        // the recorded calls, textured holds the quad as the node passed it, and quad its corners
        // after the node's position and anchor were applied.
        Scene* scene = Scene::create();
        scene->addChild(content);
        director().runWithScene(scene);
        HeadlessRenderer renderer;
        director().setRenderer(&renderer);
        director().step(1.0 / 60);
        // The renderer is a local object, so the director must let go of its address before the
        // function returns.
        director().setRenderer(nullptr);
        return renderer;
    }
};

TEST_F(SpriteTest, FramesComeFromTheFrameFileWithThePngForAPvrSheet)
{
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    SpriteFrame* plain = cache.spriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), (Rect{0, 0, 8, 4}));
    EXPECT_FALSE(plain->getTexture()->isPlaceholder());
    // The key shows which file was really loaded: the PNG beside the sheet, although the sheet
    // names sheet.pvr.ccz.
    EXPECT_EQ(plain->getTexture()->getKey(), art.path() + "sheet.png");

    SpriteFrame* trimmed = cache.spriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffset(), (Point{2, -1}));
    EXPECT_EQ(trimmed->getOriginalSize(), (Size{10, 8}));
    EXPECT_TRUE(cache.spriteFrameByName("turned.png")->isRotated());
    // A frame without a readable rectangle is skipped, not made up.
    EXPECT_FALSE(cache.hasSpriteFrame("broken.png"));
    // Nor is one reaching past the image.
    EXPECT_FALSE(cache.hasSpriteFrame("outside.png"));
    // Every frame of one sheet shares its texture.
    EXPECT_EQ(plain->getTexture(), trimmed->getTexture());
}

TEST_F(SpriteTest, TheGeneratedDemoSheetLoadsAndEveryFrameFitsItsTexture)
{
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("demo_sheet.plist"));
    for (const char* name : {"tile_grass.png", "tile_water.png", "tile_road.png", "tile_sand.png", "button_normal.png",
                             "button_selected.png", "button_disabled.png", "icon_coin.png", "glimmer_0.png",
                             "glimmer_3.png"}) {
        // An unknown name gives a placeholder frame here, not null, so it is the hasSpriteFrame
        // check that proves the name came from the sheet.
        SpriteFrame* frame = cache.spriteFrameByName(name);
        ASSERT_TRUE(cache.hasSpriteFrame(name)) << name;
        Rect r = frame->getRectInPixels();
        EXPECT_GT(r.size.width, 0) << name;
        EXPECT_LE(r.getMaxX(), frame->getTexture()->getPixelsWide()) << name;
        EXPECT_LE(r.getMaxY(), frame->getTexture()->getPixelsHigh()) << name;
        EXPECT_FALSE(frame->getTexture()->isPlaceholder());
    }
}

TEST_F(SpriteTest, MissingArtGivesAPlaceholderReportedOnce)
{
    auto& cache = SpriteFrameCache::getInstance();
    // A sheet that cannot be found is reported by the return value, and the cache stays usable for
    // the lookups below.
    EXPECT_FALSE(cache.addSpriteFramesWithFile("no-such-sheet.plist"));

    SpriteFrame* frame = cache.spriteFrameByName("nowhere.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isPlaceholder());
    EXPECT_FALSE(cache.hasSpriteFrame("nowhere.png"));
    // Sprites made the two-step way show the placeholder too.
    EXPECT_TRUE(Sprite::createWithSpriteFrame(frame)->isPlaceholder());
    Sprite* fromName = Sprite::createWithSpriteFrameName("nowhere.png");
    ASSERT_NE(fromName, nullptr);
    EXPECT_TRUE(fromName->isPlaceholder());
    // The placeholder needs a size of its own, or missing art would take no room in a layout and
    // could not be seen.
    EXPECT_GT(fromName->getContentSize().width, 0);
    Sprite* again = Sprite::createWithSpriteFrameName("nowhere.png");
    EXPECT_TRUE(again->isPlaceholder());
    // The name has been asked for three times by now and is still listed once.
    EXPECT_EQ(cache.getMissingNames().count("nowhere.png"), 1u);

    Sprite* fromFile = Sprite::create("missing picture.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fromFile->isPlaceholder());
    // A missing name gives a placeholder, but a null frame gives a null sprite, so this result has
    // to be checked.
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);

    // Placeholders draw: missing art shows on screen.
    HeadlessRenderer r = drawn(fromName);
    ASSERT_EQ(r.calls().size(), 1u);
    EXPECT_TRUE(r.calls()[0].textured.texture->isPlaceholder());
}

TEST_F(SpriteTest, SheetWithoutItsImageGivesMagentaFramesOfTheRightSize)
{
    art.write("lost.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
<key>big.png</key><dict><key>frame</key><string>{{100,100},{40,30}}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>lost.pvr.ccz</string></dict></dict></plist>)");
    auto& cache = SpriteFrameCache::getInstance();
    // Loading succeeds without the image. The rectangle starts at (100, 100) and cannot be held
    // against a real picture, so the frame is kept here, while one reaching past a loaded image is
    // skipped.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("lost.plist"));
    ASSERT_TRUE(cache.hasSpriteFrame("big.png"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("big.png");
    EXPECT_TRUE(sprite->isPlaceholder());
    // With no sourceSize in the sheet, the size comes from the frame rectangle, so a layout keeps
    // its shape without the art.
    EXPECT_EQ(sprite->getContentSize(), (Size{40, 30}));
    // The texture cache lists the PNG name it looked for, not the .pvr.ccz name in the sheet.
    EXPECT_EQ(TextureCache::getInstance().getMissingNames().count("lost.png"), 1u);
}

TEST_F(SpriteTest, ASheetLoadedWithoutItsImageIsReadAgainOnceTheImageIsThere)
{
    art.write("late.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
<key>late.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>latesheet.png</string></dict></dict></plist>)");
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("late.plist"));
    EXPECT_TRUE(Sprite::createWithSpriteFrameName("late.png")->isPlaceholder());
    // The picture turns up (a later run's codec, search path or build).
    writePng("latesheet.png", 8, 8, {0, 0, 200, 255});
    // The same call must now do real work. If the first load had marked the sheet as finished, the
    // placeholder frame would stay for good.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("late.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("late.png");
    EXPECT_FALSE(sprite->isPlaceholder());
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 8}));
    // Once read properly, the sheet is not read again.
    SpriteFrame* frame = cache.spriteFrameByName("late.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile("late.plist"));
    // The same frame object as before shows that the third call left the cache alone; a fresh read
    // would have replaced it.
    EXPECT_EQ(cache.spriteFrameByName("late.png"), frame);
}

TEST_F(SpriteTest, FilteringIsSharedByEverySpriteOfASheet)
{
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    Sprite* a = Sprite::createWithSpriteFrameName("plain.png");
    Sprite* b = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_FALSE(b->getTexture()->isAliased());
    // The setting belongs to the texture, and both sprites point to the same one, so changing it
    // through one sprite changes the look of the other.
    a->getTexture()->setAliasTexParameters();
    EXPECT_TRUE(b->getTexture()->isAliased());
}

TEST_F(SpriteTest, TrimmedFrameKeepsItsUntrimmedSizeAndSitsAtItsOffset)
{
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), (Size{10, 8}));
    // Centred in 10 x 8 (at 3, 2), moved by (2, -1).
    EXPECT_EQ(sprite->getQuadRect(), (Rect{5, 1, 4, 4}));

    // Showing another frame takes its rectangle and size.
    sprite->setDisplayFrame(SpriteFrameCache::getInstance().spriteFrameByName("plain.png"));
    // The new frame has no offset and was not trimmed, so the quad fills the content size. Keeping
    // the old offset would shift the picture by (2, -1).
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 4}));
    EXPECT_EQ(sprite->getQuadRect(), (Rect{0, 0, 8, 4}));
    EXPECT_TRUE(sprite->isFrameDisplayed(SpriteFrameCache::getInstance().spriteFrameByName("plain.png")));
}

TEST_F(SpriteTest, DrawsItsRectangleTintedAndMirroredWhenFlipped)
{
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    // With the anchor at the lower left corner, the position is that corner: the 8 x 4 sprite
    // spans x 100 to 108 and y 50 to 54.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition({100, 50});
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    sprite->setFlipX(true);
    sprite->setBlendMode(BlendMode::Additive);
    HeadlessRenderer r = drawn(sprite);
    ASSERT_EQ(r.calls().size(), 1u);
    const auto& call = r.calls()[0];
    EXPECT_EQ(call.textured.source, (Rect{0, 0, 8, 4}));
    // Red, green and blue come from setColor and the alpha from setOpacity, joined in one tint.
    EXPECT_EQ(call.textured.color, (Color4B{255, 0, 0, 128}));
    EXPECT_EQ(call.textured.blend, BlendMode::Additive);
    // Mirrored: the left edge of the picture is drawn on the right.
    EXPECT_EQ(call.quad.bottomLeft, (Point{108, 50}));
    EXPECT_EQ(call.quad.bottomRight, (Point{100, 50}));
    // Just the x values are swapped; the top stays at 50 + 4 = 54.
    EXPECT_EQ(call.quad.topLeft, (Point{108, 54}));
}

TEST_F(SpriteTest, InvisibleSpritesAndTheirChildrenAreNotDrawn)
{
    Sprite* parent = Sprite::create("sheet.png");
    parent->addChild(Sprite::create("sheet.png"));
    // Hiding the parent must hide its child as well, though the child's own flag is untouched.
    // Either of them being drawn would raise the call count above one.
    parent->setVisible(false);
    Node* root = Node::create();
    root->addChild(parent);
    Sprite* shown = Sprite::create("sheet.png");
    shown->setOpacity(0);
    root->addChild(shown);
    HeadlessRenderer r = drawn(root);
    // Only the opacity-0 sprite is handed over (it is visible, just clear).
    ASSERT_EQ(r.calls().size(), 1u);
    EXPECT_EQ(r.calls()[0].textured.color.a, 0);
}

TEST_F(SpriteTest, TextureRectSetsTheSourceAndContentSize)
{
    Texture2D* texture = TextureCache::getInstance().addImage("sheet.png");
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(4, 4, 6, 2));
    EXPECT_EQ(sprite->getContentSize(), (Size{6, 2}));
    sprite->setTextureRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(sprite->getContentSize(), (Size{3, 3}));
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    empty->setTexture(texture);
    // A sprite made empty has no texture and no rectangle, so both are set before it is drawn.
    empty->setTextureRect(Rect(0, 0, 16, 16));
    HeadlessRenderer r = drawn(empty);
    ASSERT_EQ(r.calls().size(), 1u);
    EXPECT_EQ(r.calls()[0].textured.source, (Rect{0, 0, 16, 16}));
}

TEST_F(SpriteTest, BatchNodeTakesMoreSpritesThanItsCapacity)
{
    // The capacity is a starting size and not a limit: the batch begins with room for 2 and has to
    // grow while ten sprites are added.
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png", 2);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 2u);
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 2, 2));
        s->setPosition({static_cast<float>(i * 10), 0});
        // The loop index is the tag, so tag 9 below finds the last sprite, one that was added well
        // past the first capacity.
        batch->addChild(s, 0, i);
    }
    // Anything but a sprite is refused.
    batch->addChild(Node::create());
    // The count is still ten, so the plain node was turned away. That also makes the cast to
    // Sprite on a child correct.
    EXPECT_EQ(batch->getChildrenCount(), 10u);
    EXPECT_GE(batch->getCapacity(), 10u);
    EXPECT_EQ(static_cast<Sprite*>(batch->getChildByTag(9))->getBatchNode(), batch);
    HeadlessRenderer r = drawn(batch);
    // The recorder sees one call for each sprite; batching shows in the shared texture, not in
    // fewer calls.
    ASSERT_EQ(r.calls().size(), 10u);
    for (const auto& call : r.calls()) {
        EXPECT_EQ(call.textured.texture, batch->getTexture());
    }
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheMiddle)
{
    writePng("panel.png", 30, 30, {255, 255, 255, 255});
    // The second rectangle marks the part that stretches. Inside 30 x 30 it leaves caps of 10
    // pixels on each side.
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect(0, 0, 30, 30), Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), (Size{30, 30}));
    panel->setPreferredSize({100, 50});
    panel->setAnchorPoint({0, 0});
    EXPECT_EQ(panel->getContentSize(), (Size{100, 50}));
    HeadlessRenderer r = drawn(panel);
    // Three rows of three slices, so a slice's index is row * 3 + column: 0 is the top left, 4 the
    // centre and 8 the bottom right.
    ASSERT_EQ(r.calls().size(), 9u);
    // Row by row from the top: the top-left corner first, at its own size.
    EXPECT_EQ(r.calls()[0].textured.source, (Rect{0, 0, 10, 10}));
    // Sources count y down from the top of the picture, while quads count y up, so the top left
    // slice lands at y 40 to 50.
    EXPECT_EQ(r.calls()[0].quad.bottomLeft, (Point{0, 40}));
    EXPECT_EQ(r.calls()[0].quad.topRight, (Point{10, 50}));
    // The centre stretches over what the caps leave.
    EXPECT_EQ(r.calls()[4].textured.source, (Rect{10, 10, 10, 10}));
    // The caps take 10 on each side, which leaves 100 - 20 = 80 by 50 - 20 = 30 for the centre:
    // from (10, 10) to (90, 40).
    EXPECT_EQ(r.calls()[4].quad.bottomLeft, (Point{10, 10}));
    EXPECT_EQ(r.calls()[4].quad.topRight, (Point{90, 40}));
    // Bottom-right corner.
    EXPECT_EQ(r.calls()[8].quad.bottomLeft, (Point{90, 0}));
    EXPECT_EQ(r.calls()[8].quad.topRight, (Point{100, 10}));

    // No insets: the middle third stretches.
    Scale9Sprite* plain = Scale9Sprite::create("panel.png");
    // A third of 30 is 10, so the default matches the insets given by hand above.
    EXPECT_EQ(plain->effectiveCapInsets(), (Rect{10, 10, 10, 10}));
    // Missing art still makes a panel.
    EXPECT_NE(Scale9Sprite::create("no-panel.png"), nullptr);
}

} // namespace

TEST_F(SpriteTest, KnowsThePictureItShowsByName)
{
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(Sprite::createWithSpriteFrameName("plain.png")->getPictureName(), "plain.png");
    // A frame shown later, as animations do, names the sprite anew.
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setDisplayFrame(cache.spriteFrameByName("trimmed.png"));
    // The name follows the frame being shown, not the one the sprite was created with.
    EXPECT_EQ(sprite->getPictureName(), "trimmed.png");
    EXPECT_EQ(Sprite::createWithSpriteFrame(cache.spriteFrameByName("turned.png"))->getPictureName(), "turned.png");
    // Missing art keeps the name asked for, so a script can still find it.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("never-drawn.png")->getPictureName(), "never-drawn.png");
    // A sprite made from a file of its own goes by the file name as it was asked for, without the
    // folder it was found in.
    EXPECT_EQ(Sprite::create("sheet.png")->getPictureName(), "sheet.png");
    EXPECT_EQ(Sprite::createWithTexture(Sprite::create("sheet.png")->getTexture())->getPictureName(), "");
}

TEST_F(SpriteTest, APictureAskedForByFileNameComesFromALoadedSheet)
{
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet.plist");
    // "trimmed.png" is no file of its own; the sheet holds it.
    Sprite* sprite = Sprite::create("trimmed.png");
    EXPECT_FALSE(sprite->isPlaceholder());
    EXPECT_EQ(sprite->getTexture(), cache.spriteFrameByName("trimmed.png")->getTexture());
    // The size is the untrimmed 10 x 8, not the 4 x 4 cut from the sheet, so the sprite took over
    // the whole frame with its trimming and not merely the texture.
    EXPECT_EQ(sprite->getContentSize(), (Size{10, 8}));
    EXPECT_EQ(sprite->getPictureName(), "trimmed.png");
    Scale9Sprite* panel = Scale9Sprite::create("plain.png");
    // Panels look in the loaded sheets too, and without a preferred size they take the frame's
    // own.
    EXPECT_EQ(panel->getContentSize(), (Size{8, 4}));
    // Nothing of that name anywhere: the placeholder, as before.
    EXPECT_TRUE(Sprite::create("nowhere.png")->isPlaceholder());
}
