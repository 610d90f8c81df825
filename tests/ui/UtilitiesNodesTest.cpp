/*
 * Checks the Utilities helpers for nodes, timed calls and bitmap font labels on a running scene.
 * The fixture sets a 640 by 960 frame over a 320 by 480 design size, so a result shows which of
 * the two a helper reads. Timed behaviour is watched by stepping whole frames and sampling between
 * the moments when something is due.
 */
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"

#include "engine/SceneTestSupport.h"

#include <cmath>

namespace {

class NodesTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        director().setFrameSize(640, 960);
        director().setDesignResolutionSize(320, 480);
        scene_ = engine::Scene::create();
        director().runWithScene(scene_);
        stepFrames(1);
    }

    engine::Node* addNode()
    {
        engine::Node* node = engine::Node::create();
        scene_->addChild(node);
        return node;
    }

    // Steps in frames of 1/60 s until `seconds` have passed.
    void stepSeconds(double seconds) { stepFrames(static_cast<int>(std::lround(seconds * 60))); }

    engine::Scene* scene_ = nullptr;
};

// A reference-counted target, so the test can see whether a delayed call still holds it
// afterwards.
class Counter : public engine::Ref {
public:
    void hit() { ++hits; }
    int hits = 0;
};

TEST_F(NodesTest, CentreOfTheDesignScreen)
{
    EXPECT_EQ(Utilities::getCenterScreenPoint(), engine::Point(160, 240));
}

TEST_F(NodesTest, ScaleOnlyAboveTheFrameHeight)
{
    engine::Node* node = addNode();
    // The limit is compared with the frame height and not the design height: 960 is above 900,
    // while the design height of 480 is not.
    Utilities::setScaleAboveScreenHeight(node, 900, 0.5f);
    EXPECT_EQ(node->getScale(), 0.5f);

    director().setFrameSize(320, 480);
    engine::Node* small = addNode();
    Utilities::setScaleAboveScreenHeight(small, 900, 0.5f);
    EXPECT_EQ(small->getScale(), 1.0f);
    // With a limit of 0 the height check would let this call through, so it shows that a null node
    // is accepted.
    Utilities::setScaleAboveScreenHeight(nullptr, 0, 0.5f);
}

TEST_F(NodesTest, ScaleEveryNodeOfAnArraySkippingOthers)
{
    engine::Array* array = engine::Array::create();
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    array->addObject(a);
    // Sits between the two nodes, so b is scaled only if the loop passes over the string and goes
    // on.
    array->addObject(engine::String::create("not a node"));
    array->addObject(b);
    Utilities::setScale(array, 2.0f);
    EXPECT_EQ(a->getScale(), 2.0f);
    EXPECT_EQ(b->getScale(), 2.0f);
    Utilities::setScale(nullptr, 2.0f);
}

TEST_F(NodesTest, PerformSelectorCallsAfterTheDelay)
{
    engine::Node* node = addNode();
    auto* counter = new Counter();
    Utilities::performSelector(node, counter, &Counter::hit, 1.0f);
    int lambdaHits = 0;
    Utilities::performSelector(node, [&] { ++lambdaHits; }, 0.5f);

    // Samples fall at 0.25, 0.75 and 1.25 seconds, well away from the due times of 0.5 and 1.0, so
    // rounding to whole frames cannot change the result.
    stepSeconds(0.25);
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(lambdaHits, 0);
    stepSeconds(0.5);
    EXPECT_EQ(lambdaHits, 1);
    EXPECT_EQ(counter->hits, 0);
    stepSeconds(0.5);
    EXPECT_EQ(counter->hits, 1);
    stepSeconds(2);
    EXPECT_EQ(counter->hits, 1) << "once";
    EXPECT_EQ(lambdaHits, 1);
    // One reference is left, the one from new, and the release() below gives it up.
    EXPECT_EQ(counter->getReferenceCount(), 1u) << "the finished action let the target go";
    counter->release();
}

TEST_F(NodesTest, IconAnimationBobsForever)
{
    engine::Node* node = addNode();
    node->setPosition({50, 50});
    engine::Action* action = Utilities::makeIconAnimation();
    EXPECT_EQ(action->getTag(), Utilities::ICON_ANIMATION_TAG);
    node->runAction(action);

    // One cycle lasts two seconds: 10 points up by 0.5, back down by 1.0, then a rest until 2.0.
    // The sample at 2.5 is the top of the second cycle.
    stepSeconds(0.5);
    EXPECT_NEAR(node->getPositionY(), 60, 0.01);
    stepSeconds(0.5);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01);
    stepSeconds(1.0);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01) << "resting";
    stepSeconds(0.5);
    EXPECT_NEAR(node->getPositionY(), 60, 0.01) << "and again";
    EXPECT_EQ(node->getPositionX(), 50);
    EXPECT_NE(node->getActionByTag(Utilities::ICON_ANIMATION_TAG), nullptr);
}

TEST_F(NodesTest, AliasedBitmapFontLabel)
{
    auto& files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the root is put back at the end. The texture
    // cache is emptied as well, so no texture loaded from this root stays behind.
    const std::string savedRoot = files.getResourceRoot();
    files.setResourceRoot(GF_RESOURCES_DIR);
    engine::LabelBMFont* label = Utilities::makeAliasedLabelBMFont("120", "fonts/digits.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "120");
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_TRUE(label->getTexture()->isAliased());
    engine::TextureCache::getInstance().removeAllTextures();
    files.setResourceRoot(savedRoot);
}

} // namespace
