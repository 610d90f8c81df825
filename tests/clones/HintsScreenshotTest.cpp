// The hint screens drawn by the SDL software renderer off screen: the real
// table's page with its pictures where the page puts them, and the vacant
// position's cover hiding the formula until it is paid for. GF_KEEP_SHOTS
// names a folder to keep the pictures in.

#include "HintsTestSupport.h"

#include <cstdlib>

namespace {

class HintsScreenshotTest : public shottest::OffscreenCityTest<hintstest::HintsTest> {
protected:
    void keep(engine::Image* shot, const char* name)
    {
        if (const char* folder = std::getenv("GF_KEEP_SHOTS")) {
            shot->saveToPng(std::string(folder) + "/" + name);
        }
    }
    // How many pixels of the row between x0 and x1 differ from the colour.
    static int differing(engine::Image* shot, int y, int x0, int x1, const engine::Color4B& colour)
    {
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            count += near(at(shot, x, y), colour, 12) ? 0 : 1;
        }
        return count;
    }
};

TEST_F(HintsScreenshotTest, APageOfTheRealTableShowsItsPictureAndFooter)
{
    SharedData::getInstance()->setHintsPlist(HintsPlist::createHintsPlist());
    setLandUse(10);
    CityHintInfo* viewer = openViewer(1);
    ASSERT_NE(viewer, nullptr);
    engine::Image* shot = shoot();
    ASSERT_NE(shot, nullptr);
    keep(shot, "city-hint.png");
    const engine::Point c = viewer->getCenter();
    const engine::Color4B panel = at(shot, static_cast<int>(c.x) - 150, static_cast<int>(c.y));
    // The main picture spans the middle above the body; the footer badge
    // sits below it; the forward arrow stands right of the footer.
    EXPECT_GT(differing(shot, static_cast<int>(c.y) + 65, static_cast<int>(c.x) - 90, static_cast<int>(c.x) + 90, panel), 150);
    EXPECT_GT(differing(shot, static_cast<int>(c.y) - 140, static_cast<int>(c.x) - 10, static_cast<int>(c.x) + 10, panel), 15);
    EXPECT_GT(differing(shot, static_cast<int>(c.y) - 140, static_cast<int>(c.x) + 55, static_cast<int>(c.x) + 75, panel), 10);
}

TEST_F(HintsScreenshotTest, TheCoverHidesTheFormulaUntilItIsPaidFor)
{
    const int job = game->ReturnJobTypeNumber("Archivist");
    Terrain* office = workplaceWaitingFor(job, 4, 4);
    HintInfo* info = openHintAt(office, job);
    ASSERT_NE(info, nullptr);
    engine::Image* covered = shoot();
    ASSERT_NE(covered, nullptr);
    keep(covered, "vacant-position.png");
    const engine::Point c = info->getCenter();
    const int formulaY = static_cast<int>(c.y) - 128;
    const engine::Color4B cover = at(covered, static_cast<int>(c.x) - 95, formulaY);

    HintRules::recordReveal(office, job);
    closeShown();
    info = openHintAt(office, job);
    ASSERT_NE(info, nullptr);
    engine::Image* shown = shoot();
    ASSERT_NE(shown, nullptr);
    keep(shown, "vacant-position-revealed.png");
    EXPECT_FALSE(near(at(shown, static_cast<int>(c.x) - 95, formulaY), cover, 20)) << "the cover is gone";
}

TEST_F(HintsScreenshotTest, TheTownHallShowsItsHelpButtonAndTheUnreadBadge)
{
    useTable({{0, 0}, {1, 10}, {2, 25}});
    setLandUse(10);
    Terrain* hall = townHall();
    BuildingInfo* info = openPage(hall);
    ASSERT_NE(info, nullptr);
    engine::Image* shot = shoot();
    ASSERT_NE(shot, nullptr);
    keep(shot, "town-hall.png");
    // The red badge on the teal help button's upper left corner.
    engine::Node* badge = info->getFirstPageNode()->getChildByTag(BuildingInfo::HINT_BADGE_TAG);
    ASSERT_NE(badge, nullptr);
    const engine::Point b = onScreen(badge);
    EXPECT_TRUE(near(at(shot, static_cast<int>(b.x) - 6, static_cast<int>(b.y)), {200, 60, 60, 255}, 40));
    EXPECT_TRUE(near(at(shot, static_cast<int>(b.x) + 16, static_cast<int>(b.y) - 16), {40, 170, 170, 255}, 40));
}

} // namespace
