// The breaking news of an unlocked achievement on the city screen: the
// banner comes with the unlock, sounds once until a banner has finished,
// reads the achievement's name, and leaves nothing behind.

#include "shell/MainGameLayerTestSupport.h"

#include "shell/OffscreenShotSupport.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "progression/AchievementSystem.h"
#include "ui/PixelatedLabel.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using citytest::CityTest;

std::vector<engine::Node*> banners(MainGameLayer* city)
{
    std::vector<engine::Node*> found;
    for (engine::Node* child : city->getChildren()) {
        if (child->getTag() == MainGameLayer::kAchievementBannerTag) {
            EXPECT_EQ(child->getZOrder(), MainGameLayer::kAchievementBannerZ);
            found.push_back(child);
        }
    }
    return found;
}

std::string bannerText(engine::Node* banner)
{
    for (engine::Node* part : banner->getChildren()) {
        if (auto* label = engine::dynamicCast<PixelatedLabel>(part)) {
            return label->getString();
        }
    }
    return {};
}

class AchievementBannerTest : public CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        // The sound's guard is process-wide: an earlier test may have ended
        // inside a banner.
        achievements()->callBlock();
    }
    AchievementSystem* achievements() { return game()->getAchievementSys(); }
};

TEST_F(AchievementBannerTest, AnUnlockRollsInItsNewsAndSoundsOnceUntilABannerHasFinished)
{
    achievements()->resetAchievement();
    EXPECT_TRUE(banners(city).empty());
    achievements()->setDeleteTerrainOnce();
    ASSERT_EQ(banners(city).size(), 1u);
    EXPECT_EQ(bannerText(banners(city)[0]), "ACHIEVEMENT UNLOCKED\n" + Utilities::toUpperCopy("Out With The Old"));
    step(0.1);
    EXPECT_EQ(timesPlayed("Broadcast News Short.caf"), 1);

    // A second unlock while the first is shown has its own banner, silent.
    step(1.0);
    achievements()->setMoveTerrainOnce();
    ASSERT_EQ(banners(city).size(), 2u);
    EXPECT_EQ(bannerText(banners(city)[1]), "ACHIEVEMENT UNLOCKED\n" + Utilities::toUpperCopy("On The Move"));
    EXPECT_EQ(achievements()->getLastUnlockedId(), 23);
    step(0.1);
    EXPECT_EQ(timesPlayed("Broadcast News Short.caf"), 1);

    // An unlocked achievement checked again announces nothing.
    achievements()->checkCondition(22, 1);
    EXPECT_EQ(banners(city).size(), 2u);

    // Each banner takes itself away, every part with it.
    for (int i = 0; i < 70; ++i) {
        step(0.1);
    }
    EXPECT_TRUE(banners(city).empty());
    EXPECT_EQ(achievements()->getLastUnlockedId(), 0);
    EXPECT_FALSE(AchievementSystem::isNewsSoundPlayed());

    achievements()->setVisitBizCenter();
    step(0.1);
    EXPECT_EQ(timesPlayed("Broadcast News Short.caf"), 2);
}

TEST_F(AchievementBannerTest, NoBannerWhenNothingWaits)
{
    // A listener of its own asks after the banner's end: nothing to show.
    achievements()->callBlock();
    EXPECT_EQ(achievements()->runAchievementUnlockAnimation(), nullptr);
    engine::NotificationCenter::getInstance().postNotification("achievementUnlock");
    EXPECT_TRUE(banners(city).empty());
}

class AchievementBannerShotTest : public AchievementBannerTest {
protected:
    void SetUp() override
    {
        AchievementBannerTest::SetUp();
        renderer = shottest::startOffscreen(director());
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        director().setRenderer(nullptr);
        AchievementBannerTest::TearDown();
        shottest::stopOffscreen(renderer);
    }
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(AchievementBannerShotTest, TheNewsSitsAlongTheBottomWhileItIsShown)
{
    engine::Image* before = shottest::shoot(director(), *renderer);
    before->retain();
    achievements()->resetAchievement();
    achievements()->setVisitBizCenter();
    for (int i = 0; i < 20; ++i) {
        step(0.1);
    }
    engine::Image* during = shottest::kept(shottest::shoot(director(), *renderer), "achievement-banner.png");
    // The bottom strip changed while the news is up, and is the city's
    // again once it has gone.
    auto changedAlongTheBottom = [&before](engine::Image* shot) {
        int changed = 0;
        for (int x = 0; x < 320; x += 4) {
            for (int y = 0; y < 40; y += 4) {
                changed += shottest::nearColour(before->getPixel(x, 479 - y), shot->getPixel(x, 479 - y), 8) ? 0 : 1;
            }
        }
        return changed;
    };
    EXPECT_GT(changedAlongTheBottom(during), 400);
    for (int i = 0; i < 50; ++i) {
        step(0.1);
    }
    EXPECT_LT(changedAlongTheBottom(shottest::shoot(director(), *renderer)), 40);
    before->release();
}

} // namespace
