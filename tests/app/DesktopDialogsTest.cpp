/*
 * Tests the dialogs and the terms screen that the desktop build draws inside the game's own scene.
 * A test sends the host a message as the game would, steps a frame so the overlay appears, then
 * answers by touch or key and reads the JSON that comes back through the host's callbacks. A layer
 * underneath counts the input that gets past an overlay. Later tests join the game's own DialogBox
 * and NorvellisTerms to the same host, and compare pixels of a rendered dialog.
 */
#include "DesktopDialog.h"
#include "DesktopDialogs.h"
#include "DesktopTermsScreen.h"

#include "engine/SceneTestSupport.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/ImageCodec.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/render/Image.h"
#include "engine/render/TextRenderer.h"
#include "engine/TempDir.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menu/Menu.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "ui/DialogBox.h"
#include "platform/MessageBridge.h"
#include "shell/NorvellisTerms.h"
#include "shell/NorvellisTermsDelegate.h"
#include "ui/PromptDelegate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The game underneath: counts the touches and back keys that reach it.
class Underneath : public engine::Layer {
public:
    static Underneath* create()
    {
        auto* layer = new Underneath();
        layer->init();
        layer->setTouchEnabled(true);
        layer->setTouchMode(engine::TouchMode::OneByOne);
        // A lower number is asked first, so this layer competes for touches as hard as it can. A
        // dialog with an ordinary priority would lose to it and the count would show that.
        layer->setTouchPriority(-2147483647); // as eager as the paged grid
        layer->setKeypadEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Claims the touch and counts only its beginning, so one tap adds one.
    bool ccTouchBegan(engine::Touch*, engine::Event*) override
    {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backs; }
    int touches = 0;
    int backs = 0;
};

class DesktopDialogsTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The terms screen leaves its marker files in the writable path. Pointing that at a
        // temporary folder gives each test a first run, and the old path is put back in TearDown.
        savedWritable_ = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(dir_.path());
        director().setDesignResolutionSize(320, 480);
        app::installDesktopDialogs(host);
        // Both kinds of answer go into one list as raw JSON, so tests can check the exact text and
        // the order of arrival.
        host.registerCallback("qmdialogbox", "onPromptDismiss", [this](const std::string& p) { answers.push_back(p); });
        host.registerCallback("NorvellisTerms", "onTermsAccept", [this](const std::string& p) { answers.push_back(p); });
        scene_ = engine::Scene::create();
        under = Underneath::create();
        scene_->addChild(under);
        director().runWithScene(scene_);
        step();
    }
    void TearDown() override
    {
        // Runs what is still queued while the scene and the recorder exist, so nothing of this
        // test is left to run in the next.
        engine::MainThreadQueue::instance().runPending();
        SceneTest::TearDown();
        engine::FileUtils::getInstance().setWritablePath(savedWritable_);
    }

    void step() { stepFrames(1); }

    // Finds the first direct child of the scene that is a T and not yet dismissed. An overlay that
    // was answered may still be a child for a while, and counts as gone here.
    template <typename T>
    T* overlay() const
    {
        for (engine::Node* child : scene_->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child); found && !found->isDismissed()) {
                return found;
            }
        }
        return nullptr;
    }

    // Taps the centre of a button of the overlay's menu.
    void tapButton(app::DesktopOverlay* on, std::size_t index)
    {
        // The index is the button's place in the menu: 0 positive and 1 negative in a dialog, and
        // 0 YES, 1 NO and 2 ACCEPT on the terms screen. An index that is not there throws.
        engine::Node* button = on->getMenu()->getChildren().at(index);
        const engine::Point centre =
            button->convertToWorldSpace({button->getContentSize().width / 2, button->getContentSize().height / 2});
        auto& touches = director().getTouchDispatcher();
        touches.touchesBegan({1}, {centre});
        touches.touchesEnded({1}, {centre});
        step();
    }

    engine::KeypadDispatcher& keys() { return director().getKeypadDispatcher(); }

    // The fixed part of the JSON ends in a comma, so `extra` must hold at least one member. With
    // "dialog_keyboard" the dialog gets an input field, 1 for text and 2 for digits. The default
    // leaves that out, and the keyboard is then 0.
    void showDialog(const std::string& extra = R"("plain_dialog":"plain_dialog")")
    {
        host.sendMessage("showDialogBox", R"({"dialog_title":"EXIT","dialog_message":"Leave the city?",)"
                                          R"("dialog_positive_button":"YES","dialog_negative_button":"NO",)" +
                                              extra + "}");
        step();
    }

    TempDir dir_;
    platform::DesktopHost host;
    std::vector<std::string> answers;
    engine::Scene* scene_ = nullptr;
    Underneath* under = nullptr;

