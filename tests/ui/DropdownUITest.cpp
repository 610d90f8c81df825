/*
 * Checks how drop-down banners are built, sound, slide, take the back key and answer. The type
 * given at creation decides the sound, text colour, buttons and back-key behaviour, while the kind
 * picks the artwork and, together with the screen the banner lands on, the dim layer. Most tests
 * put a banner on the scene through the fixture, let time pass with step(), press a button or the
 * back key, and read the result from a counting delegate. Parameterised suites run the same checks
 * over tables of types and kinds. Banners move and expire on stepped time, so the order of
 * showing, stepping and input matters.
 */
#include "shell/PopupTestSupport.h"

#include "engine/actions/CallFunc.h"
#include "engine/base/String.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/UserDefault.h"
#include "ui/DropdownUI.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupUIBase.h"
#include "state/Utilities.h"

#include <vector>

namespace {

// Counts answers instead of flagging them, so a banner that answered twice would show as 2.
struct AnswerRecorder : DropdownUIDelegate {
    void dropdownYes() override { ++yes; }
    void dropdownNo() override { ++no; }
    int yes = 0;
    int no = 0;
};

// Holds one recorder, which show() hands to its banners as their delegate. The counts add up over
// a whole test: three banners answered with Yes leave answers.yes at 3.
class DropdownUITest : public popuptest::PopupTest {
protected:
    void TearDown() override
    {
        // Balances the retain in show(). It comes before the base TearDown, so the banners are let
        // go while what the base fixture set up still stands.
        for (DropdownUI* banner : shown) {
            banner->release();
        }
        PopupTest::TearDown();
    }
    // Added as the city screen adds its banners, and kept alive to the
    // test's end so a removed banner can still be asked.
    DropdownUI* show(int type, int kind, bool autoDismiss = false, const std::string& text = "Text")
    {
        // The delegate is the fixture's own recorder, so a test that needs another one, or none,
        // calls createDropdownWithText itself. No time is stepped here, so the caller decides how
        // far the banner has slid before it is checked.
        DropdownUI* banner = DropdownUI::createDropdownWithText(text, type, kind, autoDismiss, &answers);
        EXPECT_NE(banner, nullptr);
        banner->retain();
        shown.push_back(banner);
        scene->addChild(banner, 31, 401);
        return banner;
    }
    static engine::Node* button(DropdownUI* banner, int tag)
    {
        // Null stands both for a banner without a menu and for a menu without that tag, so a test
        // may ask for a button that should be missing. Tag 15 is the Yes side, used by Get more
        // too, and 16 is the No side, used by Free too.
        return banner->getButtonMenu() ? banner->getButtonMenu()->getChildByTag(tag) : nullptr;
    }
    static std::string pictureOf(engine::Node* item)
    {
        // A null item or one of another class falls through both casts to an empty name, so it
        // shows up as a failed comparison instead of a crash.
        auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
        auto* normal = sprite ? dynamic_cast<engine::Sprite*>(sprite->getNormalImage()) : nullptr;
        return normal ? normal->getPictureName() : "";
    }
    // Banners are laid out around the top edge of the visible area and then lowered. A child at
    // top() + 70 in a banner resting at y = -105 appears 35 points below the edge, since 70 - 105
    // = -35.
    float top() { return director().getVisibleOrigin().y + director().getVisibleSize().height; }
    float right() { return director().getVisibleOrigin().x + director().getVisibleSize().width; }
    float cx() const { return SharedData::getInstance()->getCenterPoint().x; }

