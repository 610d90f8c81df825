/*
 * Exercises the small ui widgets and containers: sharp labels and sprites, the additive glow, the
 * menu items and the two collections. The fixture writes its own pictures, sheet and font into a
 * temporary directory and puts that first in the search paths, so the widgets load through the
 * normal file and cache route. Menu item tests then send touches through the running scene, and
 * glow tests lend the director a renderer for a single frame and look at what was drawn. Since the
 * director, file paths and caches are shared, TearDown() clears what a test may have left in them.
 */
#include "ui/LabelTTFHacked.h"
#include "ui/MenuItemImageRetainActivate.h"
#include "ui/MenuItemPixelatedSprite.h"
#include "ui/MenuItemSpriteWithFeedback.h"
#include "ui/ObjectStack.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PointArrayAdd.h"
#include "ui/SharpBMFont.h"
#include "ui/SpriteAdd.h"
#include "state/Constants.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Array.h"
#include "engine/menu/Menu.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/FileUtils.h"

#include "engine/TempDir.h"
#include "shell/ShellTestSupport.h"

#include <algorithm>

namespace {

using engine::Color4B;
using engine::Point;
using engine::Ref;
using engine::Size;

// Two 8 by 8 frames side by side, which together cover the 16 by 8 picture written in SetUp().
// Both share one texture, so a change made through one frame can be seen through the other.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>glow.png</key>
        <dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
        <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
        <key>other.png</key>
        <dict><key>frame</key><string>{{8,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
        <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
    </dict>
    <key>metadata</key>
    <dict><key>textureFileName</key><string>widgets.png</string></dict>
</dict>
</plist>
)";

// Widgets on the running scene, with fixture art (a 16 x 8 sheet of two
// frames, loose button pictures and a bitmap font) searched first.
class WidgetsTest : public shelltest::ShellTest {
protected:
    TempDir art;

    void SetUp() override
    {
        ShellTest::SetUp();
        auto& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        // In front of the existing paths, so a fixture file wins over a file of the same name
        // elsewhere.
        paths.insert(paths.begin(), art.path());
        files.setSearchPaths(paths);
        writePng("widgets.png", 16, 8, {100, 100, 100, 255});
        art.write("widgets.plist", kSheet);
        writePng("button.png", 40, 40, {200, 0, 0, 255});
        writePng("button_down.png", 40, 40, {0, 200, 0, 255});
        writePng("button_off.png", 40, 40, {0, 0, 200, 255});
        writePng("glyphs.png", 8, 8, {255, 255, 255, 255});
        // Defines a single glyph, id 65, which is the letter A. Text in this font should therefore
        // use no other letter.
        art.write("glyphs.fnt", "info face=\"fixture\" size=8\ncommon lineHeight=8 base=7 scaleW=8 scaleH=8 pages=1\n"
                                "page id=0 file=\"glyphs.png\"\nchars count=1\n"
                                "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0\n");
    }
    void TearDown() override
    {
        // Detached first, so nothing that runs during the rest of the teardown can draw through a
        // renderer set by the test.
        director().setRenderer(nullptr);
        director().setFrameSize(320, 480);
        ShellTest::TearDown();
        // The caches are emptied after the scene has been torn down, frames before the textures
        // they refer to. The pool is drained last, which frees the objects that the earlier steps
        // left to it.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::current().drain();
    }

    void writePng(const std::string& name, int w, int h, Color4B colour)
    {
        // Path and name are joined without a separator, so the directory path has to end in one.
        engine::Image::createWithSize(w, h, colour)->saveToPng(art.path() + name);
    }

    // A menu at the origin holding `item` centred on (100, 100).
    engine::Menu* menuWith(engine::MenuItem* item)
    {
        // With the menu at (0, 0), item positions equal window positions. The 40 point button
        // covers 80 to 120 on both axes, so a tap at (100, 100) hits its middle.
        item->setPosition({100, 100});
        engine::Menu* menu = engine::Menu::create({item});
        menu->setPosition({0, 0});
        scene->addChild(menu);
        return menu;
    }
};

// --- Labels -------------------------------------------------------------

struct LabelScreen {
    float frameHeight;
    // The expected getScaleFactor() for this frame height.
    float factor;
};

class PixelatedLabelScreens : public WidgetsTest, public ::testing::WithParamInterface<LabelScreen> {};

TEST_P(PixelatedLabelScreens, TallScreensRenderTwiceTheFontSizeAtHalfScale)
{
    const LabelScreen screen = GetParam();
    // Keeps the 2 to 3 shape of the design screen, so 960 high becomes 640 wide. It has to come
    // before create(), where the label picks its factor.
    director().setFrameSize(screen.frameHeight * 2 / 3, screen.frameHeight);
    PixelatedLabel* label = PixelatedLabel::create("Glimmer", constants::FONT_04b03, 8, Size(100, 20),
                                                   engine::TextHAlignment::Left);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getScaleFactor(), screen.factor);

    // With factor 2 the 8 point font is rendered at 16 and the 100 by 20 box at 200 by 40, and the
    // scale of 0.5 brings the result back to the size asked for.
    engine::FontDefinition rendered = label->_prepareTextDefinition(true);
    EXPECT_FLOAT_EQ(rendered.fontSize, 8 * screen.factor);
    EXPECT_EQ(rendered.dimensions, (Size(100 * screen.factor, 20 * screen.factor)));
    EXPECT_FLOAT_EQ(label->getScale(), 1 / screen.factor);
    // The texture holds the larger rendering; drawn, the label keeps the
    // size in points of its box.
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_TRUE(label->getTexture()->isAliased());
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), static_cast<int>(20 * screen.factor));
    EXPECT_FLOAT_EQ(label->getContentSize().height * label->getScale(), 20);

    label->setScale(2);
    // The scale asked for is combined with the label's own: 2 / 2 = 1 on the tall screen and 2 / 1
    // = 2 on the others.
    EXPECT_FLOAT_EQ(label->getScale(), 2 / screen.factor);
    // A new rendering draws at the label's own scale again.
    label->setString("Folk");
    EXPECT_FLOAT_EQ(label->getScale(), 1 / screen.factor);
    EXPECT_TRUE(label->getTexture()->isAliased());
}