private:
    std::string savedWritable_;
};

TEST_F(DesktopDialogsTest, DialogIsAnsweredByATapOnItsButtons)
{
    showDialog();
    app::DesktopDialog* dialog = overlay<app::DesktopDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getKeyboard(), 0);
    // Title and message are shown on the panel.
    std::vector<std::string> shown;
    for (engine::Node* child : dialog->getPanel()->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
            shown.push_back(label->getString());
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"EXIT", "Leave the city?"}));

    tapButton(dialog, 0);
    step();
    EXPECT_EQ(answers, std::vector<std::string>{R"({"positiveTapped":"1","inputString":""})"});
    EXPECT_EQ(overlay<app::DesktopDialog>(), nullptr) << "it closes";

    showDialog();
    tapButton(overlay<app::DesktopDialog>(), 1);
    step();
    EXPECT_EQ(answers.back(), R"({"positiveTapped":"0","inputString":""})");
    EXPECT_EQ(under->touches, 0) << "the game underneath got no touch";

    // Off the buttons, a touch is still taken by the dialog.
    showDialog();
    // The panel is 290 wide in a 320 wide scene and starts at x 15, so (5, 5) is on the backdrop.
    director().getTouchDispatcher().touchesBegan({2}, {{5, 5}});
    director().getTouchDispatcher().touchesEnded({2}, {{5, 5}});
    step();
    EXPECT_EQ(under->touches, 0);
    EXPECT_NE(overlay<app::DesktopDialog>(), nullptr);
    // The back key dismisses the dialog, and the frames after it let it leave the scene before the
    // same spot is touched again.
    keys().backKeyPressed();
    step();
    step();
    director().getTouchDispatcher().touchesBegan({3}, {{5, 5}});
    director().getTouchDispatcher().touchesEnded({3}, {{5, 5}});
    EXPECT_EQ(under->touches, 1) << "once closed, the game has its touches back";
}

TEST_F(DesktopDialogsTest, EnterIsPositiveAndEscapeNegativeBeforeTheGameHearsTheKey)
{
    showDialog();
    // The dialog is answered without a touch. Each showDialog opens a new one, so the two answers
    // come from separate dialogs.
    keys().enterKeyPressed();
    step();
    showDialog();
    keys().backKeyPressed();
    step();
    EXPECT_EQ(answers, (std::vector<std::string>{R"({"positiveTapped":"1","inputString":""})",
                                                 R"({"positiveTapped":"0","inputString":""})"}));
    EXPECT_EQ(under->backs, 0);
    // With no dialog left the same key reaches the game, which shows that the count of 0 above was
    // the dialog's doing.
    keys().backKeyPressed();
    EXPECT_EQ(under->backs, 1);
}

TEST_F(DesktopDialogsTest, NumberFieldTakesDigitsAndDeletes)
{
    showDialog(R"("dialog_keyboard":"2")");
    app::DesktopDialog* dialog = overlay<app::DesktopDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(keys().wantsTextInput());
    // The letter and the minus sign are dropped, so five entries leave "123". One delete then
    // makes it the "12" that is sent.
    for (const char* typed : {"1", "2", "x", "3", "-"}) {
        keys().dispatchText(typed);
    }
    EXPECT_EQ(dialog->getInput(), "123");
    keys().deleteKeyPressed();
    keys().enterKeyPressed();
    step();
    EXPECT_EQ(answers, std::vector<std::string>{R"({"positiveTapped":"1","inputString":"12"})"});
    // The request for text input must end with the dialog, or the game's keys would still be
    // treated as typing.
    EXPECT_FALSE(keys().wantsTextInput());
}

