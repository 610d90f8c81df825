/*
 * Checks the popup base class from outside: what it builds for each type number, how its buttons
 * and the back key behave, what each way of closing does, and the tutorial hand and land header it
 * can add. The tests open popups through one fixture, which retains them until teardown, so
 * counters and parents can still be read after a popup has closed. A recording delegate shows when
 * the closing is reported. Tables drive the cases that differ only in numbers. The tutorial flag,
 * popup flag and current page live in the SharedData singleton, so they are shared by every popup
 * open at the time.
 */
#include "shell/PopupTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/actions/ActionInterval.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupUIBase.h"
#include "ui/PopupUIBaseDelegate.h"
#include "state/Utilities.h"

#include <functional>

#include <vector>

namespace {

// A popup whose back button steps back a page, as multi-page popups do.
class PagedPopup : public PopupUIBase {
public:
    // Yields null when initPopup returns false, so a caller must not use the result unchecked
    // unless the set-up is known to succeed.
    static PagedPopup* create(int type, bool showBack, PopupUIBaseDelegate* delegate)
    {
        return createInitialised<PagedPopup>(type, showBack, delegate);
    }
    void backToPrevScreen() override
    {
        // Counted before the base runs, so a test can tell a step back from a close, which leaves
        // this number alone.
        ++stepsBack;
        PopupUIBase::backToPrevScreen();
    }
    void beforeClose() override { ++beforeCloseCalls; }
    int stepsBack = 0;
    int beforeCloseCalls = 0;
};

// A popup whose own set-up refuses after the frame was built.
class RefusingPopup : public PopupUIBase {
public:
    // The base set-up runs in full and its result is dropped; returning false after it means there
    // is already a frame to dispose of.
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override
    {
        PopupUIBase::initPopup(type, showBack, delegate);
        return false;
    }
};

// Counts the closing reports and, when asked, looks at the popup at the very moment of the report
// or opens another popup from inside it. Both extras are off until their members are set.
struct ClosingRecorder : PopupUIBaseDelegate {
    void didClosePopupUI() override
    {
        ++calls;
        // The pointer doubles as the switch: null takes no sample. With a target but no watched
        // node the sample is false, the same as for a node without a parent.
        if (popupInSceneWhenCalled) {
            *popupInSceneWhenCalled = watched && watched->getParent() != nullptr;
        }
        // An empty std::function tests false, and calling it would throw, so this check is what
        // makes the follow-up optional.
        if (openNext) {
            openNext();
        }
    }
    int calls = 0;
    // Not retained here, so the node has to outlive the report; popups from open() do, since the
    // fixture holds a reference.
    const engine::Node* watched = nullptr;
    bool* popupInSceneWhenCalled = nullptr;
    std::function<void()> openNext;
};

class PopupUIBaseTest : public popuptest::PopupTest {
protected:
    void TearDown() override
    {
        // Balances the one retain made per entry. Whatever is put into this list must have been
        // retained exactly once, or this release is one too many.
        for (PagedPopup* popup : opened) {
            popup->release();
        }
        PopupTest::TearDown();
    }
    // Kept alive to the test's end, so a closed popup can still be asked.
    PagedPopup* open(int type, bool showBack = true, PopupUIBaseDelegate* delegate = nullptr)
    {
        // The result is used without a null check, so this helper suits only set-ups that succeed.
        PagedPopup* popup = PagedPopup::create(type, showBack, delegate);
        popup->retain();
        opened.push_back(popup);
        scene->addChild(popup, 6);
        // Runs a frame before handing the popup back, so tests look at one that is already in the
        // running scene.
        step();
        return popup;
    }
    std::vector<PagedPopup*> opened;
    // Null covers a missing menu, a menu with no item or several, and a child that is not a menu
    // item. Checking the result against null therefore also checks that there is exactly one item.
    static engine::MenuItem* onlyItem(engine::Menu* menu)
    {
        return menu && menu->getChildrenCount() == 1 ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[0])
                                                     : nullptr;
    }
    // Any other kind of item, or a null one, gives an empty name, so a comparison with a real
    // picture name fails instead of crashing.
    static std::string pictureOf(engine::MenuItem* item)
    {
        auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
        auto* normal = sprite ? dynamic_cast<engine::Sprite*>(sprite->getNormalImage()) : nullptr;
        return normal ? normal->getPictureName() : "";
    }
};

