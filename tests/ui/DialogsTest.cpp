/*
 * Drives dialog boxes, action sheets and progress HUDs on a running scene. A dialog's show() sends
 * "showDialogBox" to the scripted host; the test plays the user's answer by firing
 * "onPromptDismiss", steps a frame and reads what the delegate recorded. Action sheets are checked
 * through their menu's children, and report taps by index to a delegate. HUDs are looked up as
 * children of a node and followed through time with step(). The recorders are plain locals that
 * the widgets only point to, so they must outlive any answer or tap sent to them.
 */
#include "shell/ShellTestSupport.h"

#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/services/UserDefault.h"
#include "ui/ActionSheet.h"
#include "ui/ActionSheetDelegate.h"
#include "ui/DialogBox.h"
#include "platform/MessageBridge.h"
#include "ui/ProgressHUD.h"
#include "ui/PromptDelegate.h"
#include "state/Constants.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Folds both halves of an answer into one string, so a positive answer with the input 12 becomes
// "yes:12" and a negative one without input becomes "no:".
class PromptRecorder : public PromptDelegate {
public:
    explicit PromptRecorder(std::string name = "") : name(std::move(name)) {}
    void onPromptDismiss(bool positive, const std::string& input) override
    {
        answers.push_back((positive ? "yes:" : "no:") + input);
    }
    std::string name;
    std::vector<std::string> answers;
};

using DialogsTest = shelltest::ShellTest;

// The parameters of the last "showDialogBox".
std::string lastShown(const platform::ScriptedHost& host)
{
    auto shown = host.messagesNamed("showDialogBox");
    // An empty result means that no dialog was sent yet, which keeps back() away from an empty
    // list.
    return shown.empty() ? "" : shown.back().paramsJson;
}

// Compares the whole JSON text, so the order of the keys counts as well as their values. The
// number given before the delegate selects the keyboard form: 2 travels as the string "2" under
// "dialog_keyboard", and the "plain_dialog" marker is then absent.
TEST_F(DialogsTest, ShowSendsTheTextsAndThePlainOrKeyboardMarker)
{
    PromptRecorder recorder;
    DialogBox* plain = DialogBox::create("EXIT", "Leave the city?", "YES", "NO", &recorder);
    DialogBox* typed = DialogBox::create("TRADE", "How many?", "OK", "CANCEL", 2, &recorder);
    scene->addChild(plain);
    scene->addChild(typed);
    plain->show();
    EXPECT_EQ(lastShown(host), R"({"dialog_title":"EXIT","dialog_message":"Leave the city?",)"
                               R"("dialog_positive_button":"YES","dialog_negative_button":"NO","plain_dialog":"plain_dialog"})");
    typed->show();
    EXPECT_EQ(lastShown(host), R"({"dialog_title":"TRADE","dialog_message":"How many?",)"
                               R"("dialog_positive_button":"OK","dialog_negative_button":"CANCEL","dialog_keyboard":"2"})");
}

// The strings "1", "yes" and "true" and the bare number 1 count as positive. The strings "false"
// and "0", an empty string and a missing key count as negative. Missing input arrives as empty
// text, and even empty parameters still produce a negative answer instead of none.
TEST_F(DialogsTest, AnswerIsReadAsABooleanAndAText)
{
    struct Case {
        const char* params;
        const char* answer;
    };
    const Case cases[] = {
        {R"({"positiveTapped":"1","inputString":"12"})", "yes:12"},
        {R"({"positiveTapped":"yes"})", "yes:"},
        {R"({"positiveTapped":"true","inputString":"ü"})", "yes:ü"},
        {R"({"positiveTapped":"false","inputString":"x"})", "no:x"},
        {R"({"positiveTapped":"0"})", "no:"},
        {R"({"positiveTapped":""})", "no:"},
        {R"({"inputString":"only"})", "no:only"},
        {R"({"positiveTapped":1})", "yes:"},
        {"", "no:"},
    };
    PromptRecorder recorder;
    DialogBox* box = DialogBox::create("T", "M", "OK", "NO", &recorder);
    scene->addChild(box);
    // One box serves all the cases, so this also shows that a dialog can be shown again after it
    // was answered.
    for (const Case& c : cases) {
        box->show();
        host.fire("onPromptDismiss", c.params);
        step();
    }
    // Must hold before the loop below, which indexes both lists together.
    ASSERT_EQ(recorder.answers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Prints the parameters on failure, as the index alone would not tell which case broke.
        EXPECT_EQ(recorder.answers[i], cases[i].answer) << cases[i].params;
    }
}

