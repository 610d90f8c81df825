// The news bar along the city's bottom edge: the bulletin first, each story
// scrolling across by itself with its text rendered once, the next one only
// after it, and the switch hiding the bar and taking the story away.

#include "shell/MainGameLayerTestSupport.h"

#include "engine/scene/Director.h"
#include "progression/NewsFeedSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/PixelatedLabel.h"

namespace {

using citytest::CityTest;

// Follows the news stories across the bottom of a running city and checks that one story is up at
// a time and that the switch removes it. The current story is found by its tag among the city's
// children, so story() gives null between stories. Switching takes two calls, one that flips the
// news system's own state and one that makes the city show or hide the bar.
class NewsBarTest : public CityTest {
protected:
    PixelatedLabel* story() const
    {
        return engine::dynamicCast<PixelatedLabel>(city->getChildByTag(MainGameLayer::kNewsFeedTag));
    }
    NewsFeedSystem* news() const { return game()->getNewsFeed(); }
};

TEST_F(NewsBarTest, TheBulletinScrollsAcrossRenderedOnceAndTheNextStoryFollowsIt)
{
    startPlaying();
    PixelatedLabel* bulletin = story();
    ASSERT_NE(bulletin, nullptr);
    EXPECT_EQ(bulletin->getString(), _("ZENARA NEWS BULLETIN"));
    EXPECT_EQ(bulletin->getZOrder(), 2);
    const float width = bulletin->getContentSize().width;
    const float window = director().getWinSize().width;
    // It starts just off the right edge and ends just off the left one.
    EXPECT_GT(bulletin->getPositionX(), window);
    // The bounds fit an x that marks the label's right edge: with a window of 320 and a width of
    // 200 it starts no further out than 520, and at 0 the whole label is off the left side.
    EXPECT_LE(bulletin->getPositionX(), window + width);
    EXPECT_FLOAT_EQ(bulletin->getPositionY(), NewsFeedSystem::kLabelY);
    const unsigned int renders = bulletin->getRenderCount();
    EXPECT_GE(renders, 1u);

    // The label removes itself from the city when it finishes, and its parent and position are
    // read after that, so the test keeps a reference.
    bulletin->retain();
    const float seconds = NewsFeedSystem::scrollSeconds(width);
    float lastX = bulletin->getPositionX();
    // Stops two to three seconds short of the end: for 12.4 s the loop runs 10 steps, and the 3 s
    // step below covers the remaining 2.4.
    for (int second = 1; second < static_cast<int>(seconds) - 1; ++second) {
        step(1.0);
        EXPECT_LT(bulletin->getPositionX(), lastX) << "second " << second;
        lastX = bulletin->getPositionX();
        EXPECT_EQ(story(), bulletin) << "no second story while the first scrolls";
    }
    EXPECT_EQ(bulletin->getRenderCount(), renders) << "moving renders no text";

    step(3.0);
    EXPECT_EQ(bulletin->getParent(), nullptr) << "it takes itself away at the end";
    EXPECT_NEAR(bulletin->getPositionX(), 0.0f, 1.0f);
    bulletin->release();
    step(1.0);
    ASSERT_NE(story(), nullptr) << "the next story starts on the next tick";
    EXPECT_NE(story()->getString(), _("ZENARA NEWS BULLETIN"));
    EXPECT_FALSE(story()->getString().empty());
}

TEST_F(NewsBarTest, SwitchedOffTheBarHidesItsStoryGoesAndNoneStartsUntilItIsOnAgain)
{
    startPlaying();
    ASSERT_NE(story(), nullptr);
    // The news system is switched first and the city told afterwards, so no new story is due while
    // the bar is hidden.
    news()->toogleNewsFeed();
    city->showNewsBar(false);
    EXPECT_EQ(story(), nullptr);
    EXPECT_FALSE(city->getChildByTag(MainGameLayer::kNewsBarTag)->isVisible());
    EXPECT_FALSE(city->getChildByTag(MainGameLayer::kNewsFeedBarTag)->isVisible());
    step(5.0);
    EXPECT_EQ(story(), nullptr);

    news()->toogleNewsFeed();
    city->showNewsBar(true);
    EXPECT_TRUE(city->getChildByTag(MainGameLayer::kNewsBarTag)->isVisible());
    step(1.0);
    EXPECT_NE(story(), nullptr) << "a new story at once, though the old one never finished";
}

TEST_F(NewsBarTest, ACityOpenedWithTheTickerOffShowsNoBarAndNoStory)
{
    // The ticker is switched off in the callback, not after startPlaying(), so that the rebuilt
    // city already opens with it off.
    rebuildCity([] { SharedData::getInstance()->getNewsFeed()->disableNewsFeed(); });
    startPlaying();
    step(3.0);
    EXPECT_EQ(story(), nullptr);
    EXPECT_FALSE(city->getChildByTag(MainGameLayer::kNewsBarTag)->isVisible());
}

} // namespace
