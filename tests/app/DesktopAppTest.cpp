/*
 * Runs the desktop app whole, without a window, and judges it by its exit status and the
 * screenshots it writes. One fixture fills in AppOptions directly and plays a timed script. The
 * parameterized one built on it passes command line arguments, with placeholders swapped for paths
 * in a temporary folder. The last test checks how the resources folder is found. SDL gets its
 * dummy drivers before a run starts.
 */
#include "AppOptions.h"
#include "DesktopApp.h"

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#include "engine/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Rgb {
    int r, g, b;
};

// Four bytes a pixel, with rows stored from the top: in a picture 320 wide, (2, 2) starts at byte
// (2 * 320 + 2) * 4 = 2568. The point must lie inside the picture.
Rgb pixelAt(const engine::Image& image, int x, int y)
{
    const auto& d = image.getData();
    std::size_t i = (std::size_t(y) * image.getWidth() + x) * 4;
    return {d[i], d[i + 1], d[i + 2]};
}

class DesktopAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lets SDL start on a machine without a screen or sound device. The last argument replaces
        // a value already in the environment, so a developer's own setting does not open a real
        // window.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Plays `script` headless in a 320 x 480 frame (one pixel a point).
    int play(const std::string& script)
    {
        app::AppOptions o;
        o.headless = true;
        o.resourcesDir = GF_RESOURCES_DIR;
        o.dataDir = dir.path() + "data";
        o.scriptFile = dir.write("script.txt", script);
        o.windowWidth = 320;
        o.windowHeight = 480;
        // The same clock and seed for each run, so that the time of day or chance does not change
        // what a test sees.
        o.clockEpoch = 1'700'000'000.0;
        o.seed = 7;
        o.tutorialDone = true; // not about the first-run tutorial
        o.demo = true;
        return app::runDesktopApp(o, "glimmerfolk");
    }

    // Read with a codec of the test's own: the app takes its codec away
    // when its run ends.
    engine::Image* shot(const std::string& name)
    {
        auto* image = new engine::Image();
        // The image belongs to the autorelease pool, also when loading fails and null is returned.
        // It stays valid until the pool is drained, so callers drain only after their last look at
        // it.
        image->autorelease();
        return engine::SdlImageCodec().load(dir.path() + name, *image) ? image : nullptr;
    }

    TempDir dir;
};

TEST_F(DesktopAppTest, ScriptedTapChangesTheCounterAndScreenshotsShowTheScene)
{
    std::string untouched = dir.path() + "untouched.png";
    std::string tapped = dir.path() + "tapped.png";
    // One run takes both pictures, one on each side of the tap, so the tap is the only input
    // between them.
    ASSERT_EQ(play("0.2 screenshot " + untouched + "\n0.5 tap 160 100\n1.0 screenshot " + tapped + "\n1.1 quit\n"), 0);

    engine::Image* before = shot("untouched.png");
    engine::Image* after = shot("tapped.png");
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->getWidth(), 320);
    ASSERT_EQ(before->getHeight(), 480);

    // The backdrop colour in a corner; the button's blue at its middle
    // (design y 100 is pixel row 380 from the top).
    Rgb corner = pixelAt(*before, 2, 2);
    EXPECT_EQ(corner.r, 24);
    EXPECT_EQ(corner.g, 32);
    EXPECT_EQ(corner.b, 64);
    Rgb button = pixelAt(*after, 130, 380);
    EXPECT_GT(button.b, 150);
    EXPECT_GT(button.b, button.r);

    // The counter's line (design y 150, row 330) reads differently after the tap.
    int changed = 0;
    for (int y = 320; y < 340; ++y) {
        for (int x = 80; x < 240; ++x) {
            Rgb a = pixelAt(*before, x, y), b = pixelAt(*after, x, y);
            // Adds 1 for a pixel however many of its channels differ. The band has 20 * 160 = 3200
            // pixels, and more than 20 must change.
            changed += (a.r != b.r || a.g != b.g || a.b != b.b);
        }
    }
    EXPECT_GT(changed, 20);
    engine::AutoreleasePool::current().drain();
}

TEST_F(DesktopAppTest, RefusesABadScriptBeforeRunningAnything)
{
    std::string never = dir.path() + "never.png";
    // The second line's tap lacks its y. The first line is good, yet its screenshot must not
    // appear, so the script has to be read to the end before any of it runs.
    EXPECT_EQ(play("0.1 screenshot " + never + "\n0.2 tap 1\n"), 2);
    EXPECT_FALSE(std::filesystem::exists(never));
}

TEST_F(DesktopAppTest, UnwritableScreenshotFailsTheRun)
{
    // Status 1 although the script goes on to a normal quit: the failed screenshot has to be
    // remembered until the end.
    EXPECT_EQ(play("0.1 screenshot " + dir.path() + "no/such/folder/x.png\n0.2 quit\n"), 1);
}

