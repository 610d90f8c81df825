#include "SceneQuery.h"
#include "Script.h"
#include "ScriptPlayer.h"

#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Bool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemLabel.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/Image.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/services/FileUtils.h"

#include "engine/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace engine;
using app::SceneQuery;

// Game labels derive from the engine's; they count as labels too.
class GameLabel : public LabelTTF {
public:
    static GameLabel* create(const std::string& text)
    {
        auto* label = new GameLabel();
        label->initWithString(text, "fonts/04b03.ttf", 12);
        label->autorelease();
        return label;
    }
};

class SceneQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::instance().useVirtualTime(1'700'000'000.0);
        Director::getInstance()->purge();
        FileUtils::getInstance().setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
        TextRenderer::getInstance().setRasterizer(std::make_unique<SdlTextRasterizer>());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->step(0); // enters: menus register for touches
    }
    void TearDown() override
    {
        Director::getInstance()->purge();
        AutoreleasePool::current().drain();
        TextRenderer::getInstance().setRasterizer(nullptr);
        Clock::instance().useRealTime();
    }

    static LabelTTF* label(const std::string& text, float x, float y)
    {
        auto* l = LabelTTF::create(text, "fonts/04b03.ttf", 12);
        l->setPosition(x, y);
        return l;
    }
    // A picture of a known size (missing art shows as a placeholder, keeping its name).
    static Sprite* picture(const std::string& frame, float w = 40, float h = 20)
    {
        auto* s = Sprite::createWithSpriteFrameName(frame);
        s->setTextureRect(Rect(0, 0, w, h));
        return s;
    }
    // An image button with a caption on it, in its own menu at (x, y).
    static Menu* button(const std::string& frame, const std::string& caption, float x, float y,
                        MenuItemSprite** item = nullptr)
    {
        auto* b = MenuItemSprite::create(picture(frame), picture(frame + ".pressed"));
        if (!caption.empty()) {
            auto* c = label(caption, 20, 10);
            b->addChild(c);
        }
        auto* menu = Menu::create({b});
        menu->setPosition(x, y);
        if (item) {
            *item = b;
        }
        return menu;
    }
    // Onto the running scene: menus register for touches as they enter.
    void add(Node* node, int z = 0) { scene->addChild(node, z); }

    Scene* scene = nullptr;
};

TEST_F(SceneQueryTest, TheTopmostOfTwoMatchesWins)
{
    // By z first, then by order among equal z; a parent draws over its
    // children of negative z.
    auto* low = label("OK", 60, 100);
    auto* high = label("OK", 200, 100);
    add(high, 5);
    add(low, 1);
    EXPECT_EQ(SceneQuery(scene).findTappableText("OK")->node, high);

    auto* first = label("SAME", 60, 300);
    auto* second = label("SAME", 200, 300);
    add(first, 2);
    add(second, 2);
    EXPECT_EQ(SceneQuery(scene).findTappableText("SAME")->node, second);

    auto* parent = label("NEST", 160, 400);
    parent->addChild(label("NEST", 0, 0), -1);
    add(parent, 3);
    EXPECT_EQ(SceneQuery(scene).findTappableText("NEST")->node, parent);

    // Buttons: the one added later over the one below at the same z.
    MenuItemSprite *under = nullptr, *over = nullptr;
    add(button("go.png", "", 100, 200, &under), 4);
    add(button("go.png", "", 110, 205, &over), 4);
    EXPECT_EQ(SceneQuery(scene).findTappableFrame("go.png")->node, over);
}