TEST_F(PopupUIBaseTest, FrameDimsTheCityAndPutsBothButtonsAboveTheCentre)
{
    // Cleared first, so that finding the flag set at the end shows that opening the popup set it.
    SharedData::getInstance()->setIsPopup(false);
    PagedPopup* popup = open(1);
    const engine::Point centre = popup->getCenter();
    EXPECT_EQ(centre, (engine::Point(160, 240)));

    engine::LayerColor* dim = popup->getDimLayer();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getParent(), popup);
    EXPECT_EQ(dim->getZOrder(), -1);
    EXPECT_EQ(dim->getContentSize(), (engine::Size(320, 680)));
    EXPECT_EQ(dim->getPosition(), (engine::Point(0, 0)));
    EXPECT_EQ(dim->getOpacity(), 125);
    EXPECT_EQ(dim->getColor(), (engine::Color3B(0, 0, 0)));

    engine::MenuItem* close = onlyItem(popup->getCloseBtn());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(popup->getCloseBtn()->getParent(), popup);
    EXPECT_EQ(popup->getCloseBtn()->getZOrder(), 99);
    // With the centre at (160, 240) the close button sits at (265, 410) and the back button,
    // mirrored to the left, at (55, 410).
    EXPECT_EQ(onScreen(close), centre + engine::Point(105, 170));
    EXPECT_EQ(pictureOf(close), "CloseButton.png");

    engine::MenuItem* back = onlyItem(popup->getBackBtn());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(popup->getBackBtn()->getZOrder(), 99);
    EXPECT_EQ(back->getTag(), 1);
    EXPECT_EQ(onScreen(back), centre + engine::Point(-105, 170));
    EXPECT_EQ(pictureOf(back), "BackButton.png");
    EXPECT_TRUE(popup->getBackBtn()->isVisible());

    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_TRUE(SharedData::getInstance()->getIsPopup());
}

// One row of the panel table. When the picture is null the tint is not looked at, which is why
// such rows leave it empty.
struct PanelCase {
    int type;
    const char* picture; // null: no panel
    engine::Color3B tint;
};

class PopupPanelTest : public PopupUIBaseTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PopupPanelTest, TypeChoosesPanelAndTint)
{
    const PanelCase& c = GetParam();
    PagedPopup* popup = open(c.type);
    // Every type keeps the dim layer and the buttons.
    EXPECT_NE(popup->getDimLayer(), nullptr);
    EXPECT_NE(popup->getCloseBtn(), nullptr);
    engine::Sprite* panel = popup->getPanel();
    if (!c.picture) {
        EXPECT_EQ(panel, nullptr);
        // Nothing but the dim layer below the buttons.
        for (engine::Node* child : popup->getChildren()) {
            // A child that is neither the dim layer nor at the buttons' z of 99 would be a panel
            // that getPanel does not report.
            EXPECT_TRUE(child == popup->getDimLayer() || child->getZOrder() == 99);
        }
        return;
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPictureName(), c.picture);
    EXPECT_EQ(panel->getColor(), c.tint);
    EXPECT_EQ(panel->getPosition(), popup->getCenter());
    EXPECT_EQ(panel->getZOrder(), -1);
    // Above the dim layer: same z, added later.
    const auto& children = popup->getChildren();
    // With equal z the order among the children decides what is drawn on top. A panel placed
    // before the dim layer would be darkened by it.
    EXPECT_LT(std::find(children.begin(), children.end(), popup->getDimLayer()),
              std::find(children.begin(), children.end(), panel));
}

// White multiplies each channel by one, so the picture keeps its own colours.
const engine::Color3B kUntinted(255, 255, 255);

// Type 15 is tested separately because its tint is random. The row for -1 shows that a number
// outside the types still gives the frame, without a panel.
INSTANTIATE_TEST_SUITE_P(
    EveryType, PopupPanelTest,
    ::testing::Values(PanelCase{0, "TerrainBG.png", {159, 208, 9}}, PanelCase{1, "AddStructure_Bg.png", kUntinted},
                      PanelCase{4, "AddStructure_Bg.png", kUntinted}, PanelCase{5, nullptr, {}},
                      PanelCase{6, nullptr, {}}, PanelCase{7, "PlainBg.png", {124, 124, 124}},
                      PanelCase{8, "CharacterSplicebg.png", kUntinted}, PanelCase{9, nullptr, {}},
                      PanelCase{10, "CharacterSplicingBG2.png", {0, 200, 229}},
                      PanelCase{11, "CharacterSplicingBG2.png", {115, 115, 115}},
                      PanelCase{12, "TerrainBG.png", {100, 100, 200}}, PanelCase{13, "PlainBg.png", {51, 122, 188}},
                      PanelCase{14, "PlainBg.png", {51, 122, 188}}, PanelCase{16, "PlainBg.png", {200, 100, 100}},
                      PanelCase{17, nullptr, {}}, PanelCase{-1, nullptr, {}}));

