/*
 * Steps the director by hand and reads, after the steps, which of four strip frames a sprite is
 * showing. The fixture cuts one 40 by 10 picture into four frames 10 wide and runs a scene; tests
 * add nodes to that scene so that director().step() moves their actions on. A sprite made from the
 * whole strip matches none of the four frames, so shown() gives -1 both before an animation starts
 * and after the original picture is restored. The tests cover timing, loops, sharing one action,
 * sleeping between frames, and input without usable frames.
 */
#include "engine/actions/Repeat.h"
#include "engine/base/Array.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

#include "engine/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AnimateTest : public rendertest::RenderTest {
protected:
    std::vector<SpriteFrame*> frames;
    Scene* scene = nullptr;

    void SetUp() override
    {
        RenderTest::SetUp();
        writePng("strip.png", 40, 10, {200, 200, 0, 255});
        Texture2D* strip = TextureCache::getInstance().addImage("strip.png");
        for (int i = 0; i < 4; ++i) {
            // The frames start at x = 0, 10, 20 and 30, so their index in the vector is also their
            // place in the strip, which is the number shown() reports.
            frames.push_back(SpriteFrame::createWithTexture(strip, Rect(static_cast<float>(i * 10), 0, 10, 10)));
            // Kept across the frames' pool drains.
            frames.back()->retain();
        }
        scene = Scene::create();
        director().runWithScene(scene);
        director().step(1.0 / 60);
    }

    void TearDown() override
    {
        // The base teardown runs while the frames are still held; each release below then pairs
        // with one retain in SetUp.
        RenderTest::TearDown();
        for (SpriteFrame* frame : frames) {
            frame->release();
        }
    }

    // Which of the four frames the sprite shows (-1 for none of them).
    int shown(Sprite* sprite) const
    {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (sprite->isFrameDisplayed(frames[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(AnimateTest, EachFrameShowsForItsDelayAndTheOriginalComesBack)
{
    Sprite* sprite = Sprite::create("strip.png");
    scene->addChild(sprite);
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite->runAction(animate);

    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        director().step(0.05);
        seen.push_back(shown(sprite));
    }
    // 0.05, 0.10, ... 0.40: the last step ends the action and restores the
    // sprite's own whole-strip frame.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, -1}));
    EXPECT_EQ(sprite->getTextureRect(), (Rect{0, 0, 40, 10}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsRepeatTheFramesAndTheLastFrameStays)
{
    Sprite* sprite = Sprite::create("strip.png");
    scene->addChild(sprite);
    // Four frames of 0.25 played twice last 2.0 seconds.
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.25f, 2);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2.0f);
    sprite->runAction(animate);
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        director().step(0.25);
        seen.push_back(shown(sprite));
    }
    // The first value is 1 because the first step already reaches 0.25, where frame 1 begins. The
    // fourth step reaches 1.0 and wraps to frame 0. The eighth reaches 2.0 and ends the action,
    // and with no restore asked for, frame 3 stays for the steps after it.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 3, 3, 3}));
}

TEST_F(AnimateTest, OneActionRunsOnTwoSpritesAndStoppingRestores)
{
    Sprite* a = Sprite::create("strip.png");
    Sprite* b = Sprite::create("strip.png");
    scene->addChild(a);
    scene->addChild(b);
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    AnimationCache::getInstance().addAnimation(animation, "glimmer");
    Animate* animate = Animate::create(AnimationCache::getInstance().animationByName("glimmer"));
    a->runAction(animate);
    director().step(0.1);
    // The same action object starts here on a second sprite, 0.1 later than on the first. After
    // the next step the first sprite is 0.2 in and shows frame 2, while the second is 0.1 in and
    // shows frame 1, so their progress must be kept apart.
    b->runAction(animate);
    director().step(0.1);
    EXPECT_EQ(shown(a), 2);
    EXPECT_EQ(shown(b), 1);
    a->stopAllActions();
    EXPECT_EQ(a->getTextureRect(), (Rect{0, 0, 40, 10}));
    EXPECT_EQ(AnimationCache::getInstance().animationByName("nothing"), nullptr);
    // The cache is shared by the whole process, so the entry is removed before other tests run.
    AnimationCache::getInstance().removeAllAnimations();
}

// A looping animation sleeps between its frames; it shows each frame on the
// same frames of the game as one stepped every frame, across rounds and odd
// frames.
TEST_F(AnimateTest, ALoopSleepingBetweenFramesShowsTheFramesOfOneSteppedEveryFrame)
{
    Sprite* sleeper = Sprite::create("strip.png");
    Sprite* twin = Sprite::create("strip.png");
    scene->addChild(sleeper);
    scene->addChild(twin);
    sleeper->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f))));
    twin->runAction(scenetest::NeverSleeps::create(
        RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)))));
    int changes = 0;
    // shown() returns -1 to 3, so -2 makes the first frame count as a change.
    int last = -2;
    for (int i = 0; i < 900; ++i) {
        // Mixes long steps, zero steps and ordinary ones. Over 900 frames that is 70 of 0.07, 119
        // of zero and 711 of 1/60, about 16.75 seconds, or some 167 changes at 0.1 each.
        director().step(i % 13 == 0 ? 0.07 : (i % 7 == 0 ? 0.0 : 1.0 / 60));
        ASSERT_EQ(shown(sleeper), shown(twin)) << "after frame " << i;
        changes += shown(sleeper) != last ? 1 : 0;
        last = shown(sleeper);
    }
    // Guards against two sprites that agree only because neither one moves.
    EXPECT_GT(changes, 100);
}

TEST_F(AnimateTest, FramesFromAnEngineArraySkipOtherObjects)
{
    Array* list = Array::create();
    list->addObject(frames[2]);
    list->addObject(Node::create());
    list->addObject(frames[0]);
    Animation* animation = Animation::createWithSpriteFrames(list, 0.2f);
    ASSERT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getFrames()[0], frames[2]);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    // The cast picks the Array overload, since a bare nullptr does not say which one is meant.
    EXPECT_TRUE(Animation::createWithSpriteFrames(static_cast<Array*>(nullptr), 0.1f)->getFrames().empty());
}

TEST_F(AnimateTest, NullAnimationAndPlainNodesAreHarmless)
{
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
    // One step of 0.5 passes the whole 0.4 of the animation, so the action has to finish even on a
    // node that has no frame to show.
    director().step(0.5);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    Sprite* sprite = Sprite::create("strip.png");
    scene->addChild(sprite);
    sprite->runAction(Animate::create(Animation::create()));
    director().step(0.1);
    EXPECT_EQ(sprite->getTextureRect(), (Rect{0, 0, 40, 10}));
}

} // namespace
