// A mission's structure reward still waiting when the city starts is placed
// through the city's placement mode, whose No stays off until it stands; a
// waiting reward text that does not read gives nothing.

#include "shell/LabelInkSupport.h"
#include "shell/OffscreenShotSupport.h"
#include "shell/PlacementTestSupport.h"

#include "progression/MissionSystem.h"
#include "state/SharedData.h"
#include "ui/DropdownUI.h"
#include "ui/PopupId.h"

#include <string>
#include <vector>

namespace {

class MissionRewardScreenTest
    : public shottest::InkReading<shottest::OffscreenCityTest<placementtest::PlacementTest>> {
protected:
    void SetUp() override
    {
        InkReading::SetUp();
        startPlaying();
    }
    MissionSystem* missions() { return game()->getMissionSys(); }
    // The placement's preview stands on this cell.
    Terrain* chooseCell(float x, float y)
    {
        Terrain* cell = cellAt(x, y);
        game()->setLocation(cell->getLocation());
        return cell;
    }
};

TEST_F(MissionRewardScreenTest, AStructureStillWaitingIsPlacedAtTheNextStart)
{
    Terrain* cell = chooseCell(20, 20);
    rebuildCity([this] { missions()->setActualRewardString("TR101"); });
    EXPECT_EQ(game()->getBuildingAdjustment(), 203);
    EXPECT_EQ(cell->getExpectedTree(), 101);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(banner()->isNoEnabled());
    EXPECT_TRUE(missions()->hasReward());
}

TEST_F(MissionRewardScreenTest, AWaitingResidenceIsScheduledFreeWithItsBannerAtTheNextStart)
{
    rebuildCity([this] { missions()->setActualRewardString("RE1003"); });
    EXPECT_EQ(game()->getScheduledAstroFree(), 1003);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::Rewards));
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "ASTROGLASS RESIDENCE");
    EXPECT_EQ(banner()->getZOrder(), CityScreen::kGeneralAlertZ);
    EXPECT_TRUE(missions()->hasReward());
}

TEST_F(MissionRewardScreenTest, AWaitingRewardThatDoesNotReadIsDroppedAtTheStart)
{
    // As a save of another build or a damaged one might hold them.
    for (const char* text : {"TR99999", "XX5", "TR", "UU15"}) {
        const int bux = game()->getBux();
        rebuildCity([this, text] { missions()->setActualRewardString(text); });
        EXPECT_FALSE(missions()->hasReward()) << text;
        EXPECT_EQ(game()->getBuildingAdjustment(), 200) << text;
        EXPECT_EQ(game()->getScheduledAstroFree(), 0) << text;
        EXPECT_EQ(game()->getBux(), bux) << text;
    }
}

} // namespace
