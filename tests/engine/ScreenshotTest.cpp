/*
 * Draws whole frames through the Director into an off-screen SDL picture and checks chosen pixels
 * of it. A test builds a scene, has it run and drawn for a step, then reads the picture back;
 * because the frame has the size of the 320 x 480 design area, a design point is one pixel, with y
 * turned over. The wide-window test swaps in a renderer of another size and reads pixels directly.
 * The last tests run one check over several ways of asking for a picture that does not exist, and
 * also read what was logged to stderr.
 */
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/Image.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include "engine/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Whole frames drawn by the Director through the SDL software renderer on an
// off-screen surface, as headless screenshots are taken; no display needed.
class ScreenshotTest : public rendertest::RenderTest {
protected:
    std::unique_ptr<SdlRenderer> renderer;

    void SetUp() override
    {
        RenderTest::SetUp();
        renderer = SdlRenderer::createOffscreen(320, 480);
        ASSERT_NE(renderer, nullptr);
        // Kept equal to the design area: at() takes a point for a pixel and counts rows from 479.
        director().setFrameSize(320, 480);
        director().setRenderer(renderer.get());
    }
    void TearDown() override
    {
        // The director holds a plain pointer, so it lets go before the renderer is destroyed; the
        // renderer goes last, once the base teardown is over.
        director().setRenderer(nullptr);
        RenderTest::TearDown();
        renderer.reset();
    }

    // The picture after one frame of `scene`.
    Image* shoot(Scene* scene)
    {
        director().runWithScene(scene);
        // One step both brings the scene on stage and draws it, so the picture read next already
        // shows it.
        director().step(1.0 / 60);
        return renderer->readPixels();
    }

    // Pixel at a design point (origin bottom left; one pixel per point here).
    static Color4B at(Image* picture, int x, int y) { return picture->getPixel(x, 479 - y); }
};

TEST_F(ScreenshotTest, ColourLayerAndSpritesLandWhereTheSceneSays)
{
    Image* quadrants = Image::createWithSize(2, 2);
    quadrants->setPixel(0, 0, {255, 0, 0, 255});
    quadrants->setPixel(1, 0, {0, 255, 0, 255});
    quadrants->setPixel(0, 1, {255, 255, 0, 255});
    quadrants->setPixel(1, 1, {255, 255, 255, 255});
    writePng("quadrants.png", quadrants);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 255, 255}));
    Sprite* sprite = Sprite::create("quadrants.png");
    // Nearest-pixel sampling keeps the four colours apart; smoothing would blend them once each
    // pixel is blown up to 20 points.
    sprite->getTexture()->setAliasTexParameters();
    sprite->setScale(20); // 40 x 40 points
    // Spans 80 to 120 across and 280 to 320 up, so the points sampled 10 from the centre fall in
    // the middle of each quadrant.
    sprite->setPosition({100, 300});
    scene->addChild(sprite);
    // Same size and scale as the visible one, so it would cover (250, 100), the point sampled
    // below, if it were drawn.
    Sprite* hidden = Sprite::create("quadrants.png");
    hidden->setPosition({250, 100});
    hidden->setScale(20);
    hidden->setVisible(false);
    scene->addChild(hidden);

    Image* picture = shoot(scene);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(at(picture, 10, 10), (Color4B{0, 0, 255, 255}));
    // Top left of the sprite is the image's top-left pixel.
    EXPECT_EQ(at(picture, 90, 310), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(picture, 110, 310), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(picture, 90, 290), (Color4B{255, 255, 0, 255}));
    EXPECT_EQ(at(picture, 110, 290), (Color4B{255, 255, 255, 255}));
    // Just outside the sprite: the layer.
    EXPECT_EQ(at(picture, 125, 300), (Color4B{0, 0, 255, 255}));
    // The invisible sprite is not drawn.
    EXPECT_EQ(at(picture, 250, 100), (Color4B{0, 0, 255, 255}));
}

TEST_F(ScreenshotTest, MissingArtShowsMagenta)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    // An unknown frame name still gives a sprite that can be placed and drawn, here magenta at its
    // centre, while the layer further out stays black.
    Sprite* missing = Sprite::createWithSpriteFrameName("not in any sheet.png");
    missing->setPosition({160, 240});
    scene->addChild(missing);
    Image* picture = shoot(scene);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(at(picture, 160, 240), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(at(picture, 100, 100), (Color4B{0, 0, 0, 255}));
}