TEST_F(SceneQueryTest, HiddenAncestorsAndOffScreenBoxesHideWhatTheyHold)
{
    auto* hidden = Layer::create();
    hidden->setVisible(false);
    hidden->addChild(label("HIDDEN", 160, 240));
    hidden->addChild(button("hidden.png", "IN HIDDEN", 160, 100));
    add(hidden);
    add(label("AWAY", 500, 240));           // right of the screen
    add(label("EDGE", 322, 240));           // its left half on the screen
    auto* far = picture("far.png"); // three quarters off the screen, one on
    far->setPosition(-10, -5);
    add(far);
    add(label("SHOWN", 160, 240));

    SceneQuery q(scene);
    for (const char* gone : {"HIDDEN", "IN HIDDEN", "AWAY"}) {
        EXPECT_FALSE(q.findTappableText(gone)) << gone;
        EXPECT_FALSE(q.showsText(gone)) << gone;
    }
    EXPECT_FALSE(q.findTappableFrame("hidden.png"));
    EXPECT_TRUE(q.findTappableText("EDGE"));
    EXPECT_TRUE(q.findTappableFrame("far.png"));
    EXPECT_TRUE(q.showsText("SHOWN"));
    EXPECT_EQ(q.visibleTexts(), (std::vector<std::string>{"SHOWN", "EDGE"}));

    // A screen of another size: what lay off it is on it now.
    SceneQuery wide(scene, Rect(0, 0, 640, 480));
    EXPECT_TRUE(wide.showsText("AWAY"));
}

TEST_F(SceneQueryTest, OnlyTouchableItemsAreTapped)
{
    MenuItemSprite *disabled = nullptr, *inDisabledMenu = nullptr, *inDeafMenu = nullptr;
    add(button("a.png", "DISABLED", 60, 100, &disabled));
    disabled->setEnabled(false);
    Menu* off = button("b.png", "MENU OFF", 160, 100, &inDisabledMenu);
    off->setEnabled(false);
    add(off);
    Menu* deaf = button("c.png", "NOT LISTENING", 260, 100, &inDeafMenu);
    add(deaf);
    deaf->setTouchEnabled(false);
    auto* item = MenuItemLabel::create(label("WORKS", 0, 0));
    auto* menu = Menu::create({item});
    menu->setPosition(160, 300);
    add(menu);

    SceneQuery q(scene);
    for (const char* text : {"DISABLED", "MENU OFF", "NOT LISTENING"}) {
        EXPECT_FALSE(q.findTappableText(text)) << text;
        EXPECT_TRUE(q.showsText(text)) << text; // shown, though not to be pressed
    }
    for (const char* frame : {"a.png", "b.png", "c.png"}) {
        EXPECT_FALSE(q.findTappableFrame(frame)) << frame;
    }
    auto works = q.findTappableText("WORKS");
    ASSERT_TRUE(works);
    EXPECT_EQ(works->node, item); // the item, not its label
    EXPECT_FLOAT_EQ(works->centre().x, 160);
    EXPECT_FLOAT_EQ(works->centre().y, 300);
}

TEST_F(SceneQueryTest, ItemsOfALayerThatPressesThemItselfAreTapped)
{
    // As a paged grid does: its menu hears no touches, the layer does.
    auto* grid = Layer::create();
    grid->setTouchEnabled(true);
    Menu* cards = button("card.png", "CARD 7", 160, 200);
    cards->setTouchEnabled(false);
    grid->addChild(cards);
    add(grid);
    auto* quiet = Layer::create();
    Menu* other = button("card.png", "CARD 8", 160, 300);
    other->setTouchEnabled(false);
    quiet->addChild(other);
    add(quiet);
    Director::getInstance()->step(0);

    SceneQuery q(scene);
    EXPECT_TRUE(q.findTappableText("CARD 7"));
    EXPECT_FALSE(q.findTappableText("CARD 8")); // nobody listens for it
}

