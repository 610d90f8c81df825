/*
 * Puts alerts on a running scene, moves time forward with step() and presses their buttons by
 * tapping real screen points. The fixture owns one Asker, whose two callbacks write down what ran,
 * and a list of references that keeps dismissed alerts readable until teardown. A test usually
 * shows an alert, steps past its opening animation, taps, then checks both the recorded calls and
 * whether the alert left the scene. The step has to come before the tap, because an alert that has
 * just appeared ignores its buttons.
 */
#include "shell/ShellTestSupport.h"

#include "ui/AlertView.h"
#include "ui/GFAlertView.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"

#include <string>
#include <vector>

namespace {

using engine::Point;

// The screen that opens an alert: it records which of its answers ran, and
// with what.
class Asker : public engine::Ref {
public:
    void onFirst(engine::Ref* sender)
    {
        // Appending instead of overwriting shows order and repeats: a button that fired twice
        // would leave "11".
        calls += "1";
        argument = sender;
    }
    void onSecond(engine::Ref* sender)
    {
        calls += "2";
        argument = sender;
    }
    std::string calls;
    engine::Ref* argument = nullptr;
};

class AlertViewTest : public shelltest::ShellTest {
protected:
    void TearDown() override
    {
        // Gives back the references taken in show(), while the base fixture is still set up.
        for (engine::Ref* alert : kept) {
            alert->release();
        }
        ShellTest::TearDown();
    }

    // Shows the alert on the scene and keeps it alive past its removal.
    template <typename A>
    A* show(A* alert)
    {
        EXPECT_NE(alert, nullptr);
        // This extra reference lets a test ask a dismissed alert for its parent, which would
        // otherwise read a freed object. TearDown() releases it.
        alert->retain();
        kept.push_back(alert);
        scene->addChild(alert);
        return alert;
    }

    AlertView* showTwoButtons()
    {
        return show(AlertView::create("QUESTION", "ARE YOU SURE?", "CANCEL", "OK", &asker, &Asker::onFirst,
                                      &Asker::onSecond));
    }