// The exit status the README promises, from the command line as a player
// types it: 0 for a clean quit, 2 for bad options or scripts, 1 when a
// screenshot cannot be written.
struct ExitCase {
    const char* name;
    std::vector<std::string> args; // "@script": the case's script file; "@dir/": the test folder
    std::string script;
    int status;
};

class ExitStatusTest : public DesktopAppTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatusTest, IsTheOneTheReadmePromises)
{
    const ExitCase& c = GetParam();
    std::string text = c.script;
    // Five is the length of "@dir/". The search goes on from the start of the inserted path, so
    // that path must not contain the marker itself.
    for (std::size_t at = text.find("@dir/"); at != std::string::npos; at = text.find("@dir/", at)) {
        text.replace(at, 5, dir.path());
    }
    std::string script = dir.write("case.txt", text);
    std::vector<std::string> args;
    // Only whole "@script" and "@resources" arguments are replaced, and "@dir/" only at the front:
    // "@dir/none.txt" becomes none.txt in the test folder. Anything else is passed on as written.
    for (const std::string& a : c.args) {
        if (a == "@script") {
            args.push_back(script);
        } else if (a.rfind("@dir/", 0) == 0) {
            args.push_back(dir.path() + a.substr(5));
        } else if (a == "@resources") {
            args.push_back(GF_RESOURCES_DIR);
        } else {
            args.push_back(a);
        }
    }
    EXPECT_EQ(app::runCommandLine(args, "glimmerfolk"), c.status);
}

// Placeholders stand where paths belong, because the temporary folder does not exist until a
// test's fixture is made. There is no script in here, which makes the list a case of its own:
// headless without a script is refused.
const std::vector<std::string> kHeadless{"--headless", "--resources", "@resources", "--data-dir", "@dir/data",
                                         "--window", "320x480", "--clock", "1700000000"};

// The additions go last, so a lone "--script" ends the command line and really has no value after
// it.
std::vector<std::string> headlessWith(std::vector<std::string> more)
{
    std::vector<std::string> args = kHeadless;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The lambda at the end turns a case's name into the test's name, so names must be unique and made
// of letters and digits. In cases that expect a refusal, the rest of the command line is kept
// valid where it matters: MissingResources has a good script, so status 2 can only come from the
// folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusTest,
    ::testing::Values(
        ExitCase{"CleanQuit", headlessWith({"--script", "@script"}), "0.5 tap 160 100\n1.0 quit\n", 0},
        ExitCase{"ScriptRunsOut", headlessWith({"--script", "@script"}), "0.5 tap 160 100\n", 0},
        ExitCase{"ScreenshotWritten", headlessWith({"--script", "@script"}), "0.1 screenshot @dir/ok.png\n", 0},
        ExitCase{"Help", {"--help"}, "", 0},
        ExitCase{"UnknownOption", {"--fly"}, "", 2},
        ExitCase{"BadWindowSize", {"--window", "huge"}, "", 2},
        ExitCase{"OptionWithoutItsValue", headlessWith({"--script"}), "", 2},
        ExitCase{"BadScriptLine", headlessWith({"--script", "@script"}), "0.5 tap 160 100\n1.0 jump 3 4\n", 2},
        ExitCase{"MissingScriptFile", headlessWith({"--script", "@dir/none.txt"}), "", 2},
        ExitCase{"HeadlessWithoutAScript", kHeadless, "", 2},
        ExitCase{"MissingResources",
                 {"--headless", "--resources", "@dir/no-such-folder", "--script", "@script"},
                 "1.0 quit\n",
                 2},
        ExitCase{"UnwritableScreenshot", headlessWith({"--script", "@script"}),
                 "0.1 screenshot /proc/no/such/folder/x.png\n0.2 quit\n", 1}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST(ResourcesDir, OptionMustExistAndTheBuildTreeIsFoundBesideTheExecutable)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "build/Resources");
    std::filesystem::create_directories(dir.path() + "build/app");
    // With an empty option the search starts from the executable's path: build/app/glimmerfolk
    // leads to build/Resources. The executable need not exist, only the folder. Both sides are
    // made canonical, so a temporary folder behind a symbolic link still compares equal.
    EXPECT_EQ(app::resolveResourcesDir("", dir.path() + "build/app/glimmerfolk"),
              std::filesystem::weakly_canonical(dir.path() + "build/Resources").string());
    EXPECT_EQ(app::resolveResourcesDir(dir.path() + "missing", "x"), "");
    EXPECT_EQ(app::resolveResourcesDir("", dir.path() + "elsewhere/glimmerfolk"), "");
}

} // namespace
