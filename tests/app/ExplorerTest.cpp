/*
 * Plays the script command `explore` against a tiny scene of menus, then checks the taps that
 * reached the buttons and the text of the run's log. The fixture sets up the scene on the shared
 * director under a virtual clock; explore() turns a seed and a step count into a one-line script,
 * advances player and director together until the player finishes, and returns the log. The button
 * callbacks write the counters that the tests read afterwards.
 */
#include "Explorer.h"
#include "Script.h"
#include "ScriptPlayer.h"

#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"

#include "engine/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

using namespace engine;

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The question whether to leave: the back key closes it.
class Question : public Layer {
public:
    // The pool owns the new layer, so a caller must add it to a parent before the pool drains.
    static Question* create()
    {
        auto* q = new Question();
        q->init();
        q->setKeypadEnabled(true);
        q->autorelease();
        return q;
    }
    void keyBackClicked() override { removeFromParent(); }
};

// A screen of two buttons and one that asks whether to leave, with the
// exit button the explorer must never press; each counts its taps.
class ExplorerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::instance().useVirtualTime(1'700'000'000.0);
        Director::getInstance()->purge();
        FileUtils::getInstance().setResourceRoot(std::string(GF_RESOURCES_DIR) + "/");
        TextRenderer::getInstance().setRasterizer(std::make_unique<SdlTextRasterizer>());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // A test may call SetUp again on the same fixture, so counts of the earlier run must go.
        taps.clear();
        scene->addChild(button("ONE", 80, 100));
        scene->addChild(button("TWO", 240, 100));
        scene->addChild(button("LEAVE", 160, 300));
        // A step of no time lets the scene enter, so its menus listen for touches before the
        // explorer starts.
        Director::getInstance()->step(0);
    }
    void TearDown() override
    {
        Director::getInstance()->purge();
        AutoreleasePool::current().drain();
        TextRenderer::getInstance().setRasterizer(nullptr);
        Clock::instance().useRealTime();
    }

    // The callback holds its own copy of the caption because it outlives this call. For LEAVE it
    // calls button() again to build the Exit button, whose taps are counted under "Exit".
    Menu* button(const std::string& caption, float x, float y)
    {
        auto picture = [] {
            auto* s = Sprite::createWithSpriteFrameName("button.png");
            // The fixed 60 x 30 size puts the caption, placed at 30, 15 below, in the middle of
            // the button.
            s->setTextureRect(Rect(0, 0, 60, 30));
            return s;
        };
        auto* item = MenuItemSprite::create(picture(), picture(), [this, caption](Ref*) {
            ++taps[caption];
            if (caption == "LEAVE") {
                ++asked;
                auto* question = Question::create();
                auto* text = LabelTTF::create("Exit Glimmerfolk?", "fonts/04b03.ttf", 12);
                text->setPosition(160, 240);
                question->addChild(text);
                question->addChild(button("Exit", 160, 200));
                scene->addChild(question, 10);
            }
        });
        auto* label = LabelTTF::create(caption, "fonts/04b03.ttf", 12);
        label->setPosition(30, 15);
        item->addChild(label);
        auto* menu = Menu::create({item});
        menu->setPosition(x, y);
        return menu;
    }

    // Plays `explore STEPS` at 10 frames a second; the run's log.
    std::string explore(std::uint64_t seed, int steps, app::ScriptPlayer** playerOut = nullptr)
    {
        const std::string file = dir.path() + "city-" + std::to_string(seed) + ".txt";
        player = std::make_unique<app::ScriptPlayer>(
            app::parseScript("0 explore " + std::to_string(steps) + " " + file + "\n"), nullptr);
        // The seed must be set before the first update, which may already start the command due at
        // time 0.
        player->setSeed(seed);
        double now = 0;
        // The frame limit, 10,000 virtual seconds at 0.1 each, ends a run that would never finish.
        for (int frame = 0; frame < 100000 && !player->finished(); ++frame, now += 0.1) {
            player->update(now);
            Director::getInstance()->step(0.1);
        }
        if (playerOut) {
            *playerOut = player.get();
        }
        return readAll(file + ".log");
    }

    TempDir dir;
    Scene* scene = nullptr;
    int asked = 0;
    std::map<std::string, int> taps;
    // Kept after explore() returns so that a test can ask how the run failed; the next explore()
    // replaces it.
    std::unique_ptr<app::ScriptPlayer> player;
};

TEST_F(ExplorerTest, TapsWhatTheScreenShowsButNeverLeaves)
{
    const std::string log = explore(5, 400);
    EXPECT_GT(taps["ONE"], 5) << log;
    EXPECT_GT(taps["TWO"], 5);
    EXPECT_GT(asked, 0);
    // The question to leave is answered only by the back key.
    EXPECT_EQ(taps["Exit"], 0);
    EXPECT_NE(log.find("on engine::Scene: key back (stays)"), std::string::npos);
    // Every step is in the log with the screen it saw and what it did.
    EXPECT_NE(log.find("step 0 at "), std::string::npos);
    EXPECT_NE(log.find("step 399 at "), std::string::npos);
    EXPECT_NE(log.find("on engine::Scene: tap item \"ONE\" at 80 100"), std::string::npos) << log.substr(0, 2000);
    // With no city to go back to, the run fails as a scene check does,
    // saying where it was stuck.
    EXPECT_TRUE(player->failed());
    EXPECT_EQ(player->failureStatus(), app::ScriptPlayer::kCheckFailed);
    EXPECT_NE(player->error().find("line 1: explore: could not get back to the city"), std::string::npos)
        << player->error();
    EXPECT_NE(log.find("screens "), std::string::npos);
}

TEST_F(ExplorerTest, ASeedPlaysTheSameRunAgainAndAnotherSeedAnother)
{
    // Steps count from 0, so a run of 60 has steps 0 to 59 and the cut drops whatever is logged
    // from step 60 on. Without that text, find gives npos and the whole log is kept.
    auto firstSteps = [](const std::string& log) { return log.substr(0, log.find("step 60 ")); };
    const std::string once = explore(11, 60);
    // Rebuilding the scene and clock by hand gives the next run the same start, leaving the seed
    // to decide the steps.
    TearDown();
    SetUp();
    const std::string again = explore(11, 60);
    TearDown();
    SetUp();
    const std::string other = explore(12, 60);
    EXPECT_EQ(firstSteps(once), firstSteps(again));
    EXPECT_NE(firstSteps(once), firstSteps(other));
}

} // namespace