    engine::MenuItem* button(AlertView* alert, std::size_t index)
    {
        // Index 0 is the button named first in create(). The cast is unchecked, so it relies on
        // the menu holding nothing but menu items.
        return static_cast<engine::MenuItem*>(alert->getButtonMenu()->getChildren().at(index));
    }
    // The centre of a button on the screen.
    Point centreOf(engine::Node* node)
    {
        // The middle is taken in the node's own coordinates, then converted. A 60 by 40 node gives
        // (30, 20) before conversion.
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void tapOn(engine::Node* node)
    {
        const Point p = centreOf(node);
        tap(p.x, p.y);
    }

    Asker asker;
    std::vector<engine::Ref*> kept;
};

// TwoSecondWithoutSelector still shows two buttons, but the second has an empty callback.
enum class Buttons { Two, One, TwoSecondWithoutSelector };

// The index in pressed counts from 0, while expectedCalls uses the Asker's digits, so pressing 1
// expects "2". An empty string means that no callback may run.
struct AnswerCase {
    const char* name;
    Buttons buttons;
    std::size_t pressed;
    const char* expectedCalls;
};

// Takes its parameter through WithParamInterface because AlertViewTest is already a gtest Test;
// TestWithParam would bring in a second Test base.
class AlertViewAnswerTest : public AlertViewTest, public ::testing::WithParamInterface<AnswerCase> {
protected:
    AlertView* showCase(Buttons buttons)
    {
        switch (buttons) {
        case Buttons::Two:
            return showTwoButtons();
        case Buttons::One:
            return show(AlertView::create("LANGUAGE CHANGE", "LATER", "OK", &asker, &Asker::onFirst));
        case Buttons::TwoSecondWithoutSelector:
            // Both callbacks are passed ready made here, since an empty one cannot be written as a
            // member function pointer with a target.
            return show(AlertView::create("T", "M", "A", "B", &asker, engine::menuCallback(&asker, &Asker::onFirst),
                                          engine::MenuCallback()));
        }
        return nullptr; // not reached
    }
};

TEST_P(AlertViewAnswerTest, AButtonRunsOnlyItsSelectorAndRemovesTheAlert)
{
    const AnswerCase& c = GetParam();
    AlertView* alert = showCase(c.buttons);
    // Long enough for the buttons to answer: a tap after 0.05 seconds is still ignored, one after
    // 0.15 is taken.
    step(0.2);
    // Stops the test on a wrong count, so that button() is not asked for an index that does not
    // exist.
    ASSERT_EQ(alert->getButtonMenu()->getChildrenCount(), c.buttons == Buttons::One ? 1u : 2u);
    tapOn(button(alert, c.pressed));
    EXPECT_EQ(asker.calls, c.expectedCalls);
    if (!asker.calls.empty()) {
        // The callback receives the target object given to create(), not the menu item that was
        // tapped.
        EXPECT_EQ(asker.argument, &asker);
    }
    EXPECT_EQ(alert->getParent(), nullptr);
    // Both the alert and its menu register for touches. Either one left behind would go on taking
    // part in touch handling after the alert is gone.
    EXPECT_FALSE(touches().isRegistered(alert));
    EXPECT_FALSE(touches().isRegistered(alert->getButtonMenu()));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(Buttons, AlertViewAnswerTest,
                         ::testing::Values(AnswerCase{"SecondOfTwo", Buttons::Two, 1, "2"},
                                           AnswerCase{"FirstOfTwo", Buttons::Two, 0, "1"},
                                           AnswerCase{"TheOnlyOne", Buttons::One, 0, "1"},
                                           AnswerCase{"OneWithoutSelector", Buttons::TwoSecondWithoutSelector, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertViewTest, ItsButtonsAnswerOnlyOnceItHasSettled)
{
    AlertView* alert = showTwoButtons();
    step(0.05);
    tapOn(button(alert, 1));
    EXPECT_EQ(asker.calls, "");
    EXPECT_EQ(alert->getParent(), scene);
    step(0.1);
    // Now 0.15 seconds after showing, the same tap counts. The ignored one was not queued, or the
    // record would read "22".
    tapOn(button(alert, 1));
    EXPECT_EQ(asker.calls, "2");
}

TEST_F(AlertViewTest, TouchesElsewhereReachNothingWhileItIsShown)
{
    int pressed = 0;
    auto* picture = engine::Node::create();
    picture->setContentSize({60, 40});
    auto* below = engine::MenuItemSprite::create(picture, nullptr, [&](engine::Ref*) { ++pressed; });
    // The offset between the two points is (160, 240), the middle of the window: 160 - 120 = 40
    // and 240 - 210 = 30.
    below->setPosition({-120, -210}); // window point (40, 30), clear of the alert's body
    auto* menu = engine::Menu::createWithItem(below);
    scene->addChild(menu);
    // Even a menu that answers before ordinary menus.
    menu->setHandlerPriority(-129);

    AlertView* alert = showTwoButtons();
    step(0.2);
    tap(40, 30);
    // A touch that starts on the covered button and moves away must not leak through either.
    drag(40, 30, 200, 300);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(asker.calls, "");
    EXPECT_EQ(alert->getParent(), scene);

    tapOn(button(alert, 0));
    // The same point works once the alert is gone, which proves that the earlier zero came from
    // the alert and not from a tap that missed.
    tap(40, 30);
    EXPECT_EQ(pressed, 1);
}

TEST_F(AlertViewTest, ALoneButtonSitsInTheMiddle)
{
    AlertView* alert = show(AlertView::create("LANGUAGE CHANGE", "LATER", "OK", &asker, &Asker::onFirst));
    step(0.2);
    EXPECT_NEAR(centreOf(button(alert, 0)).x, 160, 0.5);
}

TEST_F(AlertViewTest, ItsLayoutFollowsTheMessage)
{
    AlertView* alert = showTwoButtons();
    // The pop animation has ended by now, so the body is measured at its final scale of 1.
    step(0.5);
    EXPECT_EQ(alert->getZOrder(), AlertView::kZOrder);
    EXPECT_EQ(alert->getPosition(), (Point{160, 240}));

    engine::Scale9Sprite* body = alert->getBody();
    const engine::Size size = body->getContentSize();
    EXPECT_FLOAT_EQ(size.width, director().getVisibleSize().width - 5);
    EXPECT_FLOAT_EQ(body->getScale(), 1.0f);
    EXPECT_EQ(body->getZOrder(), 1001);
    EXPECT_EQ(centreOf(body), (Point{160, 240}));

    // Buttons in a row, 7 points apart, centred under the message.
    engine::MenuItem* first = button(alert, 0);
    engine::MenuItem* second = button(alert, 1);
    EXPECT_NEAR(second->getPosition().x - first->getPosition().x, first->getContentSize().width + 7, 1e-3);
    const float buttonHeight = first->getContentSize().height;
    // Works back from the body's height, which is message plus button plus 100. With a message of
    // 40 and a button of 44 the body is 184 high, and the menu sits at 92 - 20 - 32 = 40.
    const float messageHeight = size.height - buttonHeight - 100;
    EXPECT_GT(messageHeight, 0);
    EXPECT_EQ(alert->getButtonMenu()->getPosition(),
              (Point{size.width / 2, size.height / 2 - messageHeight / 2 - 32}));
    EXPECT_EQ(first->getOpacity(), 180);

    engine::Sprite* backdrop = alert->getBackdrop();
    EXPECT_EQ(backdrop->getOpacity(), 150);
    EXPECT_EQ(backdrop->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(backdrop->getZOrder(), 1000);
    // The bounding box includes the sprite's scale, so this checks the area covered and not the
    // size of the image.
    EXPECT_EQ(backdrop->getBoundingBox().size, director().getWinSize());
}

TEST_F(AlertViewTest, TheBodyPopsInAndTheBackdropDarkens)
{
    AlertView* alert = showTwoButtons();
    EXPECT_EQ(alert->getBackdrop()->getOpacity(), 0);
    step(0.15);
    EXPECT_NEAR(alert->getBody()->getScale(), 1.1f, 0.02f);
    EXPECT_EQ(alert->getBackdrop()->getOpacity(), 150);
    step(0.1);
    EXPECT_NEAR(alert->getBody()->getScale(), 0.9f, 0.02f);
    step(0.1);
    EXPECT_FLOAT_EQ(alert->getBody()->getScale(), 1.0f);
}

TEST_F(AlertViewTest, TheLoadingScreensAlertIsBlue)
{
    AlertView* plain = showTwoButtons();
    EXPECT_EQ(plain->getBody()->getColor(), (engine::Color3B{255, 255, 255}));
    // Taken off first so that only the blue alert is there to receive the tap below.
    plain->removeFromParent();

    GFAlertView* blue =
        show(GFAlertView::create("EXIT?", "ARE YOU SURE?", "CANCEL", "OK", &asker, &Asker::onFirst, &Asker::onSecond));
    EXPECT_EQ(blue->getBody()->getColor(), (engine::Color3B{55, 55, 235}));
    step(0.2);
    tapOn(button(blue, 1));
    EXPECT_EQ(asker.calls, "2");
    EXPECT_EQ(blue->getParent(), nullptr);
}

TEST_F(AlertViewTest, ItKeepsTheObjectItIsGiven)
{
    AlertView* alert = showTwoButtons();
    auto* object = engine::Node::create();
    alert->setObject(object);
    EXPECT_EQ(alert->getObject(), object);
    // Creation accounts for one reference, so a count above 1 means that the alert took its own.
    EXPECT_GT(object->getReferenceCount(), 1u);
}

} // namespace