// A single repeat between two openings can happen by chance, so the test fails only when all four
// colours agree. Each colour is read before its popup closes.
TEST_F(PopupUIBaseTest, TypeFifteenDrawsAFreshColourAtEveryOpening)
{
    std::vector<engine::Color3B> colours;
    for (int i = 0; i < 4; ++i) {
        PagedPopup* popup = open(15);
        ASSERT_NE(popup->getPanel(), nullptr);
        EXPECT_EQ(popup->getPanel()->getPictureName(), "PlainBg.png");
        colours.push_back(popup->getPanel()->getColor());
        popup->closeSelfNoAudio();
        step();
    }
    // Four equal draws of three random bytes would be a broken source.
    EXPECT_FALSE(colours[0] == colours[1] && colours[1] == colours[2] && colours[2] == colours[3]);
    // Seeded alike, the same colours come again.
    engine::Random::instance().seed(7);
    PagedPopup* first = open(15);
    // Opening the first popup used up draws, so the generator has to be put back to the same seed
    // for the second to get the same colour.
    engine::Random::instance().seed(7);
    PagedPopup* second = open(15);
    EXPECT_EQ(first->getPanel()->getColor(), second->getPanel()->getColor());
}

// Goes through three stages: a plain type without buttons, type 9 with them, and the plain type
// again once the tutorial flag is off and its buttons can be built.
TEST_F(PopupUIBaseTest, DuringTheTutorialOnlyTypeNineHasButtons)
{
    SharedData::getInstance()->setTutorialBOOL(true);
    PagedPopup* plain = open(3);
    EXPECT_EQ(plain->getCloseBtn(), nullptr);
    EXPECT_EQ(plain->getBackBtn(), nullptr);
    // Nothing to press: the back key leaves it open.
    backKey();
    step();
    EXPECT_EQ(plain->getParent(), scene);
    // recreateBtn waits for the tutorial's end.
    plain->recreateBtn(true);
    EXPECT_EQ(plain->getCloseBtn(), nullptr);

    // Without a back button wanted, type 9 still builds the back menu and hides it, whereas
    // recreateBtn(false) below leaves the getter null. Code that asks about the back button has to
    // handle both.
    PagedPopup* nine = open(9, false);
    ASSERT_NE(nine->getCloseBtn(), nullptr);
    ASSERT_NE(nine->getBackBtn(), nullptr);
    EXPECT_FALSE(nine->getBackBtn()->isVisible());

    // The flag must go off before the call, since recreateBtn builds nothing while it is on.
    SharedData::getInstance()->setTutorialBOOL(false);
    plain->recreateBtn(false);
    ASSERT_NE(plain->getCloseBtn(), nullptr);
    EXPECT_EQ(plain->getBackBtn(), nullptr);
    EXPECT_EQ(onScreen(onlyItem(plain->getCloseBtn())), plain->getCenter() + engine::Point(105, 170));
    // The pointer stays valid after the next call because the old menu remains a child of the
    // popup, although the getter then returns the new one.
    engine::Menu* firstClose = plain->getCloseBtn();
    plain->recreateBtn(true);
    ASSERT_NE(plain->getBackBtn(), nullptr);
    EXPECT_EQ(onlyItem(plain->getBackBtn())->getTag(), 1);
    // The earlier menus stay where they were.
    EXPECT_NE(plain->getCloseBtn(), firstClose);
    EXPECT_EQ(firstClose->getParent(), plain);
}

// The key looks at the back button's visibility, not at how the popup was created: the same popup
// first steps back and then, with the button hidden, closes.
TEST_F(PopupUIBaseTest, BackKeyStepsBackWhileTheBackButtonShowsAndClosesOtherwise)
{
    ClosingRecorder delegate;
    PagedPopup* paged = open(7, true, &delegate);
    EXPECT_TRUE(backKey());
    step();
    EXPECT_EQ(paged->stepsBack, 1);
    EXPECT_EQ(paged->getParent(), scene);
    EXPECT_EQ(delegate.calls, 0);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), 1);

    paged->hideBackBtn();
    backKey();
    step();
    EXPECT_EQ(paged->stepsBack, 1);
    EXPECT_EQ(paged->getParent(), nullptr);
    EXPECT_EQ(delegate.calls, 1);

    // The delegate is reused, so its count goes on from 1 to 2.
    PagedPopup* single = open(7, false, &delegate);
    backKey();
    step();
    EXPECT_EQ(single->stepsBack, 0);
    EXPECT_EQ(single->getParent(), nullptr);
    EXPECT_EQ(delegate.calls, 2);
}

