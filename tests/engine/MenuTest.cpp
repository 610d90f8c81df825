/*
 * Checks menus by sending touches through the director's dispatcher, as a finger would, and
 * counting the callbacks that arrive. The fixture writes two button images, puts a node on a
 * running scene and taps at an item's centre in world coordinates. The tests cover which items can
 * be hit, how selection follows a moving finger, and what happens when a callback removes its own
 * menu. A last group looks at toggles, at label and sprite items, and at the positions the
 * alignment calls give.
 */
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemLabel.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

#include "engine/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class MenuTest : public rendertest::RenderTest {
protected:
    // Set by show(), and null until a test calls it.
    Scene* scene = nullptr;

    void SetUp() override
    {
        RenderTest::SetUp();
        // Both images are 40 x 20, and the sizes and positions expected further down are worked
        // out from that.
        writePng("button.png", 40, 20, {0, 0, 255, 255});
        writePng("button_down.png", 40, 20, {0, 255, 255, 255});
    }

    // Puts the menu on the running scene (the menu's origin at the screen centre).
    void show(Node* node)
    {
        // Touches reach a menu by way of the dispatcher, so it has to be on the running scene,
        // with a frame run, before a test taps.
        scene = Scene::create();
        scene->addChild(node);
        director().runWithScene(scene);
        director().step(1.0 / 60);
    }

    // Design point of an item's centre.
    static Point centreOf(Node* item)
    {
        // Goes through the item's ancestors, so call it after show() and after any alignment; a
        // point taken earlier may be out of date.
        return item->convertToWorldSpace(Point(item->getContentSize().width / 2, item->getContentSize().height / 2));
    }

    void tap(const Point& p)
    {
        auto& touches = director().getTouchDispatcher();
        touches.touchesBegan({0}, {p});
        touches.touchesEnded({0}, {p});
    }

    // The callback keeps the pointer, so the counter must outlive any tap on the item. Null will
    // do for items that are never tapped.
    MenuItemImage* button(int* presses)
    {
        return MenuItemImage::create("button.png", "button_down.png", [presses](Ref*) { ++*presses; });
    }
};

// One row of the hit table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct HitCase {
    const char* name;
    bool itemVisible;
    bool parentVisible;
    std::uint8_t opacity;
    bool enabled;
    bool tappable;
};

// Takes WithParamInterface and not TestWithParam, since MenuTest already brings in the one
// ::testing::Test base a fixture may have.
class MenuHitTest : public MenuTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MenuHitTest, OnlyVisibleEnabledItemsUnderAVisibleParentAreTappable)
{
    const HitCase& c = GetParam();
    int presses = 0;
    MenuItemImage* item = button(&presses);
    item->setVisible(c.itemVisible);
    item->setOpacity(c.opacity);
    item->setEnabled(c.enabled);
    Menu* menu = Menu::create({item});
    // An extra node between scene and menu, so that a row can hide an ancestor while item and menu
    // stay visible themselves.
    Node* holder = Node::create();
    holder->addChild(menu);
    holder->setVisible(c.parentVisible);
    show(holder);
    tap(centreOf(item));
    EXPECT_EQ(presses, c.tappable ? 1 : 0);
}

