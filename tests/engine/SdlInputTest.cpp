/*
 * Feeds hand-made SDL events to SdlInput and checks what comes out at the engine's end: touches in
 * design points, key and text calls on a layer, and the application's background and foreground
 * calls. Most events go straight into handleEvent, and a recorder registered with the touch
 * dispatcher turns each call it gets into one line of text, so a test can compare the whole
 * sequence. The last tests use an SDL window and the off-screen platform, to follow resizing,
 * quitting and the connecting and releasing of the director's renderer; those needing a window are
 * skipped where no video driver is available.
 */
#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/input/Touch.h"
#include "engine/render/Image.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include "engine/SceneTestSupport.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Everything the dispatcher hands out, as text, e.g. "began 0 (160,240)".
struct Recorder : TouchDelegate {
    std::vector<std::string> log;
    static std::string point(const Touch* t)
    {
        return "(" + std::to_string(static_cast<int>(t->getLocation().x)) + "," +
               std::to_string(static_cast<int>(t->getLocation().y)) + ")";
    }
    // One line for a call, not for a touch: two fingers moving together give "moved 1000 (68,240)
    // 1001 (252,240)".
    void record(const char* phase, const TouchSet& set)
    {
        std::string line = phase;
        for (Touch* t : set) {
            line += " " + std::to_string(t->getID()) + " " + point(t);
        }
        log.push_back(line);
    }
    void ccTouchesBegan(const TouchSet& s, Event*) override { record("began", s); }
    void ccTouchesMoved(const TouchSet& s, Event*) override { record("moved", s); }
    void ccTouchesEnded(const TouchSet& s, Event*) override { record("ended", s); }
    void ccTouchesCancelled(const TouchSet& s, Event*) override { record("cancelled", s); }
};

struct LifecycleLog : Application {
    std::vector<std::string> events;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
};

// Counts the key calls it receives and collects entered text. The typing flag is the answer to
// acceptsTextInput, and by switching it a test plays a layer with or without an active text field.
class BackKeyLayer : public Layer {
public:
    static BackKeyLayer* create()
    {
        auto* layer = new BackKeyLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void keyBackClicked() override { ++back; }
    void keyMenuClicked() override { ++menu; }
    void keyEnterClicked() override { ++enter; }
    void keyDeleteClicked() override { ++deleted; }
    void textEntered(const std::string& t) override { text += t; }
    bool acceptsTextInput() const override { return typing; }
    int back = 0;
    int menu = 0;
    int enter = 0;
    int deleted = 0;
    std::string text;
    bool typing = false;
};

SDL_Event mouseButton(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state claims a held left button even for the stray motion in the first test, so ignoring
// that one has to come from SdlInput having seen no press.
SDL_Event mouseMotion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
    return e;
}

// Finger positions are fractions of the window, 0 to 1 from its top left, unlike the mouse's
// window coordinates.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode code)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event windowEvent(Uint8 which)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

class SdlInputTest : public scenetest::SceneTest {
protected:
    Recorder recorder;
    SdlInput input;

    void SetUp() override
    {
        SceneTest::SetUp();
        director().setFrameSize(320, 480);
        // A high-density window: half as many coordinates as pixels.
        input.setWindowGeometry({160, 240}, {320, 480});
        director().getTouchDispatcher().addStandardDelegate(&recorder, 0);
    }
    // A running scene with one layer that takes keys.
    BackKeyLayer* runKeyLayer()
    {
        BackKeyLayer* layer = BackKeyLayer::create();
        layer->setKeypadEnabled(true);
        Scene* scene = Scene::create();
        scene->addChild(layer);
        director().runWithScene(scene);
        director().step(1.0 / 60);
        return layer;
    }