TEST_F(SceneQueryTest, AButtonIsFoundByTheCaptionOnItsImageAndByItsNormalImage)
{
    MenuItemSprite* buy = nullptr;
    add(button("buy.png", "BUY", 100, 60, &buy));
    SceneQuery q(scene);
    auto byText = q.findTappableText("BUY");
    auto byFrame = q.findTappableFrame("buy.png");
    ASSERT_TRUE(byText && byFrame);
    EXPECT_EQ(byText->node, buy);
    EXPECT_EQ(byFrame->node, buy);
    // The button is 40 x 20, anchored at its middle.
    EXPECT_FLOAT_EQ(byText->centre().x, 100);
    EXPECT_FLOAT_EQ(byText->centre().y, 60);
    EXPECT_FALSE(q.findTappableFrame("buy.png.pressed")); // the hidden selected image
    EXPECT_EQ(q.visibleFrames(), (std::vector<std::string>{"buy.png"}));

    // A toggle shows its current choice's caption; a game label counts.
    auto* on = MenuItemLabel::create(GameLabel::create("SOUND ON"));
    auto* off = MenuItemLabel::create(GameLabel::create("SOUND OFF"));
    auto* toggle = MenuItemToggle::createWithCallback(MenuCallback(), {on, off});
    auto* menu = Menu::create({toggle});
    menu->setPosition(160, 400);
    add(menu);
    SceneQuery after(scene);
    ASSERT_TRUE(after.findTappableText("SOUND ON"));
    EXPECT_EQ(after.findTappableText("SOUND ON")->node, toggle);
    EXPECT_FALSE(after.findTappableText("SOUND OFF"));
}

std::string text(Dictionary* d, const char* key)
{
    auto* s = dynamic_cast<String*>(d->objectForKey(key));
    return s ? s->getStdString() : "(missing)";
}

double number(Dictionary* d, const char* key)
{
    Ref* value = d->objectForKey(key);
    if (auto* i = dynamic_cast<Integer*>(value)) {
        return i->getValue();
    }
    auto* r = dynamic_cast<Double*>(value);
    return r ? r->getValue() : -1e9;
}

TEST_F(SceneQueryTest, TheDumpIsTheTreeAsJson)
{
    auto* title = label("QUOTE \" AND \\ SLASH", 160, 400);
    title->setTag(7);
    add(title, 2);
    add(button("ok.png", "OK", 160, 100), 1);
    auto* gone = picture("gone.png");
    gone->setVisible(false);
    add(gone, -1);

    Dictionary* root = Json::toDictionary(SceneQuery(scene).toJson());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(root, "class"), "engine::Scene");
    auto* children = dynamic_cast<Array*>(root->objectForKey("children"));
    ASSERT_TRUE(children);
    ASSERT_EQ(children->count(), 3u); // in draw order: the picture, the menu, the title
    auto* picture = dynamic_cast<Dictionary*>(children->objectAtIndex(0));
    auto* menu = dynamic_cast<Dictionary*>(children->objectAtIndex(1));
    auto* label = dynamic_cast<Dictionary*>(children->objectAtIndex(2));
    ASSERT_TRUE(picture && menu && label);
    EXPECT_EQ(text(picture, "frame"), "gone.png");
    EXPECT_FALSE(dynamic_cast<Bool*>(picture->objectForKey("visible"))->getValue());
    EXPECT_EQ(text(menu, "class"), "engine::Menu");
    EXPECT_EQ(text(label, "text"), "QUOTE \" AND \\ SLASH");
    EXPECT_EQ(number(label, "tag"), 7);
    EXPECT_EQ(number(label, "z"), 2);
    EXPECT_TRUE(dynamic_cast<Bool*>(label->objectForKey("shown"))->getValue());

    // The button's caption, two levels down, with its box in design points.
    auto* item = dynamic_cast<Dictionary*>(dynamic_cast<Array*>(menu->objectForKey("children"))->objectAtIndex(0));
    ASSERT_TRUE(item);
    EXPECT_EQ(text(item, "class"), "engine::MenuItemSprite");
    auto* box = dynamic_cast<Dictionary*>(item->objectForKey("box"));
    ASSERT_TRUE(box);
    EXPECT_EQ(number(box, "x"), 140);
    EXPECT_EQ(number(box, "y"), 90);
    EXPECT_EQ(number(box, "width"), 40);
    EXPECT_EQ(number(box, "height"), 20);
    std::string all = SceneQuery(scene).toJson();
    EXPECT_NE(all.find("\"text\":\"OK\""), std::string::npos);
}