TEST_F(PopupUIBaseTest, ButtonsAnswerTaps)
{
    ClosingRecorder delegate;
    PagedPopup* popup = open(1, true, &delegate);
    press(onlyItem(popup->getBackBtn()));
    EXPECT_EQ(popup->stepsBack, 1);
    EXPECT_EQ(popup->getParent(), scene);
    press(onlyItem(popup->getCloseBtn()));
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(delegate.calls, 1);
}

// Freezing has to stop both ways in, the back key and the menus, and unfreezing has to bring both
// back. The last lines use each once more to prove it.
TEST_F(PopupUIBaseTest, FrozenPopupIgnoresTheBackKeyAndItsMenus)
{
    ClosingRecorder delegate;
    PagedPopup* popup = open(1, true, &delegate);
    // A menu deep inside the content freezes too.
    engine::Node* content = engine::Node::create();
    engine::Menu* inner = engine::Menu::create();
    content->addChild(inner);
    // The inner menu is a grandchild of the popup, so switching off direct children alone would
    // miss it.
    popup->addChild(content);

    popup->setUIEnabled(false);
    EXPECT_FALSE(popup->isTouchEnabled());
    EXPECT_FALSE(popup->getCloseBtn()->isEnabled());
    EXPECT_FALSE(popup->getBackBtn()->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    backKey();
    step();
    press(onlyItem(popup->getCloseBtn()));
    press(onlyItem(popup->getBackBtn()));
    EXPECT_EQ(popup->stepsBack, 0);
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(delegate.calls, 0);

    popup->setUIEnabled(true);
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_TRUE(popup->isTouchEnabled());
    backKey();
    step();
    EXPECT_EQ(popup->stepsBack, 1);
    press(onlyItem(popup->getCloseBtn()));
    EXPECT_EQ(popup->getParent(), nullptr);
}

// One row for each way of closing, with the steps that set it apart. What all four share, such as
// the single beforeClose call and the delegate report, is checked without a flag.
struct CloseCase {
    const char* name;
    // A pointer to member lets one test body call whichever variant the row names.
    void (PopupUIBase::*close)();
    bool stopsActions;
    bool sound;
    bool resetsUIPage;
    bool clearsPopupFlag;
};

class PopupCloseTest : public PopupUIBaseTest, public ::testing::WithParamInterface<CloseCase> {};

// Every value a close may change is first given a state that shows the change: building sound flag
// true, page 5, an action running, and the popup flag set by opening.
TEST_P(PopupCloseTest, EachVariantTakesItsSteps)
{
    const CloseCase& c = GetParam();
    ClosingRecorder delegate;
    // Starts as true, so false afterwards proves two things: the delegate was called, and the
    // popup had already left the scene by then.
    bool inSceneAtReport = true;
    delegate.popupInSceneWhenCalled = &inSceneAtReport;
    Utilities::setBuildingSFXOnce(true);
    PagedPopup* popup = open(1, true, &delegate);
    // Can only be set now, because the delegate is handed over when the popup is created.
    delegate.watched = popup;
    SharedData::getInstance()->setCurrentUIPage(5);
    // Ten seconds is far longer than the test runs, so a count of zero later means the action was
    // stopped and not that it ran out.
    popup->runAction(engine::DelayTime::create(10));
    const long tapsBefore = timesPlayed("tap_03.mp3");

    (popup->*c.close)();

    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(popup->isTouchEnabled());
    EXPECT_FALSE(Utilities::getBuildingSFXOnce());
    EXPECT_EQ(popup->beforeCloseCalls, 1);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_FALSE(inSceneAtReport);
    EXPECT_EQ(timesPlayed("tap_03.mp3") - tapsBefore, c.sound ? 1 : 0);
    // The page was set to 5, so a variant that resets it shows 0 and one that does not still shows
    // 5.
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), c.resetsUIPage ? 0 : 5);
    EXPECT_EQ(SharedData::getInstance()->getIsPopup(), !c.clearsPopupFlag);
    // Removal with cleanup stops the actions either way; the variants that
    // stop them first do so before anything else can see them.
    EXPECT_EQ(popup->numberOfRunningActions(), 0u);
}

