/*
 * Drives the showcase popup and the demo scene that opens it the way a player would, with taps,
 * swipes, back keys and stepped time. The first fixture puts a DemoPopup straight into a test
 * scene and reads its grid, labels, arrows and question banner. The second one starts from
 * DemoScene and checks that the popup covers the scene and reports its closing to it. Animations
 * and delays only move on when a test steps the clock, so the steps after an action are part of
 * what is tested.
 */
#include "DemoPopup.h"
#include "DemoScene.h"

#include "shell/PopupTestSupport.h"

#include "engine/base/Array.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupUIBaseDelegate.h"
#include "ui/SlidingMenuGrid.h"

#include <cmath>
#include <string>

namespace {

// Counts instead of setting a flag, so a popup that reported its closing twice would show up as 2.
struct ClosingCounter : PopupUIBaseDelegate {
    void didClosePopupUI() override { ++calls; }
    int calls = 0;
};

class DemoPopupTest : public popuptest::PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The popup gets a pointer to closings as its delegate. The counter is a member of the
        // fixture, so it is still there when TearDown releases the popup.
        popup = app::DemoPopup::createPopup(app::DemoPopup::kType, false, &closings);
        ASSERT_NE(popup, nullptr);
        // Kept to the test's end, so a closed popup can still be asked.
        popup->retain();
        scene->addChild(popup, 40);
        step();
    }
    void TearDown() override
    {
        // Null when SetUp stopped at its assertion, since gtest still runs TearDown after a fatal
        // failure there.
        if (popup) {
            popup->release();
        }
        PopupTest::TearDown();
    }

    // A closed popup has left its parent. Asking it is only possible because SetUp retained it.
    bool isOpen() const { return popup->getParent() != nullptr; }
    engine::MenuItem* card(int item) const
    {
        // Cards carry their item number, counted from 1, as their tag.
        return static_cast<engine::MenuItem*>(popup->getGrid()->getMenu()->getChildByTag(item));
    }
    std::string pageLabel() const { return popup->getPageLabel()->getString(); }
    std::string answer() const { return popup->getAnswerLabel()->getString(); }
    // A swipe across the middle of the grid, `dx` points to the right.
    void swipe(float dx)
    {
        // The drag is centred on x 160: a dx of -200 runs from 260 to 60, which moves on to the
        // next page.
        drag(160 - dx / 2, 240, 160 + dx / 2, 240);
        step(0.5); // the snap to the page
    }
    // The grid, both arrows and the close button take touches.
    bool controlsEnabled() const
    {
        return popup->getGrid()->isTouchEnabled() && popup->getNextArrow()->isTouchEnabled() &&
               popup->getPreviousArrow()->isTouchEnabled() && popup->getCloseBtn()->isTouchEnabled();
    }
    // Not the opposite of controlsEnabled: with only some of the four switched off both return
    // false, so a half-done switch fails whichever one a test expects.
    bool controlsDisabled() const
    {
        return !popup->getGrid()->isTouchEnabled() && !popup->getNextArrow()->isTouchEnabled() &&
               !popup->getPreviousArrow()->isTouchEnabled() && !popup->getCloseBtn()->isTouchEnabled();
    }
    // Returns the banner the popup holds after the slide, or null if the press opened none, which
    // callers assert on before going further.
    DropdownUI* askAbout(int item)
    {
        press(card(item));
        step(0.6); // the banner slides down
        return popup->getBanner();
    }
    // Needs a banner that is down, because it goes through getBanner() without a check.
    engine::Node* bannerButton(int tag) const { return popup->getBanner()->getButtonMenu()->getChildByTag(tag); }

    ClosingCounter closings;
    app::DemoPopup* popup = nullptr;
};

TEST_F(DemoPopupTest, ThirtyCardsFillTwoPagesOfFourByFive)
{
    // Four by five makes 20 cards a page, so 30 cards take one full page and a second with 10. The
    // page index counts from 0 and the label from 1, hence 1 here and "1/2" below.
    EXPECT_EQ(popup->getGrid()->getItems()->count(), 30u);
    EXPECT_EQ(popup->getGrid()->getPageCount(), 1); // the last page's index
    EXPECT_EQ(popup->getTitle()->getString(), "SHOWCASE");
    EXPECT_EQ(pageLabel(), "1/2");
    EXPECT_EQ(answer(), "TAP AN ITEM");
    // Card 21 opens the second page, one page width to the right of card 1,
    // and 5 sits below 1.
    EXPECT_FLOAT_EQ(card(21)->getPosition().x - card(1)->getPosition().x, SlidingMenuGrid::kPageWidth);
    EXPECT_FLOAT_EQ(card(21)->getPosition().y, card(1)->getPosition().y);
    EXPECT_FLOAT_EQ(card(5)->getPosition().x, card(1)->getPosition().x);
    EXPECT_LT(card(5)->getPosition().y, card(1)->getPosition().y);
    // Only the first page is on the screen.
    EXPECT_LT(onScreen(card(20)).x, 320);
    EXPECT_GT(onScreen(card(21)).x, 320);
}