// 900 itself still counts as a small screen, so only the 960 case gets the double rendering.
INSTANTIATE_TEST_SUITE_P(Frames, PixelatedLabelScreens,
                         ::testing::Values(LabelScreen{960, 2}, LabelScreen{800, 1}, LabelScreen{900, 1}));

TEST_F(WidgetsTest, LabelScaleFactorIsDecidedOnceAndTheTextSizeFollowsIt)
{
    director().setFrameSize(640, 960);
    PixelatedLabel* tall = PixelatedLabel::create("Glimmer", constants::FONT_04b03, 8);
    director().setFrameSize(533, 800);
    PixelatedLabel* small = PixelatedLabel::create("Glimmer", constants::FONT_04b03, 8);
    // Read after the frame has shrunk to 800: the tall label keeps the factor it got when it was
    // created.
    EXPECT_FLOAT_EQ(tall->getScaleFactor(), 2);
    EXPECT_FLOAT_EQ(small->getScaleFactor(), 1);
    // Drawn sizes agree within a pixel of the small font; the tall texture
    // has about twice the pixels.
    EXPECT_NEAR(tall->getContentSize().height * tall->getScale(), small->getContentSize().height, 1.5);
    // More than one and a half times the pixels is asked for, not exactly twice, because font
    // metrics are rounded at each size.
    EXPECT_GT(tall->getTexture()->getPixelsHigh(), small->getTexture()->getPixelsHigh() * 3 / 2);
    // The label's own plain creation centres its text, unlike the engine's.
    EXPECT_EQ(small->getHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_EQ(LabelTTFHacked::create("Glimmer", constants::FONT_04b03, 8)->getHorizontalAlignment(),
              engine::TextHAlignment::Left);
}

TEST_F(WidgetsTest, LabelsRenderOnlyWhenTheLookChanges)
{
    PixelatedLabel* label = PixelatedLabel::create("", constants::FONT_04b03, 8);
    // Creation may render too, so the later counts are measured from here.
    const unsigned int initial = label->getRenderCount();
    label->setFontSize(12); // empty: stored, not rendered
    EXPECT_EQ(label->getRenderCount(), initial);
    EXPECT_FLOAT_EQ(label->getFontSize(), 12);

    label->setString("Zenium");
    label->setString("Zenium");
    // The first call renders and the second brings the same text, so the count rises by one.
    EXPECT_EQ(label->getRenderCount(), initial + 1);
    // Size 12 was stored while the label was empty and was used for the rendering above. Neither
    // this nor the unchanged font name needs a new one; only the step to 16 does.
    label->setFontSize(12);
    label->setFontName(constants::FONT_04b03);
    EXPECT_EQ(label->getRenderCount(), initial + 1);
    label->setFontSize(16);
    EXPECT_EQ(label->getRenderCount(), initial + 2);

    // Shadows asked for through the label's own calls are not drawn.
    label->setShadow(Size(1, -1), engine::Color3B::black());
    EXPECT_FALSE(label->getTextDefinition().shadowEnabled);
    EXPECT_EQ(label->getRenderCount(), initial + 2);
}

TEST_F(WidgetsTest, BitmapFontLabelsAreSharpFromTheStart)
{
    SharpBMFont* label = SharpBMFont::create("A", "glyphs.fnt");
    ASSERT_NE(label, nullptr);
    // A label that fell back to another font would make the texture checks below say nothing about
    // the fixture font.
    ASSERT_FALSE(label->usesFallbackFont());
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_TRUE(label->getTexture()->isAliased());
    // Blurs the texture on purpose, so the check after setString() can pass only if the label
    // sharpens it again.
    label->getTexture()->setAntiAliasTexParameters();
    label->setString("AA");
    EXPECT_TRUE(label->getTexture()->isAliased());
}

// --- Sprites ------------------------------------------------------------

TEST_F(WidgetsTest, APixelatedSpriteSharpensItsWholeSheet)
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("widgets.plist"));
    engine::Sprite* plain = engine::Sprite::createWithSpriteFrameName("other.png");
    // Shows that the sheet starts out smooth, so the change seen below comes from the pixelated
    // sprite.
    ASSERT_FALSE(plain->getTexture()->isAliased());

    PixelatedSprite* sharp = PixelatedSprite::createWithSpriteFrameName("glow.png");
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->getTexture(), plain->getTexture());
    // The filter belongs to the texture and not to the sprite, so a plain sprite made earlier from
    // the same sheet turns sharp as well.
    EXPECT_TRUE(plain->getTexture()->isAliased());

    EXPECT_TRUE(PixelatedSprite::create("button.png")->getTexture()->isAliased());
    EXPECT_EQ(PixelatedSprite::createWithSpriteFrame(nullptr), nullptr);
    // Creation without a picture gives a valid sprite with no texture to sharpen, unlike the null
    // frame above, which gives no sprite.
    EXPECT_EQ(PixelatedSprite::create()->getTexture(), nullptr);
}