    void TearDown() override
    {
        // The recorder dies with the fixture and an app with its test body, so the engine's
        // pointers to both are dropped before the base teardown runs.
        director().getTouchDispatcher().removeDelegate(&recorder);
        director().setApplication(nullptr);
        // The modifier state is global to SDL; the Ctrl set for the pinch would otherwise turn a
        // later test's clicks into pinches.
        SDL_SetModState(KMOD_NONE);
        SceneTest::TearDown();
    }
};

TEST_F(SdlInputTest, MouseIsOneTouchInDesignPoints)
{
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 80, 120));
    // (90, 110) in the window is pixel (180, 220); counted from the bottom of 480 rows that is
    // (180, 260).
    input.handleEvent(mouseMotion(90, 110));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 90, 110));
    // Motion without a button down is no touch.
    input.handleEvent(mouseMotion(10, 10));
    // Window (80, 120) is pixel (160, 240), the middle of the design area.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"began 0 (160,240)", "moved 0 (180,260)", "ended 0 (180,260)"}));
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreIgnored)
{
    SDL_Event e = mouseButton(SDL_MOUSEBUTTONDOWN, 80, 120);
    // SDL can send a mouse event of its own for a finger, marked with this id; taking it too would
    // count the finger twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    input.handleEvent(e);
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(SdlInputTest, FingersAreSeparateTouchesWithReusedIds)
{
    // Finger ids start at 1, as 0 is the mouse. Finger 77 gets 1 and 99 gets 2; lifting 77 frees
    // 1, which finger 5 then takes. Positions are scaled to the design area and turned over:
    // (0.25, 0.75) gives 320 * 0.25 = 80 and 480 - 360 = 120.
    input.handleEvent(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    input.handleEvent(finger(SDL_FINGERDOWN, 99, 0.25f, 0.75f));
    input.handleEvent(finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
    input.handleEvent(finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    input.handleEvent(finger(SDL_FINGERDOWN, 5, 0.0f, 0.0f));
    // An unknown finger moving or lifting is ignored.
    input.handleEvent(finger(SDL_FINGERUP, 1234, 0.0f, 0.0f));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"began 1 (160,240)", "began 2 (80,120)", "moved 1 (160,360)",
                                                      "ended 1 (160,360)", "began 1 (0,480)"}));
}

TEST_F(SdlInputTest, WheelAndCtrlDragEmulateAPinch)
{
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.mouseX = 80;
    wheel.wheel.mouseY = 120;
    input.handleEvent(wheel);
    // Two fingers 80 design points either side of the pointer, a first move
    // in place (where a pinch starts measuring), then five moves that each
    // spread them by 24 points, more than one zoom step of the city.
    ASSERT_EQ(recorder.log.size(), 8u);
    // The pointer is at design (160, 240), so the fingers start at 80 and 240. Each spreading move
    // takes 12 points on either side: 68 and 252 after the first, 20 and 300 after the fifth. One
    // began, six moves and one ended make the 8 entries.
    EXPECT_EQ(recorder.log[0], "began 1000 (80,240) 1001 (240,240)");
    EXPECT_EQ(recorder.log[1], "moved 1000 (80,240) 1001 (240,240)");
    EXPECT_EQ(recorder.log[2], "moved 1000 (68,240) 1001 (252,240)");
    EXPECT_EQ(recorder.log[6], "moved 1000 (20,240) 1001 (300,240)");
    EXPECT_EQ(recorder.log[7].rfind("ended 1000", 0), 0u);

    // Towards the user the fingers close in; two notches are two pinches.
    recorder.log.clear();
    wheel.wheel.y = -2;
    input.handleEvent(wheel);
    ASSERT_EQ(recorder.log.size(), 16u);
    // Closing in runs the other way from the same start: 80 + 5 * 12 = 140 and 240 - 60 = 180. The
    // second notch begins afresh in entry 8 instead of going on from there.
    EXPECT_EQ(recorder.log[6], "moved 1000 (140,240) 1001 (180,240)");
    EXPECT_EQ(recorder.log[8], "began 1000 (80,240) 1001 (240,240)");
    EXPECT_EQ(recorder.log[15].rfind("ended 1000", 0), 0u);

    recorder.log.clear();
    // A mouse event carries no modifier, so Ctrl is set in SDL's own keyboard state.
    SDL_SetModState(KMOD_LCTRL);
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 80, 120));
    // 10 window units are 20 design points, and each finger moves in by that much: 80 to 100, 240
    // to 220.
    input.handleEvent(mouseMotion(70, 120)); // left: the fingers close in
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 70, 120));
    ASSERT_EQ(recorder.log.size(), 3u);
    EXPECT_EQ(recorder.log[0], "began 1000 (80,240) 1001 (240,240)");
    EXPECT_EQ(recorder.log[1], "moved 1000 (100,240) 1001 (220,240)");
    EXPECT_EQ(recorder.log[2].rfind("ended 1000", 0), 0u);
}

