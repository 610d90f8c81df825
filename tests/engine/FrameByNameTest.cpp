// A frame kept by name gives what the frame cache gives for that name, as
// frames of that name come, are replaced and go.

#include "engine/render/FrameByName.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include "engine/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;

class FrameByNameTest : public rendertest::RenderTest {
protected:
    // The width is what tells two frames apart: all of them share the placeholder texture and a
    // height of 4.
    static SpriteFrame* newFrame(float width)
    {
        Texture2D* texture = TextureCache::getInstance().getPlaceholderTexture();
        return SpriteFrame::createWithTexture(texture, Rect(Point(), Size(width, 4)));
    }
    static SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(FrameByNameTest, GivesWhatTheCacheGivesAsFramesComeAndGo)
{
    // Both are made before the first frame is added and live through all the steps, so an answer
    // remembered from an earlier step shows up as a mismatch.
    FrameByName kept("tile.png");
    FrameByName other("other.png");
    struct Step {
        const char* what;
        // The lambdas capture nothing, which lets them convert to plain function pointers; they
        // reach the cache through the static helper.
        void (*apply)();
    };
    const Step steps[] = {
        {"not loaded yet", [] {}},
        {"added", [] { cache().addSpriteFrame(newFrame(8), "tile.png"); }},
        {"another name added", [] { cache().addSpriteFrame(newFrame(2), "other.png"); }},
        {"replaced", [] { cache().addSpriteFrame(newFrame(16), "tile.png"); }},
        {"removed", [] { cache().removeSpriteFrameByName("tile.png"); }},
        {"added again", [] { cache().addSpriteFrame(newFrame(4), "tile.png"); }},
        {"all removed", [] { cache().removeSpriteFrames(); }},
    };
    // The steps build on one another, so their order matters. After "replaced", for example, a
    // name still tied to the frame of width 8 would differ from the cache's frame of width 16.
    for (const Step& step : steps) {
        step.apply();
        // The cache is asked anew at each step, so the table needs no expected values, not even
        // for a name without a frame.
        EXPECT_EQ(kept.frame(), cache().spriteFrameByName("tile.png")) << step.what;
        EXPECT_EQ(other.frame(), cache().spriteFrameByName("other.png")) << step.what;
    }
}

TEST_F(FrameByNameTest, ASpriteMadeFromItIsTheSpriteMadeByName)
{
    cache().addSpriteFrame(newFrame(8), "tile.png");
    // The second name is never added, which covers the path for a missing frame: both ways must
    // still give a sprite, and the same one.
    for (const char* name : {"tile.png", "no-such-frame.png"}) {
        FrameByName kept(name);
        Sprite* byName = Sprite::createWithSpriteFrameName(name);
        auto* fromKept = new Sprite();
        ASSERT_TRUE(fromKept->initWithSpriteFrameName(kept));
        // Hands the reference from new to the autorelease pool, so the test must not release the
        // sprite itself.
        fromKept->autorelease();
        EXPECT_EQ(fromKept->getPictureName(), byName->getPictureName()) << name;
        EXPECT_EQ(fromKept->getTexture(), byName->getTexture()) << name;
        EXPECT_EQ(fromKept->getTextureRect(), byName->getTextureRect()) << name;
        EXPECT_EQ(fromKept->getContentSize(), byName->getContentSize()) << name;
    }
}

} // namespace