// The SpriteAdd glow over a background, drawn through the SDL software
// renderer: the 8 x 8 frame of grey 100 scaled to 40 x 40 points.
class SpriteAddTest : public WidgetsTest {
protected:
    // Owned here, while the director gets just the bare pointer. It must therefore be detached
    // before it is destroyed.
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::LayerColor* background = nullptr;
    SpriteAdd* glow = nullptr;

    void SetUp() override
    {
        WidgetsTest::SetUp();
        renderer = engine::SdlRenderer::createOffscreen(320, 480);
        ASSERT_NE(renderer, nullptr);
        director().setFrameSize(320, 480);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("widgets.plist"));
        background = engine::LayerColor::create({40, 40, 40, 255});
        scene->addChild(background);
        glow = SpriteAdd::createWithSpriteFrameName("glow.png");
        ASSERT_NE(glow, nullptr);
        // 8 * 5 = 40 points, so the glow covers 80 to 120 on both axes. The pixel at (100, 100)
        // lies in it and the one at (10, 10) shows bare background.
        glow->setScale(5);
        glow->setPosition({100, 100});
        scene->addChild(glow);
    }
    void TearDown() override
    {
        director().setRenderer(nullptr);
        WidgetsTest::TearDown();
        // Destroyed last, so the renderer is still there while the scene and the caches let go of
        // what they hold.
        renderer.reset();
    }

    Color4B shootAt(int x, int y)
    {
        // Attached for a single frame and detached again before the pixels are read, so other
        // steps of the test do not draw through it.
        director().setRenderer(renderer.get());
        step();
        director().setRenderer(nullptr);
        engine::Image* picture = renderer->readPixels();
        // Scene y counts up from the bottom and picture rows count down from the top, so y = 100
        // is row 479 - 100 = 379. When nothing can be read, a default colour comes back and the
        // comparison fails without a null access.
        return picture ? picture->getPixel(x, 479 - y) : Color4B{};
    }
};