TEST_F(SdlInputTest, BackAndMenuKeysReachKeypadLayers)
{
    BackKeyLayer* layer = runKeyLayer();
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        input.handleEvent(key(k));
    }
    input.handleEvent(key(SDLK_MENU));
    input.handleEvent(key(SDLK_a));
    SDL_Event repeated = key(SDLK_ESCAPE);
    repeated.key.repeat = 1;
    input.handleEvent(repeated);
    // Three different keys go back once each; the letter and the repeated Escape add nothing, so
    // holding a key down does not go back again.
    EXPECT_EQ(layer->back, 3);
    EXPECT_EQ(layer->menu, 1);
}

TEST_F(SdlInputTest, EnterTextAndBackspaceInATextField)
{
    BackKeyLayer* layer = runKeyLayer();
    for (SDL_Keycode k : {SDLK_RETURN, SDLK_KP_ENTER}) {
        input.handleEvent(key(k));
    }
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // Text comes in an event as a fixed array of UTF-8 bytes, where the é takes two; the copy is
    // bounded by the size of that array.
    SDL_strlcpy(typed.text.text, "Zé", sizeof typed.text.text);
    input.handleEvent(typed);
    EXPECT_EQ(layer->enter, 2);
    EXPECT_EQ(layer->text, "") << "nobody is typing";

    // While a text field has the keys, Backspace deletes instead of going back.
    layer->typing = true;
    input.handleEvent(typed);
    input.handleEvent(key(SDLK_BACKSPACE));
    // Escape still goes back while typing; Backspace is the one that changes its meaning.
    input.handleEvent(key(SDLK_ESCAPE));
    EXPECT_EQ(layer->text, "Zé");
    EXPECT_EQ(layer->deleted, 1);
    EXPECT_EQ(layer->back, 1);
}

TEST_F(SdlInputTest, MinimiseAndRestoreAreTheLifecycleOnce)
{
    LifecycleLog app;
    director().setApplication(&app);
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 80, 120));
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // A second sign of the same change, as mobile systems send it; the app must not hear of it
    // twice. The repeated restore below is the same check for the way back.
    SDL_Event mobile{};
    mobile.type = SDL_APP_DIDENTERBACKGROUND;
    input.handleEvent(mobile);
    EXPECT_TRUE(input.inBackground());
    director().step(1.0 / 60);
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    director().step(1.0 / 60);
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
    // The finger that was down when the app left is cancelled.
    EXPECT_EQ(recorder.log.back(), "cancelled 0 (160,240)");
}