TEST_F(DemoPopupTest, SwipesAndArrowsTurnPagesAndTheLabelAndArrowsFollow)
{
    struct Case {
        const char* name;
        float firstSwipe;  // 0: tap the next arrow instead
        float secondSwipe; // 0: tap the previous arrow instead; NAN: nothing
        int pageAfterFirst;
        int pageAfterSecond;
    };
    const Case cases[] = {
        {"swipe left, then right", -200, 200, 1, 0},
        {"a short swipe stays", -60, NAN, 0, 0},
        {"no page past the last", -200, -200, 1, 1},
        {"arrows", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may end on the second page, as the third one does, so the next is put back on the
        // first without animation. Label and arrows are refreshed by hand to match before anything
        // is swiped or pressed.
        popup->getGrid()->gotoPage(0, false);
        popup->updatePageNo();
        popup->updateArrows();
        if (c.firstSwipe != 0) {
            swipe(c.firstSwipe);
        } else {
            // The press goes to the arrow's first child, while visibility and touch state are read
            // from the arrow itself.
            press(popup->getNextArrow()->getChildren().front());
            step(0.5);
        }
        EXPECT_EQ(popup->getGrid()->getCurrentPage(), c.pageAfterFirst);
        // This test has to come before the comparison with 0, because NAN != 0 is true and the
        // case would otherwise swipe by NAN.
        if (!std::isnan(c.secondSwipe)) {
            if (c.secondSwipe != 0) {
                swipe(c.secondSwipe);
            } else {
                press(popup->getPreviousArrow()->getChildren().front());
                step(0.5);
            }
        }
        // The label and both arrows follow from the page: page 1 must read "2/2", with the next
        // arrow hidden and the previous one visible.
        const int page = c.pageAfterSecond;
        EXPECT_EQ(popup->getGrid()->getCurrentPage(), page);
        EXPECT_EQ(pageLabel(), std::to_string(page + 1) + "/2");
        EXPECT_EQ(popup->getNextArrow()->isVisible(), page == 0);
        EXPECT_EQ(popup->getPreviousArrow()->isVisible(), page == 1);
        EXPECT_FALSE(popup->getBanner()) << "a swipe must not press the card it starts on";
    }
}

TEST_F(DemoPopupTest, ACardAsksThroughAQuestionBannerAndTheControlsRest)
{
    // Item 27 is on the second page, which holds 21 to 30, so the grid has to be turned before its
    // card can be pressed.
    swipe(-200);
    DropdownUI* banner = askAbout(27);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getType(), DropdownUI::kQuestionType);
    EXPECT_EQ(banner->getLabel()->getString(), "TAKE ITEM 27?");
    EXPECT_EQ(popup->getChosenItem(), 27);
    EXPECT_TRUE(controlsDisabled());

    // Neither another card nor a swipe reaches the grid while the banner is
    // down (the banner's Yes covers the close button).
    press(card(22));
    swipe(200);
    // Compares the pointer, so a second banner that replaced the first would fail even if it asked
    // about the same item.
    EXPECT_EQ(popup->getBanner(), banner);
    EXPECT_EQ(popup->getChosenItem(), 27);
    EXPECT_EQ(popup->getGrid()->getCurrentPage(), 1);
    EXPECT_TRUE(isOpen());
}

