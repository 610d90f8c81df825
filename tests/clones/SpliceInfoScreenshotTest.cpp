// The lab drawn by the SDL software renderer off screen with two genes
// picked: the portraits in their rows' colours, the job lists under them
// and the result in the splice button.

#include "SpliceInfoTestSupport.h"

#include "engine/render/Image.h"
#include "shell/LabelInkSupport.h"

#include <cstdlib>

namespace {

class SpliceInfoScreenshotTest : public shottest::OffscreenCityTest<splicetest::SpliceLabTest> {};

TEST_F(SpliceInfoScreenshotTest, TwoPickedGenesShowTheirPortraitsAndTheNewResult)
{
    know(clerk);
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    pick(0, "ADMINISTRAT..", "MAYOR");
    pick(1, "TECHNICAL", "MECHANIC");
    step(0.5);
    ASSERT_EQ(open->getSpliceOK(), engineer);
    engine::Image* shot = shoot();
    ASSERT_NE(shot, nullptr);
    if (const char* keep = std::getenv("GF_KEEP_SHOTS")) {
        shot->saveToPng(std::string(keep) + "/splice-lab.png");
    }
    const engine::Point c = open->getCenter();
    // The portrait frames take the colours of the picked rows.
    auto tintOf = [](engine::MenuItemSprite* row) { return row->getNormalImage()->getColor(); };
    const engine::Color3B left = tintOf(row(0, true, "MAYOR"));
    const engine::Color3B right = tintOf(row(1, true, "MECHANIC"));
    EXPECT_NE(left, right) << "two categories, two colours";
    auto differs = [](const engine::Color4B& a, const engine::Color4B& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    };
    // The figures stand out from their frames' middles.
    const engine::Color4B leftFigure = at(shot, static_cast<int>(c.x) - 75, static_cast<int>(c.y) + 110);
    const engine::Color4B leftFrameEdge = at(shot, static_cast<int>(c.x) - 75 - 40, static_cast<int>(c.y) + 110);
    EXPECT_TRUE(differs(leftFigure, leftFrameEdge));
    // The job rows are drawn in their category's colour below the result.
    const engine::Color4B leftRow = at(shot, static_cast<int>(c.x) - 60 - 40, static_cast<int>(c.y) - 240 + 248 - 28);
    const engine::Color4B rightRow = at(shot, static_cast<int>(c.x) + 60 - 40, static_cast<int>(c.y) - 240 + 248 - 28);
    EXPECT_TRUE(differs(leftRow, rightRow)) << "the two lists in their own colours";
    // Every text reads on what is behind it; the rows of jobs not yet
    // spliceable are dimmed (125) and the watermark is faint (25).
    EXPECT_EQ(shottest::unreadableLabels(director(), *renderer, open, {125, 25}), std::vector<std::string>{});
}

} // namespace

namespace {

TEST_F(SpliceInfoScreenshotTest, ALongColumnShowsOnlyTheRowsInsideItsBandAboveTheTip)
{
    for (std::size_t category = 0; category < game->getJobsCategoryUnlockArray()->count(); ++category) {
        game->getJobsCategoryUnlockArray()->replaceObjectAtIndex(category, engine::Integer::create(1));
    }
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    step(0.2);
    engine::Image* shot = shoot();
    ASSERT_NE(shot, nullptr);
    if (const char* keep = std::getenv("GF_KEEP_SHOTS")) {
        shot->saveToPng(std::string(keep) + "/splice-lab-columns.png");
    }
    const auto rows = open->rowsOf(0, false);
    ASSERT_EQ(rows.size(), 23u);
    int shown = 0;
    for (engine::MenuItemSprite* r : rows) {
        shown += r->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 7) << "rows 248 down to 80 in the lists' space";
    // Under the last shown row, the panel is bare down to the tip.
    const engine::Point c = open->getCenter();
    const engine::Color4B below = at(shot, static_cast<int>(c.x) - 60, static_cast<int>(c.y) - 240 + 80 - 22);
    const engine::Color4B panel = at(shot, static_cast<int>(c.x), static_cast<int>(c.y) - 240 + 80 - 22);
    EXPECT_EQ(below.r, panel.r);
    EXPECT_EQ(below.g, panel.g);
}

} // namespace