TEST_F(SdlInputTest, WindowCreationFocusAndWorkspacesAreNotTheBackground)
{
    LifecycleLog app;
    director().setApplication(&app);
    // What X11 sends as the window is created and mapped, then a click on
    // another window, a switch of workspace and back, and a maximise.
    for (auto event : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED,
                       SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN,
                       SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MAXIMIZED,
                       SDL_WINDOWEVENT_RESTORED}) {
        input.handleEvent(windowEvent(event));
        director().step(1.0 / 60);
    }
    // None of these puts the input in the background, hidden included, and so the maximise and
    // restore at the end bring no foreground call: that needs a minimise before it.
    EXPECT_FALSE(input.inBackground());
    EXPECT_TRUE(app.events.empty());

    // A minimise is, whatever X11 sends around it; a maximised window
    // brought back says maximised instead of restored.
    for (auto event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED,
                       SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        input.handleEvent(windowEvent(event));
        director().step(1.0 / 60);
    }
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(SdlInputTest, QuitEventAsksTheLoopToStop)
{
    EXPECT_FALSE(input.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quitting is a flag that the loop has to ask for, not a call made to the application.
    input.handleEvent(quit);
    EXPECT_TRUE(input.quitRequested());
}

TEST(SdlWindowTest, HiddenWindowOnTheDummyDriverDrawsAndReportsItsSize)
{
    SdlWindow::Options options;
    options.width = 200;
    options.height = 300;
    options.hidden = true;
    std::string error;
    auto window = SdlWindow::create(options, &error);
    if (!window) {
        GTEST_SKIP() << "no video driver here: " << error;
    }
    EXPECT_EQ(window->getWindowSize(), (Size{200, 300}));
    EXPECT_EQ(window->getPixelSize(), (Size{200, 300}));
    // The window has to go before the video subsystem it was made with is shut down.
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlInputTest, PlatformFollowsWindowResizesAndStopsOnQuit)
{
    SdlPlatform platform;
    SdlWindow::Options options;
    options.width = 320;
    options.height = 480;
    options.hidden = true;
    std::string error;
    if (!platform.beginWindow(options, &error)) {
        GTEST_SKIP() << "no video driver here: " << error;
    }
    EXPECT_EQ(director().getRenderer(), &platform.getWindow()->getRenderer());
    EXPECT_EQ(director().getFrameSize(), (Size{320, 480}));
    // Resizing through SDL puts an event in the queue; the director learns the new size when
    // pumpEvents takes it out.
    SDL_SetWindowSize(platform.getWindow()->getSdlWindow(), 640, 480);
    EXPECT_TRUE(platform.pumpEvents());
    EXPECT_EQ(director().getFrameSize(), (Size{640, 480}));
    // The no-border fit follows: the design area now fills the width.
    EXPECT_FLOAT_EQ(director().getFrameScale(), 2.0f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(platform.pumpEvents());
    platform.end();
    EXPECT_EQ(director().getRenderer(), nullptr);
}

TEST_F(SdlInputTest, OffscreenPlatformDrawsWithoutADisplayAndEndsCleanly)
{
    SdlPlatform platform;
    std::string error;
    // A width of 0 cannot make a picture: the call reports why and leaves no renderer connected.
    EXPECT_FALSE(platform.beginOffscreen(0, 48, &error));
    EXPECT_EQ(error.rfind("cannot make an off-screen picture", 0), 0u) << error;
    EXPECT_EQ(platform.getRenderer(), nullptr);
    EXPECT_EQ(director().getRenderer(), nullptr);

    ASSERT_TRUE(platform.beginOffscreen(64, 96, &error)) << error;
    EXPECT_EQ(platform.getWindow(), nullptr);
    ASSERT_NE(platform.getRenderer(), nullptr);
    EXPECT_EQ(director().getRenderer(), platform.getRenderer());
    EXPECT_EQ(director().getFrameSize(), (Size{64, 96}));
    director().setClearColor({10, 20, 30, 255});
    // No scene is running, so the step draws nothing but the clear colour, which the sampled pixel
    // then has.
    director().step(0);
    Image* picture = platform.getRenderer()->readPixels();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 64);
    EXPECT_EQ(picture->getPixel(5, 90), (Color4B{10, 20, 30, 255}));

    // Beginning again replaces the picture; ending leaves nothing connected.
    ASSERT_TRUE(platform.beginOffscreen(32, 32, &error)) << error;
    EXPECT_EQ(director().getFrameSize(), (Size{32, 32}));
    platform.end();
    EXPECT_EQ(platform.getRenderer(), nullptr);
    EXPECT_EQ(director().getRenderer(), nullptr);
    platform.end(); // ending twice is harmless
}

} // namespace