// Only closeSelf clears the popup flag; the silent closeSelfNoAudio resets the page but leaves the
// flag set. The names become part of the test names, so they must be unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FourVariants, PopupCloseTest,
    ::testing::Values(CloseCase{"closeSelf", &PopupUIBase::closeSelf, true, true, true, true},
                      CloseCase{"closeSelfNoAudio", &PopupUIBase::closeSelfNoAudio, true, false, true, false},
                      CloseCase{"closeSelfWithoutResetUIPage", &PopupUIBase::closeSelfWithoutResetUIPage, false,
                                true, false, false},
                      CloseCase{"closeSelfWithoutResetUIPageNoAudio",
                                &PopupUIBase::closeSelfWithoutResetUIPageNoAudio, false, false, false, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The delegate changes the shared page and popup flag in the middle of the first popup's close.
// This variant leaves both alone, so page 8 and the set flag must survive it.
TEST_F(PopupUIBaseTest, DelegateMayOpenTheNextPopupWhileTheFirstCloses)
{
    ClosingRecorder delegate;
    PagedPopup* next = nullptr;
    delegate.openNext = [&] {
        // The follow-up's opener sets its page before it opens.
        SharedData::getInstance()->setCurrentUIPage(8);
        next = PagedPopup::create(1, true, nullptr);
        next->retain();
        // Listed so that teardown releases the retain above. open() would do the same but also run
        // a frame, here in the middle of the first popup's closing.
        opened.push_back(next);
        scene->addChild(next, 6);
    };
    PagedPopup* first = open(1, true, &delegate);
    first->closeSelfWithoutResetUIPage();
    step();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getParent(), scene);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 8);
    EXPECT_TRUE(SharedData::getInstance()->getIsPopup());
    // The follow-up has the back key now.
    backKey();
    step();
    EXPECT_EQ(next->stepsBack, 1);
    EXPECT_EQ(first->stepsBack, 0);
}

// With two popups open, the key reaches only the one opened last, and the lower one gets its turn
// once the upper has closed. Neither press reaches both.
TEST_F(PopupUIBaseTest, ClosedPopupHandsTheBackKeyToTheOneBelow)
{
    PagedPopup* lower = open(1, true);
    PagedPopup* upper = open(1, true);
    backKey();
    step();
    EXPECT_EQ(upper->stepsBack, 1);
    EXPECT_EQ(lower->stepsBack, 0);
    upper->closeSelf();
    step();
    backKey();
    step();
    EXPECT_EQ(lower->stepsBack, 1);
}

struct HandCase {
    int type;
    int step;
    bool added;
    engine::Point offset; // from the centre; (-1000, -1000): the popup's origin
};

class TutorialHandTest : public PopupUIBaseTest, public ::testing::WithParamInterface<HandCase> {};

// The hand is found by its tag, 20001. For type 3, step 1 the offset (0, -70) puts it at (160,
// 170); it should then be at y 160 after 0.3 s and at 170 again after 0.6 s.
TEST_P(TutorialHandTest, HandPointsWhereTheStepSays)
{
    const HandCase& c = GetParam();
    PagedPopup* popup = open(1);
    popup->AddHandForTutorialNum(c.type, c.step);
    engine::Node* hand = popup->getChildByTag(20001);
    if (!c.added) {
        EXPECT_EQ(hand, nullptr);
        return;
    }
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getZOrder(), 99);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(hand)->getPictureName(), "Cursor.png");
    const engine::Point rest =
        c.offset == engine::Point(-1000, -1000) ? engine::Point(0, 0) : popup->getCenter() + c.offset;
    EXPECT_EQ(hand->getPosition(), rest);
    // It bobs 10 points down and back up every 0.6 s, for ever.
    step(0.3);
    EXPECT_NEAR(hand->getPositionY(), rest.y - 10, 0.01);
    step(0.3);
    EXPECT_NEAR(hand->getPositionY(), rest.y, 0.01);
    // Six seconds is ten whole cycles, so the hand is back at rest. The action still running after
    // that shows that it repeats.
    step(6.0);
    EXPECT_NEAR(hand->getPositionY(), rest.y, 0.01);
    EXPECT_EQ(hand->numberOfRunningActions(), 1u);
}

// A marker and not a real offset: it makes the test expect (0, 0) itself, without adding the
// centre.
const engine::Point kOrigin(-1000, -1000);