    AnswerRecorder answers;
    std::vector<DropdownUI*> shown;
};

TEST_F(DropdownUITest, BackKeyOnAQuestionMeansNo)
{
    DropdownUI* banner = show(1, 1);
    step();
    EXPECT_TRUE(banner->isNoEnabled());
    backKey();
    step();
    // The key has the full effect of pressing No: one answer, one tap sound, and the banner off
    // its parent.
    EXPECT_EQ(answers.no, 1);
    EXPECT_EQ(answers.yes, 0);
    EXPECT_EQ(timesPlayed("tap_01.mp3"), 1);
    EXPECT_EQ(banner->getParent(), nullptr);
}

TEST_F(DropdownUITest, BackKeyIsIgnoredByTheArrivalBannerAndTheNotEnoughWarnings)
{
    // Closing the banner at the end of a pass clears the screen for the next type. The counts are
    // read after the loop, so they also show that closeSelf() gives no answer and makes no tap
    // sound.
    for (int type : {2, 3333, 3335, 3336}) {
        SCOPED_TRACE(type);
        DropdownUI* banner = show(type, 1);
        step();
        EXPECT_FALSE(banner->isNoEnabled());
        backKey();
        step();
        EXPECT_EQ(banner->getParent(), scene);
        banner->closeSelf();
        step();
    }
    EXPECT_EQ(answers.no, 0);
    EXPECT_EQ(answers.yes, 0);
    EXPECT_EQ(timesPlayed("tap_01.mp3"), 0);
}

TEST_F(DropdownUITest, BackKeyOnTheNarratorsBoxIsItsNext)
{
    // The narrator's box has a single button, and the back key counts as pressing it. The answer
    // is therefore Yes, where a question's would be No.
    DropdownUI* banner = show(0, 4);
    step();
    backKey();
    step();
    EXPECT_EQ(answers.yes, 1);
    EXPECT_EQ(answers.no, 0);
    EXPECT_EQ(banner->getParent(), nullptr);
}

TEST_F(DropdownUITest, BackKeyPassesNoticesByToTheScreenUnder)
{
    for (int type : {3, 4, 5, 9001}) {
        SCOPED_TRACE(type);
        // Declared inside the loop so that the count starts at zero for each type. The question is
        // given its address, so it has to be answered before the pass ends.
        AnswerRecorder under;
        DropdownUI* question = DropdownUI::createDropdownWithText("a", 1, 1, false, &under);
        scene->addChild(question, 31);
        // Added after the question and with the shared recorder, so a key press taken by the
        // notice would show up in answers. Types 3 and 9001 get the box of kind 3, types 4 and 5
        // the bar of kind 1.
        DropdownUI* notice = show(type, type == 9001 || type == 3 ? 3 : 1, true);
        step();
        backKey();
        step();
        EXPECT_EQ(under.no, 1) << "the question under the notice answers";
        EXPECT_EQ(notice->getParent(), scene) << "the notice stays for its time";
        notice->closeSelf();
        step();
    }
    EXPECT_EQ(answers.no + answers.yes, 0);
}

TEST_F(DropdownUITest, NotEnoughZeniumOffersFreeOnlyWithoutAdsAndBackKeyTakesIt)
{
    // Built before the DisableFlurryAds flag is set, so it has Get more alone and the back key
    // leaves it standing.
    DropdownUI* withAds = show(3334, 1);
    ASSERT_NE(withAds->getButtonMenu(), nullptr);
    EXPECT_EQ(withAds->getButtonMenu()->getChildrenCount(), 1u);
    EXPECT_EQ(button(withAds, 16), nullptr);
    step();
    backKey();
    step();
    EXPECT_EQ(withAds->getParent(), scene);
    withAds->closeSelf();

    // The flag has to be set before the banner is created: the menu is checked straight after
    // show(), without a step in between.
    engine::UserDefault::getInstance().setBoolForKey("DisableFlurryAds", true);
    DropdownUI* banner = show(3334, 1);
    ASSERT_NE(banner->getButtonMenu(), nullptr);
    const auto& items = banner->getButtonMenu()->getChildren();
    ASSERT_EQ(items.size(), 2u);
    // Free first, then Get more.
    EXPECT_EQ(items[0]->getTag(), 16);
    EXPECT_EQ(items[1]->getTag(), 15);
    EXPECT_EQ(pictureOf(items[0]), "Free.png");
    EXPECT_EQ(items[0]->getPosition(), (engine::Point(cx() + 103, top() + 30)));
    step();
    backKey();
    step();
    // One No and one tap over the whole test. Both belong to the second banner, so the key press
    // the first one ignored left no trace.
    EXPECT_EQ(answers.no, 1);
    EXPECT_EQ(timesPlayed("tap_01.mp3"), 1);
    EXPECT_EQ(banner->getParent(), nullptr);
}

TEST_F(DropdownUITest, InstalledActionsAnswerInsteadOfTheDelegate)
{
    std::vector<engine::Ref*> yesSeen;
    std::vector<engine::Ref*> noSeen;
    engine::String* yesObject = engine::String::create("yes");
    engine::String* noObject = engine::String::create("no");
    // Both objects are held until the end of the test, so the pointers compared below stay valid
    // across the steps in between.
    yesObject->retain();
    noObject->retain();

    DropdownUI* banner = show(1, 0);
    banner->updateYesSelector(
        engine::CallFuncO::create([&](engine::Node*, engine::Ref* o) { yesSeen.push_back(o); }, yesObject));
    // The object given to the action is the one the getter returns and the callback receives. The
    // list compared below also shows that the callback ran just once.
    EXPECT_EQ(banner->getYesObject(), yesObject);
    step();
    press(button(banner, 15));
    EXPECT_EQ(yesSeen, (std::vector<engine::Ref*>{yesObject}));
    EXPECT_EQ(answers.yes, 0);
    EXPECT_EQ(banner->getParent(), nullptr);
    // Yes makes no sound of its own.
    EXPECT_EQ(timesPlayed("tap_01.mp3"), 0);

    DropdownUI* second = show(1, 0);
    // A later installation replaces the first.
    second->updateNoSelector(engine::CallFuncO::create([&](engine::Node*, engine::Ref*) { noSeen.push_back(nullptr); },
                                                       yesObject));
    // The replaced action would have pushed a null pointer. A list holding noObject alone
    // therefore proves it did not run, either instead of the new action or beside it.
    second->updateNoSelector(
        engine::CallFuncO::create([&](engine::Node*, engine::Ref* o) { noSeen.push_back(o); }, noObject));
    EXPECT_EQ(second->getNoObject(), noObject);
    step();
    press(button(second, 16));
    EXPECT_EQ(noSeen, (std::vector<engine::Ref*>{noObject}));
    EXPECT_EQ(answers.no, 0);
    // The count was still 0 after Yes, so this tap belongs to No, which sounds even when an action
    // answers in place of the delegate.
    EXPECT_EQ(timesPlayed("tap_01.mp3"), 1);
    EXPECT_EQ(second->getParent(), nullptr);

    // Without actions the delegate answers.
    DropdownUI* third = show(1, 0);
    step();
    press(button(third, 15));
    EXPECT_EQ(answers.yes, 1);
    yesObject->release();
    noObject->release();
}

TEST_F(DropdownUITest, DisabledNoLeavesOnlyYes)
{
    DropdownUI* banner = show(1, 1);
    banner->DisableNoButton();
    EXPECT_FALSE(button(banner, 16)->isVisible());
    EXPECT_FALSE(banner->isNoEnabled());
    step();
    backKey();
    // Calling the handler directly goes round the hidden button. It shows that the disabled state
    // itself holds back the answer, the sound and the closing, not just the button's visibility.
    banner->clickedNoButton();
    step();
    EXPECT_EQ(banner->getParent(), scene);
    EXPECT_EQ(answers.no, 0);
    EXPECT_EQ(timesPlayed("tap_01.mp3"), 0);

    // Disabling can be undone: Yes is hidden, brought back and then still answers, while No is
    // left disabled.
    banner->DisableYesButton();
    EXPECT_FALSE(button(banner, 15)->isVisible());
    banner->EnableYesButton();
    EXPECT_TRUE(button(banner, 15)->isVisible());
    press(button(banner, 15));
    EXPECT_EQ(answers.yes, 1);
    EXPECT_EQ(banner->getParent(), nullptr);
}

TEST_F(DropdownUITest, NewestBannerTakesTheBackKeyFirst)
{
    // A separate recorder tells the lower banner's answers from the upper one's. The first key
    // press counts in the shared recorder alone, and the second reaches the lower banner once the
    // upper has left.
    AnswerRecorder first;
    DropdownUI* lower = DropdownUI::createDropdownWithText("a", 1, 1, false, &first);
    scene->addChild(lower, 31);
    DropdownUI* upper = show(1, 1);
    step();
    backKey();
    step();
    EXPECT_EQ(answers.no, 1);
    EXPECT_EQ(first.no, 0);
    backKey();
    step();
    EXPECT_EQ(first.no, 1);
    EXPECT_EQ(upper->getParent(), nullptr);
}

// Either sound may be null, meaning none at that moment. The delayed one is also what getSound()
// must return, so a type that sounds at once has an empty name there.
struct SoundCase {
    int type;
    const char* atOnce;       // played while the banner is built
    const char* afterATenth;  // played 0.1 s later
};

class DropdownSoundTest : public DropdownUITest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(DropdownSoundTest, EachTypeSoundsAsItShould)
{
    const SoundCase& c = GetParam();
    DropdownUI* banner = show(c.type, 1, true);
    std::vector<std::string> expected;
    if (c.atOnce) {
        expected.push_back(c.atOnce);
    }
    EXPECT_EQ(audio->effectsPlayed(), expected);
    step(0.05);
    EXPECT_EQ(audio->effectsPlayed(), expected);
    // Brings the time to 0.15 s, past the tenth of a second at which the delayed sound is due. At
    // 0.05 s it must still be missing.
    step(0.1);
    if (c.afterATenth) {
        expected.push_back(c.afterATenth);
    }
    EXPECT_EQ(audio->effectsPlayed(), expected);
    EXPECT_EQ(banner->getSound(), c.afterATenth ? c.afterATenth : "");
    // Runs past the 3.5 and 4.5 s that the hold-time tests measure, so neither waiting nor leaving
    // may add a sound.
    step(5);
    EXPECT_EQ(audio->effectsPlayed(), expected);
}

// Types 3333 to 3335 sound while they are built, but 3336 waits like an ordinary banner, so the
// four cannot be handled as one range. Type 9001 is silent.
INSTANTIATE_TEST_SUITE_P(
    Types, DropdownSoundTest,
    ::testing::Values(SoundCase{3333, "nega tap_02.mp3", nullptr}, SoundCase{3334, "nega tap_02.mp3", nullptr},
                      SoundCase{3335, "nega tap_02.mp3", nullptr}, SoundCase{3336, nullptr, "extra_03.mp3"},
                      SoundCase{9001, nullptr, nullptr}, SoundCase{1, nullptr, "extra_03.mp3"},
                      SoundCase{4, nullptr, "extra_03.mp3"}, SoundCase{0, nullptr, "extra_03.mp3"}));

TEST_F(DropdownUITest, NotEnoughBannersShowGetMoreAtTheRightEdge)
{
    for (int type : {3333, 3335, 3336}) {
        SCOPED_TRACE(type);
        DropdownUI* banner = show(type, 1, true);
        ASSERT_NE(banner->getButtonMenu(), nullptr);
        EXPECT_EQ(banner->getButtonMenu()->getZOrder(), 99);
        // With the menu at the banner's origin, the item positions below are in the banner's own
        // coordinates.
        EXPECT_EQ(banner->getButtonMenu()->getPosition(), (engine::Point(0, 0)));
        ASSERT_EQ(banner->getButtonMenu()->getChildrenCount(), 1u);
        engine::Node* getMore = button(banner, 15);
        ASSERT_NE(getMore, nullptr);
        EXPECT_EQ(pictureOf(getMore), "GetMore.png");
        const engine::Size size = getMore->getContentSize();
        // A button 60 wide and 40 high, for example, would go 30 points in from the right edge and
        // 40 points above the top one.
        EXPECT_EQ(getMore->getPosition(), (engine::Point(right() - size.width / 2, top() + 80 - size.height)));
        step();
        press(getMore);
        EXPECT_EQ(banner->getParent(), nullptr);
    }
    EXPECT_EQ(answers.yes, 3);
}

TEST_F(DropdownUITest, QuestionButtonsSitSideBySideAtTheRightEdge)
{
    DropdownUI* banner = show(1, 0);
    engine::Menu* menu = banner->getButtonMenu();
    ASSERT_NE(menu, nullptr);
    const auto& items = menu->getChildren();
    ASSERT_EQ(items.size(), 2u);
    // No comes first in the menu and lies on the left, its right side touching the left side of
    // Yes.
    engine::Node* no = items[0];
    engine::Node* yes = items[1];
    EXPECT_EQ(no->getTag(), 16);
    EXPECT_EQ(yes->getTag(), 15);
    EXPECT_EQ(pictureOf(no), "No.png");
    EXPECT_EQ(pictureOf(yes), "Yes.png");
    const engine::Size noSize = no->getContentSize();
    // Here the menu itself is moved, by the size of No, and the buttons are placed relative to it.
    // With a No of 60 by 40 the menu would go to right() - 60 and top() + 40.
    EXPECT_EQ(menu->getPosition(), (engine::Point(right() - noSize.width, top() + 80 - noSize.height)));
    // No gap between them.
    EXPECT_FLOAT_EQ(no->getBoundingBox().getMaxX(), yes->getBoundingBox().getMinX());
    EXPECT_FLOAT_EQ(no->getPositionY(), yes->getPositionY());
}

TEST_F(DropdownUITest, NarratorBoxHasABlinkingNextButton)
{
    DropdownUI* banner = show(0, 4);
    EXPECT_EQ(banner->getBackground()->getPictureName(), "TutorialBox.png");
    ASSERT_NE(banner->getButtonMenu(), nullptr);
    ASSERT_EQ(banner->getButtonMenu()->getChildrenCount(), 1u);
    auto* next = dynamic_cast<engine::MenuItemSprite*>(banner->getButtonMenu()->getChildren()[0]);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getPosition(), (engine::Point(right() - 21, top() + 25)));
    auto* normal = dynamic_cast<engine::Sprite*>(next->getNormalImage());
    auto* pressed = dynamic_cast<engine::Sprite*>(next->getSelectedImage());
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->getPictureName(), "TutorialNextbtn_normal.png");
    EXPECT_EQ(pressed->getPictureName(), "TutorialNextbtn_pressed.png");
    // The tint is read at 0.25, 0.5 and 1.0 s and must be tinted, white, tinted. A plain
    // half-second repeat would be white again at 1.0 s, so this pins a cycle of another length.
    step(0.25);
    EXPECT_EQ(normal->getColor(), (engine::Color3B(145, 145, 200)));
    step(0.25);
    EXPECT_EQ(normal->getColor(), (engine::Color3B(255, 255, 255)));
    step(0.5);
    EXPECT_EQ(normal->getColor(), (engine::Color3B(145, 145, 200)));

    PixelatedLabel* label = banner->getLabel();
    EXPECT_EQ(label->getPosition(), (engine::Point(cx(), top() - 57)));
    EXPECT_EQ(label->getDimensions(), (engine::Size(260, 300)));
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Left);

    // The banner has slid by now. Moving it back to the origin changes where the button is on the
    // screen, and the press must still answer.
    banner->setPosition(0, 0);
    press(next);
    EXPECT_EQ(answers.yes, 1);
    EXPECT_EQ(banner->getParent(), nullptr);
}