TEST_F(DialogsTest, AnswerGoesToTheDialogShowingNotTheOldest)
{
    PromptRecorder older("older");
    PromptRecorder newer("newer");
    DialogBox* first = DialogBox::create("A", "a", "OK", "NO", &older);
    DialogBox* second = DialogBox::create("B", "b", "OK", "NO", &newer);
    scene->addChild(first);
    scene->addChild(second);
    // Only the second dialog is shown, though the first was created and added earlier. Choosing a
    // receiver by age would hand this answer to the wrong one.
    second->show();
    host.fire("onPromptDismiss", R"({"positiveTapped":"1"})");
    step();
    EXPECT_TRUE(older.answers.empty());
    EXPECT_EQ(newer.answers, std::vector<std::string>{"yes:"});

    // Shown one over the other: the later one answers first, then the earlier.
    first->show();
    second->show();
    // The two answers differ so that a swap would show: "0" goes to the second dialog as "no:",
    // then "1" goes to the first as "yes:".
    host.fire("onPromptDismiss", R"({"positiveTapped":"0"})");
    host.fire("onPromptDismiss", R"({"positiveTapped":"1"})");
    step();
    EXPECT_EQ(newer.answers, (std::vector<std::string>{"yes:", "no:"}));
    EXPECT_EQ(older.answers, std::vector<std::string>{"yes:"});
}

TEST_F(DialogsTest, ADialogThatGoesSilencesOnlyItself)
{
    PromptRecorder gone("gone");
    PromptRecorder stays("stays");
    DialogBox* first = DialogBox::create("A", "a", "OK", "NO", &gone);
    DialogBox* second = DialogBox::create("B", "b", "OK", "NO", &stays);
    scene->addChild(first);
    scene->addChild(second);
    // Each dialog holds its own registration for the same message, so removing one has to lower
    // the count by exactly one.
    EXPECT_EQ(MessageBridge::registrationCount("onPromptDismiss"), 2);
    first->show();
    // Leaves while its question is still open. The next answer must not be spent on it.
    first->removeFromParent();
    step();
    EXPECT_EQ(MessageBridge::registrationCount("onPromptDismiss"), 1);

    second->show();
    host.fire("onPromptDismiss", R"({"positiveTapped":"1","inputString":"ok"})");
    step();
    EXPECT_TRUE(gone.answers.empty());
    EXPECT_EQ(stays.answers, std::vector<std::string>{"yes:ok"});
    second->removeFromParent();
    step();
    // With the last dialog gone nothing is registered, so the count starts from zero for whoever
    // comes next.
    EXPECT_EQ(MessageBridge::registrationCount("onPromptDismiss"), 0);
}

TEST_F(DialogsTest, WithoutADelegateAnAnswerIsDropped)
{
    DialogBox* box = DialogBox::create("A", "a", "OK", "NO", nullptr);
    scene->addChild(box);
    box->show();
    host.fire("onPromptDismiss", R"({"positiveTapped":"1"})");
    step();
    // There is nothing to compare: the test passes by getting here without a crash on the null
    // delegate.
    SUCCEED();
}

// ---- action sheet ----

class TapRecorder : public ActionSheetDelegate {
public:
    void clickedButton(ActionSheet*, int index) override { taps.push_back(index); }
    std::vector<int> taps;
};

// Makes distinct titles counted from 0, so texts(3) gives B0, B1 and B2.
std::vector<std::string> texts(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        out.push_back("B" + std::to_string(i));
    }
    return out;
}