TEST_F(SpriteAddTest, BrightensADarkBackgroundAndLeavesWhiteWhite)
{
    glow->setBlendMode(engine::BlendMode::Normal); // drawn additive whatever it holds
    // Additive blending sums the channels: 40 + 100 = 140. Outside the glow the background keeps
    // its 40.
    EXPECT_EQ(shootAt(100, 100), (Color4B{140, 140, 140, 255}));
    EXPECT_EQ(shootAt(10, 10), (Color4B{40, 40, 40, 255}));

    background->setColor({255, 255, 255});
    // 255 + 100 is over the top of the range and stops at 255.
    EXPECT_EQ(shootAt(100, 100), (Color4B{255, 255, 255, 255}));
    // Drawing additively leaves the stored mode as it was set.
    EXPECT_EQ(glow->getBlendMode(), engine::BlendMode::Normal);
}

TEST_F(SpriteAddTest, DrawsOneAdditiveQuadAndNeedsAFrame)
{
    engine::HeadlessRenderer recorder;
    director().setRenderer(&recorder);
    step();
    // The recorder is a local object, so the director must drop it before the test returns.
    director().setRenderer(nullptr);
    // Stops the test if the count is off, because index 1 is read next. The background was added
    // to the scene first and is drawn first.
    ASSERT_EQ(recorder.calls().size(), 2u); // the background, then the glow
    EXPECT_EQ(recorder.calls()[1].kind, engine::HeadlessRenderer::Call::Kind::TexturedQuad);
    EXPECT_EQ(recorder.calls()[1].blend, engine::BlendMode::Additive);
    EXPECT_EQ(SpriteAdd::createWithSpriteFrame(nullptr), nullptr);
}

// --- Menu items ---------------------------------------------------------

