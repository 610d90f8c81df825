/*
 * Runs short scripts through app::ScriptPlayer and checks the touches, screenshots and errors that
 * come out. The fixture registers a recorder with the engine's touch dispatcher, and play() steps
 * player and director together on a virtual clock, numbering each frame for the recorder first.
 * The tests compare exact event strings, so the expected frames and coordinates follow from the
 * fixed step of a tenth of a second.
 */
#include "Script.h"
#include "ScriptPlayer.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Records every touch event as "<frame> <phase> <id>@x,y".
class Recorder : public engine::TouchDelegate {
public:
    int frame = 0;
    std::vector<std::string> events;

    void ccTouchesBegan(const engine::TouchSet& t, engine::Event*) override { log("began", t); }
    void ccTouchesMoved(const engine::TouchSet& t, engine::Event*) override { log("moved", t); }
    void ccTouchesEnded(const engine::TouchSet& t, engine::Event*) override { log("ended", t); }

private:
    void log(const char* phase, const engine::TouchSet& touches)
    {
        // One dispatch can carry several touches. Each gets its own entry, so a two-finger event
        // adds two strings in the set's order.
        for (engine::Touch* t : touches) {
            std::ostringstream s;
            s << frame << ' ' << phase << ' ' << t->getLocation().x << ',' << t->getLocation().y;
            events.push_back(s.str());
        }
    }
};

class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Clock::instance().useVirtualTime(1'700'000'000.0);
        engine::Director::getInstance()->purge();
        engine::Director::getInstance()->getTouchDispatcher().addStandardDelegate(&recorder, 0);
    }
    void TearDown() override
    {
        // The director and the clock are shared by the whole process, so state left here would
        // reach the next test.
        engine::Director::getInstance()->purge();
        engine::AutoreleasePool::current().drain();
        engine::Clock::instance().useRealTime();
    }

    // Runs the script at 10 frames a second until it finishes or `frames` pass.
    int play(const std::string& script, int frames = 100)
    {
        // The callback takes the place of writing an image: it notes the name and returns false,
        // meaning failure, for fail.png alone.
        app::ScriptPlayer player(app::parseScript(script), [this](const std::string& f) {
            shots.push_back(f);
            return f != "fail.png";
        });
        for (int i = 0; i < frames && !player.finished(); ++i) {
            // Set first, because touches sent during this pass are logged with it.
            recorder.frame = i;
            // A command due at 0.25 is not reached at 0.2 on frame 2, so it runs on frame 3.
            player.update(i * 0.1);
            engine::Director::getInstance()->step(0.1);
        }
        error = player.error();
        return recorder.frame;
    }

    Recorder recorder;
    std::vector<std::string> shots;
    std::string error;
};

TEST_F(ScriptPlayerTest, TapIsADownAndUpAtOnePointOnItsFrame)
{
    int lastFrame = play("0.25 tap 100 200\n0.5 quit\n");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"3 began 100,200", "3 ended 100,200"}));
    EXPECT_EQ(lastFrame, 5); // quit at 0.5 s ends the run on frame 5
}

TEST_F(ScriptPlayerTest, DragMovesEveryFrameAndEndsAtItsTarget)
{
    play("0 drag 0 0 40 20 0.4\n1 quit\n");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"0 began 0,0", "1 moved 10,5", "2 moved 20,10",
                                                         "3 moved 30,15", "4 moved 40,20", "4 ended 40,20"}));
}

TEST_F(ScriptPlayerTest, PinchSpreadsTwoFingersAroundItsCentre)
{
    play("0 pinch 160 240 2 0.2\n1 quit\n");
    // Each finger logs began, two moves and ended: 2 x 4 = 8.
    ASSERT_EQ(recorder.events.size(), 8u);
    EXPECT_EQ(recorder.events.front(), "0 began 80,240");
    EXPECT_EQ(recorder.events[1], "0 began 240,240");
    EXPECT_EQ(recorder.events[6], "2 ended 0,240"); // radius 80 doubled
    EXPECT_EQ(recorder.events[7], "2 ended 320,240");
}

TEST_F(ScriptPlayerTest, ScreenshotsAreTakenAndAFailedOneStopsTheRun)
{
    play("0.1 screenshot a.png\n0.2 screenshot fail.png\n0.3 tap 1 1\n");
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "fail.png"}));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_TRUE(recorder.events.empty()); // nothing after the failure
}

} // namespace