TEST_F(DialogsTest, ActionSheetTagsButtonsInOrderAndReportsTheTappedOne)
{
    // The closing 12 is not the number of buttons; the layout test passes the same value for a
    // sheet with one button.
    ActionSheet* sheet = ActionSheet::createWithTitles(texts(12), "TITLE", "", 12);
    ASSERT_NE(sheet, nullptr);
    const auto& buttons = sheet->getMenu()->getChildren();
    // Stops here on a wrong count, because the code below indexes up to 11.
    ASSERT_EQ(buttons.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->getTag(), i);
    }
    EXPECT_EQ(sheet->getMainTitle(), "") << "the stored title is apart from the label";
    EXPECT_EQ(sheet->getTitleLabel()->getString(), "TITLE");
    sheet->setMainTitle("kept");
    EXPECT_EQ(sheet->getMainTitle(), "kept");

    TapRecorder recorder;
    sheet->setDelegate(&recorder);
    sheet->setPosition({160, 240});
    scene->addChild(sheet);
    step();
    // Takes the first, a middle and the last button. Calling activate() skips touch handling, so
    // this part tests only the path from item to delegate.
    for (int index : {0, 7, 11}) {
        auto* item = static_cast<engine::MenuItem*>(buttons[static_cast<std::size_t>(index)]);
        item->activate();
    }
    EXPECT_EQ(recorder.taps, (std::vector<int>{0, 7, 11}));

    // A tap through the touch dispatcher reaches the delegate too.
    engine::Node* target = buttons[3];
    // Needs the sheet placed on the scene first, since the tap is given in screen coordinates.
    const engine::Point centre = target->convertToWorldSpace(
        {target->getContentSize().width / 2, target->getContentSize().height / 2});
    tap(centre.x, centre.y);
    EXPECT_EQ(recorder.taps.back(), 3);
    // The recorder is a local that goes at the end of this test while the sheet is still on the
    // scene, so the sheet has to let go of it here.
    sheet->setDelegate(nullptr);
}

TEST_F(DialogsTest, ActionSheetLaysOutOneColumnUpToFiveAndTwoFromSix)
{
    struct Case {
        int buttons;
        std::size_t columns;
        std::size_t rows;
    };
    // Five and six lie on either side of the change to two columns. Seven shows an uneven count:
    // two columns need four rows, the last one half filled.
    for (const Case c : {Case{1, 1, 1}, Case{5, 1, 5}, Case{6, 2, 3}, Case{12, 2, 6}, Case{7, 2, 4}}) {
        ActionSheet* sheet = ActionSheet::createWithTitles(texts(c.buttons), "T", "", 12);
        ASSERT_NE(sheet, nullptr);
        std::set<int> xs;
        std::set<int> ys;
        for (engine::Node* button : sheet->getMenu()->getChildren()) {
            // Rounding keeps tiny float differences from counting as extra columns or rows. The
            // sets are sorted, so begin() and rbegin() are the outermost positions.
            xs.insert(static_cast<int>(std::lround(button->getPositionX())));
            ys.insert(static_cast<int>(std::lround(button->getPositionY())));
        }
        EXPECT_EQ(xs.size(), c.columns) << c.buttons << " buttons";
        EXPECT_EQ(ys.size(), c.rows) << c.buttons << " buttons";
        EXPECT_EQ(sheet->getMenu()->getPosition(), engine::Point(0, 0));
        if (c.buttons >= 6) {
            // The body wraps the buttons with 25 points each side and the
            // title sits 20 points under its top.
            const auto& buttons = sheet->getMenu()->getChildren();
            const engine::Size last = buttons.back()->getContentSize();
            // The distance between the outer columns leaves out half a button at each end, which
            // adds up to one full width. Columns at -60 and 60 with buttons 110 wide give 120 +
            // 110 + 50 = 280.
            const float width = static_cast<float>(*xs.rbegin() - *xs.begin()) + last.width + 50;
            EXPECT_NEAR(sheet->getBody()->getPreferredSize().width, width, 1.0f);
            EXPECT_NEAR(sheet->getTitleLabel()->getPositionY(), sheet->getBody()->getPreferredSize().height / 2 - 20, 0.01f);
            // Centred 10 points under the middle.
            EXPECT_NEAR((*ys.begin() + *ys.rbegin()) / 2.0f, -10.0f, 1.0f);
        }
    }
}