TEST_F(ScreenshotTest, TurnedFrameIsDrawnUpright)
{
    // A 6 x 2 picture, red on its left half and green on its right, stored
    // turned clockwise in a 2 x 6 region of the sheet: red on top.
    Image* sheet = Image::createWithSize(8, 8);
    sheet->fillRect(0, 0, 2, 3, {255, 0, 0, 255});
    sheet->fillRect(0, 3, 2, 3, {0, 255, 0, 255});
    writePng("turned.png", sheet);
    // The frame entry gives the upright size, 6 x 2, even though rotated makes the region it
    // covers in the sheet 2 wide and 6 high.
    art.write("turned.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>bar.png</key><dict><key>frame</key><string>{{0,0},{6,2}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><true/><key>sourceSize</key><string>{6,2}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>turned.png</string></dict></dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("turned.plist"));

    Scene* scene = Scene::create();
    Sprite* bar = Sprite::createWithSpriteFrameName("bar.png");
    bar->getTexture()->setAliasTexParameters();
    EXPECT_EQ(bar->getContentSize(), (Size{6, 2}));
    bar->setScale(10); // 60 x 20 points around (160, 240)
    bar->setPosition({160, 240});
    scene->addChild(bar);
    Image* picture = shoot(scene);
    ASSERT_NE(picture, nullptr);
    // The bar covers 130 to 190 across and 230 to 250 up, red left of 160 and green right of it.
    // Drawn without the turn it would be 20 wide and 60 high and would reach (160, 255), which has
    // to stay clear.
    EXPECT_EQ(at(picture, 140, 240), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(picture, 180, 240), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(picture, 160, 255), (Color4B{0, 0, 0, 255}));
}

TEST_F(ScreenshotTest, LabelsDrawTheirTextInsideTheirBox)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    LabelTTF* label = LabelTTF::create("ZENARA", "04b03.ttf", 24);
    label->setColor({255, 0, 0});
    label->setPosition({160, 240});
    scene->addChild(label);
    LabelBMFont* digits = LabelBMFont::create("888", "fonts/digits.fnt");
    digits->setPosition({160, 100});
    scene->addChild(digits);
    Image* picture = shoot(scene);
    ASSERT_NE(picture, nullptr);

    Rect box = label->getBoundingBox();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 320; ++x) {
            Color4B p = at(picture, x, y);
            // Picks out the red text: the dim pixels at the edges of letters fail the first test,
            // and the white digits fail the second.
            if (p.r > 128 && p.g < 64) {
                bool in = box.containsPoint(Point(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                (in ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    // The middle of the first "8" is lit (white).
    Rect eight = digits->getBoundingBox();
    EXPECT_EQ(at(picture, static_cast<int>(eight.getMinX()) + 1, static_cast<int>(eight.getMaxY()) - 2),
              (Color4B{255, 255, 255, 255}));
}

TEST_F(ScreenshotTest, WideWindowCropsTheDesignAreaEvenly)
{
    // 640 x 480 pixels: the 320 x 480 design area is scaled by 2 and the top
    // and bottom 240 pixels overflow.
    renderer = SdlRenderer::createOffscreen(640, 480);
    director().setFrameSize(640, 480);
    director().setRenderer(renderer.get());
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    LayerColor* square = LayerColor::create({255, 255, 255, 255}, 10, 10);
    // The square covers 155 to 165 across and 235 to 245 up. Doubled, and with 240 rows cut off
    // the top, that is columns 310 to 329 and rows 230 to 249: for the top edge, (480 - 245) * 2 -
    // 240 = 230.
    square->setPosition({155, 235});
    scene->addChild(square);
    director().runWithScene(scene);
    director().step(1.0 / 60);
    Image* picture = renderer->readPixels();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixel(320, 240), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(picture->getPixel(300, 240), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(picture->getPixel(329, 249), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(picture->getPixel(311, 231), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(picture->getPixel(320, 252), (Color4B{0, 0, 0, 255}));
}

} // namespace

namespace {

// A cross-fade half way: the outgoing black scene and the incoming white one
// each drawn at half strength, so the picture is mid grey, not white.
TEST_F(ScreenshotTest, CrossFadeDrawsBothScenesAtPartStrength)
{
    Scene* black = Scene::create();
    black->addChild(LayerColor::create({0, 0, 0, 255}));
    director().runWithScene(black);
    director().step(1.0 / 60);

    Scene* white = Scene::create();
    white->addChild(LayerColor::create({255, 255, 255, 255}));
    director().replaceScene(TransitionCrossFade::create(1.0f, white));
    for (int i = 0; i < 30; ++i) {
        director().step(1.0 / 60);
    }
    // 30 frames are half of the one-second fade. The picture is read without shoot(), which would
    // put another scene on stage.
    Image* picture = renderer->readPixels();
    ASSERT_NE(picture, nullptr);
    Color4B mid = at(picture, 160, 240);
    EXPECT_GT(mid.r, 60);
    EXPECT_LT(mid.r, 200);

    // Together 70 frames, past the 60 the fade lasts, so the white scene is drawn alone and at
    // full strength.
    for (int i = 0; i < 40; ++i) {
        director().step(1.0 / 60);
    }
    EXPECT_EQ(at(renderer->readPixels(), 160, 240), (Color4B{255, 255, 255, 255}));
}

// Every way a screen asks for a picture: a missing one is drawn as the
// magenta placeholder and named once in the log, however often it is asked
// for.
struct MissingPicture {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* way;
    const char* name;
    std::function<Node*(const std::string&)> make;
    // GoogleTest finds this by its name and prints the way in messages instead of the bytes of the
    // struct.
    friend void PrintTo(const MissingPicture& m, std::ostream* os) { *os << m.way; }
};

class MissingPictureTest : public ScreenshotTest, public testing::WithParamInterface<MissingPicture> {};

TEST_P(MissingPictureTest, DrawsThePlaceholderAndIsReportedOnce)
{
    const MissingPicture& missing = GetParam();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    // Capturing starts before the first node is made and ends after the drawing, so a report
    // counts whichever of the two causes it.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        Node* node = missing.make(missing.name);
        ASSERT_NE(node, nullptr);
        node->setPosition({160, 240});
        scene->addChild(node);
    }
    Image* picture = shoot(scene);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(at(picture, 160, 240), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(at(picture, 20, 20), (Color4B{0, 0, 0, 255}));
    std::string quoted = std::string("\"") + missing.name + "\"";
    std::size_t first = log.find(quoted);
    EXPECT_NE(first, std::string::npos) << log;
    // The second search starts one past the first hit and must find nothing. If the first found
    // nothing, npos + 1 wraps to 0 and this merely searches the whole log again.
    EXPECT_EQ(log.find(quoted, first + 1), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, MissingPictureTest,
    testing::Values(
        MissingPicture{"FileName", "missing by file.png", [](const std::string& n) -> Node* { return Sprite::create(n); }},
        MissingPicture{"FrameName", "missing by frame.png",
                       [](const std::string& n) -> Node* { return Sprite::createWithSpriteFrameName(n); }},
        MissingPicture{"NineSliceFile", "missing nine-slice file.png",
                       [](const std::string& n) -> Node* {
                           Scale9Sprite* panel = Scale9Sprite::create(n);
                           panel->setContentSize({60, 40});
                           return panel;
                       }},
        MissingPicture{"NineSliceFrame", "missing nine-slice frame.png",
                       [](const std::string& n) -> Node* {
                           Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName(n, Rect(4, 4, 8, 8));
                           panel->setContentSize({60, 40});
                           return panel;
                       }},
        MissingPicture{"MenuItemImage", "missing button.png",
                       [](const std::string& n) -> Node* {
                           // Both images of the button use the missing name, so three rounds ask
                           // for it six times and still a single report may appear.
                           MenuItemImage* item = MenuItemImage::create(n, n, [](Ref*) {});
                           Menu* menu = Menu::create({item});
                           menu->setPosition({0, 0});
                           return menu;
                       }}),
    [](const testing::TestParamInfo<MissingPicture>& info) { return std::string(info.param.way); });

} // namespace