TEST_F(DesktopDialogsTest, TextFieldDeletesWholeCharacters)
{
    showDialog(R"("dialog_keyboard":"1")");
    app::DesktopDialog* dialog = overlay<app::DesktopDialog>();
    ASSERT_NE(dialog, nullptr);
    // In UTF-8 the last letter of the name takes two bytes and the character after it three.
    // Deleting a single byte would leave a broken string, so a delete has to go back to the start
    // of a character.
    keys().dispatchText("Zoë");
    keys().dispatchText("日");
    keys().deleteKeyPressed();
    EXPECT_EQ(dialog->getInput(), "Zoë");
    keys().deleteKeyPressed();
    EXPECT_EQ(dialog->getInput(), "Zo");
    keys().backKeyPressed();
    step();
    // A negative answer still carries what was typed. The caller has to look at positiveTapped
    // before using the text.
    EXPECT_EQ(answers, std::vector<std::string>{R"({"positiveTapped":"0","inputString":"Zo"})"});
}

TEST_F(DesktopDialogsTest, TermsScreenTheFirstTimeOnly)
{
    host.sendMessage("showTermsUI");
    step();
    app::DesktopTermsScreen* terms = overlay<app::DesktopTermsScreen>();
    ASSERT_NE(terms, nullptr);
    // Neither Enter nor ACCEPT may pass while the age question is open, so no answer is sent and
    // the screen stays.
    keys().enterKeyPressed();
    tapButton(terms, 2); // ACCEPT before the age question is answered
    step();
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(overlay<app::DesktopTermsScreen>(), nullptr);

    // NO only records the choice. The answer goes out with ACCEPT, as "0" for the criteria not
    // met, and both marker files are written.
    tapButton(terms, 1); // NO: under age
    tapButton(terms, 2);
    step();
    EXPECT_EQ(answers, std::vector<std::string>{R"({"ageVerificationCriteriaMet":"0"})"});
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "termsAccepted"));
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "userIsUnderage"));
    EXPECT_EQ(overlay<app::DesktopTermsScreen>(), nullptr);

    // The second request is answered without a screen, which makes two answers in the list. The
    // game can therefore ask at each start and still hear back.
    host.sendMessage("showTermsUI");
    step();
    EXPECT_EQ(overlay<app::DesktopTermsScreen>(), nullptr) << "accepted once, not shown again";
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(under->touches, 0);
}

TEST_F(DesktopDialogsTest, TermsAcceptedOfAgeByEnter)
{
    host.sendMessage("showTermsUI");
    step();
    app::DesktopTermsScreen* terms = overlay<app::DesktopTermsScreen>();
    ASSERT_NE(terms, nullptr);
    tapButton(terms, 0); // YES
    keys().enterKeyPressed();
    step();
    EXPECT_EQ(answers, std::vector<std::string>{R"({"ageVerificationCriteriaMet":"1"})"});
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "termsAccepted"));
    // Being of age is recorded by the absence of this file. Only an under-age answer writes it.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "userIsUnderage"));
}

TEST_F(DesktopDialogsTest, WithoutARunningSceneADialogIsAnsweredNegative)
{
    // Without a scene there is nothing to put the dialog in, and the sender still needs an answer,
    // so it gets the negative one. The purge may have freed scene_ and under, so only the recorded
    // answers are read afterwards.
    director().purge();
    step();
    showDialog();
    engine::MainThreadQueue::instance().runPending();
    EXPECT_EQ(answers, std::vector<std::string>{R"({"positiveTapped":"0","inputString":""})"});
}

// Writes the calls of both delegates into one list, with a prefix that tells them apart: a
// positive prompt with 42 becomes "yes:42".
struct GameSide : PromptDelegate, NorvellisTermsDelegate {
    void onPromptDismiss(bool positive, const std::string& input) override
    {
        heard.push_back(std::string(positive ? "yes:" : "no:") + input);
    }
    void onTermsAccept(bool criteriaMet) override { heard.push_back(criteriaMet ? "terms:met" : "terms:not met"); }
    std::vector<std::string> heard;
};