TEST_F(DialogsTest, ActionSheetAddsButtonsUpToTheFirstMissingItem)
{
    ActionSheet* sheet = ActionSheet::create("Helvetica", 12);
    ASSERT_NE(sheet, nullptr);
    engine::MenuItem* a = sheet->makeButton("A", "", 12);
    engine::MenuItem* b = sheet->makeButton("B", "", 12);
    // The null ends the list, so b is not added although it is a valid item.
    sheet->addButtons(std::vector<engine::MenuItem*>{a, nullptr, b});
    sheet->addButton("C");
    ASSERT_EQ(sheet->getMenu()->getChildrenCount(), 2u);
    EXPECT_EQ(a->getTag(), 0);
    // Tags go on from the buttons really added: "C" gets 1, the place b would have had.
    EXPECT_EQ(sheet->getMenu()->getChildren()[1]->getTag(), 1);
}

// ---- progress HUD ----

TEST_F(DialogsTest, GetHUDReusesTheOneOnTheRunningScene)
{
    // No HUD exists yet, so this call creates one and adds it to the running scene. The next call
    // must find that one and not stack a second.
    ProgressHUD* hud = ProgressHUD::getHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getParent(), scene);
    EXPECT_EQ(ProgressHUD::getHUD(), hud);
    EXPECT_EQ(ProgressHUD::HUDForNode(scene), hud);
    EXPECT_EQ(hud->getPosition(), engine::Point(160, 240));
    ASSERT_NE(hud->getLabel(), nullptr);
    EXPECT_EQ(hud->getLabel()->getString(), "Loading...");
    hud->setLabelText("Saving");
    EXPECT_EQ(hud->getLabel()->getString(), "Saving");

    // The wheel turns 120 degrees a second.
    const float before = hud->getSpinner()->getRotation();
    step(0.5);
    // Half a second at 120 degrees a second is 60; the tolerance of 2 allows for stepping in whole
    // frames.
    EXPECT_NEAR(hud->getSpinner()->getRotation() - before, 60.0f, 2.0f);

    hud->setMode(ProgressHUDModeText);
    EXPECT_FALSE(hud->getSpinner()->isVisible());
    // The wheel is already hidden by the text mode, and an unknown mode leaves it that way.
    hud->setMode(7);
    EXPECT_EQ(hud->getMode(), 7);
    EXPECT_FALSE(hud->getSpinner()->isVisible()) << "other modes are only stored";
    hud->setMode(ProgressHUDModeIndeterminate);
    EXPECT_TRUE(hud->getSpinner()->isVisible());

    // The argument is a delay in seconds: the HUD is still there after 0.5 and gone after 1.1.
    hud->hide(1.0f);
    step(0.5);
    EXPECT_EQ(ProgressHUD::HUDForNode(scene), hud);
    step(0.6);
    EXPECT_EQ(ProgressHUD::HUDForNode(scene), nullptr);
}

TEST_F(DialogsTest, HideAllHUDsRemovesEveryOneAtOnceAndCountsThem)
{
    engine::Node* holder = engine::Node::create();
    scene->addChild(holder);
    holder->addChild(ProgressHUD::create("one"));
    // A plain node between the two HUDs checks that removing children during the search neither
    // skips the second HUD nor takes the wrong node.
    holder->addChild(engine::Node::create());
    holder->addChild(ProgressHUD::create("two"));
    // No step follows, so the HUDs must be gone when the call returns, even with true as the
    // second argument.
    EXPECT_EQ(ProgressHUD::hideAllHUDs(holder, true), 2);
    EXPECT_EQ(ProgressHUD::HUDForNode(holder), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(ProgressHUD::hideAllHUDs(holder, false), 0);
    // A null node counts as having no HUDs.
    EXPECT_EQ(ProgressHUD::hideAllHUDs(nullptr, false), 0);
}

TEST_F(DialogsTest, HUDWithOtherContentHasNoLabel)
{
    engine::Sprite* picture = engine::Sprite::create();
    ProgressHUD* hud = ProgressHUD::create(picture);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getLabel(), nullptr);
    // Without a label there is nothing to write to, and the call must simply do nothing.
    hud->setLabelText("ignored");
    EXPECT_EQ(picture->getPosition(), engine::Point(0, -55));
}

} // namespace