Dictionary* child(Dictionary* d, unsigned index)
{
    auto* children = dynamic_cast<Array*>(d->objectForKey("children"));
    return children && index < children->count() ? dynamic_cast<Dictionary*>(children->objectAtIndex(index)) : nullptr;
}

Dictionary* dict(Dictionary* d, const char* key)
{
    return dynamic_cast<Dictionary*>(d->objectForKey(key));
}

TEST_F(SceneQueryTest, ALabelsTextBoxIsWhereItsGlyphsAreDrawnInItsArea)
{
    // The same word in a 200-point area, left, centred and right: its box
    // is as wide as the word alone, at the area's left, middle and right.
    const float width = LabelTTF::create("WORD", "fonts/04b03.ttf", 12)->getContentSize().width;
    ASSERT_GT(width, 10);
    struct Case {
        TextHAlignment alignment;
        float left; // of the text, from the area's left
    };
    const Case cases[] = {{TextHAlignment::Left, 0},
                          {TextHAlignment::Center, (200 - width) / 2},
                          {TextHAlignment::Right, 200 - width}};
    for (const Case& c : cases) {
        auto* area = LabelTTF::create("WORD", "fonts/04b03.ttf", 12, Size(200, 40), c.alignment,
                                      TextVAlignment::Center);
        area->setAnchorPoint(Point(0, 0));
        area->setPosition(50, 100);
        std::optional<Rect> box = SceneQuery::textBox(area);
        ASSERT_TRUE(box) << static_cast<int>(c.alignment);
        // The drawn glyphs leave at most a point or two of the advance out.
        EXPECT_NEAR(box->getMinX(), 50 + c.left, 1.5) << static_cast<int>(c.alignment);
        EXPECT_NEAR(box->size.width, width, 2.5) << static_cast<int>(c.alignment);
        EXPECT_GT(box->size.width, width - 2.5);
        // Vertically centred in the 40 points, inside the line.
        EXPECT_GT(box->getMinY(), 100 + 10);
        EXPECT_LT(box->getMaxY(), 100 + 30);
        EXPECT_NEAR(box->getMidY(), 120, 3);
    }

    // Scaled and moved with its parent, in world points.
    auto* holder = Node::create();
    holder->setPosition(10, 20);
    holder->setScale(2);
    auto* small = LabelTTF::create("WORD", "fonts/04b03.ttf", 12);
    small->setAnchorPoint(Point(0, 0));
    holder->addChild(small);
    add(holder);
    std::optional<Rect> scaled = SceneQuery::textBox(small);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->size.width, 2 * width, 5);
    EXPECT_NEAR(scaled->getMinX(), 10, 3);

    // Two lines, two line boxes, the upper first, within the text box.
    auto* twoLines = LabelTTF::create("FIRST LINE\n\nTHIRD", "fonts/04b03.ttf", 12);
    twoLines->setPosition(160, 300);
    std::vector<Rect> lines = SceneQuery::textLines(twoLines);
    std::optional<Rect> whole = SceneQuery::textBox(twoLines);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(whole);
    EXPECT_GT(lines[0].getMinY(), lines[1].getMaxY() + 5); // the blank line between them
    EXPECT_GT(lines[0].size.width, lines[1].size.width);
    EXPECT_NEAR(lines[0].getMaxY(), whole->getMaxY(), 0.01);
    EXPECT_NEAR(lines[1].getMinY(), whole->getMinY(), 0.01);

    // Nothing drawn, no box: a blank text and a node that is no label.
    EXPECT_FALSE(SceneQuery::textBox(LabelTTF::create("   ", "fonts/04b03.ttf", 12, Size(100, 20),
                                                      TextHAlignment::Left)));
    EXPECT_FALSE(SceneQuery::textBox(picture("p.png")));
}