TEST_F(DemoPopupTest, EveryAnswerShowsInThePopupAndTheControlsReturnAfterAMoment)
{
    struct Case {
        const char* name;
        int buttonTag; // 0: the back key
        const char* shown;
    };
    const Case cases[] = {
        {"yes", DropdownUI::kYesTag, "YOU TOOK ITEM 7"},
        {"no", DropdownUI::kNoTag, "YOU LEFT ITEM 7"},
        {"back key", 0, "YOU LEFT ITEM 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(askAbout(7), nullptr);
        if (c.buttonTag) {
            press(bannerButton(c.buttonTag));
        } else {
            EXPECT_TRUE(backKey());
            step();
        }
        EXPECT_EQ(popup->getBanner(), nullptr);
        EXPECT_EQ(answer(), c.shown);
        // One frame on, the touch that answered could still land on them.
        EXPECT_TRUE(controlsDisabled());
        // Steps just past the delay. The next case presses card 7 again and so depends on the
        // controls being back.
        step(app::DemoPopup::kEnableDelay + 0.05);
        EXPECT_TRUE(controlsEnabled());
        EXPECT_TRUE(isOpen());
        // The last two cases expect the same words. Without clearing the label, the back key could
        // pass on the answer left by the No button.
        popup->getAnswerLabel()->setString("");
    }
}

TEST_F(DemoPopupTest, TheCloseButtonClosesThePopupAndTellsTheDelegateOnce)
{
    press(popup->getCloseBtn()->getChildren().front());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(closings.calls, 1);
    // Closing must also take the popup's back key handler away, or later back keys would still go
    // to a closed popup.
    EXPECT_EQ(Quillmarsh::BackButtonHandler::instance()->count(), 0u);
}

TEST_F(DemoPopupTest, TheBackKeyClosesTheBannerFirstThenThePopup)
{
    ASSERT_NE(askAbout(3), nullptr);
    // One handler for the popup and one for the banner on top of it. The back key goes to the
    // banner first.
    EXPECT_EQ(Quillmarsh::BackButtonHandler::instance()->count(), 2u);

    EXPECT_TRUE(backKey());
    step();
    EXPECT_EQ(popup->getBanner(), nullptr);
    EXPECT_TRUE(isOpen());
    // Until the controls return the key does nothing either.
    backKey();
    step();
    EXPECT_TRUE(isOpen());

    // Lets the controls come back before the next key. If kEnableDelay grew beyond the time
    // stepped here, the popup would ignore that key and stay open.
    step(0.1);
    backKey();
    step();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(closings.calls, 1);
}

// The demo scene as the app shows it: its second button opens the showcase,
// whose closing the scene hears.
class DemoSceneWidgetsTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The silent audio is in place before the scene is made, and TearDown takes it away only
        // after the scene is gone.
        engine::AudioEngine::setInstance(std::make_unique<engine::SilentAudio>());
        demo = app::DemoScene::create();
        director().replaceScene(demo);
        step();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // The handler is shared by the whole process, so entries left by one test would be counted
        // in the next.
        Quillmarsh::BackButtonHandler::resetForTesting();
        engine::AudioEngine::setInstance(nullptr);
    }
    // Searches depth first below the node and returns the first match. The node itself is not
    // compared.
    static engine::Node* findTag(engine::Node* node, int tag)
    {
        for (engine::Node* child : node->getChildren()) {
            if (child->getTag() == tag) {
                return child;
            }
            if (engine::Node* found = findTag(child, tag)) {
                return found;
            }
        }
        return nullptr;
    }
    void pressButton(int tag)
    {
        engine::Node* button = findTag(demo, tag);
        ASSERT_NE(button, nullptr);
        // A node's position is given in its parent's space, so the parent does the conversion to
        // the screen.
        const engine::Point at = button->getParent()->convertToWorldSpace(button->getPosition());
        tap(at.x, at.y);
    }
    app::DemoPopup* showcase() const
    {
        // Null once the popup has left the scene, which is how the test below sees that it closed.
        return dynamic_cast<app::DemoPopup*>(demo->getChildByTag(app::DemoScene::kPopupTag));
    }
    std::string counter() const
    {
        return static_cast<engine::LabelTTF*>(demo->getChildByTag(app::DemoScene::kCounterTag))->getString();
    }

    app::DemoScene* demo = nullptr;
};

TEST_F(DemoSceneWidgetsTest, WidgetsOpensTheShowcaseOverTheDemoAndTheBackKeyClosesIt)
{
    pressButton(app::DemoScene::kWidgetsTag);
    ASSERT_NE(showcase(), nullptr);
    // With its buttons although a new game starts in the tutorial.
    EXPECT_NE(showcase()->getCloseBtn(), nullptr);
    // The demo's own buttons rest under the popup.
    pressButton(app::DemoScene::kButtonTag);
    EXPECT_EQ(demo->getTapCount(), 0);

    EXPECT_TRUE(backKey());
    step();
    EXPECT_EQ(showcase(), nullptr);
    EXPECT_EQ(counter(), "SHOWCASE CLOSED");
    // The same tap that did nothing under the popup now counts, which proves that the earlier one
    // was aimed at the button and was held back by the popup.
    pressButton(app::DemoScene::kButtonTag);
    EXPECT_EQ(demo->getTapCount(), 1);
}

} // namespace