struct LabelCase {
    int type;
    float above; // the label's height over the top edge
    engine::Color3B colour;
};

class DropdownLabelTest : public DropdownUITest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(DropdownLabelTest, TextSitsAboveTheTopInItsColour)
{
    const LabelCase& c = GetParam();
    // Kind 3 is used for all the types, so differences in height and colour come from the type.
    // Type 9001 shares the height of 65 with types 2 and 3 but not their colour.
    DropdownUI* banner = show(c.type, 3, false, "Eighteen clones");
    PixelatedLabel* label = banner->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Eighteen clones");
    EXPECT_EQ(label->getParent(), banner);
    EXPECT_EQ(label->getZOrder(), 1);
    EXPECT_EQ(label->getPosition(), (engine::Point(cx(), top() + c.above)));
    EXPECT_EQ(label->getColor(), c.colour);
    // The notice box (kind 3) is centred on its texts.
    EXPECT_EQ(banner->getBackground()->getPosition(), (engine::Point(cx(), top() + 63)));
    EXPECT_EQ(banner->getBackground()->getZOrder(), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, DropdownLabelTest,
                         ::testing::Values(LabelCase{2, 65, {0, 226, 255}}, LabelCase{3, 65, {0, 226, 255}},
                                           LabelCase{4, 70, {255, 255, 255}}, LabelCase{5, 70, {255, 255, 255}},
                                           LabelCase{9001, 65, {255, 255, 255}},
                                           LabelCase{1, 70, {255, 255, 255}},
                                           LabelCase{3333, 70, {255, 255, 255}}));

TEST_F(DropdownUITest, ArrivalBannerAddsTheFixedArrivalText)
{
    DropdownUI* banner = show(2, 3, false, "Bakery");
    PixelatedLabel* second = nullptr;
    // The extra label is recognised as the PixelatedLabel child that getLabel() does not return.
    for (engine::Node* child : banner->getChildren()) {
        auto* label = dynamic_cast<PixelatedLabel*>(child);
        if (label && label != banner->getLabel()) {
            second = label;
        }
    }
    ASSERT_NE(second, nullptr);
    // The lookup may give null, which is matched by an empty label, so the test holds with or
    // without an entry for the text.
    engine::String* expected = Utilities::getAlertText(1, -1);
    EXPECT_EQ(second->getString(), expected ? expected->getCString() : "");
    EXPECT_EQ(second->getPosition(), (engine::Point(cx(), top() - 70)));
    EXPECT_EQ(second->getDimensions(), (engine::Size(310, 305)));
    EXPECT_EQ(second->getHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_EQ(banner->getButtonMenu(), nullptr);
}

// Kinds 1 and 2 share a picture and are told apart here by the dim layer alone.
struct KindCase {
    int kind;
    const char* picture;
    bool dims;
};

class DropdownKindTest : public DropdownUITest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DropdownKindTest, KindChoosesArtAndDimLayer)
{
    const KindCase& c = GetParam();
    DropdownUI* banner = show(1, c.kind);
    ASSERT_NE(banner->getBackground(), nullptr);
    EXPECT_EQ(banner->getBackground()->getPictureName(), c.picture);
    engine::LayerColor* dim = banner->getDimLayer();
    if (!c.dims) {
        EXPECT_EQ(dim, nullptr);
        return;
    }
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getParent(), banner);
    EXPECT_EQ(dim->getZOrder(), -1);
    EXPECT_EQ(dim->getOpacity(), 125);
    // The layer is a child of the banner and moves down with it. Its height reaches 60 points past
    // the top edge, measured before the slide.
    EXPECT_EQ(dim->getContentSize(), (engine::Size(director().getWinSize().width, top() + 60)));
    EXPECT_EQ(dim->getPosition(), (engine::Point(0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DropdownKindTest,
                         ::testing::Values(KindCase{0, "ConfirmationBar.png", true},
                                           KindCase{1, "NotificationBar.png", false},
                                           KindCase{2, "NotificationBar.png", true},
                                           KindCase{3, "Building-Notification-Box.png", false},
                                           KindCase{4, "TutorialBox.png", false}));

// A banner that comes down over an open popup dims the page under it (so
// its title, under the banner's bar, is plainly set aside); over the bare
// screen, or a hidden popup, a plain notice does not. The narrator's box is
// left to the page that shows it.
TEST_F(DropdownUITest, BannersOverAnOpenPopupDimThePageUnderThem)
{
    struct Case {
        const char* what;
        int type;
        int kind;
        bool popup;      // a popup on the same screen
        bool popupShown; // and shown
        bool intoPopup;  // the banner added to the popup itself
        bool dims;
    };
    const Case cases[] = {
        {"notice over the bare screen", DropdownUI::kNoticeType, 1, false, false, false, false},
        {"notice over a shown popup", DropdownUI::kNoticeType, 1, true, true, false, true},
        {"not enough coins over a shown popup", DropdownUI::kNotEnoughCoinsType, 1, true, true, false, true},
        {"new job box over a shown popup", DropdownUI::kJobFoundType, 3, true, true, false, true},
        {"notice over a hidden popup", DropdownUI::kNoticeType, 1, true, false, false, false},
        {"notice added to a popup", DropdownUI::kNoticeType, 1, true, true, true, true},
        {"narration over a popup", DropdownUI::kTutorialType, 4, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopupUIBase* popup = nullptr;
        if (c.popup) {
            popup = PopupUIBase::createInitialised<PopupUIBase>(0, false, nullptr);
            ASSERT_NE(popup, nullptr);
            popup->setVisible(c.popupShown);
            scene->addChild(popup, 6);
        }
        DropdownUI* banner = DropdownUI::createDropdownWithText("Text", c.type, c.kind, false, nullptr);
        ASSERT_NE(banner, nullptr);
        (c.intoPopup ? static_cast<engine::Node*>(popup) : scene)->addChild(banner, 31);
        // Checked straight after addChild, since the result depends on where the banner was added:
        // the same notice of kind 1 has no dim layer over the bare screen and gets one over a
        // shown popup.
        EXPECT_EQ(banner->getDimLayer() != nullptr, c.dims);
        if (c.dims) {
            EXPECT_EQ(banner->getDimLayer()->getOpacity(), 125);
            EXPECT_EQ(banner->getDimLayer()->getZOrder(), -1) << "under the banner's own art";
        }
        // Both are removed before the next case. A shown popup left behind would make the later
        // hidden-popup case dim as well.
        banner->removeFromParentAndCleanup(true);
        if (popup) {
            popup->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(DropdownUITest, SlidesDownAndBackUp)
{
    // Three banners share one clock. The two that dismiss themselves must keep the same times
    // although they rest at different heights, -120 and -105.
    DropdownUI* narrator = show(0, 4, true);
    DropdownUI* notice = show(5, 1, true);
    DropdownUI* question = show(1, 1, false);
    step(0.5);
    EXPECT_NEAR(narrator->getPositionY(), -120, 0.01);
    EXPECT_NEAR(notice->getPositionY(), -105, 0.01);
    EXPECT_NEAR(question->getPositionY(), -105, 0.01);
    // Now 3.0 s after showing, so the hold includes the slide down. The way up lasts until 3.5 s,
    // which is why the notice is still there at 3.45 s and gone at 3.55 s.
    step(2.5);
    EXPECT_NEAR(notice->getPositionY(), -105, 0.01);
    step(0.25);
    // Half way up: 60 of its 120 points.
    EXPECT_NEAR(notice->getPositionY(), -45, 0.5);
    EXPECT_NEAR(narrator->getPositionY(), -60, 0.5);
    step(0.2);
    EXPECT_EQ(notice->getParent(), scene);
    step(0.1);
    EXPECT_EQ(notice->getParent(), nullptr);
    EXPECT_EQ(narrator->getParent(), nullptr);
    // The end positions can be read after removal because show() retained the banners. Both rose
    // 120 points, from -105 to 15 and from -120 to 0.
    EXPECT_NEAR(notice->getPositionY(), 15, 0.01);
    EXPECT_NEAR(narrator->getPositionY(), 0, 0.01);
    // A question waits for its answer.
    step(30);
    EXPECT_EQ(question->getParent(), scene);
    EXPECT_NEAR(question->getPositionY(), -105, 0.01);
}

// How long a banner of the type stays on screen, to a frame.
class HoldTimeTest : public DropdownUITest {
protected:
    // Counts steps until the banner leaves its parent, taking a plain step() as one sixtieth of a
    // second. The limit of 1800 frames stops the wait at 30 s, so a banner that stays fails the
    // comparison instead of hanging the test.
    double secondsShown(int type)
    {
        DropdownUI* banner = show(type, 1, true);
        int frames = 0;
        while (banner->getParent() && frames < 60 * 30) {
            step();
            ++frames;
        }
        return frames / 60.0;
    }
};

TEST_F(HoldTimeTest, LongNoticesStayFourSecondsEveryTimeAndOthersThree)
{
    // Held, then 0.5 s of sliding up.
    EXPECT_NEAR(secondsShown(4), 4.5, 0.02);
    // Repeated because the hold must not depend on earlier banners of the same type. The tolerance
    // of 0.02 s is just over one frame, as 1/60 is about 0.0167.
    EXPECT_NEAR(secondsShown(4), 4.5, 0.02);
    EXPECT_NEAR(secondsShown(4), 4.5, 0.02);
    EXPECT_NEAR(secondsShown(5), 3.5, 0.02);
    EXPECT_NEAR(secondsShown(3), 3.5, 0.02);
    EXPECT_NEAR(secondsShown(3333), 3.5, 0.02);
    EXPECT_NEAR(secondsShown(9001), 3.5, 0.02);
}

TEST_F(DropdownUITest, StringObjectTextReadsTheSame)
{
    DropdownUI* banner = DropdownUI::createDropdownWithText(engine::String::create("Hello"), 5, 1, false, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getLabel()->getString(), "Hello");
    EXPECT_EQ(banner->getType(), 5);
    // A null string object still gives a banner, with an empty label. The cast selects the
    // overload that takes a string object.
    DropdownUI* empty = DropdownUI::createDropdownWithText(static_cast<engine::String*>(nullptr), 5, 1, false, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getLabel()->getString(), "");
}

} // namespace