TEST_F(SceneQueryTest, TheDumpGivesEachLabelItsColourOpacityTextBoxAndWhatCoversIt)
{
    // A tinted label in a half-faded menu item (items cascade their
    // opacity), a sprite drawn over its right half, another beside it.
    auto* caption = LabelTTF::create("FADED", "fonts/04b03.ttf", 12);
    caption->setFontFillColor(Color3B(200, 100, 50));
    caption->setColor(Color3B(255, 128, 255));
    auto* item = MenuItemLabel::create(caption);
    item->setOpacity(128);
    auto* menu = Menu::create({item});
    menu->setPosition(160, 240);
    add(menu, 1);
    const Rect box = *SceneQuery::textBox(caption);
    auto* over = picture("over.png", box.size.width / 2, 40);
    over->setAnchorPoint(Point(0, 0.5f));
    over->setPosition(box.getMidX(), box.getMidY());
    add(over, 2);
    auto* beside = picture("beside.png", 20, 20);
    beside->setPosition(20, 20);
    add(beside, 3);

    // A picture with a transparent margin: its ink box is its opaque middle.
    Image* pixels = Image::createWithSize(40, 20);
    pixels->fillRect(10, 5, 20, 10, Color4B(200, 0, 0, 255));
    auto* framed = Sprite::createWithTexture(Texture2D::createWithImage(pixels), Rect(0, 0, 40, 20));
    framed->setAnchorPoint(Point(0, 0));
    framed->setPosition(200, 400);
    add(framed, 4);

    Dictionary* root = Json::toDictionary(SceneQuery(scene).toJson());
    ASSERT_NE(root, nullptr);
    Dictionary* ink = dict(child(root, 3), "inkBox");
    ASSERT_TRUE(ink);
    EXPECT_EQ(number(ink, "x"), 210);
    EXPECT_EQ(number(ink, "y"), 405);
    EXPECT_EQ(number(ink, "width"), 20);
    EXPECT_EQ(number(ink, "height"), 10);
    Dictionary* label = child(child(child(root, 0), 0), 0);
    ASSERT_TRUE(label);
    EXPECT_EQ(text(label, "text"), "FADED");
    EXPECT_EQ(text(label, "kind"), "label");
    EXPECT_EQ(number(label, "opacity"), 128);
    Dictionary* colour = dict(label, "textColor");
    ASSERT_TRUE(colour);
    EXPECT_EQ(number(colour, "r"), 200);
    EXPECT_EQ(number(colour, "g"), 50); // 100 tinted by 128
    EXPECT_EQ(number(colour, "b"), 50);
    Dictionary* textBox = dict(label, "textBox");
    ASSERT_TRUE(textBox);
    EXPECT_NEAR(number(textBox, "x"), box.getMinX(), 0.01);
    EXPECT_NEAR(number(textBox, "width"), box.size.width, 0.01);
    // The layout box is kept as it was.
    Dictionary* layout = dict(label, "box");
    ASSERT_TRUE(layout);
    EXPECT_EQ(number(layout, "width"), caption->getContentSize().width);

    auto* covers = dynamic_cast<Array*>(label->objectForKey("coveredBy"));
    ASSERT_TRUE(covers);
    ASSERT_EQ(covers->count(), 1u); // the sprite beside it covers nothing
    auto* cover = dynamic_cast<Dictionary*>(covers->objectAtIndex(0));
    Dictionary* overNode = child(root, 1);
    ASSERT_TRUE(cover && overNode);
    EXPECT_EQ(text(overNode, "kind"), "sprite");
    EXPECT_EQ(number(cover, "order"), number(overNode, "order"));
    EXPECT_GT(number(overNode, "order"), number(label, "order"));
    EXPECT_NEAR(number(cover, "share"), 0.5, 0.05);
    EXPECT_NEAR(number(label, "hiddenShare"), 0.5, 0.05); // the picture is fully opaque
    EXPECT_EQ(number(child(root, 0), "opacity"), 255); // the menu is not faded
}