TEST_F(WidgetsTest, PixelatedButtonsAreSharpAndHaveOnlyThePicturesNamed)
{
    int pressed = 0;
    MenuItemPixelatedSprite* item =
        MenuItemPixelatedSprite::create("button.png", "button_down.png", [&](Ref*) { ++pressed; });
    ASSERT_NE(item, nullptr);
    // The type checks also rule out null, which the static_cast below relies on.
    ASSERT_NE(dynamic_cast<PixelatedSprite*>(item->getNormalImage()), nullptr);
    ASSERT_NE(dynamic_cast<PixelatedSprite*>(item->getSelectedImage()), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_TRUE(static_cast<engine::Sprite*>(item->getSelectedImage())->getTexture()->isAliased());

    MenuItemPixelatedSprite* full =
        MenuItemPixelatedSprite::create("button.png", "", "button_off.png", engine::MenuCallback());
    // An empty name means no picture for that state. It does not make the creation fail, and the
    // third name still goes to the disabled state.
    EXPECT_EQ(full->getSelectedImage(), nullptr);
    ASSERT_NE(dynamic_cast<PixelatedSprite*>(full->getDisabledImage()), nullptr);

    menuWith(item);
    tap(100, 100);
    EXPECT_EQ(pressed, 1);
}

// What a finger does on a press-feedback button, and what each callback
// has seen by the end.
struct FeedbackCase {
    const char* name;
    bool releaseInside; // otherwise the finger moves off before lifting
    bool cancel;        // the touch is cancelled instead of lifted
    // How often the ordinary menu callback is expected to run by the end; the press callback is
    // expected once in each case.
    int selectorRuns;
};

class FeedbackButton : public WidgetsTest, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(FeedbackButton, PressCallbackAtTouchDownSelectorOnlyOnReleaseInside)
{
    const FeedbackCase c = GetParam();
    std::vector<std::string> events;
    MenuItemSpriteWithFeedback* item = MenuItemSpriteWithFeedback::create(
        "button.png", "button_down.png", [&](Ref*) { events.push_back("selector"); });
    item->updateTouchBeginTarget([&](Ref* sender) {
        // Runs before the item shows itself pressed.
        events.push_back(static_cast<engine::MenuItem*>(sender)->isSelected() ? "press-late" : "press");
    });
    menuWith(item);

    touchDown(100, 100);
    // Checked before the finger lifts and without a step(), so the press callback has to run
    // within the touch down itself.
    ASSERT_EQ(events, std::vector<std::string>{"press"});
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    if (!c.releaseInside) {
        touchMove(200, 300);
    }
    if (c.cancel) {
        // Cancelled at the point of the press, so in the "Cancelled" case the finger never leaves
        // the button and the cancel alone must keep the selector from running.
        touchCancel(100, 100);
    } else {
        touchUp(c.releaseInside ? 100 : 200, c.releaseInside ? 100 : 300);
    }
    step();
    EXPECT_EQ(static_cast<int>(std::count(events.begin(), events.end(), "selector")), c.selectorRuns);
    EXPECT_EQ(std::count(events.begin(), events.end(), "press"), 1);
    // However the touch ended, the normal picture is shown again.
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Touches, FeedbackButton,
                         ::testing::Values(FeedbackCase{"ReleasedInside", true, false, 1},
                                           FeedbackCase{"MovedOffAndReleased", false, false, 0},
                                           FeedbackCase{"Cancelled", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetsTest, FeedbackButtonWithoutPressedPictureStaysVisibleAndWorksWithoutPressCallback)
{
    int runs = 0;
    MenuItemSpriteWithFeedback* item = MenuItemSpriteWithFeedback::create("button.png", "", [&](Ref*) { ++runs; });
    EXPECT_FALSE(item->hasTouchBeginTarget());
    menuWith(item);
    touchDown(100, 100);
    EXPECT_TRUE(item->isSelected());
    // The item is selected but has no second picture to swap in, so hiding the normal one would
    // leave nothing on screen.
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    touchUp(100, 100);
    step();
    EXPECT_EQ(runs, 1);
}

TEST_F(WidgetsTest, RetainActivateButtonCanLeaveItsMenuInsideItsOwnCallback)
{
    // Declared ahead of the callback, which captures both by reference. They get their values
    // before the tap, the first moment at which the callback can run.
    MenuItemImageRetainActivate* item = nullptr;
    engine::Menu* menu = nullptr;
    int runs = 0;
    int tagSeenAfterRemoval = 0;
    item = MenuItemImageRetainActivate::create("button.png", "button_down.png", [&](Ref* sender) {
        ++runs;
        menu->removeChild(item, true);
        // Nothing else holds the item now; it must still be whole.
        tagSeenAfterRemoval = static_cast<engine::Node*>(sender)->getTag();
    });
    // A value to recognise: reading it back through the sender after the removal shows that the
    // object still holds its data.
    item->setTag(77);
    menu = menuWith(item);
    tap(100, 100);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tagSeenAfterRemoval, 77);
    EXPECT_TRUE(menu->getChildren().empty());
    tap(100, 100); // the button is gone
    EXPECT_EQ(runs, 1);
}

// --- Containers ---------------------------------------------------------

struct Tracked : Ref {
    // The destructor writes through this pointer, so the flag has to outlive the object.
    explicit Tracked(bool* dead) : dead(dead) {}
    ~Tracked() override { *dead = true; }
    bool* dead;
};

TEST_F(WidgetsTest, ObjectStackIsLastInFirstOut)
{
    ObjectStack* stack = ObjectStack::create();
    ASSERT_NE(stack, nullptr);
    // On an empty stack pop() and top() both answer null and the count stays at 0.
    EXPECT_EQ(stack->pop(), nullptr);
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_EQ(stack->count(), 0u);

    // Arrays serve here simply as two distinct reference-counted objects.
    Ref* a = engine::Array::create();
    Ref* b = engine::Array::create();
    stack->push(a);
    stack->push(b);
    EXPECT_EQ(stack->top(), b);
    EXPECT_EQ(stack->pop(), b);
    EXPECT_EQ(stack->top(), a);
    stack->remove(b); // not there any more: nothing
    EXPECT_EQ(stack->count(), 1u);
}

TEST_F(WidgetsTest, ObjectStackRemovesTheLowerOfTwoEntries)
{
    ObjectStack* stack = ObjectStack::create();
    Ref* twice = engine::Array::create();
    Ref* between = engine::Array::create();
    stack->push(twice);
    stack->push(between);
    stack->push(twice);
    // The stack is twice, between, twice from the bottom up. Removing the lowest match leaves
    // between, twice; removing the upper one would put between on top.
    stack->remove(twice);
    EXPECT_EQ(stack->count(), 2u);
    EXPECT_EQ(stack->top(), twice);
    EXPECT_EQ(stack->pop(), twice);
    EXPECT_EQ(stack->top(), between);
}

TEST_F(WidgetsTest, APoppedObjectLivesUntilTheFrameEnds)
{
    ObjectStack* stack = ObjectStack::create();
    // create() leaves the stack to the autorelease pool, which step() drains. This reference keeps
    // it alive across the frames and is given up at the end of the test.
    stack->retain();
    bool dead = false;
    auto* object = new Tracked(&dead);
    stack->push(object);
    object->release(); // only the stack holds it now
    EXPECT_FALSE(dead);

    Ref* popped = stack->pop();
    EXPECT_EQ(popped, object);
    EXPECT_FALSE(dead);
    // The count goes 1 with new, 2 with push and 1 after the test's release. It is still 1 after
    // pop(), so the stack's reference has passed to the pool, and the next frame ends it.
    EXPECT_EQ(popped->getReferenceCount(), 1u);
    step();
    EXPECT_TRUE(dead);

    // Removed from the middle: the same.
    dead = false;
    object = new Tracked(&dead);
    stack->push(object);
    stack->push(engine::Array::create());
    object->release();
    // The object lies beneath the array just pushed, so this goes through remove() and not pop().
    // The reference must be handed to the pool in the same way.
    stack->remove(object);
    EXPECT_FALSE(dead);
    step();
    EXPECT_TRUE(dead);
    stack->release();
}

TEST_F(WidgetsTest, PointArrayEmptiesAndKeepsItsCapacity)
{
    PointArrayAdd* points = PointArrayAdd::create(6);
    ASSERT_NE(points, nullptr);
    // The array is still empty here, so this also covers clearing with nothing to clear.
    points->removeAllObjects();
    EXPECT_EQ(points->count(), 0u);
    // Taken before six points are added, the number asked for at creation, so neither filling nor
    // emptying should change it.
    const std::size_t capacity = points->capacity();
    for (int i = 0; i < 6; ++i) {
        points->addControlPoint({static_cast<float>(i), static_cast<float>(i)});
    }
    points->removeAllObjects();
    EXPECT_EQ(points->count(), 0u);
    EXPECT_EQ(points->capacity(), capacity);
    // At least six and not exactly six, since a container may reserve more than it was asked for.
    EXPECT_GE(capacity, 6u);
}

} // namespace