// The columns after the name are item visible, parent visible, opacity, enabled and tappable.
// Opacity 0 still takes the tap: a fully transparent item counts as visible, and only the visible
// flags and the enabled switch stop it.
INSTANTIATE_TEST_SUITE_P(Cases, MenuHitTest,
                         ::testing::Values(HitCase{"Shown", true, true, 255, true, true},
                                           HitCase{"OpacityZero", true, true, 0, true, true},
                                           HitCase{"Invisible", false, true, 255, true, false},
                                           HitCase{"InvisibleAncestor", true, false, 255, true, false},
                                           HitCase{"Disabled", true, true, 255, false, false}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, SelectionFollowsTheFingerAndReleaseOutsideDoesNothing)
{
    int first = 0;
    int second = 0;
    MenuItemImage* a = button(&first);
    MenuItemImage* b = button(&second);
    Menu* menu = Menu::create({a, b});
    // Two 40-wide items and a gap of 10 put the centres at -25 and 25, far enough apart for each
    // touch to hit just one.
    menu->alignItemsHorizontally(10);
    show(menu);
    auto& touches = director().getTouchDispatcher();

    touches.touchesBegan({0}, {centreOf(a)});
    EXPECT_TRUE(a->isSelected());
    // Pressed: the selected image shows instead of the normal one.
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    // The same touch slides from a to b without lifting, and the selection has to move along with
    // it.
    touches.touchesMoved({0}, {centreOf(b)});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // A point in the corner of the screen, away from both buttons.
    touches.touchesMoved({0}, {Point(5, 5)});
    EXPECT_FALSE(b->isSelected());
    touches.touchesEnded({0}, {Point(5, 5)});
    // Testing the sum covers both counters: neither the button first pressed nor the one passed
    // over may fire.
    EXPECT_EQ(first + second, 0);

    // A touch that started elsewhere is not claimed by the menu.
    touches.touchesBegan({1}, {Point(5, 5)});
    // Touch 1 began outside every item, so sliding onto a and lifting there must not press it.
    touches.touchesMoved({1}, {centreOf(a)});
    touches.touchesEnded({1}, {centreOf(a)});
    EXPECT_EQ(first, 0);

    // After the unclaimed touch an ordinary tap must still work, and must leave the button
    // unselected.
    tap(centreOf(b));
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuTest, MenusOwnSwitchIsApartFromTheTouchSwitch)
{
    int presses = 0;
    MenuItemImage* item = button(&presses);
    Menu* menu = Menu::create({item});
    show(menu);
    EXPECT_EQ(menu->getHandlerPriority(), -128);
    menu->setEnabled(false);
    tap(centreOf(item));
    EXPECT_EQ(presses, 0);
    // Switching the menu off stops its items but leaves the touch setting alone, so switching it
    // on again is enough to make the next tap count.
    EXPECT_TRUE(menu->isTouchEnabled());
    menu->setEnabled(true);
    tap(centreOf(item));
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, ItemRemovedInItsOwnCallbackStaysValid)
{
    Menu* menu = Menu::create();
    bool ran = false;
    // Runs inside the menu's own handling of the touch, so both objects must survive until that
    // handling returns. The captures by reference hold because the tap happens within this test.
    MenuItemImage* item = MenuItemImage::create("button.png", "button_down.png", [&](Ref* sender) {
        auto* self = static_cast<MenuItem*>(sender);
        self->removeFromParent();
        // The whole menu goes too.
        menu->removeFromParent();
        // Even with the pool drained right away, only the menu's own
        // references keep the two alive now (the sanitizers see any misuse).
        AutoreleasePool::current().drain();
        ran = true;
        // Still usable after both removals.
        EXPECT_EQ(self->getParent(), nullptr);
        EXPECT_FALSE(self->isSelected());
    });
    menu->addChild(item);
    show(menu);
    tap(centreOf(item));
    EXPECT_TRUE(ran);
    // Shows that the menu itself left the scene, and not just the item.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // One more frame, in case anything still refers to the removed menu.
    director().step(1.0 / 60);
}

TEST_F(MenuTest, ToggleSwitchesIndexBeforeTheCallback)
{
    std::vector<unsigned int> seen;
    // The callback records the index it sees, so a switch made after the call would give 0, 1, 2
    // in place of 1, 2, 0.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&seen](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        {MenuItemImage::create("button.png", "button_down.png"), MenuItemImage::create("button_down.png", "button.png"),
         MenuItemLabel::create(LabelTTF::create("Off", "04b03.ttf", 12))});
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    Menu* menu = Menu::create({toggle});
    show(menu);
    for (int i = 0; i < 3; ++i) {
        // The centre is worked out again for each tap, because the label sub-item need not be the
        // size of the two images.
        tap(centreOf(toggle));
    }
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 2, 0}));
    // Only the current sub-item is on screen.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren()[0], toggle->getSelectedItem());
    // Out of range for three sub-items. It is not wrapped round, which would give 7 % 3 = 1; the
    // index stays at 0.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST_F(MenuTest, LabelItemZoomsWhilePressedAndGreysWhenDisabled)
{
    LabelTTF* text = LabelTTF::create("Build", "04b03.ttf", 16);
    int presses = 0;
    MenuItemLabel* item = MenuItemLabel::create(text, [&presses](Ref*) { ++presses; });
    // The item takes its size from the label, and that is the area a touch must hit.
    EXPECT_EQ(item->getContentSize(), text->getContentSize());
    Menu* menu = Menu::create({item});
    show(menu);
    auto& touches = director().getTouchDispatcher();
    touches.touchesBegan({0}, {centreOf(item)});
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::kSelectedZoom);
    touches.touchesEnded({0}, {centreOf(item)});
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(presses, 1);
    item->setEnabled(false);
    // Disabling recolours the label node itself, and enabling it again must bring back the white
    // it had before.
    EXPECT_EQ(text->getColor(), (Color3B{126, 126, 126}));
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), Color3B::white());
}

TEST_F(MenuTest, SpriteItemWithoutSelectedImageKeepsTheNormalOne)
{
    Sprite* normal = Sprite::create("button.png");
    Sprite* disabled = Sprite::create("button_down.png");
    MenuItemSprite* item = MenuItemSprite::create(normal, nullptr, disabled);
    // Called directly, with no menu or scene, so only the choice of image is tested.
    item->selected();
    EXPECT_TRUE(normal->isVisible());
    // Ends the selected state first, so that the next checks see the effect of disabling alone.
    item->unselected();
    item->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_EQ(item->getContentSize(), (Size{40, 20}));
}

TEST_F(MenuTest, AlignmentCentresItemsWithPadding)
{
    Menu* menu = Menu::create({button(nullptr), button(nullptr), button(nullptr)});
    menu->alignItemsVertically(10);
    const auto& items = menu->getChildren();
    // Three 20-point items and two gaps: 80 points, centred on the origin.
    EXPECT_EQ(items[0]->getPosition(), (Point{0, 30}));
    // Neighbours are one height plus the padding apart, 20 + 10 = 30, and the first item sits at
    // the top because y points up.
    EXPECT_EQ(items[1]->getPosition(), (Point{0, 0}));
    EXPECT_EQ(items[2]->getPosition(), (Point{0, -30}));
    menu->alignItemsHorizontally(5);
    // Three widths and two gaps make 130, so the first centre is at -65 + 20 = -45. The y values
    // from the vertical layout are reset to 0.
    EXPECT_EQ(items[0]->getPosition(), (Point{-45, 0}));
    EXPECT_EQ(items[2]->getPosition(), (Point{45, 0}));
}

} // namespace