TEST_F(DesktopDialogsTest, TheGamesDialogAndTermsAreAnsweredOnTheDesktop)
{
    // The fixture's host is made the current one before the bridge is attached. It is set back to
    // null at the end, because the host is destroyed with the fixture.
    platform::Host::setCurrent(&host);
    GameSide game;
    NorvellisTerms* terms = NorvellisTerms::instance();
    terms->setDelegate(&game);
    host.removeCallbacksInGroup("qmdialogbox"); // the fixture's recorder would take the answer first
    host.removeCallbacksInGroup("NorvellisTerms");
    MessageBridge::attach();

    // The 2 asks for the digit field, as "dialog_keyboard" does in the test of number input, and
    // the answer comes back through &game.
    DialogBox* box = DialogBox::create("TRADE", "How many?", "OK", "CANCEL", 2, &game);
    scene_->addChild(box);
    box->show();
    step();
    keys().dispatchText("42");
    keys().enterKeyPressed();
    step();
    terms->showTermsUI();
    step();
    app::DesktopTermsScreen* screen = overlay<app::DesktopTermsScreen>();
    ASSERT_NE(screen, nullptr);
    // Answers by calling the screen directly. Taps on its buttons are covered by the tests above,
    // and this one is about the way back to the game.
    screen->setOfAge(true);
    screen->accept();
    step();
    // The terms object is shared and outlives this test, while game is a local, so the pointer has
    // to be cleared before the function returns.
    terms->setDelegate(nullptr);
    box->removeFromParent();
    platform::Host::setCurrent(nullptr);
    EXPECT_EQ(game.heard, (std::vector<std::string>{"yes:42", "terms:met"}));
}

// Drawn as the window shows it: the game dimmed behind a panel with the
// positive button on the left and the negative one on the right.
TEST_F(DesktopDialogsTest, DialogIsDrawnOverTheDimmedGame)
{
    // Frame and design size are both 320 x 480, so one pixel is one point. The director is given a
    // plain pointer, and the test keeps ownership.
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(320, 480);
    ASSERT_NE(renderer, nullptr);
    engine::TextRenderer::getInstance().setRasterizer(std::make_unique<engine::SdlTextRasterizer>());
    const std::string savedRoot = engine::FileUtils::getInstance().getResourceRoot();
    engine::FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
    director().setFrameSize(320, 480);
    director().setRenderer(renderer.get());
    // A white game makes the dimming measurable: 255 * (255 - 160) / 255 = 95, the value expected
    // in the corner.
    under->addChild(engine::LayerColor::create({255, 255, 255, 255}, 320, 480));
    showDialog();
    step();
    engine::Image* picture = renderer->readPixels();
    ASSERT_NE(picture, nullptr);
    if (const char* keep = std::getenv("GF_KEEP_SHOTS")) { // for a look by eye
        engine::ImageCodec::setInstance(std::make_unique<engine::SdlImageCodec>());
        renderer->saveScreenshot(std::string(keep) + "/desktop-dialog.png");
        engine::ImageCodec::setInstance(nullptr);
    }
    // Takes y from the bottom, as the scene does, while the picture's rows count from the top: y 5
    // reads row 474.
    auto at = [&](int x, int y) { return picture->getPixel(x, 479 - y); };
    // Dimmed white: the backdrop's black at 160 of 255 over the game.
    EXPECT_NEAR(at(5, 5).r, 95, 3);
    // The panel, and the button faces on it (panel 290 x 190 in the middle).
    EXPECT_EQ(at(160, 240 + 60).b, 56);
    // The panel is 190 high around y 240, so its lower edge is at 145. The two points below come
    // to x 52 and 267 at y 177, mirror images in a picture 320 wide.
    const int bottom = 240 - 95;
    EXPECT_EQ(at(15 + 72 + 5 - 40, bottom + 32).b, 190) << "positive button, left";
    EXPECT_EQ(at(15 + 217 - 5 + 40, bottom + 32).b, 190) << "negative button, right";
    // The director must let go of the renderer before it is destroyed at the end of this function.
    // The purge and the drain also come first, so what the scene and the pool release goes while
    // the renderer still exists.
    director().setRenderer(nullptr);
    engine::TextRenderer::getInstance().setRasterizer(nullptr);
    engine::FileUtils::getInstance().setResourceRoot(savedRoot);
    director().purge();
    engine::AutoreleasePool::current().drain();
}

} // namespace
