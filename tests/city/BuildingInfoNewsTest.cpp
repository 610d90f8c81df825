// The newsroom's page: its switch says what a tap will do, a tap switches
// the ticker and the city's news bar with it, and the first switch-off
// counts for the achievements.

#include "BuildingInfoTestSupport.h"

#include "engine/menu/MenuItemToggle.h"
#include "engine/render/LabelTTF.h"
#include "progression/AchievementSystem.h"
#include "progression/NewsFeedSystem.h"
#include "state/Translation.h"

#include <string>

namespace {

using binfotest::BuildingInfoTest;

class NewsPageTest : public BuildingInfoTest {
protected:
    static NewsFeedSystem* news() { return game()->getNewsFeed(); }
    // Switching the ticker off hides the bar but keeps its node in the city, so visibility is what
    // has to be asked. The scrolling story, in contrast, is removed.
    bool barShown() const { return city->getChildByTag(MainGameLayer::kNewsBarTag)->isVisible(); }
};

TEST_F(NewsPageTest, TheSwitchSaysDisableWhileTheTickerRunsAndATapTurnsItAndTheBarOff)
{
    // A story must be scrolling before the switch is tapped, or its absence afterwards would prove
    // nothing.
    step(1.0);
    ASSERT_NE(city->getChildByTag(MainGameLayer::kNewsFeedTag), nullptr) << "a story scrolls";
    BuildingInfo* info = openOn(builtAt(20, 20, BuildingInfo::NEWS_TYPE));
    ASSERT_NE(info, nullptr);
    const engine::Point c = info->getCenter();
    engine::Node* page = info->getFirstPageNode();
    EXPECT_NE(findText(page, _("BREAKING NEWS!")), nullptr);
    EXPECT_NE(findText(page, _("ENABLE OR DISABLE THE LIVE NEWSFEED FROM HERE.")), nullptr);
    engine::LabelTTF* caption = findText(page, _("DISABLE"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getTag(), BuildingInfo::CAPTION_TAG);
    EXPECT_FLOAT_EQ(caption->getPositionY(), c.y - 120);
    engine::MenuItemToggle* toggle = toggleOn(page);
    ASSERT_NE(toggle, nullptr);
    // Index 0 is the toggle's state while the ticker runs and 1 while it is off; the caption names
    // the opposite, the action a tap will take.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getPosition(), c + engine::Point(0, -124));

    // The button is found by its caption, so this also proves that the words and the switch stand
    // together.
    ASSERT_TRUE(tapText(_("DISABLE")));
    EXPECT_FALSE(news()->isEnabled());
    EXPECT_EQ(labelText(page->getChildByTag(BuildingInfo::CAPTION_TAG)), _("ENABLE"));
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kNewsFeedTag), nullptr) << "the story goes with the bar";
    EXPECT_TRUE(game()->getAchievementSys()->getNewsOffOnce());
    EXPECT_TRUE(game()->getAchievementSys()->isAchievementUnlock(32));

    // The second tap uses the changed caption and must bring both the ticker and its bar back.
    ASSERT_TRUE(tapText(_("ENABLE")));
    EXPECT_TRUE(news()->isEnabled());
    EXPECT_EQ(labelText(page->getChildByTag(BuildingInfo::CAPTION_TAG)), _("DISABLE"));
    EXPECT_TRUE(barShown());
}

TEST_F(NewsPageTest, TheAchievementTheFirstSwitchOffUnlocksIsAnnouncedOverThePage)
{
    BuildingInfo* info = openOn(builtAt(20, 20, BuildingInfo::NEWS_TYPE));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(tapText(_("DISABLE")));
    // This local node is the achievement's banner and hides the fixture's news() for the rest of
    // the test.
    engine::Node* news = city->getChildByTag(MainGameLayer::kAchievementBannerTag);
    ASSERT_NE(news, nullptr) << "switching the news off unlocks an achievement";
    // The page and the breaking news are drawn on the same layer: the news
    // comes after the page and after everything else the city holds.
    ASSERT_EQ(info->getParent(), city);
    for (engine::Node* child : city->getChildren()) {
        if (child != news) {
            EXPECT_LT(child->getZOrder(), news->getZOrder()) << "tag " << child->getTag();
        }
    }
}

TEST_F(NewsPageTest, WithTheTickerOffThePageOffersEnableAndSwitchingOnLeavesTheAchievementAlone)
{
    // The ticker is turned off directly and not through the page. That leaves the achievement's
    // flag unset, so the last check can show that switching on does not set it either.
    news()->disableNewsFeed();
    BuildingInfo* info = openOn(builtAt(20, 20, BuildingInfo::NEWS_TYPE));
    ASSERT_NE(info, nullptr);
    engine::Node* page = info->getFirstPageNode();
    ASSERT_NE(findText(page, _("ENABLE")), nullptr);
    EXPECT_EQ(toggleOn(page)->getSelectedIndex(), 1u);
    ASSERT_TRUE(tapText(_("ENABLE")));
    EXPECT_TRUE(news()->isEnabled());
    EXPECT_TRUE(barShown());
    EXPECT_FALSE(game()->getAchievementSys()->getNewsOffOnce());
}

} // namespace
