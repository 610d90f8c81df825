#include "AppOptions.h"
#include "DesktopApp.h"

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
        o.clockEpoch = 1'700'000'000.0;
        o.seed = 7;
        return app::runDesktopApp(o, "glimmerfolk");
    }

    engine::Image* shot(const std::string& name)
    {
        return engine::Image::createWithFile(dir.path() + name);
    }

    TempDir dir;
};

TEST_F(DesktopAppTest, ScriptedTapChangesTheCounterAndScreenshotsShowTheScene)
{
    std::string untouched = dir.path() + "untouched.png";
    std::string tapped = dir.path() + "tapped.png";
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
            changed += (a.r != b.r || a.g != b.g || a.b != b.b);
        }
    }
    EXPECT_GT(changed, 20);
    engine::AutoreleasePool::current().drain();
}

TEST_F(DesktopAppTest, RefusesABadScriptBeforeRunningAnything)
{
    std::string never = dir.path() + "never.png";
    EXPECT_NE(play("0.1 screenshot " + never + "\n0.2 tap 1\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(never));
}

TEST_F(DesktopAppTest, UnwritableScreenshotFailsTheRun)
{
    EXPECT_NE(play("0.1 screenshot " + dir.path() + "no/such/folder/x.png\n0.2 quit\n"), 0);
}

TEST(ResourcesDir, OptionMustExistAndTheBuildTreeIsFoundBesideTheExecutable)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "build/Resources");
    std::filesystem::create_directories(dir.path() + "build/app");
    EXPECT_EQ(app::resolveResourcesDir("", dir.path() + "build/app/glimmerfolk"),
              std::filesystem::weakly_canonical(dir.path() + "build/Resources").string());
    EXPECT_EQ(app::resolveResourcesDir(dir.path() + "missing", "x"), "");
    EXPECT_EQ(app::resolveResourcesDir("", dir.path() + "elsewhere/glimmerfolk"), "");
}

} // namespace