// The script commands built on the query, as the app plays them.
class SceneCommandsTest : public SceneQueryTest {
protected:
    void SetUp() override
    {
        SceneQueryTest::SetUp();
        MenuItemSprite* go = nullptr;
        add(button("go.png", "GO", 160, 100, &go));
        go->setCallback([this](Ref*) { ++presses; });
        add(label("SCORE 0", 160, 300));
    }
    // Plays at ten frames a second; returns the player's failure status.
    int play(const std::string& script)
    {
        app::ScriptPlayer player(app::parseScript(script), nullptr);
        for (int i = 0; i < 50 && !player.finished(); ++i) {
            player.update(i * 0.1);
            Director::getInstance()->step(0.1);
        }
        error = player.error();
        return player.failureStatus();
    }

    int presses = 0;
    std::string error;
    TempDir dir;
};

TEST_F(SceneCommandsTest, TapsWhatTheyFindChecksTextsAndDumpsTheTree)
{
    std::string dump = dir.path() + "tree.json";
    EXPECT_EQ(play("0 tap-text GO\n0.1 tap-frame go.png\n0.2 expect-text SCORE 0\n0.3 dump " + dump +
                   "\n0.4 quit\n"),
              0)
        << error;
    EXPECT_EQ(presses, 2);
    std::ifstream in(dump);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(Json::toDictionary(json), nullptr) << json;
    EXPECT_NE(json.find("\"text\":\"SCORE 0\""), std::string::npos);
}

TEST_F(SceneCommandsTest, ACheckPicturesAFrameAndDumpsThatSameFrame)
{
    // As the app plays: the frame's step changes the scene and draws it,
    // the screenshot is saved after it. The dump must show what was drawn.
    auto* counter = label("FRAME 0", 160, 200);
    add(counter);
    std::vector<std::string> pending;
    std::string pictured;
    app::ScriptPlayer player(app::parseScript("0.3 check " + dir.path() + "shot\n0.6 quit\n"),
                             [&](const std::string& file) {
                                 pending.push_back(file);
                                 return true;
                             });
    for (int i = 0; i < 10 && !player.finished(); ++i) {
        player.update(i * 0.1);
        counter->setString("FRAME " + std::to_string(i));
        Director::getInstance()->step(0.1);
        if (!pending.empty()) {
            EXPECT_EQ(pending, std::vector<std::string>{dir.path() + "shot.png"});
            pictured = counter->getString();
            pending.clear();
        }
    }
    ASSERT_EQ(player.error(), "");
    EXPECT_EQ(pictured, "FRAME 3");
    std::ifstream in(dir.path() + "shot.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(json.find("\"text\":\"FRAME 3\""), std::string::npos) << json;
}

struct FailedCommand {
    const char* script;
    int status;
    const char* mentions;
};

TEST_F(SceneCommandsTest, AFailedCommandStopsTheRunNamingItsLineAndWhatWasThere)
{
    for (const FailedCommand& c : {
             FailedCommand{"0 tap-text NOPE\n1 tap-text GO\n", 3,
                           "line 1: tap-text \"NOPE\": no visible touchable item or label shows it; "
                           "visible texts: \"SCORE 0\", \"GO\""},
             FailedCommand{"\n0 tap-frame nope.png\n1 tap-text GO\n", 3,
                           "line 2: tap-frame \"nope.png\": no visible touchable item or sprite shows it; "
                           "visible frames: \"go.png\""},
             FailedCommand{"0 expect-text SCORE 1\n1 tap-text GO\n", 3,
                           "line 1: expect-text \"SCORE 1\": no visible label shows it; visible texts:"},
             FailedCommand{"0 dump no-such-folder/tree.json\n1 tap-text GO\n", 1,
                           "line 1: could not write dump no-such-folder/tree.json"},
         }) {
        EXPECT_EQ(play(c.script), c.status) << c.script;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(presses, 0) << c.script; // nothing after the failure ran
    }
}

} // namespace