// Rows with the origin are steps where a hand is added but not moved to a place of its own, as for
// type 5. Type 13, step 2 differs: there no hand is added at all.
INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialHandTest,
    ::testing::Values(HandCase{3, 1, true, {0, -70}}, HandCase{3, 2, true, {0, 90}}, HandCase{3, 3, true, {0, -180}},
                      HandCase{3, 4, true, kOrigin}, HandCase{11, 1, true, {-60, 0}},
                      HandCase{11, 2, true, kOrigin}, HandCase{12, 1, true, {-60, -30}},
                      HandCase{12, 2, true, {60, -30}}, HandCase{12, 3, true, {60, -30}},
                      HandCase{12, 4, true, {0, 80}}, HandCase{13, 1, true, {110, 150}},
                      HandCase{13, 2, false, {}}, HandCase{5, 1, true, kOrigin}));

TEST_F(PopupUIBaseTest, LandHeaderShowsUseAgainstTheLimitInTheLimitsColour)
{
    PagedPopup* popup = open(0);
    // The popup already has its frame, so the header's three labels are counted as a difference.
    const std::size_t before = popup->getChildrenCount();
    popup->addTerrainCountHeader();
    ASSERT_EQ(popup->getChildrenCount(), before + 3);

    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    // The expected texts come from the same object the popup can read, so the test does not depend
    // on particular numbers. A use of 12 and a limit of 20 would give "12/" and "20".
    const int used = land->getFutureUsedTerrainResourced();
    const int maximum = land->getMaxNumberOfTerrainAllowed();
    std::vector<PixelatedLabel*> labels;
    for (engine::Node* child : popup->getChildren()) {
        if (auto* label = dynamic_cast<PixelatedLabel*>(child)) {
            labels.push_back(label);
        }
    }
    ASSERT_EQ(labels.size(), 3u);
    const engine::Point c = popup->getCenter();
    PixelatedLabel* header = nullptr;
    PixelatedLabel* usedLabel = nullptr;
    PixelatedLabel* maxLabel = nullptr;
    // The labels carry no tags, so they are told apart by place: z 3 is the header, and of the
    // others the one left of the centre is the use. Two on the same side would leave a pointer
    // null and fail the check below.
    for (PixelatedLabel* label : labels) {
        if (label->getZOrder() == 3) {
            header = label;
        } else if (label->getPositionX() < c.x) {
            usedLabel = label;
        } else {
            maxLabel = label;
        }
    }
    ASSERT_TRUE(header && usedLabel && maxLabel);
    EXPECT_EQ(header->getPosition(), c + engine::Point(0, 187));
    EXPECT_EQ(usedLabel->getString(), std::to_string(used) + "/");
    EXPECT_EQ(usedLabel->getPosition(), (engine::Point(c.x - 26, c.y + 187 - 13)));
    EXPECT_EQ(usedLabel->getHorizontalAlignment(), engine::TextHAlignment::Right);
    EXPECT_EQ(usedLabel->getZOrder(), 0);
    EXPECT_EQ(maxLabel->getString(), std::to_string(maximum));
    EXPECT_EQ(maxLabel->getPosition(), (engine::Point(c.x + 24, c.y + 187 - 13)));
    EXPECT_EQ(maxLabel->getHorizontalAlignment(), engine::TextHAlignment::Left);
    EXPECT_EQ(maxLabel->getColor(), ExpandTerrainPlist::getColorForTerrainMaxLabel(used, maximum));
}

TEST_F(PopupUIBaseTest, RefusedSetUpGivesNothingToShow)
{
    // Called directly, because open() would use the null result at once.
    EXPECT_EQ(PopupUIBase::createInitialised<RefusingPopup>(1, true, nullptr), nullptr);
    // The frame it had built went with it.
    step();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(PopupUIBaseTest, SettersRetainAndReleaseWhatTheyHold)
{
    PagedPopup* popup = open(1);
    engine::Node* spare = engine::Node::create();
    // The test's own reference keeps the node alive, so its count can still be read after the
    // popup has let go.
    spare->retain();
    const auto start = spare->getReferenceCount();
    popup->setOtherUI(spare);
    EXPECT_EQ(spare->getReferenceCount(), start + 1);
    // Setting the node it already holds must leave the count unchanged: an extra retain would leak
    // it, and an extra release would free it too early.
    popup->setOtherUI(spare);
    EXPECT_EQ(spare->getReferenceCount(), start + 1);
    popup->setOtherUI(nullptr);
    EXPECT_EQ(spare->getReferenceCount(), start);
    spare->release();
}

} // namespace
